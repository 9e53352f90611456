#include "scene/arbeit/burger/BurgerRankResultState.h"

#include "host/JobRecords.h"
#include "scene/arbeit/burger/BurgerResource.h"
#include "scene/common/StaticInit.h"
#include "scene/common/arbeit/ArbeitMessageText.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr int kRankCue = 177;
// The value the rank window is given beside the burger's counts.
constexpr int kRankWindowValue = 851;
}  // namespace

// A rank-attempt shift counts before the window opens; the counts are
// 8-bit and wrap as the records keep them.
BurgerRankResultState::BurgerRankResultState(BurgerResource* r) : ArbeitRankResultState(r), burger(r), text_{} {
    if (!burger->IsRankAttempt()) return;
    if (burger->cleared)
        JobRecords::SetBurgerClears(JobRecordsPtr, uint8_t(JobRecords::GetBurgerClears(JobRecordsPtr) + 1));
    if (burger->bestStreak >= burger->params.GetStreakNeed(burger->GetNextRank()))
        JobRecords::SetBurgerStreakPasses(JobRecordsPtr, uint8_t(JobRecords::GetBurgerStreakPasses(JobRecordsPtr) + 1));
}

BurgerRankResultState::~BurgerRankResultState() {
    if (!window.IsPromoted()) return;
    JobRecords::SetBurgerRank(JobRecordsPtr, burger->GetNextRank());
    JobRecords::SetBurgerClears(JobRecordsPtr, 0);
    JobRecords::SetBurgerStreakPasses(JobRecordsPtr, 0);
    JobRecords::SetBurgerRankAttempt(JobRecordsPtr, 0);
}

uint8_t BurgerRankResultState::GetRankFlag1() { return burger->rankAttempt; }
uint8_t BurgerRankResultState::GetRankFlag2() { return burger->difficulty; }
uint8_t BurgerRankResultState::GetRankFlag3() { return burger->launchedWithParameter; }
int BurgerRankResultState::GetRankValue() { return kRankWindowValue; }
int BurgerRankResultState::GetRankValueA() { return burger->bestStreak; }
uint8_t BurgerRankResultState::GetRankFlag4() { return burger->GetRecordRank(); }
uint8_t BurgerRankResultState::GetRankFlag5() { return burger->GetNextRank(); }
int BurgerRankResultState::GetRankValueB() { return burger->params.GetStreakNeed(burger->GetNextRank()); }
int BurgerRankResultState::GetRankValueC() { return JobRecords::GetBurgerStreakPasses(JobRecordsPtr); }
int BurgerRankResultState::GetRankValueD() { return burger->params.GetClearNeed(burger->GetNextRank()); }
int BurgerRankResultState::GetRankValueE() { return JobRecords::GetBurgerClears(JobRecordsPtr); }
void BurgerRankResultState::UpdateBackground(float dt) { burger->UpdateBackdrop(dt); }
void BurgerRankResultState::DrawBackground() { burger->DrawBackdrop(); }

const uint16_t* BurgerRankResultState::GetRankText(uint8_t index) {
    ArbeitCopyLineText(text_, 32, burger->GetRankName(index));
    return text_;
}

void BurgerRankResultState::OnWindowEvent() { burger->audio.PlaySe(kRankCue, 0, 0.0f); }
