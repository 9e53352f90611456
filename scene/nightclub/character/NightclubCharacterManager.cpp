/*
 * Builds up to four figures from unpacked stage data, then lets script commands, a frame update
 * and a draw pass reach them by slot. A command arrives with the address of one commandSlots_
 * entry, which leads back to the manager and its character. Create has to run before commands can
 * move anything, since the handlers that need a character return early on an empty slot. Update
 * and UpdateSynced are alternatives for one frame, as both step the figure state and set the
 * speaker; Draw then sorts the active figures by depth.
 */
#include "scene/nightclub/character/NightclubCharacterManager.h"

#include <algorithm>

#include "host/NameHash.h"
#include "host/ResourceManager.h"
#include "host/SequenceEngine.h"
#include "host/StageSetup.h"
#include "scene/common/SceneMemory.h"
#include "scene/common/StaticInit.h"
#include "scene/nightclub/NightclubCamera.h"
#include "scene/nightclub/NightclubGame.h"
#include "scene/nightclub/NightclubLocalParam.h"
#include "scene/nightclub/NightclubStage.h"
#include "scene/nightclub/state/NightclubStateManager.h"
#include "scene/nightclub/state/event/NightclubMotionSe.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr const char* kNightclubCharacterManagerUnit = "scene/nightclub/character/nightclub_charactermanager";
constexpr float kNightclubCharacterManagerPi = 3.14159265f;

typedef NightclubCharacterManager::CommandSlot SlotCommand;

// The data of an alias, unpacked into the temporary buffer (null when absent).
const void* NightclubCharacterManagerUnpacked(const char* alias) {
    ResourceManager* rm = GetResourceManager();
    const void* data = rm->GetDataByName(alias);
    return data ? ResourceUnpackTemp(data, rm->GetSizeByName(alias)) : nullptr;
}

// The owner pointer is the CommandSlot given to SequenceRegisterCommand. The result is null when
// that slot's character was not created, so callers have to test it.
NightclubCharacter* Character(void* owner) {
    const SlotCommand* c = static_cast<const SlotCommand*>(owner);
    return c->manager->GetCharacter(c->slot);
}

NightclubGame* Game(void* owner) { return static_cast<const SlotCommand*>(owner)->manager->owner(); }

void OnTargetNum(SequenceWaitRef* result, int count, const SequenceArgument* args, int*, void*) {
    static const uint32_t types[] = {kSequenceInt};
    CheckClubCommand(kNightclubCharacterManagerUnit, count, args, types, 1, 435, 436);  // the number changes nothing
    result->reset();
}

void OnBaseMot(SequenceWaitRef* result, int count, const SequenceArgument* args, int*, void* owner) {
    static const uint32_t types[] = {kSequenceName};
    // Cleared before the argument check, so a rejected command leaves the script with nothing to
    // wait for.
    result->reset();
    if (!CheckClubCommand(kNightclubCharacterManagerUnit, count, args, types, 1, 444, 445)) return;
    NightclubCharacter* c = Character(owner);
    NightclubGame* game = Game(owner);
    if (!c) return;
    MotionRef motion;
    MotionLibrary::Find(game->motions, &motion, args[0].value);
    // One key finds both the motion and the face, so a face has to be filed under its motion's
    // name.
    c->SetBaseMotion(args[0].value, motion, FaceLibrary::Find(game->faces, args[0].value));
}

void OnOneMot(SequenceWaitRef* result, int count, const SequenceArgument* args, int*, void* owner) {
    static const uint32_t types[] = {kSequenceName, kSequenceInt};
    result->reset();
    if (!CheckClubCommand(kNightclubCharacterManagerUnit, count, args, types, 2, 461, 462)) return;
    NightclubCharacter* c = Character(owner);
    NightclubGame* game = Game(owner);
    if (!c) return;
    MotionRef motion;
    MotionLibrary::Find(game->motions, &motion, args[0].value);
    const FaceExpression* face = FaceLibrary::Find(game->faces, args[0].value);
    // A nonzero second argument takes the cut variant; zero takes the plain one-shot.
    if (args[1].Int() != 0)
        c->PlayOneShotCut(args[0].value, motion, face);
    else
        c->PlayOneShot(args[0].value, motion, face);
    // With a threshold of 0 the script line is held right up to the end of the one-shot, unless it
    // is skipped or reported first.
    result->reset(new QSEQSequenceWait_OneShotMotion(c, 0.0f));
}

