#include <algorithm>

#include "MovieFile.h"
#include "SoundFixture.h"
#include "console/Display.h"
#include "console/Io.h"
#include "console/Module.h"
#include "zekos/src/os2d.h"
#include "zekos/src/osmodule.h"
#include "zekos/src/osmpgmain.h"
#include "zekos/src/ospad.h"
#include "zekos/src/ossndwork.h"

namespace {

using console::control::ModuleEvents;

// The sound system up with stream 1 playing; the three decoder modules and a
// movie of 60 pictures with sound on the disc; frames, 2D and pad ready.
struct MovieTest : SoundTest {
    void SetUp() override {
        SoundTest::SetUp();
        for (const char* m : {"videocodec", "mpegbase", "mpeg"})
            WriteFile(Slot() / "module" / (std::string(m) + ".prx"), Bytes("module"));
        movfile::Header h;
        std::vector<movfile::Unit> units;
        ASSERT_TRUE(movfile::Describe("pictures 60\nsound 1\npayload 1200 400\n", &h, &units, nullptr));
        WriteFile(Slot() / "movie/test.mov", movfile::Write(h, units));
        osSyncInit(nullptr);
        osGraphSetup();
        osVramInit(512, 272, 16);
        os2dInit(0, nullptr);
        osPadInit(1, nullptr);
        osSndInit();
        osSndPlay(153);
        ASSERT_TRUE(WaitFor([] { return osSndStreamInfo(1).state == 3; }));
    }
    static std::vector<std::string> Unloads() {
        std::vector<std::string> out;
        for (auto& e : ModuleEvents())
            if (e.rfind("unload ", 0) == 0) out.push_back(e.substr(e.rfind('/') + 1));
        return out;
    }
    static bool Increasing(const std::vector<uint32_t>& v) {
        return std::adjacent_find(v.begin(), v.end(), [](uint32_t a, uint32_t b) { return b <= a; }) == v.end();
    }
};

TEST_F(MovieTest, ASkippedMovieTurnsBlackEndsItsThreadsAndStreamOneRunsAgain) {
    // Cross goes down and up in a scrambled pattern from the start (a strict
    // alternation can fall in step with the pictures): the first new press
    // that meets a picture skips. Pressing from the first read keeps the
    // decoder, which may run ahead of the display, from finishing first. The
    // pattern repeats: while the decoder is starved the display loop polls
    // without pictures and would use up any finite script.
    std::vector<uint32_t> script;
    uint32_t bits = 12345;
    for (int i = 0; i < 4001; ++i) {
        bits = bits * 1103515245u + 12345u;
        script.push_back((bits >> 16) & 1 ? uint32_t(kPadCross) : 0u);
    }
    console::control::SetPadScript(script, true);
    EXPECT_EQ(osMpgPlay("movie/test.mov", kPadCross), 0);
    auto shown = console::control::MpegConvertedPictures();
    ASSERT_FALSE(shown.empty());
    EXPECT_LT(shown.size(), 60u) << "skipped, not played out";
    EXPECT_TRUE(Increasing(shown));
    // The last sprite drawn is black.
    uint32_t lastColour = 0;
    for (auto& d : console::control::GeDraws()) lastColour = d.colour;
    EXPECT_EQ(lastColour, 0xFF000000u);
    EXPECT_EQ(Unloads(), (std::vector<std::string>{"mpeg.prx", "mpegbase.prx", "videocodec.prx"}));
    EXPECT_EQ(console::control::LoadedModuleCount(), 0);
    EXPECT_GE(SndGroup(1).thread, 0) << "stream 1 restarted";
    osSndPlay(153);
    ASSERT_TRUE(WaitFor([] { return osSndStreamInfo(1).state == 3; }));
    osSndStop(kSndStream1);
    ASSERT_TRUE(WaitFor([] { return osSndStreamInfo(1).state == 0; }));
    EXPECT_EQ(console::control::OpenFileCount(), 0) << "the movie file was closed";
}

TEST_F(MovieTest, AMoviePlaysToItsEndThroughAPulledDisc) {
    console::control::SetVblankHook([](uint32_t n) {
        if (n == 10) console::control::SetDriveState(console::kUmdNoDisc);
        if (n == 40) console::control::SetDriveState(console::kUmdPresent | console::kUmdReady);
    });
    EXPECT_EQ(osMpgPlay("movie/test.mov", kPadCross), 0);
    auto shown = console::control::MpegConvertedPictures();
    ASSERT_FALSE(shown.empty());
    EXPECT_TRUE(Increasing(shown));
    EXPECT_EQ(shown.back(), 59u) << "played to its last picture";
    EXPECT_GE(SndGroup(1).thread, 0);
}

// Played from the program's "main app" thread: the sound thread runs one step
// more urgent than it, the decode thread one step less.
TEST_F(MovieTest, TheMoviesThreadsTakeTheirPrioritiesFromTheCaller) {
    static int s_result;
    s_result = -2;
    const int caller = console::ThreadCreate("main app", [](unsigned, void*) {
        s_result = osMpgPlay("movie/test.mov", kPadCross);
        return 0;
    }, 0x21, 0x20000);
    ASSERT_GE(caller, 0);
    console::ThreadStart(caller, 0, nullptr);
    console::ThreadWaitEnd(caller, nullptr);
    console::ThreadDelete(caller);
    EXPECT_EQ(s_result, 0);
    EXPECT_EQ(console::control::ThreadPriority("soundThread"), 0x20);
    EXPECT_EQ(console::control::ThreadPriority("decodeThread"), 0x22);
}

TEST_F(MovieTest, AMissingDecoderModuleEndsTheMovieWithItsMessage) {
    std::filesystem::remove(Slot() / "module/mpeg.prx");
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(osMpgPlay("movie/test.mov", kPadCross), -1);
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("osModule: cannot load disc0:/PSP_GAME/USRDIR/slot/module/mpeg.prx"), std::string::npos) << out;
    EXPECT_EQ(Unloads(), (std::vector<std::string>{"mpegbase.prx", "videocodec.prx"}));
    EXPECT_TRUE(console::control::MpegConvertedPictures().empty());
    EXPECT_GE(SndGroup(1).thread, 0);
}

