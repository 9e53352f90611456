// The battle judge: the knockout log, the per-frame decision, time-up and ad
// hoc results, rewards and the write-back of the outcome.
#pragma once
#include <cstdint>

class Fighter;

class BattleJudge {
public:
    static constexpr int kMaxEvents = 102;
    static constexpr int kRounds = 5;

    // Event kinds (the side bit 1 or 2 is added when logged).
    static constexpr int kEventKnockout = 0x100;
    static constexpr int kEventTimeUp = 0x4000;

    // How the fight was decided (decision; 0 while it is not).
    enum Decision { kUndecided, kByKnockout, kByConditions, kByTimeUp };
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
    void JudgeTimeUp();
    void CopyClock(float out[4]) const;
};
