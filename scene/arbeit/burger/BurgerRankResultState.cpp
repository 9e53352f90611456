/*
 * Counts a finished rank-attempt shift in the job records, feeds the shared rank window its
 * numbers and stores a promotion. The constructor raises the counts first, so the hooks that read
 * the records already include this shift. The destructor acts on the window's verdict, which is
 * why a promotion reaches the records only when the state is destroyed.
 */
#include "scene/arbeit/burger/BurgerRankResultState.h"

#include "host/JobRecords.h"
#include "scene/arbeit/burger/BurgerResource.h"
#include "scene/common/StaticInit.h"
#include "scene/common/arbeit/ArbeitMessageText.h"

OVERLAY_STATIC_INIT_PLAIN()

// The jobs' shared window states over this job's resource; the hooks below are this job's.
using BurgerRank = ArbeitJobRankResultState<BurgerResource>;

namespace {
constexpr int kRankCue = 177;
// The value the rank window is given beside the burger's counts.
constexpr int kRankWindowValue = 851;
}  // namespace

// A rank-attempt shift counts before the window opens; the counts are
// 8-bit and wrap as the records keep them.
BurgerRankResultState::BurgerRankResultState(BurgerResource* r) : ArbeitJobRankResultState(r) {
    // Outside a rank attempt the stored counts stay as they are, and the hooks report them
    // unchanged.
    if (!job->IsRankAttempt()) return;
    if (job->cleared)
        JobRecords::SetBurgerClears(JobRecordsPtr, uint8_t(JobRecords::GetBurgerClears(JobRecordsPtr) + 1));
    // Tested apart from the clear: a failed shift can still earn a streak pass, and a cleared one
    // can miss it. Reaching the need exactly is enough.
    if (job->bestStreak >= job->params.GetStreakNeed(job->GetNextRank()))
        JobRecords::SetBurgerStreakPasses(JobRecordsPtr, uint8_t(JobRecords::GetBurgerStreakPasses(JobRecordsPtr) + 1));
}

BurgerRankResultState::~BurgerRankResultState() {
    // Without a promotion the counts and the attempt flag stay in the records, so later attempts
    // add to them.
    if (!window.IsPromoted()) return;
    // GetNextRank is worked out from the recorded rank, so once this is stored the same call
    // answers for the new rank. The counts below belonged to the old step and start again from 0.
    JobRecords::SetBurgerRank(JobRecordsPtr, job->GetNextRank());
    JobRecords::SetBurgerClears(JobRecordsPtr, 0);
    JobRecords::SetBurgerStreakPasses(JobRecordsPtr, 0);
    JobRecords::SetBurgerRankAttempt(JobRecordsPtr, 0);
}

template <> uint8_t BurgerRank::GetRankFlag1() { return job->rankAttempt; }
template <> uint8_t BurgerRank::GetRankFlag2() { return job->difficulty; }
template <> uint8_t BurgerRank::GetRankFlag3() { return job->launchedWithParameter; }
template <> int BurgerRank::GetRankValue() { return kRankWindowValue; }
template <> int BurgerRank::GetRankValueA() { return job->bestStreak; }
template <> uint8_t BurgerRank::GetRankFlag4() { return job->GetRecordRank(); }
template <> uint8_t BurgerRank::GetRankFlag5() { return job->GetNextRank(); }
// The best streak in GetRankValueA is measured against this length, while the passes in
// GetRankValueC count the shifts that reached it.
template <> int BurgerRank::GetRankValueB() { return job->params.GetStreakNeed(job->GetNextRank()); }
template <> int BurgerRank::GetRankValueC() { return JobRecords::GetBurgerStreakPasses(JobRecordsPtr); }
template <> int BurgerRank::GetRankValueD() { return job->params.GetClearNeed(job->GetNextRank()); }
template <> int BurgerRank::GetRankValueE() { return JobRecords::GetBurgerClears(JobRecordsPtr); }
template <> void BurgerRank::UpdateBackground(float dt) { job->UpdateBackdrop(dt); }
template <> void BurgerRank::DrawBackground() { job->DrawBackdrop(); }

template <> const uint16_t* BurgerRank::GetRankText(uint8_t index) {
    // Each call overwrites text_, so a returned pointer shows the latest name asked for.
    ArbeitCopyLineText(text_, 32, job->GetRankName(index));
    return text_;
}

template <> void BurgerRank::OnWindowEvent() { job->audio.PlaySe(kRankCue, 0, 0.0f); }
