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

namespace {
constexpr int kMusicStream = 2;
enum Cue { kCueChosen = 84, kCueGoodPay = 85, kCuePoorPay = 86, kCueRank = 87 };
// The value the rank window is given beside the ramen's counts.
constexpr int kRankWindowValue = 850;
}  // namespace

RamenDifficultSelectState::RamenDifficultSelectState(RamenResource* r)
    : ArbeitDifficultSelectState(r), ramen(r), text_{} {}
RamenDifficultSelectState::~RamenDifficultSelectState() {}

void RamenDifficultSelectState::Enter() {
    ArbeitDifficultSelectState::Enter();
    ramen->audio.PlayStream(kMusicStream, 0);
}

uint8_t RamenDifficultSelectState::GetSelectFlag1() { return ramen->byRequest; }
uint8_t RamenDifficultSelectState::GetSelectFlag2() { return ramen->GetRecordRank(); }
uint8_t RamenDifficultSelectState::GetSelectFlag3() { return ramen->GetNextRank(); }
uint8_t RamenDifficultSelectState::GetSelectFlag4() { return ramen->params.GetRankParam(ramen->GetRecordRank()); }
int RamenDifficultSelectState::GetSelectValueA() { return ramen->params.GetStreakNeed(ramen->GetNextRank()); }
int RamenDifficultSelectState::GetSelectValueC() { return ramen->params.GetClearNeed(ramen->GetNextRank()); }
int RamenDifficultSelectState::GetSelectValueB() { return JobRecords::GetRamenStreakPasses(JobRecordsPtr); }
int RamenDifficultSelectState::GetSelectValueD() { return JobRecords::GetRamenClears(JobRecordsPtr); }

const uint16_t* RamenDifficultSelectState::GetTitleLine(bool firstLine) {
    ArbeitCopyLineText(text_, 32, ramen->GetMessage(firstLine ? "MR2_0004" : "MR2_0003"));
    return text_;
}

const uint16_t* RamenDifficultSelectState::GetDifficultyName(uint8_t index) {
    ArbeitCopyLineText(text_, 32, ramen->GetDifficultyName(index));
    return text_;
}

void RamenDifficultSelectState::OnFadedOut() { ramen->SetStateId(RamenResource::kPlay); }
void RamenDifficultSelectState::UpdateBackground(float dt) {
    GetDeltaTime(dt);
    ramen->UpdateBackdrop(dt);
}
void RamenDifficultSelectState::DrawBackground() { ramen->DrawBackdrop(); }
void RamenDifficultSelectState::OnDecided(uint8_t difficulty, uint8_t rankAttempt) {
    OnChosen(difficulty, rankAttempt != 0);
}

void RamenDifficultSelectState::OnChosen(uint8_t difficulty, bool rankAttempt) {
    if (rankAttempt) JobRecords::SetRamenRankAttempt(JobRecordsPtr, 1);
    ramen->SetRankAttempt(rankAttempt);
    ramen->difficulty = difficulty;
    ramen->level = ramen->params.GetStartLevel(difficulty);
    ramen->audio.PlaySe(kCueChosen, 0, 0.0f);
}

uint8_t RamenDifficultSelectState::GetSelectFlag5() { return uint8_t(JobRecords::GetRamenSelectValue(JobRecordsPtr)); }
int RamenDifficultSelectState::GetDifficultyValue(uint8_t index) { return int(ramen->params.GetTargetPay(index)); }

RamenResultState::RamenResultState(RamenResource* r) : ArbeitResultState(r), ramen(r), text_{} {
    GetSceneManager()->EndLoading();
    JobRecords::SetJobFlawless(JobRecordsPtr, ramen->allServed);
}
RamenResultState::~RamenResultState() {}

// At the top rank the next rank is the recorded one: no rank result follows.
bool RamenResultState::ShouldLeaveScene() { return ramen->GetRecordRank() == ramen->GetNextRank(); }
uint8_t RamenResultState::GetResultFlag1() { return ramen->difficulty; }
uint8_t RamenResultState::GetResultFlag2() { return ramen->byRequest; }
int RamenResultState::GetResultValue1() { return JobRecords::GetRamenResultValue(JobRecordsPtr); }
int RamenResultState::GetResultValue2() { return ramen->GetEarned(); }
int RamenResultState::GetResultValue3() { return ramen->GetTotalPay(); }
void RamenResultState::GoToNextState() { ramen->SetStateId(RamenResource::kRank); }
void RamenResultState::UpdateBackground(float dt) { ramen->UpdateBackdrop(dt); }
void RamenResultState::DrawBackground() { ramen->DrawBackdrop(); }
void RamenResultState::CommitResult() { Settle(); }

void RamenResultState::Settle() {
    const int pay = ramen->GetTotalPay();
    if (pay > 0)
        ramen->audio.PlaySe(uint32_t(pay) < ramen->params.GetTargetPay(ramen->difficulty) ? kCuePoorPay : kCueGoodPay, -1,
                            0.0f);
    HostTrace::Event("Ramen::Paid", pay);
    AddMoney(PlayerDataPtr, pay);
    JobRecords::AddRamenWage(JobRecordsPtr, pay);
}

