/*
 * Runs one visit to a slot machine: it passes the buttons to the machine core held by driver,
 * books what each game bets and pays, and works out how the cabinet's pictures should look. Setup
 * must have succeeded before Update does anything. The handlers whose names begin with On follow a
 * game from OnGameReady through bet, lever, stops and prize to OnGameEnd, which adds up the totals
 * and decides on auto play and rental. The sprite rules only read the machine's lamps, digits and
 * light history, and RuleKeyChanged tells whether their inputs have changed.
 */
#include "mdlslot/src/Application.h"

#include <cstring>
#include <new>

#include "mdlslot/src/MachineMessage.h"
#include "mdlslot/src/mdlslot.h"
#include "mdlslot/src/mdlslotglue.h"

namespace {
// The single instance, made by SlotAppInstance and cleared by the destructor, so a later
// SlotAppInstance starts afresh.
SlotApp* g_app = nullptr;

int32_t CappedAdd(int32_t v, int32_t n) {
    // Added in 64 bits so that a sum beyond the int32 range reaches the cap and does not wrap.
    int64_t r = int64_t(v) + n;
    return r > SlotApp::kFigureCap ? SlotApp::kFigureCap : int32_t(r);
}
}  // namespace

// Makes the object on first use and gives null when memory runs out; SlotAppCurrent never makes
// one.
SlotApp* SlotAppInstance() {
    if (!g_app) g_app = new (std::nothrow) SlotApp();
    return g_app;
}

SlotApp* SlotAppCurrent() { return g_app; }

SlotApp::SlotApp() = default;

SlotApp::~SlotApp() {
    FreePresentation();
    if (g_app == this) g_app = nullptr;
}

// Returns 0 on success, and 1 when there is no driver or it lacks a core or a display. In that
// case driver is empty and Update returns at once.
int SlotApp::Setup() {
    // The presentation first: a machine that cannot be made still leaves it
    // loaded. Without the archive the visit still plays; nothing of the
    // cabinet is drawn.
    LoadPresentation();
    driver.reset(CreateMachineDriver(0));
    if (!driver || !driver->Core() || !driver->Display()) {
        driver.reset();
        return 1;
    }
    // A key taken from an earlier machine must not match, or the first pictures of this one could
    // be skipped.
    ruleKeyValid = false;
    driver->SetCallbacks(mdlSlotCallbacks());
    driver->Display()->SetSoundSink(mdlSlotMachineSound, nullptr);
    SetMachineMessageSink(mdlSlotMachineMessage);
    // Settings run from 1 to 6; anything else becomes 4.
    if (setting < 1 || setting > 6) setting = 4;
    // The setting is written before Reset: the core's Init keeps 0x7E00.
    driver->SetParam(0, setting);
    driver->Reset(mdlSlotSeed());
    driver->ReelLightScene();
    // The cabinet placed for the machine as it now stands, here rather than
    // in the visit's first frames.
    PlacePresentation();
    runFlags |= kRunSetUp | kRun8;
    return 0;
}

void SlotApp::Teardown() {
    runFlags &= ~uint32_t(kRunSetUp);
    // Setup installs the message sink only once it has a usable driver, so it is removed on the
    // same condition, before the machine goes.
    if (driver) SetMachineMessageSink(nullptr);
    driver.reset();
    FreePresentation();
}

// Needs an object made with new, and nothing may touch it afterwards. FreePresentation runs here
// through Teardown and again in the destructor, so it must bear a second call.
void SlotApp::Destroy() {
    Teardown();
    delete this;
}

