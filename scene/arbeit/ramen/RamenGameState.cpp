/*
 * Runs one shift at the stall, from the opening banners through the bowls to the fade that leads
 * to the result state. UpdateMain advances sprites, actors and effects, then phase picks the work:
 * the opening, PlayStep or the closing sequence. ServeStepUpdate plays one gauge per bowl, and a
 * bowl ending at soul level 3 hands over to SpecialStepUpdate for a round of rapid presses.
 * Presses arrive apart from this through IsInputEnabled, which grades them at once and gathers pay
 * in bowlWage and specialTotal for the step functions to bank. Orders, lives, level and earnings
 * are shared through RamenResource.
 */
#include "scene/arbeit/ramen/RamenGameState.h"

#include <algorithm>

#include "host/Graphics.h"
#include "host/JobRecords.h"
#include "host/Pad.h"
#include "host/PlayRecords.h"
#include "host/Random.h"
#include "host/ScreenEffect.h"
#include "host/Trace.h"
#include "scene/arbeit/ramen/RamenResource.h"
#include "scene/common/StaticInit.h"
#include "scene/common/arbeit/ArbeitSprite.h"
#include "scene/common/arbeit/ArbeitShiftOpening.h"

OVERLAY_STATIC_INIT_PLAIN()

// The shift opens with the shared opening: its first four phases are the opening's.
static_assert(int(RamenGameState::kWaitFade) == int(kOpeningWaitFade) &&
                  int(RamenGameState::kGuide) == int(kOpeningGuide) &&
                  int(RamenGameState::kReady) == int(kOpeningReady) &&
                  int(RamenGameState::kGo) == int(kOpeningGo),
              "");

namespace {
constexpr int kRamenGameStateGuideSlot = 9;
// Animation numbers given to SetAnimation. kSoulGaugeBase is an offset: the soul level is added to
// it, so level 2 shows animation 179.
enum RamenGameStateAnimation {
    kRamenGameStateMoneySmall = 105,
    kRamenGameStateMoneyLarge = 106,
    kRamenGameStateGoBanner = 108,
    kRamenGameStateEndUncleared = 109,
    kRamenGameStateEndCleared = 110,
    kRamenGameStateLifeIcon = 172,
    kRamenGameStateLifeIconUp = 173,
    kSoulGaugeBase = 177,
};
// Sound numbers for PlayCue. Where a range is noted, the code adds an offset to the first number,
// so the members of a range must stay consecutive.
enum RamenGameStateCue {
    kRamenGameStateCueLevelUp = 64,
    kRamenGameStateCueLevelDown = 65,
    kRamenGameStateCueStart = 66,
    kRamenGameStateCueGo = 67,
    kRamenGameStateCueCleared = 68,
    kRamenGameStateCueClearedAfter = 69,
    kRamenGameStateCueUncleared = 70,
    kCueHit = 72,  // 72..74
    kRamenGameStateCuePerfect = 76,
    kRamenGameStateCueGreat = 77,
    kRamenGameStateCueGood = 78,
    kRamenGameStateCueMiss = 79,
    kCueSpecialBegin = 80,
    kCueSpecialStart = 81,
    kCueSpecialGo = 82,
    kCueBowlVoice = 88,  // 88..90
    kRamenGameStateCueMissVoice = 91,
    kCueSoulUp = 92,        // 92..94
    kCueSpecialPresses = 95,  // 95..100
    kRamenGameStateCueLevelUpVoice = 101,
    kRamenGameStateCueUnclearedEnd = 102,
    kRamenGameStateCueClearedEnd = 103,
};
// Indices into res->effects. Sparks take slots 1 to 6, 1 to 3 for the left hand and 4 to 6 for the
// right; slots 0 and 7 are addressed by plain number.
enum StallEffect { kSparks = 1, kGlow = 8, kAura = 9 };
// The id given to ShowMessage, by which OnMessage recognises the answer.
constexpr int kRamenGameStateQuitQuestion = 0;
// Play total of grade-3 presses.
constexpr int kPerfectPressTotal = 1;
constexpr uint8_t kRamenGameStateGuideShownBit = 0x01;
const uint8_t kRamenGameStateWhite[4] = {255, 255, 255, 255};
const uint8_t kRamenGameStateYellow[4] = {255, 255, 0, 255};
// Where the soul effects of great and perfect presses fly to.
const Vector3 kSoulTarget = {240.0f, 136.0f, 1.0f};

uint32_t RamenGameStateRaw() { return GetRandom()->Raw(); }
}  // namespace

