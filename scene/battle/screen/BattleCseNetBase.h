// Base of the two ad hoc result screens. A shown screen plays its layout's
// animation once and has finished when it ends.
#pragma once
#include <cstdint>

#include "host/Layout.h"

class BattleResource2D;
class BattleCounterDisplay;

class BattleCseNetBase {
public:
    static constexpr int kRunAnimation = 0;

    explicit BattleCseNetBase(BattleCounterDisplay* counter);
    virtual ~BattleCseNetBase();
    virtual void Load(const BattleResource2D* resources) = 0;
    // Start the shown screen.
    virtual void Begin();

    void Reset();
    void Unload();
    void Draw();
    void Show(bool show);
    // 1 while the screen runs (also when it is not shown), 0 once it has finished.
    int Update();

    BattleCounterDisplay* counter;
    LayoutPtr layout;
    uint8_t shown;
    uint8_t done;
};

class BattleCseNetResult : public BattleCseNetBase {
public:
    static constexpr uint32_t kLayoutKey = 0x7C3A91D4;
    explicit BattleCseNetResult(BattleCounterDisplay* counter);
    ~BattleCseNetResult() override;
    void Load(const BattleResource2D* resources) override;
};

class BattleCseNetTeamProgress : public BattleCseNetBase {
public:
    static constexpr uint32_t kLayoutKey = 0x3E8B5F02;
    explicit BattleCseNetTeamProgress(BattleCounterDisplay* counter);
    ~BattleCseNetTeamProgress() override;
    void Load(const BattleResource2D* resources) override;
    void Begin() override;

    int32_t mode;  // 0, 1 or 2, set before Show
};