void SlotApp::Update(float seconds) {
    if (!driver) return;
    elapsed += seconds;
    // The timers stop at exactly 0, because the rules ask only whether one is above 0.
    for (float& t : lampTimers)
        if (t > 0) t = t - seconds > 0 ? t - seconds : 0;
    // For the first two seconds only the clock and the timers run; the machine is not stepped and
    // no button reaches it. The stacked scenes are shown once, when that wait ends.
    if (!(runFlags & kRunStarted)) {
        if (elapsed < 2.0f) return;
        runFlags |= kRunStarted;
        driver->ShowStackedScenes();
    }
    MachineCore* core = driver->Core();
    // In auto play each button is passed on as released, so the player's presses do not mix with
    // the play the core makes itself.
    const bool automatic = runFlags & kRunAuto;
    core->SetOneBet(!automatic && Pressed(kOneBet));
    core->SetTwoBet(!automatic && Pressed(kTwoBet));
    core->SetMaxBet(!automatic && Pressed(kMaxBet));
    core->SetLever(!automatic && Pressed(kLever));
    core->SetStopButton(0, !automatic && Pressed(kStopLeft));
    core->SetStopButton(1, !automatic && Pressed(kStopCentre));
    core->SetStopButton(2, !automatic && Pressed(kStopRight));
    driver->Update(seconds);
    bool spinning = false;
    // Info 10 to 12 is 2 while that reel turns. The sound starts with the first turning reel and
    // stops when none turns; reelSoundOn keeps it from being started again every frame.
    for (int r = 0; r < 3; ++r) spinning |= driver->GetInfo(10 + r) == 2;
    if (spinning && !reelSoundOn) {
        reelSoundOn = 1;
        mdlSlotPlayReelSound();
    } else if (!spinning && reelSoundOn) {
        reelSoundOn = 0;
        mdlSlotStopReelSound();
    }
}

// The number holds channel and lamp together: 35 is channel 2, lamp 3. A negative number, or a
// channel the history lacks, reads as dark.
float SlotApp::Light(int n) const {
    if (!driver || n < 0) return 0;
    const LampHistory& h = driver->Display()->History();
    return n / 16 < h.Channels() ? h.Brightness(n / 16, n % 16) : 0;
}

// Each group of sixteen runs backwards: q 0 reads light 111, q 15 light 96, q 16 light 127.
uint8_t SlotApp::DotAlpha(int q) const { return DotAlphaFor(Light(111 + 16 * (q / 16) - (q % 16))); }

SlotApp::SpriteInputs SlotApp::ReadSpriteInputs() const {
    return SpriteInputs{driver->LampPort(),   driver->DigitPort(), driver->GetInfo(171) != 0, driver->GetInfo(1),
                        driver->GetInfo(2), driver->GetInfo(3),  driver->GetInfo(4)};
}

// Needs a driver. It stores the new key, so a change is reported once, to whichever caller asks
// first.
bool SlotApp::RuleKeyChanged() {
    RuleKey k;
    // The keys are compared byte by byte, so padding and unset bits have to start at zero.
    std::memset(&k, 0, sizeof k);
    std::memcpy(k.lamps, driver->LampPort(), sizeof k.lamps);
    std::memcpy(k.digits, driver->DigitPort(), sizeof k.digits);
    k.reelLight = driver->GetInfo(171) != 0;
    k.credit = driver->GetInfo(1);
    k.paid = driver->GetInfo(2);
    k.info3 = driver->GetInfo(3);
    k.info4 = driver->GetInfo(4);
    k.pressed = inputBits | panelBits;
    // Only whether a timer is running goes in, one bit each. The remaining time would change the
    // key every frame without changing a picture.
    for (int t = 0; t < kTimerStop0 + 3; ++t) k.timers |= uint32_t(lampTimers[t] > 0) << t;
    const LampHistory& h = driver->Display()->History();
    // Channels 0 to 2 cover lights 0 to 47, which include all that the sprite rules read; the dot
    // matrix starts at light 96 and is not covered.
    for (int c = 0; c < 3; ++c) k.lightsAt[c] = h.ChangedAt(c);
    if (ruleKeyValid && std::memcmp(&k, &ruleKey, sizeof k) == 0) return false;
    ruleKey = k;
    ruleKeyValid = true;
    return true;
}

SpriteState SlotApp::SpriteRule(int row) const {
    if (!driver || row < 0 || row >= kSpriteRows) return SpriteState{0, false, 0};
    return SpriteRuleOf(row, ReadSpriteInputs());
}