RamenState::RamenState(RamenResource* r) : ArbeitState(r), res(r) {}
RamenState::~RamenState() {}
void RamenState::Enter() {
    ArbeitState::Enter();
    // The base Enter runs first; the guide's layout is taken from the loaded resource, so a state
    // without a resource leaves the guide without one.
    if (res) guide.SetLayout(res->cse[kRamenGameStateGuideSlot].cse, 0);
}
void RamenState::Leave() { ArbeitState::Leave(); }

RamenGameState::RamenGameState(RamenResource* r)
    : RamenState(r),
      serveStep(kNone),
      specialStep(kSpecialNone),
      phase(kWaitFade),
      showGuide(false),
      auraStep(0),
      auraEnd(false),
      levelUpPending(false),
      nextSpecialMoney(0),
      specialTotal(0),
      bowlWage(0),
      lifePay(0),
      noComment(false) {
    // The icons are only made in Enter, so they start as null; loops over them test for null
    // before use.
    for (ArbeitSprite*& s : lifeIcons) s = nullptr;
    // The guide opens by itself only in the first ramen shift ever played.
    const uint8_t flags = JobRecordsPtr->U8(JobRecords::kRamenFlags);
    // The bit is tested before the next line sets it, and the OR keeps the other bits of the flag
    // byte. Constructing the state is enough to mark the guide as shown.
    showGuide = (flags & kRamenGameStateGuideShownBit) == 0;
    JobRecordsPtr->SetU8(JobRecords::kRamenFlags, uint8_t(flags | kRamenGameStateGuideShownBit));
}

RamenGameState::~RamenGameState() {}

void RamenGameState::PlayCue(int cue, int slot) { res->audio.PlaySe(cue, slot, 0.0f); }

// Plays a sprite's current animation from its beginning, even if it is already running. A missing
// sprite is ignored, so callers can pass a HUD slot unchecked.
void RamenGameState::Restart(ArbeitSprite* s) {
    if (!s) return;
    s->SetAnimTime(0.0f);
    s->Play();
}

// Scales the range by r % 101 hundredths and drops the fraction, so both ends can occur. With lo
// 10, hi 20 and r 250, the remainder is 48, 4.8 becomes 4 and the result is 14. When hi is above
// lo, hi itself needs a remainder of exactly 100.
uint8_t RamenGameState::RandomBetween(uint8_t lo, uint8_t hi, uint32_t r) {
    return uint8_t(int(lo) + int(float(int(hi) - int(lo)) * (float(r % 101u) / 100.0f)));
}

void RamenGameState::Enter() {
    RamenState::Enter();
    if (showGuide) guide.Open();
    res->fader.StartFadeIn();
    for (RamenSoulEffect& s : souls) s.Init(res);
    // The start and end banners stay hidden until StartIntro and EndShift reveal them.
    for (int h : {RamenResource::kStartBanner, RamenResource::kEndBanner})
        if (res->hud[h]) res->hud[h]->SetHidden(true);
    // These two are held on their first frame instead of hidden; they play only when a special
    // begins or the soul level rises.
    for (int h : {RamenResource::kSpecialBanner, RamenResource::kSoulGauge})
        if (res->hud[h]) {
            res->hud[h]->SetAnimTime(0.0f);
            res->hud[h]->Pause();
        }
    for (ArbeitAddMoneySprite& m : targetMoney) m.Create(res, 0);
    for (ArbeitAddMoneySprite& m : specialMoney) m.Create(res, 1);
    preup.Create(res);
    getMoney.Create(res);
    lifeUp.Create(res);
    count.Create(res);
    const Vector3 countAt = {441.0f, 12.0f, 1.0f};
    count.SetPosition(&countAt);
    for (ArbeitMiniResultSprite& g : grades) g.Create(res);
    for (int j = 0; j < kLifeIcons; ++j) {
        ArbeitSprite* icon = lifeIcons[j] = new ArbeitSprite(res);
        if (!icon) continue;
        icon->SetAnimation(kRamenGameStateLifeIcon);
        Vector3 at;
        icon->GetPosition(&at);
        // Icons stand in a row 32 units apart, measured from the animation's own position: the
        // third is shifted by 64.
        at.x += 32.0f * float(j);
        icon->SetPosition(&at);
    }
    orderBalloon.Create(res);
    commentBalloon.Create(res);
    res->audio.PlayStream(2, 0);
}

