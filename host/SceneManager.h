// hostcore's scene manager: the pending list of scene requests and the
// bracket of a scene change.
#pragma once
#include <cstdint>
#include <vector>

// 16 bytes: the scene to open and three arguments; the opened scene reads it
// back as its parameters.
struct SceneRequest {
    int32_t sceneId;
    int32_t arg[3];
    // The enemy a scene is opened for: argument `which` (1..3), 0 when the
    // request names none.
    int32_t GetEnemyId(int which) const;
};
static_assert(sizeof(SceneRequest) == 16, "SceneRequest is 16 bytes");

class SceneManager {
public:
    // Queue a request at the head of the pending list.
    void PushScene(const SceneRequest* request);
    // Queue a request behind the pending ones.
    void AppendScene(const SceneRequest* request);
    void ClearScenes();
    // The first pending request, or null when none is pending.
    const SceneRequest* GetPendingScene() const;
    // Drop the first pending request (nothing when none is pending).
    void ReleasePending();
    // Whether a pending request opens scene `sceneId`.
    bool IsPendingScene(int sceneId) const;
    // Ask to end the running scene with a transition kind. Only the first
    // call of a scene counts; later calls are counted and ignored.
    void EndScene(int transition);
    // Whether the game may save by itself now (`kind` 1: at a chapter's
    // start); hostcore's answer.
    bool IsAutoSaveAllowed(int kind);
    // A change is under way: the running scene has asked to end.
    bool IsChanging() const { return ending_; }
    // The request that opened the running scene, or null.
    const SceneRequest* GetSceneParameter() const { return hasParameter_ ? &parameter_ : nullptr; }
    void BeginLoading();
    void EndLoading();

private:
    friend struct SceneManagerAccess;
    std::vector<SceneRequest> pending_;
    SceneRequest parameter_ = {};
    bool hasParameter_ = false;
    bool ending_ = false;
    int transition_ = -1;
    int endRequests_ = 0;
    int loadingDepth_ = 0;
};

SceneManager* GetSceneManager();
