/*
 * Plays one burger shift, from the fade-in and opening through the orders to the end banner and
 * the result state. Two state machines are nested: phase covers the shift, and while it is kPlay,
 * orderStep takes each order through opening, serving, clearing and level banner. UpdateMain
 * advances the sprites, player and manager first and then steps these machines. Presses arrive
 * through IsInputEnabled, which passes a catch to the manager and its result to Score or Miss.
 * Wages gather in pendingWage and are paid when the order is complete or the shift ends.
 */
#include "scene/arbeit/burger/BurgerGameState.h"

#include <algorithm>

#include "host/Graphics.h"
#include "host/JobRecords.h"
#include "host/Pad.h"
#include "host/PlayRecords.h"
#include "host/Random.h"
#include "host/Trace.h"
#include "scene/arbeit/burger/BurgerResource.h"
#include "scene/common/StaticInit.h"
#include "scene/common/arbeit/ArbeitSprite.h"
#include "scene/common/arbeit/ArbeitShiftOpening.h"

OVERLAY_STATIC_INIT_PLAIN()

// The shift opens with the shared opening: its first four phases are the opening's.
static_assert(int(BurgerGameState::kWaitFade) == int(kOpeningWaitFade) &&
                  int(BurgerGameState::kGuide) == int(kOpeningGuide) &&
                  int(BurgerGameState::kReady) == int(kOpeningReady) &&
                  int(BurgerGameState::kGo) == int(kOpeningGo),
              "");

namespace {
enum Animation {
    kStartBanner = 107,
    kGoBanner = 108,
    kEndUncleared = 109,
    kEndCleared = 110,
    kMoneySmall = 105,
    kMoneyLarge = 106,
    kLifeIcon = 160,
    kLifeIconUp = 161,
};
enum BurgerGameStateCue {
    kCueLevelUp = 161,
    kCueLevelDown = 162,
    kCueIntro = 163,
    kCueGo = 164,
    kCueCleared = 165,
    kCueClearedVoice = 166,
    kCueUncleared = 167,
    // Score adds a random 0 to 2 to this, so the two numbers after it are in use as well.
    kCuePerfect = 178,  // 178..180
    kCueGood = 181,
    kCueMiss = 182,
    kCueLevelUpVoice = 183,
    kCueUnclearedEnd = 184,
    kCueClearedEnd = 185,
};
constexpr int kQuitQuestion = 0;
// Play total of the grade-3 catches.
constexpr int kPerfectCatchTotal = 3;
constexpr uint8_t kBurgerGameStateGuideShownBit = 0x01;
const uint8_t kBurgerGameStateWhite[4] = {255, 255, 255, 255};

// Screen point of a lane, 70 apart from 100: lane 0 is at 100, lane 2 at 240, the middle of the
// 480 wide screen, and lane 4 at 380.
Vector3 LanePoint(int lane, float y) { return Vector3{float(lane) * 70.0f + 100.0f, y, 1.0f}; }
}  // namespace

BurgerGameState::BurgerGameState(BurgerResource* r)
    : BurgerState(r), phase(kWaitFade), orderStep(kOrderOpening), showGuide(false), lifePoints(0), pendingWage(0) {
    for (ArbeitSprite*& s : lifeIcons) s = nullptr;
    // The guide opens by itself only in the first burger shift ever played.
    const uint8_t seen = JobRecordsPtr->U8(JobRecords::kBurgerFirstPlay);
    showGuide = (seen & kBurgerGameStateGuideShownBit) == 0;
    JobRecordsPtr->SetU8(JobRecords::kBurgerFirstPlay, uint8_t(seen | kBurgerGameStateGuideShownBit));
    // The shift counts as flawless until the first Miss clears this.
    JobRecords::SetJobFlawless(JobRecordsPtr, 1);
}

BurgerGameState::~BurgerGameState() {}