void SlotApp::SpriteRules(SpriteState out[kSpriteRows]) const {
    if (!driver) {
        for (int r = 0; r < kSpriteRows; ++r) out[r] = SpriteState{0, false, 0};
        return;
    }
    const SpriteInputs in = ReadSpriteInputs();
    for (int r = 0; r < kSpriteRows; ++r) out[r] = SpriteRuleOf(r, in);
}

// Starts from a shown, opaque sprite and lets the row change what differs. Most tests give only
// the upper end of a range, so their order matters.
SpriteState SlotApp::SpriteRuleOf(int row, const SpriteInputs& in) const {
    SpriteState st{0, true, 255};
    const uint8_t* lamps = in.lamps;
    const uint8_t* digits = in.digits;
    const bool reelLight = in.reelLight;
    auto alpha = [](float v) { return uint8_t(255.0f * (v < 0 ? 0 : v > 1 ? 1 : v)); };
    // Textures 28 to 37 are the digits 0 to 9. A credit of 47 gives 32 in row 25, from 47 / 10,
    // and 35 in row 26, from 47 % 10.
    auto digit = [&](int shownWhile, int value) {
        st.shown = digits[shownWhile] != 0;
        st.texture = 28 + value % 10;
    };
    static const int kFrameLamps[24] = {7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8,
                                        16, 17, 18, 19, 20, 21, 22, 23};
    if (row == 0) {
        st.texture = 0;
    } else if (row <= 2) {
        st.texture = row;
        st.alpha = reelLight ? 255 : 0;
    } else if (row == 3) {
        st.texture = 3;
        st.alpha = reelLight ? 0 : 255;
    } else if (row <= 7) {
        st.texture = row;
    } else if (row <= 11) {
        st.texture = 72 + row - 8;
    } else if (row <= 15) {
        static const uint32_t kBits[4] = {kOneBet, kTwoBet, kMaxBet, kLever};
        static const int kTimers[4] = {kTimerOneBet, kTimerTwoBet, kTimerMaxBet, kTimerLever};
        const int b = row - 12;
        // Textures come in pairs, released then pressed: the lever has 14 and 15. The timer counts
        // as pressed too, so a short tap or a press made by auto play is still seen.
        st.texture = 8 + 2 * b + ((Pressed(kBits[b]) || lampTimers[kTimers[b]] > 0) ? 1 : 0);
    } else if (row <= 18) {
        const int r = row - 16;
        const bool pressed = Pressed(kStopLeft << r) || lampTimers[kTimerStop0 + r] > 0;
        const uint8_t lamp = lamps[6 + r];
        // Lamp value 2 uses textures 18 and 19, value 1 uses 20 whether pressed or not, and other
        // values use 16 and 17.
        st.texture = lamp == 2 ? (pressed ? 19 : 18) : lamp == 1 ? 20 : (pressed ? 17 : 16);
    } else if (row <= 24) {
        st.texture = 21 + row - 19;
        st.shown = lamps[row - 19] != 0;
    } else if (row <= 26) {
        digit(row - 25, row == 25 ? in.credit / 10 : in.credit);
    } else if (row == 27 || row == 29) {
        const int value = row == 27 ? in.info4 : in.info3;
        const int port = row == 27 ? 2 : 4;
        if (digits[port] == 0) st.texture = 27;
        else if (value == 0xFF) st.shown = false;
        else st.texture = 28 + (value & 0x0F);
    } else if (row == 28) {
        // Info 3 holds two digits, one in each half byte: 0x25 gives texture 30 here and 33 in row
        // 29. The value 0xFF hides the sprite, but only while its digit port is on.
        const int value = in.info3;
        if (digits[3] == 0) st.texture = 27;
        else if (value == 0xFF) st.shown = false;
        else st.texture = (value >> 4) >= 10 ? 38 : 28 + (value >> 4);
    } else if (row <= 31) {
        digit(row - 25, row == 30 ? in.paid / 10 : in.paid);
    } else if (row == 32) {
        st.texture = 39;
        st.alpha = reelLight ? 127 : 0;
    } else if (row <= 37) {
        st.texture = 40 + row - 33;
        st.alpha = alpha(Light(32 + row - 33));
    } else if (row <= 39) {
        st.texture = 45 + row - 38;
        st.shown = lamps[row == 38 ? 9 : 11] != 0;
    } else if (row <= 63) {
        st.texture = 47 + row - 40;
        // The first sixteen frame lamps run backwards within each eight: row 40 reads light 7, row
        // 48 light 15, row 56 light 16.
        st.alpha = alpha(Light(kFrameLamps[row - 40]));
    } else if (row == 64) {
        st.texture = 71;
        st.shown = false;
    } else if (row == 65) {
        st.texture = 71;  // the dot matrix: each quad's alpha is DotAlpha
    } else {
        st.texture = 76;
        st.shown = false;  // the end picture: DrawEndPicture only
    }
    return st;
}

