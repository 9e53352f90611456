/*
 * Runs the scene that opens a story chapter. Initialize copies the packs into memory blocks of its
 * own, builds the chapter's title layout, resets the chapter's records and flags and picks the
 * first state. Update then goes either through the plot player alone, or through an optional
 * autosave and title to the opening sequence; both ways end the scene. States change through
 * pending_, which is taken up at the start of the next Update. Finalize gives back the blocks and
 * the sound banks.
 */
#include "scene/prologue/ScenePrologue.h"

#include <cstdio>
#include <cstring>

#include "host/BookRecords.h"
#include "host/CityState.h"
#include "host/FrameClock.h"
#include "host/GameData.h"
#include "host/GameFlags.h"
#include "host/Graphics.h"
#include "host/NameHash.h"
#include "host/Pad.h"
#include "host/PlayerData.h"
#include "host/ResourceManager.h"
#include "host/SaveDataDialog.h"
#include "host/SceneManager.h"
#include "host/Sound.h"
#include "host/SystemData.h"
#include "host/Trace.h"
#include "host/Types.h"
#include "host/OverlayModule.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
struct ArenaSpec {
    size_t size, alignment;
};
// The layout pack, the texture and plot packs, (unused), the sequence pack, the sound bank.
constexpr ArenaSpec kArenas[ScenePrologue::kArenaCount] = {
    {1u << 20, 16}, {3u << 20, 64}, {1u << 20, 16}, {1u << 20, 16}, {3u << 20, 64}};
constexpr int kLayoutArena = 0, kTextureArena = 1, kSequenceArena = 3, kSoundArena = 4;
constexpr int kHeap = 1;
constexpr uint32_t kStart = 0x8;
constexpr float kMissionDelay = 0.2f;
constexpr float kMissionLength = 6.0f;
}  // namespace

ScenePrologue::ScenePrologue() = default;
ScenePrologue::~ScenePrologue() { PlotPlayer::Destroy(plot_); }

// Returns null when the resource is missing or empty or the arena has no room. Callers must test
// the pointer and not the size, which may be set even then. The copy belongs to the arena and goes
// when its block is freed.
void* ScenePrologue::CopyResource(const char* name, int arena, uint32_t* size) {
    const ResourceManager* rm = GetResourceManager();
    const uint32_t key = HashName(name);
    const void* data = rm->GetData(key);
    *size = rm->GetSize(key);
    if (!data || *size == 0) return nullptr;
    void* copy = arenas_[arena].Alloc(*size, 16);
    if (copy) std::memcpy(copy, data, *size);
    return copy;
}

