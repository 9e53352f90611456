// A fighter's action controller: one object of each of the 27 action
// classes, the current one selected by an action id 0..93, stepped once per
// fighter step, and the pairing of two fighters under one action.
#pragma once
#include <cstdint>

class Fighter;
class BattleActionBase;
class ActionWalk;
class ActionStep;
class ActionDash;
class ActionK1;
class ActionGrapple;
class ActionGrappleWaza;
class ActionOuch;
class ActionCatch;
class ActionGuard;
class ActionIntro;
class ActionKneel;
class ActionDown;
class ActionDizzy;
class ActionLean;
class ActionGetup;
class ActionRaiseup;
class ActionWeapon;
class ActionHeat;
class ActionInjury;
class ActionAppeal;
class ActionTukamiai;
class ActionReEntry;
class ActionFatality;
class ActionDogeza;
class ActionBoss;
class ActionPinion;
class ActionNaguriai;

class FighterAction {
public:
    static constexpr int kActionCount = 27;
    static constexpr int kLastId = 93;
    // Updates of one fighter step: a chain of locked changes longer than
    // this is cut (as the AI's own limit of 10 changes) and reported, since
    // two actions that change to each other locked would hang the frame.
    static constexpr int kRerunLimit = 10;

    FighterAction();
    virtual ~FighterAction();
    FighterAction(const FighterAction&) = delete;
    FighterAction& operator=(const FighterAction&) = delete;

    void Bind(Fighter* f);
    void ChangeAction(int id);
    void ChangeActionLocked(int id);
    void ChangePairedAction(int id, Fighter* partner, int partnerId);
    void ReleasePair();
    void SetActionStep(int value);
    void Step(float frameStep);

    // The object action `id` selects (the walk for 0 and every id outside 1..93).
    BattleActionBase* ObjectFor(int id) const;
    // The 27 objects in member order (null where one could not be made).
    BattleActionBase* ObjectAt(int index) const;

    int32_t currentId;
    int32_t previousId;
    ActionWalk* walk;
    ActionStep* stepAction;
    ActionDash* dash;
    ActionK1* k1;
    ActionGrapple* grapple;
    ActionGrappleWaza* grappleWaza;
    ActionOuch* ouch;
    ActionCatch* catchAction;
    ActionGuard* guard;
    ActionIntro* intro;
    ActionKneel* kneel;
    ActionDown* down;
    ActionDizzy* dizzy;
    ActionLean* lean;
    ActionGetup* getup;
    ActionRaiseup* raiseup;
    ActionWeapon* weapon;
    ActionHeat* heat;
    ActionInjury* injury;
    ActionAppeal* appeal;
    ActionTukamiai* tukamiai;
    ActionReEntry* reEntry;
    ActionFatality* fatality;
    ActionDogeza* dogeza;
    ActionBoss* boss;
    ActionPinion* pinion;
    ActionNaguriai* naguriai;
    Fighter* fighter;
    BattleActionBase* current;
    uint8_t rerun;
};
