// A loaded battle of four fighters for the judge: the player in slot 0, its
// partner in slot 2, the enemies in slots 1 and 3; difficulty factors of 1.
#pragma once
#include "host/BattleRecords.h"
#include "hostcore/control/AdhocControl.h"
#include "scene/battle/BattleClock.h"
#include "scene/battle/BattleJudge.h"
#include "scene/battle/BattleParameterTable.h"
#include "scene/battle/fighter/FighterAction.h"
#include "scene/battle/fighter/FighterHealth.h"
#include "test_scene_fixture.h"

// Loads a battle and arranges it into two pairs, ready for a test to set flags and ask the judge.
// SetUp makes slot 2 the player's partner by removing its enemy bit, links the teammates and
// clears the outcome bits last. Adhoc, SetCpu and TimeUp then change one condition each and have
// to be called before the judge is asked.
class JudgeFixture : public BattleSceneTest {
protected:
    static constexpr uint32_t kSideBits = kFighterDecided | kFighterWonSeen | kFighterOutSeen | kFighterWithdrawn;

    void SetUp() override {
        BattleSceneTest::SetUp();
        TownRequest(4);
        EnterLoaded();
        ASSERT_NE(manager_, nullptr);
        judge_ = manager_->judge;
        ASSERT_NE(judge_, nullptr);
        for (int row = 0; row < 4; ++row)
            for (int k : {11, 12})
                WriteF32LE(manager_->parameterTable + BattleParameterTable::kDifficultyRows +
                               BattleParameterTable::kDifficultyRowSize * row + 4 * k,
                           1.0f);
        for (int i = 0; i < 4; ++i) {
            f_[i] = FighterAt(i);
            ASSERT_NE(f_[i], nullptr);
        }
        f_[2]->flags &= ~uint32_t(kFighterEnemy);
        f_[0]->teammateA = f_[2];
        f_[2]->teammateA = f_[0];
        f_[0]->opponent = f_[1];
        f_[1]->teammateA = f_[3];
        f_[3]->teammateA = f_[1];
        // Clears what loading may have left, so the bits a test finds come from the test and the
        // judge alone.
        for (Fighter* f : f_) f->flags &= ~kSideBits;
    }

    void Adhoc(int mode) {
        manager_->adhoc = 1;
        manager_->startInfo->adhocMode = mode;
    }

    static void SetCpu(Fighter* f, bool cpu) {
        if (cpu)
            f->flags |= kFighterCpu;
        else
            f->flags &= ~uint32_t(kFighterCpu);
    }

    void TimeUp() {
        manager_->clock->limit = 30;
        // Reaching the limit is enough: 30 of 30 seconds counts as time up.
        manager_->clock->seconds = 30;
    }

    BattleJudge* judge_ = nullptr;
    Fighter* f_[4] = {};
};