void BurgerGameState::Enter() {
    BurgerState::Enter();
    if (showGuide) guide.Open();
    res->fader.StartFadeIn();
    balloon.Create(res);
    orderList.Create(res);
    for (int h : {BurgerResource::kStartBanner, BurgerResource::kEndBanner})
        if (res->hud[h]) res->hud[h]->SetHidden(true);
    // The wage and grade displays stay at their lanes for the whole shift; lifeUp is shared and
    // moved to the lane each time it plays.
    for (int lane = 0; lane < kLanes; ++lane) {
        const Vector3 at = LanePoint(lane, 170.0f);
        addMoney[lane].Create(res, 0);
        addMoney[lane].SetPosition(&at);
        grades[lane].Create(res);
        grades[lane].SetPosition(&at);
    }
    // The icons share one animation and its built-in position, and each is moved 32 to the right
    // of the one before, so the third sits 64 from the first.
    for (int j = 0; j < kLifeIcons; ++j) {
        ArbeitSprite* icon = lifeIcons[j] = new ArbeitSprite(res);
        if (!icon) continue;
        icon->SetAnimation(kLifeIcon);
        Vector3 at;
        icon->GetPosition(&at);
        at.x += 32.0f * float(j);
        icon->SetPosition(&at);
    }
    preup.Create(res);
    count.Create(res);
    count.SetValue(res->earned);
    const Vector3 countAt = {441.0f, 12.0f, 1.0f};
    count.SetPosition(&countAt);
    lifeUp.Create(res);
}

// Takes down what Enter built before the base state leaves. The icon pointers are cleared after
// deletion, which matches the null checks made wherever they are used.
void BurgerGameState::Leave() {
    balloon.Destroy();
    orderList.Destroy();
    for (ArbeitSprite*& s : lifeIcons) {
        delete s;
        s = nullptr;
    }
    for (int lane = 0; lane < kLanes; ++lane) {
        addMoney[lane].Destroy();
        grades[lane].Destroy();
    }
    preup.Destroy();
    count.Destroy();
    lifeUp.Destroy();
    BurgerState::Leave();
}

void BurgerGameState::PlayCue(int cue, int slot) { res->audio.PlaySe(cue, slot, 0.0f); }

// Rounds to the nearest lane, so a player still sliding at 1.6 already counts as being in lane 2.
int BurgerGameState::PlayerLane() { return int(res->player.GetLanePosition() + 0.5f); }

void BurgerGameState::UpdateMain(float dt) {
    const float t = GetDeltaTime(dt);
    res->camera.Update(t);
    for (ArbeitSprite* s : res->hud)
        if (s) s->Update(t);
    for (int lane = 0; lane < kLanes; ++lane) {
        addMoney[lane].Update(t);
        grades[lane].Update(t);
    }
    for (ArbeitSprite* s : lifeIcons)
        if (s) s->Update(t);
    preup.Update(t);
    count.Update(t);
    lifeUp.Update(t);
    balloon.Update(t);
    orderList.Update(t);
    res->player.Update(t);
    res->UpdateStage(t);
    // Comes before the phase step below, so an ingredient that gets past in this call is charged
    // in this call.
    res->manager.Update(t);

    ArbeitSprite* start = res->hud[BurgerResource::kStartBanner];
    ArbeitSprite* end = res->hud[BurgerResource::kEndBanner];
    switch (phase) {
        case kWaitFade:
        case kGuide:
        case kReady:
        case kGo:
            // The shared helper steps the four opening phases and returns true once they are over;
            // only then does play begin, with the first order.
            if (ArbeitStepOpening(phase, res, showGuide, guide, start, [this] { StartIntro(); }, [this, start] {
                    PlayCue(kCueGo);
                    if (start) {
                        start->SetAnimation(kGoBanner);
                        start->Play();
                    }
                })) {
                phase = kPlay;
                StartOrder(true);
            }
            break;
        case kEndBanner:
            // A missing banner sprite counts as one that has finished, so the shift can still end.
            if (end && end->IsPlaying()) break;
            phase = kEndWait;
            if (res->cleared) {
                PlayCue(kCueClearedEnd, 0);
                PlayCue(kCueClearedVoice);
            } else {
                PlayCue(kCueUnclearedEnd, 0);
            }
            break;
        case kEndWait:
            if (IsBusy()) break;
            phase = kFadeOut;
            res->fader.StartFadeOut();
            break;
        case kFadeOut:
            if (res->fader.state == 1) res->SetNextState(BurgerResource::kResult);
            break;
        // kPlay has no case of its own and lands here, which is why orders stop advancing as soon
        // as EndGame changes the phase.
        default:
            UpdateOrderCycle();
            break;
    }
}

