// Module 1: the visit. The shell keeps the player's medals and money, maps
// the pad, opens the information windows and writes the visit's results back
// into the parameter block.
#include "mdlslot/src/mdlslot.h"

#include <cstdio>
#include <cstring>

#include "common/bytes/Bytes.h"
#include "common/execlink/ExecLinkFormat.h"
#include "console/Graphics.h"
#include "mdlinfo/src/mdlinfo.h"
#include "mdlslot/src/Application.h"
#include "mdlslot/src/mdlmanager.h"
#include "mdlslot/src/mdlslotglue.h"
#include "mdlslot/src/slot_main.h"
#include "zekos/src/ospara.h"
#include "zekos/src/os2d.h"
#include "zekos/src/osmem.h"
#include "zekos/src/ospad.h"
#include "zekos/src/ospara.h"
#include "zekos/src/ossnd.h"
#include "zekos/src/ossync.h"
#include "zekutl/src/utlloading.h"

namespace {

SlotShell* g_shell = nullptr;
constexpr int32_t kCap = SlotApp::kFigureCap;

int32_t Cap(int64_t v) { return v > kCap ? kCap : int32_t(v); }

void EmptyFrame() {
    osGraphBeginFrame();
    os2dDraw();
    osGraphEndFrame();
    osGraphFlip(nullptr, nullptr);
    osSyncWaitFrame();
}

}  // namespace

SlotShell* mdlSlotShell() { return g_shell; }

// The visit's 3D state, as the library's calls name it (recorded by the
// stand-in): the reels set their own camera each frame when they are drawn.
// The perspective's field of view and aspect go as ten-millionths.
void mdlSlotSetup3d() {
    console::GuCall("sceGuOffset", {1808, 1912});
    console::GuCall("sceGuViewport", {2048, 2048, 480, 272});
    console::GuCall("sceGuDepthRange", {65535, 0});
    console::GuCall("sceGuScissor", {0, 0, 480, 272});
    console::GuCall("sceGumMatrixMode", {2});  // view
    console::GuCall("sceGumLookAt", {0, 0, 50, 0, 0, 0, 0, 1, 0});
    console::GuCall("sceGumMatrixMode", {0});  // projection
    console::GuCall("sceGumPerspective", {5233334, 17647059, 10, 1000000});
    console::GuCall("sceGuBlendFunc", {0 /* add */, 2 /* source alpha */, 3 /* one minus source alpha */, 0, 0});
}

void mdlSlotStart3d(void* list, uint32_t listBytes) {
    console::GuCall("sceGuStart", {0 /* direct */, list ? int64_t(listBytes) : 0});
    mdlSlotSetup3d();
}

int32_t mdlSlotTakeMedals(int32_t n) {
    if (!g_shell) return 0;
    if (g_shell->medals - g_shell->pending - n >= 0) {
        g_shell->pending += n;
        return 1;
    }
    SlotApp* app = SlotAppCurrent();
    if ((app ? app->GetCredit() : 0) < 3) g_shell->needMedals = 1;
    return 0;
}

void mdlSlotCommitMedals() {
    if (!g_shell) return;
    g_shell->medals -= g_shell->pending;
    g_shell->pending = 0;
}

void mdlSlotAddMedals(int32_t n) {
    if (g_shell && g_shell->medals - g_shell->pending < kCap) g_shell->medals += n;
}

int32_t mdlSlotGetMedals() { return g_shell ? g_shell->medals - g_shell->pending : 0; }

void mdlSlotRequestRental() {
    if (g_shell) g_shell->needMedals = 1;
}

void mdlSlotRent(SlotShell* shell) {
    if (!shell || shell->money < 1000) return;
    shell->medals += 50;
    shell->money -= 1000;
}

void mdlSlotClearAutoFlag() {
    if (g_shell) g_shell->flags &= ~2u;
}

bool mdlSlotIsAutoPlay() { return g_shell && (g_shell->flags & 2u); }

uint32_t mdlSlotGetMaskedButtons() { return g_shell ? g_shell->maskedButtons : 0; }

void mdlSlotPlayReelSound() { osSndChPlay(8, 133, 0); }
void mdlSlotStopReelSound() { osSndChStop(8); }
void mdlSlotPlayPayoutSound() { osSndChPlay(9, 137, 0); }

