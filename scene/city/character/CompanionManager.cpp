/*
 * Keeps the characters that accompany the player: the companion that follows, and in a network
 * session the other players' figures with the enemies they meet. They sit in fixed slots; a slot's
 * aiMode says which controller class its character has, and the casts here rely on it. Two notions
 * of the chosen companion exist side by side: `selected` is a slot index held here, while the
 * current id lives in the companion record and is matched against scriptId. Characters are added
 * first, then placed by Enter, then stepped by Update. The citizen manager's lists point at these
 * characters without owning them, so changes to the slots are followed by a rebuild of that list.
 */
#include "scene/city/ai/PlayerCtrlNetwork.h"
#include "scene/city/CityHelpers.h"
#include "scene/city/character/CompanionManager.h"

#include <cmath>
#include <cstring>

#include "common/bytes/Bytes.h"
#include "host/Adhoc.h"
#include "host/BattleRecords.h"
#include "host/BattleSetup.h"
#include "host/Camera.h"
#include "host/CityState.h"
#include "host/CompanionData.h"
#include "host/Console.h"
#include "host/GameData.h"
#include "host/GameFlags.h"
#include "host/NameHash.h"
#include "host/NetState.h"
#include "host/PlayerData.h"
#include "host/Random.h"
#include "host/SceneManager.h"
#include "host/Trace.h"
#include "scene/city/CityState.h"
#include "scene/city/ai/CityNetworkDataManager.h"
#include "scene/city/ai/CompanionAi.h"
#include "scene/city/character/CCharacterItem.h"
#include "scene/city/character/CitizenManager.h"
#include "scene/city/character/CityEnemyBase.h"
#include "scene/city/character/PlayerTypeBMale.h"
#include "scene/city/sequence/CitySequenceManager.h"
#include "scene/city/world/BgCollision.h"
#include "scene/city/world/BgMapManager.h"
#include "scene/city/world/CityAngles.h"
#include "scene/common/SceneMemory.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {
namespace {
// PlaceNearPlayer writes the step between directions as a literal 18 (360 / 20), so this count and
// that literal have to change together.
constexpr int kCompanionManagerDirections = 20;
// Citizen-record fields the manager fills for record-made companions.
constexpr size_t kRecModel = 0, kRecVariant = 2, kRecKey = 4;
// Companion-entry fields (hostcore's companion table).
constexpr size_t kEntryModel = 4, kEntryFlagA = 8, kEntryFlagB = 12, kEntryParams = 16;
// Parameter-record fields.
constexpr size_t kParStages = 2, kParDuration = 12, kParFallback = 14, kParRewards = 16;
// Indexed by the urgency level 0 to 2 that UpdateRequest works out.
constexpr size_t kParChats[3] = {36, 40, 44};

// Null while there is no town or it has no citizen manager; callers test the result, so slots can
// be changed in either case.
CitizenManager* CompanionManagerCitizens() {
    CityState* cs = Town();
    return cs ? cs->citizens : nullptr;
}
bool Networked() { return CityState::IsNetworkMode(); }
bool CompanionManagerScriptRunning() {
    CityState* cs = Town();
    return cs && cs->sequenceManager && !cs->sequenceManager->IsIdle();
}
}  // namespace

// Reads just the model, variant and key of the record, which is why AddById can pass a record that
// is zero apart from these three. The key becomes scriptId, the value FindCurrent compares with
// the companion record's current id.
void CompanionTypeC::Initialize(const uint8_t* r) {
    if (!r) return;
    const int modelId = ReadS16LE(r + kRecModel);
    CreateModel(modelId, ReadS16LE(r + kRecVariant));
    kindValue = 1.0f;
    CityState* cs = Town();
    if (cs && cs->citizens) cs->citizens->GetScale(modelId, &scale);
    scriptId = ReadS32LE(r + kRecKey);
    PlayMotionIndex(0);
}

// Releases the old item first so that a character holds one item at most. When no icon can be
// made, item stays null, and UpdateRequest tries again at a later check.
void CompanionTypeC::AttachItem(int kind) {
    DetachItem();
    item = CCharacterItem::CreateIcon(kind);
    if (!item) return;
    item->owner = this;
    item->onTop = 0;
    item->animate = 1;
}

// Both arguments are dropped: the controller learns that it was notified, not with what.
void CompanionTypeC::Notify(int, int) {
    if (ai) ai->Notify();
}

// Free whenever no script runs. During a script the sequence manager's variable for this scriptId
// decides, and Appear uses the answer to choose between fading in and staying transparent.
bool CompanionTypeC::IsFree() {
    CityState* cs = Town();
    CitySequenceManager* scripts = cs ? cs->sequenceManager : nullptr;
    if (!scripts || scripts->IsIdle()) return true;
    return scripts->TestVariable(scriptId);
}

