/*
 * Feeds the shared job windows with the gelato job's data through explicit specializations of
 * their template hooks. A choice in the first window stores the difficulty and rank-attempt flag
 * on the job and requests the play state. After the shift, the wage window pays the player and
 * requests the rank state. The rank window adds the shift to the recorded counts when it is built
 * and applies a promotion when it is destroyed. The job resource carries data between the windows,
 * and JobRecords keeps what outlasts a shift.
 */
#include "scene/arbeit/gelato/GelatoWindowStates.h"

#include <cstdio>

#include "host/JobRecords.h"
#include "host/PlayerMoney.h"
#include "host/SceneManager.h"
#include "host/TextCodes.h"
#include "host/Trace.h"
#include "scene/arbeit/gelato/GelatoResource.h"
#include "scene/common/StaticInit.h"
#include "scene/common/arbeit/ArbeitMessageText.h"

OVERLAY_STATIC_INIT_PLAIN()

// The jobs' shared window states over this job's resource; the hooks below are this job's.
using GelatoSelect = ArbeitJobDifficultSelectState<GelatoResource>;
using GelatoResult = ArbeitJobResultState<GelatoResource>;
using GelatoRank = ArbeitJobRankResultState<GelatoResource>;
// Declared ahead of use because OnDecided and CommitResult call these hooks above their
// definitions. C++ requires an explicit specialization to be declared before a use that would
// otherwise instantiate the general template.
template <> void GelatoSelect::OnChosen(uint8_t difficulty, bool rankAttempt);
template <> void GelatoResult::Settle();

namespace {
constexpr int kGelatoWindowStatesMusicStream = 3;
enum GelatoWindowStatesCue { kCueChosen = 137, kGelatoWindowStatesCueGoodPay = 138, kGelatoWindowStatesCuePoorPay = 139, kCueRank = 140 };
// The value the rank window is given beside the gelato's counts.
constexpr int kGelatoWindowStatesRankWindowValue = 852;
}  // namespace

GelatoDifficultSelectState::GelatoDifficultSelectState(GelatoResource* r) : ArbeitJobDifficultSelectState(r) {}
GelatoDifficultSelectState::~GelatoDifficultSelectState() {}

// Calls the Enter of ArbeitDifficultSelectState by name and then starts this job's stream.
template <> void GelatoSelect::Enter() {
    ArbeitDifficultSelectState::Enter();
    job->audio.PlayStream(kGelatoWindowStatesMusicStream, 0);
}

template <> uint8_t GelatoSelect::GetSelectFlag1() { return job->sceneFlag; }
// The flags pair the recorded rank with the one above it. The combo and clear needs below are
// looked up for the next rank, while GetSelectFlag4 looks up the recorded one.
template <> uint8_t GelatoSelect::GetSelectFlag2() { return job->GetRecordRank(); }
template <> uint8_t GelatoSelect::GetSelectFlag3() { return job->GetNextRank(); }
template <> uint8_t GelatoSelect::GetSelectFlag4() { return job->params.GetRankParam(job->GetRecordRank()); }
template <> int GelatoSelect::GetSelectValueA() { return job->params.GetComboNeed(job->GetNextRank()); }
template <> int GelatoSelect::GetSelectValueC() { return job->params.GetClearNeed(job->GetNextRank()); }
// Progress so far, counted by the rank window's constructor and shown against the needs returned
// by A and C.
template <> int GelatoSelect::GetSelectValueB() { return JobRecords::GetGelatoComboPasses(JobRecordsPtr); }
template <> int GelatoSelect::GetSelectValueD() { return JobRecords::GetGelatoClears(JobRecordsPtr); }

// The result lies in the shared text_ buffer, which GetDifficultyName also fills. A caller must
// use or copy one line before asking for the next.
template <> const uint16_t* GelatoSelect::GetTitleLine(bool firstLine) {
    ArbeitCopyLineText(text_, 32, job->GetMessage(firstLine ? "MR3_0004" : "MR3_0003"));
    return text_;
}

template <> const uint16_t* GelatoSelect::GetDifficultyName(uint8_t index) {
    ArbeitCopyLineText(text_, 32, job->GetRankName(index));
    return text_;
}

// Only requests the change: SceneGelato::RequestedStateId reports this id, and NewState builds the
// play state from it.
template <> void GelatoSelect::OnFadedOut() { job->SetStateId(GelatoResource::kPlay); }
template <> void GelatoSelect::UpdateBackground(float dt) { job->UpdateBackdrop(dt); }
template <> void GelatoSelect::DrawBackground() { job->DrawBackdrop(); }
template <> void GelatoSelect::OnDecided(uint8_t difficulty, uint8_t rankAttempt) {
    OnChosen(difficulty, rankAttempt != 0);
}

