// The town characters' move scripts: blocking waits, conditions guarding
// jumps, walks that stop when the player comes near, the step cap and the
// checked chunk, bank name and saved state.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/bytes/Bytes.h"
#include "host/GameData.h"
#include "host/Trace.h"
#include "hostcore/control/ConsoleControl.h"
#include "scene/city/CityState.h"
#include "scene/city/ai/CharacterMoveScript.h"
#include "scene/city/ai/CityCharacterAiBase.h"
#include "scene/city/character/CharacterBase.h"
#include "scene/city/character/PlayerTypeBMale.h"
#include "tests/scene/city/city_test_env.h"

namespace {
using city::CharacterMoveScript;

// A bare figure-less character that notes the motion index it was asked for.
class MoveScriptDummy : public city::CharacterBase {
public:
    void Initialize(const uint8_t*) override {}
    void Finalize() override {}
    bool PlayMotionIndex(int index) override {
        lastIndex = index;
        return true;
    }
    int lastIndex = -1;
};

struct MsInstr {
    int op;
    int srcA = 0, srcB = 0;
    uint32_t a = 0, b = 0;
};
uint32_t MsF(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}
uint32_t MsPoint(int x, int z) { return uint32_t(uint16_t(x)) | uint32_t(uint16_t(z)) << 16; }
std::vector<uint8_t> MsChunk(const std::vector<MsInstr>& code, int count = -1) {
    std::vector<uint8_t> out(8 + 12 * code.size(), 0);
    std::memcpy(out.data(), "CCMV", 4);
    WriteU32LE(&out[4], uint32_t(count < 0 ? int(code.size()) : count));
    for (size_t i = 0; i < code.size(); ++i) {
        uint8_t* p = &out[8 + 12 * i];
        WriteU16LE(p, uint16_t(code[i].op));
        p[2] = uint8_t(code[i].srcA);
        p[3] = uint8_t(code[i].srcB);
        WriteU32LE(p + 4, code[i].a);
        WriteU32LE(p + 8, code[i].b);
    }
    return out;
}
constexpr uint32_t kMsLabel = 0x1234u;

struct MsRunning {
    std::vector<uint8_t> chunk;
    MoveScriptDummy who;
    CharacterMoveScript script;
    explicit MsRunning(const std::vector<MsInstr>& code) : chunk(MsChunk(code)) {
        script.Attach(chunk.data(), uint32_t(chunk.size()), &who);
    }
    bool Visible() const { return who.stateFlags & city::CharacterBase::kVisible; }
};

TEST(CityMoveScript, AnEndFirstStopsTheScriptInTheFollowingStepWithTheStandMotion) {
    MsRunning r({{25}, {16, 0, 0, 1}});
    r.script.Step(1.0f / 30);
    EXPECT_EQ(r.script.state, CharacterMoveScript::kRunning);
    EXPECT_TRUE(r.Visible()) << "nothing behind the end runs";
    r.script.Step(1.0f / 30);
    EXPECT_EQ(r.script.state, CharacterMoveScript::kStopped);
    EXPECT_EQ(r.who.lastIndex, 0);
}

// Op 19 then a jump over a hide: the jump runs only when A equals B within 0.0001.
TEST(CityMoveScript, AnEqualityConditionGuardsOnlyTheJumpRightBehindIt) {
    const struct {
        float b;
        bool jumps;
    } cases[] = {{1.0f, true}, {1.00005f, true}, {1.001f, false}, {0.9f, false}};
    for (const auto& c : cases) {
        MsRunning r(
            {{19, 0, 0, MsF(1.0f), MsF(c.b)}, {24, 0, 0, kMsLabel}, {16, 0, 0, 1}, {25}, {18, 0, 0, kMsLabel}, {25}});
        r.script.Step(1.0f / 30);
        EXPECT_EQ(r.Visible(), c.jumps) << "B " << c.b;
    }
    // Behind a false condition an instruction other than a jump runs anyway.
    MsRunning r({{19, 0, 0, MsF(1.0f), MsF(2.0f)}, {17, 0, 0, 5, 1}, {25}});
    r.script.Step(1.0f / 30);
    EXPECT_EQ(r.script.flags, 1u << 5);
}

TEST(CityMoveScript, FlagTestsCompareTheFlagWithTheTruthOfB) {
    // Source 10: A = 1 when local flag 3's state equals (B != 0).
    MsRunning clear({{23, 10, 0, 3, 0}, {24, 0, 0, kMsLabel}, {25}, {18, 0, 0, kMsLabel}, {16, 0, 0, 1}, {25}});
    clear.script.Step(0.0f);
    EXPECT_FALSE(clear.Visible()) << "flag clear, B 0: the test holds";
    MsRunning set(
        {{17, 0, 0, 3, 1}, {23, 10, 0, 3, 0}, {24, 0, 0, kMsLabel}, {25}, {18, 0, 0, kMsLabel}, {16, 0, 0, 1}, {25}});
    set.script.Step(0.0f);
    EXPECT_TRUE(set.Visible());
}

// A random value source draws once for each evaluation: once when a
// condition runs, and on every walking step for each instruction the scan
// behind the walk passes over (not for a jump that a false condition skips).
TEST(CityMoveScript, ARandomSourceDrawsOncePerEvaluation) {
    const struct {
        const char* what;
        std::vector<MsInstr> code;
        int walkingSteps;
        size_t draws;
    } cases[] = {
        {"a condition run", {{21, 9, 0, 0, MsF(200.0f)}, {25}}, 0, 1},
        {"the scan behind a walk",
         {{2, 0, 0, MsPoint(0, 1000), 0},
          {21, 0, 0, MsF(1.0f), MsF(0.0f)},
          {24, 9, 0, kMsLabel},
          {13, 9, 0, 0x1u},
          {26},
          {25},
          {18, 0, 0, kMsLabel},
          {25}},
         3,
         3},
    };
    for (const auto& c : cases) {
        MsRunning r(c.code);
        HostTrace::Reset();
        r.script.Step(0.0f);
        for (int i = 0; i < c.walkingSteps; ++i) r.script.Step(1.0f / 30);
        EXPECT_EQ(HostTrace::Count("RandomInt"), c.draws) << c.what;
    }
}

// The scan reaching a jump to a missing label stops the walk and leaves pc
// behind it: the next step runs what follows the walk, as a jump to a missing
// label does.
TEST(CityMoveScript, AScannedJumpToAMissingLabelStopsTheWalkAndGoesOnBehindIt) {
    MsRunning r({{2, 0, 0, MsPoint(0, 1000), 0},
                 {21, 0, 0, MsF(0.0f), MsF(1.0f)},
                 {17, 0, 0, 5, 1},
                 {24, 0, 0, kMsLabel},
                 {16, 0, 0, 1},
                 {25}});
    r.script.Step(0.0f);
    ASSERT_EQ(r.script.state, CharacterMoveScript::kWalkPoint);
    r.script.Step(1.0f / 30);
    EXPECT_EQ(r.who.translate.speed, 0.0f);
    EXPECT_EQ(r.script.state, CharacterMoveScript::kRunning);
    EXPECT_EQ(r.script.pc, 1);
    EXPECT_EQ(r.script.flags, 0u) << "the scan executes nothing";
    r.script.Step(1.0f / 30);
    EXPECT_EQ(r.script.flags, 1u << 5) << "the instructions behind the walk ran";
    EXPECT_FALSE(r.Visible());
}

TEST(CityMoveScript, AMotionWaitOfNinetySixtiethsLastsOneAndAHalfSeconds) {
    MsRunning r({{7, 0, 0, 0xA198C219u, MsF(90.0f)}, {16, 0, 0, 1}, {25}});
    r.script.Step(0.0f);
    EXPECT_EQ(r.script.state, CharacterMoveScript::kMotionWait);
    EXPECT_EQ(r.who.motion.loop, 1);
    for (int i = 0; i < 2; ++i) r.script.Step(0.5f);
    EXPECT_EQ(r.script.state, CharacterMoveScript::kMotionWait) << "1.0 s of 1.5";
    EXPECT_TRUE(r.Visible());
    r.script.Step(0.5f);
    EXPECT_FALSE(r.Visible()) << "the wait is over and the script went on";
}

TEST(CityMoveScript, AWalkKeepsItsSpeedUnlessGivenOneAndRunsFromOnePointFour) {
    MsRunning walk({{2, 0, 0, MsPoint(0, 100), 0}});
    walk.script.Step(0.0f);
    EXPECT_FLOAT_EQ(walk.script.speed, 0.7f);
    EXPECT_FLOAT_EQ(walk.who.translate.speed, 0.7f);
    walk.script.Step(1.0f / 30);
    EXPECT_FLOAT_EQ(walk.who.motion.speed, 1.0f) << "0.7 / 0.7";
    EXPECT_EQ(walk.who.lastIndex, 2) << "no walk motion set: index 2";

    MsRunning run({{9, 0, 0, 0x54827397u}, {2, 0, 0, MsPoint(0, 100), MsF(2.8f)}});
    run.script.Step(0.0f);
    EXPECT_EQ(run.who.lastIndex, -1) << "a run motion is set: no index";
    run.script.Step(1.0f / 30);
    EXPECT_FLOAT_EQ(run.who.motion.speed, 2.0f) << "2.8 / 1.4";
}

TEST(CityMoveScript, ALabelJumpingToItselfIsCappedAndStopsTheScript) {
    Console::Clear();
    MsRunning r({{18, 0, 0, kMsLabel}, {24, 0, 0, kMsLabel}});
    r.script.Step(1.0f / 30);
    EXPECT_EQ(r.script.state, CharacterMoveScript::kStopped);
    EXPECT_NE(Console::Text().find("without a wait"), std::string::npos);
}

TEST(CityMoveScript, ACountBeyondTheChunkIsCutToTheInstructionsInIt) {
    std::vector<uint8_t> chunk = MsChunk({{16, 0, 0, 1}, {25}}, 1000);
    MoveScriptDummy who;
    CharacterMoveScript s;
    s.Attach(chunk.data(), uint32_t(chunk.size()), &who);
    EXPECT_EQ(s.count, 2);
    std::vector<uint8_t> bad = chunk;
    bad[0] = 'X';
    CharacterMoveScript none;
    none.Attach(bad.data(), uint32_t(bad.size()), &who);
    EXPECT_TRUE(none.IsStopped());
}

TEST(CityMoveScript, TheBankNameStopsAtTheScriptsEndAndIsTerminated) {
    // The name runs to the last byte of the script without a terminator.
    std::vector<uint8_t> chunk = MsChunk({{14}, {25}});
    const char name[] = "abcdefghijklmnopqrst";  // 12 + 8 bytes: to the end of the second instruction
    std::memcpy(&chunk[8 + 4], name, 20);
    MoveScriptDummy who;
    CharacterMoveScript s;
    s.Attach(chunk.data(), uint32_t(chunk.size()), &who);
    s.Step(0.0f);
    EXPECT_STREQ(s.BankPath(), "sound/abcdefghijklmnopqrst.sgd");
}

// A controller of a given kind that notes what op 27 hands it.
class MsTunedAi : public city::CityCharacterAiBase {
public:
    explicit MsTunedAi(int k) : kind(k) {}
    void SetCharacter(city::CharacterBase*) override {}
    void Update(float) override {}
    int GetKind() const override { return kind; }
    void SetScriptParameter(int index, uint32_t bits) override {
        lastIndex = index;
        lastBits = bits;
    }
    int kind, lastIndex = -1;
    uint32_t lastBits = 0;
};

TEST(CityMoveScript, ControllerParametersReachOnlyTheTailingAndChaseControllers) {
    const struct {
        int kind;
        uint32_t a;
        int index;  // -1: nothing set
    } cases[] = {{9, 0, 0}, {9, 3, 3}, {9, 4, -1}, {10, 4, 0}, {10, 7, 3}, {10, 3, -1}, {10, 8, -1}, {0, 0, -1}};
    for (const auto& c : cases) {
        MsTunedAi ai(c.kind);
        MsRunning r({{27, 0, 0, c.a, 0xDEADBEEFu}, {25}});
        r.who.ai = &ai;
        r.script.Step(0.0f);
        r.who.ai = nullptr;
        EXPECT_EQ(ai.lastIndex, c.index) << "kind " << c.kind << " A " << c.a;
        if (c.index >= 0) {
            EXPECT_EQ(ai.lastBits, 0xDEADBEEFu) << "the raw bits of B";
        }
    }
}

TEST(CityMoveScript, ASavedStateOutsideTheScriptRestartsIt) {
    MsRunning r({{7, 0, 0, 0xA198C219u, MsF(90.0f)}, {25}});
    r.script.Step(0.0f);
    uint8_t saved[CharacterMoveScript::kStateSize];
    r.script.SaveState(saved);
    EXPECT_EQ(ReadS32LE(saved + 20), CharacterMoveScript::kMotionWait);
    EXPECT_EQ(ReadS32LE(saved + 24), 1);

    MsRunning again({{7, 0, 0, 0xA198C219u, MsF(90.0f)}, {25}});
    EXPECT_TRUE(again.script.RestoreState(saved));
    EXPECT_EQ(again.script.state, CharacterMoveScript::kMotionWait);
    WriteS32LE(saved + 24, 40);
    EXPECT_FALSE(again.script.RestoreState(saved));
    EXPECT_EQ(again.script.pc, 0);
    EXPECT_EQ(again.script.state, CharacterMoveScript::kRunning);
    WriteS32LE(saved + 24, 1);
    WriteS32LE(saved + 20, 4);  // no script is ever in state 4
    EXPECT_FALSE(again.script.RestoreState(saved));
}

class CityMoveScriptInTown : public city_test::CityFixture {};

// A walk past the player, followed by "distance to the player <= 3 -> L",
// stops as soon as the player is that near and goes on at L.
TEST_F(CityMoveScriptInTown, AWalkStopsWhenThePlayerComesWithinThreeUnits) {
    city::CityState* town = Enter();
    Frame(town);
    const Vector3 p = town->player->Position();
    MoveScriptDummy who;
    who.Position() = Vector3{p.x, p.y, p.z - 40};
    const std::vector<uint8_t> chunk = MsChunk({{2, 0, 0, MsPoint(int(p.x), int(p.z) + 40), MsF(1.0f)},
                                                {21, 5, 0, 0, MsF(3.0f)},
                                                {24, 0, 0, kMsLabel},
                                                {25},
                                                {18, 0, 0, kMsLabel},
                                                {16, 0, 0, 1},
                                                {25}});
    CharacterMoveScript s;
    s.Attach(chunk.data(), uint32_t(chunk.size()), &who);
    s.Step(0.0f);
    ASSERT_EQ(s.state, CharacterMoveScript::kWalkPoint);
    int frames = 0;
    while (s.state == CharacterMoveScript::kWalkPoint && frames < 200) {
        who.translate.Update(1.0f / 30);
        s.Step(1.0f / 30);
        ++frames;
    }
    const float dz = who.Position().z - p.z;
    EXPECT_LE(dz * dz, 9.0f) << "stopped " << dz << " from the player";
    EXPECT_GT(dz, -4.0f);
    EXPECT_EQ(who.translate.speed, 0.0f);
    EXPECT_TRUE(who.stateFlags & city::CharacterBase::kVisible);
    s.Step(1.0f / 30);
    EXPECT_FALSE(who.stateFlags & city::CharacterBase::kVisible) << "went on at the label";
}
}  // namespace
