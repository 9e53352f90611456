#include "host/SceneManager.h"

#include "host/Trace.h"

void SceneManager::PushScene(const SceneRequest* request) {
    if (!request) return;
    HOST_CALL(request->sceneId, request->arg[0], request->arg[1], request->arg[2]);
    pending_.insert(pending_.begin(), *request);
}

void SceneManager::AppendScene(const SceneRequest* request) {
    if (!request) return;
    HOST_CALL(request->sceneId, request->arg[0], request->arg[1], request->arg[2]);
    pending_.push_back(*request);
}

void SceneManager::ClearScenes() {
    HOST_CALL();
    pending_.clear();
}

void SceneManager::EndScene(int transition) {
    HOST_CALL(transition);
    ++endRequests_;
    if (ending_) return;
    ending_ = true;
    transition_ = transition;
}

void SceneManager::BeginLoading() {
    HOST_CALL();
    ++loadingDepth_;
}

void SceneManager::EndLoading() {
    HOST_CALL();
    if (loadingDepth_ > 0) --loadingDepth_;
}

bool SceneManager::PopPending(SceneRequest* out) {
    if (pending_.empty()) return false;
    *out = pending_.front();
    pending_.erase(pending_.begin());
    return true;
}

void SceneManager::OpenScene(const SceneRequest* request) {
    hasParameter_ = request != nullptr;
    parameter_ = request ? *request : SceneRequest{};
    ending_ = false;
    transition_ = -1;
    endRequests_ = 0;
    loadingDepth_ = 0;
}

void SceneManager::Reset() {
    pending_.clear();
    OpenScene(nullptr);
}

SceneManager* GetSceneManager() {
    static SceneManager manager;
    return &manager;
}

#include "hostcore/StandInModule.h"
namespace {
void ResetSceneManager() { GetSceneManager()->Reset(); }
StandIn::Module g_sceneManagerModule("SceneManager", &ResetSceneManager);
}  // namespace
