/*
 * Keeps the queue of requested scenes, and the end requests, transition and loading depth of the
 * open one; it runs no scene itself. The front of pending_ is the next scene: PushScene inserts
 * there, AppendScene adds at the back, and PopPending and ReleasePending remove the front.
 * OpenScene stores the new scene's parameter and clears the end and loading state but not the
 * queue, so requests made by the previous scene survive. All of it lives in the one manager
 * GetSceneManager returns.
 */
#include "host/SceneManager.h"

#include "host/Trace.h"
#include "hostcore/StandInModule.h"
#include "hostcore/control/SceneManagerControl.h"

// None of these makes a HOST_CALL, unlike the methods a scene calls.
struct SceneManagerAccess {
    static SceneManager& M() { return *GetSceneManager(); }
    static const std::vector<SceneRequest>& Pending() { return M().pending_; }
    static int EndRequests() { return M().endRequests_; }
    static int Transition() { return M().transition_; }
    static int LoadingDepth() { return M().loadingDepth_; }
    static bool PopPending(SceneRequest* out) {
        std::vector<SceneRequest>& pending = M().pending_;
        if (pending.empty()) return false;
        *out = pending.front();
        pending.erase(pending.begin());
        return true;
    }
    static void Append(const SceneRequest& request) { M().pending_.push_back(request); }
    static void OpenScene(const SceneRequest* request) {
        SceneManager& m = M();
        // Tells a scene opened without a request from one whose request is all defaults.
        m.hasParameter_ = request != nullptr;
        m.parameter_ = request ? *request : SceneRequest{};
        m.ending_ = false;
        m.transition_ = -1;
        m.endRequests_ = 0;
        m.loadingDepth_ = 0;
    }
    static void Reset() {
        M().pending_.clear();
        OpenScene(nullptr);
    }
};

// A null request is a scene's mistake: recorded, then ignored.
void SceneManager::PushScene(const SceneRequest* request) {
    if (!request) {
        HOST_CALL(static_cast<const void*>(nullptr));
        return;
    }
    HOST_CALL(request->sceneId, request->arg[0], request->arg[1], request->arg[2]);
    // Goes before everything queued: 7 pushed on 5, 6 gives 7, 5, 6.
    pending_.insert(pending_.begin(), *request);
}

void SceneManager::AppendScene(const SceneRequest* request) {
    if (!request) {
        HOST_CALL(static_cast<const void*>(nullptr));
        return;
    }
    HOST_CALL(request->sceneId, request->arg[0], request->arg[1], request->arg[2]);
    pending_.push_back(*request);
}

void SceneManager::ClearScenes() {
    HOST_CALL();
    pending_.clear();
}

void SceneManager::ReleasePending() {
    HOST_CALL(pending_.empty() ? -1 : pending_.front().sceneId);
    if (!pending_.empty()) pending_.erase(pending_.begin());
}

bool SceneManager::IsPendingScene(int sceneId) const {
    bool pending = false;
    for (const SceneRequest& r : pending_) pending = pending || r.sceneId == sceneId;
    HOST_CALL(sceneId, pending);
    return pending;
}

const SceneRequest* SceneManager::GetPendingScene() const {
    // Points into the queue, so it holds only until the queue next changes.
    const SceneRequest* first = pending_.empty() ? nullptr : &pending_.front();
    HOST_CALL(first ? first->sceneId : -1);
    return first;
}

bool SceneManager::IsAutoSaveAllowed(int kind) { return HOST_RETURN(true, kind); }

void SceneManager::EndScene(int transition) {
    HOST_CALL(transition);
    ++endRequests_;
    // The first call decides the transition; later ones are only counted. EndScene(2) then
    // EndScene(5) leaves transition 2 and two requests.
    if (ending_) return;
    ending_ = true;
    transition_ = transition;
}

int32_t SceneRequest::GetEnemyId(int which) const {
    // Counts from 1: which 1 to 3 reads arg[0] to arg[2], anything else gives 0.
    return HOST_RETURN(which >= 1 && which <= 3 ? arg[which - 1] : 0, which);
}

void SceneManager::BeginLoading() {
    HOST_CALL();
    ++loadingDepth_;
}

void SceneManager::EndLoading() {
    HOST_CALL();
    // An unmatched end is ignored; a negative depth would swallow the next BeginLoading.
    if (loadingDepth_ > 0) --loadingDepth_;
}

SceneManager* GetSceneManager() {
    static SceneManager manager;
    return &manager;
}

namespace SceneManagerControl {
const std::vector<SceneRequest>& Pending() { return SceneManagerAccess::Pending(); }
bool PopPending(SceneRequest* out) { return SceneManagerAccess::PopPending(out); }
void Append(const SceneRequest& request) { SceneManagerAccess::Append(request); }
void OpenScene(const SceneRequest* request) { SceneManagerAccess::OpenScene(request); }
int EndRequests() { return SceneManagerAccess::EndRequests(); }
int Transition() { return SceneManagerAccess::Transition(); }
bool IsLoading() { return SceneManagerAccess::LoadingDepth() > 0; }
int LoadingDepth() { return SceneManagerAccess::LoadingDepth(); }
void Reset() { SceneManagerAccess::Reset(); }
}  // namespace SceneManagerControl

namespace {
StandIn::Module g_sceneManagerModule("SceneManager", &SceneManagerControl::Reset);
}  // namespace