void OnCharApper(SequenceWaitRef* result, int count, const SequenceArgument* args, int*, void* owner) {
    static const uint32_t types[] = {kSequenceInt};
    result->reset();
    if (!CheckClubCommand(kNightclubCharacterManagerUnit, count, args, types, 1, 485, 486)) return;
    // The argument works the opposite way to a visible flag: 0 shows the character and any other
    // number hides it.
    if (NightclubCharacter* c = Character(owner)) c->SetVisible(args[0].Int() == 0);
}

void OnCharPos(SequenceWaitRef* result, int count, const SequenceArgument* args, int*, void* owner) {
    static const uint32_t types[] = {kSequenceInt, kSequenceFloat, kSequenceFloat, kSequenceFloat, kSequenceFloat};
    result->reset();
    if (!CheckClubCommand(kNightclubCharacterManagerUnit, count, args, types, 5, 499, 500)) return;
    NightclubCharacter* c = Character(owner);
    if (!c) return;
    c->SetPosition(Vector3{args[1].Float(), args[2].Float(), args[3].Float()});
    // The script gives the turn about the vertical axis in degrees, while SetRotation takes
    // radians: 90 becomes 90 * 3.14159265 / 180, about 1.5708.
    c->SetRotation(Vector3{0.0f, args[4].Float() * kNightclubCharacterManagerPi / 180.0f, 0.0f});
}
}  // namespace

NightclubCharacterManager::NightclubCharacterManager(NightclubGame* owner)
    : commandSlots_(), owner_(owner), characters_(), appendTable_(nullptr) {
    // The slots are members because RegisterCommands hands out their addresses. The manager
    // therefore has to stay in place and alive for as long as the command table can call it.
    for (int slot = 0; slot < kSlotCount; ++slot) commandSlots_[slot] = CommandSlot{this, slot};
}

NightclubCharacterManager::~NightclubCharacterManager() { Destroy(); }

void NightclubCharacterManager::Create() {
    StageSetup* setup = GetStageSetup();
    setup->Select(HashName("cab_ch.csc"));
    // The figures of all four slots are loaded between BeginBuild and EndBuild, with the character
    // stage set selected beforehand.
    setup->BeginBuild();
    NightclubLocalParam* p = owner_->param;
    // Each slot builds in its own work buffer. Without the local parameters the figure gets a null
    // buffer of size 0.
    auto buffer = [p](int i) { return p ? p->graphicsBuffer[i] : nullptr; };
    auto bufferSize = [p](int i) { return p ? p->graphicsBufferSize[i] : 0u; };

    NightclubCharacterMain* main = SceneNew<NightclubCharacterMain>(owner_);
    characters_[0] = main;
    if (main) {
        // NightclubCharacterManagerUnpacked one after another: each stays valid until ResourceFreeTemp.
        const void* model = NightclubCharacterManagerUnpacked("C1_MDL");
        const void* texture = NightclubCharacterManagerUnpacked("C1_TEX");
        const void* extraModel = NightclubCharacterManagerUnpacked("C1_EX_MDL");
        const void* extraTexture = NightclubCharacterManagerUnpacked("C1_EX_TEX");
        main->LoadMain(model, texture, extraModel, extraTexture, buffer(0), bufferSize(0));
        ResourceManager* rm = GetResourceManager();
        const void* skeleton = rm->GetDataByName("CD_SKELETON");
        const uint32_t size = rm->GetSizeByName("CD_SKELETON");
        // The skeleton is unpacked while the four blocks above are still held, so the temporary
        // buffer needs room for all five. Absent data is passed on as null with size 0.
        main->LoadSkeleton(skeleton ? ResourceUnpackTemp(skeleton, size) : nullptr,
                           skeleton ? ResourceUnpackedSize(skeleton, size) : 0);
    }
    ResourceFreeTemp();
    // Row 0 stays empty because the hostess, with her accessory and skeleton, was loaded above;
    // the loop below starts at slot 1.
    const char* const files[4][2] = {{nullptr, nullptr}, {"C2_MDL", "C2_TEX"}, {"C3_MDL", "C3_TEX"}, {"C4_MDL", "C4_TEX"}};
    characters_[1] = SceneNew<NightclubCharacterHero>(owner_);
    characters_[2] = SceneNew<NightclubCharacterHelp>(owner_);
    characters_[3] = SceneNew<NightclubCharacterRival>(owner_);
    for (int slot = 1; slot < kSlotCount; ++slot) {
        if (!characters_[slot]) continue;
        const void* model = NightclubCharacterManagerUnpacked(files[slot][0]);
        const void* texture = NightclubCharacterManagerUnpacked(files[slot][1]);
        characters_[slot]->Load(model, texture, buffer(slot), bufferSize(slot));
        // Freed after each character, so the temporary buffer holds one model and one texture at a
        // time here.
        ResourceFreeTemp();
    }
    setup->EndBuild();
    // The accessory starts hidden unless this is a rival visit; missing parameters count as no
    // rival visit.
    SetExtraModelVisible(0, p && p->rivalVisit);

    appendTable_ = SceneNew<NightclubMotionAppendTable>(owner_);
    if (appendTable_) appendTable_->Load();
    // The characters share this one table and the manager keeps ownership of it. If it could not
    // be created, they are attached to null.
    for (NightclubCharacter* c : characters_)
        if (c) c->AttachMotionAppend(appendTable_);
}

