// The operating layer with the information windows' movies on the disc (the
// sample disc's sources compiled here) and a pad script per test.
#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "OsFixture.h"
#include "SswWriter.h"
#include "console/Control.h"
#include "mdlinfo/src/mdlinfo.h"
#include "test_paths.h"
#include "zekos/src/os2d.h"
#include "zekos/src/osfile.h"
#include "zekos/src/ospad.h"
#include "zekos/src/ossnd.h"
#include "zekos/src/ossync.h"

class VisitTest : public OsTest {
protected:
    void SetUp() override {
        OsTest::SetUp();
        for (const char* w :
             {"informationWindow", "explainWindow", "rentalWindow", "nomoneyWindow", "exitWindow"}) {
            std::ifstream in(std::string(HS_INFOWIN_DIR) + "/" + w + ".src");
            std::stringstream text;
            text << in.rdbuf();
            std::vector<uint8_t> movie;
            std::string error;
            ASSERT_TRUE(reeltools::SswCompile(text.str(), "", &movie, &error)) << w << ": " << error;
            WriteFile(Slot() / "infowin" / (std::string(w) + ".ssw"), movie);
        }
        osFsInit(1);
        ASSERT_NE(osFileInit(nullptr), nullptr);
        osSyncInit(nullptr);
        osGraphSetup();
        os2dInit(0, nullptr);
        osPadInit(1, nullptr);
        osSndInit();
        group = os2dCreateGroup(1, 0);
        os2dAddGroup(group);
    }
    void TearDown() override {
        mdlInfoTerm();
        os2dDeleteGroup(group);
        OsTest::TearDown();
    }
    // The pad: one mask per frame.
    static void Pad(std::vector<uint32_t> masks) { console::control::SetPadScript(std::move(masks)); }
    static std::vector<uint32_t> Press(uint32_t mask, int wait = 6) {
        std::vector<uint32_t> v(size_t(wait), 0);
        v.push_back(mask);
        v.push_back(0);
        return v;
    }
public:
    // One frame of the windows alone: pad, update, draw. The frame's 2D draw
    // lets go of what the windows entered before their next draw fills the
    // same buffer again.
    static int32_t WindowFrame() {
        osPadUpdate();
        const int32_t s = mdlInfoUpdate();
        mdlInfoDraw();
        os2dDraw();
        return s;
    }

protected:
    Os2dGroup* group = nullptr;
};
