// A battle entered through its scene on the stand-in, so that the flow runs
// inside BattleManager::Update with every member it calls.
#pragma once
#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

#include "hostcore/control/PadControl.h"
#include "hostcore/control/FrameClockControl.h"
#include "hostcore/control/AdhocControl.h"
#include "host/Adhoc.h"
#include "host/BattleSetup.h"
#include "host/Console.h"
#include "host/FrameClock.h"
#include "host/GameData.h"
#include "host/Layout.h"
#include "host/Pad.h"
#include "host/PlayerData.h"
#include "host/SceneManager.h"
#include "host/Sound.h"
#include "host/Trace.h"
#include "scene/battle/BattleFlow.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/screen/BattleCseContinue.h"
#include "scene/battle/BattlePauseInput.h"
#include "scene/battle/BattleStartInfo.h"
#include "scene/battle/SceneBattle.h"
#include "scene/battle/fighter/BattleFighterManager.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/common/StaticInit.h"
#include "tests/scene/battle/battle_test_env.h"

// A manager member taken away as if its allocation had failed, and put back
// before the battle is left.
struct MissingMember {
    const char* name;
    void* (*hide)(BattleManager*);
    void (*restore)(BattleManager*, void*);
};

template <class T, T* BattleManager::*Field>
void* HideMember(BattleManager* m) {
    void* saved = m->*Field;
    m->*Field = nullptr;
    return saved;
}

template <class T, T* BattleManager::*Field>
void RestoreMember(BattleManager* m, void* saved) {
    m->*Field = static_cast<T*>(saved);
}

#define MISSING_MEMBER(field)                                                                                  \
    MissingMember {                                                                                            \
#field, &HideMember < std::remove_pointer_t < decltype(BattleManager::field)>, &BattleManager::field>, \
            &RestoreMember < std::remove_pointer_t < decltype(BattleManager::field)>, &BattleManager::field>   \
    }

class FlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetBattleTestEnv();
        FrameClockControl::SetFrameTicks(2);
        SetHealth(PlayerDataPtr, 100);
        PlayerDataPtr->SetS32(PlayerData::kMaxHealth, 200);
    }

    void TearDown() override {
        if (hidden_.restore) hidden_.restore(m, hiddenValue_);
        if (scene) {
            scene->Finalize();
            DestroyScene(scene, 3);
            scene = nullptr;
        }
        AdhocControl::Reset();
    }

    // A valid street-fight request: the player against one enemy.
    void StreetFight(int battleId = 10101) {
        GameRecord* s = BattleSetupPtr;
        s->SetU8(BattleSetup::kRequestValid, 1);
        s->SetS32(BattleSetup::kBattleId, battleId);
        s->SetS32(BattleSetup::kFighterCount, 2);
        StartFighter r;
        r.Clear();
        r.fighterId = 201;
        r.recordId = 500;
        r.health = 300.0f;
        r.enemy = 1;
        r.ai = 1;
        r.voice = -1;
        r.Write(s->Bytes(BattleSetup::RecordOffset(0), BattleSetup::kRecordSize));
    }

    void Enter() {
        scene = new SceneBattle();
        scene->Initialize();
        m = BattleManager::Current();
        ASSERT_NE(m, nullptr);
    }

    void Frame() {
        FrameClockControl::Advance();
        scene->Update();
    }

    // Hold `buttons` for one frame, then let go.
    void Press(uint32_t buttons) {
        PadControl::SetHeld(buttons);
        Frame();
        PadControl::SetHeld(0);
    }

    // Run frames until the flow reaches `state`; false after `limit` frames.
    bool RunTo(int state, int limit = 2000) {
        for (int i = 0; i < limit; ++i) {
            if (m->flowState == state) return true;
            Frame();
        }
        return m->flowState == state;
    }

    // As RunTo, tapping CIRCLE every other frame: the result screens after a
    // decided fight wait for it.
    bool RunToTappingCircle(int state, int limit = 3000) {
        for (int i = 0; i < limit; ++i) {
            if (m->flowState == state) break;
            PadControl::SetHeld(i % 2 == 0 ? uint32_t{kPadCircle} : 0u);
            Frame();
        }
        PadControl::SetHeld(0);
        return m->flowState == state;
    }

    // The states the flow passes through in `frames` frames (each change once).
    std::vector<int> Trail(int frames) {
        std::vector<int> out{m->flowState};
        for (int i = 0; i < frames; ++i) {
            Frame();
            if (m->flowState != out.back()) out.push_back(m->flowState);
        }
        return out;
    }

    // Frames until the flow leaves its current state.
    int FramesInState(int limit = 2000) {
        int s = m->flowState;
        for (int i = 1; i <= limit; ++i) {
            Frame();
            if (m->flowState != s) return i;
        }
        return -1;
    }

    Fighter* FighterAt(int slot) { return m->fighters ? m->fighters->FighterGet(slot) : nullptr; }

    // Decide the fight through the fighters, as the fighters' own actions do.
    void Decide(bool playerWins) {
        for (int slot = 0; slot < 4; ++slot) {
            Fighter* f = FighterAt(slot);
            if (!f || !f->IsAlive()) continue;
            bool enemy = (f->flags & kFighterEnemy) != 0;
            if (enemy == playerWins)
                f->flags |= kFighterOut | kFighterOutSeen;
            else
                f->flags |= kFighterWonSeen;
        }
    }

    // A lost street fight that offers the continue screen, run to its choice.
    // The continue screen finishes at its next update with `result`, as if
    // the player had gone through it.
    void FinishContinue(BattleCseContinue* cs, int result) {
        for (int i = 0; i < 600 && cs->fader->IsFading(); ++i) Frame();
        cs->result = result;
        cs->state = cs->requestedState = BattleCseContinue::kFinishing;
    }

    // Waits for the continue list to take input, moves down `downs` rows and
    // takes the row with CIRCLE.
    void ChooseContinueItem(int downs) {
        BattleCseContinue* cs = m->continueScreen;
        for (int i = 0; i < 600; ++i) {
            if (cs->state == BattleCseContinue::kList && !cs->IsChanging() && !cs->fader->IsFading()) break;
            Frame();
        }
        for (int i = 0; i < downs; ++i) Press(kPadDown);
        Press(kPadCircle);
    }

    void LoseToContinueScreen() {
        StreetFight();
        BattleSetupPtr->SetU8(BattleSetup::kContinue, 1);
        Enter();
        ASSERT_TRUE(RunTo(BattleFlow::kStateFight));
        Decide(false);
        ASSERT_TRUE(RunTo(BattleFlow::kStateContinueChoice));
    }

    void Hide(const MissingMember& member) {
        hidden_ = member;
        hiddenValue_ = member.hide(m);
    }

    SceneBattle* scene = nullptr;
    BattleManager* m = nullptr;

private:
    MissingMember hidden_ = {nullptr, nullptr, nullptr};
    void* hiddenValue_ = nullptr;
};
