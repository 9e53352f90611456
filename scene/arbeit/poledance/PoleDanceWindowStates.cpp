/*
 * Supplies this job's values and actions to the shared difficulty, pay-out and rank windows,
 * reading them from the job resource, its parameter file and the job records. The difficulty
 * choice leaves the chosen difficulty and the rank challenge in the resource, where the two later
 * windows find them. The pay-out turns the play's outcome into a voice, money and a pay record.
 * The rank window's constructor updates the challenge counts, and its destructor carries out a
 * promotion. The windows hand over to one another through job->SetState.
 */
#include "scene/arbeit/poledance/PoleDanceWindowStates.h"

#include <cstdio>

#include "host/JobRecords.h"
#include "host/PlayerMoney.h"
#include "host/Random.h"
#include "host/SceneManager.h"
#include "host/Trace.h"
#include "scene/arbeit/poledance/PoleDanceResource.h"
#include "scene/common/StaticInit.h"
#include "scene/common/arbeit/ArbeitMessageText.h"

OVERLAY_STATIC_INIT_PLAIN()

// The jobs' shared window states over this job's resource; the hooks below are this job's.
using PoleDanceSelect = ArbeitJobDifficultSelectState<PoleDanceResource, 64>;
using PoleDanceResult = ArbeitJobResultState<PoleDanceResource, 64>;
using PoleDanceRank = ArbeitJobRankResultState<PoleDanceResource, 64>;

namespace {
void NumberText(char* out, size_t size, int value) { std::snprintf(out, size, "%d", value); }
}  // namespace

// The difficulty choice.

PoleDanceDifficultSelectState::PoleDanceDifficultSelectState(PoleDanceResource* r) : ArbeitJobDifficultSelectState(r) {}

// This specialization replaces the template's own body, so the window's Enter has to be called by
// name or the window would not be entered.
template <> void PoleDanceSelect::Enter() {
    ArbeitDifficultSelectState::Enter();
    job->audio.PlayStream(0, 0);
}

template <> uint8_t PoleDanceSelect::GetSelectFlag1() { return job->requestFlag; }
template <> uint8_t PoleDanceSelect::GetSelectFlag2() { return job->GetCurrentRank(); }
template <> uint8_t PoleDanceSelect::GetSelectFlag3() { return job->GetNextRank(); }
template <> uint8_t PoleDanceSelect::GetSelectFlag4() { return job->params.GetRankValue(job->GetCurrentRank()); }
// The four values form two pairs: A is the combo goal and B the combos counted so far, C is the
// clear goal and D the clears counted so far. Goals belong to the next rank, while GetSelectFlag4
// looks at the current one.
template <> int PoleDanceSelect::GetSelectValueA() { return job->params.GetComboGoal(job->GetNextRank()); }
template <> int PoleDanceSelect::GetSelectValueC() { return job->params.GetCountGoal(job->GetNextRank()); }
template <> int PoleDanceSelect::GetSelectValueB() { return JobRecords::GetPoleComboCount(JobRecordsPtr); }
template <> int PoleDanceSelect::GetSelectValueD() { return JobRecords::GetPoleClearCount(JobRecordsPtr); }

// The result points into the state's single text_ buffer, which GetDifficultyName fills as well,
// so a caller has to use or copy one text before it asks for the next.
template <> const uint16_t* PoleDanceSelect::GetTitleLine(bool firstLine) {
    ArbeitCopyLineText(text_, 64, job->GetMessage(firstLine ? "MR1_0004" : "MR1_0003"));
    return text_;
}

template <> const uint16_t* PoleDanceSelect::GetDifficultyName(uint8_t index) {
    ArbeitCopyLineText(text_, 64, job->GetRankName(index));
    return text_;
}

template <> void PoleDanceSelect::OnFadedOut() { job->SetState(PoleDanceResource::kOpening); }

template <> void PoleDanceSelect::UpdateBackground(float dt) {
    // Takes the step through the state's GetDeltaTime, so whatever that does to the clock holds
    // for the backdrop too. The other two windows pass dt on as it comes.
    const float d = GetDeltaTime(dt);
    job->UpdateBackdrop(d);
}

