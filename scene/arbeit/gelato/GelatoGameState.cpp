/*
 * Drives a gelato shift as two nested state machines. The outer `state` runs the opening, play,
 * end banner, quiet wait and fade to the result state; while it is kPlaying, `playState` cycles
 * through cone in, gauge rounds, order over and cone out for each customer. Presses go from the
 * input handler to the gauge, come back as results that HandleResult() reads one at a time, and
 * fan out to the cone's queue, lives, combo, comments and tips. Tips collect in `pendingTips` and
 * reach the shift total only through BankTips(). Enter() must run before updates and drawing, and
 * Leave() releases what it created.
 */
#include "scene/arbeit/gelato/GelatoGameState.h"

#include <algorithm>

#include "host/Graphics.h"
#include "host/JobRecords.h"
#include "host/Pad.h"
#include "host/PlayRecords.h"
#include "host/ScreenEffect.h"
#include "host/Trace.h"
#include "scene/arbeit/gelato/GelatoResource.h"
#include "scene/common/StaticInit.h"
#include "scene/common/arbeit/ArbeitSprite.h"
#include "scene/common/arbeit/ArbeitShiftOpening.h"

OVERLAY_STATIC_INIT_PLAIN()

// The shift opens with the shared opening: its first four phases are the opening's.
static_assert(int(GelatoGameState::kWaitFade) == int(kOpeningWaitFade) &&
                  int(GelatoGameState::kGuide) == int(kOpeningGuide) &&
                  int(GelatoGameState::kStartBanner) == int(kOpeningReady) &&
                  int(GelatoGameState::kStartBanner2) == int(kOpeningGo),
              "");

namespace {
// kScoopsOne serves every one-digit number of scoops left, not just 1; kScoopsMany is used only
// when a tens digit shows.
enum GelatoGameStateAnimation {
    kScoopsOne = 0,
    kScoopsMany = 1,
    kGelatoGameStateLifeIcon = 14,
    kGelatoGameStateLifeIconUp = 15,
    kTipsSmall = 105,
    kTipsLarge = 106,
    kStartAnim = 107,
    kStartAnim2 = 108,
    kGelatoGameStateEndUncleared = 109,
    kGelatoGameStateEndCleared = 110,
};
// kCueStart also plays when a special customer arrives. The two react cues are bases to which a
// remainder of the cone's count is added.
enum GelatoGameStateCue {
    kCueScoopsLeft = 118,
    kCueStreakLost = 119,
    kCueStart = 120,
    kCueStart2 = 121,
    kGelatoGameStateCueCleared = 122,
    kCueClearedAfter = 123,
    kGelatoGameStateCueUncleared = 124,
    kGelatoGameStateCuePerfect = 131,
    kCueGreat = 132,
    kGelatoGameStateCueGood = 133,
    kGelatoGameStateCueMiss = 134,
    kCueNormalReact = 141,   // 141..143
    kCueSpecialReact = 144,  // 144..147
    kCueSpecialArrives = 149,
    kCueSpecialSuccess = 156,
    kGelatoGameStateCueUnclearedEnd = 157,
    kGelatoGameStateCueClearedEnd = 158,
};
// Scoops-left parts: the single-scoop captions, the "many" frame, and the
// digits (the tens have no part 431).
constexpr int kOneSpecialPart = 423;
constexpr int kOneNormalPart = 367;
constexpr int kManyPart = 427;
// The ones digits are consecutive, so digit d is part 441 + d and needs no table like the tens.
constexpr int kOnesParts = 441;
const int kTensParts[10] = {430, 432, 433, 434, 435, 436, 437, 438, 439, 440};
constexpr int kGelatoGameStateQuitQuestion = 0;
// Play total of perfect scoops.
constexpr int kPerfectScoopTotal = 2;
constexpr uint8_t kGelatoGameStateGuideShownBit = 0x01;
const uint8_t kGelatoGameStateWhite[4] = {255, 255, 255, 255};
const uint8_t kYellow[4] = {255, 255, 0, 255};
// Must differ from -1, which means that no digit shows: -2 makes the first multi-scoop display
// hide all digit parts once.
constexpr int kDigitsUnset = -2;
}  // namespace

