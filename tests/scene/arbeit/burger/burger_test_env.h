// What the burger tests share: a clean stand-in, a tuning record made in
// code (the disc's layout, with a few rows of its own), the job package that
// holds it mapped as the disc's, and a scene entered from hostcore's request.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/bytes/Bytes.h"
#include "host/GameData.h"
#include "host/JobRecords.h"
#include "host/NameHash.h"
#include "host/SceneManager.h"
#include "hostcore/control/DiskControl.h"
#include "hostcore/control/FrameClockControl.h"
#include "hostcore/control/SceneManagerControl.h"
#include "hostcore/control/StandIn.h"
#include "hostcore/control/TraceControl.h"
#include "hostcore/tools/packwriter/PackWriter.h"
#include "scene/arbeit/burger/BurgerGameState.h"
#include "scene/arbeit/burger/BurgerResource.h"
#include "scene/arbeit/burger/SceneBurger.h"
#include "scene/common/StaticInit.h"
#include "scene/common/arbeit/ArbeitAudio.h"
#include "tests/scene/common/arbeit/arbeit_job_test.h"

namespace burger_test {

// The tuning record: level rows, rank rows and difficulty rows by index.
struct Tuning {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(BurgerParameterFile::kSize, 0);

    uint8_t* Level(int i) { return bytes.data() + BurgerParameterFile::kLevelTable + 60 * i; }
    uint8_t* Rank(int i) { return bytes.data() + BurgerParameterFile::kRankTable + 6 * i; }
    uint8_t* Difficulty(int i) { return bytes.data() + BurgerParameterFile::kDifficultyTable + 36 * i; }

    // Level `key`: one kind of one, one wanted a wave, no decoys, lanes of
    // `laneTime` seconds, wages 10/20/30.
    void SetLevel(int i, uint8_t key, uint8_t down, uint8_t up, float laneTime = 1.0f) {
        uint8_t* p = Level(i);
        p[0] = key, p[1] = down, p[2] = up;
        WriteF32LE(p + 4, 1.0f), WriteF32LE(p + 8, 1.0f);
        for (int l = 0; l < 5; ++l) WriteF32LE(p + 12 + 4 * l, laneTime);
        const uint8_t counts[9] = {1, 1, 1, 0, 4, 0, 0, 1, 1};
        for (int k = 0; k < 9; ++k) p[32 + k] = counts[k];
        WriteS32LE(p + 44, 10), WriteS32LE(p + 48, 20), WriteS32LE(p + 52, 30);
    }
    void SetRank(int i, uint8_t index, uint8_t next, uint8_t key, uint8_t streakNeed, uint8_t clearNeed) {
        uint8_t* p = Rank(i);
        p[0] = index, p[1] = next, p[2] = key, p[3] = uint8_t(key + 40), p[4] = streakNeed, p[5] = clearNeed;
    }
    void SetDifficulty(int i, uint8_t key, int lifeUp, int perItem, int target) {
        uint8_t* p = Difficulty(i);
        p[1] = key, p[2] = 0, p[3] = 0, p[4] = 1;
        WriteS32LE(p + 8, lifeUp), WriteS32LE(p + 12, perItem);
        const int bonus[4] = {200, 150, 100, 50};
        for (int k = 0; k < 4; ++k) WriteS32LE(p + 16 + 4 * k, bonus[k]);
        WriteS32LE(p + 32, target);
    }

    // Two orders a shift; levels 0 and 1; ranks 0 -> 1 -> 2 (the top);
    // difficulty 0: a life back per 60 wage points, 5 a catch, target 100.
    static Tuning Standard() {
        Tuning t;
        t.bytes[1] = 2;
        t.SetLevel(0, 0, 0, 1);
        t.SetLevel(1, 1, 0, 1);
        t.SetRank(0, 0, 1, 0, 3, 2);
        t.SetRank(1, 1, 2, 1, 5, 2);
        t.SetRank(2, 2, 2, 2, 9, 2);
        t.SetDifficulty(0, 0, 60, 5, 100);
        t.SetDifficulty(1, 1, 80, 8, 400);
        return t;
    }
};

// A job package holding the tuning as entry 212 and the motions, layouts and
// models the scene loads as empty placeholders.
inline std::vector<uint8_t> JobPack(const std::vector<uint8_t>& tuning) {
    return arbeit_test::JobPack(
        {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 19, 20, 27, 32, 33, 34, 35, 42, 43, 58, 59, 76, 77, 231, 244}, 209,
        {"MA_Y2401", "MA_Y2402", "MA_Y2403"}, BurgerParameterFile::kEntry, tuning);
}

class BurgerTest : public arbeit_test::ArbeitJobTest<SceneBurger> {
protected:
    void SetUp() override {
        ArbeitJobTest::SetUp();
        UseTuning(Tuning::Standard().bytes);
    }
    // The job package the scene opens from the disc.
    void UseTuning(const std::vector<uint8_t>& tuning) { MapJobPack(JobPack(tuning)); }
    BurgerResource* Res() { return scene->Resource(); }

    // The play state in the middle of serving an order of `count` of kind 0,
    // the screen clear and the guide closed (the first shift was played).
    BurgerGameState* Serving(int count = 1) {
        JobRecordsPtr->SetU8(JobRecords::kBurgerFirstPlay, 1);
        Enter();
        Res()->SetNextState(BurgerResource::kPlay);
        Frames(1);
        BurgerGameState* game = static_cast<BurgerGameState*>(scene->State());
        Res()->fader.state = 3;
        game->phase = BurgerGameState::kPlay;
        game->orderStep = BurgerGameState::kServing;
        BurgerBurgerManager& m = Res()->manager;
        m.NewOrder();
        for (auto& k : m.kinds) k = BurgerBurgerManager::KindSlot{0, 2};
        m.kinds[0] = BurgerBurgerManager::KindSlot{uint8_t(count), 1};
        m.StartServing();
        m.spawnInterval = 1000.0f;  // no waves of their own
        return game;
    }

    // Ingredient `slot` of `lane` moving with kind `kind` at progress `p` of a
    // one-second lane.
    BurgerItemModelBurger& Place(int lane, int kind, float p, int slot = 0) {
        BurgerItemModelBurger& item = Res()->manager.items[lane][slot];
        item.duration = 1.0f;
        item.phase = BurgerItemModelBurger::kFree;
        item.Start(kind);
        item.remaining = 1.0f - p;
        return item;
    }

};

}  // namespace burger_test
