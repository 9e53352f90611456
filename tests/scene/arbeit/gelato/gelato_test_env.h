// What the gelato tests share: a clean stand-in, a tuning record made in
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
#include "scene/arbeit/gelato/GelatoGameState.h"
#include "scene/arbeit/gelato/GelatoResource.h"
#include "scene/arbeit/gelato/SceneGelato.h"
#include "scene/common/arbeit/ArbeitAudio.h"
#include "scene/common/arbeit/ArbeitSprite.h"
#include "tests/scene/common/arbeit/arbeit_job_test.h"

namespace gelato_test {

using G = GelatoParameterFile;

struct Tuning {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(G::kSize, 0);

    uint8_t* Pattern(int i) { return bytes.data() + G::kPatternTable + G::kPatternSize * i; }
    uint8_t* Weights(int i) { return bytes.data() + G::kWeightTable + G::kWeightSize * i; }
    uint8_t* Tips(int i) { return bytes.data() + G::kTipTable + G::kTipSize * i; }
    uint8_t* Zone(int i) { return bytes.data() + G::kZoneTable + G::kZoneSize * i; }
    uint8_t* Difficulty(int i) { return bytes.data() + G::kDifficultyTable + G::kDifficultySize * i; }
    uint8_t* Rank(int i) { return bytes.data() + G::kRankTable + G::kRankSize * i; }

    // Pattern `i` (id i): markers on position rows `rows` (0 ends them),
    // big-marker weights 100, cursor speed 1, zone row 0, tip row 0.
    void SetPattern(int i, uint8_t next, std::vector<uint8_t> rows, uint8_t bigCount = 1) {
        uint8_t* p = Pattern(i);
        p[0] = uint8_t(i), p[1] = next;
        WriteF32LE(p + 4, 1.0f);
        p[10] = bigCount;
        for (size_t k = 0; k < rows.size() && k < 5; ++k) p[11 + 2 * k] = 100, p[12 + 2 * k] = rows[k];
    }
    void SetRank(int i, uint8_t index, uint8_t next, uint8_t key, uint8_t comboNeed, uint8_t clearNeed) {
        uint8_t* p = Rank(i);
        p[0] = index, p[1] = next, p[2] = key, p[3] = uint8_t(key + 40), p[4] = comboNeed, p[5] = clearNeed;
    }

    // Three customers of two scoops (three for a special one), a special
    // customer after two normal cones; gauge 400 px, span 400; pattern 0
    // (normal) two markers, 1 (special) three; weight row 1 puts every
    // marker at position 4 (x 240), row 2 at 2 (x 160); zones 40/20 px,
    // 60/30 big; tips 10/20/30 at pass 0, double on a big marker; difficulty
    // 0: cones pay 50 and 100, bonus 300..25 by misses, a life per 100 tips,
    // target 500; ranks 1 -> 2 -> 3 (the top; keys 0, 1, 2).
    static Tuning Standard() {
        Tuning t;
        t.bytes[1] = 3, t.bytes[2] = 2, t.bytes[3] = 3;
        WriteU16LE(t.bytes.data() + 4, 400), WriteU16LE(t.bytes.data() + 6, 400);
        t.bytes[8] = 2;
        t.SetPattern(0, 0, {1, 2});
        t.SetPattern(1, 1, {1, 2, 2});
        uint8_t* w = t.Weights(1);
        w[0] = 1, w[5] = 100;
        w = t.Weights(2);
        w[0] = 2, w[3] = 100;
        uint8_t* tip = t.Tips(0);
        const int base[3] = {10, 20, 30};
        for (int g = 0; g < 3; ++g)
            for (int pass = 0; pass < 3; ++pass) {
                WriteS32LE(tip + 4 + 12 * g + 4 * pass, base[g]);
                WriteS32LE(tip + 40 + 12 * g + 4 * pass, 2 * base[g]);
            }
        uint8_t* z = t.Zone(0);
        z[1] = 40, z[2] = 20, z[3] = 60, z[4] = 30;
        uint8_t* d = t.Difficulty(0);
        d[1] = 0, d[2] = 0, d[3] = 1;
        WriteS32LE(d + 4, 50), WriteS32LE(d + 8, 100);
        const int bonus[7] = {300, 250, 200, 150, 100, 50, 25};
        for (int k = 0; k < 7; ++k) WriteS32LE(d + 12 + 4 * k, bonus[k]);
        WriteS32LE(d + 40, 100), WriteS32LE(d + 44, 500);
        t.SetRank(0, 1, 2, 0, 3, 2);
        t.SetRank(1, 2, 3, 1, 5, 2);
        t.SetRank(2, 3, 3, 2, 9, 2);
        return t;
    }
};

inline std::vector<uint8_t> JobPack(const std::vector<uint8_t>& tuning) {
    return arbeit_test::JobPack({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 17, 18, 26, 40, 41, 50, 51, 52, 53, 54, 55, 56, 57, 226,
                                 227, 230, 243},
                                208, {"IY2201", "IY2202"}, G::kEntry, tuning);
}

class GelatoTest : public arbeit_test::ArbeitJobTest<SceneGelato> {
protected:
    void SetUp() override {
        ArbeitJobTest::SetUp();
        UseTuning(Tuning::Standard().bytes);
    }
    void UseTuning(const std::vector<uint8_t>& tuning) { MapJobPack(JobPack(tuning)); }
    GelatoResource* Res() { return scene->Resource(); }
    GelatoTimingControl& Gauge() { return Res()->gauge; }
    // The play state on a clear screen, the guide closed, the start banner
    // over: the first customer comes on the next frame.
    GelatoGameState* Playing() {
        JobRecordsPtr->SetU8(JobRecords::kGelatoFlags, 1);
        Enter();
        Res()->SetStateId(GelatoResource::kPlay);
        Frames(1);
        GelatoGameState* game = static_cast<GelatoGameState*>(scene->State());
        Res()->fader.state = 3;
        game->state = GelatoGameState::kPlaying;
        return game;
    }
    // Frames until the gauge runs for the current customer (at most 5 s).
    bool UntilGauge(GelatoGameState* game) {
        for (int i = 0; i < 150; ++i) {
            if (game->playState == GelatoGameState::kGauge && Gauge().state == GelatoTimingControl::kRunning)
                return true;
            Frames(1);
        }
        return false;
    }
    // A press with the cursor `offset` px from marker `m` (placed on the
    // press's cursor sprite, as the sweep would have it).
    void PressAt(int m, float offset) {
        const float x = MarkerX(m) + offset;
        const Vector3 at = {x, 200.0f, 1.0f};
        Gauge().sprites[GelatoTimingControl::kCursors + Gauge().pressIndex]->SetPosition(&at);
        Gauge().Press();
    }
    float MarkerX(int m) {
        Vector3 at;
        Gauge().sprites[GelatoTimingControl::kGoodZones + m]->GetPosition(&at);
        return at.x;
    }
    // The run's next press result, written as the gauge would.
    void Result(int grade, uint8_t big = 0) {
        GelatoTimingControl& g = Gauge();
        g.results[g.pressIndex] = PressResult{grade, grade == 1 ? 5.0f : 0.0f, g.pressIndex, big, 240.0f};
        ++g.pressIndex;
        if (g.pressIndex >= g.markerCount) g.state = GelatoTimingControl::kFinishing, g.time = 0.0f;
        Frames(1);
    }

};

}  // namespace gelato_test