template <> void PoleDanceSelect::DrawBackground() { job->DrawBackdrop(); }

template <> void PoleDanceSelect::OnDecided(uint8_t difficulty, uint8_t challenge) {
    // The record's flag is set here but not cleared: a choice without a challenge leaves an
    // earlier flag standing until a promotion resets it. rankChallenge in the resource follows
    // this choice alone, and it decides whether the rank window counts the play.
    if (challenge) JobRecords::SetPoleChallenge(JobRecordsPtr, 1);
    job->rankChallenge = challenge ? 1 : 0;
    job->SetDifficulty(difficulty);
    job->audio.PlaySe(23, 0, 0.0f);
}

template <> uint8_t PoleDanceSelect::GetSelectFlag5() { return JobRecords::GetPoleChallenge(JobRecordsPtr); }

template <> int PoleDanceSelect::GetDifficultyValue(uint8_t index) {
    // An index above 5 gives 0 and does not reach the pay table. The index is unsigned, so no
    // lower bound is needed.
    return index <= 5 ? job->params.GetTargetPay(index) : 0;
}

// The pay-out.

PoleDanceResultState::PoleDanceResultState(PoleDanceResource* r) : ArbeitJobResultState(r) {
    // This runs when the scene builds the state, so the camera mode and the hidden pole are
    // settled before the window first draws its backdrop.
    GetSceneManager()->EndLoading();
    job->camera.SetMode(0);
    job->SetPoleVisible(false);
}

// At the top rank the next rank is the current one: no rank result follows.
template <> bool PoleDanceResult::ShouldLeaveScene() { return job->GetCurrentRank() == job->GetNextRank(); }
template <> uint8_t PoleDanceResult::GetResultFlag1() { return job->difficulty; }
template <> uint8_t PoleDanceResult::GetResultFlag2() { return job->requestFlag; }
template <> int PoleDanceResult::GetResultValue1() { return JobRecords::GetPolePayRecord(JobRecordsPtr); }
template <> int PoleDanceResult::GetResultValue2() { return job->tips; }
template <> int PoleDanceResult::GetResultValue3() { return job->GetPay(); }
template <> void PoleDanceResult::GoToNextState() { job->SetState(PoleDanceResource::kRank); }
template <> void PoleDanceResult::UpdateBackground(float dt) { job->UpdateBackdrop(dt); }
template <> void PoleDanceResult::DrawBackground() { job->DrawBackdrop(); }

// The pay is read once, so the voice, the trace, the money and the record agree on the amount.
// Nothing here marks the result as paid, so the caller has to run this once for a pay-out.
template <> void PoleDanceResult::CommitResult() {
    const int pay = job->GetPay();
    int cue;
    // Pay equal to the target counts as reached. With a target of 5000, a cleared play paying 5000
    // gets cue 42, and one paying 4999 gets 43 plus a random step. A play that was not cleared
    // draws from 47 upwards whatever it pays.
    if (job->cleared)
        cue = pay >= job->params.GetTargetPay(job->difficulty) ? 42 : 43 + int(GetRandom()->Next(4));
    else
        cue = 47 + int(GetRandom()->Next(3));
    job->audio.PlaySe(cue, 1, 0.0f);
    HostTrace::Event("PoleDance::Paid", pay);
    AddMoney(PlayerDataPtr, pay);
    JobRecords::AddPolePay(JobRecordsPtr, pay);
}

