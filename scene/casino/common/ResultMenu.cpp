/*
 * Shows the outcome of a round, counts the amount over into the chips on screen and then pays it.
 * StepOpen fixes the amount and whether it was won, StepShow holds the figures for a moment and
 * starts the count, and Settle pays. The two counters are for display only: the real chips change
 * in Pay, after which ResetCounters shows the new total. StepOpen must therefore come before
 * Settle.
 */
#include "scene/casino/common/ResultMenu.h"

#include <cstdio>

#include "host/Layout.h"
#include "host/PlayRecords.h"
#include "host/SharedObject.h"
#include "host/GameData.h"
#include "host/Pad.h"
#include "scene/casino/common/CasinoCSEObj.h"
#include "scene/casino/common/CasinoCursor.h"
#include "scene/casino/common/CasinoResource.h"
#include "scene/casino/common/CasinoSound.h"

namespace {
constexpr int kBox = 9;
constexpr int kWinMark = 10;
// These are rows of CasinoSound's cue table: 1 and 2 lie in the common bank, 4 in the casino bank.
constexpr int kCueConfirm = 1, kCueCounting = 2, kCueClose = 4;

void SetNumber(CasinoCSEObj* o, int part, int v) { o->SetPartNumber(part, v); }
}  // namespace

int ResultMenu::WinningsRecord(int sceneId) {
    switch (sceneId) {
        case 110:
            return 17;
        case 111:
            return 18;
        case 112:
            return 19;
        case 113:
            return 20;
        default:
            return -1;
    }
}

void ResultMenu::OnInit() { effect = CreateSharedObject(3, 1); }

void ResultMenu::OnDraw() {
    for (int i : {kBox, kWinMark})
        if (CasinoCSEObj* o = Object(i)) o->Draw();
}

void ResultMenu::Pay() {
    if (!resource) return;
    CasinoBetInfo& info = resource->betInfo;
    int chips = info.GetPlayerChips();
    if (won) {
        // Both are held at the cap: the sum stays within an int.
        chips += amount;
        const int record = WinningsRecord(resource->GetSceneId());
        // The winnings total takes the whole amount, even where the chips themselves stop at the
        // cap. A negative record number means the table has no such total.
        if (record >= 0) PlayRecords_AddValue(PlayRecordsPtr, record, amount);
    }
    // After a loss the chips are written back unchanged: nothing is taken off here.
    info.SetPlayerChips(chips);
}

void ResultMenu::ResetCounters() {
    chipCounter.Reset();
    amountCounter.Reset();
    // Shown and target are set equal, which leaves nothing to count. The value comes from the real
    // chips, so after Pay the display jumps to the final sum even if the count was cut short.
    chipCounter.shown = chipCounter.target = resource ? resource->betInfo.GetPlayerChips() : 0;
    amountCounter.shown = amountCounter.target = 0;
}

void ResultMenu::Settle() {
    CasinoSound::PlaySe(kCueConfirm, 0.0f);
    // Pay comes before ResetCounters, which reads the chips that Pay has just written. Step 4 then
    // keeps the amount from being paid again, since only steps 2 and 3 lead here.
    Pay();
    ResetCounters();
    step = 4;
}

void ResultMenu::OnUpdate() {
    CasinoCSEObj* box = Object(kBox);
    CasinoCSEObj* mark = Object(kWinMark);
    // StepOpen and StepShow use the resource and StepOpen uses both objects without checks of
    // their own, so they rely on this one.
    if (!resource || !box || !mark) return;
    box->Update();
    mark->Update();
    chipCounter.Update();
    amountCounter.Update();
    // The effect runs while the result is shown (steps 2 to 4).
    if (effect && step >= 2 && step <= 4) {
        effect->Update(FrameSeconds());
        effect->Draw();
    }
    switch (step) {
        case 0:
            StepOpen();
            step = 1;
            break;
        case 1:
            if (!box->IsPlaying()) {
                box->Play(1, -1);
                mark->Play(1, -1);
                step = 2;
            }
            break;
        case 2:
            StepShow();
            break;
        case 3:
            // Circle cuts the count short and leads to the same payment as letting it run out.
            // With an amount of 0 StepShow starts neither counter.
            if ((!chipCounter.counting && !amountCounter.counting) || CasinoButtonPressed(kPadCircle)) {
                CasinoSound::StopSe(kCueCounting);
                Settle();
            }
            break;
        case 4:
            if (CasinoButtonPressed(kPadCircle)) {
                CasinoSound::PlaySe(kCueClose, 0.0f);
                box->Play(2, -1);
                mark->Play(2, -1);
                step = 5;
            }
            break;
        case 5:
            if (!box->IsPlaying()) {
                box->visible = false;
                mark->visible = false;
                // Undoes the switch-off in StepOpen, but only once the closing animation has
                // ended.
                resource->SetGuideEnabled(true);
                step = 6;
            }
            break;
        case 6:
            open = false;
            result = 0;
            break;
        default:
            break;
    }
    // Written after the switch, so the box shows the values this frame's step has just set.
    SetNumber(box, 3415, amountCounter.shown);
    SetNumber(box, 3416, chipCounter.shown);
}

void ResultMenu::StepOpen() {
    const CasinoBetInfo& info = resource->betInfo;
    CasinoCSEObj* box = Object(kBox);
    CasinoCSEObj* mark = Object(kWinMark);
    // A returned stake alone counts as won: with a payout of 0 and 100 returned, the win mark
    // shows and 100 is credited, but the label below reads BET.
    won = info.payoutAmount > 0 || info.returnedAmount > 0;
    box->visible = true;
    mark->visible = won;
    box->Play(0, -1);
    mark->Play(0, -1);
    result = 1;
    box->SetPartText(280, info.payoutAmount >= 1 ? "WIN" : "BET");
    box->SetPartText(281, "CHIP");
    if (effect) effect->Start(1, 320.0f, 230.0f, 0.0f);
    chipCounter.Reset();
    chipCounter.shown = chipCounter.target = info.GetPlayerChips();
    // A settlement past what 32 bits hold pays the most a table can.
    const int64_t sum = won ? int64_t(info.payoutAmount) + info.returnedAmount : info.lostAmount;
    amount = int(sum < 0 ? 0 : sum > CasinoBetInfo::kMaxChips ? CasinoBetInfo::kMaxChips : sum);
    amountCounter.Reset();
    amountCounter.shown = amountCounter.target = amount;
    timer = 0.0f;
    resource->SetGuideEnabled(false);
}

void ResultMenu::StepShow() {
    timer += FrameSeconds();
    // Up to and including one second the figures stand still, and circle pays at once without any
    // counting.
    if (timer <= kSkipSeconds) {
        if (CasinoButtonPressed(kPadCircle)) Settle();
        return;
    }
    if (amount > 0) {
        // The amount runs down to 0 in both cases, but the chips run up only after a win.
        amountCounter.target = 0;
        amountCounter.Start();
        if (won) {
            const int64_t total = int64_t(chipCounter.shown) + amount;
            // The count stops at the cap: 99,999,900 chips plus 500 would be 100,000,400, so the
            // target becomes 99,999,999.
            chipCounter.target = int(total >= CasinoBetInfo::kMaxChips + 1LL ? CasinoBetInfo::kMaxChips : total);
            chipCounter.Start();
        }
        // Started only when there is something to count; step 3 of OnUpdate stops it.
        CasinoSound::PlaySe(kCueCounting, 0.0f);
    }
    step = 3;
}
