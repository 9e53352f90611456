/*
 * Loads and owns what the massage states share: motions, faces, textures, effects, tuning,
 * figures, camera and audio, along with the score and ending that pass from one state to the next.
 * Load counts the visit, reads the request and then fills the members; Release takes them down
 * again. The MassageState methods at the end hold the drawing steps the states have in common,
 * switching between the fixed view for flat sprites and the camera's view for the figures.
 */
#include "scene/arbeit/massage/MassageResource.h"

#include <algorithm>
#include <cstdio>

#include "host/GameFlags.h"
#include "host/Graphics.h"
#include "host/HonourRecord.h"
#include "host/JobRecords.h"
#include "host/Layout.h"
#include "host/Matrix.h"
#include "host/Memory.h"
#include "host/NameHash.h"
#include "host/PackReader.h"
#include "host/PlayRecords.h"
#include "host/ResourceManager.h"
#include "host/SceneManager.h"
#include "host/Trace.h"
#include "scene/common/StaticInit.h"
#include "scene/common/arbeit/ArbeitSprite.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr uint8_t kVisitMask = 0x1E;  // bits 1..4 of the massage flags

// Every entry of a pack the archive holds, in the temporary heap; nothing
// for a missing entry or data that is not a pack.
template <typename Each>
void ForEachPackEntry(JobArchive* archive, int entry, Each each) {
    JobEntry e = {nullptr, 0};
    if (!archive->GetEntry(entry, &e, 1) || !e.data || e.size < 4) return;
    // The size test above guarantees the four bytes read here.
    if (ReadU32LE(static_cast<const uint8_t*>(e.data)) != PackFormat::kMagic) return;
    PackReader pack;
    if (!pack.Attach(e.data, e.size)) return;
    // The callback must finish with the data or copy it, since Load resets the temporary heap
    // after each pack.
    for (uint32_t i = 0; i < pack.EntryCount(); ++i) each(pack.EntryKeyAt(i), pack.EntryDataAt(i), pack.EntrySizeAt(i));
}
}  // namespace

MassageResource::MassageResource(SceneArbeit* owner)
    : ArbeitResource(owner),
      stateId(kPlay),
      sprites{nullptr, nullptr},
      score(0),
      bonusScore(0),
      ending(kGameOver),
      level(1),
      hostessA(true) {
    // A field of view of 0.5235988 radians is 30 degrees, with the aspect of the 480 by 272
    // screen.
    Matrix::SetPerspective(&fixedProjection, 0.5235988f, 480.0f / 272.0f, 1.0f, 100.0f);
    Matrix::SetIdentity(&fixedView);
}

MassageResource::~MassageResource() {}

// Arguments 0..7 become levels 1..8: 0 gives level 1, 9 gives level 8 and -2 gives level 1.
// Without a request it is level 1 with hostess A.
void MassageResource::ReadRequest() {
    const SceneRequest* request = GetSceneManager()->GetSceneParameter();
    const int first = request ? request->arg[0] : 0;
    // The request is outside input: a first argument past 0..7 would pick a
    // level record beyond the eight the tuning block holds and read past it,
    // so it is kept to the nearest record.
    level = uint8_t(std::min(std::max(first, 0), MassageParameterFile::kLevels - 1) + 1);
    hostessA = !request || request->arg[1] == 0;
}

void MassageResource::Load() {
    PlayRecords_AddCount(PlayRecordsPtr, kPlayCounter, 1);
    HonourRecord::NoteMassagePlays(HonourRecordPtr, PlayRecords_GetCount(PlayRecordsPtr, kPlayCounter));
    const uint8_t flags = JobRecordsPtr->U8(JobRecords::kMassageFlags);
    // The visit count sits above bit 0, which MassageGameState uses for the guide and which must
    // survive. Flags of 0x05 mean two visits; storing the third gives 0x07. Counting stops at
    // kVisitsForVip, so the flag is set only on the visit that reaches it.
    const int visits = (flags & kVisitMask) >> 1;
    if (visits < kVisitsForVip) {
        JobRecordsPtr->SetU8(JobRecords::kMassageFlags, uint8_t((flags & ~kVisitMask) | ((visits + 1) << 1)));
        if (visits + 1 == kVisitsForVip) GameFlagSet(HashName("love_vip"));
    }
    // Has to come before the hostess and the audio file are chosen, as both depend on hostessA.
    ReadRequest();
    GetTempHeap()->SetActive(1);
    ScreenEffect* screen = GetScreenEffect();
    screen->cameraSide.Attach(screen);
    screen->cameraSide.SetEnabled(0);
    static const float kFilter[3] = {0.7f, 0.05f, 1.0f};
    screenFilter.Setup(kFilter, 3);
    screen->SetFilterA(HashName("massage"), &screenFilter);
    screen->SetOption(0);
    archive.Open();

    JobEntry entry = {nullptr, 0};
    if (archive.GetEntry(210, &entry, 1)) motions.LoadPack(entry.data, entry.size, 0, -1);
    // The heap is emptied after each pack so that the next one has the room to itself.
    GetTempHeap()->Reset();
    ForEachPackEntry(&archive, 204, [this](uint32_t key, const void* data, uint32_t size) {
        faces.AddEntry(key, data, size);
    });
    GetTempHeap()->Reset();
    LayoutTexturesPtr textures = GetTextureManager();
    ForEachPackEntry(&archive, 0, [&textures](uint32_t key, const void* data, uint32_t size) {
        if (TextureEntry* t = textures->AddByName("", key)) t->LoadImageVariant(data, size);
    });
    GetTempHeap()->Reset();

    // The factory must be loaded before it can create the first effect.
    effectFactory.Load(this, 46, 47);
    effectFactory.Create(HashName("ear006_01_a"), false, &effect);
    params.Load(this);
    for (int slot : {0, 4, 21, 22, 23, 24}) LoadCse(slot);
    for (int i = 0; i < 2; ++i) {
        sprites[i] = new ArbeitSprite(this);
        if (sprites[i]) sprites[i]->SetAnimation(i == 0 ? 66 : 89);
    }
    camera.Init(this);
    player.Init(this);
    hostess.Init(this);
    // The hostess's model entries stay in the temporary heap until here.
    GetTempHeap()->Reset();
    hostess.SetFace(FindFace("FA_Y2901"));
    screen->SetSwitch(0);
    screen->SetCenter(0.5f, 0.5f);
    screen->SetAmount(0.0f);
    screen->SetLevel(0.7f);
    screen->EnableMode(2);

    ResourceManager* loader = GetResourceManager();
    loader->SetArchive("arbeit.cpk");
    // The last file depends on the hostess. All three are waited for before LoadAudio runs.
    for (int n : {30, 233, hostessA ? 246 : 247}) loader->QueueFile(archive.GetFileName(n), 0);
    loader->StartLoad();
    loader->WaitLoad();
    LoadAudio();
    GetSceneManager()->BeginLoading();
    HostTrace::Event("Massage::Start", int(level), hostessA ? 1 : 0);
}

