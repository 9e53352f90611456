/*
 * Holds the rule by which a seat's action changes the bet count, the level, the pot and the seat's
 * chips.
 */
#include "scene/casino/poker/PokerBetRecord.h"

#include "scene/casino/common/CasinoResource.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

int PokerBetRecord::RaiseAmount() const {
    if (!resource) return 0;
    return secondRound ? resource->betInfo.raise2 : resource->betInfo.raise;
}

int PokerBetRecord::Apply(int action, const PokerSeatStake& seat) {
    *seat.action = action;
    lastAction = action;
    if (action == Raise) {
        ++bets;
        betLevel += RaiseAmount();
    }
    if (action == Bet && bets == 0) bets = 1;
    ++actions;
    int paid = 0;
    if (action == Call || action == Bet || action == Raise) {
        paid = betLevel;
    } else if (action == AllIn) {
        paid = *seat.chips;
    }
    // With level 10 and raise amount 5, a raise pays 15. An all in pays the chips held, leaving 0.
    pot += paid;
    *seat.chips -= paid;
    *seat.contribution += paid;
    return paid;
}