// The phase and cue are set before the sprite is checked, so a missing start banner does not hold
// up the opening.
void BurgerGameState::StartIntro() {
    phase = kReady;
    PlayCue(kCueIntro);
    ArbeitSprite* start = res->hud[BurgerResource::kStartBanner];
    if (!start) return;
    start->SetAnimation(kStartBanner);
    start->Rewind();
    start->Play();
}

// The order is drawn before the list opens, and serving waits until the list is fully open. The
// balloon with the orders left is skipped for the first order; for later ones the number was
// already lowered by the catch that completed the previous order.
void BurgerGameState::StartOrder(bool first) {
    orderStep = kOrderOpening;
    res->manager.NewOrder();
    orderList.Open();
    if (ArbeitSprite* s = res->hud[BurgerResource::kOrderStart]) {
        s->SetAnimTime(0.0f);
        s->Play();
    }
    if (!first) balloon.Show(res->manager.GetOrdersLeft());
}

void BurgerGameState::UpdateOrderCycle() {
    BurgerBurgerManager& manager = res->manager;
    ArbeitSprite* up = res->hud[BurgerResource::kLevelUp];
    ArbeitSprite* down = res->hud[BurgerResource::kLevelDown];
    switch (orderStep) {
        case kNext:
            // Both must be done: the manager is idle only after the counter is empty and the level
            // has been adjusted, so the banner flags read below belong to the order just finished.
            if (manager.phase != BurgerBurgerManager::kIdle || orderList.state != BurgerOrderList::kClosed) break;
            orderStep = kLevelBanner;
            if (manager.levelUpShown) {
                PlayCue(kCueLevelUp);
                if (up) up->SetAnimTime(0.0f), up->Play();
            } else if (manager.levelDownShown) {
                PlayCue(kCueLevelDown);
                if (down) down->SetAnimTime(0.0f), down->Play();
            } else {
                // No change of level means no banner; StartOrder sets orderStep again, so
                // kLevelBanner is never waited on.
                StartOrder(false);
            }
            break;
        case kLevelBanner: {
            // The flags stay as the last order left them until the next one clears.
            ArbeitSprite* banner = manager.levelUpShown ? up : down;
            if (banner && banner->IsPlaying()) break;
            if (manager.levelUpShown) PlayCue(kCueLevelUpVoice, 0);
            StartOrder(false);
            break;
        }
        case kOrderOpening:
            if (orderList.state != BurgerOrderList::kOpen) break;
            orderStep = kServing;
            // The manager and the player start together; until then no ingredients spawn and the
            // catch button does nothing.
            manager.StartServing();
            res->player.StartServing();
            break;
        case kServing:
            // Misses are charged first, then the lives are checked, and only then the order. With
            // no lives left the shift ends uncleared even if the order is complete.
            if (manager.CountMissed() > 0) Miss(false);
            if (res->lives < 1) {
                EndGame();
            } else if (manager.phase == BurgerBurgerManager::kOrderDone) {
                if (manager.GetOrdersLeft() < 1) {
                    res->cleared = 1;
                    EndGame();
                } else {
                    orderStep = kNext;
                    manager.ClearOrder();
                    orderList.Close();
                }
            }
            break;
        default:
            break;
    }
}