// The job receives the flag for either choice, but the record is written only for a rank attempt.
// A plain shift therefore leaves a flag already in the record as it was; a promotion clears it.
template <> void GelatoSelect::OnChosen(uint8_t difficulty, bool rankAttempt) {
    if (rankAttempt) JobRecords::SetGelatoRankAttempt(JobRecordsPtr, 1);
    job->SetRankAttempt(rankAttempt);
    job->difficulty = difficulty;
    job->audio.PlaySe(kCueChosen, 0, 0.0f);
}

template <> uint8_t GelatoSelect::GetSelectFlag5() {
    return uint8_t(JobRecords::GetGelatoSelectValue(JobRecordsPtr));
}
template <> int GelatoSelect::GetDifficultyValue(uint8_t index) { return job->params.GetTargetWage(index); }

// EndLoading is called on construction, so it runs before this window's first Enter.
GelatoResultState::GelatoResultState(GelatoResource* r) : ArbeitJobResultState(r) {
    GetSceneManager()->EndLoading();
}
GelatoResultState::~GelatoResultState() {}

// At the top rank the next rank is the recorded one: no rank result follows.
template <> bool GelatoResult::ShouldLeaveScene() { return job->GetRecordRank() == job->GetNextRank(); }
template <> uint8_t GelatoResult::GetResultFlag1() { return job->difficulty; }
template <> uint8_t GelatoResult::GetResultFlag2() { return job->sceneFlag; }
template <> int GelatoResult::GetResultValue1() { return JobRecords::GetGelatoResultValue(JobRecordsPtr); }
template <> int GelatoResult::GetResultValue2() { return job->tips; }
template <> int GelatoResult::GetResultValue3() { return job->ComputeWage(); }
template <> void GelatoResult::GoToNextState() { job->SetStateId(GelatoResource::kRank); }
template <> void GelatoResult::UpdateBackground(float dt) { job->UpdateBackdrop(dt); }
template <> void GelatoResult::DrawBackground() { job->DrawBackdrop(); }
template <> void GelatoResult::CommitResult() { Settle(); }

// Pays the shift's wage. Nothing here remembers that it was paid, so each call adds the money
// again and must happen once per shift.
template <> void GelatoResult::Settle() {
    const int wage = job->ComputeWage();
    // Reaching the target is enough for the good cue: with a target of 500, a wage of 500 plays
    // 138 and 499 plays 139. A wage of zero or less plays neither. The casts do not change the
    // wage, which is already positive here.
    if (wage > 0)
        job->audio.PlaySe(
            unsigned(wage) >= unsigned(job->params.GetTargetWage(job->difficulty)) ? kGelatoWindowStatesCueGoodPay : kGelatoWindowStatesCuePoorPay,
            -1, 0.0f);
    HostTrace::Event("Gelato::Paid", wage);
    // Outside the test above, so a zero wage is also passed to the player's money and to the
    // records.
    AddMoney(PlayerDataPtr, wage);
    JobRecords::AddGelatoWage(JobRecordsPtr, wage);
}

namespace {
// "<count text> x <pay each>": the count through the one-number formatter.
void CountLine(GelatoResource* g, uint16_t* out, int capacity, int count, int each) {
    // Built as narrow text and converted once at the end. Both snprintf and the array sizes bound
    // the pieces, so overlong text is cut rather than overrun.
    char counted[64];
    ArbeitFormatNumberText(counted, sizeof counted, g->GetMessage("MR0_0008"), count);
    uint16_t number[64];
    FormatNumberText(number, 64, each, 1, 0);
    char eachText[64] = {0};
    // The number formatter writes 16-bit units, and the cast keeps the low byte, which is enough
    // for plain digits. Stopping at 63 leaves the final zero from the initializer as the
    // terminator.
    for (int i = 0; i < 63 && number[i]; ++i) eachText[i] = char(number[i]);
    char text[200];
    std::snprintf(text, sizeof text, "%s%s%s", counted, g->GetMessage("MR0_0011"), eachText);
    ArbeitCopyLineText(out, capacity, text);
}

// Clears the whole buffer first, so no characters of an earlier, longer number remain. A capacity
// of zero writes nothing.
void NumberLine(uint16_t* out, int capacity, int value) {
    for (int i = 0; i < capacity; ++i) out[i] = 0;
    if (capacity > 0) FormatNumberText(out, capacity, value, 1, 0);
}
}  // namespace

