// hostcore's network mode object: the set-up that runs after the lobby, and
// whether it is closing (its byte 32).
#pragma once
#include "host/SceneManager.h"

// The network set-up that runs after the lobby.
namespace NetMode {
bool IsClosing();
void Begin();
// Hand over to the network mode scene; `request` is where it returns to.
void Launch(const void* from, const SceneRequest* request);
}  // namespace NetMode
