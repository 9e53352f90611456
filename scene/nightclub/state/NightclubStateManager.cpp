/*
 * Runs one visit as a chain of numbered states around a script engine. Update lets the current
 * state act while the engine has nothing to play; the state then starts a script entry through
 * Play or names its successor through RequestState, and the change is made on a later pass of the
 * same loop. Initialize must run before Update, because it unpacks the script, opens state 0 and
 * hooks the event manager's commands into the engine. Once a change yields no state, IsIdle turns
 * true and the chain stands still.
 */
#include "scene/nightclub/state/NightclubStateManager.h"

#include "host/Console.h"
#include "host/GameData.h"
#include "host/GuideOverlay.h"
#include "host/Memory.h"
#include "host/PackReader.h"
#include "host/ResourceManager.h"
#include "host/Trace.h"
#include "scene/common/SceneMemory.h"
#include "scene/common/StaticInit.h"
#include "scene/nightclub/NightclubEffects.h"
#include "scene/nightclub/NightclubGame.h"
#include "scene/nightclub/character/NightclubCharacterManager.h"
#include "scene/nightclub/state/NightclubState.h"
#include "scene/nightclub/state/NightclubStateInterlude.h"
#include "scene/nightclub/state/NightclubStateTalk.h"
#include "scene/nightclub/state/NightclubStateVisit.h"
#include "scene/nightclub/state/event/NightclubEventManager.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
// Unpacks the script into a buffer that the caller owns and must give back with ResourceFree. The
// size is zeroed before the first exit, so a missing resource or a failed allocation leaves a null
// pointer with size 0.
uint8_t* CopyScript(uint32_t* size) {
    ResourceManager* rm = GetResourceManager();
    const void* data = rm->GetDataByName("SEQUENCE");
    const uint32_t packed = rm->GetSizeByName("SEQUENCE");
    *size = 0;
    if (!data) {
        HostPrintf("nightclub: no \"SEQUENCE\" loaded\n");
        return nullptr;
    }
    uint8_t* buffer = static_cast<uint8_t*>(ResourceUnpackAlloc(data, packed));
    // The reported size is that of the unpacked data, since Play hands this buffer to a
    // PackReader; the packed size would cut the pack short.
    if (buffer) *size = ResourceUnpackedSize(data, packed);
    return buffer;
}

// Maps a state id to a new state object, which ChangeState later deletes. Ids arrive as bare
// numbers from RequestState calls in the state classes, so a number changed here must change there
// too.
NightclubState* MakeState(int id, NightclubGame* g) {
    switch (id) {
        case 0:
            return SceneNew<NightclubState_Start>(g);
        case 1:
            return SceneNew<NightclubState_Enter>(g);
        case 2:
            return SceneNew<NightclubState_Greeting>(g);
        case 3:
            return SceneNew<NightclubState_Order>(g);
        case 10:
            return SceneNew<NightclubState_Present>(g);
        case 100:
            return SceneNew<NightclubState_TalkStart>(g);
        case 101:
            return SceneNew<NightclubState_TalkNormal>(g);
        case 102:
            return SceneNew<NightclubState_TalkPlayer>(g);
        case 103:
            return SceneNew<NightclubState_TalkEnd>(g);
        case 110:
            return SceneNew<NightclubState_Scrounge>(g);
        case 200:
            return SceneNew<NightclubState_HelpStart>(g);
        case 201:
            return SceneNew<NightclubState_HelpTalk>(g);
        case 202:
            return SceneNew<NightclubState_HelpEnd>(g);
        case 300:
            return SceneNew<NightclubState_CheckExtension>(g);
        case 400:
            return SceneNew<NightclubState_Terminating>(g);
        case 500:
            return SceneNew<NightclubState_Account>(g);
        case 600:
            return SceneNew<NightclubState_HeatAction>(g);
        case 700:
            return SceneNew<NightclubState_Battle>(g);
        case 1000:
            return SceneNew<NightclubState_Exit>(g);
        // Ending the visit is a legal request that makes no state, so it returns null without the
        // message an unknown id gets.
        case NightclubStateManager::kEndVisit:
            return nullptr;
        default:
            HostPrintf("unknow state id [%d]\n", id);
            return nullptr;
    }
}
}  // namespace

NightclubStateManager::NightclubStateManager(NightclubGame* owner)
    : owner_(owner),
      script_(nullptr),
      scriptSize_(0),
      pending_(kNoState),
      current_(nullptr),
      currentId_(kNoState),
      events_(nullptr),
      refresh_(false) {}

NightclubStateManager::~NightclubStateManager() { Terminate(); }

