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

namespace {
void NumberText(char* out, size_t size, int value) { std::snprintf(out, size, "%d", value); }
}  // namespace

// The difficulty choice.

PoleDanceDifficultSelectState::PoleDanceDifficultSelectState(PoleDanceResource* r)
    : ArbeitDifficultSelectState(r), pole(r), text_{} {}

void PoleDanceDifficultSelectState::Enter() {
    ArbeitDifficultSelectState::Enter();
    pole->audio.PlayStream(0, 0);
}

uint8_t PoleDanceDifficultSelectState::GetSelectFlag1() { return pole->requestFlag; }
uint8_t PoleDanceDifficultSelectState::GetSelectFlag2() { return pole->GetCurrentRank(); }
uint8_t PoleDanceDifficultSelectState::GetSelectFlag3() { return pole->GetNextRank(); }
uint8_t PoleDanceDifficultSelectState::GetSelectFlag4() { return pole->params.GetRankValue(pole->GetCurrentRank()); }
int PoleDanceDifficultSelectState::GetSelectValueA() { return pole->params.GetComboGoal(pole->GetNextRank()); }
int PoleDanceDifficultSelectState::GetSelectValueC() { return pole->params.GetCountGoal(pole->GetNextRank()); }
int PoleDanceDifficultSelectState::GetSelectValueB() { return JobRecords::GetPoleComboCount(JobRecordsPtr); }
int PoleDanceDifficultSelectState::GetSelectValueD() { return JobRecords::GetPoleClearCount(JobRecordsPtr); }

const uint16_t* PoleDanceDifficultSelectState::GetTitleLine(bool firstLine) {
    ArbeitCopyLineText(text_, 64, pole->GetMessage(firstLine ? "MR1_0004" : "MR1_0003"));
    return text_;
}

const uint16_t* PoleDanceDifficultSelectState::GetDifficultyName(uint8_t index) {
    ArbeitCopyLineText(text_, 64, pole->GetRankName(index));
    return text_;
}

void PoleDanceDifficultSelectState::OnFadedOut() { pole->SetState(PoleDanceResource::kOpening); }

void PoleDanceDifficultSelectState::UpdateBackground(float dt) {
    const float d = GetDeltaTime(dt);
    pole->UpdateBackdrop(d);
}

void PoleDanceDifficultSelectState::DrawBackground() { pole->DrawBackdrop(); }

void PoleDanceDifficultSelectState::OnDecided(uint8_t difficulty, uint8_t challenge) {
    if (challenge) JobRecords::SetPoleChallenge(JobRecordsPtr, 1);
    pole->rankChallenge = challenge ? 1 : 0;
    pole->SetDifficulty(difficulty);
    pole->audio.PlaySe(23, 0, 0.0f);
}

uint8_t PoleDanceDifficultSelectState::GetSelectFlag5() { return JobRecords::GetPoleChallenge(JobRecordsPtr); }

int PoleDanceDifficultSelectState::GetDifficultyValue(uint8_t index) {
    return index <= 5 ? pole->params.GetTargetPay(index) : 0;
}

// The pay-out.

PoleDanceResultState::PoleDanceResultState(PoleDanceResource* r) : ArbeitResultState(r), pole(r), text_{} {
    GetSceneManager()->EndLoading();
    pole->camera.SetMode(0);
    pole->SetPoleVisible(false);
}

// At the top rank the next rank is the current one: no rank result follows.
bool PoleDanceResultState::ShouldLeaveScene() { return pole->GetCurrentRank() == pole->GetNextRank(); }
uint8_t PoleDanceResultState::GetResultFlag1() { return pole->difficulty; }
uint8_t PoleDanceResultState::GetResultFlag2() { return pole->requestFlag; }
int PoleDanceResultState::GetResultValue1() { return JobRecords::GetPolePayRecord(JobRecordsPtr); }
int PoleDanceResultState::GetResultValue2() { return pole->tips; }
int PoleDanceResultState::GetResultValue3() { return pole->GetPay(); }
void PoleDanceResultState::GoToNextState() { pole->SetState(PoleDanceResource::kRank); }
void PoleDanceResultState::UpdateBackground(float dt) { pole->UpdateBackdrop(dt); }
void PoleDanceResultState::DrawBackground() { pole->DrawBackdrop(); }

void PoleDanceResultState::CommitResult() {
    const int pay = pole->GetPay();
    int cue;
    if (pole->cleared)
        cue = pay >= pole->params.GetTargetPay(pole->difficulty) ? 42 : 43 + int(GetRandom()->Next(4));
    else
        cue = 47 + int(GetRandom()->Next(3));
    pole->audio.PlaySe(cue, 1, 0.0f);
    HostTrace::Event("PoleDance::Paid", pay);
    AddMoney(PlayerDataPtr, pay);
    JobRecords::AddPolePay(JobRecordsPtr, pay);
}