GelatoGameState::GelatoGameState(GelatoResource* r)
    : GelatoState(r),
      state(kWaitFade),
      playState(kNewCustomer),
      firstTime(false),
      lifeProgress(0),
      pendingTips(0),
      placed(0),
      resultsRead(0),
      greatStreak(0),
      normalSinceSpecial(0),
      shownOnes(kDigitsUnset),
      shownTens(kDigitsUnset) {
    // Leave() deletes these pointers and the update and draw loops test them, so they must be null
    // until Enter() fills them.
    for (ArbeitSprite*& s : lifeIcons) s = nullptr;
    // The guide opens by itself only before the very first gelato shift.
    const uint8_t flags = JobRecordsPtr->U8(JobRecords::kGelatoFlags);
    // The old flags must be read before the bit is written back below, or the first shift could
    // not be recognised.
    firstTime = (flags & kGelatoGameStateGuideShownBit) == 0;
    JobRecordsPtr->SetU8(JobRecords::kGelatoFlags, uint8_t(flags | kGelatoGameStateGuideShownBit));
}

// The life icons are owned through raw pointers, but they are freed in Leave(), not here.
GelatoGameState::~GelatoGameState() {}

void GelatoGameState::PlayCue(int cue, int slot) { res->audio.PlaySe(cue, slot, 0.0f); }

// Accepts null, so callers can pass a HUD slot directly. Resetting the time first makes an
// animation that is still running start over.
void GelatoGameState::Restart(ArbeitSprite* s) {
    if (!s) return;
    s->SetAnimTime(0.0f);
    s->Play();
}

void GelatoGameState::Enter() {
    GelatoState::Enter();
    if (firstTime) guide.Open();
    res->fader.StartFadeIn();
    orderBalloon.Create(res);
    commentBalloon.Create(res);
    const Vector3 popAt = {240.0f, 200.0f, 1.0f};
    const Vector3 markAt = {0.0f, 200.0f, 1.0f};
    // There is one popup and one grade mark per gauge marker, so quick hits on different markers
    // do not replace each other. These positions are only initial; each is set to the cursor's x
    // before it is shown.
    for (int i = 0; i < kMarkers; ++i) {
        tipPopups[i].Create(res, 0);
        tipPopups[i].SetPosition(&popAt);
        gradeMarks[i].Create(res);
        gradeMarks[i].SetPosition(&markAt);
    }
    for (int i = 0; i < kLifeIcons; ++i) {
        ArbeitSprite* icon = lifeIcons[i] = new ArbeitSprite(res);
        if (!icon) continue;
        icon->SetAnimation(kGelatoGameStateLifeIcon);
        Vector3 at;
        icon->GetPosition(&at);
        // Each icon is offset from the position its animation gives it: icon 0 stays there and
        // icon 3 lies 96 to the right.
        at.x += 32.0f * float(i);
        icon->SetPosition(&at);
    }
    tipCounter.Create(res);
    const Vector3 countAt = {441.0f, 12.0f, 1.0f};
    tipCounter.SetPosition(&countAt);
    pendingDisplay.Create(res);
    lifeUp.Create(res);
}

// Undoes Enter(). The icon pointers are nulled after deletion, so a repeated call deletes nothing
// twice and the loops over them skip.
void GelatoGameState::Leave() {
    orderBalloon.Destroy();
    commentBalloon.Destroy();
    for (ArbeitSprite*& s : lifeIcons) {
        delete s;
        s = nullptr;
    }
    for (int i = 0; i < kMarkers; ++i) tipPopups[i].Destroy();
    pendingDisplay.Destroy();
    tipCounter.Destroy();
    lifeUp.Destroy();
    for (int i = 0; i < kMarkers; ++i) gradeMarks[i].Destroy();
    GelatoState::Leave();
}

// Returns false when the base class refuses input or when the press was used here. Start is tested
// before circle, so pressing both in one frame opens the quit question and does not reach the
// gauge.
bool GelatoGameState::IsInputEnabled(const InputState* input, float dt) {
    if (!ArbeitState::IsInputEnabled(input, dt)) return false;
    if (state != kPlaying || !input) return true;
    if (input->pressed & kPadStart) {
        ShowMessage(kGelatoGameStateQuitQuestion, true, res->GetMessage("MR0_0007"));
        return false;
    }
    // A circle press counts only while a round is running; in the other play states it falls
    // through to the normal return.
    if (playState == kGauge && (input->pressed & kPadCircle)) {
        res->gauge.Press();
        return false;
    }
    return true;
}

