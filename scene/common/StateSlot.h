// A scene's current state and its resource, as the job and card-game scenes
// hold them: a state leaves before it is deleted; a resource is released
// before it is deleted.
#pragma once

template <class State>
void LeaveState(State*& slot) {
    if (!slot) return;
    slot->Leave();
    delete slot;
    slot = nullptr;
}

template <class Resource>
void ReleaseResource(Resource*& slot) {
    if (!slot) return;
    slot->Release();
    delete slot;
    slot = nullptr;
}
