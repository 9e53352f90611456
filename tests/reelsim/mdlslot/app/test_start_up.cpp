/*
 * Checks how the program takes over from the game and hands back to it. The game leaves a payload
 * and a parameter block in video memory; AppReceiveFromGame takes them if its arguments fit, or
 * else uses defaults, and AppReturnToGame writes both blocks back after a connected visit. SetUp
 * rebuilds the video memory and console state for each test, so a test alters the blocks before it
 * calls Receive and checks them after the return. Two tests cover the exit callback and the start
 * of the program instead.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/bytes/Bytes.h"
#include "common/execlink/ExecLinkFormat.h"
#include "console/Control.h"
#include "console/Kernel.h"
#include "console/Graphics.h"
#include "mdlslot/src/mdlmanager.h"
#include "mdlslot/src/mdlslot.h"
#include "mdlslot/src/slot_main.h"
#include "zekos/src/ospara.h"

namespace {
using namespace ExecLinkFormat::Param;

uint8_t* Vram(uint32_t offset) { return static_cast<uint8_t*>(console::GeEdramGetAddr()) + offset; }

class StartUp : public ::testing::Test {
protected:
    void SetUp() override {
        console::control::Reset();  // no disc: a boot of the game is refused
        payload.resize(ExecLinkFormat::kPayloadSize);
        // The pattern 1, 14, 27 and so on takes 256 bytes to repeat, because 13 is odd, so a copy
        // that is shifted by a few bytes fails the later memcmp.
        for (size_t i = 0; i < payload.size(); ++i) payload[i] = uint8_t(i * 13 + 1);
        std::memcpy(Vram(ExecLinkFormat::kBlockAOffset), payload.data(), payload.size());
        uint8_t* b = Vram(ExecLinkFormat::kBlockBOffset);
        // Fields not listed below must start at 0: the tests read kSize and the result fields
        // later to see whether a return wrote them.
        std::memset(b, 0, ExecLinkFormat::kParamSize);
        std::strcpy(reinterpret_cast<char*>(b + kBootBinFilePath), "disc0:/PSP_GAME/SYSDIR/BOOT.BIN");
        // kFlags goes in as 2 so that the 0 expected after the visit proves that the field was
        // written anew.
        const uint32_t inputs[][2] = {{kBootSceneId, 1},    {kSetting, 5},  {kMoney1, 25000}, {kMedal1, 40},
                                      {kGameCount1, 812},   {kBBCount1, 3}, {kRBCount1, 2},   {kVTCount1, 1},
                                      {kBonusInterval, 77}, {kFlags, 2},    {0x00C, 0xABCD}};
        for (const auto& in : inputs) WriteU32LE(b + in[0], in[1]);
    }
    // Receives with the game's argument form; returns what was printed.
    std::string Receive(std::vector<std::string> args) {
        // The pointers lead into the strings of args itself, hence the loop by reference; they
        // hold until Receive returns. An empty list gives an argument count of 0, which is the
        // direct boot.
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        testing::internal::CaptureStdout();
        AppReceiveFromGame(int(argv.size()), argv.data());
        return testing::internal::GetCapturedStdout();
    }
    std::vector<uint8_t> payload;
};

TEST_F(StartUp, ADirectBootTakesTheDefaultsAndReturnsNothing) {
    const std::string printed = Receive({});
    EXPECT_NE(printed.find("Direct Boot\n"), std::string::npos);
    EXPECT_FALSE(AppIsConnected());
    // All ten defaults differ from what SetUp put in the block, such as 1000 against 25000 for
    // kMoney1, so a value taken from video memory by mistake would show.
    const uint32_t defaults[][2] = {{kParlor, 1},   {kSetting, 4},        {kNumber, 101},  {kMoney1, 1000},
                                    {kMedal1, 3},   {kGameCount1, 3000},  {kBBCount1, 10}, {kRBCount1, 10},
                                    {kVTCount1, 5}, {kBonusInterval, 500}};
    for (const auto& d : defaults) EXPECT_EQ(ReadU32LE(AppParam() + d[0]), d[1]) << std::hex << d[0];
    testing::internal::CaptureStdout();
    AppReturnToGame();
    const std::string end = testing::internal::GetCapturedStdout();
    EXPECT_EQ(end, "finish.\n");
    // SetUp left this word at 0, and a connected return writes 356 here.
    EXPECT_EQ(ReadU32LE(Vram(ExecLinkFormat::kBlockBOffset + kSize)), 0u) << "nothing handed back";
}

// Quitting through the system's menu ends the program at once: the exit
// callback ends the game, and no module ends nor is anything handed back.
TEST_F(StartUp, TheExitCallbackEndsTheProgramFromTheSystemMenu) {
    // With no callback registered yet, the menu has nothing to call and the quit reports false.
    EXPECT_FALSE(console::control::QuitFromSystemMenu());
    AppRegisterExitCallback();
    EXPECT_EQ(console::control::ExitCallbackName(), "exit callback");
    int ended = 0;
    // The hook refers to the local counter, so it may run only during this test.
    console::control::SetExitGameHook([&ended] { ++ended; });
    EXPECT_TRUE(console::control::QuitFromSystemMenu());
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(console::control::ExitGameCount(), 1);
}

// The start sets the system overlays' language mode and registers the exit
// callback (the run here: an empty module, then the root menu until the pad
// script is used up).
TEST_F(StartUp, TheStartSetsTheLanguageModeAndRegistersTheExitCallback) {
    // The pair of -1 is the state before the start, so the zeros expected below can only come from
    // AppMain.
    EXPECT_EQ(console::control::ImposeLanguageMode(), std::make_pair(-1, -1));
    AppSetStartModule(9);
    console::control::SetPadScript({0, 0});
    // The root menu would keep running after the last pad entry; making the program inactive stops
    // the manager from starting another module, and AppMain can return.
    console::control::SetPadScriptUsedUp([] { osParaSetActive(false); });
    testing::internal::CaptureStdout();
    AppMain(0, nullptr);
    testing::internal::GetCapturedStdout();
    // The start module outlasts the test, so it is put back for whichever test runs next.
    AppSetStartModule(kMdlSlot);
    EXPECT_EQ(console::control::ImposeLanguageMode(), std::make_pair(0, 0));
    EXPECT_EQ(console::control::ExitCallbackName(), "exit callback");
    EXPECT_EQ(console::control::ThreadPriority("main app"), 0x21);
    EXPECT_EQ(console::control::ThreadAttribute("main app"), console::kThreadVectorUnit);
}

// 0x00010409 is 66569, one byte more than the payload's 66568, while 0x164 is the exact parameter
// size of 356. One size too large is enough to drop the whole connection.
TEST_F(StartUp, SizesLargerThanTheBlocksAreADirectBoot) {
    EXPECT_NE(Receive({"CONNECT", "0x51A7C0DE", "0x00010409", "0x00000164"}).find("Direct Boot"), std::string::npos);
    EXPECT_FALSE(AppIsConnected());
    EXPECT_EQ(ReadU32LE(AppParam() + kMoney1), 1000u);
}

// The hand-over is printed for a runner's --verbose alone, and not with its
// --quiet-scenes: the FROM block, then the parameters taken; the TO block
// alone on the way back.
TEST_F(StartUp, TheHandOverIsDumpedForAVerboseRunnerAlone) {
    struct Case {
        bool verbose, quiet, dumped;
    };
    for (const Case c : {Case{false, false, false}, Case{true, false, true}, Case{true, true, false}}) {
        // The environment belongs to the whole process, so each round sets or clears both
        // variables; otherwise the second case's verbose setting could leak into another.
        c.verbose ? ::setenv("HS_VERBOSE", "1", 1) : ::unsetenv("HS_VERBOSE");
        c.quiet ? ::setenv("HS_QUIET_SCENES", "1", 1) : ::unsetenv("HS_QUIET_SCENES");
        const std::string printed = Receive({"CONNECT", "0x51A7C0DE", "0x00010408", "0x00000164"});
        ASSERT_TRUE(AppIsConnected());
        EXPECT_EQ(printed.find("-------- FROM --------\n") != std::string::npos, c.dumped) << printed;
        EXPECT_EQ(printed.find("Money1: 25000\n") != std::string::npos, c.dumped) << printed;
        mdlSlotResultsEqualInputs(AppParam());
        testing::internal::CaptureStdout();
        AppReturnToGame();
        const std::string end = testing::internal::GetCapturedStdout();
        EXPECT_EQ(end.find("-------- TO --------\n") != std::string::npos, c.dumped) << end;
        if (c.dumped) {
            const std::string rule = "----------------------\n";
            // A match of rfind at position 0 means that the text starts with this header. The size
            // line must follow the FROM header at once, while after the TO header comes the boot
            // message, with no parameters between.
            EXPECT_EQ(printed.rfind("-------- FROM --------\n" + rule + "Size: ", 0), 0u) << printed;
            EXPECT_EQ(end.rfind("-------- TO --------\n" + rule + "reelsim: the boot", 0), 0u) << end;
        }
        // The return has overwritten the parameter block, so the next round needs the game's
        // inputs laid out again.
        SetUp();
    }
    ::unsetenv("HS_VERBOSE");
    ::unsetenv("HS_QUIET_SCENES");
}

TEST_F(StartUp, TheGamesBlocksComeBackWithTheVisitsResults) {
    const std::string printed = Receive({"CONNECT", "0x51A7C0DE", "0x00010408", "0x00000164"});
    ASSERT_TRUE(AppIsConnected());
    EXPECT_EQ(printed.find("Direct Boot"), std::string::npos);
    EXPECT_EQ(std::memcmp(AppPayload(), payload.data(), payload.size()), 0);

    // The game's process is gone meanwhile: video memory may hold anything.
    std::memset(Vram(ExecLinkFormat::kBlockAOffset), 0xEE, ExecLinkFormat::kPayloadSize);
    // Copies each input to its result field, as for a visit that changed nothing; the pairs
    // compared below rely on it.
    mdlSlotResultsEqualInputs(AppParam());
    testing::internal::CaptureStdout();
    AppReturnToGame();
    const std::string end = testing::internal::GetCapturedStdout();
    // SetUp leaves no disc, so booting the game is refused, yet the program still reaches its
    // normal end.
    EXPECT_NE(end.find("refused"), std::string::npos) << end;
    EXPECT_NE(end.find("finish.\n"), std::string::npos);

    EXPECT_EQ(std::memcmp(Vram(ExecLinkFormat::kBlockAOffset), payload.data(), payload.size()), 0);
    // The payload goes first and the parameters second, in the sizes that the arguments gave as
    // 0x10408 and 0x164.
    EXPECT_EQ(console::control::KernelMemcpySizes(), (std::vector<uint32_t>{66568, 356}))
        << "both blocks go back through the kernel's copy";
    const uint8_t* b = Vram(ExecLinkFormat::kBlockBOffset);
    EXPECT_EQ(ReadU32LE(b + kSize), 356u);
    EXPECT_EQ(ReadU32LE(b + kType), 0u);
    EXPECT_EQ(ReadU32LE(b + kSDKVersion), 0x06060010u);
    EXPECT_EQ(ReadU32LE(b + 0x00C), 0xABCDu) << "reserved word passed through";
    EXPECT_EQ(ReadU32LE(b + kBootSceneId), 1u);
    EXPECT_EQ(ReadU32LE(b + kSetting), 5u);
    const uint32_t pairs[][2] = {{kMoney1, kMoney2},     {kMedal1, kMedal2},     {kGameCount1, kGameCount2},
                                 {kBBCount1, kBBCount2}, {kRBCount1, kRBCount2}, {kVTCount1, kVTCount2}};
    for (const auto& p : pairs) EXPECT_EQ(ReadU32LE(b + p[1]), ReadU32LE(b + p[0])) << std::hex << p[1];
    EXPECT_EQ(ReadU32LE(b + kFlags), 0u) << "no net gain of 2000 medals";
    EXPECT_EQ(ReadU32LE(b + kBonusInterval), 77u);
}

TEST_F(StartUp, ABootPathWithoutItsEndIsNotBooted) {
    // Fills the whole path field, leaving no zero byte to end the string. This has to happen
    // before Receive, which takes the block from video memory.
    std::memset(Vram(ExecLinkFormat::kBlockBOffset + kBootBinFilePath), 'x', kBootBinFilePathSize);
    Receive({"CONNECT", "0x51A7C0DE", "0x00010408", "0x00000164"});
    ASSERT_TRUE(AppIsConnected());
    testing::internal::CaptureStdout();
    AppReturnToGame();
    const std::string end = testing::internal::GetCapturedStdout();
    EXPECT_NE(end.find("does not end within its 256 bytes"), std::string::npos) << end;
    // The bad path stops only the boot: the return still runs to its last message.
    EXPECT_NE(end.find("finish.\n"), std::string::npos);
}

}  // namespace