void GelatoGameState::OnMessage(int id, const int* answer, MessageWindow* window) {
    if (id != kGelatoGameStateQuitQuestion) {
        ArbeitState::OnMessage(id, answer, window);
        return;
    }
    CloseMessage();
    // Only answer 0 ends the shift; a null or different answer just closes the window. The state
    // test keeps a late answer from starting the end sequence a second time.
    if (answer && *answer == 0 && state == kPlaying) FinishShift();
}

// Sprites, cone and gauge advance before the state switch, so the play logic below decides on
// their state of the current frame.
void GelatoGameState::UpdateMain(float dt) {
    const float t = GetDeltaTime(dt);
    res->camera.Update(t);
    ArbeitSprite** hud = res->hud;
    if (ArbeitSprite* success = hud[GelatoResource::kSpecialSuccess]) {
        // The playing flag is sampled before Update() so that the frame in which the animation
        // stops can be detected, and the voice cue plays once per run.
        const bool wasPlaying = success->IsPlaying();
        success->Update(t);
        if (wasPlaying && !success->IsPlaying()) PlayCue(kCueSpecialSuccess, 0);
    }
    for (int h : {GelatoResource::kStreakLost, GelatoResource::kSpecialOrder, GelatoResource::kStartBanner,
                  GelatoResource::kEndBanner, GelatoResource::kScoopsLeft})
        if (hud[h]) hud[h]->Update(t);
    pendingDisplay.Update(t);
    tipCounter.Update(t);
    lifeUp.Update(t);
    for (int i = 0; i < kMarkers; ++i) {
        tipPopups[i].Update(t);
        gradeMarks[i].Update(t);
    }
    for (ArbeitSprite* s : lifeIcons)
        if (s) s->Update(t);
    orderBalloon.Update(t);
    commentBalloon.Update(t);
    res->cone.Update(t);
    res->gauge.Update(t);
    res->UpdateStage(t);

    ArbeitSprite* start = hud[GelatoResource::kStartBanner];
    ArbeitSprite* end = hud[GelatoResource::kEndBanner];
    switch (state) {
        case kWaitFade:
        case kGuide:
        case kStartBanner:
        case kStartBanner2:
            // The shared helper steps the four opening phases and calls back for the two banners.
            // Play starts only when it returns true.
            if (ArbeitStepOpening(state, res, firstTime, guide, start, [this] { StartBanner(); }, [this, start] {
                    PlayCue(kCueStart2);
                    if (start) {
                        start->SetAnimation(kStartAnim2);
                        start->Play();
                    }
                }))
                state = kPlaying;
            break;
        case kEndBanner:
            // A missing banner sprite counts as finished, so the shift still reaches its end.
            if (end && end->IsPlaying()) break;
            state = kWaitQuiet;
            if (res->cleared) {
                PlayCue(kGelatoGameStateCueClearedEnd, 0);
                PlayCue(kCueClearedAfter);
            } else {
                PlayCue(kGelatoGameStateCueUnclearedEnd, 0);
            }
            break;
        case kWaitQuiet:
            if (IsBusy()) break;
            state = kFadeOut;
            res->fader.StartFadeOut();
            break;
        case kFadeOut:
            if (res->fader.state == 1) res->SetStateId(GelatoResource::kResult);
            break;
        // Only kPlaying gets here, as the other phases have their own cases. If UpdatePlay()
        // finishes the shift, the end banner is first checked in the next frame.
        default:
            UpdatePlay(t);
            break;
    }
    GetScreenEffect()->Update(t);
}

// The state and the cue are set before the null check, so the opening moves on even without a
// banner sprite.
void GelatoGameState::StartBanner() {
    state = kStartBanner;
    PlayCue(kCueStart);
    ArbeitSprite* start = res->hud[GelatoResource::kStartBanner];
    if (!start) return;
    start->SetAnimation(kStartAnim);
    start->SetHidden(false);
    start->Rewind();
    start->Play();
}

