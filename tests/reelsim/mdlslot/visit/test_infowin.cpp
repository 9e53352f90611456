#include "VisitFixture.h"

using InfoWindows = VisitTest;

TEST_F(InfoWindows, SimEndEndsTheVisitFromTheExitWindow) {
    ASSERT_TRUE(mdlInfoInit(group));
    mdlInfoOpenExit();
    std::vector<uint32_t> pad(10, 0);
    for (uint32_t m : Press(kPadCircle)) pad.push_back(m);
    Pad(pad);
    int32_t s = 0;
    for (int i = 0; i < 40 && s != kInfoEnd; ++i) s = WindowFrame();
    EXPECT_EQ(s, kInfoEnd);
}
