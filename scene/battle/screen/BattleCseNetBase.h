// The ad hoc battle screens: the result table after an ad hoc fight (single
// battle, team battle or a series) and the team series' progress between
// rounds. Both wait for the result stamp to finish, then for CIRCLE, with a
// 31-second countdown in the button guide after which they close by
// themselves.
#pragma once
#include <cstdint>

#include "host/Layout.h"

class BattleResource2D;
class BattleNetRecordDisplay;

class BattleCseNetBase {
public:
    static constexpr float kCountdown = 31.0f;
    static constexpr int kLeaveLabel = 12;

    explicit BattleCseNetBase(BattleNetRecordDisplay* records);
    virtual ~BattleCseNetBase();
    virtual void Create(BattleResource2D* resources) = 0;
    virtual void Open() = 0;

    void Reset();
    void Destroy();
    void Start(bool show);
    // True while the screen runs (also while it is not shown).
    bool Update();
    void Draw();

    CSE* layout;
    BattleNetRecordDisplay* records;
    int32_t state;  // 0 stamp, 1 waiting for CIRCLE, 2 pressed, 3 guide fading, 4 finished
    bool shown;
    bool waitForGuideFade;
    float countdown;

protected:
    void SetNodeText(int id, const char* text);
    void ShowNode(int id, bool show);
    void SetupGuide(uint32_t part5, uint32_t part6);
};

class BattleCseNetResult : public BattleCseNetBase {
public:
    static constexpr uint32_t kLayoutKey = 0x5115D46F;
    explicit BattleCseNetResult(BattleNetRecordDisplay* records);
    void Create(BattleResource2D* resources) override;
    void Open() override;

    int32_t mode;  // 0 single battle, 1 team battle, 2 series; set before Start

    // Fighter slots of the four team rows for a team arrangement (outside
    // 0..2: arrangement 0).
    static const int* TeamRowSlots(int arrangement);

private:
    void FillSingle();
    void FillTeam();
    void FillSeries();
    void FillSummary(const char* playTime, const char* count, int triple);
    void FillRow(int row, int slot, int outcome);
};

class BattleCseNetTeamProgress : public BattleCseNetBase {
public:
    static constexpr uint32_t kLayoutKey = 0x0B70AF39;
    explicit BattleCseNetTeamProgress(BattleNetRecordDisplay* records);
    void Create(BattleResource2D* resources) override;
    void Open() override;
};