// Only the male type-B companion carries a session's name plate.
void CompanionTypeBMale::InitializeKind(int kind) {
    CreateModel(kind, 0);
    kindValue = 1.0f;
    baseMotion = 0;
    CreateMarker();
}
// The character owns its controller, so it is deleted here and the pointer cleared; ReleaseSlot
// and Create run Finalize before they delete the character itself.
void CompanionTypeBMale::Finalize() {
    DestroyMarker();
    ReleaseModel();
    SceneDelete(ai);
    ai = nullptr;
}
// The male companion keeps its camera distance current (its draw order
// follows the camera); neither keeps a previous position or its opacity,
// and both animate and move whatever their flag bits say.
void CompanionTypeBMale::Update(float dt) {
    // The controller goes first, so the animation and the movement below already work from this
    // frame's decision.
    if (ai) ai->Update(dt);
    if (const Camera* camera = GetCamera()) {
        // Height is left out: the distance is measured on the ground plane, so offsets of 3 in x
        // and 4 in z give 5 however high the camera is.
        const float dx = Position().x - camera->eye.x, dz = Position().z - camera->eye.z;
        cameraDistance = std::sqrt(dx * dx + dz * dz);
    }
    UpdateModel(dt);
    translate.Update(dt);
    rotate.Update(dt);
    UpdateMarker(dt);
}
void CompanionTypeBFemale::Update(float dt) {
    if (ai) ai->Update(dt);
    UpdateModel(dt);
    translate.Update(dt);
    rotate.Update(dt);
}
void CompanionTypeBFemale::InitializeKind(int kind) {
    CreateModel(kind, 0);
    kindValue = 1.0f;
    baseMotion = 0;
}
void CompanionTypeBFemale::Finalize() {
    ReleaseModel();
    SceneDelete(ai);
    ai = nullptr;
}

// An all-zero slot is the empty slot: no character, no peer enemy, mode 0, no flags. The same
// memset is used wherever slots are emptied, so Slot has to stay plain data.
CompanionManager::CompanionManager() : selected(-1), entered(false) { std::memset(slots, 0, sizeof slots); }

// Frees nothing. Release is what finalizes and deletes the characters, so it has to run before the
// manager goes away.
CompanionManager::~CompanionManager() {}

// Null for an index out of range and also for an empty slot, so a non-null result has a character.
CompanionManager::Slot* CompanionManager::GetSlot(int i) {
    return i >= 0 && i < kSlots && slots[i].character ? &slots[i] : nullptr;
}
CharacterBase* CompanionManager::GetCharacter(int i) { return i >= 0 && i < kSlots ? slots[i].character : nullptr; }
int CompanionManager::GetId(int i) const { return i >= 0 && i < kSlots && slots[i].character ? slots[i].id : -1; }
// Compares the slot's id and skips empty slots, whose zeroed id would otherwise match a search for
// 0. An unknown id gives -1, which GetCharacter turns into null, so GetCharacterById needs no
// check of its own.
int CompanionManager::IndexOfId(int id) const {
    for (int i = 0; i < kSlots; ++i)
        if (slots[i].character && slots[i].id == id) return i;
    return -1;
}
CharacterBase* CompanionManager::GetCharacterById(int id) { return GetCharacter(IndexOfId(id)); }
// Goes by the companion record's current id and the characters' scriptId, not by `selected`; the
// two can differ while a companion is being added or dismissed.
CompanionManager::Slot* CompanionManager::FindCurrent() {
    const int current = CompanionData::GetCurrent(CompanionDataPtr);
    for (Slot& s : slots)
        if (s.character && s.character->scriptId == current) return &s;
    return nullptr;
}
CharacterBase* CompanionManager::GetCurrent() {
    Slot* s = FindCurrent();
    return s ? s->character : nullptr;
}
int CompanionManager::GetSelectedId() const { return selected >= 0 ? GetId(selected) : -1; }
// Slots in mode 0 hold local companions; leaving them out keeps a companion's id from being taken
// for a network id of the same value.
int CompanionManager::FindSlotByNetId(int id) const {
    for (int i = 0; i < kSlots; ++i)
        if (slots[i].character && slots[i].aiMode != 0 && slots[i].id == id) return i;
    return -1;
}
CityNetworkDataManager* CompanionManager::GetNetRecord(int index) {
    // Only the network controllers (modes 1 and 2) keep a record here.
    const Slot* slot = index >= 0 && index < kSlots ? &slots[index] : nullptr;
    if (!slot || !slot->character || (slot->aiMode != 1 && slot->aiMode != 2)) return nullptr;
    // The cast holds because SetAiMode gives modes 1 and 2 controllers with a network record. A
    // mode 0 slot has a CompanionAiBase instead, hence the test above.
    auto* ai = static_cast<PlayerCtrlBase*>(slot->character->ai);
    return ai ? ai->NetRecord() : nullptr;
}

// The record exists once Create has set up the mode 1 controller. It is missing when Create
// refused the index or the type, and then nothing is marked present or listed.
void CompanionManager::AddNetworkPeer(int index, int id, int kind) {
    Create(index, id, kind, 1, true);
    CityNetworkDataManager* r = GetNetRecord(index);
    if (!r) return;
    r->SetPresent(true);
    HostTrace::Event("CompanionManager::AddNetworkPeer", index, id);
    RebuildLists();
}

// False when the slot has no network controller, as well as when the record refuses the data.
bool CompanionManager::ReceiveNetRecord(int index, const uint8_t* data, uint32_t size) {
    CityNetworkDataManager* r = GetNetRecord(index);
    return r && r->Receive(data, size);
}

// An index out of range means no selection. Every local companion is put back to standing and just
// the selected one gets followActive, so two cannot follow at once. The result is true only if the
// selected slot holds a mode 0 character; selecting an empty slot gives false.
bool CompanionManager::SetSelected(int index) {
    selected = index >= 0 && index < kCompanionSlots ? index : -1;
    bool following = false;
    for (int i = 0; i < kCompanionSlots; ++i) {
        Slot& s = slots[i];
        if (s.character && s.aiMode == 0) {
            auto* ai = static_cast<CompanionAiBase*>(s.character->ai);
            if (ai) {
                ai->ChangeState(CompanionAiBase::kStand);
                ai->followActive = i == selected;
            }
            following = following || i == selected;
        } else {
            // For an empty slot GetId gives -1, so the companion record's entry is cleared; for a
            // network character its id is written.
            CompanionData::SetSlotId(CompanionDataPtr, i, GetId(i));
        }
    }
    return following;
}

