#include "scene/city/sequence/CitySequenceManager.h"

#include "host/BattleSetup.h"
#include "host/Console.h"
#include "host/GameData.h"
#include "host/NameHash.h"
#include "host/SceneManager.h"
#include "host/Trace.h"
#include "scene/city/CityState.h"
#include "scene/common/SceneMemory.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {

const uint32_t CitySequenceManager::kCommandScene = 0x2063CB13u;
const uint32_t CitySequenceManager::kCommandEncounter = 0x591AEB7Au;

bool CCitySequenceData::AddScript(uint32_t key, const void* data, uint32_t size) {
    if (count_ >= kMaxScripts) return false;
    scripts_[count_++] = Script{key, data, size};
    return true;
}

bool CCitySequenceData::Find(uint32_t key, const void** data, uint32_t* size) const {
    for (int i = 0; i < count_; ++i) {
        if (scripts_[i].key != key) continue;
        *data = scripts_[i].data;
        *size = scripts_[i].size;
        return true;
    }
    return false;
}

CitySequenceManager::CitySequenceManager()
    : state(0), currentLabel(0), flags(0), scriptKey(0), engine_(nullptr), startCount_(0), endCount_(0) {}

CitySequenceManager::~CitySequenceManager() { Stop(); }

void CitySequenceManager::Start() {
    if (!engine_) engine_ = SceneNew<SequenceEngine>();
    flags |= kFlagAccepts;
    state = 0;
    callRecord.Clear();
}

void CitySequenceManager::Stop() {
    if (engine_) engine_->Stop();
    SceneDelete(engine_);
    flags &= ~kFlagAccepts;
    state = 0;
}

bool CitySequenceManager::IsIdle() const { return (!engine_ || engine_->IsFinished()) && state == 0; }

bool CitySequenceManager::IsSkipRequested(bool alsoSoft) const { return engine_ && engine_->IsSkipRequested(alsoSoft); }

int CitySequenceManager::StartScript(uint32_t key, uint32_t labelKey) {
    if (!(flags & kFlagAccepts) || !IsIdle()) return 1;
    const void* text;
    uint32_t size;
    if (!data.Find(key, &text, &size)) return 0;
    if (!StartScriptById(key, labelKey)) return 0;
    flags |= kFlagScriptStarted;
    return 1;
}

int CitySequenceManager::StartScriptById(uint32_t key, uint32_t label) {
    if (!(flags & kFlagAccepts) || !IsIdle() || !engine_) return 1;
    const void* text;
    uint32_t size;
    if (!data.Find(key, &text, &size) || !engine_->Start(key, text, size, label)) return 0;
    state = 1;
    scriptKey = key;
    currentLabel = label;
    callRecord.Clear();
    HostTrace::Event("CitySequenceManager::Start", key, label);
    for (int i = 0; i < startCount_; ++i) starts_[i].fn(starts_[i].owner, 0);
    return 1;
}

void CitySequenceManager::ClearCallbacks() { startCount_ = endCount_ = 0; }

bool CitySequenceManager::AddStartCallback(StartFn fn, void* owner) {
    if (!fn || startCount_ >= kMaxCallbacks) return false;
    starts_[startCount_++] = StartEntry{fn, owner};
    return true;
}

bool CitySequenceManager::AddEndCallback(EndFn fn, void* owner) {
    if (!fn || endCount_ >= kMaxCallbacks) return false;
    ends_[endCount_++] = EndEntry{fn, owner};
    return true;
}

void CitySequenceManager::Update(float) {
    if (!engine_ || state != 1) return;
    engine_->Update();
    SequenceCommand c;
    while (engine_->TakeCommand(&c)) {
        RunCommand(c);
        engine_->Update();
    }
    if (engine_->IsFinished()) Finished();
}

void CitySequenceManager::Finished() {
    state = 0;
    HostTrace::Event("CitySequenceManager::End", scriptKey);
    for (int i = 0; i < endCount_; ++i) ends_[i].fn(ends_[i].owner, false);
    callRecord.Clear();
}

// The scene call object queues a request and notes what it queued; the
// encounter command stands in for a roaming enemy's contact (the enemy AI is
// not built yet) and fills the battle request as that contact would.
void CitySequenceManager::RunCommand(const SequenceCommand& c) {
    if (c.name == kCommandScene && c.argCount >= 1) {
        SceneRequest r = {c.args[0], {c.args[1], c.args[2], c.args[3]}};
        SceneManager* scenes = GetSceneManager();
        if (r.sceneId == 3) {
            scenes->EndScene(3);
            return;
        }
        scenes->AppendScene(&r);
        // Does not notify the network session yet (requests 7, 8 and 1010 of a network town).
        if (r.sceneId == 1010) return;
        callRecord.sceneQueued = 1;
        const bool network = CityState::IsNetworkMode();
        if (r.sceneId == 2)
            callRecord.battleQueued = 1;
        else if (!((r.sceneId == 7 || r.sceneId == 8) && network))
            callRecord.sceneChangeQueued = 1;
        return;
    }
    if (c.name == kCommandEncounter && c.argCount == 4) {
        BattleRequest::Setup(BattleSetupPtr, c.args[0], c.args[1], c.args[2], c.args[3]);
        return;
    }
    HostPrintf("city: script 0x%08X: command 0x%08X is not run yet\n", scriptKey, c.name);
}
}  // namespace city
