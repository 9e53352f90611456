// The base of the fighter's actions: the action base with its fighter and
// the lookup of a label by the fighter's current action id.
#pragma once
#include <cstdint>

#include "host/Types.h"
#include "scene/battle/action/BattleActionBase.h"

class Fighter;

class FighterActionBase : public BattleActionBase {
public:
    void Bind(Fighter* f) { fighter = f; }

    Fighter* fighter = nullptr;

protected:
    // For an action entered without what it needs (no partner, an id it does
    // not play), so the fighter never stays stuck in it: the first update only
    // marks the step, the next changes back to the walk (unlocked: the walk
    // runs from the following step).
    void HoldOneStepThenWalk();
    // The player's button-mash prompt of the reactions that wait on the recovery timer.
    void OpenMashPrompt() const;
    // The judge has decided or the result shows.
    static bool IsBattleDecided();
    // Plays a common-pack key with the speed scaled by the fighter's stamina.
    void PlaySpeedScaled(uint32_t key, uint32_t playFlags) const;
    // Pinned moves: no push-out and no stage contact for this fighter.
    void LeaveContacts() const;
    // The clash rules both exchanges share: `from` faces `to` within 30
    // degrees; fewer than four fighters in play and none of them already in
    // a clinch or an exchange (79, 80, 89, 90).
    static bool FacesForExchange(const Fighter* from, const Fighter* to);
    static bool RoomForExchange();
    // Moves the fighter's body to `at`.
    void PlaceBodyAt(const Vector3& at) const;
    // The label of the fighter's current action id in `table`, or `other`.
    template <int N>
    const char* LabelOf(const ActionLabel (&table)[N], const char* other) const {
        return LabelOf(table, N, other);
    }
    const char* LabelOf(const ActionLabel* table, int count, const char* other) const;
};