// The citizen manager's companion list may still point at the character, so callers rebuild that
// list afterwards, or clear it beforehand as Release does. The memset comes last because
// DropPeerEnemy still needs the slot's enemy pointer, and it also wipes id and flags, which
// callers must read first.
void CompanionManager::ReleaseSlot(int i) {
    Slot& s = slots[i];
    if (s.character) {
        s.character->Finalize();
        SceneDelete(s.character);
    }
    DropPeerEnemy(s);
    std::memset(&s, 0, sizeof s);
}

// The citizen manager lists a peer's enemy (it is updated and drawn with the
// town's people); this manager owns it, so it leaves the list first.
void CompanionManager::DropPeerEnemy(Slot& s) {
    if (!s.peerEnemy) return;
    if (CitizenManager* citizens = CompanionManagerCitizens()) citizens->lists[CitizenManager::kNetworkEnemies].Remove(s.peerEnemy);
    s.peerEnemy->Finalize();
    SceneDelete(s.peerEnemy);
    s.peerEnemyListed = false;
}

// Replaces whatever character the slot has but leaves its flags and peer enemy alone, unlike
// ReleaseSlot. Kinds that IsPairKind accepts become the female figure, the others the male one.
void CompanionManager::Create(int index, int id, int type, int aiMode, bool guest) {
    if (index < 0 || index >= kCompanionSlots) return;
    if (type < 0 || type >= kRecordKind) {
        // No caller passes one; making no character beats an unknown model.
        HostPrintf("CompanionManager::Create: type %d out of range\n", type);
        return;
    }
    if (slots[index].character) {
        slots[index].character->Finalize();
        SceneDelete(slots[index].character);
        slots[index].character = nullptr;
    }
    CharacterBase* c;
    if (CharacterTypeBBase::IsPairKind(type)) {
        auto* f = SceneNew<CompanionTypeBFemale>();
        f->InitializeKind(type);
        c = f;
    } else {
        auto* m = SceneNew<CompanionTypeBMale>();
        m->InitializeKind(type);
        c = m;
    }
    c->scriptId = id;
    // The role bits tell the kinds of character apart: 0x40 for a guest, 2 for a companion, and 16
    // for the peer enemies made in UpdateNetwork.
    c->roleFlags = guest ? 0x40u : 2u;
    slots[index].character = c;
    slots[index].kind = type;
    slots[index].id = id;
    // Comes last because SetAiMode reads the slot's character and kind to pick the controller.
    SetAiMode(aiMode, index);
}

// Does nothing when a character with the same record key is present or all companion slots are
// taken. The companion is not marked temporary, so Dismiss and PlaceAll keep it, and the caller
// has to rebuild the lists.
void CompanionManager::AddFromRecord(const uint8_t* r) {
    if (!r) return;
    const int32_t key = ReadS32LE(r + kRecKey);
    for (const Slot& s : slots)
        if (s.character && s.character->record && ReadS32LE(s.character->record + kRecKey) == key) return;
    for (int i = 0; i < kCompanionSlots; ++i) {
        if (slots[i].character) continue;
        auto* c = SceneNew<CompanionTypeC>();
        c->Initialize(r);
        c->roleFlags = 2;
        c->SetRecord(r);
        slots[i].character = c;
        slots[i].kind = kRecordKind;
        slots[i].id = key;
        SetAiMode(0, i);
        return;
    }
}

void CompanionManager::AddById(int id, bool fromTeam) {
    // Set before the checks below, so the companion's game flags are on even if it is already
    // present or no slot is free.
    SetRecordFlags(id, true);
    for (const Slot& s : slots)
        if (s.character && s.character->record && ReadS32LE(s.character->record + kRecKey) == id) return;
    int model = 0, variant = 0;
    if (fromTeam) {
        const uint8_t* m = NetTeam::FindMember(NetTeamPtr, id);
        // A member the team data lacks gets the default model and variant 0. Outside the team, an
        // id without a companion entry leaves the model at 0.
        model = m ? ReadS16LE(m + NetTeam::kMemberModel) : kTeamDefaultModel;
        variant = m ? m[NetTeam::kMemberVariant] : 0;
    } else if (const uint8_t* e = CompanionData::FindCompanion(CompanionDataPtr, id)) {
        model = ReadS32LE(e + kEntryModel);
    }
    for (int i = 0; i < kCompanionSlots; ++i) {
        Slot& s = slots[i];
        if (s.character) continue;
        // The citizen record is made up inside the slot itself, so it lives as long as the
        // character that is given it: ReleaseSlot deletes the character before it zeroes the slot.
        std::memset(s.record, 0, sizeof s.record);
        WriteS16LE(s.record + kRecModel, int16_t(model));
        WriteS16LE(s.record + kRecVariant, int16_t(variant));
        WriteS32LE(s.record + kRecKey, id);
        auto* c = SceneNew<CompanionTypeC>();
        c->Initialize(s.record);
        c->roleFlags = 2;
        c->SetRecord(s.record);
        s.character = c;
        s.kind = kRecordKind;
        s.id = id;
        // Marks a companion made from an id rather than from a placed record; Dismiss and PlaceAll
        // remove these and clear their game flags.
        s.flags |= kTemporary;
        SetAiMode(0, i);
        break;
    }
    RebuildLists();
}

