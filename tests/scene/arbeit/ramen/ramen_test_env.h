// What the ramen tests share: a clean stand-in, a tuning record made in
// code, the job package that holds it mapped as the disc's, and a scene
// entered from hostcore's request.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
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
#include "hostcore/control/LayoutSpriteControl.h"
#include "hostcore/control/SceneManagerControl.h"
#include "hostcore/control/TraceControl.h"
#include "hostcore/tools/packwriter/PackWriter.h"
#include "scene/arbeit/ramen/RamenGameState.h"
#include "scene/arbeit/ramen/RamenResource.h"
#include "scene/arbeit/ramen/SceneRamen.h"
#include "scene/common/arbeit/ArbeitAudio.h"
#include "scene/common/arbeit/ArbeitSprite.h"
#include "tests/scene/common/arbeit/arbeit_job_test.h"

namespace ramen_test {

using R = RamenParameterFile;

struct Tuning {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(R::kSize, 0);

    uint8_t* Level(int n) { return bytes.data() + 32 * (n - 1); }
    uint8_t* Kind(int n) { return bytes.data() + R::kKindTable + 3 * n; }
    uint8_t* Rank(int i) { return bytes.data() + R::kRankTable + 6 * i; }
    uint8_t* Difficulty(int i) { return bytes.data() + R::kDifficultyTable + 52 * i; }

    // Level n: down and up levels, sweep 1 s, windows 100/40, kind row 1,
    // wages 10/20/30.
    void SetLevel(int n, uint8_t down, uint8_t up) {
        uint8_t* p = Level(n);
        p[1] = down, p[2] = up;
        WriteF32LE(p + 4, 1.0f), WriteF32LE(p + 8, 1.0f);
        p[12] = 100, p[13] = 100, p[14] = 40, p[15] = 40;
        p[16] = p[17] = p[18] = 1;
        WriteS32LE(p + 20, 10), WriteS32LE(p + 24, 20), WriteS32LE(p + 28, 30);
    }

    // Five orders; levels 1..3 (a miss drops to 1, a special move raises
    // one); kind row 1 puts targets on their centres; ranks rows 1 -> 2 -> 3
    // (keys 0, 1, 2; the top names itself); difficulty 0 starts at level 2,
    // tops at 3, a life per 100 of wages, bonus 300/200/100/50, 100 a
    // special move of 2 s, presses 5 + 1 a press up to 20, target 300.
    static Tuning Standard() {
        Tuning t;
        t.bytes[1025] = 5;
        t.SetLevel(1, 1, 2);
        t.SetLevel(2, 1, 3);
        t.SetLevel(3, 1, 3);
        t.Kind(1)[1] = 0, t.Kind(1)[2] = 100;
        const uint8_t ranks[3][6] = {{0, 2, 0, 40, 4, 2}, {0, 3, 1, 41, 6, 2}, {0, 3, 2, 42, 9, 2}};
        for (int i = 0; i < 3; ++i) std::copy(ranks[i], ranks[i] + 6, t.Rank(i));
        uint8_t* d = t.Difficulty(0);
        d[1] = 0, d[2] = 2, d[4] = 3;
        WriteS32LE(d + 8, 100);
        const int bonus[4] = {300, 200, 100, 50};
        for (int k = 0; k < 4; ++k) WriteS32LE(d + 12 + 4 * k, bonus[k]);
        WriteS32LE(d + 28, 100);
        WriteF32LE(d + 32, 2.0f);
        WriteS32LE(d + 36, 5), WriteS32LE(d + 40, 1), WriteS32LE(d + 44, 20);
        WriteU32LE(d + 48, 300);
        return t;
    }
};

inline std::vector<uint8_t> JobPack(const std::vector<uint8_t>& tuning) {
    return arbeit_test::JobPack({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 15, 16, 25, 38, 39, 74, 75, 98, 99, 100, 101, 104, 105,
                                 114, 115, 122, 123, 126, 127, 128, 129, 130, 131, 218, 219, 220, 221, 222, 223, 224,
                                 225, 229, 242},
                                207,
                                {"MB_Y2301", "MB_Y2302", "MB_Y2303", "MB_Y2305", "MB_Y2306", "MB_Y2307", "MB_Y2308",
                                 "NC_Y2321", "NC_Y2323", "NC_Y2331", "NC_Y2332", "NC_Y2333", "CA_Y2301", "CA_Y2308"},
                                R::kEntry, tuning);
}

class RamenTest : public arbeit_test::ArbeitJobTest<SceneRamen> {
protected:
    void SetUp() override {
        ArbeitJobTest::SetUp();
        UseTuning(Tuning::Standard().bytes);
    }
    void UseTuning(const std::vector<uint8_t>& tuning) { MapJobPack(JobPack(tuning)); }
    RamenResource* Res() { return scene->Resource(); }
    RamenTimingControl& Gauge() { return Res()->gauge; }
    // The play state serving, the screen clear, the guide seen: the first
    // bowl is set up on the next frame.
    RamenGameState* Serving() {
        JobRecordsPtr->SetU8(JobRecords::kRamenFlags, 1);
        Enter();
        Res()->SetStateId(RamenResource::kPlay);
        Res()->level = 2;
        Frames(1);
        RamenGameState* game = static_cast<RamenGameState*>(scene->State());
        Res()->fader.state = 3;
        game->phase = RamenGameState::kServing;
        game->serveStep = RamenGameState::kNewBowl;
        return game;
    }
    // Frames until the gauge sweeps (at most 5 s).
    bool UntilRunning() {
        for (int i = 0; i < 150; ++i) {
            if (Gauge().state == RamenTimingControl::kRunning) return true;
            Frames(1);
        }
        return false;
    }
    // The cursor at `offset` from target j's centre.
    void CursorAt(int j, float offset) {
        Vector3 at;
        Gauge().sprites[11]->GetPosition(&at);
        at.x = RamenTimingControl::kLeft + Gauge().CentreOf(j) + offset;
        Gauge().sprites[11]->SetPosition(&at);
    }
    // A press of CIRCLE on the cursor at `offset` from the next target.
    int PressAt(RamenGameState* game, float offset) {
        CursorAt(Gauge().CountJudged() % 3, offset);
        InputState input = {};
        input.pressed = 0x2000;
        input.held = 0x2000;
        game->IsInputEnabled(&input, 0.0f);
        return Gauge().results[std::max(Gauge().CountJudged() - 1, 0)];
    }

    static std::string LayoutSpriteText(const LayoutSprite* sprite, int part) {
        if (!sprite) return "";
        const LayoutSpriteControl::SpriteView v = LayoutSpriteControl::View(sprite);
        const auto it = v.partText.find(part);
        return it == v.partText.end() ? "" : it->second;
    }

};

}  // namespace ramen_test
