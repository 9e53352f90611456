/*
 * Drives the table's frames as small step machines over layout objects that are played by
 * animation number. Open hides the object and sets step 0; the following updates play the
 * appearance and the loop, and after Close the disappearance, before the frame lowers its open
 * flag. The state message has no steps and just plays the stage it is given. The result frame also
 * changes data: it loads its counters from the seats, moves the winnings into the totals once it
 * has appeared, and reports result 1 after the player has dismissed it.
 */
#include "scene/casino/poker/PokerFrames.h"

#include <cstdio>

#include "host/MessageWindow.h"
#include "host/NameHash.h"
#include "host/Pad.h"
#include "scene/casino/common/CasinoCSEObj.h"
#include "scene/casino/common/CasinoCursor.h"
#include "scene/casino/common/CasinoResource.h"
#include "scene/casino/common/CasinoSound.h"
#include "scene/casino/poker/CasinoCpuPoker.h"
#include "scene/casino/poker/PokerCpuSet.h"
#include "scene/casino/poker/PokerPlayerSet.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
enum PokerFramesObject { kPokerFramesChips = 9, kStake = 10, kPot = 11, kState = 12, kResult = 13 };
enum PokerFramesCue { kCueCounted = 1, kCueCounting = 2, kCueClose = 4 };

// This helper and the ones below accept a null object, so a frame can still be stepped when the
// factory gave it none.
void PokerFramesWriteNumber(CasinoCSEObj* obj, int part, int value) {
    if (obj) obj->SetPartNumber(part, value);
}

void Play(CasinoCSEObj* obj, unsigned anim) {
    if (obj) obj->Play(anim, -1);
}

void Show(CasinoCSEObj* obj, bool shown) {
    if (obj) obj->visible = shown;
}

// A missing object counts as finished, so a step waiting on it moves on instead of hanging.
bool Playing(CasinoCSEObj* obj) { return obj && obj->IsPlaying(); }

void StopAndHide(CasinoCSEObj* obj) {
    if (!obj) return;
    obj->Stop();
    obj->visible = false;
}

// The appear / shown / disappear steps the chip and pot frames share, over
// `first`..`last` waiting on `first`; `write` fills the texts on opening.
template <typename Write>
void StepShownFrame(CasinoMenu& menu, CasinoCSEObj* first, CasinoCSEObj* last, Write write) {
    // Step 2 has no case because it is the resting state: the loop runs until Close sets step 3.
    // Close has already started animation 2 by then, so step 3 only waits for its end.
    switch (menu.step) {
        case 0:
            for (CasinoCSEObj* o : {first, last}) {
                Play(o, 0);
                Show(o, true);
            }
            // Filled in the same update that makes the frame visible, so old numbers do not show
            // during the appearance.
            write();
            menu.step = 1;
            break;
        case 1:
            if (Playing(first)) break;
            for (CasinoCSEObj* o : {first, last}) Play(o, 1);
            menu.step = 2;
            break;
        case 3:
            if (Playing(first)) break;
            for (CasinoCSEObj* o : {first, last}) StopAndHide(o);
            menu.step = 4;
            break;
        case 4:
            menu.open = false;
            break;
        default:
            break;
    }
}
}  // namespace

void PokerChipFrame::OnInit() {
    if (CasinoCSEObj* chips = Object(kPokerFramesChips)) chips->FindChild(53);
    if (CasinoCSEObj* stake = Object(kStake)) stake->FindChild(329);
}

void PokerChipFrame::Open() {
    Show(Object(kPokerFramesChips), false);
    Show(Object(kStake), false);
    step = 0;
    open = true;
}

void PokerChipFrame::Close() {
    Play(Object(kPokerFramesChips), 2);
    Play(Object(kStake), 2);
    step = 3;
}

// Takes the values as they are at this moment; a later change of chips or stake stays unseen until
// the next call.
void PokerChipFrame::Refresh() {
    PokerFramesWriteNumber(Object(kPokerFramesChips), 53, resource->betInfo.GetPlayerChips());
    PokerFramesWriteNumber(Object(kStake), 329, resource->betInfo.bet);
}

