// Fighters of a running battle for the fighter tests: a town fight of the
// player against three enemies, and actions that log their updates.
#pragma once
#include <functional>
#include <vector>

#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/TraceControl.h"
#include "scene/battle/action/ActionStep.h"
#include "scene/battle/action/ActionWalk.h"
#include "scene/battle/fighter/FighterAction.h"
#include "scene/common/SceneMemory.h"
#include "test_scene_fixture.h"

// An action of class Base that logs the slot of its fighter at each update
// and then runs `then` (for changes made from inside an update).
template <class Base>
class LoggingAction : public Base {
public:
    LoggingAction(std::vector<int>* log) : log_(log) {}
    void Update(float step) override {
        (void)step;
        log_->push_back(this->fighter ? this->fighter->slot : -1);
        if (then) then();
    }
    std::function<void()> then;

private:
    std::vector<int>* log_;
};

// One-shot effects of `kind` the battle started since the trace was reset.
inline size_t OneShotsOf(int kind) {
    size_t n = 0;
    for (const TraceRecord& r : HostTrace::Calls())
        if (r.op == "BattleEffectManager::SpawnOneShot" && r.args[0].AsInt() == kind) ++n;
    return n;
}

class FighterSceneTest : public BattleSceneTest {
protected:
    void SetUp() override {
        BattleSceneTest::SetUp();
        TownRequest(4);
        EnterLoaded();
        for (int i = 0; i < 4; ++i) ASSERT_TRUE(FighterAt(i)->IsAlive()) << i;
        Console::Clear();
        HostTrace::Reset();  // each test counts its own calls
    }

    // Puts a logging walk into the fighter's controller and makes it current.
    LoggingAction<ActionWalk>* LogWalk(int slot) {
        FighterAction* a = FighterAt(slot)->action;
        // The controller tells the action it leaves: never a deleted one.
        if (a->current == a->walk) a->current = nullptr;
        SceneDelete(a->walk);
        auto* walk = SceneNew<LoggingAction<ActionWalk>>(&log_);
        walk->Bind(FighterAt(slot));
        a->walk = walk;
        a->ChangeAction(0);
        return walk;
    }

    LoggingAction<ActionStep>* LogStep(int slot) {
        FighterAction* a = FighterAt(slot)->action;
        if (a->current == a->stepAction) a->current = nullptr;
        SceneDelete(a->stepAction);
        auto* step = SceneNew<LoggingAction<ActionStep>>(&log_);
        step->Bind(FighterAt(slot));
        a->stepAction = step;
        return step;
    }

    void LogAllWalks() {
        for (int i = 0; i < 4; ++i) LogWalk(i);
    }

    // One run of the fighter loop; returns the slots in the order stepped.
    std::vector<int> Loop(float frameStep = 1.0f) {
        log_.clear();
        manager_->fighters->Update(frameStep);
        return log_;
    }

    std::vector<int> log_;
};