TEST_F(MovieTest, AMissingMovieIsTriedABoundedNumberOfTimes) {
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(osMpgPlay("movie/none.mov", kPadCross), -1);
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("osMpg: cannot open mov0:movie/none.mov"), std::string::npos) << out;
    EXPECT_EQ(console::control::OpenCount("none.mov"), kFileTries);
    EXPECT_EQ(console::control::LoadedModuleCount(), 0);
}

struct ModuleTest : OsTest {
    void SetUp() override {
        OsTest::SetUp();
        WriteFile(Slot() / "module/mpeg.prx", Bytes("module"));
        osUmdInit(true);
        osUmdRegisterCallback();
        osFsInit(1);
        ASSERT_NE(osFileInit(nullptr), nullptr);
    }
};

TEST_F(ModuleTest, APulledDiscMakesALoadWaitAndResume) {
    console::control::FailModuleLoads("mpeg.prx", 1, console::kUmdErrorNoDisc);
    console::control::SetDriveState(console::kUmdNoDisc);
    console::control::SetVblankHook([](uint32_t n) {
        if (n == 25) console::control::SetDriveState(console::kUmdPresent | console::kUmdReady);
    });
    int id = 0;
    // The first try waits for the disc, fails with the scripted disc error and
    // waits again in the recovery; the second loads.
    EXPECT_EQ(osModuleLoadStart(&id, "module/mpeg.prx", nullptr, 0, nullptr), 0);
    EXPECT_GT(id, 0);
    EXPECT_GE(console::DisplayGetVcount(), 25u);
    auto events = ModuleEvents();
    EXPECT_EQ(std::count(events.begin(), events.end(), "load disc0:/PSP_GAME/USRDIR/slot/module/mpeg.prx"), 2);
    EXPECT_EQ(osModuleStopUnload(id), 0);
}

TEST_F(ModuleTest, StopAcceptsAnAlreadyStoppedModule) {
    int id = osModuleLoad("disc0:/PSP_GAME/USRDIR/slot/module/mpeg.prx");
    ASSERT_GT(id, 0);
    EXPECT_EQ(osModuleStopUnload(id), 0) << "loaded, never started";
    EXPECT_EQ(osModuleStopUnload(id), -1) << "gone";
    console::control::FailModuleStarts("mpeg.prx", 1, console::kModuleErrorStartFailed);
    EXPECT_EQ(osModuleLoadStart(&id, "module/mpeg.prx", nullptr, 0, nullptr), -1);
}

TEST_F(ModuleTest, AModuleMissingForGoodFailsAfterBoundedTries) {
    ::testing::internal::CaptureStdout();
    int id = 0;
    EXPECT_EQ(osModuleLoadStart(&id, "module/none.prx", nullptr, 0, nullptr), -1);
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("osModule: cannot load disc0:/PSP_GAME/USRDIR/slot/module/none.prx"), std::string::npos);
    auto events = ModuleEvents();
    EXPECT_EQ(std::count(events.begin(), events.end(), "load disc0:/PSP_GAME/USRDIR/slot/module/none.prx"), kFileTries);
    EXPECT_EQ(id, 0);
}

}  // namespace