int SlotApp::StoreGameRecord(const uint8_t* record) {
    // The record must be at least as long as gameRecord; null leaves the stored one as it was.
    if (record) std::memcpy(gameRecord, record, sizeof gameRecord);
    return 1;
}

int SlotApp::InsertMedal(int on) {
    // Only raises the sensor, and only while the core accepts medals. The result is 1 even when
    // nothing was inserted.
    if (on && driver && driver->Core()->MedalAcceptanceOpen()) driver->Core()->SetMedalSensor(1);
    return 1;
}

int SlotApp::PressBet(int n, int pressed) {
    static const uint32_t kBits[4] = {0, kOneBet, kTwoBet, kMaxBet};
    if (n < 1 || n > 3) return 0;
    // Only the low byte counts as pressed. The bit lasts until release, while the timer keeps the
    // picture pressed after a short tap.
    if (pressed & 0xFF) {
        inputBits |= kBits[n];
        StartTimer(kTimerOneBet + n - 1);
    } else {
        inputBits &= ~kBits[n];
    }
    return 0;
}

int SlotApp::PressStop(int reel, int pressed) {
    if (reel < 0 || reel > 2) return 0;
    // Relies on the three stop bits lying next to each other, left to right, as the timers do.
    const uint32_t bit = kStopLeft << reel;
    if (pressed & 0xFF) {
        inputBits |= bit;
        StartTimer(kTimerStop0 + reel);
    } else {
        inputBits &= ~bit;
    }
    return 0;
}

int SlotApp::PressLever(int pressed) {
    if (pressed & 0xFF) {
        inputBits |= kLever;
        StartTimer(kTimerLever);
    } else {
        inputBits &= ~uint32_t(kLever);
    }
    return 0;
}

int SlotApp::SetFlag8(int on) {
    runFlags = on ? runFlags | kRun8 : runFlags & ~uint32_t(kRun8);
    return 0;
}

int SlotApp::SetFlag64(int on) {
    runFlags = on ? runFlags | kRun64 : runFlags & ~uint32_t(kRun64);
    return 0;
}

int SlotApp::QueryCredit(int* out) {
    if (out) *out = GetCredit();
    return 1;
}

int SlotApp::QueryPhase(int* out) {
    if (out) *out = gamePhase;
    return 0;
}

int SlotApp::QueryReels(int* left, int* centre, int* right) {
    int* outs[3] = {left, centre, right};
    for (int r = 0; r < 3; ++r)
        if (outs[r]) *outs[r] = driver && driver->GetInfo(10 + r) == 2 ? 1 : 0;
    return 0;
}

int SlotApp::ResumeAuto() {
    if (driver && (runFlags & kRunStarted)) {
        runFlags |= kRun16;
        // Sets the core's play mode without kRunAuto, so Update goes on passing the player's
        // buttons.
        driver->Core()->Regs().playMode = 1;
    }
    return 0;
}

// Keeps kRunAuto and the core's play mode in step. autoRunning is separate: it says whether
// OnGameEnd switches auto play on again.
int SlotApp::SetAutoPlay(int on) {
    if (on) {
        runFlags |= kRunAuto;
        if (driver) driver->Core()->Regs().playMode = 1;
    } else {
        runFlags &= ~uint32_t(kRunAuto);
        if (driver) driver->Core()->Regs().playMode = 0;
    }
    return 0;
}

int SlotApp::GetCredit() const { return driver ? driver->GetInfo(1) : 0; }

