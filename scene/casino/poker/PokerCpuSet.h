// A computer seat: its character (with the chips it plays), its betting turn
// and its choice of cards to hold. Least form: its frame, enter and leave
// animations and the discards' fade are not built yet.
#pragma once
#include <memory>

#include "scene/casino/poker/AbstractPokerPlayerSet.h"

class CasinoCpuPoker;
struct CpuPokerData;

class PokerCpuSet : public AbstractPokerPlayerSet {
public:
    static constexpr int kMaxChips = 99999999;

    void SetCharacter(std::shared_ptr<CpuPokerData> c);
    // The ante: the bet level into the pot.
    void PayLevel();
    // Its turn in a betting round: holds cleared, hand scored, action decided
    // and applied; the all-in cap is its contribution after an all-in.
    void Act();
    void AddChips(int amount);
    // The draw's choice: the combination's cards are held; with nothing, each
    // card on an even raw draw.
    void ChooseHolds();
    int GetChips() const;
    void OnReset() override { action[1] = 0; }

    std::shared_ptr<CpuPokerData> character;
    PokerBetRecord* betRecord = nullptr;
    // The game's computer-player logic that decides the seat's actions.
    CasinoCpuPoker* cpu = nullptr;
    bool seated = false;
};
