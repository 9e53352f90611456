/*
 * Runs the dancer's shows as small step machines. Enter sets the motion, camera and fade-in;
 * UpdateMain then advances everything by dt and moves subState along, waiting for fader state 3
 * after a fade-in and state 1 after a fade-out. At the last step the opening and the level-up
 * dance ask the shared resource for the play state, the service dance and the game over for the
 * result state. In the first three, CIRCLE can jump ahead through IsInputEnabled, which changes
 * the same subState that UpdateMain reads.
 */
#include "scene/arbeit/poledance/PoleDanceShowStates.h"

#include <algorithm>

#include "host/DisplayControl.h"
#include "host/Graphics.h"
#include "host/GuideOverlay.h"
#include "host/JobRecords.h"
#include "host/Random.h"
#include "host/ScreenEffect.h"
#include "host/Trace.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr uint32_t kPoleDanceShowStatesCircle = 0x2000;
constexpr float kCheerEvery = 8.0f;

// The fader at its maximum, fading in.
void FadeIn(PoleDanceResource* res) { res->fader.StartFadeIn(); }
}  // namespace

void PoleDanceShowState::ResetGuide() {
    GuideOverlay* bar = GetGuideOverlay();
    bar->Clear();
    bar->SetLayoutMode(0);
}

void PoleDanceShowState::ShowCircleGuide() {
    // Starts from an empty bar, so repeated calls do not pile up buttons.
    ResetGuide();
    GuideOverlay* bar = GetGuideOverlay();
    bar->AddButton(kPoleDanceShowStatesCircle, 20, 0);
    bar->SetButtonPressed(kPoleDanceShowStatesCircle, 0);
}

float PoleDanceShowState::ShowLength(const char* name, float fraction) {
    const MotionRef m = PoleDanceMotion(pole, name);
    const float length = m ? float(m->GetFrameCount()) : 0.0f;
    // A motion of 400 frames gives 400 * 30 / 1000 = 12 seconds, and a fraction of 0.25 makes that
    // 3. A motion that is not found gives 0, so the show is due to end at once.
    return length * 30.0f / 1000.0f * fraction;
}

bool PoleDanceShowState::IsInputEnabled(const InputState* input, float dt) {
    if (!ArbeitState::IsInputEnabled(input, dt) || !input) return false;
    // The skip works in one step only. Once it has moved subState on, a second press no longer
    // matches and cannot restart the fade.
    if (subState != SkippableStep()) return true;
    if (!(input->pressed & kPoleDanceShowStatesCircle)) return true;
    subState = SkipStep();
    // The level-up and service dances skip to a step that merely waits for the fade to finish, so
    // the fade has to start here. The opening skips to step 3, which leads to its own fade-out,
    // and therefore returns false from FadesOnSkip.
    if (FadesOnSkip()) pole->fader.StartFadeOut();
    pole->audio.PlaySe(6, -1, 0.0f);
    ResetGuide();
    return false;
}

void PoleDanceShowState::Leave() {
    GetGuideOverlay()->Clear();
    PoleDanceState::Leave();
}

void PoleDanceShowState::Draw() {
    Graphics::ClearScreen(7);
    pole->camera.ApplyProjection();
    pole->camera.ApplyView();
    pole->DrawStage(true);
    pole->dancer.Draw();
    // Stage model 1 goes over the dancer, the screen effect then works on the finished scene, and
    // the guide is drawn after it to stay unaffected. The fader comes last so that it covers
    // everything.
    pole->DrawStage(false);
    ScreenEffect* screen = GetScreenEffect();
    screen->Apply();
    if (DrawsCameraSide()) screen->cameraSide.Draw();
    if (!DisplayControl::IsGuideHidden()) GetGuideOverlay()->Draw();
    guide.Draw();
    pole->fader.Draw();
}

// The opening.

PoleDanceOpeningState::PoleDanceOpeningState(PoleDanceResource* res) : PoleDanceShowState(res) {
    GameRecord* records = JobRecordsPtr;
    // Without records the flag counts as set, so the guide is not opened.
    const uint8_t flags = records ? records->U8(JobRecords::kPoleFlags) : 1;
    firstVisit = (flags & 1) == 0;
    // Bit 0 is set as soon as the state is built, after firstVisit was taken from the old value;
    // the other bits are kept.
    if (records) records->SetU8(JobRecords::kPoleFlags, uint8_t(flags | 1));
}