int32_t SlotApp::GetBBCount() const {
    int64_t n = int64_t(bbBase) + prizeCounts[9] + prizeCounts[10] + prizeCounts[11];
    return n > kFigureCap ? kFigureCap : int32_t(n);
}

void SlotApp::OnGameReady() {
    std::memset(perGameRecord, 0, sizeof perGameRecord);
    const int s = driver ? driver->GetInfo(5) : 0;
    // Fixed at the start of the game, so that OnGameEnd books the game under the kind it began
    // with even if the machine's state changes meanwhile. Bits 0x06 win over 0x18.
    gameKind = (s & 0x06) ? 2 : (s & 0x18) ? 1 : 0;
    gameKindAgain = gameKind;
    lastPrizeKind = 0;
    gamePhase = 0;
    bonusKind = 0;
    flagHeldKind = 0;
    creditIn = betThisGame = paidThisGame = 0;
}

void SlotApp::OnBet() {
    // In auto play no button is really pressed, so the timer alone makes the picture show it.
    if (!(runFlags & kRunAuto) || !driver) return;
    StartTimer((driver->GetInfo(5) & 0x18) ? kTimerOneBet : kTimerMaxBet);
}

void SlotApp::OnReplayBet() {
    if (!driver) return;
    betThisGame = driver->GetInfo(13);
    if (betThisGame == driver->GetInfo(14)) gamePhase = 1;
}

void SlotApp::OnMedalBet() {
    if (!driver) return;
    betThisGame = driver->GetInfo(13);
    gamePhase = (betThisGame == 1 && (driver->GetInfo(5) & 0x02)) ? 1 : 3;
}

void SlotApp::OnLever() {
    gamePhase = 2;
    if (runFlags & kRunAuto) StartTimer(kTimerLever);
    if (!driver) return;
    driver->SetAimMode(1);
    driver->SetStopOrderChoice(0);
    // Cleared at each lever so that a role forced for an earlier game does not carry over.
    driver->Core()->Regs().forcedRole = 0;
}

void SlotApp::OnAim() { creditIn = GetCredit(); }

void SlotApp::OnStopPress(int reel) {
    if ((runFlags & kRunAuto) && reel >= 0 && reel < 3) StartTimer(kTimerStop0 + reel);
}

void SlotApp::OnAllStopped() { gamePhase = 3; }

void SlotApp::OnPrize(int kind) {
    if (kind < 0 || kind > 12) return;
    lastPrizeKind = kind;
    if (kind == 12) {
        // The cap is tested on the whole count, not on this entry alone, since the entry is only
        // one part of the figure shown.
        if (GetRBCount() < kFigureCap) ++prizeCounts[12];
    } else if (kind >= 9 && kind <= 11) {
        if (GetBBCount() < kFigureCap) ++prizeCounts[kind];
    } else {
        prizeCounts[kind] = CappedAdd(prizeCounts[kind], 1);
    }
    if (kind == 5) {
        const int s = driver ? driver->GetInfo(5) : 0;
        if (!(s & 0x06)) {
            // Outside bits 0x06, kind 5 books the bet back as paid: a bet of 3 adds 3, so the
            // game's net is 0.
            creditIn += betThisGame;
            paidThisGame += betThisGame;
        }
    } else if (kind >= 9 && kind <= 11) {
        bonusKind = 1;
        // Only the value 3 can lead OnGameEnd to raise vtCount; kind 12 sets 2, which does not.
        vtWatch = 3;
    } else if (kind == 12) {
        bonusKind = 2;
        vtWatch = 2;
    }
}

void SlotApp::OnCreditIn(int n) {
    creditIn += n;
    paidThisGame += n;
}

void SlotApp::OnMedalOut(int n) {
    medalsPaidOut += n;
    paidThisGame += n;
    mdlSlotAddMedals(n);
    mdlSlotPlayPayoutSound();
}

// Ends auto play in all three places: the core, this object's wish to go on, and the surrounding
// program's mode.
void SlotApp::AutoOff() {
    SetAutoPlay(0);
    autoRunning = 0;
    mdlSlotStopAutoMode();
}

