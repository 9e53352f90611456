// The battle judge: the knockout log, the per-frame decision, time-up and ad
// hoc results, rewards and the write-back of the outcome.
#pragma once
#include <cstddef>
#include <cstdint>

class Fighter;

class BattleJudge {
public:
    static constexpr int kMaxEvents = 102;
    static constexpr int kRounds = 5;

    // Event kinds (the side bit 1 or 2 is added when logged).
    static constexpr int kEventKnockout = 0x100;
    static constexpr int kEventHeat1 = 0x800;
    static constexpr int kEventHeat2 = 0x1000;
    static constexpr int kEventHeat3 = 0x2000;
    static constexpr int kEventTimeUp = 0x4000;
    static constexpr int kSidePlayer = 1;
    static constexpr int kSideEnemy = 2;

    // Finishing-move bonus bits of the manager's finisher result.
    static constexpr int32_t kBonusDefeatedList = 0x1000;
    static constexpr int32_t kBonusMoney = 0x2000;
    static constexpr int32_t kBonusExperience = 0x8000;

    // How the fight was decided (decision; 0 while it is not).
    enum Decision { kUndecided, kByKnockout, kByConditions, kByTimeUp, kBySession };
    static const char* DecisionName(int how);

    struct Event {
        int32_t attackerSlot;
        int32_t attackerRecord;
        int32_t victimSlot;
        int32_t victimRecord;
        float clock[4];
        int32_t kind;
    };
    struct Round {
        int32_t result;  // -1 unused
        int32_t seconds;
        int32_t heatActions;
        int32_t playerRecord;
        int32_t targetRecord;
    };

    BattleJudge() { Reset(); }
    void Reset();
    void RetryReset();
    bool Judge();
    void LogEvent(int kind, Fighter* attacker, Fighter* victim);
    void CountEndlessKnockout(Fighter* victim);
    bool IsFinalKnockout();
    Fighter* FindFighter(int recordIndex);
    bool CountsForRecord(int recordIndex);
    void FillDefeatedLists(bool withNew);
    void ComputeRewards();
    void WriteBack();
    // The player's health as the fight left it: its fighter's (truncated),
    // else the record's. The player record's health is not touched while
    // the fight runs, so the write-backs carry the blows taken from here.
    static int PlayerHealth();
    bool RecordRound(int count);
    void SettleMatch();
    void SettleAdhocMode1();
    void RecordAdhocMode1();
    void SettleAdhocMode3();
    void RecordAdhocMode3();
    void AdhocWriteBack();
    void RecordDefeat(int value);
    // The judge's round end (nothing to do).
    void EndRound() {}
    const char* GetResultName();
    bool AllFightersIdle();
    // The fighter the rewards' parameter and skill factors are taken from:
    // the attacker of the last logged event, else the player's fighter.
    Fighter* ResultFighter();
    // The winner a reader is told of: the first present fighter with the won
    // bit, else the player's fighter on a win or its target on a loss; null
    // on a draw.
    Fighter* Winner();

    int32_t eventCount;
    float endClock[4];
    int32_t money;
    int32_t experience;
    int32_t styleExperience;
    int32_t defeatedIds[kMaxEvents];
    int32_t newDefeatedIds[kMaxEvents];
    int32_t adhocHeatActions;
    int32_t adhocTwoPlatoons;
    int32_t adhocBeaten;
    Event events[kMaxEvents];
    int32_t matchOutcome;
    Round rounds[kRounds];
    int32_t endlessDefeated;
    int32_t decision;

private:
    bool JudgeKnockouts();
    bool JudgeAdhocMode2();
    bool JudgeBySession(int* result);
    bool JudgeByConditions(bool succeeded);
    void JudgeTimeUp();
    void JudgeTimeUpAdhocMode2();
    bool Decide(int how);
    bool IsPlayerOutLost(const Fighter* player) const;
    void MarkNetworkSlots(uint32_t bit);
    int SumRewards(size_t field) const;
    void CopyClock(float out[4]) const;
};
