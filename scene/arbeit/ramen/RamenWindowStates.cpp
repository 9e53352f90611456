/*
 * Feeds the ramen job's figures to the three shared windows and writes the outcome back to the job
 * records. The choice window puts the difficulty, start level and rank-attempt flag on the shared
 * resource; the pay-out window later reads pay, misses and specials from it, turns them into text
 * and pays the money. The rank window counts an attempt when it is built and applies a promotion
 * when it is destroyed. The windows move on by setting a state id on the resource, which has to
 * outlive them because they use it up to their destructors.
 */
#include "scene/arbeit/ramen/RamenWindowStates.h"

#include <cstdio>

#include "host/JobRecords.h"
#include "host/PlayerMoney.h"
#include "host/SceneManager.h"
#include "host/TextCodes.h"
#include "host/Trace.h"
#include "scene/arbeit/ramen/RamenResource.h"
#include "scene/common/StaticInit.h"
#include "scene/common/arbeit/ArbeitMessageText.h"

OVERLAY_STATIC_INIT_PLAIN()

// The jobs' shared window states over this job's resource; the hooks below are this job's.
using RamenSelect = ArbeitJobDifficultSelectState<RamenResource>;
using RamenResult = ArbeitJobResultState<RamenResource>;
using RamenRank = ArbeitJobRankResultState<RamenResource>;
// OnDecided and CommitResult call these two before their definitions appear, and C++ wants a
// specialisation declared before its first use. Without these lines the calls could pick up the
// template's general version.
template <> void RamenSelect::OnChosen(uint8_t difficulty, bool rankAttempt);
template <> void RamenResult::Settle();

namespace {
constexpr int kRamenWindowStatesMusicStream = 2;
enum RamenWindowStatesCue { kRamenWindowStatesCueChosen = 84, kRamenWindowStatesCueGoodPay = 85, kRamenWindowStatesCuePoorPay = 86, kRamenWindowStatesCueRank = 87 };
// The value the rank window is given beside the ramen's counts.
constexpr int kRamenWindowStatesRankWindowValue = 850;
}  // namespace

RamenDifficultSelectState::RamenDifficultSelectState(RamenResource* r) : ArbeitJobDifficultSelectState(r) {}
RamenDifficultSelectState::~RamenDifficultSelectState() {}

// The shared entry runs first, then the job's music starts on top of it.
template <> void RamenSelect::Enter() {
    ArbeitDifficultSelectState::Enter();
    job->audio.PlayStream(kRamenWindowStatesMusicStream, 0);
}

template <> uint8_t RamenSelect::GetSelectFlag1() { return job->byRequest; }
template <> uint8_t RamenSelect::GetSelectFlag2() { return job->GetRecordRank(); }
template <> uint8_t RamenSelect::GetSelectFlag3() { return job->GetNextRank(); }
template <> uint8_t RamenSelect::GetSelectFlag4() { return job->params.GetRankParam(job->GetRecordRank()); }
// A and C are what the next rank asks for, B and D what the records hold towards it so far. A
// pairs with B for streaks and C with D for clears, so a change to one of a pair needs the other
// checked.
template <> int RamenSelect::GetSelectValueA() { return job->params.GetStreakNeed(job->GetNextRank()); }
template <> int RamenSelect::GetSelectValueC() { return job->params.GetClearNeed(job->GetNextRank()); }
template <> int RamenSelect::GetSelectValueB() { return JobRecords::GetRamenStreakPasses(JobRecordsPtr); }
template <> int RamenSelect::GetSelectValueD() { return JobRecords::GetRamenClears(JobRecordsPtr); }

// The result lives in text_, which GetDifficultyName also writes. A caller has to finish with one
// text before asking for the next, as the same pointer comes back with new contents.
template <> const uint16_t* RamenSelect::GetTitleLine(bool firstLine) {
    ArbeitCopyLineText(text_, 32, job->GetMessage(firstLine ? "MR2_0004" : "MR2_0003"));
    return text_;
}

template <> const uint16_t* RamenSelect::GetDifficultyName(uint8_t index) {
    ArbeitCopyLineText(text_, 32, job->GetDifficultyName(index));
    return text_;
}

// The state id is only a request: SceneRamen reports it through RequestedStateId and builds the
// play state from it.
template <> void RamenSelect::OnFadedOut() { job->SetStateId(RamenResource::kPlay); }
// Behind the difficulty window the camera is posed without moving on.
template <> void RamenSelect::UpdateBackground(float dt) {
    GetDeltaTime(dt);
    job->camera.Update(0.0f);
    job->UpdateStage(dt);
}
template <> void RamenSelect::DrawBackground() { job->DrawBackdrop(); }
// The window hands over a byte; any value but zero counts as a rank attempt.
template <> void RamenSelect::OnDecided(uint8_t difficulty, uint8_t rankAttempt) {
    OnChosen(difficulty, rankAttempt != 0);
}

