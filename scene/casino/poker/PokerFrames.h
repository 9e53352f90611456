// The poker table's frames: the player's chips and stake, the pot, the
// stage of the hand, and the result frame that shares the pot out by
// counting every seat's winnings down into its running total.
#pragma once
#include "host/CountUp.h"
#include "scene/casino/common/CasinoMenu.h"

class AbstractPokerPlayerSet;
class PokerCpuSet;
class PokerPlayerSet;

// Objects 9 (chips, part 53) and 10 (stake, part 329).
class PokerChipFrame : public CasinoMenu {
public:
    void Release() override {}
    void Open() override;
    // Plays the disappear animation and hides when it ends.
    void Close() override;
    void OnInit() override {}
    void OnUpdate() override;
    void OnDraw() override;
    void Refresh();
};

// Object 11 (pot, part 346).
class PokerPotFrame : public CasinoMenu {
public:
    void Release() override {}
    void Open() override;
    void Close() override;
    void OnInit() override {}
    void OnUpdate() override;
    void OnDraw() override;
    void SetPot(int pot);
};

// Object 12: animation 0 first round, 1 second round, 2 draw, 3 showdown.
class PokerStateMsg : public CasinoMenu {
public:
    void Release() override {}
    void OnInit() override;
    void OnUpdate() override;
    void OnDraw() override;
    // 0..3; any other value changes nothing.
    void SetState(int state);
};

// Object 13. Counters: 0 the player's running total, 1 his winnings, 2..4
// the computer seats' running totals, 5..7 their winnings, 8 the pot.
// Result 0 while shown, 1 once closed with CIRCLE.
class PokerResultFrame : public CasinoMenu {
public:
    static constexpr int kCounters = 9;
    static constexpr int kMaxTotal = 99999999;

    void Release() override {}
    void Open() override;
    void OnInit() override {}
    void OnUpdate() override;
    void OnDraw() override;
    void SetPot(int pot);
    void SetSeats(PokerPlayerSet* human, PokerCpuSet* cpus);

    CountUp counters[kCounters];
    PokerPlayerSet* human = nullptr;
    PokerCpuSet* cpuSeats = nullptr;

private:
    int written_[kCounters] = {};
    bool anyWritten_ = false;
    AbstractPokerPlayerSet* SeatOf(int s);
    void WriteNames();
    // The counters' texts; only those whose value changed are written again
    // (the frame is rewritten every frame while it counts).
    void WriteTexts();
    void Transfer();
};
