// The operating layer as the hall and diary modules run on it: files,
// graphics, pad, sound, parameters, the utility dialogs, the keyboard and
// save data up, saving into the test's own directory, on the test's clock.
#pragma once
#include "OsFixture.h"
#include "console/Clock.h"
#include "zekos/src/os2d.h"
#include "zekos/src/osfile.h"
#include "zekos/src/ospad.h"
#include "zekos/src/ospara.h"
#include "zekos/src/ossavedata.h"
#include "zekos/src/ossnd.h"
#include "zekos/src/ossync.h"
#include "zekos/src/osutility.h"

class ModuleTest : public OsTest {
protected:
    void SetUpLayer(const console::DateTime& today) {
        OsTest::SetUp();
        console::control::SetSaveDirectory((dir / "save").string());
        console::control::SetClock(today);
        osUmdInit(true);
        osFsInit(1);
        ASSERT_NE(osFileInit(nullptr), nullptr);
        osSyncInit(nullptr);
        osGraphSetup();
        osVramInit(512, 272, 16);
        ASSERT_EQ(os2dInit(0, nullptr), 1);
        osPadInit(1, nullptr);
        osSndInit();
        osParaInit(nullptr);
        osUtilityInit(nullptr);
        osKeyboardInit(nullptr);
        osDialogInit(nullptr);
        osSaveSetGameName("QTVR40817");
        osSavedataInit();
    }
    // After the test's module has ended.
    void TearDown() override {
        osSavedataTerm();
        osDialogTerm();
        osKeyboardTerm();
        osUtilityTerm();
        os2dTerm();
        osSndTerm();
        OsTest::TearDown();
    }
};