template <> void PoleDanceResult::GetLineText(uint16_t* out, int capacity, int line) {
    const PoleDanceParameterFile& p = job->params;
    const uint8_t d = job->difficulty;
    char text[200] = {0};
    switch (line) {
        case 5:
            std::snprintf(text, sizeof text, "%s", job->GetMessage("MR1_0001"));
            break;
        case 6: {
            char count[64], each[64];
            ArbeitFormatNumberText(count, sizeof count, job->GetMessage("MR0_0008"), job->levelUps);
            NumberText(each, sizeof each, p.GetLevelPay(d, 1));
            std::snprintf(text, sizeof text, "%s%s%s", count, job->GetMessage("MR0_0011"), each);
            break;
        }
        case 7:
            NumberText(text, sizeof text, p.GetLevelPay(d, job->levelUps));
            break;
        case 8:
            std::snprintf(text, sizeof text, "%s", job->GetMessage("MR0_0013"));
            break;
        case 9:
            if (job->cleared)
                ArbeitFormatNumberText(text, sizeof text, job->GetMessage("MR0_0010"), job->misses);
            else
                std::snprintf(text, sizeof text, "%s", job->GetMessage("MR0_0012"));
            break;
        case 10:
            NumberText(text, sizeof text, job->cleared ? p.GetClearBonus(d, job->misses) : 0);
            break;
        default:
            // The base writes to out itself. Returning at once keeps the conversion below from
            // overwriting that with the empty text.
            ArbeitResultState::GetLineText(out, capacity, line);
            return;
    }
    ArbeitCopyLineText(out, capacity, text);
}

template <> int PoleDanceResult::GetTitleIndex() { return job->GetCurrentRank(); }

template <> const uint16_t* PoleDanceResult::GetTitleText(uint8_t index) {
    ArbeitCopyLineText(text_, 64, job->GetRankName(index));
    return text_;
}

// The rank progress; the counts are 8-bit and wrap as the records keep them.

PoleDanceRankResultState::PoleDanceRankResultState(PoleDanceResource* r) : ArbeitJobRankResultState(r) {
    // Without a challenge the records stay untouched. With one, clears and combos are judged
    // separately, so a play that was not cleared can still count a combo, and one play can raise
    // both.
    if (!job->rankChallenge) return;
    if (job->cleared)
        JobRecords::SetPoleClearCount(JobRecordsPtr, uint8_t(JobRecords::GetPoleClearCount(JobRecordsPtr) + 1));
    if (job->maxCombo >= job->params.GetComboGoal(job->GetNextRank()))
        JobRecords::SetPoleComboCount(JobRecordsPtr, uint8_t(JobRecords::GetPoleComboCount(JobRecordsPtr) + 1));
}

PoleDanceRankResultState::~PoleDanceRankResultState() {
    // The window is still alive here, since members are destroyed after the destructor's body, so
    // it can be asked for its verdict. Without a promotion the counts stay for the next challenge.
    if (!window.IsPromoted()) return;
    JobRecords::SetPoleRank(JobRecordsPtr, job->GetNextRank());
    JobRecords::SetPoleClearCount(JobRecordsPtr, 0);
    JobRecords::SetPoleComboCount(JobRecordsPtr, 0);
    JobRecords::SetPoleChallenge(JobRecordsPtr, 0);
}

template <> uint8_t PoleDanceRank::GetRankFlag1() { return uint8_t(job->rankChallenge); }
template <> uint8_t PoleDanceRank::GetRankFlag2() { return job->difficulty; }
template <> uint8_t PoleDanceRank::GetRankFlag3() { return job->requestFlag; }
template <> int PoleDanceRank::GetRankValue() { return 0; }
template <> int PoleDanceRank::GetRankValueA() { return job->maxCombo; }
template <> uint8_t PoleDanceRank::GetRankFlag4() { return job->GetCurrentRank(); }
template <> uint8_t PoleDanceRank::GetRankFlag5() { return job->GetNextRank(); }
template <> int PoleDanceRank::GetRankValueB() { return job->params.GetComboGoal(job->GetNextRank()); }
template <> int PoleDanceRank::GetRankValueC() { return JobRecords::GetPoleComboCount(JobRecordsPtr); }
template <> int PoleDanceRank::GetRankValueD() { return job->params.GetCountGoal(job->GetNextRank()); }
template <> int PoleDanceRank::GetRankValueE() { return JobRecords::GetPoleClearCount(JobRecordsPtr); }
template <> void PoleDanceRank::UpdateBackground(float dt) { job->UpdateBackdrop(dt); }
template <> void PoleDanceRank::DrawBackground() { job->DrawBackdrop(); }

template <> const uint16_t* PoleDanceRank::GetRankText(uint8_t index) {
    ArbeitCopyLineText(text_, 64, job->GetRankName(index));
    return text_;
}

template <> void PoleDanceRank::OnWindowEvent() { job->audio.PlaySe(24, 0, 0.0f); }
