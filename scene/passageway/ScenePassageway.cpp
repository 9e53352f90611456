/*
 * Runs one passage from request to teardown. Initialize loads the shared resource, reads the
 * passage number from the scene request and hands over to the state built for it; each Update then
 * passes the frame time on to that state. Finalize undoes this in reverse. A number with no state
 * ends the scene at once, and Update then does nothing.
 */
#include "scene/passageway/ScenePassageway.h"

#include "host/Console.h"
#include "host/FrameClock.h"
#include "host/Graphics.h"
#include "host/SceneManager.h"
#include "host/OverlayModule.h"
#include "scene/common/SceneMemory.h"
#include "scene/common/StaticInit.h"
#include "scene/passageway/state/Passageway01State.h"
#include "scene/passageway/state/Passageway02State.h"
#include "scene/passageway/state/Passageway04State.h"
#include "scene/passageway/state/Passageway06State.h"
#include "scene/passageway/state/Passageway07State.h"
#include "scene/passageway/state/Passageway08State.h"

OVERLAY_STATIC_INIT_SOUND()

ScenePassageway::ScenePassageway() : state_(nullptr) {}

ScenePassageway::~ScenePassageway() { SceneDelete(state_); }

// Four numbers share Passageway01State and differ only in where the player starts: 2 at z -120, 6
// at z -80, 3 and 7 at the origin.
PassagewayState* ScenePassageway::CreateState(PassagewayResource* r, int passage) {
    switch (passage) {
        case 0:
            return SceneNew<Passageway07State>(r);
        case 1:
            return SceneNew<Passageway08State>(r);
        case 2:
            return SceneNew<Passageway01State>(r, Vector3{0.0f, 0.0f, -120.0f});
        case 3:
            return SceneNew<Passageway01State>(r, Vector3{0.0f, 0.0f, 0.0f});
        case 4:
            return SceneNew<Passageway02State>(r);
        case 5:
            return SceneNew<Passageway04State>(r);
        case 6:
            return SceneNew<Passageway01State>(r, Vector3{0.0f, 0.0f, -80.0f});
        case 7:
            return SceneNew<Passageway01State>(r, Vector3{0.0f, 0.0f, 0.0f});
        case 8:
            return SceneNew<Passageway06State>(r);
        default:
            return nullptr;
    }
}

void ScenePassageway::Initialize() {
    Graphics::SetClearColor(ColorFromArgb(0xFF000000u));
    resource_.Load();
    const SceneRequest* request = GetSceneManager()->GetSceneParameter();
    // A missing request becomes -1, which CreateState answers with null.
    const int passage = request ? request->arg[0] : -1;
    state_ = CreateState(&resource_, passage);
    if (!state_) {
        // No passage to play: leave for whatever was queued behind.
        HostPrintf("passageway: no passage %d (0 to 8); the scene ends\n", passage);
        // Loading is otherwise ended by a state's OnLoaded; with no state it has to be ended here.
        GetSceneManager()->EndLoading();
        GetSceneManager()->EndScene(3);
        return;
    }
    state_->Enter();
}

void ScenePassageway::Finalize() {
    if (state_) {
        // The state keeps a pointer to resource_, so it exits and goes before Term.
        state_->Exit();
        SceneDelete(state_);
    }
    resource_.Term();
}

void ScenePassageway::Update() {
    // Without a frame clock a step of 1/30 second is assumed.
    if (state_) state_->Update(FrameClockPtr ? FrameClockPtr->frameSeconds : 1.0f / 30.0f);
}

OVERLAY_SCENE_CONSTRUCTOR(ScenePassageway)
