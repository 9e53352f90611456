/*
 * Holds one camera that either sits at a fixed offset from a given point or runs a named motion
 * found in the owner's library. Setup comes first, since it supplies the owner and the
 * perspective. PlayCut then starts a motion from time 0, and Update steps it on each call until
 * the motion reports its end.
 */
#include "scene/passageway/PassagewayCamera.h"

#include "host/Graphics.h"
#include "host/NameHash.h"
#include "scene/common/StaticInit.h"
#include "scene/common/arbeit/PoleDanceCamera.h"
#include "scene/common/arbeit/StelboCamera.h"
#include "scene/passageway/PassagewayResource.h"

OVERLAY_STATIC_INIT_PLAIN()

PassagewayCamera::PassagewayCamera() : owner(nullptr), cutPlaying(false), cutTime(0.0f) {}
PassagewayCamera::~PassagewayCamera() {}

void PassagewayCamera::Setup(PassagewayResource* o) {
    owner = o;
    camera.SetPerspective(0.41887903f, 1.7647059f, 1.0f, 450.0f);
}

void PassagewayCamera::Follow(const Vector3* p) {
    camera.eye = Vector3{p->x, p->y + 20.0f, p->z + 20.0f};
    camera.target = Vector3{camera.eye.x, camera.eye.y - 5.0f, camera.eye.z - 30.0f};
}

void PassagewayCamera::PlayCut(const char* name) {
    cutTime = 0.0f;
    MotionRef motion;
    // Without an owner the reference stays empty, yet the cut is still marked as playing.
    if (owner) MotionLibrary::Find(owner->GetMotionLibrary(), &motion, HashName(name));
    camera.SetMotion(motion);
    camera.StartMotion();
    camera.SetMotionTime(0.0f);
    cutPlaying = true;
}

bool PassagewayCamera::IsCutFinished() const { return PoleDanceCamera::IsMotionDone(camera); }

void PassagewayCamera::Update(float dt) {
    if (cutPlaying) {
        if (IsCutFinished()) {
            // The cut's motion stays attached at its last time.
            cutPlaying = false;
        } else {
            cutTime += dt;
            // Truncated to whole steps of 30 ms: 0.1 s gives 3.33, so the motion time is 3.
            camera.SetMotionTime(float(int(cutTime * 1000.0f / 30.0f)));
        }
    }
    camera.Update(dt);
}

void PassagewayCamera::ApplyProjection() { StelboCamera::ApplyProjection(camera); }

void PassagewayCamera::ApplyView() {
    Matrix4 local = camera.view;
    Graphics::SetViewMatrix(&local);
}
