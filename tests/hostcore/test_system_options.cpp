/*
 * Plays pad presses into an open OptionMenu and checks that its rows write through to the stored
 * system options, starting from a reset where both read 0.
 */
#include <gtest/gtest.h>

#include "host/GameData.h"
#include "host/OptionMenu.h"
#include "host/Pad.h"
#include "host/SystemData.h"
#include "hostcore/control/PadControl.h"
#include "hostcore/control/StandIn.h"

namespace {
// The second update, with nothing held, ends the press, so the next call starts from a released
// pad.
void Press(OptionMenu* menu, uint32_t button) {
    PadControl::SetHeld(button);
    menu->Update(0.0f);
    PadControl::SetHeld(0);
    menu->Update(0.0f);
}
}  // namespace

TEST(SystemOptions, OptionsScreenRowsSetSubtitlesAndMovieSkip) {
    StandIn::Reset();
    EXPECT_EQ(SystemData::GetOption(1), 0);
    EXPECT_EQ(SystemData::GetOption(3), 0);
    OptionMenu menu;
    menu.Open(0);
    Press(&menu, kPadRight);
    EXPECT_EQ(SystemData::GetOption(1), 1);
    EXPECT_EQ(SystemData::GetOption(3), 0);
    Press(&menu, kPadDown);
    Press(&menu, kPadLeft);
    // This row runs the other way from the first: left sets 1 and right sets 0.
    EXPECT_EQ(SystemData::GetOption(3), 1);
    EXPECT_EQ(SystemDataPtr->S32(SystemData::kOptionMovieSkip), 1);
    Press(&menu, kPadRight);
    EXPECT_EQ(SystemData::GetOption(3), 0);
    // The area names are option 2; no other option exists.
    SystemData::SetOption(2, 1);
    EXPECT_EQ(SystemData::GetOption(2), 1);
    SystemData::SetOption(4, 1);
    EXPECT_EQ(SystemData::GetOption(4), 0);
    Press(&menu, kPadCross);
    EXPECT_EQ(menu.IsFinished(), 1);
}
