/*
 * Loads and frees a scene with one hostess and the player's figure, poses and lights them, and
 * looks up motions, frame parts and sequences. Load checks the requested hostess and costume
 * first, and validRequest then tells Release whether there is anything to undo. Both figures keep
 * a pointer to the resource and ask it for the pose index and the alone flag, so Load fills these
 * in before creating them. Drawing a figure runs between BeginLight and EndLight, which need the
 * same lighting number.
 */
#include "scene/arbeit/stelbo/StelboResource.h"

#include <boost/make_shared.hpp>

#include "host/CityState.h"
#include "host/Console.h"
#include "host/GameData.h"
#include "host/Graphics.h"
#include "host/JobRecords.h"
#include "host/Layout.h"
#include "host/Memory.h"
#include "host/NameHash.h"
#include "host/ObjectManager.h"
#include "host/PackReader.h"
#include "host/PlayRecords.h"
#include "host/SceneManager.h"
#include "host/SecondHeap.h"
#include "scene/arbeit/stelbo/StelboStates.h"
#include "host/OverlayModule.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()
OVERLAY_SCENE_CONSTRUCTOR(SceneStelbo)

namespace {
// One row per frame and four ids per row, read through GetFramePart: frame 3 gives 15, 26, 25 and
// 410.
const int kFrameParts[StelboResource::kFrames][4] = {
    {14, 24, 23, 408}, {13, 22, 21, 406}, {12, 20, 19, 404}, {15, 26, 25, 410},
    {16, 28, 27, 412}, {17, 30, 29, 414}, {18, 32, 31, 416},
};
// Indexed by hostess; the value picks an entry in the three photo tables below and so must stay
// within 0 to 3. Hostess 0 gives 1: FA_Y2722 beside the player's MA_Y2722, or FA_Y2754 when she is
// alone.
const int kPoseIndex[StelboResource::kHostesses] = {1, 2, 1, 0, 0, 2, 3};
const int kFavourite[StelboResource::kHostesses] = {2, 1, 0, 3, 4, 5, 6};

const char* const kHostessPhoto[4] = {"FA_Y2721", "FA_Y2722", "FA_Y2723", "FA_Y2724"};
// These are not in number order, so a name cannot be worked out from the index.
const char* const kHostessAlonePhoto[4] = {"FA_Y2752", "FA_Y2754", "FA_Y2753", "FA_Y2751"};
const char* const kPlayerPhoto[4] = {"MA_Y2721", "MA_Y2722", "MA_Y2723", "MA_Y2724"};

const FaceExpression* Face(StelboResource* res, const char* name) {
    return FaceLibrary::Find(res ? res->GetFaceLibrary() : nullptr, HashName(name));
}
}  // namespace

// An id other than the first three gives the present state.
ArbeitState* SceneStelbo::NewState(int id) {
    StelboResource* res = Resource();
    switch (id) {
        case StelboResource::kCheese:
            return new StelboCheeseState(res);
        case StelboResource::kEdit:
            return new StelboEditState(res);
        case StelboResource::kCapture:
            return new StelboCaptureState(res);
        default:
            return new StelboPresentState(res);
    }
}

// The hostess.

void StelboCabaCharacter::Create(StelboResource* res) {
    resource = res;
    // Each hostess has four costumes in a row, so hostess 2 in costume 3 is figure 4 * 2 + 3 = 11.
    ArbeitCabaCharacter::Create(res, 4 * res->GetHostessIndex() + res->GetCostume());
    SetFaceMotions(Face(res, "FA_NATURAL"), Face(res, "FA_HAPPY"), Face(res, "FA_UNHAPPY"));
    // Comes last because it needs the resource for its motion names and puts the pose's own face
    // over the ones just set.
    SetPose(pose);
}