// Undoes Enter and runs the base Leave last. Icons are set back to null after deletion so that no
// pointer to a freed sprite stays behind.
void RamenGameState::Leave() {
    for (RamenSoulEffect& s : souls) s.Release();
    orderBalloon.Destroy();
    commentBalloon.Destroy();
    for (ArbeitSprite*& s : lifeIcons) {
        delete s;
        s = nullptr;
    }
    for (ArbeitAddMoneySprite& m : targetMoney) m.Destroy();
    for (ArbeitAddMoneySprite& m : specialMoney) m.Destroy();
    preup.Destroy();
    count.Destroy();
    getMoney.Destroy();
    lifeUp.Destroy();
    for (ArbeitMiniResultSprite& g : grades) g.Destroy();
    RamenState::Leave();
}

void RamenGameState::UpdateMain(float dt) {
    // Everything below runs on this adjusted time instead of the raw dt.
    const float t = GetDeltaTime(dt);
    res->camera.Update(t);
    for (RamenSoulEffect& s : souls) {
        s.Update(t);
        s.effect.Update(t);
    }
    for (int h = 1; h < RamenResource::kHudCount; ++h)
        if (res->hud[h]) res->hud[h]->Update(t);
    if (res->hud[RamenResource::kSoulGauge]) res->hud[RamenResource::kSoulGauge]->Update(t);
    preup.Update(t);
    count.Update(t);
    getMoney.Update(t);
    lifeUp.Update(t);
    for (ArbeitAddMoneySprite& m : targetMoney) m.Update(t);
    for (ArbeitAddMoneySprite& m : specialMoney) m.Update(t);
    for (ArbeitMiniResultSprite& g : grades) g.Update(t);
    for (ArbeitSprite* s : lifeIcons)
        if (s) s->Update(t);
    orderBalloon.Update(t);
    commentBalloon.Update(t);
    res->player.Update(t);
    res->customer.Update(t);
    res->master.figure.Update(t);
    res->UpdateStage(t);
    UpdateSparks(t);
    res->effects[0].model.Update(t);
    // The level can only speed this effect up: a tuning value below 1 is raised to 1.
    res->effects[7].model.Update(t * std::max(1.0f, res->params.GetEffectSpeed(res->level)));
    UpdateAura(t);
    res->effects[kAura].model.Update(t);

    ArbeitSprite* start = res->hud[RamenResource::kStartBanner];
    ArbeitSprite* end = res->hud[RamenResource::kEndBanner];
    // The phases follow the updates above, so the IsPlaying and state tests see this frame's
    // values.
    switch (phase) {
        case kWaitFade:
        case kGuide:
        case kReady:
        case kGo:
            // The shared opening steps the first four phases through the two callbacks, one for
            // the start banner and one for the go banner. When it returns true the first bowl is
            // begun.
            if (ArbeitStepOpening(phase, res, showGuide, guide, start, [this] { StartIntro(); }, [this, start] {
                    PlayCue(kRamenGameStateCueGo);
                    if (start) {
                        start->SetAnimation(kRamenGameStateGoBanner);
                        start->Play();
                    }
                })) {
                phase = kServing;
                serveStep = kNewBowl;
            }
            break;
        case kServing:
        case kSpecial:
            PlayStep(t);
            break;
        case kEndBanner:
            if (end && end->IsPlaying()) break;
            phase = kEndWait;
            // The closing sounds start only after the end banner has finished, and allServed picks
            // which ones. A missing banner counts as finished.
            if (res->allServed) {
                PlayCue(kRamenGameStateCueClearedAfter);
                PlayCue(kRamenGameStateCueClearedEnd, 0);
            } else {
                PlayCue(kRamenGameStateCueUnclearedEnd, 0);
            }
            break;
        case kEndWait:
            // The fade waits until the state is no longer busy, and the change to the result state
            // waits in turn for the fader.
            if (IsBusy()) break;
            phase = kFadeOut;
            res->fader.StartFadeOut();
            break;
        case kFadeOut:
            if (res->fader.state == 1) res->SetStateId(RamenResource::kResult);
            break;
        default:
            break;
    }
    GetScreenEffect()->Update(t);
}

void RamenGameState::StartIntro() {
    phase = kReady;
    PlayCue(kRamenGameStateCueStart);
    if (ArbeitSprite* start = res->hud[RamenResource::kStartBanner]) {
        start->SetHidden(false);
        start->Rewind();
        start->Play();
    }
}

// Both controls are updated before the step functions, which read their state and passedThisFrame.
// The gauge's sound is halted while the state is busy and resumed afterwards.
void RamenGameState::PlayStep(float dt) {
    if (IsBusy())
        res->gauge.StopSound();
    else
        res->gauge.ResumeSound();
    res->gauge.Update(dt);
    res->special.Update(dt);
    if (phase == kServing)
        ServeStepUpdate();
    else
        SpecialStepUpdate();
}