// Reached from the last customer, the last lost life and the quit answer. Tips still pending are
// banked, so quitting in the middle of an order keeps them; after EndOrder() they are already 0
// and BankTips() does nothing. `res->cleared` must be set before the call, because it picks the
// animation and the cue.
void GelatoGameState::FinishShift() {
    state = kEndBanner;
    guide.SetFlag(0);
    BankTips(pendingTips);
    pendingTips = 0;
    HostTrace::Event("Gelato::End", res->cleared);
    if (ArbeitSprite* end = res->hud[GelatoResource::kEndBanner]) {
        end->SetAnimation(res->cleared ? kGelatoGameStateEndCleared : kGelatoGameStateEndUncleared);
        end->SetHidden(false);
        end->Rewind();
        end->Play();
    }
    PlayCue(res->cleared ? kGelatoGameStateCueCleared : kGelatoGameStateCueUncleared);
}

void GelatoGameState::UpdatePlay(float dt) {
    GelatoConeiceManager& cone = res->cone;
    GelatoTimingControl& gauge = res->gauge;
    const GelatoParameterFile& p = res->params;
    switch (playState) {
        case kNewCustomer:
            playState = kConeIn;
            // Only fully served normal orders raise this counter. With a setting of 3, the
            // customer after the third complete normal order is special; failed orders in between
            // only delay it. The counter restarts on arrival, whether or not the special order
            // succeeds.
            res->special = normalSinceSpecial >= p.GetNormalsBeforeSpecial() ? 1 : 0;
            if (res->special) normalSinceSpecial = 0;
            greatStreak = 0;
            if (res->special) {
                // A special customer keeps big markers for the whole order, since StartRound()
                // recalculates the flag only for normal customers.
                res->bigMarkers = 1;
                PlayCue(kCueStart);
                Restart(res->hud[GelatoResource::kSpecialOrder]);
                PlayCue(kCueSpecialArrives, 0);
            } else {
                res->bigMarkers = 0;
            }
            placed = 0;
            cone.ResetStack();
            cone.MoveIn(true, 0.0f);
            orderBalloon.Hide();
            // The pattern is chosen now but used only when the cone has arrived and StartRound()
            // prepares the gauge with it.
            res->patternId = p.GetFirstPattern(res->difficulty, res->special != 0);
            break;
        case kConeIn:
            if (!cone.IsMovingIn()) StartRound();
            break;
        case kGauge:
            HandleResult();
            // The play state is tested again because HandleResult() may have ended the round, and
            // the cursor must then stay where it is.
            if (playState == kGauge) gauge.MoveCursor(dt);
            break;
        case kGaugeOver:
            if (!gauge.IsIdle()) break;
            // The next round belongs to the same order: `placed`, the stack and the great streak
            // carry on, and only the pattern advances.
            res->patternId = p.GetNextPattern(res->patternId);
            StartRound();
            break;
        case kOrderOver: {
            // IsIdle() needs an empty queue slot as well as a resting cone, so the order is judged
            // only after the queued scoops have been worked through.
            if (!cone.IsIdle()) break;
            playState = kConeOut;
            cone.MoveOut();
            // The count is a byte: from 0 it wraps to 255 and the shift's
            // customer count (0) holds it at 0.
            res->customersLeft = std::min(p.GetCustomers(), uint8_t(res->customersLeft - 1));
            if (res->customersLeft == 0) {
                // The last customer's cone counts nowhere.
                res->cleared = 1;
                FinishShift();
                break;
            }
            orderBalloon.Show(res->customersLeft);
            const bool special = res->special != 0;
            // Any incomplete order breaks the special streak, a normal one included. The
            // streak-lost animation and cue run only if there was a streak to lose.
            if (cone.GetCount() < p.GetScoops(special)) {
                if (res->specialStreak != 0) {
                    res->specialStreak = 0;
                    Restart(res->hud[GelatoResource::kStreakLost]);
                    PlayCue(kCueStreakLost, 3);
                }
            } else {
                if (special) {
                    // This streak is passed to GetTip() for each later hit, so it feeds into the
                    // tips of normal orders too.
                    res->specialStreak = uint8_t(res->specialStreak + 1);
                    Restart(res->hud[GelatoResource::kSpecialSuccess]);
                    res->SetServedCount(res->specialServed + 1, true);
                } else {
                    normalSinceSpecial = uint8_t(normalSinceSpecial + 1);
                    res->SetServedCount(res->normalServed + 1, false);
                }
                HostTrace::Event("Gelato::Served", special ? 1 : 0);
            }
            break;
        }
        default:
            if (!cone.IsMovingOut()) playState = kNewCustomer;
            break;
    }
}

