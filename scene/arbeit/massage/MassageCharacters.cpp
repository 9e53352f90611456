/*
 * Sets up and draws the massage job's two figures, and picks and plays its camera motions. Each
 * figure is drawn between BeginLighting and EndLighting, lit for its own position. The camera is
 * driven by pose: Start picks a first motion but leaves it stopped until Play or Restart, while
 * Select changes motion when the pose changes or the current one ends, and plays it at once. Picks
 * are random without repeats within a variant until its motions are used up.
 */
#include "scene/arbeit/massage/MassageCharacters.h"

#include <cstdio>

#include "host/Console.h"
#include "host/Graphics.h"
#include "host/NameHash.h"
#include "host/Random.h"
#include "host/Trace.h"
#include "scene/arbeit/massage/MassageResource.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

void MassageCabaCharacter::Init(MassageResource* res) {
    resource = res;
    Create(res, res->IsHostessA() ? 29 : 28);
    SetFaceMotions(res->FindFace("FA_NATURAL"), res->FindFace("FA_HAPPY"), res->FindFace("FA_UNHAPPY"));
}

void MassageCabaCharacter::Draw() {
    Graphics::SetFlag(0);
    Vector3 at;
    resource->BeginLighting(GetPosition(&at));
    ArbeitCabaCharacter::Draw();
    resource->EndLighting();
    Graphics::SetFlag(1);
}

void MassagePlayerCharacter::Init(MassageResource* res) {
    resource = res;
    Create(false);
}

void MassagePlayerCharacter::Draw() {
    // Returns before BeginLighting, so the lighting calls stay paired.
    if (!figure) return;
    resource->BeginLighting(GetPositionRef());
    ArbeitBattleCharacter::Draw();
    resource->EndLighting();
}

void MassageCamera::Init(MassageResource* res) {
    resource = res;
    playing = false;
    motionTime = 0.0f;
    SetPerspective(0.5235988f, 1.7647059f, 1.0f, 100.0f);
    eye = Vector3{0.0f, 5.0f, 30.0f};
    target = Vector3{0.0f, 5.0f, 0.0f};
}

void MassageCamera::ApplyProjection() { Graphics::SetProjectionMatrix(&projection); }
void MassageCamera::ApplyView() { Graphics::SetViewMatrix(&view); }

// Replaces the perspective set by Init and leaves the motion stopped at its start.
void MassageCamera::SetMotion(const char* name) {
    SetPerspective(1.2217305f, 1.7647059f, 0.8f, 10000.0f);
    Camera::SetMotion(resource->FindMotion(name));
    StartMotion();
    SetMotionTime(0.0f);
    playing = false;
    motionTime = 0.0f;
}

// Pose 3 with special and medium set and number 2 gives "CA_Y2903_SM02".
void MassageCamera::PlayMotion(uint8_t p, int number, bool special, bool medium) {
    static const char* const kVariant[2][2] = {{"NF", "NM"}, {"SF", "SM"}};
    char name[32];
    std::snprintf(name, sizeof name, "CA_Y29%02d_%s%02d", int(p), kVariant[special][medium], number);
    HostPrintf("play camera motion: %s\n", name);
    HostTrace::Event("Massage::Camera", int(p), number, special ? 1 : 0, medium ? 1 : 0);
    SetMotion(name);
}

void MassageCamera::Play() {
    playing = true;
    motionTime = 0.0f;
}

// Rewinds the motion itself, which Play does not: Play resets just the time that Update counts
// from.
void MassageCamera::Restart() {
    StartMotion();
    SetMotionTime(0.0f);
    Play();
}

bool MassageCamera::IsMotionEnded() const { return GetMotionLength() <= GetMotionTime(); }

void MassageCamera::Update(float dt) {
    if (playing) {
        if (IsMotionEnded()) {
            playing = false;
        } else {
            motionTime += dt;
            SetMotionTime(motionTime * 1000.0f / 30.0f);
        }
    }
    Camera::Update(dt);
}

void MassageCamera::Start(uint8_t p) {
    pose = p;
    pickCounter = 0;
    for (auto& s : used)
        for (auto& m : s)
            for (bool& u : m) u = false;
    PickMotion(false);
}

// A call with the same pose does nothing while the motion still runs, so it can be made
// repeatedly. A new pose interrupts the motion and forgets which ones were used.
void MassageCamera::Select(uint8_t p, bool allowSpecial) {
    const bool changed = p != pose;
    if (changed) {
        pose = p;
        pickCounter = 0;
        for (auto& s : used)
            for (auto& m : s)
                for (bool& u : m) u = false;
    }
    if (changed || IsMotionEnded()) {
        PickMotion(allowSpecial);
        Play();
    }
}

void MassageCamera::PickMotion(bool allowSpecial) {
    // A pose without a pose set has no camera motions: the camera keeps what
    // it has.
    MassagePoseSet set;
    if (!resource->GetParameters()->FindPoseSet(pose, &set)) return;
    uint8_t counts[4];
    resource->GetParameters()->GetCameraGroup(set.cameraGroup, counts);
    const bool special = allowSpecial && Random::Next(100) < 71;
    // The first pick for a pose is not medium and the next two are, then the cycle repeats.
    // Without specials the variants run NF, NM, NM, NF.
    const bool medium = pickCounter % 3 != 0;
    ++pickCounter;
    // The four counts are ordered NF, NM, SF, SM, so special without medium reads index 2.
    const int n = counts[special * 2 + medium];
    const int start = int(Random::Next(uint32_t(n)));
    bool* flags = used[special][medium];
    // The search goes round from a random start to the first unused motion: with three motions,
    // start 2 and motion 2 used, it tries 0 next. If the first pass finds none, the flags are
    // cleared and the second pass takes the start itself.
    for (int pass = 0; pass < 2; ++pass) {
        for (int k = 0; k < n; ++k) {
            const int i = (start + k) % n;
            if (flags[i]) continue;
            flags[i] = true;
            PlayMotion(pose, i + 1, special, medium);
            return;
        }
        // Every motion of the variant has played: start its round again.
        for (int i = 0; i < 8; ++i) flags[i] = false;
    }
}