// Creates the controller that matches the mode and stores the mode last. The mode is the promise
// behind the static casts elsewhere: 0 means a CompanionAiBase, 1 and 2 a controller with a
// network record. A new mode needs its controller here and a look at each of those casts.
void CompanionManager::SetAiMode(int mode, int index) {
    if (index < 0 || index >= kSlots || !slots[index].character) return;
    Slot& s = slots[index];
    if (mode == 0) {
        CompanionAiBase* ai = s.kind > 8 ? static_cast<CompanionAiBase*>(SceneNew<CompanionAiTypeCBase>())
                                         : static_cast<CompanionAiBase*>(SceneNew<CompanionAiTypeBBase>());
        s.character->SetAi(ai);
        ai->SetCharacter(s.character);
        ai->followed = Player();
        ai->SetNavigationGraph();
        // A new companion does not follow until SetSelected picks its slot.
        ai->followActive = 0;
    }
    if (mode == 1) {
        // A network peer: replayed from its state record.
        PlayerCtrlNetworkPc* ai = SceneNew<PlayerCtrlNetworkPc>();
        s.character->SetAi(ai);
        ai->SetCharacter(s.character);
        // The peer's player number follows its slot (the position flags'
        // bit and its session record).
        ai->NetRecord()->playerNumber = index + 1;
    }
    if (mode == 2) {
        // A character following its owner, the local player.
        PlayerCtrlNetworkNpc* ai = SceneNew<PlayerCtrlNetworkNpc>();
        s.character->SetAi(ai);
        ai->SetCharacter(s.character);
        ai->owner = Player();
        if (CityState* cs = Town()) ai->SetNavigationGraph(cs->routeGraph);
    }
    s.aiMode = mode;
}

void CompanionManager::RebuildLists() {
    if (CitizenManager* m = CompanionManagerCitizens()) m->RegisterCompanions();
}

// Flag 2 of the companion record blocks dismissal; UpdateRequest stops on the same flag.
void CompanionManager::Dismiss() {
    if (CompanionData::TestFlag(CompanionDataPtr, 2)) return;
    if (selected >= 0) {
        // Written while `selected` still names the slot; the next call drops the selection.
        CompanionData::SetSlotId(CompanionDataPtr, selected, -1);
        SetSelectedById(-1);
        CompanionData::SetCurrent(CompanionDataPtr, -1);
    }
    for (int i = 0; i < kCompanionSlots; ++i) {
        if (!slots[i].character || !(slots[i].flags & kTemporary)) continue;
        // The flags go first because they are looked up by the slot's id, which ReleaseSlot wipes.
        // The loop ends after one temporary companion, so a second one would stay.
        SetRecordFlags(slots[i].id, false);
        ReleaseSlot(i);
        RebuildLists();
        if (CityState* cs = Town()) cs->RebuildCollisionList(true);
        return;
    }
}

// Removes the temporary companions and, with `snap`, returns the others to the position in their
// record. The list and the collision list are rebuilt once after the loop, and the selection is
// dropped.
bool CompanionManager::PlaceAll(bool snap) {
    for (int i = 0; i < kCompanionSlots; ++i) {
        Slot& s = slots[i];
        if (!s.character) continue;
        if (s.flags & kTemporary) {
            SetRecordFlags(s.id, false);
            ReleaseSlot(i);
        } else if (snap) {
            s.character->GetRecordPosition(&s.character->Position());
        }
    }
    RebuildLists();
    if (CityState* cs = Town()) cs->RebuildCollisionList(true);
    return SetSelectedById(-1);
}

// Forgets the characters without finalizing or deleting them; Release is the call that frees them.
void CompanionManager::ClearAll() {
    std::memset(slots, 0, sizeof slots);
    selected = -1;
    entered = false;
}

void CompanionManager::ClearSlots() {
    for (int i = 0; i < kCompanionSlots; ++i) std::memset(&slots[i], 0, sizeof slots[i]);
}

// The citizen manager's list is cleared before the characters are deleted, so it never holds a
// pointer to a deleted one. Resetting `entered` lets the next Enter place everybody again.
void CompanionManager::Release() {
    if (CitizenManager* m = CompanionManagerCitizens()) m->ClearCompanionList();
    for (int i = 0; i < kSlots; ++i) ReleaseSlot(i);
    selected = -1;
    entered = false;
}

void CompanionManager::SetRecordFlags(int id, bool set) {
    const uint8_t* e = CompanionData::FindCompanion(CompanionDataPtr, id);
    if (!e) return;
    // A table entry can say "no flag" in two ways, as 0 or as the hash of the text "0"; neither
    // may reach the game flags.
    const uint32_t zero = HashName("0");
    for (size_t at : {kEntryFlagA, kEntryFlagB}) {
        const uint32_t flag = ReadU32LE(e + at);
        if (flag == 0 || flag == zero) continue;
        if (set)
            GameFlagSet(flag);
        else
            GameFlagClear(flag);
    }
}