void NightclubCharacterManager::Destroy() {
    if (appendTable_) appendTable_->Unload();
    SceneDelete(appendTable_);
    // Slots go in reverse order of creation, and a figure's model is released while its character
    // object still exists.
    for (int slot = kSlotCount - 1; slot >= 0; --slot) {
        if (!characters_[slot]) continue;
        characters_[slot]->ReleaseModel();
        SceneDelete(characters_[slot]);
    }
}

void NightclubCharacterManager::RegisterCommands(SequenceCommandTable* table) {
    const struct {
        const char* prefix;
        SequenceCommandFn fn;
    } commands[] = {{"target_num_", &OnTargetNum},
                    {"base_mot_", &OnBaseMot},
                    {"one_mot_", &OnOneMot},
                    {"char_apper_", &OnCharApper},
                    {"char_pos_", &OnCharPos}};
    for (const auto& command : commands)
        for (int slot = 0; slot < kSlotCount; ++slot) {
            // Script digits count from 1 and slots from 0: "base_mot_" with digit 3 reaches slot
            // 2, the helper. Five prefixes times four slots give the twenty commands.
            const char digit[2] = {char('1' + slot), '\0'};
            SequenceRegisterCommand(table, NameHashAppend(HashName(command.prefix), digit), command.fn,
                                    &commandSlots_[slot]);
        }
}

void NightclubCharacterManager::Update(float dt) {
    // FigureStep advances the states by dt as well as naming the speaker, so a second call in the
    // same frame would step them twice. The fallback -1 matches no slot, so nobody speaks.
    const int speaker = owner_->states ? owner_->states->FigureStep(dt) : -1;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (!characters_[slot]) continue;
        // Set before the clock advances, so the character's update in this frame already sees the
        // new speaker. The flag is rewritten for each character, which clears the previous
        // speaker.
        characters_[slot]->SetSpeaking(slot == speaker);
        characters_[slot]->AdvanceOwnClock(dt);
    }
}

void NightclubCharacterManager::UpdateSynced(float time, float dt) {
    const int speaker = owner_->states ? owner_->states->FigureStep(dt) : -1;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (!characters_[slot]) continue;
        characters_[slot]->SetSpeaking(slot == speaker);
        // The caller's time drives the motion here, in place of the character's own clock used by
        // Update.
        characters_[slot]->Update(time, dt);
    }
}

