// The catches that follow a counter stance: the punch catch (17/18), the
// kick catch (19/20) with its counter (21/22) and the weapon catch that
// takes the attacker's weapon (68/69). Odd ids the catcher, even ids the
// caught attacker.
#pragma once
#include <cstdint>

#include "scene/battle/action/FighterActionBase.h"
#include "scene/battle/fighter/AttackData.h"

class ActionCatch : public FighterActionBase {
public:
    static constexpr int kStyleCount = 44;
    static constexpr float kCounterDelay = 24.0f;

    void Update(float step) override;
    const char* GetName() override;
    void SetOwner(Fighter* f);
    // The catch style of a fighting style (style 0 outside the table).
    static int CatchStyleOf(int fightingStyle);
    // The caught strike, written by the counter catch before the change.
    void SetCaughtStrike(uint32_t kinds, const AttackHit& struck) {
        caughtKind = kinds;
        caughtEntry = struck;
    }

    uint32_t caughtKind = 0;
    AttackHit caughtEntry{};
    int32_t pairIndex = 0;
    int32_t alignType = 0;
    uint32_t counterButtons = 0;
    int32_t catchStyle = 0;
    float counterTimer = 0.0f;
    int32_t counterRow = 150;
    AttackHit entry{};
    int32_t weaponKind = 0;
    int32_t kickCounterKnockouts = 0;
    int32_t punchCatches = 0;
    int32_t kickCatches = 0;
    int32_t weaponCatches = 0;
    Fighter* partner = nullptr;  // the other side of the catch, from its start

private:
    void UpdatePunchCatcher(float tick);
    void UpdatePunchCaught(float tick);
    void UpdateKickCatcher(float tick);
    void UpdateKickCaught(float tick);
    void UpdateCounter();
    void UpdateCountered();
    void UpdateWeaponCatcher(float tick);
    void UpdateWeaponCaught(float tick);
    ActionCatch* CatcherRecord() const;
    void DrainFirstEntry();
};