void NightclubStateManager::Initialize() {
    script_ = CopyScript(&scriptSize_);
    pending_ = kNoState;
    // State 0 is opened directly instead of being requested, so current_ is already set on the
    // first Update. The engine is initialized just after, so nothing may be played from that
    // state's Enter.
    ChangeState(0);
    engine_.Init();
    events_ = SceneNew<NightclubEventManager>(owner_);
    if (events_) {
        events_->RegisterEvents();
        // The engine is initialized above before the events put their commands into its table.
        events_->RegisterCommand(engine_.GetCommandTable());
    }
    module_.Attach(&engine_);
    refresh_ = false;
}

// Takes the parts down with the events first, then the engine, then the open state. That state's
// Leave therefore runs after both are gone and must not lean on them. The destructor calls this
// again after an explicit Terminate, which is why script_ is cleared once freed.
void NightclubStateManager::Terminate() {
    SceneDelete(events_, &NightclubEventManager::Terminate);
    engine_.Term();
    // kEndVisit makes no new state, so this just leaves and deletes the open one.
    if (current_) ChangeState(kEndVisit);
    if (script_) ResourceFree(script_);
    script_ = nullptr;
    scriptSize_ = 0;
}

void NightclubStateManager::Update(float dt) {
    // Several states can pass in one frame: a state that plays nothing leaves the engine finished,
    // and the loop goes round at once. A state's Update must therefore sooner or later play an
    // entry or request another state, or this loop does not end.
    while (engine_.IsFinished()) {
        if (pending_ != kNoState) {
            const int id = pending_;
            // Cleared before the change, so that a request made from the new state's Enter is kept
            // for the next pass.
            pending_ = kNoState;
            ChangeState(id);
        }
        if (!current_) break;
        current_->Update();
    }
    engine_.Update(dt);
    TakeCommands();
    if (events_) events_->Update(dt);
    // A requested refresh waits until the engine and the events have had their turn, then runs
    // once, however many requests came in during the frame.
    if (refresh_) {
        if (owner_->characters) owner_->characters->RestartAll();
        if (owner_->effects) owner_->effects->Refresh();
        refresh_ = false;
    }
}

// A command no member registered comes back to the scene: it is reported
// and passed over.
void NightclubStateManager::TakeCommands() {
    SequenceCommand command;
    while (engine_.TakeCommand(&command)) {
        HostPrintf("nightclub: script command 0x%08X is not handled\n", command.name);
        // A step of zero time moves the script past the command without using up the frame, so a
        // run of unhandled commands is cleared in one call.
        engine_.Update(0.0f);
    }
}

void NightclubStateManager::Draw() {
    engine_.Draw();
    if (events_) events_->Draw();
}

void NightclubStateManager::Skip() { engine_.Skip(); }

// Looks the label up in the unpacked script and starts it at the given entry. When the script is
// missing or cannot be attached, the engine is still started, with a null entry and size 0.
void NightclubStateManager::Play(uint32_t labelKey, uint32_t entryKey) {
    PackReader reader;
    const void* entry = nullptr;
    uint32_t size = 0;
    if (script_ && reader.Attach(script_, scriptSize_)) {
        entry = reader.EntryData(labelKey);
        size = reader.EntrySize(labelKey);
    }
    engine_.Start(labelKey, entry, size, entryKey);
}

int NightclubStateManager::GetChoice() const { return engine_.GetChoice(); }

void NightclubStateManager::SetChoices(int a, int b, int c, int d) { engine_.SetChoices(a, b, c, d); }

// A hidden guide overlay overrides everything else. In visit mode 0 the current state decides, in
// mode 4 the gauge shows whatever the state, and other modes have none.
bool NightclubStateManager::IsGaugeVisible() const {
    if (GetGuideOverlay()->IsHidden()) return false;
    switch (GetClubVisitMode()) {
        case 0:
            return current_ && current_->IsGaugeVisible();
        case 4:
            return true;
        default:
            return false;
    }
}

bool NightclubStateManager::IsSkippable() const { return current_ && current_->IsSkippable(); }

int NightclubStateManager::GetGuideMode() const { return events_ ? events_->GetGuideMode() : 0; }
bool NightclubStateManager::IsEventRunning() const { return events_ && events_->IsEventRunning(); }

int NightclubStateManager::FigureStep(float dt) { return engine_.FigureStep(dt); }
int NightclubStateManager::CameraStep(int a, int b, float dt) { return engine_.CameraStep(a, b, dt); }

// Swaps states at once: the old one is left and deleted before the new one is built, so the two
// never exist together. When MakeState returns null, currentId_ stays at kNoState.
void NightclubStateManager::ChangeState(int id) {
    if (current_) {
        current_->Leave();
        SceneDelete(current_);
        currentId_ = kNoState;
    }
    current_ = MakeState(id, owner_);
    if (current_) {
        // Set before Enter, so that code called from there already reads the new id.
        currentId_ = id;
        HostTrace::Event("NightclubStateManager::ChangeState", id);
        current_->Enter();
    }
}