// At most one press result a frame.
void GelatoGameState::HandleResult() {
    GelatoTimingControl& gauge = res->gauge;
    // A grade of 0 leaves `resultsRead` on the same slot, to be looked at again next frame. The
    // index is clamped to the last slot of the array.
    const PressResult& result = gauge.results[std::min<int>(resultsRead, kMarkers - 1)];
    if (result.grade == 0) return;
    ++resultsRead;
    const int mark = std::min<int>(result.marker, kMarkers - 1);
    const Vector3 markAt = {gauge.GetCursorX(), 200.0f, 1.0f};
    gradeMarks[mark].SetPosition(&markAt);
    const bool special = res->special != 0;
    // Any grade outside 2 to 4 is treated as a miss.
    if (result.grade < 2 || result.grade > 4) {
        gradeMarks[mark].Show(0);
        // A miss exactly on a marker's centre would divide 0 by 0 (a NaN
        // offset that the scoop would carry); it falls straight instead.
        const float side = result.distance == 0.0f ? 0.0f : float(double(result.distance) / std::abs(double(result.distance)));
        // Dividing the distance by its absolute value leaves only its sign: a distance of -12.5
        // gives -1 and so an offset of -100.
        res->cone.Enqueue(ScoopRecord{1, 100.0f * side, result.big, result.screenX});
        const int livesBefore = res->lives;
        // The line depends on the lives held before the miss: 4 lives give MR3_0081, 1 life gives
        // MR3_0084. That is why the old count is saved first.
        Comment(GelatoCommentBalloon::kMiss, 85 - livesBefore);
        PlayCue(kGelatoGameStateCueMiss);
        res->SetLives(livesBefore - 1);
        res->SetMisses(res->misses + 1);
        res->combo = 0;
        HostTrace::Event("Gelato::Miss", res->lives);
        // After the decrement the new count is the index of the icon just lost: going from 3 lives
        // to 2 changes icon 2, the third one.
        if (res->lives < kLifeIcons)
            if (ArbeitSprite* icon = lifeIcons[res->lives]) {
                icon->SetAnimation(kGelatoGameStateLifeIcon);
                icon->Play();
            }
        if (res->lives > 0)
            EndOrder();
        else
            FinishShift();
        return;
    }
    JobRecords::AddGelatoHit(JobRecordsPtr, 1);
    res->combo = uint8_t(res->combo + 1);
    res->maxCombo = std::max(res->maxCombo, res->combo);
    // Maps good, great and perfect (2, 3, 4) to marks 1, 2 and 3; mark 0 is the miss.
    gradeMarks[mark].Show(result.grade - 1);
    // Raised before the display and the comments, which both work with the count including this
    // scoop. It runs ahead of the cone's own count while scoops wait in the queue.
    ++placed;
    ShowScoopsLeft(placed);
    res->cone.Enqueue(ScoopRecord{result.grade, 0.0f, result.big, result.screenX});
    if (result.grade == GelatoTimingControl::kGood) {
        greatStreak = 0;
        PlayCue(kGelatoGameStateCueGood, 3);
        Comment(GelatoCommentBalloon::kGood, placed + (special ? 60 : 50));
    } else {
        // Greats and perfects both count, but not in a round with big markers, so such a round
        // cannot earn the next one.
        if (!res->bigMarkers) greatStreak = uint8_t(greatStreak + 1);
        if (result.grade == GelatoTimingControl::kPerfect) {
            PlayRecords_AddValue(PlayRecordsPtr, kPerfectScoopTotal, 1);
            PlayCue(kGelatoGameStateCuePerfect, 3);
        } else {
            PlayCue(kCueGreat, 3);
        }
        Comment(GelatoCommentBalloon::kGreat, placed + (special ? 30 : 20));
    }
    // Must come before EndOrder(), which banks the pending tips; otherwise the tip of the last
    // scoop would miss its order.
    AwardTip(result);
    // A full order takes precedence over a used-up gauge. Only if scoops are still missing after
    // the last marker does the customer react and another round follow.
    if (placed >= res->params.GetScoops(special))
        EndOrder();
    else if (resultsRead >= gauge.markerCount)
        CustomerComment();
}

