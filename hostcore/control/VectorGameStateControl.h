// The runner's side of the vector game record.
#pragma once
#include "host/SceneManager.h"
#include "host/VectorGameState.h"

namespace VectorGameStateControl {
constexpr int kVectorplayScene = 10;
// The mini-game scene reads no request: before it starts, a request's
// non-zero game and stake go into the record (a record the town prepared
// and opened with {10, 0, 0, 0} stays as it is).
void TakeSceneRequest(const SceneRequest& request);
}  // namespace VectorGameStateControl
