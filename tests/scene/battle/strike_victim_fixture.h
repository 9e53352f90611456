// A striker and a victim of the running battle scene: the striker (slot 0)
// stands at the origin facing +z with one hit entry of part 1 on its
// motion, the victim (slot 1) 5 units in front of it; Strike() runs the
// striker's hit check once with the fist swept into the victim's waist.
#pragma once
#include "fighter_test_support.h"
#include "common/bytes/Bytes.h"
#include "scene/battle/action/ActionAttack.h"
#include "scene/battle/action/ActionK1.h"
#include "scene/battle/action/ActionOuch.h"
#include "scene/battle/fighter/FighterBody.h"
#include "scene/battle/fighter/FighterFacing.h"
#include "scene/battle/fighter/FighterHealth.h"
#include "scene/battle/fighter/FighterMotion.h"

class StrikeVictimTest : public FighterSceneTest {
protected:
    void SetUp() override {
        FighterSceneTest::SetUp();
        uint8_t* t = manager_->parameterTable;
        for (size_t off = 0; off < 96; off += 4) WriteF32LE(t + off, 1.0f);     // ability factors 1
        for (size_t off = 500; off < 708; off += 4) WriteF32LE(t + off, 1.0f);  // difficulty factors 1
        WriteF32LE(t + 228, 1.0f);                                              // strike damage factor
        WriteF32LE(t + 364, 1.0f);                                              // region damage per hit
        // Every reaction row bumps the level by 0, and levels 4 and 6 never turn into 5.
        for (int row = 0; row < 4; ++row) SetReactionRow(row, 0);
        WriteF32LE(t + 320, 0.0f);
        WriteF32LE(t + 324, 0.0f);
        manager_->frameTicks = 1.0f;
        striker_ = FighterAt(0);
        victim_ = FighterAt(1);
        for (int i = 2; i < 4; ++i) Place(FighterAt(i), Vector3{100.0f * i, 0, 100}, 0.0f);  // out of reach
        Place(striker_, Vector3{0, 0, 0}, 0.0f);
        Place(victim_, Vector3{0, 0, 5}, 180.0f);
        striker_->opponent = victim_;
        SetVictimAction(0);
        victim_->flags &= ~uint32_t(kFighterLying);

        hit_ = AttackHit{};
        hit_.end = 20;
        hit_.part = 1;
        hit_.hitDamage = 10;
        hit_.hitLevel = 2;
        hit_.damageSlot = 3;
        attack_ = &striker_->action->k1->attack;
    }

    // Row `row` of the reaction table: the bump is always `bump`.
    void SetReactionRow(int row, int bump) {
        for (int i = 0; i < 4; ++i)
            WriteF32LE(manager_->parameterTable + 256 + 16 * row + 4 * i, i == bump ? 1.0f : 0.0f);
    }

    static void Place(Fighter* f, const Vector3& at, float yaw) {
        f->body->position = at;
        f->facing->angles.y = f->facing->motionAngles.y = yaw;
        for (int i = 0; i < FighterBody::kPointCount; ++i)
            f->body->points[i] = Vector3{at.x, at.y + float(i % 5) * 3.0f, at.z};
    }

    // One hit check of the striker with hit_ and `kinds`; whether it connected.
    bool Strike(uint32_t kinds = kAttackWeak | kAttackPunch | kAttackAimHigh) {
        striker_->motion->attack.Clear();
        striker_->motion->attack.hits[0] = hit_;
        striker_->motion->frame = 5.0f;
        striker_->motion->prevFrame = 4.0f;
        attack_->Begin();
        attack_->kindFlags = kinds;
        for (int p : {9, 8}) {
            attack_->previousPoints[p] = Vector3{0, 10, -2};
            striker_->body->points[p] = Vector3{0, 10, 3};
        }
        attack_->Update();
        return (attack_->hitFlags & kHitConnected) != 0;
    }

    // A change of the victim's action as its step would leave it: the
    // change's evade bits are cleared by the next step.
    void SetVictimAction(int id) {
        victim_->action->ChangeAction(id);
        victim_->flags &= ~uint32_t(kFighterEvading);
    }

    // One update of the victim's own action controller.
    void VictimStep() { victim_->action->Step(1.0f); }

    ActionOuch* Record() const { return victim_->action->ouch; }

    Fighter* striker_ = nullptr;
    Fighter* victim_ = nullptr;
    ActionAttack* attack_ = nullptr;
    AttackHit hit_ = {};
};
