/*
 * Runs the play state as a step machine that UpdateMain advances once a frame, from the fade-in
 * through guide, pause, banner and play to the fade-out. IsInputEnabled turns L and R into a push
 * speed; UpdatePlay adds the timeline's drift to it, moves the needle by the sum and scores by the
 * zone it stands in. Voice, pose and expression events each have a cursor that moves forward only,
 * while the drift is looked up afresh from the elapsed time. Enter has to come before the updates,
 * because it makes the sprites and counts the events, and Leave deletes and releases what it set
 * up.
 */
#include "scene/arbeit/massage/MassageGameState.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "host/Console.h"
#include "host/Graphics.h"
#include "host/JobRecords.h"
#include "host/NameHash.h"
#include "host/Trace.h"
#include "scene/common/StaticInit.h"
#include "scene/common/arbeit/ArbeitSprite.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr uint8_t kGuideShownBit = 1;
constexpr uint32_t kStart = 0x8, kL = 0x100, kR = 0x200;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
// Indexed by the Sprite enum, so both lists must keep the same order: kMood takes row 71, kNeedle
// row 79 and kBanner9 row 97.
constexpr int kSpriteRows[MassageGameState::kSpriteCount] = {71, 78, 77, 76, 75, 74, 79, 68, 70, 97};

// A missing sprite is skipped, so callers pass array entries without testing them.
void Play(ArbeitSprite* s, int row) {
    if (!s) return;
    s->SetAnimation(row);
    s->Play();
}
}  // namespace

MassageGameState::MassageGameState(MassageResource* res)
    : MassageState(res),
      step(kFadeIn),
      flashPhase(0),
      elapsed(0.0f),
      flashValue(0.0f),
      timer(0.0f),
      firstPlay(false),
      sprites{},
      sweetSpot(0.0f),
      eventBlock(0),
      eventCount(0),
      nextVoice(1),
      nextPose(1),
      nextExpression(1),
      currentPose(1),
      pendingPose(0),
      nextPoseEffect(2),
      drive(0.0f),
      drift(0.0f),
      push(0.0f),
      position(0.0f),
      tickTimer(0.0f),
      currentPopup(0) {
    flash.colour = ColorFromArgb(kWhite);
    const uint8_t flags = JobRecordsPtr->U8(JobRecords::kMassageFlags);
    // The old flags are tested before the bit is stored, so the guide opens only when the saved
    // record did not yet have it.
    firstPlay = !(flags & kGuideShownBit);
    JobRecordsPtr->SetU8(JobRecords::kMassageFlags, uint8_t(flags | kGuideShownBit));
}

MassageGameState::~MassageGameState() {}

// The widths add up from the centre outwards. With widths 20, 20, 30 and 30 the half widths are
// 10, 20, 35 and 50, so a position of -15 is in zone 1 and one of 60 falls through to zone 4.
int MassageGameState::ZoneOf(const MassageParameterFile* params, int level, float pos) {
    float width = 0.0f;
    for (int z = 0; z < 4; ++z) {
        width += params->GetZoneWidth(level, z);
        if (std::fabs(pos) <= width / 2.0f) return z;
    }
    return 4;
}

// The search includes `from` itself, so a caller that has used up an event passes its number plus
// one. The result is capped at eventCount + 1, which the cursors' `<= eventCount` tests read as
// finished; with at most 84 events that still fits a byte.
uint8_t MassageGameState::NextEvent(int from, int kind) const {
    const MassageParameterFile* p = massage->GetParameters();
    int i = from;
    while (i <= eventCount && p->GetEventKind(eventBlock, i) != kind) ++i;
    return uint8_t(std::min(i, int(eventCount) + 1));
}