// In a session only the host writes. The slots are cleared first, so with nothing selected the
// record keeps no companion slots, and its current id is left as it was.
void CompanionManager::StoreToRecord() {
    if (Networked() && !CityState::IsNetworkHost()) return;
    GameRecord* rec = CompanionDataPtr;
    CompanionData::ClearSlots(rec, -1);
    if (selected < 0) return;
    for (int i = 0; i < kCompanionSlots; ++i) {
        CharacterBase* c = slots[i].character;
        if (!c || c->scriptId == 0) continue;
        CompanionData::SetSlotId(rec, i, c->scriptId);
        // Characters made by Create are not given a citizen record, so their model is stored as 0.
        CompanionData::SetSlotModel(rec, i, c->record ? ReadS16LE(c->record + kRecModel) : 0);
        CompanionData::SetSlotPlace(rec, i, c->markPlace);
        const float xyz[3] = {c->Position().x, c->Position().y, c->Position().z};
        CompanionData::SetSlotPosition(rec, i, xyz);
        CompanionData::SetSlotYaw(rec, i, c->Yaw());
        CompanionData::SetSlotFlags(rec, i, slots[i].flags);
    }
    CompanionData::SetCurrent(rec, GetSelectedId());
}

void CompanionManager::AddCurrent() {
    if (Networked() && !CityState::IsNetworkHost()) return;
    const int current = CompanionData::GetCurrent(CompanionDataPtr);
    // Flag 3 says that the current companion comes from the network team, the same test
    // SelectedParams makes, so figure and parameters come from one source.
    if (current > 0) AddById(current, CompanionData::TestFlag(CompanionDataPtr, 3));
    RebuildLists();
}

bool CompanionManager::LoadFromRecord() {
    AddCurrent();
    GameRecord* rec = CompanionDataPtr;
    const int current = CompanionData::GetCurrent(rec);
    const int slot = CompanionData::FindSlot(rec, current);
    // `slot` is the position in the saved record, not a live slot. AddById takes the first free
    // slot, so a companion saved in slot 2 may now stand in slot 0; it is therefore looked up by
    // id.
    if (slot >= 0) {
        if (CharacterBase* c = GetCharacterById(current)) {
            c->markPlace = CompanionData::GetSlotPlace(rec, slot);
            float xyz[3];
            CompanionData::GetSlotPosition(rec, slot, xyz);
            c->Position() = Vector3{xyz[0], xyz[1], xyz[2]};
            c->rotate.angles.y = AngleNormalize360(CompanionData::GetSlotYaw(rec, slot));
        }
    }
    return SetSelectedById(current);
}

// Runs once until Release or ClearAll. The network players are placed first because
// PlaceNearPlayer measures from the player's position.
void CompanionManager::Enter(CharacterBase* player) {
    if (entered) return;
    entered = true;
    if (Networked() && player) PlaceNetworkPlayers(player);
    PlaceNearPlayer();
}

void CompanionManager::PlaceNetworkPlayers(CharacterBase* player) {
    GameRecord* state = NetStatePtr;
    if (!state) return;
    const int own = GetNetGameState()->S32(NetGameState::kOwnPlayerWord);
    const SceneRequest* parameter = GetSceneManager()->GetSceneParameter();
    // The session's start (a network town opened with argument 1, or the
    // city record's start byte) puts everyone at the start places.
    const bool start = (parameter && parameter->arg[0] == 1) || CityStatePtr->U8(::CityState::kNetworkStart) == 1;
    if (own >= 0 && own < 4) {
        // A player's town place holds the start x, z and angle at +0, +4 and +8, then the last
        // position at +12, +16 and +20 and its angle at +24. The start places have no height, so y
        // becomes 0.
        const size_t at = NetState::TownPlace(own);
        if (start) {
            player->Position() = Vector3{state->F32(at), 0.0f, state->F32(at + 4)};
            player->rotate.angles.y = AngleNormalize360(state->F32(at + 8));
            // The start place is also written to the player data, which is where the other branch
            // reads the position when the town is entered again.
            SetPlayerPosition(PlayerDataPtr, &player->Position());
            SetPlayerAngle(PlayerDataPtr, player->rotate.angles.y);
        } else {
            GetPlayerPosition(PlayerDataPtr, &player->Position());
            player->rotate.angles.y = AngleNormalize360(GetPlayerAngle(PlayerDataPtr));
        }
    }
    // The records start where the characters stand: the first frames' history
    // does not sweep in from the origin.
    CityState* cs = Town();
    PlayerCtrlPc* ctrl = cs && cs->player ? cs->player->Controller() : nullptr;
    if (CityNetworkDataManager* own = ctrl ? ctrl->NetRecord() : nullptr)
        CityNetworkDataManager::FillSamples(own->record, &player->Position(), player->Yaw());
    NetSession* session = GetNetSession();
    for (int p = 0; p < 4; ++p) {
        // The local player was placed above and is not in a slot. An own number outside 0 to 3
        // skips nobody here.
        if (p == own) continue;
        const int slot = NetSession::GetPlayerSlot(session, p);
        CharacterBase* c = slot >= 0 && slot < kCompanionSlots ? slots[slot].character : nullptr;
        if (!c) continue;
        const size_t at = NetState::TownPlace(p);
        c->scale = player->scale;
        if (start) {
            c->Position() = Vector3{state->F32(at), 0.0f, state->F32(at + 4)};
        } else {
            c->Position() = Vector3{state->F32(at + 12), state->F32(at + 16), state->F32(at + 20)};
            c->rotate.angles.y = AngleNormalize360(state->F32(at + 24));
        }
        if (CityNetworkDataManager* r = GetNetRecord(slot))
            CityNetworkDataManager::FillSamples(r->record, &c->Position(), c->Yaw());
    }
}

// A session's host does neither step. Guests keep the peers' enemies up to date, and outside a
// session the companion's request runs.
void CompanionManager::Update(float dt) {
    if (CityState::IsNetworkHost()) return;
    if (!Networked())
        UpdateRequest(dt);
    else
        UpdateNetwork(dt);
}