// Takes a bowl from new targets, through waiting for cook and gauge, to the sweep and its
// settlement, then waits for the gauge to go idle before the next bowl.
void RamenGameState::ServeStepUpdate() {
    RamenTimingControl& gauge = res->gauge;
    const RamenParameterFile& p = res->params;
    switch (serveStep) {
        case kNewBowl:
            serveStep = kWaitReady;
            for (int i = 0; i < kTargets; ++i) {
                const uint8_t outer = RandomBetween(p.GetWindowMin(res->level), p.GetWindowMax(res->level), RamenGameStateRaw());
                const uint8_t c = RandomBetween(p.GetGoodMin(res->level), p.GetGoodMax(res->level), RamenGameStateRaw());
                // The inner window is capped at the outer one, since the two are drawn
                // independently: outer 12 and c 15 give a middle of 12.
                const uint8_t middle = std::min(outer, c);
                const uint8_t row = p.GetKindRowOf(res->level, i);
                const uint32_t r = RamenGameStateRaw() % 100u;
                const int k0 = p.GetKindPercent(row, 0), k1 = p.GetKindPercent(row, 1);
                // The two percentages split 0..99 and the remainder is kind 2. With 50 and 30,
                // rolls 0 to 49 give kind 0, 50 to 79 kind 1 and 80 to 99 kind 2.
                const int kind = int(r) < k0 ? 0 : int(r) < k0 + k1 ? 1 : 2;
                gauge.SetTarget(i, outer, middle, kind);
            }
            gauge.Show();
            break;
        case kWaitReady:
            if (!res->player.IsReady() || gauge.state != RamenTimingControl::kReady) break;
            serveStep = kGauge;
            // The sweep time is kept at 0.1 or more, so a zero in the tuning data can't produce a
            // sweep of no length.
            gauge.Start(std::max(0.1f, p.GetSweepTime(res->level)));
            noComment = false;
            break;
        case kGauge: {
            // A target that went by without a press is a miss. It is already counted as judged,
            // hence the minus 1 for its index. This comes before the running test so that a miss
            // on the last target is still handled when the gauge stops in the same frame.
            if (gauge.passedThisFrame) {
                const int t = gauge.CountJudged() - 1;
                if (t >= 0 && t < kTargets) {
                    grades[t].Show(0);
                    grades[t].SetPosition(&gauge.missPosition);
                }
                Miss();
            }
            if (gauge.state == RamenTimingControl::kRunning) break;
            // The sweep is over, so the bowl counts as served however well it went.
            res->ordersLeft = std::max(0, res->ordersLeft - 1);
            if (res->ordersLeft > 0) {
                orderBalloon.Show(res->ordersLeft);
            } else {
                res->allServed = 1;
                EndShift();
            }
            // On a completed shift EndShift leaves bowlWage alone and it is paid here. A shift
            // ended early pays it in EndShift and zeroes it, so it is not paid twice.
            if (bowlWage > 0) {
                preup.Show(unsigned(bowlWage));
                AddEarned(bowlWage);
                bowlWage = 0;
            }
            // One missed target is enough to lower the level. When GetLevelDown returns the
            // current level there is nothing lower, and no sound or banner plays.
            if (!gauge.AllHit()) {
                const uint8_t down = p.GetLevelDown(res->level);
                if (down != res->level) {
                    res->level = down;
                    PlayCue(kRamenGameStateCueLevelDown);
                    Restart(res->hud[RamenResource::kLevelDown]);
                    // One step of bowls per six levels, limited to 0..4: level 13 gives 2, level
                    // 30 gives 4 instead of 5.
                    res->SetBowls(std::min(std::max(res->level / 6, 0), 4));
                }
            } else if (!noComment) {
                // A bowl without misses gets one of three voices, unless CheckBowl has just played
                // the soul voice and set noComment.
                PlayCue(kCueBowlVoice + int(RamenGameStateRaw() % 3u), 1);
            }
            // A special needs soul level 3, a shift still running and an order left for it to
            // serve.
            if (phase == kEndBanner || res->player.GetSoulLevel() < 3 || res->ordersLeft == 0) {
                serveStep = kWaitIdle;
                res->player.SetStance(false);
            } else {
                serveStep = kSpecialIntro;
                // Each special makes the next soul level dearer by raising the need by 2, and the
                // counter starts again from the new need.
                res->SetSoulNeed(res->soulNeed + 2);
                res->soulCounter = res->soulNeed;
            }
            break;
        }
        case kSpecialIntro: {
            ArbeitSprite* soul = res->hud[RamenResource::kSoulGauge];
            // Lets the soul gauge finish its animation before the scene switches to the special.
            if (soul && soul->IsPlaying()) break;
            serveStep = kWaitIdle;
            // From the next frame PlayStep calls SpecialStepUpdate. serveStep is parked on
            // kWaitIdle, where serving resumes later.
            phase = kSpecial;
            specialTotal = 0;
            specialStep = kSpecialWaitIdle;
            res->specialActive = 1;
            PlayCue(kCueSpecialStart);
            Restart(res->hud[RamenResource::kSpecialBanner]);
            res->SetSpecialsDone(res->specialsDone + 1);
            res->camera.PlaySpecial();
            res->camera.playing = true;
            res->camera.time = 0.0f;
            res->player.SetStance(true);
            HostTrace::Event("Ramen::Special", res->specialsDone);
            break;
        }
        case kWaitIdle:
            if (gauge.state == RamenTimingControl::kIdle) serveStep = kNewBowl;
            break;
        default:
            break;
    }
    // A level gained in a special is announced here, back in serving, and not while the money
    // display is still playing.
    if (levelUpPending && !getMoney.IsPlaying()) {
        levelUpPending = false;
        PlayCue(kRamenGameStateCueLevelUpVoice, 1);
        PlayCue(kRamenGameStateCueLevelUp);
        Restart(res->hud[RamenResource::kLevelUp]);
        res->SetBowls(std::min(std::max(res->level / 6, 0), 4));
    }
}