namespace {
void NumberLine(uint16_t* out, int capacity, int value) {
    for (int i = 0; i < capacity; ++i) out[i] = 0;
    if (capacity > 0) FormatNumberText(out, capacity, value, 1, 0);
}
}  // namespace

void RamenResultState::GetLineText(uint16_t* out, int capacity, int line) {
    const uint8_t d = ramen->difficulty;
    const RamenParameterFile& p = ramen->params;
    switch (line) {
        case 5:
            ArbeitCopyLineText(out, capacity, ramen->GetMessage("MR2_0001"));
            return;
        case 6: {
            char counted[64];
            ArbeitFormatNumberText(counted, sizeof counted, ramen->GetMessage("MR0_0008"), ramen->specialsDone);
            uint16_t number[64];
            FormatNumberText(number, 64, p.GetSpecialBonus(d, 1), 1, 0);
            char each[64] = {0};
            for (int i = 0; i < 63 && number[i]; ++i) each[i] = char(number[i]);
            char text[200];
            std::snprintf(text, sizeof text, "%s%s%s", counted, ramen->GetMessage("MR0_0011"), each);
            ArbeitCopyLineText(out, capacity, text);
            return;
        }
        case 7:
            NumberLine(out, capacity, p.GetSpecialBonus(d, ramen->specialsDone));
            return;
        case 8:
            ArbeitCopyLineText(out, capacity, ramen->GetMessage("MR0_0013"));
            return;
        case 9:
            if (ramen->allServed) {
                char text[64];
                ArbeitFormatNumberText(text, sizeof text, ramen->GetMessage("MR0_0010"), ramen->misses);
                ArbeitCopyLineText(out, capacity, text);
            } else {
                ArbeitCopyLineText(out, capacity, ramen->GetMessage("MR0_0012"));
            }
            return;
        case 10:
            NumberLine(out, capacity, ramen->allServed ? p.GetClearBonus(d, ramen->misses) : 0);
            return;
        default:
            ArbeitResultState::GetLineText(out, capacity, line);
            return;
    }
}

int RamenResultState::GetTitleIndex() { return ramen->GetRecordRank(); }

const uint16_t* RamenResultState::GetTitleText(uint8_t index) {
    ArbeitCopyLineText(text_, 32, ramen->GetDifficultyName(index));
    return text_;
}

// A rank-attempt shift counts before the window opens; the counts are 8-bit
// and wrap as the records keep them.
RamenRankResultState::RamenRankResultState(RamenResource* r) : ArbeitRankResultState(r), ramen(r), text_{} {
    if (!ramen->IsRankAttempt()) return;
    if (ramen->allServed)
        JobRecords::SetRamenClears(JobRecordsPtr, uint8_t(JobRecords::GetRamenClears(JobRecordsPtr) + 1));
    if (ramen->bestCombo >= ramen->params.GetStreakNeed(ramen->GetNextRank()))
        JobRecords::SetRamenStreakPasses(JobRecordsPtr, uint8_t(JobRecords::GetRamenStreakPasses(JobRecordsPtr) + 1));
}

RamenRankResultState::~RamenRankResultState() {
    if (!window.IsPromoted()) return;
    JobRecords::SetRamenRank(JobRecordsPtr, ramen->GetNextRank());
    JobRecords::SetRamenClears(JobRecordsPtr, 0);
    JobRecords::SetRamenStreakPasses(JobRecordsPtr, 0);
    JobRecords::SetRamenRankAttempt(JobRecordsPtr, 0);
}

uint8_t RamenRankResultState::GetRankFlag1() { return ramen->rankAttempt; }
uint8_t RamenRankResultState::GetRankFlag2() { return ramen->difficulty; }
uint8_t RamenRankResultState::GetRankFlag3() { return ramen->byRequest; }
int RamenRankResultState::GetRankValue() { return kRankWindowValue; }
int RamenRankResultState::GetRankValueA() { return ramen->bestCombo; }
uint8_t RamenRankResultState::GetRankFlag4() { return ramen->GetRecordRank(); }
uint8_t RamenRankResultState::GetRankFlag5() { return ramen->GetNextRank(); }
int RamenRankResultState::GetRankValueB() { return ramen->params.GetStreakNeed(ramen->GetNextRank()); }
int RamenRankResultState::GetRankValueC() { return JobRecords::GetRamenStreakPasses(JobRecordsPtr); }
int RamenRankResultState::GetRankValueD() { return ramen->params.GetClearNeed(ramen->GetNextRank()); }
int RamenRankResultState::GetRankValueE() { return JobRecords::GetRamenClears(JobRecordsPtr); }
void RamenRankResultState::UpdateBackground(float dt) { ramen->UpdateBackdrop(dt); }
void RamenRankResultState::DrawBackground() { ramen->DrawBackdrop(); }

const uint16_t* RamenRankResultState::GetRankText(uint8_t index) {
    ArbeitCopyLineText(text_, 32, ramen->GetDifficultyName(index));
    return text_;
}

void RamenRankResultState::OnWindowEvent() { ramen->audio.PlaySe(kCueRank, 0, 0.0f); }