void CompanionManager::UpdateNetwork(float dt) {
    if (!GetNetGameState()->NetworkMode()) return;
    // The network-enemy list is rebuilt every frame from the peers' enemies.
    CitizenManager* citizens = CompanionManagerCitizens();
    if (citizens) citizens->lists[CitizenManager::kNetworkEnemies].Clear();
    for (int i = 0; i < kCompanionSlots; ++i) {
        Slot& s = slots[i];
        s.peerEnemyListed = false;
        CityNetworkDataManager* r = GetNetRecord(i);
        // Without a live network record the enemy has nothing to follow, so it goes too. Zeroing
        // the id lets an unknown id be reported again if the peer returns.
        if (!r || r->IsGone()) {
            DropPeerEnemy(s);
            s.peerEnemyId = 0;
            continue;
        }
        uint8_t* rec = r->record;
        int id = ReadU16LE(rec + CityNetworkDataManager::kEncounterEnemyId);
        const bool shown = r->SessionShowsEnemy();
        if (!s.peerEnemy) {
            bool fromPeer = true;
            // The session says an enemy is shown before the peer's record names
            // one: it stands 20 in front of the peer, facing it.
            if (id == 0 && shown) {
                id = kSessionEnemyId;
                fromPeer = false;
                // Written into the peer's record because the enemy is built from that record just
                // below.
                WriteU16LE(rec + CityNetworkDataManager::kEncounterEnemyId, uint16_t(id));
                Vector3 at{};
                r->SessionPosition(&at);
                const float h = r->SessionAngle();
                // The angle is in degrees with 0 along +z: at h = 90 the enemy stands 20 further
                // along x and is turned to 270, back toward the peer.
                at.x += std::sin(h / kDegrees) * 20.0f;
                at.z += std::cos(h / kDegrees) * 20.0f;
                CityNetworkDataManager::SetSample(rec + CityNetworkDataManager::kEncounterSample, &at);
                CityNetworkDataManager::SetSampleAngle(rec + CityNetworkDataManager::kEncounterSample, h + 180.0f);
            }
            // A peer's id is outside input: one the enemy table lacks has no figure to make.
            if (id != 0 && fromPeer && !EnemyTable::Find(id)) {
                // peerEnemyId holds the id of the last frame, so an unknown id that is sent frame
                // after frame is reported once.
                if (id != s.peerEnemyId)
                    HostPrintf("CompanionManager: peer %d's enemy %d is not in the enemy table\n", i, id);
            } else if (id != 0) {
                auto* enemy = SceneNew<CityNetworkEnemy>();
                enemy->Initialize(rec + CityNetworkDataManager::kEncounterRecord);
                enemy->roleFlags = 16;
                s.peerEnemy = enemy;
                HostTrace::Event("CompanionManager::PeerEnemy", i, id);
            }
        } else if (id == 0 && !shown) {
            DropPeerEnemy(s);
        }
        s.peerEnemyId = uint16_t(id);
        if (!s.peerEnemy) continue;
        const uint8_t* at = rec + CityNetworkDataManager::kEncounterSample;
        CityNetworkDataManager::GetSamplePosition(at, &s.peerEnemy->Position());
        s.peerEnemy->rotate.angles.y = AngleNormalize360(CityNetworkDataManager::GetSampleAngle(at));
        // False without a citizen manager or when its list is full.
        s.peerEnemyListed = citizens && citizens->lists[CitizenManager::kNetworkEnemies].Add(s.peerEnemy);
        // A listed enemy has its frame with the citizens.
        if (!s.peerEnemyListed) s.peerEnemy->Update(dt);
    }
}

CharacterBase* CompanionManager::Player() const {
    CityState* cs = Town();
    return cs ? cs->player : nullptr;
}

// Tries 20 directions around the player and puts the current companion on one of them, then fades
// it in. Does nothing without a current companion or a player, and on a session's guests.
void CompanionManager::PlaceNearPlayer() {
    Slot* s = FindCurrent();
    if (!s) return;
    if (Networked() && !CityState::IsNetworkHost()) return;
    CharacterBase* player = Player();
    if (!player) return;
    CharacterBase* c = s->character;
    // The search starts a quarter turn from the player's angle. For a yaw of 100 this gives 190,
    // so start is 10, the direction at 180 degrees.
    const float a = float(int(player->Yaw() + 90.0f) % 360);
    const int start = int(a / 18.0f);
    const int dStart = int(SignedAngleDifference(float(start) * 18.0f, a));
    float free[kCompanionManagerDirections];
    CityState* cs = Town();
    BgCollision* col = cs && cs->bgMap ? cs->bgMap->collision : nullptr;
    if (col) {
        // One distance per direction, capped here at 15 when there is no collision map to ask. The
        // same index is used for the distance, the candidate and its test.
        col->GetFreeDistances(&player->Position(), free, kCompanionManagerDirections, 15.0f);
    } else {
        for (float& f : free) f = 15.0f;
    }
    Vector3 candidate[kCompanionManagerDirections];
    bool ok[kCompanionManagerDirections];
    for (int i = 0; i < kCompanionManagerDirections; ++i) {
        const float r = float(i) * 18.0f / kDegrees;
        // Stopping 7 short of the free distance keeps the companion off whatever limits it: 15
        // free puts it 8 from the player.
        const float len = free[i] - 7.0f;
        candidate[i] = Vector3{player->Position().x + std::sin(r) * len, player->Position().y,
                               player->Position().z - std::cos(r) * len};
        // The neighbour query takes the character itself, so it has to be moved to each candidate
        // in turn. Its position is only final once the best one is written after the loops.
        c->Position() = candidate[i];
        ok[i] = !cs || cs->QueryNeighbours(c, 15.0f) == 0;
        HostPrintf(ok[i] ? "chara collision %d OK\n" : "chara collision %d NG\n", i);
    }
    int first = start;
    for (int k = 0; k < kCompanionManagerDirections; ++k) {
        const int i = (start + k) % kCompanionManagerDirections;
        if (ok[i]) {
            first = i;
            break;
        }
    }
    int best = start;
    // Walks the circle from the first direction without neighbours. The comparison is strict, so
    // among equally free directions the one met first wins, and `start` stays chosen unless a
    // direction beats its free distance.
    for (int j = 0; j < kCompanionManagerDirections; ++j) {
        const int l = (first + j) % kCompanionManagerDirections;
        if (free[l] > free[best] && SignedAngleDifference(float(l) * 18.0f, a) > float(dStart) && ok[l]) best = l;
    }
    c->Position() = candidate[best];
    c->rotate.angles.y = AngleNormalize360(player->Yaw());
    c->PlayMotionIndex(0);
    Appear(false);
    if (c->record && cs && cs->citizens) cs->citizens->GetScale(ReadS16LE(c->record + kRecModel), &c->scale);
}