// Pose 0 is the waiting pose, 1 the photo pose chosen by hostess, and any other value the
// reaction. The first two have a variant for the hostess alone. Without a resource the pose is
// only remembered and an empty motion is set.
void StelboCabaCharacter::SetPose(int p) {
    pose = p;
    const bool alone = resource && resource->IsHostessAlone();
    const int index = resource ? resource->GetPoseIndex() : 0;
    const char* name = p == 0   ? (alone ? "FA_Y2711" : "FA_Y2701")
                       : p == 1 ? (alone ? kHostessAlonePhoto[index] : kHostessPhoto[index])
                                : "FA_Y2781";
    SetLoopMotion(resource ? resource->FindMotion(name) : MotionRef(), 0.0f);
    // Faces share their names with the body motions. The reaction pose leaves the face as it is;
    // ShowReactionFace changes it separately, so the two can happen at different times.
    if (p == 0 || p == 1) SetFaceMotion(Face(resource, name));
}

void StelboCabaCharacter::ShowReactionFace() { SetFaceMotion(Face(resource, "FA_Y2781")); }

// The light has to be set from her position before the draw and ended after it, with the mask open
// only around the draw itself.
void StelboCabaCharacter::DrawLit(int lighting) {
    Vector3 at;
    GetPosition(&at);
    resource->BeginLight(&at, lighting);
    GetScreenEffect()->BeginMask();
    Draw();
    GetScreenEffect()->EndMask();
    resource->EndLight(lighting);
}

// The player.

int StelboPlayerCharacter::FigureType(int costume) {
    if (costume == 6) return 2;
    if (costume >= 11 && costume <= 19) return costume - 8;
    return 1;
}

void StelboPlayerCharacter::Create(StelboResource* res) {
    resource = res;
    ArbeitCharacter::Create(res, FigureType(CityState::GetCostume(CityStatePtr)));
    const Vector3 zero{0.0f, 0.0f, 0.0f};
    SetPosition(&zero);
    SetRotation(&zero);
    SetPose(pose);
}

void StelboPlayerCharacter::SetPose(int p) {
    pose = p;
    const int index = resource ? resource->GetPoseIndex() : 0;
    // The photo pose uses the hostess's pose index, which keeps the two figures' motions matched.
    // Every other pose falls back to the one standing motion.
    SetLoopMotion(resource ? resource->FindMotion(p == 1 ? kPlayerPhoto[index] : "MA_Y2701") : MotionRef(), 0.0f);
    SetVisible(!(resource && resource->IsHostessAlone()));
}

// Hidden (the hostess alone), the figure's own draw shows nothing; the
// light and mask bracket runs all the same.
void StelboPlayerCharacter::DrawLit(int lighting) {
    Vector3 at;
    GetPosition(&at);
    resource->BeginLight(&at, lighting);
    GetScreenEffect()->BeginMask();
    Draw();
    GetScreenEffect()->EndMask();
    resource->EndLight(lighting);
}

// The resource.

StelboResource::StelboResource(SceneArbeit* owner)
    : ArbeitResource(owner),
      stateId(kCheese),
      stage(nullptr),
      filterSettings{0.0f, 0.0f, 0.0f, 0.0f},
      chosenFrame(0),
      sequencePack{nullptr, 0},
      alone(false),
      costume(0),
      hostess(0),
      firstVisit(false),
      validRequest(false) {}

StelboResource::~StelboResource() {}

MotionRef StelboResource::FindMotion(const char* name) {
    MotionRef motion;
    MotionLibrary::Find(&motionLibrary, &motion, HashName(name));
    return motion;
}