void ScenePrologue::Initialize() {
    const SceneRequest* request = GetSceneManager()->GetSceneParameter();
    plotMode_ = request && request->arg[0] > 0;
    textures_ = LayoutTexturesPtr(new QwTextureManager(nullptr));
    for (int i = 0; i < kArenaCount; ++i) {
        blocks_[i] = AllocAligned(kArenas[i].size, kArenas[i].alignment, kHeap);
        // A block that could not be allocated gives its arena a size of 0, so the arena does not
        // claim memory it lacks.
        arenas_[i].Init(blocks_[i], blocks_[i] ? kArenas[i].size : 0);
    }
    SystemData::SetGamePhase(SystemDataPtr, 2);

    uint32_t size = 0;
    PackReader reader;
    if (const void* pack = CopyResource("prologue_cse.pack", kLayoutArena, &size)) reader.Attach(pack, size);
    const uint32_t subtitle = HashName("50_00_subtitle.cse");
    layout_.Load(reader.EntryData(subtitle), reader.EntrySize(subtitle), &textures_);
    // Stages run from 1 to 10 while nodes count from 0. Chapter 3 uses node 2 and the animation
    // st03_anim; chapter 11 is held to stage 10.
    const int stage = int(ClampFloat(float(GetStoryChapter()), 1.0f, 10.0f));
    stageNode_ = layout_.GetNodeAt(stage - 1);
    char anim[16];
    std::snprintf(anim, sizeof anim, "st%02d_anim", stage);
    if (stageNode_) stageNode_->PlayAnimation(HashName(anim));

    // The reader is used again for the textures. Detaching it first keeps it from still pointing
    // at the layout pack if the texture pack is missing.
    reader.Detach();
    if (const void* pack = CopyResource("prologue_tex.pack", kTextureArena, &size)) reader.Attach(pack, size);
    // Has to follow layout_.Load, which was handed the same texture manager and determines which
    // textures are still pending.
    Layout_LoadPendingTextures(textures_.get(), &reader);

    if (const void* pack = CopyResource("prologue_seq.pack", kSequenceArena, &size)) sequences_.Attach(pack, size);
    engine_.Init();
    SequenceCommandTable* commands = engine_.GetCommandTable();
    layouts_.Init();
    layouts_.RegisterCommands(commands);
    for (int i = 0; i < 2; ++i) {
        lights_.Init();
        lights_.RegisterCommands(commands);
    }
    camera_.Init();
    camera_.RegisterCommands(commands);
    sounds_.Init();

    soundBank_ = CopyResource("se_prologue.sgd", kSoundArena, &size);
    if (plotMode_) {
        // Shares the texture arena, so the texture pack and the plot pack must fit into its 3 MB
        // together.
        const void* plotPack = CopyResource("plot_pack.pack", kTextureArena, &size);
        plot_ = PlotPlayer::Create();
        if (plotPack) plot_->Load(plotPack, size, HashName("plot_list.bin"));
    }

    // The layout is built: its pack is no longer needed.
    FreeAligned(blocks_[kLayoutArena]);
    // Set to null so that Finalize does not free the same block a second time. Nothing may be
    // copied into this arena from here on.
    blocks_[kLayoutArena] = nullptr;
    arenas_[kLayoutArena].Term();
    BookRecords::OpenStage(BookRecordsPtr, stage);
    BookRecords::MarkStageRead(BookRecordsPtr, stage);
    SetChapterCondition(PlayerDataPtr, 100);
    // The town's crime events start over with the chapter.
    CrimeEventState::SetEventBits(CityStatePtr, 0);
    CrimeEventState::SetEventValue(CityStatePtr, 0);
    char flag[24];
    for (int i = 1; i <= 100; ++i) {
        // Three digits with leading zeros, from crime_001 to crime_100; the hash is taken of this
        // exact text.
        std::snprintf(flag, sizeof flag, "crime_%03d", i);
        GameFlagClear(HashName(flag));
    }
    GameFlagClear(HashName("crime_end"));
    GameFlagClear(HashName("crime_failed"));
    GameFlagClear(HashName("crime_access"));

    const int chapter = GetStoryChapter();
    // Uses the chapter as stored, not the clamped stage. Plot mode comes first; chapters below 2
    // and chapter 11 go straight to the opening sequence, and the others, such as chapter 5, start
    // with the autosave and then show the title.
    pending_ = plotMode_ ? kPlot : chapter == 11 || chapter < 2 ? kOpening : kSave;
}

