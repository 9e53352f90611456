// The parlour tests' common start: the stand-in and the kit's fader, pad and
// message box back at rest, the kit's layout tables in use and the sample
// disc's sound files mapped (the parlour plays its music by name).
#pragma once
#include <gtest/gtest.h>

#include "hostcore/control/StandIn.h"
#include "scene/common/minigame/UtilFade.h"
#include "scene/common/minigame/UtilMessageBox.h"
#include "scene/common/minigame/UtilPad.h"
#include "scene/tilehall/parlour/mj_kit_tables.h"
#include "tests/support/SoundBanks.h"

// The stand-in reset, the kit's tables in use, its fader, pad and message
// box at rest and the sample disc's music mapped (also for fixtures that
// derive from another base).
inline void ResetParlourKit() {
    StandIn::Reset();
    EXPECT_EQ(test_files::MapSampleBanks(), "");
    mj_UseKitTables();
    Util_ResetFade();
    Util_ResetPad();
    Util_CloseMessageBox();
}

class ParlourKitTest : public ::testing::Test {
protected:
    void SetUp() override { ResetParlourKit(); }
    void TearDown() override { StandIn::Reset(); }
};
