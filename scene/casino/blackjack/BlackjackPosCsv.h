// The blackjack table's positions ("blackjack_pos.csv" of the configuration
// pack): shoe, seats, card steps, speeds and the split offsets.
#pragma once
#include "scene/casino/common/AbstractCasinoCsv.h"

class BlackjackPosCsv : public AbstractCasinoPosCsv {
public:
    enum Row {
        kShoeX = 0,
        kShoeY = 1,
        kDealerX = 2,
        kDealerY = 3,
        kPlayerX = 4,
        kPlayerY = 5,
        kStepX = 6,
        kStepY = 7,
        kMoveSpeed = 8,
        kTurnRate = 9,
        kSplitHand1X = 10,
        kSplitHand0X = 11,
    };
    const char* GetPath() override;
    const char* GetFileName() override;
};