void MassageGameState::Enter() {
    MassageState::Enter();
    if (firstPlay) guide.Open();
    massage->fader.StartFadeIn();
    for (int i = 0; i < kSpriteCount; ++i) {
        sprites[i] = new ArbeitSprite(massage);
        if (sprites[i]) sprites[i]->SetAnimation(kSpriteRows[i]);
    }
    const MassageParameterFile* p = massage->GetParameters();
    const int level = massage->GetLevel();
    const float range = p->GetNeedleRange();
    const Vector3 centre = {240.0f, 248.0f, 0.0f};
    float widths = 0.0f;
    for (int z = 0; z < 5; ++z) {
        // The enum lists the bars from the outermost inwards, so zone 0 is index kZone0 and zone 4
        // is four entries before it.
        ArbeitSprite* bar = sprites[kZone0 - z];
        if (z < 4) widths += p->GetZoneWidth(level, z);
        if (!bar) continue;
        bar->SetPosition(&centre);
        const ArbeitSpriteRow* row = ArbeitResource::GetSpriteRow(kSpriteRows[kZone0 - z]);
        // A range of 0 draws every inner bar at no width.
        const float x = z == 4 ? 352.0f : range > 0.0f ? widths / (2.0f * range) * 352.0f : 0.0f;
        // The full bar of 352 is twice the 176 the needle moves to either side, so bar edges and
        // needle share one scale. With a range of 100 and widths adding up to 50, the bar is 50 /
        // 200 * 352 = 88 wide.
        bar->SetPartScale(int(row->node), x);
    }
    if (sprites[kNeedle]) sprites[kNeedle]->SetPosition(&centre);
    massage->ApplyPoseLights(currentPose);
    // Only the motion is set here; the face of the same name was already set by
    // MassageResource::Load.
    massage->GetHostess()->SetLoopMotion(massage->FindMotion("FA_Y2901"), 0.0f);
    // A block outside 0..3 has no events.
    eventBlock = p->GetEventBlock(level);
    eventCount = uint8_t(p->CountEvents(eventBlock));
    // Three separate cursors let events of different kinds come due in the same frame without
    // holding each other up.
    nextVoice = NextEvent(1, MassageParameterFile::kVoice);
    nextPose = NextEvent(1, MassageParameterFile::kPose);
    nextExpression = NextEvent(1, MassageParameterFile::kExpression);
    display.Init(massage);
    for (MassageScorePopup& popup : popups) popup.Init(massage, &display);
    currentPopup = 0;
    massage->audio.PlayStream(7, 0);
    massage->GetCamera()->Start(currentPose);
    const float limit = p->GetTimeLimit(level);
    // The earlier time is given as one second more so that the two whole seconds differ; with
    // equal ones the call would return before setting any digit.
    ShowRemainingTime(limit - elapsed + 1.0f, limit - elapsed);
    // ShowRemainingTime ends by playing the sprite, so it is paused until the clock really runs.
    if (ArbeitSprite* time = massage->GetSprite(1)) time->Pause();
}

