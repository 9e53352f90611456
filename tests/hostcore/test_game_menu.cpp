// The in-game menu: a page opened is recorded and holds the scene (its open
// bit) until START or CROSS closes it; the press that closes it is the
// menu's; nothing else answers, and nothing is chosen for the player.
#include <gtest/gtest.h>

#include "host/GameMenu.h"
#include "host/Pad.h"
#include "hostcore/control/GameMenuControl.h"
#include "hostcore/control/PadControl.h"
#include "hostcore/control/StandIn.h"
#include "hostcore/control/TraceControl.h"

namespace {
class GameMenuTest : public ::testing::Test {
protected:
    void SetUp() override { StandIn::Reset(); }
    void TearDown() override { StandIn::Reset(); }
    // One frame of the runner with `held` on the pad.
    void Frame(uint32_t held) {
        PadControl::SetHeld(held);
        GameMenuControl::FrameUpdate();
    }
    GameMenu* menu = GetGameMenu();
};

TEST_F(GameMenuTest, APageOpenedIsRecordedAndHoldsTheScene) {
    EXPECT_EQ(menu->Page(), -1);
    menu->flags |= GameMenu::kRestricted;
    menu->Open(5, 0, 3);
    EXPECT_TRUE(menu->IsOpen());
    EXPECT_TRUE(menu->IsBusy());
    EXPECT_EQ(menu->flags, uint32_t(GameMenu::kOpen | GameMenu::kRestricted));
    EXPECT_EQ(menu->Page(), 5);
    // A second opening while open changes nothing.
    menu->Open(0);
    EXPECT_EQ(menu->Page(), 5);
    ASSERT_EQ(GameMenuControl::Pages().size(), 1u);
    EXPECT_EQ(GameMenuControl::Pages()[0].b, 3);
}

TEST_F(GameMenuTest, OnlyStartOrCrossClosesItAndTheScenesDoNotSeeThatPress) {
    const struct {
        uint32_t button;
        bool closes;
    } rows[] = {{kPadStart, true}, {kPadCross, true}, {kPadCircle, false}, {kPadSelect, false}, {kPadUp, false}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.button);
        StandIn::Reset();
        menu->Open(0);
        menu->flags |= 0x600;  // an opener's own bits
        menu->caption = "caption";
        Frame(0);
        Frame(r.button);
        EXPECT_EQ(menu->IsOpen(), !r.closes);
        EXPECT_EQ((GetPad()->pressed & r.button) != 0, !r.closes);
        if (r.closes) {
            EXPECT_EQ(menu->flags, 0u);
            EXPECT_EQ(menu->caption, nullptr);
            EXPECT_EQ(HostTrace::EventCount("GameMenu::Closed"), 1u);
        }
        // A button held on does not close it again or later.
        Frame(r.button);
        EXPECT_EQ(menu->IsOpen(), !r.closes);
    }
    // A closed menu leaves the pad alone.
    StandIn::Reset();
    Frame(kPadStart);
    EXPECT_TRUE(GetPad()->pressed & kPadStart);
}

TEST_F(GameMenuTest, AnOverlaysPointersAreForgottenWhenItUnloads) {
    static const int list[2] = {1, 2};
    menu->OpenPage(4, 1, list, 0);
    menu->caption = "from the overlay";
    EXPECT_FALSE(StandIn::HeldPointers().empty());
    StandIn::OverlayUnloaded();
    EXPECT_EQ(menu->caption, nullptr);
    EXPECT_EQ(GameMenuControl::Pages()[0].extra, nullptr);
    EXPECT_EQ(GameMenuControl::Pages()[0].page, 4);
}
}  // namespace
