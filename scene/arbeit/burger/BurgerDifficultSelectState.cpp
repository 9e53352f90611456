#include "scene/arbeit/burger/BurgerDifficultSelectState.h"

#include "host/JobRecords.h"
#include "scene/arbeit/burger/BurgerResource.h"
#include "scene/common/StaticInit.h"
#include "scene/common/arbeit/ArbeitMessageText.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr int kMusicStream = 4;
constexpr int kChosenCue = 174;
}  // namespace

BurgerDifficultSelectState::BurgerDifficultSelectState(BurgerResource* r)
    : ArbeitDifficultSelectState(r), burger(r), text_{} {}
BurgerDifficultSelectState::~BurgerDifficultSelectState() {}

void BurgerDifficultSelectState::Enter() {
    ArbeitDifficultSelectState::Enter();
    burger->audio.PlayStream(kMusicStream, 0);
}

uint8_t BurgerDifficultSelectState::GetSelectFlag1() { return burger->launchedWithParameter; }
uint8_t BurgerDifficultSelectState::GetSelectFlag2() { return burger->GetRecordRank(); }
uint8_t BurgerDifficultSelectState::GetSelectFlag3() { return burger->GetNextRank(); }
uint8_t BurgerDifficultSelectState::GetSelectFlag4() { return burger->params.GetRankParam(burger->GetRecordRank()); }
int BurgerDifficultSelectState::GetSelectValueA() { return burger->params.GetStreakNeed(burger->GetNextRank()); }
int BurgerDifficultSelectState::GetSelectValueC() { return burger->params.GetClearNeed(burger->GetNextRank()); }
int BurgerDifficultSelectState::GetSelectValueB() { return JobRecords::GetBurgerStreakPasses(JobRecordsPtr); }
int BurgerDifficultSelectState::GetSelectValueD() { return JobRecords::GetBurgerClears(JobRecordsPtr); }

const uint16_t* BurgerDifficultSelectState::GetTitleLine(bool firstLine) {
    ArbeitCopyLineText(text_, 32, burger->GetMessage(firstLine ? "MR4_0004" : "MR4_0003"));
    return text_;
}

const uint16_t* BurgerDifficultSelectState::GetDifficultyName(uint8_t index) {
    ArbeitCopyLineText(text_, 32, burger->GetRankName(index));
    return text_;
}

void BurgerDifficultSelectState::OnFadedOut() { burger->SetNextState(BurgerResource::kPlay); }
void BurgerDifficultSelectState::UpdateBackground(float dt) { burger->UpdateBackdrop(dt); }
void BurgerDifficultSelectState::DrawBackground() { burger->DrawBackdrop(); }

void BurgerDifficultSelectState::OnDecided(uint8_t difficulty, uint8_t rankAttempt) {
    OnChosen(difficulty, rankAttempt != 0);
}

void BurgerDifficultSelectState::OnChosen(uint8_t difficulty, bool rankAttempt) {
    if (rankAttempt) JobRecords::SetBurgerRankAttempt(JobRecordsPtr, 1);
    burger->SetRankAttempt(rankAttempt);
    burger->difficulty = difficulty;
    burger->level = burger->params.GetStartLevel(difficulty);
    burger->audio.PlaySe(kChosenCue, 0, 0.0f);
}

uint8_t BurgerDifficultSelectState::GetSelectFlag5() {
    return uint8_t(JobRecords::GetBurgerSelectValue(JobRecordsPtr));
}

int BurgerDifficultSelectState::GetDifficultyValue(uint8_t index) { return burger->params.GetTargetPay(index); }