void mdlSlotInit(uint8_t* param) {
    using namespace ExecLinkFormat::Param;
    g_shell = static_cast<SlotShell*>(osMemAlloc(0, sizeof(SlotShell), "slot", __LINE__));
    if (!g_shell) return;
    std::memset(g_shell, 0, sizeof *g_shell);
    const uint32_t flags = ReadU32LE(param + kFlags);
    SlotApp* app = SlotAppInstance();
    if (app) {
        app->setting = (flags & 1) ? 6 : int32_t(ReadU32LE(param + kSetting));
        app->Setup();
    }
    g_shell->number = int32_t(ReadU32LE(param + kNumber));
    g_shell->money = int32_t(ReadU32LE(param + kMoney1));
    g_shell->medals = int32_t(ReadU32LE(param + kMedal1));
    if (app) {
        app->normalGames = int32_t(ReadU32LE(param + kGameCount1));
        app->gamesSinceBonus = int32_t(ReadU32LE(param + kBonusInterval));
        app->SetBBCount(int32_t(ReadU32LE(param + kBBCount1)));
        app->SetRBCount(int32_t(ReadU32LE(param + kRBCount1)));
        app->SetVTCount(int32_t(ReadU32LE(param + kVTCount1)));
    }
    g_shell->flags = flags;
    g_shell->needMedals = 0;
    if (flags & 2) {
        if (app) app->autoUntilBonus = 1;
        if (g_shell->medals >= 3) mdlSlotStartAutoPlay();
        else g_shell->needMedals = 1;
    } else if (g_shell->medals == 0) {
        g_shell->needMedals = 1;
    }
    g_shell->view = 0;
    g_shell->pending = 0;
    g_shell->maskedButtons = 0;
}

void mdlSlotTerm(uint8_t* param) {
    using namespace ExecLinkFormat::Param;
    SlotApp* app = SlotAppCurrent();
    if (app && g_shell) {
        WriteU32LE(param + kFlags, app->endFlag ? 0x10000u : 0u);
        WriteU32LE(param + kMoney2, uint32_t(g_shell->money));
        // Medals taken for a bet that no game committed are still the player's.
        // Medals taken for a bet whose game never started still count as held:
        // less the pending ones, a visit ended mid-bet lost them.
        WriteU32LE(param + kMedal2, uint32_t(g_shell->medals + app->GetCredit()));
        WriteU32LE(param + kGameCount2, uint32_t(Cap(int64_t(app->normalGames) + app->bonusGames)));
        WriteU32LE(param + kBBCount2, uint32_t(app->GetBBCount()));
        WriteU32LE(param + kRBCount2, uint32_t(app->GetRBCount()));
        WriteU32LE(param + kVTCount2, uint32_t(app->GetVTCount()));
        WriteU32LE(param + kBonusInterval, uint32_t(app->gamesSinceBonus));
    } else if (!app) {
        // No machine was played: the results are what came in.
        mdlSlotResultsEqualInputs(param);
        std::printf("slot simulator: no machine, the results are the inputs\n");
    }
    if (app) app->Destroy();
    if (g_shell) osMemFree(0, g_shell);
    g_shell = nullptr;
}

void mdlSlotCheckWindows() {
    SlotShell& s = *g_shell;
    if (s.needMedals) {
        s.needMedals = 0;
        if (s.money < 1000) mdlInfoOpenNoMoney();
        else mdlInfoOpenRental();
        s.windowOpen = 1;
        return;
    }
    const uint32_t held = osPadGetHold(), trigger = osPadGetTrigger();
    const uint32_t buttons = held & 0xFFFF;
    if (buttons == kPadStart && (trigger & kPadStart)) {
        mdlInfoOpenExit();
        s.windowOpen = 1;
    } else if (buttons == kPadSelect && (trigger & kPadSelect)) {
        mdlInfoOpenExplain();
        s.windowOpen = 1;
    }
}

int32_t mdlSlotStep() {
    if (!g_shell) return 1;
    SlotShell& s = *g_shell;
    const int32_t state = mdlInfoUpdate();
    int32_t end = 0;
    if (state == kInfoNone) {
        s.windowOpen = 0;
        mdlSlotCheckWindows();
    } else if (state == kInfoRental) {
        if (mdlInfoRentRequested()) {
            mdlSlotRent(&s);
            if (s.flags & 2) mdlSlotStartAutoPlay();
            mdlInfoClearRentRequest();
        }
    } else if (state >= kInfoEnd) {
        end = 1;
    }
    const int32_t was = s.windowWasOpen;
    s.windowWasOpen = s.windowOpen > 0;
    const uint32_t held = osPadGetHold();
    s.maskedButtons &= held;
    if (s.windowWasOpen != was) {
        osSndMachMute(s.windowWasOpen);
        if (!s.windowWasOpen) s.maskedButtons = held;
    }
    const bool justOpened = s.windowWasOpen && !was;
    if (!justOpened && !s.windowWasOpen) {
        if ((osPadGetTrigger() & kPadUp) || (s.stickNewBits & kPadUp)) {
            s.view ^= 1;
            if (SlotApp* app = SlotAppCurrent()) app->SetView(s.view);
        }
        mdlSlotMachineStep();
    }
    mdlInfoSetMoney(s.money);
    mdlInfoSetNumber(s.number);
    mdlInfoSetMedals(s.medals - s.pending);
    if (SlotApp* app = SlotAppCurrent()) {
        mdlInfoSetGames(Cap(int64_t(app->normalGames) + app->bonusGames));
        mdlInfoSetBonusInterval(Cap(app->gamesSinceBonus));
        mdlInfoSetBBCount(Cap(app->GetBBCount()));
        mdlInfoSetRBCount(Cap(app->GetRBCount()));
        mdlInfoSetVTCount(Cap(app->GetVTCount()));
    }
    return end;
}

