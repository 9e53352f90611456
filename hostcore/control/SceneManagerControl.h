// The scene manager seen from the runner and tests: the pending requests and
// the running scene's end and loading state.
#pragma once
#include <vector>

#include "host/SceneManager.h"

namespace SceneManagerControl {
const std::vector<SceneRequest>& Pending();
// Take the request at the head of the pending list; false when none is left.
bool PopPending(SceneRequest* out);
// Queue `request` behind the pending ones, unrecorded (the runner's --then).
void Append(const SceneRequest& request);
// Make `request` (or none) the running scene's parameter and clear the end state.
void OpenScene(const SceneRequest* request);
// EndScene calls of the running scene, and the transition of the first one (-1 none).
int EndRequests();
int Transition();
bool IsLoading();
int LoadingDepth();
// No pending request, no running scene.
void Reset();
}  // namespace SceneManagerControl
