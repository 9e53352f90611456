#include "host/SceneManager.h"

#include "host/Trace.h"

void SceneManager::PushScene(const SceneRequest* request) {
    if (!request) return;
    HostTrace::Call("SceneManager::PushScene", {request->sceneId, request->arg[0], request->arg[1], request->arg[2]});
    pending_.insert(pending_.begin(), *request);
}

void SceneManager::AppendScene(const SceneRequest* request) {
    if (!request) return;
    HostTrace::Call("SceneManager::AppendScene", {request->sceneId, request->arg[0], request->arg[1], request->arg[2]});
    pending_.push_back(*request);
}

void SceneManager::ClearScenes() {
    HostTrace::Call("SceneManager::ClearScenes");
    pending_.clear();
}

void SceneManager::EndScene(int transition) {
    HostTrace::Call("SceneManager::EndScene", {transition});
    ++endRequests_;
    if (ending_) return;
    ending_ = true;
    transition_ = transition;
}

void SceneManager::BeginLoading() {
    HostTrace::Call("SceneManager::BeginLoading");
    ++loadingDepth_;
}

void SceneManager::EndLoading() {
    HostTrace::Call("SceneManager::EndLoading");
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