// The order is kSpecialWaitIdle, kBegin, kSpecialWaitReady, kPressing, kSettle. The last either
// ends the shift or returns to serving.
void RamenGameState::SpecialStepUpdate() {
    RamenSpecialControl& special = res->special;
    switch (specialStep) {
        case kBegin:
            specialStep = kSpecialWaitReady;
            PlayCue(kCueSpecialBegin);
            special.Prepare();
            res->master.BeginSpecial();
            break;
        case kSpecialWaitReady:
            if (!res->player.IsReady() || special.state != RamenSpecialControl::kReady) break;
            specialStep = kPressing;
            PlayCue(kCueSpecialGo);
            special.Start();
            break;
        case kPressing: {
            if (special.state == RamenSpecialControl::kPressing) break;
            specialStep = kSettle;
            // The whole round of presses serves a single order, whatever the number of presses.
            res->ordersLeft = std::max(0, res->ordersLeft - 1);
            const int n = special.GetPressCount();
            // One cue per ten presses, levelling off at 50: 34 presses give cue 98, and 50 or more
            // give 100.
            const int cue = n >= 50 ? 100 : n >= 40 ? 99 : n >= 30 ? 98 : n >= 20 ? 97 : n >= 10 ? 96 : 95;
            PlayCue(cue);
            HostTrace::Event("Ramen::SpecialPresses", n, specialTotal);
            if (specialTotal > 0) {
                getMoney.Show(unsigned(specialTotal));
                AddEarned(specialTotal);
                specialTotal = 0;
            }
            break;
        }
        case kSettle:
            // Holds the outcome back until the earned sum has finished showing.
            if (getMoney.IsPlaying()) break;
            if (res->ordersLeft == 0) {
                res->allServed = 1;
                EndShift();
            } else {
                orderBalloon.Show(res->ordersLeft);
            }
            // EndShift has just moved phase on; without this break the lines below would put the
            // shift back into serving.
            if (phase == kEndBanner) break;
            phase = kServing;
            serveStep = kWaitIdle;
            res->specialActive = 0;
            // The special uses up the soul level, so it has to be built up again from 0.
            res->player.SetSoulLevel(0);
            // At the difficulty's highest level nothing changes and no announcement is queued.
            if (res->level != res->params.GetMaxLevel(res->difficulty)) {
                res->level = res->params.GetLevelUp(res->level);
                levelUpPending = true;
            }
            res->player.SetStance(false);
            res->master.EndSpecial();
            res->camera.PlayNormal();
            res->camera.playing = true;
            res->camera.time = 0.0f;
            break;
        case kSpecialWaitIdle:
            if (special.state == RamenSpecialControl::kIdle) specialStep = kBegin;
            break;
        default:
            break;
    }
}