void PokerChipFrame::OnUpdate() {
    for (int i : {kPokerFramesChips, kStake})
        if (CasinoCSEObj* o = Object(i)) o->Update();
    // The objects are advanced before the step, so its test for a finished animation sees this
    // frame's state.
    StepShownFrame(*this, Object(kPokerFramesChips), Object(kStake), [this] { Refresh(); });
}

void PokerChipFrame::OnDraw() {
    for (int i : {kPokerFramesChips, kStake})
        if (CasinoCSEObj* o = Object(i)) o->Draw();
}

void PokerPotFrame::OnInit() {
    if (CasinoCSEObj* pot = Object(kPot)) pot->FindChild(346);
}

void PokerPotFrame::Open() {
    Show(Object(kPot), false);
    step = 0;
    open = true;
}

void PokerPotFrame::Close() {
    Play(Object(kPot), 2);
    step = 3;
}

void PokerPotFrame::SetPot(int pot) { PokerFramesWriteNumber(Object(kPot), 346, pot); }

void PokerPotFrame::OnUpdate() {
    if (CasinoCSEObj* o = Object(kPot)) o->Update();
    // The first update after Open writes 0, so a pot set between the two would be lost. The antes
    // are collected well after that.
    StepShownFrame(*this, Object(kPot), Object(kPot), [this] { SetPot(0); });
}

void PokerPotFrame::OnDraw() {
    if (CasinoCSEObj* o = Object(kPot)) o->Draw();
}

void PokerStateMsg::OnInit() { Show(Object(kState), true); }

void PokerStateMsg::SetState(int state) {
    if (state < 0 || state > 3) return;
    Play(Object(kState), unsigned(state));
}

void PokerStateMsg::OnUpdate() {
    if (CasinoCSEObj* o = Object(kState)) o->Update();
}

void PokerStateMsg::OnDraw() {
    if (CasinoCSEObj* o = Object(kState)) o->Draw();
}

void PokerResultFrame::SetSeats(PokerPlayerSet* h, PokerCpuSet* cpus) {
    human = h;
    cpuSeats = cpus;
}

// Seats 1 to 3 are entries 0 to 2 of the array. The result can be null until SetSeats has been
// called, so callers test it.
AbstractPokerPlayerSet* PokerResultFrame::SeatOf(int s) {
    if (s == 0) return human;
    return cpuSeats ? &cpuSeats[s - 1] : nullptr;
}

void PokerResultFrame::Open() {
    open = true;
    step = 0;
    Show(Object(kResult), false);
}

// Step 0 resets the seats' counters but not counter 8, so the pot set here before the frame starts
// is the value it counts down from.
void PokerResultFrame::SetPot(int pot) {
    counters[8].Reset();
    counters[8].shown = pot;
}

void PokerResultFrame::OnInit() {
    if (CasinoCSEObj* frame = Object(kResult))
        for (int part : {458, 459, 460, 462, 463, 464, 466, 467, 468, 470, 471, 472, 481}) frame->FindChild(part);
}

void PokerResultFrame::WriteNames() {
    CasinoCSEObj* frame = Object(kResult);
    if (!frame) return;
    frame->SetPartText(458, MessageTable::GetText(HashName("GZ5_0099")));
    for (int k = 0; k < 3; ++k) {
        const PokerCpuSet* seat = cpuSeats ? &cpuSeats[k] : nullptr;
        // The name parts lie four apart: 462, 466 and 470. An empty seat gets an empty text, which
        // clears the name of an earlier hand.
        frame->SetPartText(462 + 4 * k, seat && seat->character ? seat->character->name.c_str() : "");
    }
    // Makes the next WriteTexts write each number, whatever was remembered from the last time the
    // frame was shown.
    anyWritten_ = false;
}

void PokerResultFrame::WriteTexts() {
    // Counter i's part: the player's total and winnings, the computer seats'
    // totals and winnings, the pot.
    static const int kParts[kCounters] = {460, 459, 464, 468, 472, 463, 467, 471, 481};
    CasinoCSEObj* frame = Object(kResult);
    if (!frame) return;
    for (int i = 0; i < kCounters; ++i) {
        if (anyWritten_ && written_[i] == counters[i].shown) continue;
        PokerFramesWriteNumber(frame, kParts[i], counters[i].shown);
        written_[i] = counters[i].shown;
    }
    anyWritten_ = true;
}

