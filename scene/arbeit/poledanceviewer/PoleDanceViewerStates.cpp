/*
 * Plays one of the viewer's two dances and takes it from the fade-in through watching and
 * capturing to its end. UpdateMain moves the clock, cameras and dancer and changes sub-states,
 * while IsInputEnabled acts on the buttons, in kWatching only. The first dance fades out and then
 * asks the resource for state 1; the second stops its audio, waits until the state is no longer
 * busy and leaves the scene. timeLeft, taken from the dancer's motion, ends a dance that no button
 * has ended.
 */
#include "scene/arbeit/poledanceviewer/PoleDanceViewerStates.h"

#include "host/DisplayControl.h"
#include "host/Graphics.h"
#include "host/GuideOverlay.h"
#include "host/Random.h"
#include "host/ScreenEffect.h"
#include "host/Trace.h"
#include "host/UtilityService.h"
#include "host/SceneManager.h"
#include "scene/common/StaticInit.h"
#include "scene/common/arbeit/ArbeitSprite.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr uint32_t kPoleDanceViewerStatesCircle = 0x2000, kCross = 0x4000, kSquare = 0x8000, kPoleDanceViewerStatesLeft = 0x80, kPoleDanceViewerStatesRight = 0x20;
constexpr uint32_t kCameraKeys = 0x100000;
// RunCheers draws its index modulo 12, so the length here and the divisor there have to match.
const int kCheers[12] = {50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 37};

// Called on each way out of kWatching except the capture, so no button stays on show that has
// stopped working. A capture keeps the buttons, because watching resumes with the same ones.
void ResetGuide() {
    GuideOverlay* bar = GetGuideOverlay();
    bar->Clear();
    bar->SetLayoutMode(0);
}
}  // namespace

PoleDanceViewerDanceState::PoleDanceViewerDanceState(PoleDanceViewerResource* res, bool secondDance)
    : PoleDanceViewerState(res), second(secondDance) {
    // Load begins the loading phase, and the second dance's state ends it; the first dance leaves
    // it open.
    if (second) GetSceneManager()->EndLoading();
}

void PoleDanceViewerDanceState::Enter() {
    ArbeitState::Enter();
    guide.SetFlag(0);
    viewer->fader.StartFadeIn();
    const char* motion = second ? "FB_Y2102" : "FB_Y2101";
    PoleDanceViewerCamera* camera = viewer->GetCamera();
    PoleDanceViewerDancerCharacter* dancer = viewer->GetDancer();
    // The first dance sets its cameras up before the dancer and poses her
    // before they start; the second starts its cameras first.
    if (!second) camera->SetMode(0);
    dancer->SetLoopMotion(viewer->FindMotion(motion), 0.0f);
    const MotionRef m = viewer->FindMotion(motion);
    // Turns frames of 30 ms into seconds: 2000 frames make 60 s. A missing motion gives 0, and the
    // dance then ends as soon as watching begins.
    timeLeft = (m ? float(m->GetFrameCount()) : 0.0f) * 30.0f / 1000.0f;
    if (second) {
        camera->SetMode(1);
        camera->Play();
        // The zero steps set the view and the pose without moving the clocks, so both are ready
        // for the first Draw.
        camera->Update(0.0f);
        dancer->Update(0.0f);
    } else {
        dancer->Update(0.0f);
        camera->Play();
        camera->Update(0.0f);
    }
    ResetGuide();
    viewer->SetPoleVisible(second);
    viewer->audio.PlayStream(second ? 1 : 0, 0);
}

void PoleDanceViewerDanceState::Leave() {
    GetGuideOverlay()->Clear();
    ArbeitState::Leave();
}

// The leaving second dance keeps its screen: no fade of its own.
bool PoleDanceViewerDanceState::IsFadeFinished() {
    return ArbeitState::IsFadeFinished() && !(second && subState == kOut);
}

// cheerClock gathers time in kWatching alone, so the first cheer comes 8 s after watching starts,
// and a capture does not bring it closer.
void PoleDanceViewerDanceState::RunCheers(float dt) {
    if (timeLeft < 3.0f) return;
    cheerClock += dt;
    if (cheerClock < 8.0f) return;
    cheerClock = 0.0f;
    viewer->audio.PlaySe(kCheers[GetRandom()->Raw() % 12u], 0, 0.0f);
}