// Acts on presses as well as filtering them: a press used or swallowed here returns false. Outside
// serving and special, or without input, the answer is true once the base class agrees.
bool RamenGameState::IsInputEnabled(const InputState* input, float dt) {
    if (!ArbeitState::IsInputEnabled(input, dt)) return false;
    if ((phase != kServing && phase != kSpecial) || !input) return true;
    if (input->pressed & kPadStart) {
        ShowMessage(kRamenGameStateQuitQuestion, true, res->GetMessage("MR0_0007"));
        return false;
    }
    if (!(input->pressed & kPadCircle)) return true;
    if (phase == kServing) {
        RamenTimingControl& gauge = res->gauge;
        // Taken before Judge, while the count still equals the index of the target this press is
        // aimed at.
        const int t = gauge.CountJudged();
        Vector3 pos;
        const int g = gauge.Judge(&pos);
        // Grade 0 means the press met nothing to judge. It costs nothing and leaves the combo
        // alone.
        if (g == 0) return false;
        if (t < kTargets) grades[t].SetPosition(&pos);
        const uint8_t* colour = kRamenGameStateWhite;
        int wage = 0;
        switch (g) {
            case 1:
                PlayCue(kRamenGameStateCueGood);
                wage = res->params.GetWage(res->level, 1);
                grades[t].Show(1);
                break;
            case 2:
                PlayCue(kRamenGameStateCueGreat);
                wage = res->params.GetWage(res->level, 2);
                grades[t].Show(2);
                souls[t].Start(pos, kSoulTarget);
                break;
            case 3:
                colour = kRamenGameStateYellow;
                PlayRecords_AddValue(PlayRecordsPtr, kPerfectPressTotal, 1);
                PlayCue(kRamenGameStateCuePerfect);
                wage = res->params.GetWage(res->level, 3);
                grades[t].Show(3);
                souls[t].Start(pos, kSoulTarget);
                break;
            default:
                // Any grade outside 1 to 3 is a miss, which brings its own sounds, life loss and
                // bowl check, so the hit handling below is skipped.
                if (t < kTargets) grades[t].Show(0);
                Miss();
                return false;
        }
        // The hit sound follows the target's index through three cues: targets 0, 1, 2 and 3 give
        // 72, 73, 74 and 72.
        PlayCue(kCueHit + t % 3);
        res->player.React(g != 1);
        Sparks();
        AddLifePay(wage, pos, false);
        // Only gathered here; the sum reaches the earnings when the bowl is settled or the shift
        // ends early.
        bowlWage += wage;
        targetMoney[t].SetPosition(&pos);
        targetMoney[t].Show(unsigned(std::max(wage, 0)), colour, false);
        res->combo = uint8_t(res->combo + 1);
        res->bestCombo = std::max(res->bestCombo, res->combo);
        JobRecords::AddRamenHit(JobRecordsPtr, 1);
        // Must follow Judge, since CheckBowl acts only once the last target has been judged.
        CheckBowl();
        return false;
    }
    Vector3 pos;
    int n = 0;
    // A press the control does not accept changes neither combo nor pay.
    if (res->special.Press(&pos, &n)) {
        res->combo = uint8_t(res->combo + 1);
        res->bestCombo = std::max(res->bestCombo, res->combo);
        JobRecords::AddRamenHit(JobRecordsPtr, 1);
        PlayCue(kCueHit + int(RamenGameStateRaw() % 3u));
        res->player.React(true);
        Sparks();
        const RamenParameterFile& p = res->params;
        // Pay grows with n up to a cap. With base 10, step 2 and cap 50, n = 15 pays 40 and n = 30
        // would make 70 but pays 50. The 64-bit sum keeps a large n from overflowing before the
        // cap applies.
        const int64_t raw = int64_t(p.GetPressBase(res->difficulty)) + int64_t(p.GetPressStep(res->difficulty)) * n;
        const int wage = int(std::min<int64_t>(p.GetPressCap(res->difficulty), raw));
        AddLifePay(wage, pos, true);
        specialTotal += wage;
        specialMoney[nextSpecialMoney].SetPosition(&pos);
        // Shows the running total of the special, not this press's pay. Three sprites are reused
        // in turn, so a fourth press takes over the first one's sprite.
        specialMoney[nextSpecialMoney].Show(unsigned(std::max(specialTotal, 0)), kRamenGameStateWhite, true);
        nextSpecialMoney = (nextSpecialMoney + 1) % 3;
    }
    return false;
}

void RamenGameState::OnMessage(int id, const int* answer, MessageWindow* window) {
    if (id != kRamenGameStateQuitQuestion) {
        ArbeitState::OnMessage(id, answer, window);
        return;
    }
    CloseMessage();
    // Only answer 0 ends the shift, and only from serving or special, so a shift already closing
    // is not ended again. A null answer just closes the window.
    if (answer && *answer == 0 && (phase == kServing || phase == kSpecial)) EndShift();
}