// Sprites, effects and camera are advanced before the step is looked at, so an animation that ends
// in this frame moves the step on in the same frame.
void MassageGameState::UpdateMain(float dt) {
    const float d = GetDeltaTime(dt);
    MassageCamera* camera = massage->GetCamera();
    // Special camera motions are allowed only while the time spent in the centre zone outweighs
    // the time spent outside it since the last pose change.
    camera->Select(currentPose, sweetSpot > 0.0f);
    camera->Update(d);
    massage->GetHostess()->Update(d);
    timer += d;
    massage->GetEffect()->Update(d);
    failure.Update(d);
    for (MassageScorePopup& popup : popups) popup.Update(d);
    display.Update(d);
    for (int i = 0; i < 2; ++i)
        if (ArbeitSprite* s = massage->GetSprite(i)) s->Update(d);
    for (ArbeitSprite* s : sprites)
        if (s) s->Update(d);
    switch (step) {
        case kFadeIn:
            if (massage->fader.state == 3) {
                massage->fader.quad.colour = ColorFromArgb(kWhite);
                step = firstPlay ? kGuide : kPause;
                timer = 0.0f;
            }
            break;
        case kGuide:
            if (!guide.IsOpen()) {
                // The timer runs in every step, so it is cleared here to make the pause last a
                // full second after the guide closes.
                step = kPause;
                timer = 0.0f;
            }
            break;
        case kPause:
            if (timer >= 1.0f) StartBanner();
            break;
        case kBanner:
            // The banner is one sprite that plays row 97 and then row 98; play starts when the
            // second has ended, together with the backdrop and the camera.
            if (sprites[kBanner9] && !sprites[kBanner9]->IsPlaying()) {
                if (sprites[kBanner9]->GetAnimation() == 97) {
                    Play(sprites[kBanner9], 98);
                    massage->audio.PlaySe(218, -1, 0.0f);
                } else {
                    step = kPlaying;
                    if (ArbeitSprite* backdrop = massage->GetSprite(0)) backdrop->Play();
                    camera->Play();
                }
            } else if (!sprites[kBanner9]) {
                step = kPlaying;
            }
            break;
        case kPlaying:
            UpdatePlay(d);
            break;
        case kFadeOut:
            if (massage->fader.state == 1) {
                const MassageParameterFile* p = massage->GetParameters();
                // Both conditions are needed: a time-out sets kGameClear even below the target
                // score, and a needle at the end of the track or a quit does not set it.
                const bool bonus = massage->GetEnding() == MassageResource::kGameClear &&
                                   massage->GetScore() >= p->GetTargetScore(massage->GetLevel());
                massage->SetStateId(bonus ? MassageResource::kBonus : MassageResource::kPreresult);
                massage->audio.PlaySe(219, -1, 0.0f);
            }
            break;
    }
    GetScreenEffect()->Update(d);
}

void MassageGameState::StartBanner() {
    step = kBanner;
    if (sprites[kBanner9]) sprites[kBanner9]->Play();
    massage->audio.PlaySe(217, -1, 0.0f);
}