// Handles the press as well as answering whether input is taken. It returns false when the base
// state refuses, outside kPlay or without input. Start opens the quit question and uses up the
// whole call, so no move or catch happens with it.
bool BurgerGameState::IsInputEnabled(const InputState* input, float dt) {
    if (!ArbeitState::IsInputEnabled(input, dt) || phase != kPlay || !input) return false;
    if (input->pressed & kPadStart) {
        ShowMessage(kQuitQuestion, true, res->GetMessage("MR0_0007"));
        return true;
    }
    // Mode 1 applies only while left and right are read, and the earlier mode is put back
    // afterwards. A return placed between the two swaps would leave mode 1 on.
    const int mode = CardInput::SwapMode(input, 1);
    BurgerPlayerCharacter& player = res->player;
    if (input->pressed & kPadLeft)
        player.SetTargetLane(player.targetLane - 1);
    else if (input->pressed & kPadRight)
        player.SetTargetLane(player.targetLane + 1);
    CardInput::SwapMode(input, mode);
    // A catch needs an open order and a player whose last motion has ended, so presses during the
    // motion are ignored. Moving between lanes is not held back by this.
    if (orderStep != kServing || !(input->pressed & kPadCircle) || !player.serving || player.figure.IsMotionPlaying())
        return true;
    // The motion plays whatever comes of it; a result of 0 leaves score and lives as they were.
    player.PlayCatch();
    const int r = res->manager.Catch(PlayerLane());
    HostTrace::Event("Burger::Catch", r);
    if (r == -1)
        Miss(true);
    else if (r > 0)
        Score(r);
    return true;
}

// Only the quit question is handled here. A null answer, or any answer other than 0, just closes
// the window and play goes on.
void BurgerGameState::OnMessage(int id, const int* answer, MessageWindow* window) {
    if (id != kQuitQuestion) {
        ArbeitState::OnMessage(id, answer, window);
        return;
    }
    CloseMessage();
    // Only a game still in play ends here: one that ended while the question
    // was open (its lives or orders ran out) would end twice, replaying the
    // end banner and cue.
    if (answer && *answer == 0 && phase == kPlay) EndGame();
}

// Books a correct catch. It runs after Catch has updated the manager, so a completed order already
// shows as kOrderDone, while flawless and the level still belong to that order.
void BurgerGameState::Score(int grade) {
    const int lane = PlayerLane();
    res->streak = uint8_t(res->streak + 1);
    res->bestStreak = std::max(res->bestStreak, res->streak);
    JobRecords::AddBurgerCatch(JobRecordsPtr, 1);
    BurgerBurgerManager& manager = res->manager;
    const bool done = manager.phase == BurgerBurgerManager::kOrderDone;
    if (done && manager.flawless)
        PlayCue(kCuePerfect + int(GetRandom()->Raw() % 3u), 0);
    else
        PlayCue(kCueGood, 0);
    const BurgerParameterFile& p = res->params;
    const int wage = grade == 1 ? p.GetWage1(res->level) : grade == 2 ? p.GetWage2(res->level) : p.GetWage3(res->level);
    if (lane >= 0 && lane < kLanes) grades[lane].Show(grade);
    if (grade == 3) PlayRecords_AddValue(PlayRecordsPtr, kPerfectCatchTotal, 1);
    res->SetCatches(res->catches + 1);
    // The wage does double duty: the same amount counts towards the next extra life.
    AddLifePoints(wage, lane);
    pendingWage += wage;
    if (lane >= 0 && lane < kLanes) addMoney[lane].Show(unsigned(std::max(wage, 0)), kBurgerGameStateWhite, false);
    // Catches worth 30, 30 and 50 show their own sums at once but are paid together as 110 when
    // the order is complete.
    if (done) {
        res->player.EndServing(manager.flawless);
        Pay(pendingWage);
        pendingWage = 0;
    }
}

// Charges one life for a wrong catch, or one for each ingredient that got past. It ends the streak
// and the job's flawless mark; the manager keeps its own flag for the order.
void BurgerGameState::Miss(bool wrong) {
    const int n = wrong ? 1 : res->manager.CountMissed();
    const int old = res->lives;
    HostTrace::Event("Burger::Miss", n);
    res->SetLives(old - n);
    res->SetMisses(res->misses + n);
    res->streak = 0;
    // Plays the icons of the lives just lost, from the highest down. Going from 3 lives to 1 plays
    // icons 2 and 1. The old count is kept because SetLives has already changed res->lives.
    for (int i = std::min(old, kLifeIcons) - 1; i >= res->lives; --i)
        if (ArbeitSprite* icon = lifeIcons[i]) {
            icon->SetAnimation(kLifeIcon);
            icon->Play();
        }
    if (wrong) {
        const int lane = PlayerLane();
        if (lane >= 0 && lane < kLanes) grades[lane].Show(0);
    } else {
        for (int lane = 0; lane < kLanes; ++lane)
            if (res->manager.HasMissInLane(lane)) grades[lane].Show(0);
    }
    // One cue sounds however many ingredients were missed together.
    PlayCue(kCueMiss, 0);
    JobRecords::SetJobFlawless(JobRecordsPtr, 0);
}