void NightclubCharacterManager::Draw() {
    struct Entry {
        NightclubCharacter* character;
        Vector3 hip;
        float depth;
    };
    Entry order[kSlotCount];
    int n = 0;
    // Without a camera each depth becomes 0, and the sort then leaves the characters in slot
    // order.
    const Matrix4* view = owner_->camera ? &owner_->camera->GetViewMatrix() : nullptr;
    const uint32_t hip = HashName("hip");
    for (NightclubCharacter* c : characters_) {
        if (!c || !c->IsActive()) continue;
        Entry& e = order[n++];
        e.character = c;
        e.hip = Vector3{0.0f, 0.0f, 0.0f};
        c->GetNodeWorldPosition(&e.hip, hip);  // the origin when there is no hip
        // This is the z of the hip in view space, and smaller values are drawn first. Depths of
        // -5, -12 and -5 in slots 0, 1 and 2 give the order 1, 0, 2, because the strict comparison
        // does not swap equals.
        e.depth = view ? e.hip.x * view->m[2] + e.hip.y * view->m[6] + e.hip.z * view->m[10] + view->m[14] : 0.0f;
    }
    // By depth, equal depths in slot order (at most four: an insertion sort).
    for (int i = 1; i < n; ++i)
        for (int j = i; j > 0 && order[j].depth < order[j - 1].depth; --j) std::swap(order[j], order[j - 1]);
    for (int i = 0; i < n; ++i) {
        // The club light is set up around each figure's own hip, which is why the sort entry
        // carries the position along with the depth. EndCharacter has to close it before the next
        // figure begins.
        if (owner_->light) owner_->light->BeginCharacter(order[i].hip);
        order[i].character->Draw();
        if (owner_->light) owner_->light->EndCharacter();
    }
}

void NightclubCharacterManager::ReturnAllToBase() {
    for (NightclubCharacter* c : characters_)
        if (c) c->RequestReturnToBase();
}

void NightclubCharacterManager::RestartAll() {
    for (NightclubCharacter* c : characters_)
        if (c) c->Restart();
}

void NightclubCharacterManager::MarkAllOneShotsReported() {
    // The returned flag is not needed. A reported one-shot satisfies
    // QSEQSequenceWait_OneShotMotion, so script lines held by it can go on.
    for (NightclubCharacter* c : characters_)
        if (c) c->MarkOneShotReported();
}

void NightclubCharacterManager::ReloadMain() {
    // The cast relies on Create putting nothing but a NightclubCharacterMain in slot 0.
    auto* main = static_cast<NightclubCharacterMain*>(characters_[0]);
    if (!main) return;
    NightclubLocalParam* p = owner_->param;
    const void* model = NightclubCharacterManagerUnpacked("C1_MDL");
    const void* texture = NightclubCharacterManagerUnpacked("C1_TEX");
    // The new figure goes into the same work buffer that Create gave the first one, so the two
    // cannot be in use together.
    main->Reload(model, texture, p ? p->graphicsBuffer[0] : nullptr, p ? p->graphicsBufferSize[0] : 0u);
    ResourceFreeTemp();
}

NightclubCharacter* NightclubCharacterManager::GetCharacter(int slot) {
    // Out-of-range slots give null just as empty ones do, so the query methods below need a single
    // test for both.
    return slot >= 0 && slot < kSlotCount ? characters_[slot] : nullptr;
}

bool NightclubCharacterManager::IsVisible(int slot) {
    NightclubCharacter* c = GetCharacter(slot);
    return c && c->IsVisible();
}

uint32_t NightclubCharacterManager::GetCurrentMotionKey(int slot) {
    NightclubCharacter* c = GetCharacter(slot);
    return c ? c->GetCurrentMotionKey() : 0;
}

float NightclubCharacterManager::GetMotionTime(int slot) {
    NightclubCharacter* c = GetCharacter(slot);
    return c ? c->GetMotionTime() : 0.0f;
}

bool NightclubCharacterManager::GetNodeMatrix(int slot, Matrix4* out, uint32_t key) {
    NightclubCharacter* c = GetCharacter(slot);
    // With no character the result is false and out is left as the caller had it.
    return c && c->GetNodeMatrix(out, key);
}

bool NightclubCharacterManager::GetSkeletonNodePosition(int slot, Vector3* out, uint32_t key) {
    // The slot test comes first because the cast is valid for slot 0 alone; the other slots hold
    // different classes.
    return slot == 0 && characters_[0] &&
           static_cast<NightclubCharacterMain*>(characters_[0])->GetSkeletonNodePosition(out, key);
}

void NightclubCharacterManager::SetExtraModelVisible(int slot, bool visible) {
    if (slot == 0 && characters_[0]) static_cast<NightclubCharacterMain*>(characters_[0])->SetExtraModelVisible(visible);
}
