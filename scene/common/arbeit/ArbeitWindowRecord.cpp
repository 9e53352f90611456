/*
 * Carries out the guarded steps of a job window: two advance the caller's sub-state only once
 * their condition holds, so they can be called every frame, and one draws the layers.
 */
#include "scene/common/arbeit/ArbeitWindowRecord.h"

#include "scene/common/arbeit/ArbeitResource.h"
#include "scene/common/arbeit/ArbeitState.h"
#include "scene/common/arbeit/SceneArbeit.h"
#include "host/FadeQuad.h"
#include "host/JobWindow.h"

void ArbeitStartWindowWhenClear(ArbeitResource* res, JobWindow* window, int* subState) {
    // A null resource counts as not clear, so the sub-state stays 0.
    if (!res || res->fader.state != 3) return;
    *subState = 1;
    window->GetState();
}

void ArbeitLeaveWhenIdle(ArbeitState* state, ArbeitResource* res, int* subState) {
    if (state->IsBusy()) return;
    *subState = 3;
    if (res && res->scene) res->scene->Leave();
}

void ArbeitDrawWindow(ArbeitResource* res, JobWindow* window, FadeQuad* dimmer) {
    if (dimmer) dimmer->Draw();
    window->Draw();
    if (res) res->fader.Draw();
}