void StelboResource::Load() {
    const SceneRequest* request = GetSceneManager()->GetSceneParameter();
    // A missing request becomes -1 for both values and fails the range check below, which is why
    // request can be used without a test after it.
    const int h = request ? request->arg[0] : -1, c = request ? request->arg[1] : -1;
    // A hostess or costume outside the tables would read past them and take
    // another package entry as her script: nothing is loaded.
    if (h < 0 || h >= kHostesses || c < 0 || c >= kCostumes) {
        HostPrintf("stelbo: no hostess %d in costume %d (hostess 0 to 6, costume 0 to 3); the scene ends\n", h, c);
        return;
    }
    validRequest = true;
    PlayRecords_AddCount(PlayRecordsPtr, kPlayCounter, 1);
    // Packs read with a last argument of 1 are dropped by resetting this heap, once their contents
    // have been handed to a library. The sequence pack is read with 0 instead, because
    // FindSequence needs it for the whole scene, and Release frees it.
    GetTempHeap()->SetActive(1);
    hostess = uint8_t(h);
    costume = uint8_t(c);
    alone = request->arg[2] != 0;
    ScreenEffect* screen = GetScreenEffect();
    screen->cameraSide.Attach(screen);
    screen->cameraSide.SetEnabled(0);
    filterSettings[0] = 1.0f, filterSettings[1] = 0.7f, filterSettings[2] = 0.05f, filterSettings[3] = 1.0f;
    filter.Setup(filterSettings, 4);
    screen->SetFilterA(HashName("stelbo"), &filter);
    screen->SetOption(0);
    screen->SetFlagA(1);
    screen->SetValueA(0.1f);
    screen->SetLevel(0.8f);
    screen->EnableMode(6);
    archive.Open();
    effectFactory.Load(this, 48, 49);
    archive.GetEntry(kSequenceEntry + hostess, &sequencePack, 0);
    JobEntry motions = {nullptr, 0};
    archive.GetEntry(kMotionEntry, &motions, 1);
    motionLibrary.LoadPack(motions.data, motions.size, 0, -1);
    // Has to wait until the motion pack has been loaded into the library, and makes room for the
    // face pack.
    GetTempHeap()->Reset();
    JobEntry faces = {nullptr, 0};
    archive.GetEntry(kFaceEntry, &faces, 1);
    PackReader reader;
    if (faces.data && reader.Attach(faces.data, faces.size))
        for (uint32_t i = 0; i < reader.EntryCount(); ++i)
            faceLibrary.AddEntry(reader.EntryKeyAt(i), reader.EntryDataAt(i), reader.EntrySizeAt(i));
    GetTempHeap()->Reset();
    LoadCse(28);
    camera.Setup(&motionLibrary);
    // The figures look up motions and faces as they are created, so both libraries must be filled
    // by now.
    player.Create(this);
    hostessFigure.Create(this);
    stage = LoadStage(21, 22);
    LoadAudio();
    GetSceneManager()->BeginLoading();
    GameRecord* records = JobRecordsPtr;
    // Bit 0 marks that the scene has been visited. It is read before it is set, so only the first
    // visit sees it clear. With no records the default of 1 makes it count as a return visit.
    const uint8_t flags = records ? records->U8(JobRecords::kBoothFlags) : 1;
    firstVisit = (flags & 1) == 0;
    if (records) records->SetU8(JobRecords::kBoothFlags, uint8_t(flags | 1));
    SetupLights();
}

void StelboResource::SetupLights() {
    struct Light {
        LightSet* set;
        int slot;
        Vector3 direction;
        uint8_t c1, c2, c3;
    };
    // Two lights from either side make up the booth set; the present set has a single one. A slot
    // is numbered within its own set, so slot 0 appears in both.
    const Light lights[3] = {{&boothLights, 0, {0.33f, 0.13f, 0.93f}, 140, 130, 140},
                             {&boothLights, 1, {-0.33f, 0.16f, 0.93f}, 140, 130, 140},
                             {&presentLight, 0, {-0.87f, 0.14f, 0.48f}, 255, 130, 255}};
    for (const Light& l : lights) {
        boost::shared_ptr<DirectionalLight> light = boost::make_shared<DirectionalLight>();
        light->SetNumber(l.slot, 6);
        light->SetDirection(&l.direction);
        // Repeats one level in red, green and blue with full alpha: 140 is 0x8C and gives
        // 0xFF8C8C8C.
        auto grey = [](uint8_t v) { return ColorFromArgb(0xFF000000u | uint32_t(v) << 16 | uint32_t(v) << 8 | v); };
        light->SetColours(grey(l.c1), grey(l.c2), grey(l.c3));
        l.set->AddLight(l.slot, light);
    }
}

