// The massage job: its tuning file, the play state's zones, ticks, drift
// and endings, the bonus stage's presses and gauge, the result's grade and
// best, the camera's picks, the score pop-ups and the visits counted at
// each start. The tuning is written in code at the file's offsets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "common/bytes/Bytes.h"
#include "host/GameFlags.h"
#include "host/JobRecords.h"
#include "host/PlayerData.h"
#include "host/Trace.h"
#include "hostcore/control/ConsoleControl.h"
#include "scene/arbeit/massage/MassageGameState.h"
#include "scene/arbeit/massage/MassageResource.h"
#include "scene/arbeit/massage/MassageResultState.h"
#include "scene/arbeit/massage/MassageStageStates.h"
#include "scene/arbeit/massage/MassageViewerState.h"
#include "scene/arbeit/massage/SceneMassage.h"
#include "tests/scene/common/arbeit/arbeit_job_test.h"

namespace {
constexpr uint32_t kCircle = 0x2000;

// The tuning file, field by field, at the file's offsets.
struct Tuning {
    std::vector<uint8_t> b = std::vector<uint8_t>(MassageParameterFile::kSize, 0);
    uint8_t* Level(int l) { return b.data() + 8 + 128 * size_t(l - 1); }
    uint8_t* Event(int block, int i) { return b.data() + 1032 + 1008 * size_t(block) + 12 * size_t(i - 1); }
    Tuning() {
        WriteF32LE(b.data() + 4, 1.0f);
        for (int l = 1; l <= 8; ++l) {
            uint8_t* p = Level(l);
            WriteF32LE(p + 4, 10.0f);  // time limit
            WriteF32LE(p + 8, 0.5f);   // push limit
            WriteF32LE(p + 12, 0.5f);  // decay
            WriteF32LE(p + 16, 3.0f);  // acceleration
            const float ticks[5] = {0.25f, 0.5f, 1.0f, -1.0f, -0.5f};
            for (int z = 0; z < 5; ++z) WriteF32LE(p + 20 + 4 * z, ticks[z]);
            for (int z = 0; z < 4; ++z) WriteF32LE(p + 40 + 4 * z, 0.4f);
            WriteU32LE(p + 56, 100);  // target
            WriteU32LE(p + 60, 2);    // bonus points per percent
            p[68] = 10;               // presses at the target
            p[70] = 1;                // taken off per unit
            WriteU32LE(p + 72, 100);  // the unit
            const uint32_t thresholds[4] = {100, 200, 300, 400};
            for (int i = 0; i < 4; ++i) WriteU32LE(p + 76 + 4 * i, thresholds[i]);
            const float ratios[5] = {0.0f, 0.2f, 0.3f, 0.5f, 1.0f};
            for (int g = 0; g < 5; ++g) WriteF32LE(p + 92 + 4 * g, ratios[g]);
            for (int g = 0; g < 5; ++g) WriteU16LE(p + 112 + 2 * g, uint16_t(10 * (g + 1)));
            WriteU32LE(p + 124, 10);  // points per tick
        }
        // Block 0: a drift point at 0 s, nothing else.
        Ev(0, 1, 0.0f, 0, 0.0f);
        Ev(0, 2, -1.0f, 0, 0.0f);
        for (int block = 1; block < 4; ++block) Ev(block, 1, -1.0f, 0, 0.0f);
        // Lights 1..3 and the pose sets of poses 1, 2, 31, 51, 61.
        for (int k = 1; k <= 3; ++k) b[5064 + 28 * (k - 1)] = uint8_t(k);
        const uint8_t sets[5][5] = {{1, 1, 2, 3, 0}, {2, 3, 9, 9, 1}, {31, 1, 2, 0, 2}, {51, 1, 0, 0, 3}, {61, 2, 0, 0, 4}};
        for (int s = 0; s < 5; ++s) std::memcpy(b.data() + 5960 + 5 * s, sets[s], 5);
        SetGroup(0, 1, 1, 1, 1);
        SetGroup(1, 2, 3, 1, 1);
        SetGroup(2, 1, 1, 1, 1);
        SetGroup(3, 1, 1, 1, 1);
        SetGroup(4, 1, 1, 1, 1);
    }
    void Ev(int block, int i, float t, uint8_t kind, float value) {
        uint8_t* p = Event(block, i);
        WriteF32LE(p, t);
        p[4] = kind;
        WriteF32LE(p + 8, value);
    }
    void SetGroup(int g, uint8_t nf, uint8_t nm, uint8_t sf, uint8_t sm) {
        const uint8_t c[4] = {nf, nm, sf, sm};
        std::memcpy(b.data() + 6000 + 4 * g, c, 4);
    }
};

std::vector<const char*> CameraMotions() {
    static std::vector<std::string> names;
    static std::vector<const char*> out;
    if (out.empty()) {
        for (int pose : {1, 2, 31, 51, 61})
            for (const char* v : {"NF", "NM", "SF", "SM"})
                for (int n = 1; n <= 3; ++n) {
                    char name[32];
                    std::snprintf(name, sizeof name, "CA_Y29%02d_%s%02d", pose, v, n);
                    names.push_back(name);
                }
        for (const std::string& n : names) out.push_back(n.c_str());
    }
    return out;
}

InputState Held(uint32_t held, uint32_t pressed = 0) {
    InputState input = {};
    input.held = held | pressed;
    input.pressed = pressed;
    return input;
}

class MassageTest : public arbeit_test::ArbeitJobTest<SceneMassage> {
protected:
    void SetUp() override { ArbeitJobTest::SetUp(); }
    void Use(const Tuning& tuning, int arg0 = 0) {
        std::vector<int> entries = arbeit_test::AllJobEntries();
        for (int own : {MassageParameterFile::kEntry, 210})
            entries.erase(std::remove(entries.begin(), entries.end(), own), entries.end());
        MapJobPack(arbeit_test::JobPack(entries, 210, CameraMotions(), MassageParameterFile::kEntry, tuning.b));
        Enter(arg0);
    }
    MassageResource* Res() { return scene->Resource(); }
    MassageGameState* Game() { return dynamic_cast<MassageGameState*>(scene->State()); }
    const MassageParameterFile* Params() { return Res()->GetParameters(); }
    // The play state with its play running.
    // The play state with its play running (the first game's guide closed).
    MassageGameState* Playing() {
        MassageGameState* g = Game();
        const InputState circle = Held(0, kCircle);
        g->guide.HandleInput(&circle);
        g->step = MassageGameState::kPlaying;
        return g;
    }
    // A frame of play as the state runs it: the pop-ups advance first.
    static void PlayFrame(MassageGameState* g, float dt) {
        for (MassageScorePopup& popup : g->popups) popup.Update(dt);
        g->UpdatePlay(dt);
    }
    static std::vector<std::vector<int64_t>> Events(const char* op) {
        std::vector<std::vector<int64_t>> out;
        for (const TraceRecord& r : HostTrace::Calls())
            if (r.op == op) {
                std::vector<int64_t> args;
                for (int k = 0; k < 4; ++k) args.push_back(r.args[k].i);
                out.push_back(args);
            }
        return out;
    }
};

TEST_F(MassageTest, TuningFileReadsByOffsetAndGuardsItsTables) {
    Tuning t;
    t.Level(8)[1] = 3;
    WriteF32LE(t.Level(8) + 4, 45.0f);
    // Block 2 holds 84 events and block 3 would continue it.
    for (int i = 1; i <= 84; ++i) t.Ev(2, i, float(i), 1, 2.0f);
    t.Ev(3, 1, 100.0f, 0, 0.0f);
    t.SetGroup(5, 0, 9, 3, 200);
    Use(t);
    const MassageParameterFile* p = Params();
    EXPECT_EQ(p->GetEventBlock(8), 3);
    EXPECT_FLOAT_EQ(p->GetTimeLimit(8), 45.0f);
    EXPECT_EQ(p->CountEvents(0), 1);
    EXPECT_EQ(p->CountEvents(1), 0);  // a negative first time
    EXPECT_EQ(p->CountEvents(2), 84);
    uint8_t counts[4];
    p->GetCameraGroup(5, counts);
    EXPECT_EQ(std::vector<int>(counts, counts + 4), (std::vector<int>{1, 8, 3, 8}));
    // Out-of-range indexes read zero rows, never the neighbouring tables.
    EXPECT_EQ(p->GetTargetScore(0), 0u);
    EXPECT_EQ(p->GetTargetScore(9), 0u);
    EXPECT_EQ(p->CountEvents(4), 0);
    EXPECT_EQ(p->GetEventKind(2, 85), 0);
    p->GetCameraGroup(6, counts);
    EXPECT_EQ(counts[0], 1);
    MassageLight light;
    EXPECT_TRUE(p->FindLight(2, &light));
    EXPECT_FALSE(p->FindLight(9, &light));
    MassagePoseSet set;
    EXPECT_FALSE(p->FindPoseSet(7, &set));

    MassageParameterFile shortFile;
    std::vector<uint8_t> bytes(t.b.begin(), t.b.end() - 1);
    shortFile.Assign(bytes.data(), uint32_t(bytes.size()));
    EXPECT_EQ(shortFile.GetTargetScore(1), 0u);
    EXPECT_EQ(shortFile.CountEvents(0), 84);  // all zero times: never negative
}

TEST_F(MassageTest, LevelComesFromTheRequestWithinTheLevelRecords) {
    Tuning t;
    const std::pair<int, int> cases[] = {{0, 1}, {7, 8}, {9, 8}, {-3, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        Use(t, c.first);
        EXPECT_EQ(Res()->GetLevel(), c.second);
        EXPECT_TRUE(Res()->IsHostessA());
    }
}

// The visits and the first-game bit live in the job records' byte 69.
constexpr size_t kMassageFlagByte = 69;

TEST_F(MassageTest, TenthStartSetsLoveVipOnceAndTheCountStops) {
    Tuning t;
    const uint32_t vip = HashName("love_vip");
    for (int start = 1; start <= 12; ++start) {
        SCOPED_TRACE(start);
        const size_t before = Events("GameFlagSet").size();
        Use(t);
        const int visits = (JobRecordsPtr->U8(kMassageFlagByte) >> 1) & 0xF;
        EXPECT_EQ(visits, std::min(start, 10));
        const auto sets = Events("GameFlagSet");
        EXPECT_EQ(sets.size() - before, start == 10 ? 1u : 0u);
        if (start == 10) {
            EXPECT_EQ(uint32_t(sets.back()[0]), vip);
        }
    }
    // The first game of the save shows the guide; bit 0 stays set.
    EXPECT_EQ(JobRecordsPtr->U8(kMassageFlagByte) & 1, 1);
}

TEST_F(MassageTest, PoseLightsPackFoundKeysAndAPoseWithoutSetLightsNothing) {
    Tuning t;
    Use(t);
    EXPECT_TRUE(Res()->ApplyPoseLights(1));
    EXPECT_EQ(Res()->GetLights()->Count(), 3);
    // Pose 2 names light 3 and two keys without records: one light, slot 0.
    EXPECT_TRUE(Res()->ApplyPoseLights(2));
    EXPECT_EQ(Res()->GetLights()->Count(), 1);
    EXPECT_NE(Res()->GetLights()->GetLight(0), nullptr);
    EXPECT_FALSE(Res()->ApplyPoseLights(5));
    EXPECT_EQ(Res()->GetLights()->Count(), 0);
}

TEST_F(MassageTest, ZoneBoundaryBelongsToTheInnerZone) {
    Tuning t;
    Use(t);
    // Widths 0.4 each: zone z reaches 0.2 x (z + 1).
    const std::pair<float, int> cases[] = {{0.0f, 0}, {0.2f, 0}, {-0.2f, 0}, {0.21f, 1}, {0.4f, 1},
                                           {0.6f, 2}, {0.8f, 3}, {0.81f, 4}, {-1.0f, 4}};
    for (const auto& c : cases) EXPECT_EQ(MassageGameState::ZoneOf(Params(), 1, c.first), c.second) << c.first;
}

// The white flash quad is drawn in every frame of the game at the flash's
// alpha (nothing shows at 0), before the screen fader's quad.
TEST_F(MassageTest, TheFlashQuadIsDrawnEveryFrameAtTheFlashAlpha) {
    Tuning t;
    Use(t);
    MassageGameState* g = Playing();
    for (const auto& c : {std::pair<float, uint32_t>{0.0f, 0x00FFFFFFu}, {127.9f, 0x7FFFFFFFu}, {255.0f, 0xFFFFFFFFu}}) {
        g->flashValue = c.first;
        HostTrace::Reset();
        g->Draw();
        const std::vector<std::vector<int64_t>> quads = Events("FadeQuad::Draw");
        ASSERT_EQ(quads.size(), 2u) << c.first << ": the flash, then the fader";
        EXPECT_EQ(uint32_t(quads[0][1]), c.second) << c.first;
    }
}

TEST_F(MassageTest, IntervalZeroLosesEveryFrameAndAZeroScoreStillTurnsTheRing) {
    Tuning t;
    for (int z = 0; z < 5; ++z) WriteF32LE(t.Level(1) + 20 + 4 * z, 0.0f);
    Use(t);
    MassageGameState* g = Playing();
    Res()->SetScore(20);
    const float dt = 1.0f / 30.0f;
    std::vector<uint32_t> scores;
    std::vector<int> ring;
    for (int f = 0; f < 4; ++f) {
        g->UpdatePlay(dt);
        scores.push_back(Res()->GetScore());
        ring.push_back(g->currentPopup);
    }
    EXPECT_EQ(scores, (std::vector<uint32_t>{10, 0, 0, 0}));
    EXPECT_EQ(ring, (std::vector<int>{1, 2, 0, 1}));
    // A pop-up of no duration hands its score over at once.
    EXPECT_EQ(g->display.GetShownScore(), 0u);
    EXPECT_FALSE(g->popups[1].IsActive());
}

TEST_F(MassageTest, GainTicksFollowTheIntervalAndReachTheDisplayHalfWay) {
    Tuning t;
    Use(t);
    MassageGameState* g = Playing();
    const float dt = 0.05f;  // zone 0 ticks every 0.25 s: on the fifth step
    for (int f = 0; f < 5; ++f) PlayFrame(g, dt);
    EXPECT_EQ(Res()->GetScore(), 10u);
    EXPECT_EQ(g->display.GetShownScore(), 0u);
    for (int f = 0; f < 2; ++f) PlayFrame(g, dt);
    EXPECT_EQ(g->display.GetShownScore(), 0u);
    PlayFrame(g, dt);  // past half the pop-up
    EXPECT_EQ(g->display.GetShownScore(), 10u);
}

TEST_F(MassageTest, NeedleAtTheEndFailsEvenWhenTimeRunsOutTheSameFrame) {
    Tuning t;
    WriteF32LE(t.Level(1) + 4, 1.0f);
    t.Ev(0, 1, 0.0f, 0, 3.0f);  // a drift of 3 a second
    Use(t);
    MassageGameState* g = Playing();
    g->elapsed = 0.95f;
    g->position = 0.9f;
    g->UpdatePlay(0.05f);  // reaches 1.05, clamped to the end, at time-out
    EXPECT_EQ(g->step, MassageGameState::kFadeOut);
    EXPECT_EQ(Res()->GetEnding(), MassageResource::kGameOver);
    EXPECT_EQ(Events("Massage::End").back()[2], 1);

    Use(t);
    g = Playing();
    g->position = 0.5f;
    g->UpdatePlay(0.1f);  // one step short of the end
    EXPECT_FLOAT_EQ(g->position, 0.8f);
    EXPECT_EQ(g->step, MassageGameState::kPlaying);
}

// At time-out the target itself is enough: only a score below it fails.
TEST_F(MassageTest, TimeOutPassesFromExactlyTheTargetScore) {
    const struct {
        uint32_t score;
        int failed;
    } cases[] = {{90, 1}, {99, 1}, {100, 0}, {101, 0}, {0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.score);
        Use(Tuning());
        MassageGameState* g = Playing();
        Res()->SetScore(c.score);
        g->tickTimer = 0.0f;
        g->elapsed = 9.75f;
        g->UpdatePlay(0.125f);  // 9.875 s of 10: still playing, no score tick
        ASSERT_EQ(g->step, MassageGameState::kPlaying);
        g->tickTimer = 0.0f;
        g->UpdatePlay(0.125f);  // exactly the limit
        EXPECT_EQ(g->step, MassageGameState::kFadeOut);
        EXPECT_EQ(Res()->GetScore(), c.score);
        EXPECT_EQ(Res()->GetEnding(), MassageResource::kGameClear);
        EXPECT_EQ(Events("Massage::End").back()[2], c.failed);
    }
}

TEST_F(MassageTest, DriftInterpolatesBetweenDriftPointsAndExtendsBackwards) {
    Tuning t;
    t.Ev(0, 1, 2.0f, 1, 5.0f);  // a voice first
    t.Ev(0, 2, 4.0f, 0, 1.0f);
    t.Ev(0, 3, 5.0f, 3, 1.0f);
    t.Ev(0, 4, 8.0f, 0, -1.0f);
    t.Ev(0, 5, -1.0f, 0, 0.0f);
    Use(t);
    MassageGameState* g = Game();
    EXPECT_FLOAT_EQ(g->GetDrift(6.0f), 0.0f);
    EXPECT_FLOAT_EQ(g->GetDrift(8.0f), 1.0f - 2.0f);
    // Before the first drift point the line runs from event 1 (whatever its
    // kind) to it.
    EXPECT_FLOAT_EQ(g->GetDrift(3.0f), 5.0f + (1.0f - 5.0f) * 0.5f);
    EXPECT_FLOAT_EQ(g->GetDrift(10.0f), -1.0f);
}

TEST_F(MassageTest, PushFollowsLAndRAndDecaysWithoutThem) {
    Tuning t;
    WriteF32LE(t.Level(1) + 12, 0.0f);  // no decay time: the push stops at once
    Use(t);
    MassageGameState* g = Playing();
    InputState r = Held(0x200);
    g->IsInputEnabled(&r, 0.1f);
    EXPECT_FLOAT_EQ(g->push, 0.3f);
    g->IsInputEnabled(&r, 0.1f);
    EXPECT_FLOAT_EQ(g->push, 0.5f);  // the limit
    InputState both = Held(0x300);
    g->IsInputEnabled(&both, 0.1f);
    EXPECT_FLOAT_EQ(g->push, 0.0f);
}

TEST_F(MassageTest, BonusPressesShrinkAboveTheTargetWithinOneTo255) {
    Tuning t;
    Use(t);
    struct Case {
        uint8_t base, reduction;
        uint32_t unit, score;
        int needed;
    };
    const Case cases[] = {
        {10, 1, 100, 100, 10},  // at the target: the base
        {10, 1, 100, 220, 8},   // 1.2 units off, truncated
        {10, 3, 100, 500, 1},   // below 1: at least one press
        {10, 1, 0, 900, 10},    // no unit: no reduction
        {0, 0, 100, 100, 1},    // a base of 0
    };
    for (const Case& c : cases) {
        Tuning tuning;
        tuning.Level(1)[68] = c.base;
        tuning.Level(1)[70] = c.reduction;
        WriteU32LE(tuning.Level(1) + 72, c.unit);
        MassageParameterFile p;
        p.Assign(tuning.b.data(), uint32_t(tuning.b.size()));
        EXPECT_EQ(MassageBonusState::PressesNeeded(&p, 1, c.score), c.needed) << c.score;
    }
    // The gauge moves at least 0.01 a frame and never past its target.
    EXPECT_FLOAT_EQ(MassageBonusState::StepGauge(0.0f, 1.0f, 0.5f), 0.5f);
    EXPECT_FLOAT_EQ(MassageBonusState::StepGauge(0.0f, 0.3f, 1.0f / 30.0f), 0.01f);
    EXPECT_FLOAT_EQ(MassageBonusState::StepGauge(0.295f, 0.3f, 1.0f / 30.0f), 0.3f);
    EXPECT_FLOAT_EQ(MassageBonusState::StepGauge(0.3f, 0.3f, 1.0f / 30.0f), 0.3f);
}

TEST_F(MassageTest, BonusPressesCountToTheNeedAndPayPerPercent) {
    Tuning t;
    Use(t);
    Res()->SetScore(100);
    Res()->SetEnding(MassageResource::kGameClear);
    Res()->SetStateId(MassageResource::kBonus);
    Frames(1);
    MassageBonusState* bonus = dynamic_cast<MassageBonusState*>(scene->State());
    ASSERT_NE(bonus, nullptr);
    EXPECT_EQ(bonus->pressesNeeded, 10);
    // The gauge's draw asks whether the frame is hidden in the frame drawn.
    const size_t asked = HostTrace::Count("LayoutSprite::IsHiddenNow");
    bonus->Draw();
    EXPECT_EQ(HostTrace::Count("LayoutSprite::IsHiddenNow"), asked + 1);
    bonus->step = MassageBonusState::kPressing;
    Res()->fader.state = 3;
    InputState circle = Held(0, kCircle);
    const size_t voices = CuePlays(29 + 225);
    for (int i = 0; i < 3; ++i) bonus->IsInputEnabled(&circle, 0.0f);
    EXPECT_EQ(bonus->pressesMade, 3);
    EXPECT_EQ(CuePlays(29 + 225), voices);  // the change of face comes at 5
    // Quitting keeps the presses made so far: 30 percent at 2 points each.
    const int yes = 0;
    bonus->OnMessage(0, &yes, nullptr);
    EXPECT_EQ(bonus->step, MassageBonusState::kPause);
    bonus->step = MassageBonusState::kFadeOut;
    Res()->fader.state = 1;
    bonus->UpdateMain(0.0f);
    EXPECT_EQ(Res()->GetBonusScore(), 60);
    EXPECT_EQ(Res()->GetEnding(), MassageResource::kGameClear);
    EXPECT_EQ(Res()->GetStateId(), MassageResource::kPreresult);
}

TEST_F(MassageTest, OnePressNeededFillsTheCountWithoutTheFaceChange) {
    Tuning t;
    t.Level(1)[68] = 1;
    Use(t);
    Res()->SetScore(100);
    Res()->SetStateId(MassageResource::kBonus);
    Frames(1);
    MassageBonusState* bonus = dynamic_cast<MassageBonusState*>(scene->State());
    ASSERT_NE(bonus, nullptr);
    bonus->step = MassageBonusState::kPressing;
    Res()->fader.state = 3;
    const size_t voices = CuePlays(29 + 225);
    InputState circle = Held(0, kCircle);
    bonus->IsInputEnabled(&circle, 0.0f);
    bonus->IsInputEnabled(&circle, 0.0f);
    EXPECT_EQ(bonus->pressesMade, 1);
    EXPECT_EQ(CuePlays(29 + 225), voices);
    for (int f = 0; f < 120 && bonus->step == MassageBonusState::kPressing; ++f) bonus->UpdateMain(1.0f / 30.0f);
    EXPECT_FLOAT_EQ(bonus->progress, 1.0f);
    EXPECT_EQ(Res()->GetEnding(), MassageResource::kBonusClear);
}

// The console lines a developer follows the job by (echoed under --verbose):
// the play's voice and cue events, the bonus stage's change of face, the
// outcome and the result's health.
TEST_F(MassageTest, ConsoleFollowsEventsPressesOutcomeAndHealth) {
    Tuning t;
    t.Ev(0, 2, 0.0f, 1, 12.0f);   // voice 12
    t.Ev(0, 3, 0.0f, 3, -0.5f);   // a negative cue
    t.Ev(0, 4, -1.0f, 0, 0.0f);
    Use(t);
    MassageGameState* g = Playing();
    Console::Clear();
    g->UpdatePlay(0.05f);
    const std::string play = Console::Text();
    const size_t voice = play.find("play voice: 12\n"), blink = play.find("blink: -0.500000\n");
    ASSERT_NE(voice, std::string::npos) << play;
    ASSERT_NE(blink, std::string::npos) << play;
    EXPECT_LT(voice, blink);
    Console::Clear();
    Res()->GetCamera()->PlayMotion(1, 2, true, false);
    EXPECT_EQ(Console::Text(), "play camera motion: CA_Y2901_SF02\n");

    // Ten presses needed: the face changes at the fifth, once.
    Res()->SetScore(100);
    Res()->SetEnding(MassageResource::kGameClear);
    Res()->SetStateId(MassageResource::kBonus);
    Frames(1);
    MassageBonusState* bonus = dynamic_cast<MassageBonusState*>(scene->State());
    ASSERT_NE(bonus, nullptr);
    bonus->step = MassageBonusState::kPressing;
    Res()->fader.state = 3;
    const InputState circle = Held(0, kCircle);
    std::vector<size_t> changes;
    for (int i = 0; i < 10; ++i) {
        Console::Clear();
        bonus->IsInputEnabled(&circle, 0.0f);
        if (Console::Text().find("PLM Change\n") != std::string::npos) changes.push_back(bonus->pressesMade);
    }
    EXPECT_EQ(changes, std::vector<size_t>{5});

    const std::pair<int, const char*> outcomes[] = {{MassageResource::kBonusClear, "bonus clear\n"},
                                                    {MassageResource::kGameClear, "game clear\n"},
                                                    {MassageResource::kGameOver, "game over\n"}};
    for (const auto& c : outcomes) {
        Res()->SetEnding(c.first);
        Console::Clear();
        Res()->SetStateId(MassageResource::kPreresult);
        Frames(1);
        EXPECT_NE(Console::Text().find(c.second), std::string::npos) << c.second;
        for (const auto& other : outcomes) {
            if (other.first != c.first) {
                EXPECT_EQ(Console::Text().find(other.second), std::string::npos) << other.second;
            }
        }
        Res()->SetStateId(MassageResource::kBonus);
        Frames(1);
    }

    PlayerDataPtr->SetS32(PlayerData::kMaxHealth, 300);
    SetHealth(PlayerDataPtr, 250);
    Res()->SetScore(400);
    Console::Clear();
    Res()->SetStateId(MassageResource::kResult);
    Frames(1);
    EXPECT_NE(Console::Text().find("curr: 250 max: 300 ratio: 1.000000 target: 300\n"), std::string::npos)
        << Console::Text();
}

TEST_F(MassageTest, GradeStopsAtTheFirstThresholdAboveTheTotal) {
    Tuning t;
    const uint32_t out[4] = {100, 300, 200, 400};
    for (int i = 0; i < 4; ++i) WriteU32LE(t.Level(2) + 76 + 4 * i, out[i]);
    MassageParameterFile p;
    p.Assign(t.b.data(), uint32_t(t.b.size()));
    const std::pair<uint32_t, int> inOrder[] = {{0, 0}, {99, 0}, {100, 1}, {399, 3}, {400, 4}, {99999, 4}};
    for (const auto& c : inOrder) EXPECT_EQ(MassageResultState::GradeOf(&p, 1, c.first), c.second) << c.first;
    EXPECT_EQ(MassageResultState::GradeOf(&p, 2, 250), 1);  // 300 stops it before the lower 200
    const std::pair<float, std::string> labels[] = {
        {0.0f, "MR0_0014"}, {0.29f, "MR0_0014"}, {0.3f, "MR0_0015"}, {0.5f, "MR0_0016"}, {1.0f, "MR0_0017"}, {2.0f, "MR0_0017"}};
    for (const auto& c : labels) EXPECT_EQ(MassageResultState::HealthLabel(c.first), c.second) << c.first;
}

TEST_F(MassageTest, ResultRecordsPlayScoreAndOnlyAStrictlyBetterBest) {
    Tuning t;
    Use(t);
    PlayerDataPtr->SetS32(PlayerData::kMaxHealth, 300);
    JobRecords::SetMassageBest(JobRecordsPtr, 420);
    struct Case {
        uint32_t score;
        int bonus;
        uint32_t best;
        int health;
    };
    // 400 + 20 equals the stored best: not written. 410 + 20 is more. Grade
    // 4 restores the whole maximum, never past it.
    const Case cases[] = {{400, 20, 420, 300}, {410, 20, 430, 300}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        SetHealth(PlayerDataPtr, 250);
        Res()->SetScore(c.score);
        Res()->SetBonusScore(c.bonus);
        Res()->SetStateId(MassageResource::kResult);
        Frames(1);
        auto* result = dynamic_cast<MassageResultState*>(scene->State());
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(JobRecords::GetMassageBest(JobRecordsPtr), c.best);
        EXPECT_EQ(JobRecordsPtr->S32(JobRecords::kKaraokeLastScore), int(c.score));
        EXPECT_EQ(result->targetHealth, c.health);
        EXPECT_EQ(result->grade, 4);
        Res()->SetStateId(MassageResource::kPreresult);
        Frames(1);
        EXPECT_EQ(GetHealth(PlayerDataPtr), c.health);  // Leave sets the target
    }
}

TEST_F(MassageTest, CameraPicksRunThroughEachVariantBeforeRepeating) {
    Tuning t;
    Use(t);
    MassageCamera* camera = Res()->GetCamera();
    // Counts 1, 1, 1, 1: motion 1 every time.
    camera->Start(1);
    for (int i = 0; i < 5; ++i) camera->PickMotion(true);
    for (const auto& e : Events("Massage::Camera")) EXPECT_EQ(e[1], 1);
    // A pose without a pose set picks nothing.
    const size_t picked = Events("Massage::Camera").size();
    camera->Start(7);
    camera->Select(7, true);
    EXPECT_EQ(Events("Massage::Camera").size(), picked);

    // Pose 2 (group 1: NF 2, NM 3) without special motions: F on the pick
    // Start makes and every third after it, M otherwise; the three M motions
    // all play before any repeats.
    const size_t before = Events("Massage::Camera").size();
    camera->Start(2);
    for (int i = 0; i < 5; ++i) camera->PickMotion(false);
    const auto picks = Events("Massage::Camera");
    std::vector<int> medium, mNumbers;
    for (size_t i = before; i < picks.size(); ++i) {
        EXPECT_EQ(picks[i][2], 0);  // never special
        medium.push_back(int(picks[i][3]));
        if (picks[i][3]) mNumbers.push_back(int(picks[i][1]));
    }
    EXPECT_EQ(medium, (std::vector<int>{0, 1, 1, 0, 1, 1}));
    mNumbers.resize(3);
    std::sort(mNumbers.begin(), mNumbers.end());
    EXPECT_EQ(mNumbers, (std::vector<int>{1, 2, 3}));

    // With special motions allowed about 71 in 100 picks are "S".
    int special = 0;
    const size_t mark = Events("Massage::Camera").size();
    for (int i = 0; i < 1000; ++i) camera->PickMotion(true);
    const auto all = Events("Massage::Camera");
    for (size_t i = mark; i < all.size(); ++i) special += int(all[i][2]);
    EXPECT_GT(special, 650);
    EXPECT_LT(special, 770);
}

// The camera is handed the game time of the frame, and every one of the 32
// sparkles is updated each frame, an ended one too (it stays set until the
// display is released).
TEST_F(MassageTest, TheCameraIsHandedTheFrameTimeAndEverySparkleIsUpdated) {
    Tuning t;
    Use(t);
    MassageGameState* g = Playing();
    g->UpdateMain(0.25f);
    EXPECT_NEAR(LastCameraDt(), 0.25, 1e-6);

    MassageScoreDisplay& d = g->display;
    d.SetTrend(0.5f);
    d.Update(0.3f);  // past half the trend: one sparkle
    ASSERT_NE(d.sparkles[0].effect, nullptr);
    d.SetTrend(-1.0f);
    for (int i = 0; i < 200 && d.sparkles[0].IsPlaying(); ++i) d.Update(0.1f);
    EXPECT_FALSE(d.sparkles[0].IsPlaying());
    EXPECT_NE(d.sparkles[0].effect, nullptr);
}

TEST_F(MassageTest, PopupRestartsWithItsNewScoreAndTheGaugeStopsAtTheTarget) {
    Tuning t;
    Use(t);
    MassageGameState* g = Game();
    MassageScorePopup& popup = g->popups[0];
    popup.SetDuration(1.0f);
    popup.Start(10, true);
    popup.Update(0.4f);
    popup.Start(20, true);
    EXPECT_FLOAT_EQ(popup.progress, 0.0f);
    popup.Update(0.6f);
    EXPECT_EQ(g->display.GetShownScore(), 20u);
    g->display.SetScore(250);  // above the target of 100
    EXPECT_EQ(g->display.GetShownScore(), 250u);
    popup.Update(0.5f);
    EXPECT_FALSE(popup.IsActive());
}
TEST_F(MassageTest, ViewerWrapsPosesAndCameraMotionsAndKeepsTheLevelInRange) {
    Tuning t;
    Use(t);
    Res()->SetStateId(MassageResource::kViewer);
    Frames(1);
    auto* viewer = dynamic_cast<MassageViewerState*>(scene->State());
    ASSERT_NE(viewer, nullptr);
    viewer->step = MassageViewerState::kBrowsing;
    auto press = [viewer](uint32_t buttons) {
        const InputState input = Held(0, buttons);
        viewer->IsInputEnabled(&input, 0.0f);
        const auto shown = Events("Massage::Camera");
        return shown.empty() ? std::vector<int64_t>() : shown.back();
    };
    press(0x100);  // L from the first record: the sixth
    EXPECT_EQ(viewer->poseIndex, 5);
    press(0x200);
    press(0x200);  // R twice: record 1, pose 2 (NF 2, NM 3, SF 1, SM 1)
    EXPECT_EQ(viewer->poseIndex, 1);
    EXPECT_EQ(press(0x20)[1], 2);  // RIGHT: motion 2
    EXPECT_EQ(press(0x20)[1], 1);  // wraps at the variant's count
    EXPECT_EQ(press(0x80)[1], 2);  // LEFT wraps back
    EXPECT_EQ(press(0x1000), (std::vector<int64_t>{2, 2, 0, 1}));  // NM keeps motion 2
    EXPECT_EQ(press(0x8000), (std::vector<int64_t>{2, 1, 1, 1}));  // SM has one: motion 1
    ScreenEffect* screen = GetScreenEffect();
    for (int i = 0; i < 6; ++i) press(0x10);
    EXPECT_FLOAT_EQ(screen->GetLevel(), 1.0f);
    for (int i = 0; i < 12; ++i) press(0x40);
    EXPECT_FLOAT_EQ(screen->GetLevel(), 0.0f);
    press(0x8);  // START: fades out to the outcome scene
    EXPECT_EQ(viewer->step, MassageViewerState::kFadeOut);
}

// A camera variant of no motions in the data leaves the viewer on the
// first motion instead of dividing by zero.
TEST_F(MassageTest, ViewerStaysOnTheFirstMotionOfAnEmptyVariant) {
    Tuning t;
    t.SetGroup(0, 0, 1, 1, 1);
    Use(t);
    Res()->SetStateId(MassageResource::kViewer);
    Frames(1);
    auto* viewer = dynamic_cast<MassageViewerState*>(scene->State());
    ASSERT_NE(viewer, nullptr);
    viewer->step = MassageViewerState::kBrowsing;
    for (uint32_t button : {0x20u, 0x80u}) {
        const InputState input = Held(0, button);
        viewer->IsInputEnabled(&input, 0.0f);
        EXPECT_EQ(viewer->cameraIndex, 0);
    }
}

}  // namespace