void GelatoGameState::Comment(int mood, int line) {
    commentBalloon.mood = mood;
    commentBalloon.Show(res->GetMessage("MR3_%04d", line));
}

void GelatoGameState::StartRound() {
    playState = kGauge;
    resultsRead = 0;
    if (!res->special) {
        // Three greats or perfects in a row, counted across the rounds of one order, give a normal
        // customer big markers for one round. The streak is spent at once and has to be built up
        // again.
        res->bigMarkers = greatStreak > 2 ? 1 : 0;
        if (res->bigMarkers) greatStreak = 0;
    }
    res->gauge.Prepare(res->patternId, res->bigMarkers != 0);
    res->gauge.Start();
}

// A miss ends the order too, with the scoops already on the cone.
void GelatoGameState::EndOrder() {
    // Tips earned before a miss are kept, as banking does not depend on the order being complete.
    BankTips(pendingTips);
    pendingTips = 0;
    res->gauge.Finish();
    playState = kOrderOver;
}

void GelatoGameState::CustomerComment() {
    // Uses the cone's count, not `placed`. With 6 on the cone a special customer plays 144 + 6 % 4
    // = 146; with 5 a normal one plays 141 + 5 % 3 = 143.
    const int onCone = res->cone.GetCount();
    if (res->special)
        PlayCue(kCueSpecialReact + onCone % 4, 0);
    else
        PlayCue(kCueNormalReact + onCone % 3, 0);
    playState = kGaugeOver;
}

void GelatoGameState::AwardTip(const PressResult& result) {
    const uint8_t row = res->params.GetTipRowId(res->patternId);
    const int tip =
        res->params.GetTip(result.grade, row, res->gauge.passes, result.big != 0, res->specialStreak);
    const uint8_t* colour = result.grade == GelatoTimingControl::kPerfect ? kYellow : kGelatoGameStateWhite;
    HostTrace::Event("Gelato::Hit", result.grade, res->gauge.passes, result.big, res->specialStreak);
    // A hit without a tip is still traced above, but it shows no popup and adds no life progress.
    if (tip <= 0) return;
    AddLifeProgress(tip);
    const int mark = std::min<int>(result.marker, kMarkers - 1);
    const Vector3 at = {res->gauge.GetCursorX(), 200.0f, 1.0f};
    tipPopups[mark].SetPosition(&at);
    tipPopups[mark].Show(unsigned(tip), colour, false);
    // The tip counts towards an extra life at once, but enters the shift total only when the order
    // or the shift ends.
    pendingTips += tip;
}

// A threshold of 0 or below (a zero-filled tuning block) earns no lives and
// keeps the progress, so the step always ends.
void GelatoGameState::AddLifeProgress(int tip) {
    // One tip can earn several lives: with a threshold of 500, progress 450 and a tip of 600 make
    // 1050, which gives two lives and leaves 50.
    lifeProgress += tip;
    const int need = res->params.GetLifeThreshold(res->difficulty);
    if (need <= 0) return;
    while (lifeProgress >= need) {
        lifeProgress -= need;
        // With all icons full the threshold is still deducted, so surplus progress is used up and
        // not saved for after the next miss.
        if (res->lives >= kLifeIcons) continue;
        // The count before the increase is the index of the icon to light.
        if (ArbeitSprite* icon = lifeIcons[res->lives]) {
            icon->SetAnimation(kGelatoGameStateLifeIconUp);
            icon->Play();
        }
        res->SetLives(res->lives + 1);
        const Vector3 at = {res->gauge.GetCursorX(), 220.0f, 1.0f};
        lifeUp.SetPosition(&at);
        lifeUp.Play();
    }
}