void ScenePrologue::Update() {
    const float seconds = FrameClockPtr->frameSeconds;
    if (pending_ != kNoState) {
        state_ = pending_;
        pending_ = kNoState;
        // Step 0 marks a state's first frame, so one-time work such as starting the plot is not
        // repeated.
        step_ = 0;
        HostTrace::Event("ScenePrologue::State", state_);
    }
    Graphics::SetClearColor(ColorFromArgb(0));
    Graphics::SetClearStencil(0);
    Graphics::SetAmbientColor(ColorFromArgb(0));
    Graphics::ClearScreen(7);
    sounds_.Update(seconds);
    SceneManager* scenes = GetSceneManager();
    switch (state_) {
        case kWait:
            // Holds the title back until the scene manager has finished changing scenes, so that
            // its sound and animation do not start during the change.
            if (!scenes->IsChanging()) pending_ = kMission;
            break;
        case kSave:
            if (step_ == 0) {
                if (scenes->IsAutoSaveAllowed(1)) GetSaveDataDialog()->StartAutoSave();
                step_ = 1;
            } else {
                // Moves on one frame after the request, whether or not a save was allowed; this
                // state does not wait for the dialog.
                pending_ = kWait;
            }
            break;
        case kMission: {
            elapsed_ += seconds;
            // The flag makes the bank load and the sound start once, after a delay of 0.2 seconds
            // in this state.
            if (elapsed_ > kMissionDelay && !missionStarted_) {
                SoundSystem* sound = GetSoundSystem();
                sound->UnloadBanks();
                sound->AddBankFromMemory(HashName("PROLOGUE"), soundBank_, 0);
                GetSePlayer()->PlayByKey(HashName("mission"));
                missionStarted_ = true;
            }
            // The title stays until its sound has ended, 6 seconds have passed and the stage
            // animation is done, whichever comes last. A sound that ends after 4 seconds still
            // leaves the title up until 6.
            if (missionStarted_ && !GetSePlayer()->IsPlayingKey(HashName("mission")) && elapsed_ >= kMissionLength) {
                // Without a stage node there is no animation to wait for.
                if (!stageNode_) {
                    pending_ = kOpening;
                } else if (stageNode_->IsAnimationFinished()) {
                    GetSoundSystem()->StopAll();
                    pending_ = kOpening;
                }
            }
            if (stageNode_) {
                stageNode_->Update(seconds);
                stageNode_->Draw();
            }
            break;
        }
        case kPlot:
            if (step_ == 0) {
                plot_->Start();
                step_ = 1;
            } else if (!plot_->IsBusy()) {
                pending_ = kEnd;
            } else if (Pad::IsPressed(kStart)) {
                // Abort ends the plot at once, so the Update below does not advance it, while Draw
                // still shows its last page for this frame.
                plot_->Abort();
                pending_ = kEnd;
            }
            plot_->Update(seconds);
            plot_->Draw();
            break;
        case kOpening:
            if (step_ == 0) {
                char name[20];
                // Chapter 3 gives startseq_003, which is the key both for the engine and for
                // finding the entry in the sequence pack.
                std::snprintf(name, sizeof name, "startseq_%03d", GetStoryChapter());
                const uint32_t key = HashName(name);
                engine_.Start(key, sequences_.EntryData(key), sequences_.EntrySize(key), 0);
                step_ = 1;
            } else {
                engine_.Update(seconds);
                engine_.Draw();
                if (engine_.IsFinished()) pending_ = kEnd;
            }
            break;
        case kEnd:
            // Nothing leaves this state, so the step keeps EndScene from being called again in the
            // frames until the scene is gone.
            if (step_ == 0) scenes->EndScene(3);
            step_ = 1;
            break;
        default:
            break;
    }
}

void ScenePrologue::Finalize() {
    if (plot_) {
        plot_->Release();
        PlotPlayer::Destroy(plot_);
        // The destructor also destroys plot_, so it has to find null here.
        plot_ = nullptr;
    }
    // The title's sound bank lies in one of the arenas, so the banks are unloaded before the
    // blocks are freed.
    GetSoundSystem()->UnloadBanks();
    for (int i = 0; i < kArenaCount; ++i) {
        FreeAligned(blocks_[i]);
        blocks_[i] = nullptr;
        arenas_[i].Term();
    }
    engine_.Term();
    // Undoes the phase of 2 that Initialize set.
    SystemData::SetGamePhase(SystemDataPtr, 1);
    GetLayoutManager()->Clear();
}

OVERLAY_SCENE_CONSTRUCTOR(ScenePrologue)
