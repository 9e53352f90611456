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

namespace {
constexpr int kMusicStream = 3;
enum Cue { kCueChosen = 137, kCueGoodPay = 138, kCuePoorPay = 139, kCueRank = 140 };
// The value the rank window is given beside the gelato's counts.
constexpr int kRankWindowValue = 852;
}  // namespace

GelatoDifficultSelectState::GelatoDifficultSelectState(GelatoResource* r)
    : ArbeitDifficultSelectState(r), gelato(r), text_{} {}
GelatoDifficultSelectState::~GelatoDifficultSelectState() {}

void GelatoDifficultSelectState::Enter() {
    ArbeitDifficultSelectState::Enter();
    gelato->audio.PlayStream(kMusicStream, 0);
}

uint8_t GelatoDifficultSelectState::GetSelectFlag1() { return gelato->sceneFlag; }
uint8_t GelatoDifficultSelectState::GetSelectFlag2() { return gelato->GetRecordRank(); }
uint8_t GelatoDifficultSelectState::GetSelectFlag3() { return gelato->GetNextRank(); }
uint8_t GelatoDifficultSelectState::GetSelectFlag4() { return gelato->params.GetRankParam(gelato->GetRecordRank()); }
int GelatoDifficultSelectState::GetSelectValueA() { return gelato->params.GetComboNeed(gelato->GetNextRank()); }
int GelatoDifficultSelectState::GetSelectValueC() { return gelato->params.GetClearNeed(gelato->GetNextRank()); }
int GelatoDifficultSelectState::GetSelectValueB() { return JobRecords::GetGelatoComboPasses(JobRecordsPtr); }
int GelatoDifficultSelectState::GetSelectValueD() { return JobRecords::GetGelatoClears(JobRecordsPtr); }

const uint16_t* GelatoDifficultSelectState::GetTitleLine(bool firstLine) {
    ArbeitCopyLineText(text_, 32, gelato->GetMessage(firstLine ? "MR3_0004" : "MR3_0003"));
    return text_;
}

const uint16_t* GelatoDifficultSelectState::GetDifficultyName(uint8_t index) {
    ArbeitCopyLineText(text_, 32, gelato->GetRankName(index));
    return text_;
}

void GelatoDifficultSelectState::OnFadedOut() { gelato->SetStateId(GelatoResource::kPlay); }
void GelatoDifficultSelectState::UpdateBackground(float dt) { gelato->UpdateBackdrop(dt); }
void GelatoDifficultSelectState::DrawBackground() { gelato->DrawBackdrop(); }
void GelatoDifficultSelectState::OnDecided(uint8_t difficulty, uint8_t rankAttempt) {
    OnChosen(difficulty, rankAttempt != 0);
}

void GelatoDifficultSelectState::OnChosen(uint8_t difficulty, bool rankAttempt) {
    if (rankAttempt) JobRecords::SetGelatoRankAttempt(JobRecordsPtr, 1);
    gelato->SetRankAttempt(rankAttempt);
    gelato->difficulty = difficulty;
    gelato->audio.PlaySe(kCueChosen, 0, 0.0f);
}

uint8_t GelatoDifficultSelectState::GetSelectFlag5() {
    return uint8_t(JobRecords::GetGelatoSelectValue(JobRecordsPtr));
}
int GelatoDifficultSelectState::GetDifficultyValue(uint8_t index) { return gelato->params.GetTargetWage(index); }

GelatoResultState::GelatoResultState(GelatoResource* r) : ArbeitResultState(r), gelato(r), text_{} {
    GetSceneManager()->EndLoading();
}
GelatoResultState::~GelatoResultState() {}

// At the top rank the next rank is the recorded one: no rank result follows.
bool GelatoResultState::ShouldLeaveScene() { return gelato->GetRecordRank() == gelato->GetNextRank(); }
uint8_t GelatoResultState::GetResultFlag1() { return gelato->difficulty; }
uint8_t GelatoResultState::GetResultFlag2() { return gelato->sceneFlag; }
int GelatoResultState::GetResultValue1() { return JobRecords::GetGelatoResultValue(JobRecordsPtr); }
int GelatoResultState::GetResultValue2() { return gelato->tips; }
int GelatoResultState::GetResultValue3() { return gelato->ComputeWage(); }
void GelatoResultState::GoToNextState() { gelato->SetStateId(GelatoResource::kRank); }
void GelatoResultState::UpdateBackground(float dt) { gelato->UpdateBackdrop(dt); }
void GelatoResultState::DrawBackground() { gelato->DrawBackdrop(); }
void GelatoResultState::CommitResult() { Settle(); }

void GelatoResultState::Settle() {
    const int wage = gelato->ComputeWage();
    if (wage > 0)
        gelato->audio.PlaySe(
            unsigned(wage) >= unsigned(gelato->params.GetTargetWage(gelato->difficulty)) ? kCueGoodPay : kCuePoorPay,
            -1, 0.0f);
    HostTrace::Event("Gelato::Paid", wage);
    AddMoney(PlayerDataPtr, wage);
    JobRecords::AddGelatoWage(JobRecordsPtr, wage);
}

