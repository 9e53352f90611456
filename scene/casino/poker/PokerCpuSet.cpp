#include "scene/casino/poker/PokerCpuSet.h"

#include "host/Random.h"
#include "scene/casino/common/CasinoSound.h"
#include "scene/casino/poker/CasinoCpuPoker.h"
#include "scene/casino/poker/PokerBetRecord.h"
#include "scene/casino/poker/PokerRank.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
enum Cue { kCueFold = 11, kCueChips = 12 };
}

void PokerCpuSet::SetCharacter(std::shared_ptr<CpuPokerData> c) { character = std::move(c); }

int PokerCpuSet::GetChips() const { return character ? character->chips : 0; }

void PokerCpuSet::PayLevel() {
    action[1] = betRecord->betLevel;
    betRecord->pot += betRecord->betLevel;
    character->chips -= betRecord->betLevel;
}

void PokerCpuSet::Act() {
    for (uint8_t& h : holds) h = 0;
    Evaluate();
    const int decided = cpu->DecideAction(*character, hand, score[0], *betRecord);
    betRecord->Apply(decided, PokerSeatStake{&action[0], &character->chips, &action[1]});
    if (decided == AllIn) allInCap = action[1];
    if (decided != Check) CasinoSound::PlaySe(decided == Fold ? kCueFold : kCueChips, 0.0f);
    done = true;  // the action effect that would hold the seat is not built yet
}

void PokerCpuSet::AddChips(int amount) {
    const long long sum = static_cast<long long>(character->chips) + amount;
    character->chips = sum < 100000000 ? int(sum) : kMaxChips;
}

void PokerCpuSet::ChooseHolds() {
    for (uint8_t& h : holds) h = 0;
    PokerRank::ScoreHand(&hand, score, holds);
    if (score[0] == 0) {
        for (int i = 0; i < 5; ++i) holds[i] = (RandomInt(0) & 1) == 0;
    }
}
