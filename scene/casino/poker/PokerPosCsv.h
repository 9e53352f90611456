// The poker table's positions ("poker_pos.csv" of the configuration pack):
// the human seat's places, the computer seats' origins and frame styles,
// and a computer seat's places relative to its origin.
#pragma once
#include "scene/casino/common/AbstractCasinoCsv.h"

class PokerPosCsv : public AbstractCasinoPosCsv {
public:
    enum Row {
        kHandX = 0,
        kHandY = 1,
        kCardSpacing = 2,
        kDealX = 3,
        kDealY = 4,
        kMoveSpeed = 5,
        kTurnRate = 6,
        kHandClassX = 7,
        kHandClassY = 8,
        kDealerIconX = 9,
        kDealerIconY = 10,
        kLineUpX = 11,
        kLineUpY = 12,
        kActionX = 13,
        kActionY = 14,
        kSeat1X = 15,      // seat k at rows 13 + 2k, 14 + 2k
        kSeat1Style = 21,  // seat k at row 20 + k
        kCpuHandX = 24,
        kCpuHandY = 25,
        kCpuCardSpacing = 26,
        kCpuDealX = 27,
        kCpuDealY = 28,
        kCpuMoveSpeed = 29,
        kCpuTurnRate = 30,
        kCpuHandClassX = 31,
        kCpuHandClassY = 32,
        kCpuDealerIconX = 33,
        kCpuDealerIconY = 34,
        kCpuActionX = 35,
        kCpuActionY = 36,
        kCpuFadeRate = 37,
    };
    const char* GetPath() override;
    const char* GetFileName() override;
};