// Every seat's winnings go into its running total (held at 99,999,999);
// the counters count the winnings and the pot down and the totals up.
void PokerResultFrame::Transfer() {
    for (int s = 0; s < 4; ++s) {
        AbstractPokerPlayerSet* seat = SeatOf(s);
        if (!seat) continue;
        // Added in 64 bits so the sum cannot overflow before it is capped: 99,999,990 + 500
        // becomes 99,999,999.
        const long long total = static_cast<long long>(seat->winnings[1]) + seat->winnings[0];
        seat->winnings[1] = total > kMaxTotal ? kMaxTotal : int(total);
        // The seats hold their final values from here on. The counters only catch up on screen, so
        // cutting the count short changes no amounts.
        seat->winnings[0] = 0;
        // The player has counters 0 and 1, computer seat s has 1 + s and 4 + s: seat 3 shows its
        // total in counter 4 and its winnings in 7.
        CountUp& totalCounter = counters[s == 0 ? 0 : 1 + s];
        CountUp& wonCounter = counters[s == 0 ? 1 : 4 + s];
        totalCounter.target = seat->winnings[1];
        totalCounter.Start();
        wonCounter.target = 0;
        wonCounter.Start();
    }
    counters[8].target = 0;
    counters[8].Start();
}

void PokerResultFrame::OnUpdate() {
    for (CountUp& c : counters) c.Update();
    CasinoCSEObj* frame = Object(kResult);
    if (frame) frame->Update();
    switch (step) {
        case 0:
            Play(frame, 0);
            Show(frame, true);
            // Switched on again in step 4, so the frame has to run through to its end.
            resource->SetGuideEnabled(false);
            for (int s = 0; s < 4; ++s) {
                AbstractPokerPlayerSet* seat = SeatOf(s);
                CountUp& totalCounter = counters[s == 0 ? 0 : 1 + s];
                CountUp& wonCounter = counters[s == 0 ? 1 : 4 + s];
                totalCounter.Reset();
                wonCounter.Reset();
                // The counters start from the seats' values before Transfer moves them, so the
                // payout must be complete when the frame opens.
                totalCounter.shown = seat ? seat->winnings[1] : 0;
                wonCounter.shown = seat ? seat->winnings[0] : 0;
            }
            WriteNames();
            WriteTexts();
            result = 0;
            step = 1;
            break;
        case 1:
            if (Playing(frame)) break;
            Play(frame, 1);
            CasinoSound::PlaySe(kCueCounting, 0.0f);
            Transfer();
            step = 2;
            break;
        case 2: {
            bool counting = false;
            for (const CountUp& c : counters) counting = counting || c.counting;
            if (counting) {
                // CIRCLE during the count finishes it at once. Closing needs the button again in a
                // later update, since step 3 is not reached in this one.
                if (!CasinoButtonPressed(kPadCircle)) {
                    WriteTexts();
                    break;
                }
                for (CountUp& c : counters) c.Finish();
            }
            CasinoSound::StopSe(kCueCounting);
            CasinoSound::PlaySe(kCueCounted, 0.0f);
            step = 3;
            // Needed on both ways here: the last values of a count that ran out, or those Finish
            // jumped to, have not been written yet.
            WriteTexts();
            break;
        }
        case 3:
            if (!CasinoButtonPressed(kPadCircle)) break;
            CasinoSound::PlaySe(kCueClose, 0.0f);
            Play(frame, 2);
            step = 4;
            break;
        case 4:
            if (Playing(frame)) break;
            StopAndHide(frame);
            resource->SetGuideEnabled(true);
            step = 5;
            // Raised only after the disappearance has ended, so the game waiting for it does not
            // move on while the frame is visible.
            result = 1;
            break;
        case 5:
            open = false;
            break;
        default:
            break;
    }
}

void PokerResultFrame::OnDraw() {
    if (CasinoCSEObj* o = Object(kResult)) o->Draw();
}
