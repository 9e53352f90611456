/*
 * Supplies the shared result window with the burger's figures and text, and pays the player.
 * CommitResult hands over to Settle, which books the total from BurgerResource::GetTotalPay as
 * money and as wage, while the value hooks and GetLineText show the parts behind it. Afterwards
 * the visit either ends or goes on to the rank result, depending on whether a higher rank is left.
 */
#include "scene/arbeit/burger/BurgerResultState.h"

#include <cstdio>

#include "host/JobRecords.h"
#include "host/PlayerMoney.h"
#include "host/SceneManager.h"
#include "host/Trace.h"
#include "scene/arbeit/burger/BurgerResource.h"
#include "scene/common/StaticInit.h"
#include "scene/common/arbeit/ArbeitMessageText.h"

OVERLAY_STATIC_INIT_PLAIN()

// The jobs' shared window states over this job's resource; the hooks below are this job's.
using BurgerResult = ArbeitJobResultState<BurgerResource>;
// Declared ahead because CommitResult calls Settle before its definition. C++ requires a
// specialization to be declared before a use that would instantiate the general template.
template <> void BurgerResult::Settle();

namespace {
enum BurgerResultStateCue { kCueGoodPay = 175, kCuePoorPay = 176 };

void BurgerResultStateNumberText(char* out, size_t size, int value) { std::snprintf(out, size, "%d", value); }
}  // namespace

BurgerResultState::BurgerResultState(BurgerResource* r) : ArbeitJobResultState(r) {
    GetSceneManager()->EndLoading();
    // A shift that was not cleared ends the flawless record; a cleared one leaves the record as it
    // stands.
    if (!job->cleared) JobRecords::SetJobFlawless(JobRecordsPtr, 0);
}
BurgerResultState::~BurgerResultState() {}

// At the top rank the next rank is the recorded one: no rank result follows.
template <> bool BurgerResult::ShouldLeaveScene() { return job->GetRecordRank() == job->GetNextRank(); }
template <> uint8_t BurgerResult::GetResultFlag1() { return job->difficulty; }
template <> uint8_t BurgerResult::GetResultFlag2() { return job->launchedWithParameter; }
template <> int BurgerResult::GetResultValue1() { return JobRecords::GetBurgerResultValue(JobRecordsPtr); }
template <> int BurgerResult::GetResultValue2() { return job->earned; }
template <> int BurgerResult::GetResultValue3() { return job->GetTotalPay(); }
template <> void BurgerResult::GoToNextState() { job->SetNextState(BurgerResource::kRank); }
template <> void BurgerResult::UpdateBackground(float dt) { job->UpdateBackdrop(dt); }
template <> void BurgerResult::DrawBackground() { job->DrawBackdrop(); }
template <> void BurgerResult::CommitResult() { Settle(); }

// Each call pays again, so it must run once per shift.
template <> void BurgerResult::Settle() {
    const int pay = job->GetTotalPay();
    // No pay means no sound. Pay equal to the target already gets the good cue; one less gets the
    // poor one.
    if (pay > 0)
        job->audio.PlaySe(pay < job->params.GetTargetPay(job->difficulty) ? kCuePoorPay : kCueGoodPay, 0,
                             0.0f);
    HostTrace::Event("Burger::Paid", pay);
    // The same amount goes to the player's money and to the wage record, and matches what
    // GetResultValue3 shows.
    AddMoney(PlayerDataPtr, pay);
    JobRecords::AddBurgerWage(JobRecordsPtr, pay);
}

template <> void BurgerResult::GetLineText(uint16_t* out, int capacity, int line) {
    const uint8_t difficulty = job->difficulty;
    const BurgerParameterFile& p = job->params;
    char text[200] = {0};
    switch (line) {
        case 5:
            std::snprintf(text, sizeof text, "%s", job->GetMessage("MR4_0006"));
            break;
        case 6: {
            char caught[64], each[64];
            ArbeitFormatNumberText(caught, sizeof caught, job->GetMessage("MR0_0008"), job->catches);
            BurgerResultStateNumberText(each, sizeof each, p.GetPay(difficulty, 1));
            std::snprintf(text, sizeof text, "%s%s%s", caught, job->GetMessage("MR0_0011"), each);
            break;
        }
        case 7:
            BurgerResultStateNumberText(text, sizeof text, p.GetPay(difficulty, job->catches));
            break;
        case 8:
            std::snprintf(text, sizeof text, "%s", job->GetMessage("MR0_0013"));
            break;
        case 9:
            // The miss count matters only to a cleared shift, whose bonus depends on it; otherwise
            // a fixed message takes its place.
            if (job->cleared)
                ArbeitFormatNumberText(text, sizeof text, job->GetMessage("MR0_0010"), job->misses);
            else
                std::snprintf(text, sizeof text, "%s", job->GetMessage("MR0_0012"));
            break;
        case 10:
            // Uses the same bonus and condition as GetTotalPay, so the line agrees with the amount
            // paid. An uncleared shift shows 0.
            BurgerResultStateNumberText(text, sizeof text, job->cleared ? p.GetClearBonus(difficulty, job->misses) : 0);
            break;
        default:
            ArbeitResultState::GetLineText(out, capacity, line);
            // The framework has already written to out, so returning here keeps the copy below
            // from replacing it with the empty text.
            return;
    }
    ArbeitCopyLineText(out, capacity, text);
}

template <> int BurgerResult::GetTitleIndex() { return job->GetRecordRank(); }

template <> const uint16_t* BurgerResult::GetTitleText(uint8_t index) {
    // The buffer is shared by all calls: a second title replaces the first.
    ArbeitCopyLineText(text_, 32, job->GetRankName(index));
    return text_;
}
