// The parlour tests' common start: the stand-in and the kit's fader, pad and
// message box back at rest, and the kit's layout tables in use.
#pragma once
#include <gtest/gtest.h>

#include "hostcore/control/StandIn.h"
#include "scene/common/minigame/UtilFade.h"
#include "scene/common/minigame/UtilMessageBox.h"
#include "scene/common/minigame/UtilPad.h"
#include "scene/tilehall/parlour/mj_kit_tables.h"

// The stand-in reset, the kit's tables in use and its fader, pad and message
// box at rest (also for fixtures that derive from another base).
inline void ResetParlourKit() {
    StandIn::Reset();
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
