/*
 * Plays one camera motion by mode and holds its end. SetMode looks the motion up and rewinds it,
 * Update moves its time on until the length is reached, and the camera is updated whether playing
 * or not.
 */
#include "scene/common/arbeit/StelboCamera.h"

#include <boost/shared_ptr.hpp>

#include "host/Graphics.h"
#include "host/Motion.h"
#include "host/NameHash.h"

void StelboCamera::ApplyProjection(const Camera& camera) { Graphics::SetProjectionMatrix(&camera.projection); }

void StelboCamera::Setup(MotionLibrary* library) {
    motions = library;
    camera.SetPerspective(0.58294f, 1.7647059f, 1.0f, 100.0f);
    SetMode(mode);
}

void StelboCamera::SetMode(int m) {
    mode = m;
    playing = true;
    time = 0.0f;
    MotionRef motion;
    MotionLibrary::Find(motions, &motion, HashName(m == 1 ? "CA_Y2721" : m == 2 ? "CA_Y2781" : "CA_Y2701"));
    camera.SetMotion(motion);
    camera.StartMotion();
    camera.SetMotionTime(0.0f);
}

void StelboCamera::Update(float dt) {
    if (playing) {
        if (camera.GetMotionLength() <= camera.GetMotionTime()) {
            playing = false;
        } else {
            time += dt;
            // Cut to whole steps: 0.1 s gives 3.33, so 3.
            camera.SetMotionTime(float(int(time * 1000.0f / 30.0f)));
        }
    }
    camera.Update(dt);
}

void StelboCamera::ApplyView() { Graphics::SetViewMatrix(&camera.view); }