void PoleDanceOpeningState::Enter() {
    PoleDanceState::Enter();
    FadeIn(pole);
    pole->camera.SetMode(2);
    pole->dancer.SetLoopMotion("FB_Y2101", 0.0f);
    timeLeft = ShowLength("FB_Y2101", 0.25f);
    // The show lasts a quarter of the motion and starts at one of its four quarter points. For a
    // 12-second motion timeLeft is 3 and the offset is 0, 3, 6 or 9.
    startOffset = timeLeft * float(GetRandom()->Raw() & 3u);
    pole->dancer.Update(startOffset);
    if (firstVisit) {
        guide.Open();
    } else {
        // On a first visit this waits until the guide has closed; step 1 of UpdateMain then makes
        // the same two calls with the saved offset, to line the camera up with the dancer.
        pole->camera.StartSwitching();
        pole->camera.Update(startOffset);
    }
    ResetGuide();
    pole->SetPoleVisible(false);
}

void PoleDanceOpeningState::BeginShow() {
    subState = 2;
    ShowCircleGuide();
    pole->audio.PlaySe(RandomInt(2) == 1 ? 34 : 33, 1, 0.0f);
}

void PoleDanceOpeningState::UpdateMain(float dt) {
    timeLeft -= dt;
    pole->camera.Update(dt);
    pole->dancer.Update(dt);
    pole->UpdateStage(dt);
    GetGuideOverlay()->Update(dt);
    cheerClock += dt;
    if (cheerClock >= kCheerEvery) {
        // Restarts from zero instead of subtracting, so a long frame brings one cheer and not
        // several.
        cheerClock = 0.0f;
        PlayCheer(false);
    }
    switch (subState) {
        case 0:
            if (pole->fader.state != 3) break;
            if (firstVisit)
                subState = 1;
            else
                BeginShow();
            break;
        case 1:
            if (guide.IsOpen()) break;
            BeginShow();
            pole->camera.StartSwitching();
            pole->camera.Update(startOffset);
            break;
        case 2:
            // Ends the show early by the length of the fade: with a fade of 2 seconds and a
            // 3-second show, this step is over after about 1 second.
            if (timeLeft > FadeEnd()) break;
            subState = 3;
            ResetGuide();
            break;
        case 3:
            // Reached by the timer or by CIRCLE; either way the fade-out waits until the state is
            // no longer busy.
            if (IsBusy()) break;
            subState = 4;
            pole->fader.StartFadeOut();
            break;
        case 4:
            if (pole->fader.state == 1) pole->SetState(PoleDanceResource::kPlay);
            break;
        default:
            break;
    }
    GetScreenEffect()->Update(dt);
}

// The level-up dance.

void PoleDanceLevelupState::Enter() {
    PoleDanceState::Enter();
    FadeIn(pole);
    guide.SetFlag(0);
    pole->dancer.SetLoopMotion("FB_Y2102", 0.0f);
    // Length and starting point come from the tuning of the current level, not from the length of
    // the motion as in the other shows.
    showTime = pole->params.GetShowTime(pole->level);
    const float start = pole->params.GetShowStart(pole->level);
    pole->camera.SetMode(4);
    pole->camera.StartSwitching();
    pole->camera.Update(start);
    pole->dancer.Update(start);
    ResetGuide();
    pole->SetPoleVisible(true);
    pole->audio.PlayStream(1, 0);
    // Entering this state is what counts a level-up, and GetPay pays for it, so one level-up must
    // enter it only once. The setter stops at 999.
    pole->SetLevelUps(pole->levelUps + 1);
    GetScreenEffect()->cameraSide.SetEnabled(1);
    // One more crowd stage per dance: from 0 the fourth dance reaches stage 4, the full audience,
    // where it stays.
    pole->SetCrowdStage(pole->crowdStage + 1);
}

void PoleDanceLevelupState::UpdateMain(float dt) {
    pole->camera.Update(dt);
    pole->UpdateStage(dt);
    pole->dancer.Update(dt);
    GetGuideOverlay()->Update(dt);
    cheerClock += dt;
    if (cheerClock >= kCheerEvery) {
        cheerClock = 0.0f;
        // From the third dance watched on, the larger set of cheers.
        PlayCheer(pole->danceCount >= 2);
    }
    switch (subState) {
        case 0:
            if (pole->fader.state != 3) break;
            subState = 1;
            ShowCircleGuide();
            break;
        case 1:
            // Counts only in this step, so the fade-in does not use up show time. The fade-out
            // starts after the time has run out, not ahead of it as in the opening.
            showTime = std::max(showTime - dt, 0.0f);
            if (showTime > 0.0f) break;
            subState = 2;
            pole->fader.StartFadeOut();
            ResetGuide();
            break;
        case 2:
            if (pole->fader.state == 1) pole->SetState(PoleDanceResource::kPlay);
            break;
        default:
            break;
    }
    GetScreenEffect()->Update(dt);
}

