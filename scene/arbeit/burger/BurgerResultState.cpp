#include "scene/arbeit/burger/BurgerResultState.h"

#include <cstdio>

#include "host/JobRecords.h"
#include "host/PlayerMoney.h"
#include "host/SceneManager.h"
#include "host/Trace.h"
#include "scene/arbeit/burger/BurgerResource.h"
#include "scene/common/StaticInit.h"
#include "scene/common/arbeit/ArbeitMessageText.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
enum Cue { kCueGoodPay = 175, kCuePoorPay = 176 };

void NumberText(char* out, size_t size, int value) { std::snprintf(out, size, "%d", value); }
}  // namespace

BurgerResultState::BurgerResultState(BurgerResource* r) : ArbeitResultState(r), burger(r), text_{} {
    GetSceneManager()->EndLoading();
    if (!burger->cleared) JobRecords::SetJobFlawless(JobRecordsPtr, 0);
}
BurgerResultState::~BurgerResultState() {}

// At the top rank the next rank is the recorded one: no rank result follows.
bool BurgerResultState::ShouldLeaveScene() { return burger->GetRecordRank() == burger->GetNextRank(); }
uint8_t BurgerResultState::GetResultFlag1() { return burger->difficulty; }
uint8_t BurgerResultState::GetResultFlag2() { return burger->launchedWithParameter; }
int BurgerResultState::GetResultValue1() { return JobRecords::GetBurgerResultValue(JobRecordsPtr); }
int BurgerResultState::GetResultValue2() { return burger->earned; }
int BurgerResultState::GetResultValue3() { return burger->GetTotalPay(); }
void BurgerResultState::GoToNextState() { burger->SetNextState(BurgerResource::kRank); }
void BurgerResultState::UpdateBackground(float dt) { burger->UpdateBackdrop(dt); }
void BurgerResultState::DrawBackground() { burger->DrawBackdrop(); }
void BurgerResultState::CommitResult() { Settle(); }

void BurgerResultState::Settle() {
    const int pay = burger->GetTotalPay();
    if (pay > 0)
        burger->audio.PlaySe(pay < burger->params.GetTargetPay(burger->difficulty) ? kCuePoorPay : kCueGoodPay, 0,
                             0.0f);
    HostTrace::Event("Burger::Paid", pay);
    AddMoney(PlayerDataPtr, pay);
    JobRecords::AddBurgerWage(JobRecordsPtr, pay);
}

void BurgerResultState::GetLineText(uint16_t* out, int capacity, int line) {
    const uint8_t difficulty = burger->difficulty;
    const BurgerParameterFile& p = burger->params;
    char text[200] = {0};
    switch (line) {
        case 5:
            std::snprintf(text, sizeof text, "%s", burger->GetMessage("MR4_0006"));
            break;
        case 6: {
            char caught[64], each[64];
            ArbeitFormatNumberText(caught, sizeof caught, burger->GetMessage("MR0_0008"), burger->catches);
            NumberText(each, sizeof each, p.GetPay(difficulty, 1));
            std::snprintf(text, sizeof text, "%s%s%s", caught, burger->GetMessage("MR0_0011"), each);
            break;
        }
        case 7:
            NumberText(text, sizeof text, p.GetPay(difficulty, burger->catches));
            break;
        case 8:
            std::snprintf(text, sizeof text, "%s", burger->GetMessage("MR0_0013"));
            break;
        case 9:
            if (burger->cleared)
                ArbeitFormatNumberText(text, sizeof text, burger->GetMessage("MR0_0010"), burger->misses);
            else
                std::snprintf(text, sizeof text, "%s", burger->GetMessage("MR0_0012"));
            break;
        case 10:
            NumberText(text, sizeof text, burger->cleared ? p.GetClearBonus(difficulty, burger->misses) : 0);
            break;
        default:
            ArbeitResultState::GetLineText(out, capacity, line);
            return;
    }
    ArbeitCopyLineText(out, capacity, text);
}

int BurgerResultState::GetTitleIndex() { return burger->GetRecordRank(); }

const uint16_t* BurgerResultState::GetTitleText(uint8_t index) {
    ArbeitCopyLineText(text_, 32, burger->GetRankName(index));
    return text_;
}