// Sets up the shift that play will run. The recorded attempt flag is only ever raised here, so an
// ordinary shift leaves it as it was, while the resource's own flag is set either way and is what
// the rank window tests later.
template <> void RamenSelect::OnChosen(uint8_t difficulty, bool rankAttempt) {
    if (rankAttempt) JobRecords::SetRamenRankAttempt(JobRecordsPtr, 1);
    job->SetRankAttempt(rankAttempt);
    job->difficulty = difficulty;
    job->level = job->params.GetStartLevel(difficulty);
    job->audio.PlaySe(kRamenWindowStatesCueChosen, 0, 0.0f);
}

template <> uint8_t RamenSelect::GetSelectFlag5() { return uint8_t(JobRecords::GetRamenSelectValue(JobRecordsPtr)); }
// The same target pay that Settle compares the earnings with to pick its sound.
template <> int RamenSelect::GetDifficultyValue(uint8_t index) { return int(job->params.GetTargetPay(index)); }

// The flawless mark is written as soon as the window is built, before any pay is settled.
RamenResultState::RamenResultState(RamenResource* r) : ArbeitJobResultState(r) {
    GetSceneManager()->EndLoading();
    JobRecords::SetJobFlawless(JobRecordsPtr, job->allServed);
}
RamenResultState::~RamenResultState() {}

// At the top rank the next rank is the recorded one: no rank result follows.
template <> bool RamenResult::ShouldLeaveScene() { return job->GetRecordRank() == job->GetNextRank(); }
template <> uint8_t RamenResult::GetResultFlag1() { return job->difficulty; }
template <> uint8_t RamenResult::GetResultFlag2() { return job->byRequest; }
template <> int RamenResult::GetResultValue1() { return JobRecords::GetRamenResultValue(JobRecordsPtr); }
template <> int RamenResult::GetResultValue2() { return job->GetEarned(); }
template <> int RamenResult::GetResultValue3() { return job->GetTotalPay(); }
template <> void RamenResult::GoToNextState() { job->SetStateId(RamenResource::kRank); }
template <> void RamenResult::UpdateBackground(float dt) { job->UpdateBackdrop(dt); }
template <> void RamenResult::DrawBackground() { job->DrawBackdrop(); }
template <> void RamenResult::CommitResult() { Settle(); }

// Pays the shift out. Each call adds the money and the wage again, so it must run once per shift.
// With a target of 5000, a pay of 4999 gets the poor cue and 5000 the good one; a pay of zero
// plays no cue but still goes through the trace and the records.
template <> void RamenResult::Settle() {
    const int pay = job->GetTotalPay();
    // The test for a positive pay also keeps the cast below sound: a negative pay would turn into
    // a huge unsigned number and pass for good pay.
    if (pay > 0)
        job->audio.PlaySe(uint32_t(pay) < job->params.GetTargetPay(job->difficulty) ? kRamenWindowStatesCuePoorPay : kRamenWindowStatesCueGoodPay, -1,
                            0.0f);
    HostTrace::Event("Ramen::Paid", pay);
    AddMoney(PlayerDataPtr, pay);
    JobRecords::AddRamenWage(JobRecordsPtr, pay);
}

namespace {
// Clears the whole buffer first, so nothing of an earlier, longer text is left behind the number.
// A capacity of zero writes nothing.
void RamenWindowStatesNumberLine(uint16_t* out, int capacity, int value) {
    for (int i = 0; i < capacity; ++i) out[i] = 0;
    if (capacity > 0) FormatNumberText(out, capacity, value, 1, 0);
}
}  // namespace