// Undoes Load, and skips it all when the request was refused, since nothing was opened then. The
// stage and sequence pointers are cleared, so a later UpdateStage, DrawStage or FindSequence finds
// nothing to use.
void StelboResource::Release() {
    if (!validRequest) return;
    camera.Term();
    ReleaseStage(stage);
    stage = nullptr;
    player.Release();
    hostessFigure.Release();
    ReleaseAllCse();
    faceLibrary.Clear();
    if (sequencePack.data) SecondHeap::Free(sequencePack.data);
    sequencePack = JobEntry{nullptr, 0};
    archive.Close();
    ReleaseAudio();
    presentEffect.Release();
    effectFactory.Unload();
    QwTextureManager::Clear(GetTextureManager());
    ScreenEffect* screen = GetScreenEffect();
    screen->cameraSide.Detach();
    screen->Reset();
}

void StelboResource::UpdateStage(float dt) {
    if (!stage) return;
    stage->Advance(30.0f, dt);
    stage->Update(dt);
}

void StelboResource::DrawStage() {
    if (stage) stage->Draw();
}

// Lighting 0 takes ambient colour and lights from the stage, 1 the booth set and 2 the present
// set, both over black ambient. Without a stage, or with another number, it returns before
// lighting is switched on.
void StelboResource::BeginLight(const Vector3* pos, int lighting) {
    LightSet* set;
    if (lighting == 0) {
        if (!stage) return;
        Graphics::SetAmbientColor(stage->GetLightColor());
        set = stage->GetLightSet();
    } else if (lighting == 1 || lighting == 2) {
        Graphics::SetAmbientColor(ColorFromArgb(0xFF000000u));
        set = lighting == 1 ? &boothLights : &presentLight;
    } else {
        return;
    }
    Graphics::EnableState(Graphics::kLighting);
    set->Begin(pos);
}

// Picks the set by the same rules as BeginLight, so a call that began nothing also ends nothing.
// The two choices must be kept in step, or lighting would stay on after the draw.
void StelboResource::EndLight(int lighting) {
    LightSet* set = lighting == 0 ? (stage ? stage->GetLightSet() : nullptr)
                    : lighting == 1 ? &boothLights
                    : lighting == 2 ? &presentLight
                                    : nullptr;
    if (!set) return;
    set->End();
    Graphics::DisableState(Graphics::kLighting);
}

int StelboResource::GetFramePart(int frame, int which) {
    if (frame < 0 || frame >= kFrames || which < 0 || which > 3) return -1;
    return kFrameParts[frame][which];
}

// The hostess number is unsigned, so only its upper end needs a test; one out of range is treated
// as hostess 0.
int StelboResource::GetPoseIndex() const { return kPoseIndex[hostess < kHostesses ? hostess : 0]; }
// Gives -1 for an unknown hostess. Hostesses 0 and 2 have each other's number, and the rest have
// their own.
int StelboResource::FavouriteFrame(int h) { return h >= 0 && h < kHostesses ? kFavourite[h] : -1; }

// Looks a script up by name in the chosen hostess's pack. The size is zeroed first, so a caller
// gets null and 0 when no pack is loaded or it cannot be read.
const void* StelboResource::FindSequence(const char* name, uint32_t* size) {
    PackReader reader;
    *size = 0;
    if (!sequencePack.data || !reader.Attach(sequencePack.data, sequencePack.size)) return nullptr;
    *size = reader.EntrySizeByName(name);
    return reader.EntryDataByName(name);
}