// Shared by a badly timed press and a target that passed unpressed. Lives are lowered first
// because the icon index and the end test use the new count.
void RamenGameState::Miss() {
    PlayCue(kRamenGameStateCueMissVoice, 0);
    PlayCue(kRamenGameStateCueMiss, 2);
    res->SetLives(res->lives - 1);
    res->SetMisses(res->misses + 1);
    res->combo = 0;
    HostTrace::Event("Ramen::Miss", res->lives);
    // The new count is the index of the icon just lost: going from 3 lives to 2 changes icon 2.
    if (res->lives < kLifeIcons)
        if (ArbeitSprite* icon = lifeIcons[res->lives]) {
            icon->SetAnimation(kRamenGameStateLifeIcon);
            icon->Play();
        }
    // The message follows the number of misses, this one included: with misses at 1 the id is
    // MR2_0026.
    commentBalloon.Show(res->GetMessage("MR2_%04d", res->misses + 25));
    res->master.Scold();
    if (res->lives == 0) EndShift();
    CheckBowl();
}

// Called after each judged target, but acts only on the last one. Good bowls count soulCounter
// down towards a soul level, a bowl with a miss resets it and costs a level, and other complete
// bowls leave both unchanged.
void RamenGameState::CheckBowl() {
    RamenTimingControl& gauge = res->gauge;
    if (gauge.CountJudged() != kTargets) return;
    RamenPlayerCharacter& cook = res->player;
    if (gauge.AllPerfect() || gauge.AllGood()) {
        res->soulCounter -= gauge.AllPerfect() ? 2 : 1;
        // The bowl being judged still counts among the orders left.
        if (res->soulCounter < 1 && res->ordersLeft > 1) {
            noComment = true;
            const int level = cook.GetSoulLevel();
            if (level < 3) PlayCue(kCueSoulUp + level, 0);
            // soulCounter is 0 or below here, so any surplus shortens the next round: a counter of
            // 1 after an all-perfect bowl is -1, and a need of 3 then restarts it at 2.
            res->soulCounter = res->soulNeed + res->soulCounter;
            cook.SetSoulLevel(level + 1);
            if (ArbeitSprite* soul = res->hud[RamenResource::kSoulGauge]) {
                // The level is read back after it was set, so the gauge shows what the cook
                // actually holds.
                soul->SetAnimation(kSoulGaugeBase + cook.GetSoulLevel());
                soul->Play();
            }
        }
    } else if (!gauge.AllHit()) {
        res->soulCounter = res->soulNeed;
        if (cook.GetSoulLevel() > 0) cook.SetSoulLevel(cook.GetSoulLevel() - 1);
    }
}

// A pay of 0 or less for a life (a zero-filled tuning block) earns no lives
// and keeps the pay, so the step always ends.
void RamenGameState::AddLifePay(int amount, const Vector3& pos, bool special) {
    lifePay += amount;
    const int need = res->params.GetLifeUpPay(res->difficulty);
    if (need <= 0) return;
    // One payment can earn several lives: with a need of 500, a balance of 1200 gives two and
    // keeps 200.
    while (lifePay >= need) {
        lifePay -= need;
        // With all icons lit the price is still deducted, so pay earned at full lives is not saved
        // up for later.
        if (res->lives >= kLifeIcons) continue;
        // Before the increment, lives is the index of the first unlit icon.
        if (ArbeitSprite* icon = lifeIcons[res->lives]) {
            icon->SetAnimation(kRamenGameStateLifeIconUp);
            icon->Play();
        }
        res->SetLives(res->lives + 1);
        const Vector3 at = {pos.x, pos.y + (special ? -30.0f : 20.0f), pos.z};
        lifeUp.SetPosition(&at);
        lifeUp.Play();
    }
}

// Counter and frame read res->earned back after SetEarned, so they follow the stored sum. The
// wider frame takes over from 10000, when a fifth digit is needed.
void RamenGameState::AddEarned(int amount) {
    res->SetEarned(res->earned + amount);
    count.SetTarget(res->earned);
    count.StartCount(0.2f);
    if (ArbeitSprite* frame = res->hud[RamenResource::kMoneyFrame])
        frame->SetAnimation(res->earned > 9999 ? kRamenGameStateMoneyLarge : kRamenGameStateMoneySmall);
}

// Starts the closing phases for a cleared, lost or abandoned shift. allServed must be set before
// the call, since it picks the sound, the banner and whether the unfinished bowl's wage is paid
// here.
void RamenGameState::EndShift() {
    phase = kEndBanner;
    guide.SetFlag(0);
    res->gauge.SetPaused(true);
    HostTrace::Event("Ramen::End", res->allServed);
    if (res->allServed) {
        PlayCue(kRamenGameStateCueCleared);
    } else {
        PlayCue(kRamenGameStateCueUncleared, 2);
        if (bowlWage > 0) {
            AddEarned(bowlWage);
            preup.Show(unsigned(bowlWage));
            bowlWage = 0;
        }
    }
    if (ArbeitSprite* end = res->hud[RamenResource::kEndBanner]) {
        end->SetAnimation(res->allServed ? kRamenGameStateEndCleared : kRamenGameStateEndUncleared);
        end->SetHidden(false);
        end->Rewind();
        end->Play();
    }
}

