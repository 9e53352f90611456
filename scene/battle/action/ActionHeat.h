// Heat actions and the two-platoon attack: the paired finishing moves of a
// fighter with a charged heat gauge, and a teammate joining in on a fighter
// reeling from a hit.
#pragma once
#include <cstdint>

#include "host/Types.h"
#include "scene/battle/action/FighterActionBase.h"
#include "scene/battle/fighter/AttackData.h"

class ActionHeat : public FighterActionBase {
public:
    void Update(float step) override;
    const char* GetName() override;

    // Starts the heat action on the fighter's target when its heat level is
    // above 0 (cue 34 of the battle bank); whether it started.
    bool TryStart();
    // Asked by the reaction of this (just hit) fighter: a teammate of the
    // one who hit it joins in.
    bool TryTwoPlatoon();
    int GetLevel() const { return level; }
    void RecordHeatAction(uint32_t motionKey);

    // Squeezes body sizes 0.95..1.1 into 0.95..1.0 so paired motions meet.
    void NormaliseScale();
    void RestoreScale();

    int32_t startWord = 0;
    int32_t level = 0;
    int32_t performed = 0;
    int32_t received = 0;
    int32_t knockOuts = 0;
    uint32_t attackerKey = 0, victimKey = 0, cameraKey = 0, placementKey = 0;
    Vector3 placement{0, 0, 0};
    float placementYaw = 0.0f;
    AttackHit hit{};
    int32_t twoPlatoonCount = 0;
    int32_t twoPlatoonKnockOuts = 0;
    Fighter* platoonVictim = nullptr;  // H
    Fighter* platoonOpener = nullptr;  // A
    // The two-fighter form's partner whose flag A was cleared: the pair link
    // may be gone by the time the move ends.
    Fighter* flagAPartner = nullptr;
    Vector3 savedScale[3]{};
    // A receiving role's lead (the attacker, the joiner), taken from the pair
    // link as the role starts: the lead's own end releases the pair, and the
    // receiver still plays to its own end and is put down from it.
    Fighter* leadFighter = nullptr;

private:
    void Attacker();
    void Victim();
    void Joiner();
    void Opener();
    void PlatoonVictim();
    void HideOthers(bool twoPlatoon, Fighter* a, Fighter* b, Fighter* c);
    void ShowOthers(bool twoPlatoon, Fighter* a, Fighter* b, Fighter* c);
    void PlaceAtEnd(uint32_t key, int mode);
    void Place(const Vector3& at, float yaw);
    ActionHeat* HeatOf(Fighter* f) const;
    Fighter* PairedLead();
    // The partner's heat action leading this role; without one the fighter
    // goes back to the walk.
    ActionHeat* LeadOf(Fighter* partner);
    // At the lead's placement, playing `key`, whole frames, opaque.
    void PoseAt(const ActionHeat& lead, uint32_t key, bool common, Fighter* owner);
};
