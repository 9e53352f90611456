// The hall view's calendar steps and the info panel's ratios.
#include "HallFixture.h"
#include "console/Control.h"
#include "mdlutl/src/mdlutlhdctrl.h"

namespace {

class HallCtrlTest : public HallTest {};

TEST_F(HallCtrlTest, CalendarStepsStayWithinTheDiaryYears) {
    struct Case {
        uint32_t from;
        int kind, step;
        bool moved;
        uint32_t to;
    } cases[] = {
        {Date(2006, 1, 15), kHdStepMonth, -1, false, Date(2006, 1, 15)},  // m-dec in January 2006
        {Date(2009, 12, 31), kHdStepDays, 1, false, Date(2009, 12, 31)},  // d-inc on the last day
        {Date(2009, 12, 1), kHdStepMonth, 1, false, Date(2009, 12, 1)},
        {Date(2006, 1, 3), kHdStepDays, -7, false, Date(2006, 1, 3)},    // w-dec before the first day
        {Date(2006, 1, 31), kHdStepMonth, 1, true, Date(2006, 2, 28)},   // cut to February
        {Date(2007, 12, 20), kHdStepMonth, 1, true, Date(2008, 1, 20)},  // across a year
        {Date(2008, 2, 28), kHdStepDays, 1, true, Date(2008, 2, 29)},
        {Date(2008, 2, 26), kHdStepDays, 7, true, Date(2008, 3, 4)},
    };
    for (const Case& c : cases) {
        uint32_t d = c.from;
        const uint32_t additions = console::control::TickDayAdditions();
        EXPECT_EQ(hdCtrlDateStep(&d, c.kind, c.step), c.moved) << std::hex << c.from << " " << c.step;
        EXPECT_EQ(d, c.to) << std::hex << c.from << " " << c.step;
        // A day or week step adds its days to the clock's tick.
        if (c.kind == kHdStepDays) {
            EXPECT_EQ(console::control::TickDayAdditions(), additions + 1) << std::hex << c.from;
            EXPECT_EQ(console::control::LastTickDays(), c.step);
        }
    }
}

TEST(HallCtrlRatio, OneInNWithOneDecimalOnlyWhenTheCountFitsTheGames) {
    EXPECT_EQ(hdCtrlRatio(300, 0), 0);
    EXPECT_EQ(hdCtrlRatio(300, 4), 750);
    EXPECT_EQ(hdCtrlRatio(1000, 3), 3333);
    EXPECT_EQ(hdCtrlRatio(3, 4), 0);
    EXPECT_EQ(hdCtrlRatio(4, 4), 10);
}

}  // namespace