void PoleDanceLevelupState::Leave() {
    GetGuideOverlay()->Clear();
    pole->audio.PlayStream(0, 0);
    GetScreenEffect()->cameraSide.SetEnabled(0);
    // Counted on leaving, whether skipped or not, so the count is still 0 during the first dance
    // and 2 during the third.
    pole->danceCount += 1;
    PoleDanceState::Leave();
}

// The service dance.

void PoleDanceServiceState::Enter() {
    PoleDanceState::Enter();
    FadeIn(pole);
    pole->dancer.SetLoopMotion("FB_Y2102", 0.0f);
    timeLeft = ShowLength("FB_Y2102", 0.25f);
    pole->camera.SetMode(3);
    pole->camera.StartSwitching();
    // Same quarter-point start as the opening; camera and dancer get the same offset so that they
    // stay in step.
    const float offset = timeLeft * float(GetRandom()->Raw() & 3u);
    pole->camera.Update(offset);
    pole->dancer.Update(offset);
    ResetGuide();
    pole->SetPoleVisible(true);
    pole->audio.PlayStream(1, 0);
    GetScreenEffect()->cameraSide.SetEnabled(1);
}

void PoleDanceServiceState::UpdateMain(float dt) {
    pole->camera.Update(dt);
    pole->UpdateStage(dt);
    GetGuideOverlay()->Update(dt);
    timeLeft -= dt;
    pole->dancer.Update(dt);
    cheerClock += dt;
    if (cheerClock >= kCheerEvery) {
        cheerClock = 0.0f;
        PlayCheer(true);
    }
    switch (subState) {
        case 0:
            if (pole->fader.state != 3) break;
            subState = 1;
            ShowCircleGuide();
            pole->audio.PlaySe(41, 1, 0.0f);
            break;
        case 1:
            // timeLeft has been running since Enter, so the fade-in counts towards the show here.
            if (timeLeft > FadeEnd()) break;
            subState = 2;
            pole->fader.StartFadeOut();
            ResetGuide();
            break;
        case 2:
            if (pole->fader.state == 1) pole->SetState(PoleDanceResource::kResult);
            break;
        default:
            break;
    }
    GetScreenEffect()->Update(dt);
}

void PoleDanceServiceState::Leave() {
    GetGuideOverlay()->Clear();
    // Turns off what Enter turned on; the other show states expect the camera side to be disabled
    // by default.
    GetScreenEffect()->cameraSide.SetEnabled(0);
    PoleDanceState::Leave();
}

// The game over.

void PoleDanceGameOverState::Enter() {
    PoleDanceState::Enter();
    FadeIn(pole);
    guide.SetFlag(0);
    pole->dancer.SetLoopMotion("FB_Y2103", 0.0f);
    pole->dancer.PlayMotion("FB_Y2103", 0.0f);
    const MotionRef m = PoleDanceMotion(pole, "FB_Y2103");
    // Same conversion as ShowLength, which this class does not inherit, but with four fifths of
    // the motion: 400 frames give 12 * 0.8 = 9.6 seconds.
    timeLeft = (m ? float(m->GetFrameCount()) : 0.0f) * 30.0f / 1000.0f * 0.8f;
    pole->camera.SetMode(1);
    pole->customers.MoveToShowPositions();
    pole->SetPoleVisible(false);
}

void PoleDanceGameOverState::UpdateMain(float dt) {
    pole->camera.Update(dt);
    pole->UpdateStage(dt);
    timeLeft -= dt;
    pole->dancer.Update(dt);
    pole->customers.Update(dt);
    pole->UpdateAudience(dt);
    switch (subState) {
        case 0:
            if (pole->fader.state != 3) break;
            subState = 1;
            pole->audio.PlaySe(GetRandom()->Next(2) == 1 ? 36 : 35, 1, 0.0f);
            break;
        case 3:
            if (IsBusy()) break;
            subState = 4;
            pole->fader.StartFadeOut();
            break;
        case 4:
            if (pole->fader.state == 1) pole->SetState(PoleDanceResource::kResult);
            break;
        default:
            // Step 1 lands here and goes straight to 3; there is no step 2. CIRCLE has no effect
            // on these steps, as this class does not derive from PoleDanceShowState.
            if (timeLeft <= FadeEnd()) subState = 3;
            break;
    }
    GetScreenEffect()->Update(dt);
}

void PoleDanceGameOverState::Draw() {
    Graphics::ClearScreen(7);
    pole->camera.ApplyProjection();
    pole->camera.ApplyView();
    pole->DrawStage(true);
    pole->dancer.Draw();
    // Audience and customers are drawn between the two stage models, so model 1 goes over them as
    // well as over the dancer.
    pole->DrawAudience();
    pole->customers.DrawCustomers();
    pole->DrawStage(false);
    GetScreenEffect()->Apply();
    guide.Draw();
    pole->fader.Draw();
}
