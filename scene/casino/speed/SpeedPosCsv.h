// The Speed table's positions, speeds and distances, one number per row.
#pragma once
#include "scene/casino/common/AbstractCasinoCsv.h"

class SpeedPosCsv : public AbstractCasinoPosCsv {
public:
    enum Row {
        kPlayerStockX = 0, kPlayerStockY, kPlayerHandX, kPlayerHandY,
        kCpuStockX, kCpuStockY, kCpuHandX, kCpuHandY,
        kFlightSpeed, kTurnRate, kSlotDistance, kPileRise,
        kSweepX, kSweepY, kPile0X, kPile0Y, kPile1X, kPile1Y,
    };
    const char* GetPath() override { return "casino/speed_pos.csv"; }
    const char* GetFileName() override { return "speed_pos.csv"; }
};
