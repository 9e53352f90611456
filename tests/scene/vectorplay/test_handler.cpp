// The mini-game movie's commands as the handler writes them into the scene's
// targets.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/Sound.h"
#include "hostcore/control/SoundControl.h"
#include "hostcore/control/StandIn.h"
#include "hostcore/control/TraceControl.h"
#include "scene/vectorplay/VectorplayFSCommandHandler.h"

namespace {
// Checks how the handler turns a movie command and its argument into a write to a registered
// target or into a sound call. The fixture owns the buffers and flags and hands their addresses to
// the handler in SetUp, so after a Callback the tests look at their own fields; volume changes are
// read from the trace instead. Each call passes null as the first argument, so nothing tested here
// depends on it.
class HandlerTest : public ::testing::Test {
protected:
    void SetUp() override {
        StandIn::Reset();
        HostTrace::Reset();
        GetSoundSystem()->LoadBank(kVectorplayBankKey, "bank.sgd");
        handler.SetResultBuffer(result, int(sizeof result));
        handler.SetRetryBuffer(retry, int(sizeof retry));
        handler.SetReceivedFlag(&received);
        handler.SetLoopRecord(loop, int(sizeof loop), &loopHandle, &loopFade);
        handler.SetBackgroundFlag(&background);
        handler.SetQuitFlag(&quit);
        handler.SetGuideFlag(&guide);
    }
    void TearDown() override { StandIn::Reset(); }

    VectorplayFSCommandHandler handler;
    char result[256] = {};
    char retry[256] = {};
    char loop[128] = {};
    // The 7 marks an untouched handle: the handles written in these tests are negative, so the two
    // cannot be confused. The -1 of the fade serves the same way.
    int32_t loopHandle = 7;
    float loopFade = -1.0f;
    bool received = false, background = false, quit = false, guide = false;
};

// The bank "bank.sgd" is on no disc: the cue's handle is negative, which a
// looping cue still records.
TEST_F(HandlerTest, FlagsFollowTheirArgumentAndKeepTheirValueWithoutOne) {
    // A null argument is tried with the flag both raised and lowered, since one case alone could
    // not tell keeping the value from setting or clearing it. An empty argument is different: it
    // clears the flag.
    struct Case {
        const char* argument;
        bool before, after;
    } cases[] = {{"10", false, true}, {"1", false, true}, {"0", true, false}, {"", true, false}, {nullptr, true, true},
                 {nullptr, false, false}};
    for (const Case& c : cases) {
        // Both flags start equal because one table serves both commands.
        quit = guide = c.before;
        handler.Callback(nullptr, "ENABLEQUIT", c.argument);
        handler.Callback(nullptr, "ENABLEGUIDE", c.argument);
        EXPECT_EQ(quit, c.after) << (c.argument ? c.argument : "null");
        EXPECT_EQ(guide, c.after) << (c.argument ? c.argument : "null");
    }
    // These two commands raise their flag without an argument, whereas the two above change
    // nothing when they get none.
    handler.Callback(nullptr, "RECIEVED", nullptr);
    handler.Callback(nullptr, "enable_bg", nullptr);
    EXPECT_TRUE(received);
    EXPECT_TRUE(background);
    // Commands are whole, case-sensitive names.
    received = background = false;
    for (const char* other : {"RECEIVED", "recieved", "ENABLEBGX", "Enable_bg"}) handler.Callback(nullptr, other, "1");
    EXPECT_FALSE(received);
    EXPECT_FALSE(background);
}

TEST_F(HandlerTest, ResultAndRetryAreCutToTheirBuffers) {
    // Longer than the buffer of 256, which leaves room for 255 characters and the terminator.
    const std::string longText(300, '7');
    handler.Callback(nullptr, "RESULT", longText.c_str());
    EXPECT_EQ(std::strlen(result), 255u);
    EXPECT_EQ(std::string(result), longText.substr(0, 255));
    handler.Callback(nullptr, "RETRY", "0|1|2");
    EXPECT_STREQ(retry, "0|1|2");
    // A null result leaves the earlier text in place instead of emptying the buffer.
    handler.Callback(nullptr, "RESULT", nullptr);
    EXPECT_EQ(std::strlen(result), 255u);
    // A handler without targets ignores everything that needs one.
    VectorplayFSCommandHandler bare;
    // No expectation follows: the loop passes if none of the commands writes through a target that
    // was not set.
    for (const char* command : {"RESULT", "RETRY", "RECIEVED", "ENABLEBG", "ENABLEQUIT", "SE", "SEVOLUME"})
        bare.Callback(nullptr, command, "1");
}

TEST_F(HandlerTest, LoopingCuesAreRecognisedAnywhereInTheName) {
    // The marker may stand in the middle, as in den_amb_night or x_mg_kushi_abura_base. The name
    // ambient contains amb and still does not loop, so those three letters alone are not enough.
    struct Case {
        const char* name;
        bool loops;
    } cases[] = {{"den_amb_night", true}, {"bgm_table", true}, {"crowd_gaya", true}, {"mg_tako_base_a", true},
                 {"x_mg_kushi_abura_base", true}, {"se_whoosh", false}, {"ambient", false}};
    for (const Case& c : cases) {
        // Emptied for each case, so that a name found afterwards was written by this one.
        loop[0] = '\0';
        loopHandle = 7;
        handler.Callback(nullptr, "FADEIN", c.name);
        // Compares two truths: the record must hold the name for a looping cue and must not for
        // any other.
        EXPECT_EQ(std::string(loop) == c.name, c.loops) << c.name;
        if (c.loops) {
            EXPECT_LT(loopHandle, 0) << c.name;  // a cue that cannot play is still recorded
            EXPECT_FLOAT_EQ(loopFade, 2.0f);
        } else {
            EXPECT_EQ(loopHandle, 7) << c.name;
        }
    }
}

TEST_F(HandlerTest, SeVolumeSplitsAtTheLastAtSign) {
    // Without an at sign the whole argument is the name and the volume is 128. In a@b@32 only the
    // last sign separates, so the name keeps its own: a@b at 32.
    struct Case {
        const char* argument;
        const char* name;
        int volume;
    } cases[] = {{"bgm_table", "bgm_table", 128}, {"bgm_table@64", "bgm_table", 64}, {"a@b@32", "a@b", 32}};
    for (const Case& c : cases) {
        // Only the trace is cleared, so the count of one below belongs to this case, while the
        // bank loaded in SetUp stays.
        HostTrace::Reset();
        handler.Callback(nullptr, "SEVOLUME", c.argument);
        ASSERT_EQ(HostTrace::Count("SePlayer::SetVolumeByName"), 1u) << c.argument;
        const TraceRecord* call = HostTrace::Last("SePlayer::SetVolumeByName");
        EXPECT_EQ(call->args[0].Text(), c.name);
        EXPECT_EQ(call->args[1].i, c.volume);
    }
}
}  // namespace