namespace {
// "<count text> x <pay each>": the count through the one-number formatter.
void CountLine(GelatoResource* g, uint16_t* out, int capacity, int count, int each) {
    char counted[64];
    ArbeitFormatNumberText(counted, sizeof counted, g->GetMessage("MR0_0008"), count);
    uint16_t number[64];
    FormatNumberText(number, 64, each, 1, 0);
    char eachText[64] = {0};
    for (int i = 0; i < 63 && number[i]; ++i) eachText[i] = char(number[i]);
    char text[200];
    std::snprintf(text, sizeof text, "%s%s%s", counted, g->GetMessage("MR0_0011"), eachText);
    ArbeitCopyLineText(out, capacity, text);
}

void NumberLine(uint16_t* out, int capacity, int value) {
    for (int i = 0; i < capacity; ++i) out[i] = 0;
    if (capacity > 0) FormatNumberText(out, capacity, value, 1, 0);
}
}  // namespace

void GelatoResultState::GetLineText(uint16_t* out, int capacity, int line) {
    const uint8_t d = gelato->difficulty;
    const GelatoParameterFile& p = gelato->params;
    switch (line) {
        case 5:
            ArbeitCopyLineText(out, capacity, gelato->GetMessage("MR3_0001"));
            return;
        case 6:
            CountLine(gelato, out, capacity, gelato->normalServed, p.GetConePay(d, 1, false));
            return;
        case 7:
            NumberLine(out, capacity, p.GetConePay(d, gelato->normalServed, false));
            return;
        case 8:
            ArbeitCopyLineText(out, capacity, gelato->GetMessage("MR3_0002"));
            return;
        case 9:
            CountLine(gelato, out, capacity, gelato->specialServed, p.GetConePay(d, 1, true));
            return;
        case 10:
            NumberLine(out, capacity, p.GetConePay(d, gelato->specialServed, true));
            return;
        case 11:
            ArbeitCopyLineText(out, capacity, gelato->GetMessage("MR0_0013"));
            return;
        case 12:
            if (gelato->cleared) {
                char text[64];
                ArbeitFormatNumberText(text, sizeof text, gelato->GetMessage("MR0_0010"), gelato->misses);
                ArbeitCopyLineText(out, capacity, text);
            } else {
                ArbeitCopyLineText(out, capacity, gelato->GetMessage("MR0_0012"));
            }
            return;
        case 13:
            NumberLine(out, capacity, gelato->cleared ? p.GetClearBonus(d, gelato->misses) : 0);
            return;
        default:
            ArbeitResultState::GetLineText(out, capacity, line);
            return;
    }
}

int GelatoResultState::GetTitleIndex() { return gelato->GetRecordRank(); }

const uint16_t* GelatoResultState::GetTitleText(uint8_t index) {
    ArbeitCopyLineText(text_, 32, gelato->GetRankName(index));
    return text_;
}

// A rank-attempt shift counts before the window opens; the counts are 8-bit
// and wrap as the records keep them.
GelatoRankResultState::GelatoRankResultState(GelatoResource* r) : ArbeitRankResultState(r), gelato(r), text_{} {
    if (!gelato->GetRankAttempt()) return;
    if (gelato->cleared)
        JobRecords::SetGelatoClears(JobRecordsPtr, uint8_t(JobRecords::GetGelatoClears(JobRecordsPtr) + 1));
    if (gelato->maxCombo >= gelato->params.GetComboNeed(gelato->GetNextRank()))
        JobRecords::SetGelatoComboPasses(JobRecordsPtr,
                                         uint8_t(JobRecords::GetGelatoComboPasses(JobRecordsPtr) + 1));
}

GelatoRankResultState::~GelatoRankResultState() {
    if (!window.IsPromoted()) return;
    JobRecords::SetGelatoRank(JobRecordsPtr, gelato->GetNextRank());
    JobRecords::SetGelatoClears(JobRecordsPtr, 0);
    JobRecords::SetGelatoComboPasses(JobRecordsPtr, 0);
    JobRecords::SetGelatoRankAttempt(JobRecordsPtr, 0);
}

uint8_t GelatoRankResultState::GetRankFlag1() { return gelato->rankAttempt; }
uint8_t GelatoRankResultState::GetRankFlag2() { return gelato->difficulty; }
uint8_t GelatoRankResultState::GetRankFlag3() { return gelato->sceneFlag; }
int GelatoRankResultState::GetRankValue() { return kRankWindowValue; }
int GelatoRankResultState::GetRankValueA() { return gelato->maxCombo; }
uint8_t GelatoRankResultState::GetRankFlag4() { return gelato->GetRecordRank(); }
uint8_t GelatoRankResultState::GetRankFlag5() { return gelato->GetNextRank(); }
int GelatoRankResultState::GetRankValueB() { return gelato->params.GetComboNeed(gelato->GetNextRank()); }
int GelatoRankResultState::GetRankValueC() { return JobRecords::GetGelatoComboPasses(JobRecordsPtr); }
int GelatoRankResultState::GetRankValueD() { return gelato->params.GetClearNeed(gelato->GetNextRank()); }
int GelatoRankResultState::GetRankValueE() { return JobRecords::GetGelatoClears(JobRecordsPtr); }
void GelatoRankResultState::UpdateBackground(float dt) { gelato->UpdateBackdrop(dt); }
void GelatoRankResultState::DrawBackground() { gelato->DrawBackdrop(); }

const uint16_t* GelatoRankResultState::GetRankText(uint8_t index) {
    ArbeitCopyLineText(text_, 32, gelato->GetRankName(index));
    return text_;
}

void GelatoRankResultState::OnWindowEvent() { gelato->audio.PlaySe(kCueRank, 0, 0.0f); }