// A threshold of 0 or below (a zero-filled tuning block) earns no lives and
// keeps the points, so the step always ends.
void BurgerGameState::AddLifePoints(int points, int lane) {
    lifePoints += points;
    const int need = res->params.GetLifeUpPoints(res->difficulty);
    if (need <= 0) return;
    // A large sum can give several lives: with a need of 100, 250 points give two and leave 50.
    while (lifePoints >= need) {
        lifePoints -= need;
        // Four lives is the limit. The points are taken off before this test, so at the limit they
        // are used up without a life and the loop still ends.
        if (res->lives > 3) continue;
        // Indexed before the count goes up: with 2 lives, icon 2 is the third one, the life being
        // gained.
        if (ArbeitSprite* icon = lifeIcons[res->lives]) {
            icon->SetAnimation(kLifeIconUp);
            icon->Play();
        }
        res->SetLives(res->lives + 1);
        const Vector3 at = LanePoint(lane, 200.0f);
        lifeUp.SetPosition(&at);
        lifeUp.Play();
    }
}

// Amounts below 1 are ignored, so EndGame can call this with nothing pending. The total is raised
// first, as the counter then runs up to the new value.
void BurgerGameState::Pay(int amount) {
    if (amount < 1) return;
    res->SetEarned(res->earned + amount);
    preup.Show(unsigned(amount));
    count.SetTarget(res->earned);
    count.StartCount(0.2f);
    // The wider display takes over at five digits, from 10000 on.
    if (ArbeitSprite* money = res->hud[BurgerResource::kMoneyDisplay])
        money->SetAnimation(res->earned <= 9999 ? kMoneySmall : kMoneyLarge);
}

// Callers set res->cleared beforehand, since it picks the banner and the cue. Leaving kPlay here
// stops the order cycle and further catches.
void BurgerGameState::EndGame() {
    phase = kEndBanner;
    // The sprites go on animating, but the ingredients and the spawn timer stand still behind the
    // banner.
    res->manager.frozen = true;
    guide.SetFlag(0);
    HostTrace::Event("Burger::End", res->cleared);
    if (ArbeitSprite* end = res->hud[BurgerResource::kEndBanner]) {
        end->SetAnimation(res->cleared ? kEndCleared : kEndUncleared);
        end->Rewind();
        end->Play();
    }
    PlayCue(res->cleared ? kCueCleared : kCueUncleared);
    // Wages from an unfinished order are still paid. Clearing the sum keeps it from being paid
    // twice; after a cleared shift Score has already paid it and this is 0.
    Pay(pendingWage);
    pendingWage = 0;
}

// The stage and player are drawn first, then the displays, the banners over them, and the fader
// last so that it covers the whole picture.
void BurgerGameState::Draw() {
    Graphics::ClearScreen(7);
    res->camera.Apply();
    res->DrawStage();
    res->player.Draw();
    // Once the shift is cleared the ingredients are left out, though the manager still holds them.
    if (!res->cleared) res->manager.Draw();
    if (ArbeitSprite* money = res->hud[BurgerResource::kMoneyDisplay]) money->Draw();
    preup.Draw();
    count.Draw();
    lifeUp.Draw();
    for (ArbeitAddMoneySprite& s : addMoney) s.Draw();
    for (ArbeitMiniResultSprite& s : grades) s.Draw();
    for (ArbeitSprite* s : lifeIcons)
        if (s) s->Draw();
    balloon.Draw();
    orderList.Draw();
    for (int h : {BurgerResource::kOrderStart, BurgerResource::kLevelUp, BurgerResource::kLevelDown,
                  BurgerResource::kStartBanner, BurgerResource::kEndBanner})
        if (res->hud[h]) res->hud[h]->Draw();
    guide.Draw();
    res->fader.Draw();
}