void SlotApp::OnGameEnd(int) {
    gamePhase = 0;
    const int s = driver ? driver->GetInfo(5) : 0;
    const bool inBonus = s & 0x06;
    if (gameKind != 2) {
        if (int64_t(normalGames) + bonusGames < kFigureCap) ++normalGames;
        normalBets += betThisGame;
        normalPayouts += paidThisGame;
        // A bonus prize in this game starts the count again at 0; otherwise it grows up to the
        // cap.
        gamesSinceBonus = bonusKind ? 0 : CappedAdd(gamesSinceBonus, 1);
    } else {
        if (int64_t(normalGames) + bonusGames < kFigureCap) ++bonusGames;
        bonusBets += betThisGame;
        bonusPayouts += paidThisGame;
        // Counted once, in the game where bits 0x06 are gone: the watch is cleared just below, so
        // later games cannot count it again.
        if (vtWatch == 3 && !inBonus && driver && driver->GetInfo(22) != 0 && vtCount < kFigureCap) ++vtCount;
        if (!inBonus) vtWatch = 0;
    }
    // Switched on again below when it goes on.
    SetAutoPlay(0);
    if (driver)
        for (int r = 0; r < 3; ++r) {
            const MachineReel& reel = driver->Reel(r);
            // Scales the step position to a stop number from 1, multiplying first to keep the
            // fraction: step 200 of 400 with 21 stops gives 10 + 1 = 11. A reel without steps
            // gives 1 and avoids dividing by zero.
            reelSymbols[r] = reel.stepsPerTurn ? reel.stepPosition * reel.stopCount / reel.stepsPerTurn + 1 : 1;
            stoppedAt[r] = reel.stopPosition;
        }
    const int notice = driver ? driver->GetInfo(8) & 0x0F : 0;
    const int role = driver ? driver->GetInfo(15) : 0;
    // Comes after the game counters, so a bonusKind set here does not reset gamesSinceBonus; it
    // does end an auto run that waits for a bonus.
    if (!notice) {
        if (s & 0x04) bonusKind = 1;
        else if (s & 0x02) bonusKind = 2;
    } else if ((s & 0x10) || role == 8) {
        flagHeldKind = 1;
    } else if ((s & 0x08) || role == 7) {
        flagHeldKind = 2;
    }
    const int32_t before = netMedals;
    netMedals += paidThisGame - betThisGame;
    mdlSlotCommitMedals();
    // Set when the net crosses 2000 in this game: from 1990 a gain of 15 sets it, while a net
    // already at 2000 or more does not.
    if (!endFlag && before < 2000 && netMedals >= 2000) endFlag = 1;
    if (driver) driver->SaveState(machineState, sizeof machineState);

    if (autoUntilBonus) {
        const bool stop = bonusKind || flagHeldKind || notice || role == 7 || role == 8;
        if (stop) autoRunning = 0;
        if (stop || !autoRunning) {
            autoUntilBonus = 0;
            mdlSlotStopAutoMode();
            mdlSlotClearAutoFlag();
        }
    }
    // Medals and credit count together; fewer than 3 cannot start auto play.
    const int held = mdlSlotGetMedals() + GetCredit();
    if (!autoRunning && mdlSlotIsAutoPlay() && held >= 3) mdlSlotStartAutoPlay();
    // After kind 5 no rental is asked for, however little is held. Otherwise manual play asks only
    // at 0, while auto play asks below 3 and is switched off.
    if (lastPrizeKind != 5) {
        if (!autoRunning) {
            if (held == 0) mdlSlotRequestRental();
        } else if (held < 3) {
            mdlSlotRequestRental();
            AutoOff();
        }
    }
    // Comes last, because the checks above may have cleared autoRunning.
    if (autoRunning) SetAutoPlay(1);
}

// Returns 1 when the medals were taken. A failure also ends a running auto play, which could not
// go on betting.
int SlotApp::TakeMedal(int n) {
    if (mdlSlotTakeMedals(n)) return 1;
    if (runFlags & kRunAuto) AutoOff();
    return 0;
}

// Returns the number of medals, not just 0 or 1.
int SlotApp::HasMedals() { return mdlSlotGetMedals(); }
