// The screen after a won fight: it tallies what the fight earned and writes
// it into the player record while the numbers count up (experience on the
// level track, style experience, the reward item, money, health and body
// damage), then applies the bonus list's multipliers in a second pass. Between
// and after the passes it offers the defeated opponent a roster place, shows
// level-ups, style unlocks and restores. It ends when the player presses
// CIRCLE once the next scene's data has loaded.
#pragma once
#include <cstdint>

#include "host/Layout.h"
#include "scene/battle/screen/ResultCounters.h"

class BattleResource2D;
class BattleBonusList;
class CountUp;
class ExpDisplay;
class FriendWindow;
class GaugeBar;
class SkillNotice;
class SlotIcons;

class BattleResultScreen {
public:
    static constexpr uint32_t kLayoutKey = 0xA09F71E2;
    static constexpr uint32_t kExpLayoutKey = 0x589B1F58;
    static constexpr uint32_t kSkillLayoutKey = 0x3C58D5DD;
    static constexpr int kRows = 10;
    static constexpr int kRosterRecordSize = 396;
    // Guide labels.
    static constexpr int kLabelHold = 20;
    static constexpr int kLabelLeave = 12;
    static constexpr int kLabelOpenList = 40;
    static constexpr int kLabelCloseList = 41;
    static constexpr uint32_t kDimmed = 0x60FFFFFF;
    // Message window ids of the follow-ups.
    enum { kMsgStyleQuestion = 16, kMsgStyleChanged = 17, kMsgJoined = 24, kMsgRosterFull = 25, kMsgGiveUp = 26,
           kMsgRestore = 31 };
    // Special battles after which the player is restored.
    static constexpr int kRestoreFirst = 30000;
    static constexpr int kRestoreLast = 30050;

    BattleResultScreen();
    ~BattleResultScreen();
    BattleResultScreen(const BattleResultScreen&) = delete;
    BattleResultScreen& operator=(const BattleResultScreen&) = delete;

    void Create(BattleResource2D& resources);
    void Destroy();
    void Reset();
    void Open();
    // False once the screen has closed. It holds still while hostcore's
    // in-game menu is open over the battle.
    bool Update();
    void Draw();

    // Follow-ups (each sets phase and step to the values given when done).
    void StepRoster(int nextPhase, int nextStep, float dt);
    void StepStyleFollowUp(int nextPhase, int nextStep, float dt);
    void StepRestore(int nextPhase, int nextStep, float dt);
    bool TryRegisterOpponent();
    // Builds the roster record of the fighter in start slot `slot`.
    static void BuildRosterRecord(int slot, uint8_t out[kRosterRecordSize]);

    ExpDisplay* expDisplay;
    SkillNotice* skillNotice;
    CSE* layout;
    BattleBonusList* bonusList;
    FriendWindow* rosterWindow;
    bool open;
    bool skip;
    bool deathMatch;
    GaugeBar* healthGauge;
    SlotIcons* damageIcons;
    CountUp* moneyCounter;
    ResultCountMeter expMeter;
    ResultCountMeter styleMeter;
    ResultLevelCounter levelCounter;
    int32_t phase;
    int32_t step;
    int32_t expBase;
    int32_t expGained;
    int32_t styleBase;
    int32_t styleGained;
    int32_t moneyGained;
    int32_t levelUpPoints;
    int32_t noticesLeft;
    int32_t healthShown;
    int32_t maxHealth;
    int32_t damagePercent;
    bool levelRose;
    bool levelUpPending;
    bool styleLevelRose;
    bool rosterFlag;
    const char* opponentName;
    int32_t rewardItem;
    float timer;
    uint8_t bonusTicks[3];
    uint8_t flashMask;
    int32_t offeredStyle;
    bool explanationShown;

private:
    CSENode* Node(int id) const;
    void PlayRow(int row, int which);
    void Advance(int id, float dt);
    bool RowsAtEnd() const;
    bool BonusEarned() const;
    void StepExperience(float dt);
    void StepLevelUp(float dt);
    void StepStyle();
    void StepReward(float dt);
    void StepMoney(float dt);
    void StepTicks(int k, float dt);
    bool StepRestoreCount(float dt);
    void OpenExplanation(const uint32_t* keys, const int* lines, int count);
    void RefreshLevelBar();
    void ShowToNextLevel();
    void RefreshStyleBar(bool withMeter);
    void ShowToNextStyleLevel(int cur, int next);
    void RefreshHealthGauge();
    void SetupDamageIcons();
    void PlaceGaugeAndIcons();
    void SetButtons(bool resetPressed);
    void SetGuideCaption();
    void ClearCircleButton();
    void ShowRewardItem();
    void ShowDamagePercent();
    void RestoreParts();
};
