// The baccarat table's positions ("baccarat_pos.csv" of the configuration
// pack): the shoe, both hands, the card spacing, speed and turn rate.
#pragma once
#include "scene/casino/common/AbstractCasinoCsv.h"

class BaccaratPosCsv : public AbstractCasinoPosCsv {
public:
    enum Row {
        kShoeX = 0,
        kShoeY = 1,
        kPlayerX = 2,
        kPlayerY = 3,
        kBankerX = 4,
        kBankerY = 5,
        kSpacingX = 6,
        kMoveSpeed = 7,
        kTurnRate = 8,
    };
    const char* GetPath() override;
    const char* GetFileName() override;
};
