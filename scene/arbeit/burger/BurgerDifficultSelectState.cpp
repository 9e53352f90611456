/*
 * Fills the shared difficulty window with the burger job's music, texts, rank figures and records
 * by specialising the hooks of the job template. The hooks read from job and JobRecords. A
 * decision passes from OnDecided to OnChosen, which stores the difficulty and starting level that
 * the shift will use, and OnFadedOut then moves on to the play state.
 */
#include "scene/arbeit/burger/BurgerDifficultSelectState.h"

#include "host/JobRecords.h"
#include "scene/arbeit/burger/BurgerResource.h"
#include "scene/common/StaticInit.h"
#include "scene/common/arbeit/ArbeitMessageText.h"

OVERLAY_STATIC_INIT_PLAIN()

// The jobs' shared window states over this job's resource; the hooks below are this job's.
using BurgerSelect = ArbeitJobDifficultSelectState<BurgerResource>;
// Declared ahead because OnDecided calls it before its definition; a specialisation has to be
// declared before a use that would instantiate the template's own version.
template <> void BurgerSelect::OnChosen(uint8_t difficulty, bool rankAttempt);

namespace {
constexpr int kMusicStream = 4;
constexpr int kChosenCue = 174;
}  // namespace

BurgerDifficultSelectState::BurgerDifficultSelectState(BurgerResource* r) : ArbeitJobDifficultSelectState(r) {}
BurgerDifficultSelectState::~BurgerDifficultSelectState() {}

// This replaces the template's Enter, so the window's own Enter has to be called from here before
// the music starts.
template <> void BurgerSelect::Enter() {
    ArbeitDifficultSelectState::Enter();
    job->audio.PlayStream(kMusicStream, 0);
}

template <> uint8_t BurgerSelect::GetSelectFlag1() { return job->launchedWithParameter; }
template <> uint8_t BurgerSelect::GetSelectFlag2() { return job->GetRecordRank(); }
template <> uint8_t BurgerSelect::GetSelectFlag3() { return job->GetNextRank(); }
template <> uint8_t BurgerSelect::GetSelectFlag4() { return job->params.GetRankParam(job->GetRecordRank()); }
// A and B belong together, the streak the next rank needs and the passes on record; C and D pair
// up the same way for clears.
template <> int BurgerSelect::GetSelectValueA() { return job->params.GetStreakNeed(job->GetNextRank()); }
template <> int BurgerSelect::GetSelectValueC() { return job->params.GetClearNeed(job->GetNextRank()); }
template <> int BurgerSelect::GetSelectValueB() { return JobRecords::GetBurgerStreakPasses(JobRecordsPtr); }
template <> int BurgerSelect::GetSelectValueD() { return JobRecords::GetBurgerClears(JobRecordsPtr); }

// The result points into text_, which GetDifficultyName also fills, so it holds only until the
// next call of either one.
template <> const uint16_t* BurgerSelect::GetTitleLine(bool firstLine) {
    ArbeitCopyLineText(text_, 32, job->GetMessage(firstLine ? "MR4_0004" : "MR4_0003"));
    return text_;
}

template <> const uint16_t* BurgerSelect::GetDifficultyName(uint8_t index) {
    ArbeitCopyLineText(text_, 32, job->GetRankName(index));
    return text_;
}

template <> void BurgerSelect::OnFadedOut() { job->SetNextState(BurgerResource::kPlay); }
template <> void BurgerSelect::UpdateBackground(float dt) { job->UpdateBackdrop(dt); }
template <> void BurgerSelect::DrawBackground() { job->DrawBackdrop(); }

template <> void BurgerSelect::OnDecided(uint8_t difficulty, uint8_t rankAttempt) {
    OnChosen(difficulty, rankAttempt != 0);
}

// The rank attempt is written to the records only when one is made, while the resource is told
// either way. The level set here is where the first order starts; the manager moves it from there
// after each order.
template <> void BurgerSelect::OnChosen(uint8_t difficulty, bool rankAttempt) {
    if (rankAttempt) JobRecords::SetBurgerRankAttempt(JobRecordsPtr, 1);
    job->SetRankAttempt(rankAttempt);
    job->difficulty = difficulty;
    job->level = job->params.GetStartLevel(difficulty);
    job->audio.PlaySe(kChosenCue, 0, 0.0f);
}

template <> uint8_t BurgerSelect::GetSelectFlag5() {
    return uint8_t(JobRecords::GetBurgerSelectValue(JobRecordsPtr));
}

template <> int BurgerSelect::GetDifficultyValue(uint8_t index) { return job->params.GetTargetPay(index); }