namespace {
// The dynamic cast gives null for the network controllers, so callers can pass a character of any
// mode.
CompanionAiBase* CompanionAiOf(CharacterBase* c) { return c ? dynamic_cast<CompanionAiBase*>(c->ai) : nullptr; }
}  // namespace

float CompanionManager::GetFollowDistance() {
    if (Networked()) return 0.0f;
    const CompanionAiBase* ai = CompanionAiOf(GetCurrent());
    return ai ? ai->followDistance : 0.0f;
}

// Zero and negative distances are ignored, so the value 0 that GetFollowDistance returns for
// "none" can be passed back without effect.
void CompanionManager::SetFollowDistance(float distance) {
    CompanionAiBase* ai = CompanionAiOf(GetCurrent());
    if (ai && distance > 0.0f) ai->followDistance = distance;
}

void CompanionManager::CopyPlayerScale(CharacterBase* player) {
    if (!Networked() || !player) return;
    for (int i = 0; i < kCompanionSlots; ++i)
        if (slots[i].character) slots[i].character->scale = player->scale;
}

// Fades the current companion in from transparent over 60 ticks. One that a script holds is left
// at alpha 0 with its fade stopped, so it stays unseen until something else sets its alpha.
void CompanionManager::Appear(bool immediately) {
    Slot* s = FindCurrent();
    if (!s) return;
    CharacterBase* c = s->character;
    if (immediately) {
        c->blend.alpha = 1.0f;
        return;
    }
    c->blend.alpha = 0.0f;
    if (c->IsFree())
        c->blend.StartOverTicks(0, 60, 1.0f);
    else
        c->blend.Stop();
}

void CompanionManager::SetAlpha(float alpha) {
    if (Networked()) return;
    if (CharacterBase* c = GetCurrent()) c->blend.alpha = alpha;
}

float CompanionManager::GetAlpha() {
    if (Networked()) return 0.0f;
    CharacterBase* c = GetCurrent();
    return c ? c->blend.alpha : 0.0f;
}

// Speaks through the current companion's controller. False while a script runs, for an id of 0 or
// less, and without a companion or controller.
bool CompanionManager::ShowChat(int chatId, const Vector3* listener, const Vector3* speaker, bool force, float range) {
    if (CompanionManagerScriptRunning() || chatId <= 0) return false;
    CharacterBase* c = GetCurrent();
    if (!c || !c->ai) return false;
    HostTrace::Event("CompanionManager::ShowChat", chatId);
    return c->ai->ShowChat(chatId, listener, speaker, force, range);
}

// Team members and table companions name their parameters in different records. If neither lookup
// succeeds, the first parameter record is used.
const uint8_t* CompanionManager::SelectedParams() const {
    GameRecord* rec = CompanionDataPtr;
    const uint8_t* params = nullptr;
    if (CompanionData::TestFlag(rec, 3)) {
        const int id = selected >= 0 && selected < kCompanionSlots ? slots[selected].id : -1;
        if (const uint8_t* m = NetTeam::FindMember(NetTeamPtr, id))
            params = CompanionData::GetParams(rec, ReadS32LE(m + NetTeam::kMemberParams));
    } else if (const uint8_t* e = CompanionData::GetCurrentEntry(rec)) {
        params = CompanionData::GetParams(rec, ReadS32LE(e + kEntryParams));
    }
    return params ? params : CompanionData::GetParamsAt(rec, 0);
}

int CompanionManager::DrawEventReward() {
    if (selected < 0) return -1;
    const uint8_t* p = SelectedParams();
    if (!p) return -1;
    // Five pairs of item and percent chance, tried in order with a fresh roll each, so later pairs
    // depend on the earlier ones failing: with 50 and 50 the second item comes up about a quarter
    // of the time. A pair with item 0 cannot win, and if all fail the fallback item is given.
    for (int k = 0; k < 5; ++k) {
        const int item = ReadU16LE(p + kParRewards + 4 * k);
        const int chance = ReadU16LE(p + kParRewards + 4 * k + 2);
        if (RandomInt(100) < chance && item != 0) return item;
    }
    return ReadU16LE(p + kParFallback);
}

void CompanionManager::EndEvent() {
    if (selected < 0) return;
    CompanionData::ClearFlag(CompanionDataPtr, 0);
    CompanionData::ClearFlag(CompanionDataPtr, 1);
    if (CharacterBase* c = GetCharacter(selected)) c->DetachItem();
}