// Kept out of line: bench/reelsim-frame-cost counts each call as a frame.
[[gnu::noinline]] int32_t mdlSlotFrame() {
    osGraphBeginFrame();
    const int32_t r = mdlSlotStep();
    mdlSlotDrawMachine();
    mdlInfoDraw();
    os2dDraw();
    osGraphEndFrame();
    return r;
}

void mdlSlotReadStick() {
    if (!g_shell) return;
    const int y = osPadGetAnalog(1), x = osPadGetAnalog(0);
    uint32_t bits = y < 64 ? uint32_t(kPadUp) : y > 192 ? uint32_t(kPadDown) : 0u;
    if (x < 64) bits = kPadLeft;
    else if (x > 192) bits = kPadRight;
    g_shell->stickNewBits = bits & ~g_shell->stickBits;
    g_shell->stickBits = bits;
    g_shell->stickY = y;
}

bool mdlSlotStickLever() { return g_shell && g_shell->stickY > 192; }

int32_t mdlSlotMain(int32_t, int32_t) {
    if (mdlSlotTestScreenWanted()) {
        // The test screen is the runner's look at this one module: the run ends
        // with it (the root menu after it would wait for a pad forever).
        const int32_t next = mdlSlotTestScreenMain();
        osParaSetActive(false);
        return next;
    }
    Os2dGroup* group = os2dCreateGroup(1, 0);
    os2dAddGroup(group);
    os2dSetCurrentGroup(group);
    osSyncSetInterval(1);
    osGraphInit(0x10000, 0xFF000000, 1);
    EmptyFrame();
    utlLoadingStart();
    osVramInit(512, 272, 16);
    // The 3D library's two display lists; the stand-in draws through
    // osGraph's one list, so the set-up's calls are recorded only.
    void* lists[2] = {osMemAllocAlign(0, 49152, 64, "slot 3d", __LINE__), osMemAllocAlign(0, 49152, 64, "slot 3d", __LINE__)};
    mdlSlotStart3d(lists[0], 49152);
    mdlSlotGlueCreate();
    mdlSlotInit(AppParam());
    mdlInfoInit(group);
    // The windows' digit objects looked up while loading, not in the first frame.
    mdlInfoFindDigits();
    utlLoadingEnd();
    osPadUpdate();
    osGraphSetListMode(2);
    int frames = 0;
    while (osParaIsActive()) {
        const int32_t r = mdlSlotFrame();
        osGraphFlip(nullptr, nullptr);
        osSyncWaitFrame();
        osPadUpdate();
        mdlSlotReadStick();
        ++frames;
        if (r) break;
    }
    osSndMachMute(0);
    for (int c = 0; c < 4; ++c) osSndMachStop(c);
    osSndStopSe();
    osSndStopBgm();
    EmptyFrame();
    EmptyFrame();
    osGraphSetListMode(1);
    EmptyFrame();
    for (int i = 0; i < 4; ++i) {
        if (SlotApp* app = SlotAppCurrent()) app->DrawEndPicture();
        EmptyFrame();
    }
    mdlInfoTerm();
    const SlotApp* app = SlotAppCurrent();
    const SlotShell* s = mdlSlotShell();
    // The machine's own counts, for the road that checks the write-back.
    if (app && s)
        std::printf(
            "slot simulator: visit of %d frames: money %d, medals %d, credit %d, games %d, BB %d, RB %d, VT %d, "
            "since bonus %d, end flag %d\n",
            frames, s->money, s->medals - s->pending, app->GetCredit(), app->normalGames + app->bonusGames,
            app->GetBBCount(), app->GetRBCount(), app->GetVTCount(), app->gamesSinceBonus, app->endFlag);
    // What the cabinet showed last, beside the machine's own state, for the
    // road that checks the drawing follows the machine.
    if (SlotApp* live = SlotAppCurrent(); live && live->Driver() && live->drawnFrames > 0) {
        char leds[7] = {}, lamps[7] = {};
        for (int i = 0; i < 6; ++i) {
            leds[i] = live->drawnRows[19 + i] ? '1' : '0';
            lamps[i] = live->Driver()->LampPort()[i] ? '1' : '0';
        }
        std::printf(
            "slot simulator: cabinet drawn in %d frames: reels at %d %d %d, stopped at %d %d %d; LEDs %s, lamp port "
            "%s; credit digits %d%d\n",
            live->drawnFrames, live->drawnSymbols[0], live->drawnSymbols[1], live->drawnSymbols[2],
            live->stoppedAt[0], live->stoppedAt[1], live->stoppedAt[2], leds, lamps,
            live->drawnRows[25] ? live->sprites[25].texture - 28 : -1,
            live->drawnRows[26] ? live->sprites[26].texture - 28 : -1);
    }
    mdlSlotTerm(AppParam());
    mdlSlotGlueFree();
    for (void* l : lists)
        if (l) osMemFree(0, l);
    os2dRemoveGroup(group);
    os2dDeleteGroup(group);
    osGraphTerm();
    return AppIsConnected() ? kMdlExit : kMdlBack;
}
