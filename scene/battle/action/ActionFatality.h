// The finishing move offered after a won fight whose last knockout the
// player dealt: the winner (83) stands over the kneeling loser (84) and the
// player picks the ending at the choice prompt.
#pragma once
#include "scene/battle/action/FighterActionBase.h"

class ActionFatality : public FighterActionBase {
public:
    // `options` bits: the winner's move is over; the loser rises (triangle).
    static constexpr uint32_t kOver = 0x1;
    static constexpr uint32_t kRise = 0x2;
    // Chosen buttons.
    static constexpr int32_t kChoiceHeat = 0x8000;
    static constexpr int32_t kChoiceOwn = 0x2000;
    static constexpr int32_t kChoiceTeam = 0x1000;

    void Update(float step) override;
    const char* GetName() override;

    // Whether the finishing move follows the won fight (rolls the team
    // chance once).
    static bool IsAvailable();
    // Places the pair and starts both actions.
    static void Prepare();
    static void OpenChoice();
    // The chosen button once the move is over, 0 before.
    static int GetResult();
    // The judge's last victim may join the team; with `roll` the chance is
    // drawn and a miss clears its team mark.
    static bool CanTakeIntoTeam(bool roll);

    float timer = 0.0f;

    // Shared by both fighters' objects for the battle.
    static int32_t finisherSlot;
    static int32_t finisherChoice;

private:
    void UpdateWinner(float t);
    void UpdateLoser(float t);
};