// The order matters: the clock and pose come first, then the score tick, which uses the needle
// position left by the previous frame, then the events, and last the needle's move and the end
// tests.
void MassageGameState::UpdatePlay(float dt) {
    const MassageParameterFile* p = massage->GetParameters();
    const int level = massage->GetLevel();
    const float limit = p->GetTimeLimit(level);
    const float before = elapsed;
    // Holding the clock at the limit keeps the remaining time from going negative and lets the
    // time-out test below succeed exactly.
    elapsed = std::min(elapsed + dt, limit);
    ShowRemainingTime(limit - before, limit - elapsed);

    // Pose change: a flash up to white, the new pose under it, the flash down.
    if (flashPhase == 1) {
        // At 382.5 a second the flash needs 255 / 382.5, about 0.67 seconds, to reach full white
        // and as long again to clear.
        flashValue += 382.5f * dt;
        if (flashValue >= 255.0f) {
            flashValue = 255.0f;
            // The pose, lights, motion and face are swapped at the peak, where the flash hides the
            // jump.
            currentPose = pendingPose;
            flashPhase = 2;
            // A new pose has to earn its special camera motions again.
            sweetSpot = 0.0f;
            massage->ApplyPoseLights(currentPose);
            char name[16];
            std::snprintf(name, sizeof name, "FA_Y29%02d", int(currentPose));
            massage->SetHostessPose(name);
            std::snprintf(name, sizeof name, "ear006_%02d_a", int(nextPoseEffect));
            massage->GetEffectFactory()->Create(HashName(name), false, massage->GetEffect());
            // The number goes 2, 3, 4 and then stays at 4; effect 1 was already created when the
            // resource loaded.
            nextPoseEffect = uint8_t(std::min(nextPoseEffect + 1, 4));
            massage->audio.PlaySe(219, -1, 0.0f);
            HostTrace::Event("Massage::Pose", int(currentPose));
        }
    } else if (flashPhase == 2) {
        flashValue -= 382.5f * dt;
        if (flashValue <= 0.0f) {
            flashValue = 0.0f;
            flashPhase = 0;
        }
    } else if (nextPose <= eventCount && p->GetEventKind(eventBlock, nextPose) == MassageParameterFile::kPose &&
               elapsed >= p->GetEventTime(eventBlock, nextPose)) {
        // An event that comes due during a flash is not lost: this branch is reached only in phase
        // 0 and the cursor waits until then.
        pendingPose = uint8_t(int(p->GetEventValue(eventBlock, nextPose)));
        nextPose = NextEvent(nextPose + 1, MassageParameterFile::kPose);
        flashPhase = 1;
    }

    // Zone and score ticks.
    tickTimer += dt;
    const int zone = ZoneOf(p, level, position);
    // The sign of the interval gives the direction and its size the period: 0.5 adds points every
    // half second, -0.25 takes them away every quarter second.
    const float interval = p->GetZoneTickInterval(level, zone);
    sweetSpot += zone == 0 ? dt : -dt;
    for (MassageScorePopup& popup : popups) popup.SetDuration(interval);
    display.SetTrend(interval);
    if (tickTimer >= std::fabs(interval)) {
        // The timer restarts from 0 instead of keeping the excess, so one update gives at most one
        // tick. A zone change does not clear it, so entering a zone with a shorter interval can
        // tick at once.
        tickTimer = 0.0f;
        const uint32_t points = p->GetTickPoints(level);
        uint32_t score = massage->GetScore();
        if (interval > 0.0f) {
            // The previous gain sound is stopped first so that quick ticks restart it.
            massage->audio.StopSe(220);
            massage->audio.PlaySe(220, -1, 0.0f);
            score += points;
            massage->SetScore(score);
            popups[currentPopup].Start(score, true);
        } else if (score != 0) {
            massage->audio.PlaySe(221, -1, 0.0f);
            // The score moves in steps of the tick's points from 0; a changed
            // tick size never takes it below 0.
            score = score >= points ? score - points : 0;
            massage->SetScore(score);
            popups[currentPopup].Start(score, false);
        }
        // The three popups take turns, so a new one can start while the two before it are still
        // running.
        currentPopup = (currentPopup + 1) % 3;
    }

    if (nextVoice <= eventCount && p->GetEventKind(eventBlock, nextVoice) == MassageParameterFile::kVoice &&
        elapsed >= p->GetEventTime(eventBlock, nextVoice)) {
        // The value is stored as a float and cut to a whole number; PlayVoice ignores numbers
        // outside 2..30.
        const uint8_t voice = uint8_t(int(p->GetEventValue(eventBlock, nextVoice)));
        HostPrintf("play voice: %d\n", int(voice));
        massage->PlayVoice(voice);
        HostTrace::Event("Massage::Voice", int(voice));
        nextVoice = NextEvent(nextVoice + 1, MassageParameterFile::kVoice);
    }
    if (nextExpression <= eventCount &&
        p->GetEventKind(eventBlock, nextExpression) == MassageParameterFile::kExpression &&
        elapsed >= p->GetEventTime(eventBlock, nextExpression)) {
        const float value = p->GetEventValue(eventBlock, nextExpression);
        HostPrintf("blink: %f\n", double(value));
        // A value of 0 shows and plays nothing, but the cursor still moves past the event. The
        // sign alone picks the animations.
        if (value != 0.0f) {
            massage->audio.PlaySe(222, -1, 0.0f);
            Play(sprites[kNeedle], value > 0.0f ? 81 : 80);
            Play(sprites[kMood], value > 0.0f ? 73 : 72);
        }
        nextExpression = NextEvent(nextExpression + 1, MassageParameterFile::kExpression);
    }
    // Once a cue's animation has ended, needle and mood go back to the rows they were created
    // with.
    if (ArbeitSprite* needle = sprites[kNeedle])
        if (needle->GetAnimation() != 79 && !needle->IsPlaying()) Play(needle, 79);
    if (ArbeitSprite* mood = sprites[kMood])
        if (mood->GetAnimation() != 71 && !mood->IsPlaying()) Play(mood, 71);

    const float range = p->GetNeedleRange();
    drift = GetDrift(elapsed);
    // Push and drift are both speeds, so holding the needle still takes a push equal and opposite
    // to the drift.
    drive = push + drift;
    position = std::min(std::max(position + drive * dt, -range), range);
    // With a range of 100, a position of 50 gives x = 240 + 0.5 * 176 = 328; the ends of the track
    // are at 64 and 416.
    if (ArbeitSprite* needle = sprites[kNeedle]) {
        // A range of 0 keeps the needle at the centre (0 / 0 would place it nowhere).
        const Vector3 at = {240.0f + (range > 0.0f ? position / range * 176.0f : 0.0f), 248.0f, 0.0f};
        needle->SetPosition(&at);
    }

    // The exact comparison works because the clamp above sets the position to the range itself.
    // This test comes before the time-out, so a needle that reaches the end in the last frame
    // still counts as failed.
    if (std::fabs(position) == range) {
        EndPlay(true);
    } else if (!(elapsed < limit)) {
        massage->SetEnding(MassageResource::kGameClear);
        EndPlay(massage->GetScore() < p->GetTargetScore(level));
    }
}

