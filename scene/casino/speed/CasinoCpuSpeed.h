// The Speed opponent: waits a reaction time, tries its cursor card on pile
// 0 then pile 1, otherwise steps its cursor towards a fitting card, one
// step per move time. Its times come from one row of "speed_cpu.csv" drawn
// among the rows of its level each round.
#pragma once
#include <vector>
#include "scene/casino/common/AbstractCasinoCsv.h"
#include "scene/casino/common/CasinoCpu.h"

class CasinoResource;
struct SpeedPlayer;
class SpeedTrumpDepth;

class CasinoCpuSpeedCsv : public AbstractCasinoCsv {
public:
    // The first line is a header.
    int GetRowCount() override;
    const char* GetPath() override { return "casino/speed_cpu.csv"; }
    const char* GetFileName() override { return "speed_cpu.csv"; }
};

struct SpeedCpuRow {
    float fast;
    float move;
};

class CasinoCpuSpeed : public CasinoCpu {
public:
    static constexpr int kLevels = 3;
    // Used when a level has no row or a row lacks a time.
    static constexpr SpeedCpuRow kFallbackRow = {1.0f, 0.3f};
    ~CasinoCpuSpeed() override;
    void Release() override;

    void Init(CasinoResource* res);
    // Rows from `table` (already loaded); the table is owned from here on.
    void LoadRows();
    void ClearRows();
    void PickRow();
    void Update();
    void PlayFirstCard();
    void TryPlay();
    void StepCursor();
    void FixCursor();
    // The timing in use (the fallback when no row was picked).
    const SpeedCpuRow& Timing() const { return row ? *row : kFallbackRow; }

    SpeedPlayer* players = nullptr;
    SpeedTrumpDepth* piles = nullptr;
    CasinoCpuSpeedCsv* table = nullptr;
    int level = 0;
    int state = 0;
    float timer = 0.0f;
    std::vector<SpeedCpuRow*> rows[kLevels];
    SpeedCpuRow* row = nullptr;
    CasinoResource* resource = nullptr;

private:
    void PlayOnto(int pile);
    bool SlotFits(int slot);
};