void PoleDanceResultState::GetLineText(uint16_t* out, int capacity, int line) {
    const PoleDanceParameterFile& p = pole->params;
    const uint8_t d = pole->difficulty;
    char text[200] = {0};
    switch (line) {
        case 5:
            std::snprintf(text, sizeof text, "%s", pole->GetMessage("MR1_0001"));
            break;
        case 6: {
            char count[64], each[64];
            ArbeitFormatNumberText(count, sizeof count, pole->GetMessage("MR0_0008"), pole->levelUps);
            NumberText(each, sizeof each, p.GetLevelPay(d, 1));
            std::snprintf(text, sizeof text, "%s%s%s", count, pole->GetMessage("MR0_0011"), each);
            break;
        }
        case 7:
            NumberText(text, sizeof text, p.GetLevelPay(d, pole->levelUps));
            break;
        case 8:
            std::snprintf(text, sizeof text, "%s", pole->GetMessage("MR0_0013"));
            break;
        case 9:
            if (pole->cleared)
                ArbeitFormatNumberText(text, sizeof text, pole->GetMessage("MR0_0010"), pole->misses);
            else
                std::snprintf(text, sizeof text, "%s", pole->GetMessage("MR0_0012"));
            break;
        case 10:
            NumberText(text, sizeof text, pole->cleared ? p.GetClearBonus(d, pole->misses) : 0);
            break;
        default:
            ArbeitResultState::GetLineText(out, capacity, line);
            return;
    }
    ArbeitCopyLineText(out, capacity, text);
}

int PoleDanceResultState::GetTitleIndex() { return pole->GetCurrentRank(); }

const uint16_t* PoleDanceResultState::GetTitleText(uint8_t index) {
    ArbeitCopyLineText(text_, 64, pole->GetRankName(index));
    return text_;
}

// The rank progress; the counts are 8-bit and wrap as the records keep them.

PoleDanceRankResultState::PoleDanceRankResultState(PoleDanceResource* r)
    : ArbeitRankResultState(r), pole(r), text_{} {
    if (!pole->rankChallenge) return;
    if (pole->cleared)
        JobRecords::SetPoleClearCount(JobRecordsPtr, uint8_t(JobRecords::GetPoleClearCount(JobRecordsPtr) + 1));
    if (pole->maxCombo >= pole->params.GetComboGoal(pole->GetNextRank()))
        JobRecords::SetPoleComboCount(JobRecordsPtr, uint8_t(JobRecords::GetPoleComboCount(JobRecordsPtr) + 1));
}

PoleDanceRankResultState::~PoleDanceRankResultState() {
    if (!window.IsPromoted()) return;
    JobRecords::SetPoleRank(JobRecordsPtr, pole->GetNextRank());
    JobRecords::SetPoleClearCount(JobRecordsPtr, 0);
    JobRecords::SetPoleComboCount(JobRecordsPtr, 0);
    JobRecords::SetPoleChallenge(JobRecordsPtr, 0);
}

uint8_t PoleDanceRankResultState::GetRankFlag1() { return uint8_t(pole->rankChallenge); }
uint8_t PoleDanceRankResultState::GetRankFlag2() { return pole->difficulty; }
uint8_t PoleDanceRankResultState::GetRankFlag3() { return pole->requestFlag; }
int PoleDanceRankResultState::GetRankValue() { return 0; }
int PoleDanceRankResultState::GetRankValueA() { return pole->maxCombo; }
uint8_t PoleDanceRankResultState::GetRankFlag4() { return pole->GetCurrentRank(); }
uint8_t PoleDanceRankResultState::GetRankFlag5() { return pole->GetNextRank(); }
int PoleDanceRankResultState::GetRankValueB() { return pole->params.GetComboGoal(pole->GetNextRank()); }
int PoleDanceRankResultState::GetRankValueC() { return JobRecords::GetPoleComboCount(JobRecordsPtr); }
int PoleDanceRankResultState::GetRankValueD() { return pole->params.GetCountGoal(pole->GetNextRank()); }
int PoleDanceRankResultState::GetRankValueE() { return JobRecords::GetPoleClearCount(JobRecordsPtr); }
void PoleDanceRankResultState::UpdateBackground(float dt) { pole->UpdateBackdrop(dt); }
void PoleDanceRankResultState::DrawBackground() { pole->DrawBackdrop(); }

const uint16_t* PoleDanceRankResultState::GetRankText(uint8_t index) {
    ArbeitCopyLineText(text_, 64, pole->GetRankName(index));
    return text_;
}

void PoleDanceRankResultState::OnWindowEvent() { pole->audio.PlaySe(24, 0, 0.0f); }