// Amounts below 1 are ignored, so an order without tips starts no display. Callers must zero
// `pendingTips` themselves, or the same tips would be added again.
void GelatoGameState::BankTips(int amount) {
    if (amount < 1) return;
    res->SetTips(res->tips + amount);
    pendingDisplay.Show(unsigned(amount));
    // Reads the total after SetTips(), so the counter runs up to the new sum.
    tipCounter.SetTarget(res->tips);
    tipCounter.StartCount(0.2f);
    if (ArbeitSprite* frame = res->hud[GelatoResource::kTipsFrame])
        frame->SetAnimation(res->tips > 9999 ? kTipsLarge : kTipsSmall);
}

// `count` is the number already placed. When nothing is left the method returns early, so the last
// scoop of an order plays neither cue nor animation.
void GelatoGameState::ShowScoopsLeft(int count) {
    const int left = res->params.GetScoops(res->special != 0) - count;
    ArbeitSprite* s = res->hud[GelatoResource::kScoopsLeft];
    if (left < 1 || !s) return;
    PlayCue(kCueScoopsLeft);
    // All three captions are hidden first, because the previous call may have shown a different
    // one.
    for (int part : {kOneSpecialPart, kOneNormalPart, kManyPart}) s->SetPartHidden(part, true);
    if (left == 1) {
        s->SetPartHidden(res->special ? kOneSpecialPart : kOneNormalPart, false);
        s->SetAnimation(kScoopsOne);
    } else {
        s->SetPartHidden(kManyPart, false);
        // Only the digit parts that change are switched: the one shown
        // before goes, the new one comes (-1: none; the first time every
        // digit part is hidden).
        if (shownOnes == kDigitsUnset) {
            for (int d = 0; d < 10; ++d) s->SetPartHidden(kOnesParts + d, true), s->SetPartHidden(kTensParts[d], true);
            shownOnes = shownTens = -1;
        }
        // For 12 left, ones is 2 and tens is 1, which shows parts 443 and 432.
        const int ones = left % 10;
        const int tens = (left / 10) % 10;  // below 10 the tens place shows no digit
        if (ones != shownOnes) {
            if (shownOnes >= 0) s->SetPartHidden(kOnesParts + shownOnes, true);
            s->SetPartHidden(kOnesParts + ones, false);
            shownOnes = ones;
        }
        // Going from 10 to 9 turns the tens value into -1, which hides the old digit and shows no
        // leading zero.
        const int tensShown = tens != 0 ? tens : -1;
        if (tensShown != shownTens) {
            if (shownTens >= 0) s->SetPartHidden(kTensParts[shownTens], true);
            if (tensShown >= 0) s->SetPartHidden(kTensParts[tensShown], false);
            shownTens = tensShown;
        }
        s->SetAnimation(tens != 0 ? kScoopsMany : kScoopsOne);
    }
    s->SetAnimTime(0.0f);
    s->Play();
}

// The order of calls is the layering: stage and cone first, then the screen effect, then the gauge
// and HUD. The banners come after the other HUD sprites, and the fader is last so that it covers
// everything, the guide included.
void GelatoGameState::Draw() {
    Graphics::ClearScreen(7);
    res->camera.Apply();
    if (res->stage) res->stage->Draw();
    res->cone.Draw();
    GetScreenEffect()->Apply();
    res->gauge.Draw();
    ArbeitSprite** hud = res->hud;
    for (int h : {GelatoResource::kSpecialSuccess, GelatoResource::kStreakLost, GelatoResource::kSpecialOrder,
                  GelatoResource::kTipsFrame})
        if (hud[h]) hud[h]->Draw();
    commentBalloon.Draw();
    for (int i = 0; i < kMarkers; ++i) {
        tipPopups[i].Draw();
        gradeMarks[i].Draw();
    }
    pendingDisplay.Draw();
    tipCounter.Draw();
    lifeUp.Draw();
    orderBalloon.Draw();
    for (ArbeitSprite* s : lifeIcons)
        if (s) s->Draw();
    for (int h : {GelatoResource::kScoopsLeft, GelatoResource::kStartBanner, GelatoResource::kEndBanner})
        if (hud[h]) hud[h]->Draw();
    guide.Draw();
    res->fader.Draw();
}
