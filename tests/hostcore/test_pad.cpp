#include <gtest/gtest.h>

#include <string>

#include "host/Pad.h"

namespace {

class PadTest : public ::testing::Test {
protected:
    void SetUp() override { PadControl::Reset(); }
    void TearDown() override { PadControl::Reset(); }
};

TEST_F(PadTest, ScriptHoldsEachLineUntilTheNext) {
    std::string error;
    ASSERT_TRUE(PadControl::LoadScript("# start\n2 0x2000\n4 0x2000 -128 127 # circle, stick\n6 0\n", &error)) << error;
    PadControl::ApplyScriptFrame(0);
    EXPECT_EQ(GetPad()->held, 0u);
    PadControl::ApplyScriptFrame(2);
    EXPECT_EQ(GetPad()->pressed, uint32_t(kPadCircle));
    PadControl::ApplyScriptFrame(4);
    EXPECT_EQ(GetPad()->held, uint32_t(kPadCircle));
    EXPECT_EQ(GetPad()->pressed, 0u);
    EXPECT_EQ(GetPad()->stickX, -128);
    EXPECT_EQ(GetPad()->stickY, 127);
    PadControl::ApplyScriptFrame(9);
    EXPECT_EQ(GetPad()->released, uint32_t(kPadCircle));
}

class PadScriptError : public PadTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(PadScriptError, IsRefusedWithTheLineAndKeepsTheOldScript) {
    std::string error;
    ASSERT_TRUE(PadControl::LoadScript("0 0x8000\n", &error));
    EXPECT_FALSE(PadControl::LoadScript(std::string("1 0\n") + GetParam() + "\n", &error));
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    PadControl::ApplyScriptFrame(5);
    EXPECT_EQ(GetPad()->held, uint32_t(kPadSquare));
}

INSTANTIATE_TEST_SUITE_P(Lines, PadScriptError,
                         ::testing::Values("3", "3 1 2", "3 1 2 3 4", "x 1", "3 zz", "3 -1", "3 0x100000000",
                                           "3 1 128 0", "3 1 0 -129", "0 1", "3 1.5"));

}  // namespace
