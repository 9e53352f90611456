/*
 * Runs the battle prompt on a layout borrowed from the passage's resource, with a timer ring of
 * its own that Release frees.
 */
#include "scene/passageway/PassagewayQte.h"

#include "host/FrameClock.h"
#include "host/Layout.h"
#include "host/TimerRing.h"
#include "scene/common/SceneMemory.h"
#include "scene/common/StaticInit.h"
#include "scene/passageway/PassagewayResource.h"

OVERLAY_STATIC_INIT_PLAIN()

// The layout is the resource's: BattleQte's own teardown must not free it.
PassagewayQte::~PassagewayQte() {
    Release();
    layout = nullptr;
}

void PassagewayQte::Init(PassagewayResource* resource) {
    CseRef shared;
    if (resource) resource->GetCse(&shared, 0);
    // A bare pointer: the resource's slot keeps the layout alive, not this prompt.
    layout = shared.get();
    ring = SceneNew<TimerRing>();
    if (ring && layout) ring->AttachPart(layout->GetNodeAt(4));
    Reset();
}

void PassagewayQte::Release() {
    // Makes a second call harmless, as the destructor repeats the release done by the resource's
    // Term.
    if (!ring) return;
    ring->Release();
    SceneDelete(ring);
    ring = nullptr;
}

void PassagewayQte::Draw() {
    if (state == kIdle || !layout) return;
    Step(FrameClockPtr ? FrameClockPtr->frameSeconds : 1.0f / 30.0f);
    for (int n : {0, 1}) layout->GetNodeAt(n)->Draw();
    if (ring && state > kOpening) ring->Draw();
    // Part 4 is left out because the ring is attached to it.
    for (int n : {2, 3, 5, 6, 7}) layout->GetNodeAt(n)->Draw();
}