// Two phases share one timer and one stage field in the companion record. While no request is
// active the stage counts failed draws; during a request it holds the urgency level. Both are
// therefore reset to 0 whenever the phase changes.
void CompanionManager::UpdateRequest(float dt) {
    GameRecord* rec = CompanionDataPtr;
    if (selected < 0 || CompanionData::TestFlag(rec, 2) || BalanceTable_TestCompanionFlag(BalanceTablePtr)) return;
    CityState* cs = Town();
    CitySequenceManager* seq = cs ? cs->sequenceManager : nullptr;
    if (seq && seq->IsSkipRequested(true)) return;
    const uint8_t* p = SelectedParams();
    if (!p) return;
    // The timer stands still during scripts other than monologues, but the checks below go on with
    // the time reached.
    if (!seq || seq->IsIdle() || (seq->flags & CitySequenceManager::kFlagMonologue))
        CompanionData::AdvanceRequestTimer(rec, dt);
    const float t = CompanionData::GetRequestTimer(rec);
    CharacterBase* companion = GetCharacter(selected);
    if (!CompanionData::IsRequestActive(rec)) {
        if (t < CompanionData::GetRequestCheck(rec)) return;
        CompanionData::SetRequestCheck(rec, 300.0f);
        // No draw is made before the timer reaches 300.
        if (t < 300.0f) return;
        const int stage = CompanionData::GetRequestStage(rec);
        // The parameter record has five chances, for stages 0 to 4. After five failed draws the
        // request starts without a roll, which also keeps the read below inside those five values.
        bool start = stage >= 5;
        if (!start) {
            // The chance is scaled by the balance table and cut to a whole percent: 40 with a
            // factor of 1.5 becomes 60.
            const int chance = int(float(ReadU16LE(p + kParStages + 2 * size_t(stage))) *
                                   BalanceTable_GetRequestFactor(BalanceTablePtr));
            start = RandomInt(100) < chance;
            if (!start) CompanionData::SetRequestStage(rec, stage + 1);
        }
        if (start) {
            CompanionData::SetRequestTimer(rec, 0.0f);
            CompanionData::ResetRequestCount(rec);
            CompanionData::SetRequestStage(rec, 0);
            CompanionData::SetFlag(rec, 0);
            if (companion) companion->AttachItem(kRequestItemKind);
        }
        return;
    }
    const float duration = float(ReadU16LE(p + kParDuration));
    if (t >= CompanionData::GetRequestCheck(rec)) {
        CompanionData::SetRequestCheck(rec, 60.0f);
        const float r = duration - t;
        int level = 0;
        // The last 60 are tested before the half. With a duration of 200, level 1 begins at 100
        // and level 2 at 140; with 120 or less the last 60 begin no later than the half, so level
        // 1 is passed over.
        if (r <= 60.0f)
            level = 2;
        else if (r <= duration / 2.0f)
            level = 1;
        CompanionData::SetRequestStage(rec, level);
        CharacterBase* player = Player();
        if (player && companion)
            ShowChat(ReadS32LE(p + kParChats[level]), &player->Position(), &companion->Position(), false,
                     kRequestRange);
        if (companion) {
            // The request is kept in the record but the icon on the character, so a companion made
            // anew during a request gets its icon back here. The index is tested before the cast
            // because other icon kinds have no level.
            if (!companion->item) companion->AttachItem(kRequestItemKind);
            if (companion->item && companion->item->index == CCharacterItem::kHungry)
                static_cast<HungryIcon*>(companion->item)->SetLevel(level);
        }
    }
    // The request ran out: the timer starts again from 0 for the next one and the icon goes.
    if (t >= duration) {
        CompanionData::SetRequestTimer(rec, 0.0f);
        CompanionData::SetRequestStage(rec, 0);
        CompanionData::ClearFlag(rec, 0);
        if (companion) companion->DetachItem();
    }
}

void CompanionManager::OnScriptStart() {
    if (Networked()) return;
    Slot* s = FindCurrent();
    if (!s) return;
    const int kind = GetPlaceCategory(::CityState::GetPlace(CityStatePtr));
    if (kind != 0 && kind != 1) return;
    CharacterBase* c = s->character;
    CharacterBase* player = Player();
    // The controller is a CompanionAiBase in mode 0 alone, so the mode is tested before the cast.
    auto* ai = static_cast<CompanionAiBase*>(s->aiMode == 0 ? c->ai : nullptr);
    if (!player || !ai) return;
    const float dx = c->Position().x - player->Position().x, dz = c->Position().z - player->Position().z;
    // 676 is 26 squared: a companion within 26 units on the ground plane stays where it is, unless
    // it is in the special state.
    if (dx * dx + dz * dz <= 676.0f && ai->GetState() != CompanionAiBase::kSpecial) return;
    // The special state is ended by the notification before the companion is moved and frozen for
    // the script.
    if (ai->GetState() == CompanionAiBase::kSpecial) c->Notify(20, 0);
    PlaceNearPlayer();
    ai->ChangeState(CompanionAiBase::kFrozen);
}

// Puts the companion's controller in state 0 after a script. In a session or after a skipped
// script its state is left as it is.
void CompanionManager::OnScriptEnd(bool skipped) {
    if (Networked() || skipped) return;
    Slot* s = FindCurrent();
    if (s && s->aiMode == 0 && s->character->ai) static_cast<CompanionAiBase*>(s->character->ai)->ChangeState(0);
}
}  // namespace city