// The running effect is released before the factory it came from is unloaded. The sprite pointers
// are set to null, which is what the drawing code tests for.
void MassageResource::Release() {
    lights.Clear();
    camera.Term();
    for (ArbeitSprite*& s : sprites) {
        delete s;
        s = nullptr;
    }
    ReleaseAllCse();
    params.Unload();
    ReleaseAudio();
    effect.Release();
    effectFactory.Unload();
    player.Release();
    hostess.Release();
    faces.Clear();
    archive.Close();
    QwTextureManager::Clear(GetTextureManager());
    ScreenEffect* screen = GetScreenEffect();
    screen->cameraSide.Detach();
    screen->Reset();
}

void MassageResource::Update() { audio.Update(); }

void MassageResource::PlayVoice(int voice) {
    // Voices 2..30 are sounds 227..255; other numbers are ignored.
    if (voice >= 2 && voice <= 30) audio.PlaySe(voice + 225, 1, 0.0f);
}

bool MassageResource::ApplyPoseLights(uint8_t pose) {
    // Cleared before the search, so the old pose's lights go even when the new one has none.
    lights.Clear();
    MassagePoseSet set;
    // A pose without a pose set lights nothing (the set stays empty).
    if (!params.FindPoseSet(pose, &set)) return false;
    int slot = 0;
    for (uint8_t key : set.lightKeys) {
        MassageLight record;
        // A key without a record is skipped without using up a slot: if only the second of three
        // is missing, the others take slots 0 and 1.
        if (!params.FindLight(key, &record)) continue;
        boost::shared_ptr<DirectionalLight> light(new DirectionalLight);
        light->SetNumber(slot, 6);
        light->SetDirection(&record.direction);
        // The record's second colour is passed first, so the order here must not be straightened
        // to 0, 1, 2.
        light->SetColours(record.colour[1], record.colour[0], record.colour[2]);
        lights.AddLight(slot, light);
        ++slot;
    }
    return true;
}

// Ambient light is black, so only the pose's lights brighten the figure. Each call needs a
// matching EndLighting, or lighting stays on for what is drawn next.
void MassageResource::BeginLighting(const Vector3* position) {
    Graphics::SetAmbientColor(ColorFromArgb(0xFF000000u));
    Graphics::EnableState(Graphics::kLighting);
    lights.Begin(position);
}

void MassageResource::EndLighting() {
    lights.End();
    Graphics::DisableState(Graphics::kLighting);
}

const FaceExpression* MassageResource::FindFace(const char* name) { return FaceLibrary::Find(&faces, HashName(name)); }

MotionRef MassageResource::FindMotion(const char* name) {
    MotionRef motion;
    MotionLibrary::Find(&motions, &motion, HashName(name));
    return motion;
}

// Motion and face share one name, looked up in two separate libraries.
void MassageResource::SetHostessPose(const char* name) {
    hostess.SetLoopMotion(FindMotion(name), 0.0f);
    hostess.SetFace(FindFace(name));
}

void MassageState::Enter() {
    ArbeitState::Enter();
    // The guide gets its layout here, so a derived Enter must call this one before it opens the
    // guide.
    guide.SetLayout(massage->cse[21].cse, 0);
}

void MassageState::ApplyFixedView() {
    Graphics::SetProjectionMatrix(&massage->fixedProjection);
    Graphics::SetViewMatrix(&massage->fixedView);
}

// The backdrop is drawn flat and before the depth test is switched on, so the figures always come
// out in front of it. The camera's matrices are still set on return.
void MassageState::DrawRoom() {
    ApplyFixedView();
    Graphics::ClearScreen(7);
    if (ArbeitSprite* backdrop = massage->GetSprite(0)) backdrop->Draw();
    MassageCamera* camera = massage->GetCamera();
    camera->ApplyProjection();
    camera->ApplyView();
    Graphics::EnableState(Graphics::kDepthTest);
    Graphics::EnableState(Graphics::kTexturing);
    Graphics::SetTextureFilter(1, 1);
}

void MassageState::DrawHostessRoom() {
    DrawRoom();
    massage->GetHostess()->Draw();
    // Applied between the hostess and the effect, so it works on the room and the figure while the
    // effect is drawn on top unfiltered.
    GetScreenEffect()->Apply();
    Graphics::ClearScreen(4);
    ApplyFixedView();
    massage->GetEffect()->Draw();
}