// The flag only decides the failure effect and the trace; the next state is chosen once the
// fade-out is done. Leaving kPlaying here keeps UpdatePlay from ending the game twice.
void MassageGameState::EndPlay(bool failed) {
    if (failed) massage->GetEffectFactory()->Create(HashName("ear006_08_a"), true, &failure);
    step = kFadeOut;
    massage->fader.StartFadeOut();
    HostTrace::Event("Massage::End", int(massage->GetScore()), massage->GetEnding(), failed ? 1 : 0);
}

// Finds the drift events on either side of `time`, which relies on them being in time order. With
// drift events at 0, 10 and 20 seconds, a time of 12 lies between the second and third. Past the
// last one both ends are the same event and its value holds.
float MassageGameState::GetDrift(float time) const {
    const MassageParameterFile* p = massage->GetParameters();
    int from = 1;
    for (int c = 1; c <= eventCount; ++c) {
        if (p->GetEventKind(eventBlock, c) != MassageParameterFile::kDrift) continue;
        if (time <= p->GetEventTime(eventBlock, c)) break;
        from = c;
    }
    int to = from;
    for (int c = from + 1; c <= eventCount; ++c)
        if (p->GetEventKind(eventBlock, c) == MassageParameterFile::kDrift) {
            to = c;
            break;
        }
    return InterpolateDrift(from, to, time);
}

// Between 4 at 10 seconds and 8 at 20 seconds, a time of 15 gives f = 0.5 and a drift of 6. When
// both ends are the same event the zero span gives f = 0, which avoids a division by zero.
float MassageGameState::InterpolateDrift(int from, int to, float time) const {
    const MassageParameterFile* p = massage->GetParameters();
    const float t0 = p->GetEventTime(eventBlock, from), t1 = p->GetEventTime(eventBlock, to);
    const float v0 = p->GetEventValue(eventBlock, from), v1 = p->GetEventValue(eventBlock, to);
    const float f = t1 - t0 > 0.0f ? (time - t0) / (t1 - t0) : 0.0f;
    return v0 + (v1 - v0) * f;
}

void MassageGameState::ShowRemainingTime(float before, float after) {
    ArbeitSprite* s = massage->GetSprite(1);
    // Adding 0.99 rounds up to the second being counted: 12.3 shows 13 and 12.0 shows 12. Nothing
    // is touched until that number changes.
    const uint8_t b = uint8_t(int(before + 0.99f)), a = uint8_t(int(after + 0.99f));
    if (!s || a == b) return;
    if (a < 11) s->SetAnimation(90);
    // Ones come first, then tens, so 47 becomes {7, 4}.
    const int digits[2] = {a % 10, a / 10 % 10};
    // Each place has two runs of ten consecutive parts, one part per digit. For a 7 in the ones
    // place parts 1545 and 1556 stay visible and the other eighteen are hidden.
    const int bases[2][2] = {{1538, 1549}, {1516, 1527}};
    for (int place = 0; place < 2; ++place)
        for (int j = 0; j < 10; ++j) {
            s->SetPartHidden(bases[place][0] + j, j != digits[place]);
            s->SetPartHidden(bases[place][1] + j, j != digits[place]);
        }
    // Rewinding makes the animation run once for each new second.
    s->SetAnimTime(0.0f);
    s->Play();
}