template <> void RamenResult::GetLineText(uint16_t* out, int capacity, int line) {
    const uint8_t d = job->difficulty;
    const RamenParameterFile& p = job->params;
    switch (line) {
        case 5:
            ArbeitCopyLineText(out, capacity, job->GetMessage("MR2_0001"));
            return;
        case 6: {
            char counted[64];
            ArbeitFormatNumberText(counted, sizeof counted, job->GetMessage("MR0_0008"), job->specialsDone);
            uint16_t number[64];
            FormatNumberText(number, 64, p.GetSpecialBonus(d, 1), 1, 0);
            // The number comes as 16-bit units but snprintf needs bytes, so each unit is cut to
            // its low byte. Stopping at 63 keeps the last zero of the array as the end of the
            // string.
            char each[64] = {0};
            for (int i = 0; i < 63 && number[i]; ++i) each[i] = char(number[i]);
            char text[200];
            std::snprintf(text, sizeof text, "%s%s%s", counted, job->GetMessage("MR0_0011"), each);
            ArbeitCopyLineText(out, capacity, text);
            return;
        }
        case 7:
            RamenWindowStatesNumberLine(out, capacity, p.GetSpecialBonus(d, job->specialsDone));
            return;
        case 8:
            ArbeitCopyLineText(out, capacity, job->GetMessage("MR0_0013"));
            return;
        case 9:
            if (job->allServed) {
                char text[64];
                ArbeitFormatNumberText(text, sizeof text, job->GetMessage("MR0_0010"), job->misses);
                ArbeitCopyLineText(out, capacity, text);
            } else {
                ArbeitCopyLineText(out, capacity, job->GetMessage("MR0_0012"));
            }
            return;
        case 10:
            RamenWindowStatesNumberLine(out, capacity, job->allServed ? p.GetClearBonus(d, job->misses) : 0);
            return;
        default:
            ArbeitResultState::GetLineText(out, capacity, line);
            return;
    }
}

template <> int RamenResult::GetTitleIndex() { return job->GetRecordRank(); }

template <> const uint16_t* RamenResult::GetTitleText(uint8_t index) {
    ArbeitCopyLineText(text_, 32, job->GetDifficultyName(index));
    return text_;
}

// A rank-attempt shift counts before the window opens; the counts are 8-bit
// and wrap as the records keep them.
RamenRankResultState::RamenRankResultState(RamenResource* r) : ArbeitJobRankResultState(r) {
    if (!job->IsRankAttempt()) return;
    // The two counts are independent: one shift can raise both, either or neither. The best combo
    // needs only to equal the next rank's streak need; with a need of 20, a combo of 20 passes.
    if (job->allServed)
        JobRecords::SetRamenClears(JobRecordsPtr, uint8_t(JobRecords::GetRamenClears(JobRecordsPtr) + 1));
    if (job->bestCombo >= job->params.GetStreakNeed(job->GetNextRank()))
        JobRecords::SetRamenStreakPasses(JobRecordsPtr, uint8_t(JobRecords::GetRamenStreakPasses(JobRecordsPtr) + 1));
}

// Without a promotion the counts stay, so they add up over several attempts. With one, the new
// rank is stored and both counts start again from zero, as they measure progress towards one rank
// only. Doing this at destruction keeps the old rank and counts readable while the window is open.
RamenRankResultState::~RamenRankResultState() {
    if (!window.IsPromoted()) return;
    JobRecords::SetRamenRank(JobRecordsPtr, job->GetNextRank());
    JobRecords::SetRamenClears(JobRecordsPtr, 0);
    JobRecords::SetRamenStreakPasses(JobRecordsPtr, 0);
    JobRecords::SetRamenRankAttempt(JobRecordsPtr, 0);
}

template <> uint8_t RamenRank::GetRankFlag1() { return job->rankAttempt; }
template <> uint8_t RamenRank::GetRankFlag2() { return job->difficulty; }
template <> uint8_t RamenRank::GetRankFlag3() { return job->byRequest; }
template <> int RamenRank::GetRankValue() { return kRamenWindowStatesRankWindowValue; }
template <> int RamenRank::GetRankValueA() { return job->bestCombo; }
template <> uint8_t RamenRank::GetRankFlag4() { return job->GetRecordRank(); }
template <> uint8_t RamenRank::GetRankFlag5() { return job->GetNextRank(); }
template <> int RamenRank::GetRankValueB() { return job->params.GetStreakNeed(job->GetNextRank()); }
// C and E read the records live, so once the constructor has run they already include this shift.
template <> int RamenRank::GetRankValueC() { return JobRecords::GetRamenStreakPasses(JobRecordsPtr); }
template <> int RamenRank::GetRankValueD() { return job->params.GetClearNeed(job->GetNextRank()); }
template <> int RamenRank::GetRankValueE() { return JobRecords::GetRamenClears(JobRecordsPtr); }
template <> void RamenRank::UpdateBackground(float dt) { job->UpdateBackdrop(dt); }
template <> void RamenRank::DrawBackground() { job->DrawBackdrop(); }

template <> const uint16_t* RamenRank::GetRankText(uint8_t index) {
    ArbeitCopyLineText(text_, 32, job->GetDifficultyName(index));
    return text_;
}

template <> void RamenRank::OnWindowEvent() { job->audio.PlaySe(kRamenWindowStatesCueRank, 0, 0.0f); }