// Lines come in threes of label, detail and amount: 5 to 7 for normal cones, 8 to 10 for special
// ones, 11 to 13 for the clear bonus. Other line numbers go to the shared window.
template <> void GelatoResult::GetLineText(uint16_t* out, int capacity, int line) {
    const uint8_t d = job->difficulty;
    const GelatoParameterFile& p = job->params;
    switch (line) {
        case 5:
            ArbeitCopyLineText(out, capacity, job->GetMessage("MR3_0001"));
            return;
        case 6:
            // The pay for one cone is GetConePay with a count of 1. The amount line asks the same
            // function for the full count, so both come from one table of pay.
            CountLine(job, out, capacity, job->normalServed, p.GetConePay(d, 1, false));
            return;
        case 7:
            NumberLine(out, capacity, p.GetConePay(d, job->normalServed, false));
            return;
        case 8:
            ArbeitCopyLineText(out, capacity, job->GetMessage("MR3_0002"));
            return;
        case 9:
            CountLine(job, out, capacity, job->specialServed, p.GetConePay(d, 1, true));
            return;
        case 10:
            NumberLine(out, capacity, p.GetConePay(d, job->specialServed, true));
            return;
        case 11:
            ArbeitCopyLineText(out, capacity, job->GetMessage("MR0_0013"));
            return;
        case 12:
            if (job->cleared) {
                char text[64];
                ArbeitFormatNumberText(text, sizeof text, job->GetMessage("MR0_0010"), job->misses);
                ArbeitCopyLineText(out, capacity, text);
            } else {
                ArbeitCopyLineText(out, capacity, job->GetMessage("MR0_0012"));
            }
            return;
        case 13:
            NumberLine(out, capacity, job->cleared ? p.GetClearBonus(d, job->misses) : 0);
            return;
        default:
            ArbeitResultState::GetLineText(out, capacity, line);
            return;
    }
}

template <> int GelatoResult::GetTitleIndex() { return job->GetRecordRank(); }

template <> const uint16_t* GelatoResult::GetTitleText(uint8_t index) {
    ArbeitCopyLineText(text_, 32, job->GetRankName(index));
    return text_;
}

// A rank-attempt shift counts before the window opens; the counts are 8-bit
// and wrap as the records keep them.
GelatoRankResultState::GelatoRankResultState(GelatoResource* r) : ArbeitJobRankResultState(r) {
    // The two counts are independent, so one shift can raise both, either or neither. With a combo
    // need of 10, a best combo of 10 counts and 9 does not. Ordinary shifts leave the records
    // alone.
    if (!job->GetRankAttempt()) return;
    if (job->cleared)
        JobRecords::SetGelatoClears(JobRecordsPtr, uint8_t(JobRecords::GetGelatoClears(JobRecordsPtr) + 1));
    if (job->maxCombo >= job->params.GetComboNeed(job->GetNextRank()))
        JobRecords::SetGelatoComboPasses(JobRecordsPtr,
                                         uint8_t(JobRecords::GetGelatoComboPasses(JobRecordsPtr) + 1));
}

// Promotion is written as the window goes away, so the job resource must still exist then. The
// next rank is read while the record still holds the old one. Both counts restart at zero because
// they measure progress towards a single rank.
GelatoRankResultState::~GelatoRankResultState() {
    if (!window.IsPromoted()) return;
    JobRecords::SetGelatoRank(JobRecordsPtr, job->GetNextRank());
    JobRecords::SetGelatoClears(JobRecordsPtr, 0);
    JobRecords::SetGelatoComboPasses(JobRecordsPtr, 0);
    JobRecords::SetGelatoRankAttempt(JobRecordsPtr, 0);
}

template <> uint8_t GelatoRank::GetRankFlag1() { return job->rankAttempt; }
template <> uint8_t GelatoRank::GetRankFlag2() { return job->difficulty; }
template <> uint8_t GelatoRank::GetRankFlag3() { return job->sceneFlag; }
template <> int GelatoRank::GetRankValue() { return kGelatoWindowStatesRankWindowValue; }
template <> int GelatoRank::GetRankValueA() { return job->maxCombo; }
template <> uint8_t GelatoRank::GetRankFlag4() { return job->GetRecordRank(); }
template <> uint8_t GelatoRank::GetRankFlag5() { return job->GetNextRank(); }
template <> int GelatoRank::GetRankValueB() { return job->params.GetComboNeed(job->GetNextRank()); }
// Already includes the shift just played, because the constructor raised the count before the
// window could ask.
template <> int GelatoRank::GetRankValueC() { return JobRecords::GetGelatoComboPasses(JobRecordsPtr); }
template <> int GelatoRank::GetRankValueD() { return job->params.GetClearNeed(job->GetNextRank()); }
template <> int GelatoRank::GetRankValueE() { return JobRecords::GetGelatoClears(JobRecordsPtr); }
template <> void GelatoRank::UpdateBackground(float dt) { job->UpdateBackdrop(dt); }
template <> void GelatoRank::DrawBackground() { job->DrawBackdrop(); }

// Returns the shared text_ buffer, which the next call overwrites.
template <> const uint16_t* GelatoRank::GetRankText(uint8_t index) {
    ArbeitCopyLineText(text_, 32, job->GetRankName(index));
    return text_;
}

template <> void GelatoRank::OnWindowEvent() { job->audio.PlaySe(kCueRank, 0, 0.0f); }