// Besides gating input this drives the push, so it has to be called each frame during play. When
// the base class refuses input, the push neither grows nor decays.
bool MassageGameState::IsInputEnabled(const InputState* input, float dt) {
    if (!ArbeitState::IsInputEnabled(input, dt)) return false;
    if (step != kPlaying) return true;
    const MassageParameterFile* p = massage->GetParameters();
    const int level = massage->GetLevel();
    if (input->pressed & kStart) {
        ShowMessage(0, true, massage->GetMessage("MR0_0007"));
        return false;
    }
    const bool l = input->held & kL, r = input->held & kR;
    if (r && !l) {
        // The animation is started only when it is not already set, or holding the button would
        // restart it every frame.
        if (sprites[kRight] && sprites[kRight]->GetAnimation() != 69) {
            if (sprites[kLeft]) sprites[kLeft]->SetAnimation(68);
            Play(sprites[kRight], 69);
        }
        push = std::min(push + p->GetPushAcceleration(level) * dt, p->GetMaxPushSpeed(level));
        return false;
    }
    if (l && !r) {
        if (sprites[kLeft] && sprites[kLeft]->GetAnimation() != 67) {
            if (sprites[kRight]) sprites[kRight]->SetAnimation(70);
            Play(sprites[kLeft], 67);
        }
        // The change applies to the current push, so pressing against an existing push first has
        // to use it up before the direction turns.
        push = std::max(push - p->GetPushAcceleration(level) * dt, -p->GetMaxPushSpeed(level));
        return false;
    }
    if (sprites[kLeft] && sprites[kLeft]->GetAnimation() != 68) sprites[kLeft]->SetAnimation(68);
    if (sprites[kRight] && sprites[kRight]->GetAnimation() != 70) sprites[kRight]->SetAnimation(70);
    // A decay time of 0 stops the push at once.
    const float decay = p->GetPushDecayTime(level);
    // The push shrinks by a share of itself: with a decay time of 0.5 and a frame of 0.1 seconds,
    // 80 percent is left. The cap at 1 keeps a long frame from reversing it.
    push *= 1.0f - (decay > 0.0f ? std::min(dt / decay, 1.0f) : 1.0f);
    return true;
}

void MassageGameState::OnMessage(int id, const int* answer, MessageWindow* window) {
    if (id != 0) {
        ArbeitState::OnMessage(id, answer, window);
        return;
    }
    CloseMessage();
    // Only answer 0 quits; another answer or none just closes the window and play goes on.
    if (answer && *answer == 0) {
        step = kFadeOut;
        massage->fader.StartFadeOut();
        HostTrace::Event("Massage::Quit", int(massage->GetScore()));
    }
}

void MassageGameState::Draw() {
    DrawHostessRoom();
    ColorSetArgb(&flash.colour, uint32_t(flashValue));
    Graphics::EnableState(Graphics::kBlending);
    // The flash lies over the room and the hostess but under the bars, needle and clock, which
    // stay readable during a pose change.
    flash.Draw();
    ApplyFixedView();
    failure.Draw();
    for (ArbeitSprite* s : sprites)
        if (s) s->Draw();
    if (ArbeitSprite* time = massage->GetSprite(1)) time->Draw();
    display.Draw();
    ApplyFixedView();
    // Starts at the slot to be used next, which is the oldest, so the newest popup is drawn last
    // and on top: with currentPopup 1 the order is 1, 2, 0.
    for (int k = 0; k < 3; ++k) popups[(currentPopup + k) % 3].Draw();
    massage->fader.Draw();
    guide.Draw();
}

void MassageGameState::Leave() {
    failure.Release();
    // Taken by reference so that the array entries themselves become null after the delete.
    for (ArbeitSprite*& s : sprites) {
        delete s;
        s = nullptr;
    }
    display.Release();
    for (MassageScorePopup& popup : popups) popup.Release();
    MassageState::Leave();
}