void PoleDanceViewerDanceState::UpdateMain(float dtIn) {
    const float dt = GetDeltaTime(dtIn);
    PoleDanceViewerCamera* camera = viewer->GetCamera();
    PoleDanceViewerDancerCharacter* dancer = viewer->GetDancer();
    GetGuideOverlay()->Update(dt);
    if (ArbeitSprite* s = viewer->GetCaptureSprite()) s->Update(dt);
    auto advance = [&] {
        timeLeft -= dt;
        camera->Update(dt);
        dancer->Update(dt);
    };
    // The second dance runs in every sub-state; the first not while a
    // capture runs (its clock stands still then anyway).
    if (second) {
        camera->Update(dt);
        viewer->UpdateStages(dt);
        timeLeft -= dt;
        dancer->Update(dt);
    }
    // The length of a full fade in seconds: a speed of 0.5 gives 2 s, so the first dance starts to
    // fade out with 2 s of motion left and both end together. A speed of 0 gives 0 and avoids the
    // division.
    const float fadeEnd = viewer->fader.speed > 0.0f ? 1.0f / viewer->fader.speed : 0.0f;
    switch (subState) {
        case kFadeIn:
            if (!second) advance();
            if (viewer->fader.state != 3) break;
            subState = kWatching;
            ResetGuide();
            GetGuideOverlay()->AddButton(second ? kCross : kPoleDanceViewerStatesCircle, second ? 1 : 20);
            GetGuideOverlay()->AddButton(kCameraKeys, 57);
            GetGuideOverlay()->AddButton(kSquare, 55);
            GetGuideOverlay()->SetButtonPressed(second ? kCross : kPoleDanceViewerStatesCircle, 0);
            viewer->audio.PlaySe(second ? 34 : 33, 0, 0.0f);
            break;
        case kWatching:
            RunCheers(dt);
            if (!second) advance();
            if (timeLeft > fadeEnd) break;
            // The second dance has no fade-out of its own here. It goes silent and waits in
            // kWaitLeave for the scene to be left.
            if (second) {
                subState = kWaitLeave;
                viewer->audio.StopAll();
            } else {
                subState = kOut;
                viewer->audio.PlaySe(32, 0, 0.0f);
                viewer->fader.StartFadeOut();
            }
            ResetGuide();
            break;
        case kCapturing:
            if (!UtilityService::IsBusy()) subState = kWatching;
            break;
        case kOut:
            // The second dance has already told the scene to leave when it gets here, so it must
            // not ask for another state.
            if (second) break;
            advance();
            // This may run on several updates before the state is replaced; it does no harm, as it
            // only stores the same id again.
            if (viewer->fader.state == 1) viewer->SetNextState(1);
            break;
        case kWaitLeave:
            // The sub-state changes before Leave is called, so the scene is told to leave once and
            // not on each later update.
            if (IsBusy()) break;
            subState = kOut;
            HostTrace::Event("PoleDanceViewer::Leave");
            viewer->scene->Leave();
            break;
        default:
            break;
    }
    if (!second) viewer->UpdateStages(dt);
    GetScreenEffect()->Update(dt);
}

bool PoleDanceViewerDanceState::IsInputEnabled(const InputState* input, float dt) {
    // Presses during a fade, a capture or the leaving are dropped, not kept for later. Past this
    // test the answer is true even when no button was pressed.
    if (!ArbeitState::IsInputEnabled(input, dt) || !input || subState != kWatching) return false;
    if (input->pressed & kSquare) {
        // A refused capture stays in kWatching but still uses up the press, so a second button
        // held with it does nothing.
        if (TryCapture()) {
            subState = kCapturing;
            HostTrace::Event("PoleDanceViewer::Capture", second ? 1 : 0);
        }
        return true;
    }
    if (!second && (input->pressed & kPoleDanceViewerStatesCircle)) {
        subState = kOut;
        viewer->audio.PlaySe(32, 0, 0.0f);
        viewer->audio.PlaySe(6, -1, 0.0f);
        viewer->fader.StartFadeOut();
        ResetGuide();
        return true;
    }
    if (second && (input->pressed & kCross)) {
        subState = kWaitLeave;
        viewer->audio.StopAll();
        viewer->audio.PlaySe(6, -1, 0.0f);
        ResetGuide();
        return true;
    }
    // The card input runs in mode 1 for the camera buttons, and the former mode is put back below.
    // A return added in between would leave mode 1 in force.
    const int mode = CardInput::SwapMode(input, 1);
    PoleDanceViewerCamera* camera = viewer->GetCamera();
    if (input->pressed & kPoleDanceViewerStatesLeft) {
        viewer->audio.PlaySe(5, -1, 0.0f);
        // The wrap is done here because SetCurrent clamps: from camera 0, passing -1 would stay at
        // 0, whereas LEFT should reach 3.
        camera->SetCurrent(camera->GetCurrent() == 0 ? 3 : camera->GetCurrent() - 1);
    } else if (input->pressed & kPoleDanceViewerStatesRight) {
        viewer->audio.PlaySe(5, -1, 0.0f);
        camera->SetCurrent(camera->GetCurrent() == 3 ? 0 : camera->GetCurrent() + 1);
    }
    CardInput::SwapMode(input, mode);
    return true;
}

void PoleDanceViewerDanceState::Draw() {
    Graphics::ClearScreen(second ? 23 : 7);
    PoleDanceViewerCamera* camera = viewer->GetCamera();
    camera->ApplyProjection();
    camera->ApplyView();
    // The order matters: one stage lies behind the dancer's drawing and one after it, then the
    // screen effect works on that picture. The guide and the capture sprite come later and escape
    // the effect, and the fader comes last to cover them too.
    viewer->DrawStage(true);
    viewer->GetDancer()->DrawDancer();
    viewer->DrawStage(false);
    ScreenEffect* screen = GetScreenEffect();
    screen->Apply();
    screen->cameraSide.Draw();
    if (subState == kCapturing) {
        if (ArbeitSprite* s = viewer->GetCaptureSprite()) s->Draw();
    } else if (!DisplayControl::IsGuideHidden()) {
        GetGuideOverlay()->Draw();
    }
    viewer->fader.Draw();
}