// Steps the aura through 0 off, 1 opening, 2 looping and 3 closing. The opening and closing
// effects play once and hand on when they finish; the middle one repeats until the special is
// over.
void RamenGameState::UpdateAura(float dt) {
    ArbeitEffectModel& aura = res->effects[kAura].model;
    if (res->specialActive) {
        if (auraStep == 0) {
            auraStep = 1;
            res->effects[kAura].Create("ear002_05_a", true);
            aura.visible = 1;
        }
    } else if (auraStep == 1 || auraStep == 2) {
        // The end is remembered, so a special that stops during the opening still lets it finish,
        // enters the loop and closes on the following frame.
        auraEnd = true;
    }
    ArbeitEffectModel& glow = res->effects[kGlow].model;
    glow.visible = res->special.state == RamenSpecialControl::kPressing ? 1 : 0;
    glow.Update(dt);
    if (auraStep == 1 && !aura.IsPlaying()) {
        auraStep = 2;
        res->effects[kAura].Create("ear002_06_a", false);
    } else if (auraStep == 2 && auraEnd) {
        auraEnd = false;
        auraStep = 3;
        res->effects[kAura].Create("ear002_07_a", true);
    } else if (auraStep == 3 && !aura.IsPlaying()) {
        auraStep = 0;
        aura.visible = 0;
    }
}

// Starts a spark at each hand using the first free pair of slots: 1 and 4, 2 and 5, or 3 and 6.
// With all three pairs in use the press gets no new sparks.
void RamenGameState::Sparks() {
    for (int k = kSparks; k <= 3; ++k) {
        if (res->effects[k].model.visible) continue;
        const Vector3 left = res->player.BonePosition("L_hand");
        const Vector3 right = res->player.BonePosition("R_hand");
        res->effects[k].Create("ear002_03_a", true);
        res->effects[k].model.SetPosition(&left);
        res->effects[k].model.visible = 1;
        res->effects[k + 3].Create("ear002_03_a", true);
        res->effects[k + 3].model.SetPosition(&right);
        res->effects[k + 3].model.visible = 1;
        return;
    }
}

void RamenGameState::UpdateSparks(float dt) {
    for (int k = 1; k <= 6; ++k) {
        ArbeitEffectModel& e = res->effects[k].model;
        // Hiding a finished spark is what frees its slot for Sparks. The test precedes Update, so
        // a spark that runs out in this update is freed on the next frame.
        if (e.visible && !e.IsPlaying()) e.visible = 0;
        e.Update(dt);
    }
}

// Draws the stage and actors first, applies the screen effect, then adds effects and HUD. The
// guide comes near the end and the fader last, so the fade covers everything.
void RamenGameState::Draw() {
    Graphics::ClearScreen(7);
    res->camera.Apply();
    if (res->stage) res->stage->Draw();
    res->customer.Draw();
    res->master.Draw();
    res->player.Draw();
    GetScreenEffect()->Apply();
    for (int k = 1; k <= 6; ++k) res->effects[k].model.Draw();
    res->effects[kGlow].model.Draw();
    res->effects[kAura].model.Draw();
    res->effects[0].model.Draw();
    res->effects[7].model.Draw();
    for (RamenSoulEffect& s : souls) s.effect.Draw();
    res->gauge.Draw();
    ArbeitSprite** hud = res->hud;
    if (hud[RamenResource::kMoneyFrame]) hud[RamenResource::kMoneyFrame]->Draw();
    res->special.Draw();
    for (ArbeitAddMoneySprite& m : targetMoney) m.Draw();
    preup.Draw();
    count.Draw();
    // The special presses' amounts, the newest on top.
    for (int k = 1; k <= 3; ++k) specialMoney[(nextSpecialMoney - k + 3) % 3].Draw();
    getMoney.Draw();
    lifeUp.Draw();
    for (ArbeitMiniResultSprite& g : grades) g.Draw();
    for (ArbeitSprite* s : lifeIcons)
        if (s) s->Draw();
    orderBalloon.Draw();
    commentBalloon.Draw();
    for (int h : {RamenResource::kLevelUp, RamenResource::kLevelDown, RamenResource::kSpecialBanner,
                  RamenResource::kSoulGauge, RamenResource::kStartBanner, RamenResource::kEndBanner})
        if (hud[h]) hud[h]->Draw();
    guide.Draw();
    res->fader.Draw();
}
