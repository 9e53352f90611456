/*
 * Shows the player's chips and the bet on two layout objects, driven by a step counter. Step 0
 * starts the entry animation, 1 waits for it and starts the loop, and 2 rests there until
 * StartClose moves to 3, which waits for the exit animation and hides both objects before 4 closes
 * the menu. The chips object's animation alone times the pair. The numbers are copied only when
 * RefreshTexts runs, so a later change of chips or bet does not appear by itself.
 */
#include "scene/casino/speed/SpeedFrame.h"

#include "host/TextCodes.h"
#include "scene/casino/common/CasinoCSEObj.h"
#include "scene/casino/common/CasinoResource.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr int kChips = 8;
constexpr int kBet = 9;
constexpr int kSpeedFrameChipsText = 285;
constexpr int kSpeedFrameBetText = 305;
enum { kSpeedFrameIn = 0, kSpeedFrameLoop = 1, kSpeedFrameOut = 2 };
}  // namespace

void SpeedFrame::RefreshTexts() {
    if (!resource) return;
    char text[64];
    if (CasinoCSEObj* o = Object(kChips)) {
        WideSnprintf(text, int(sizeof text), "%d", {resource->betInfo.GetPlayerChips()});
        o->SetPartText(kSpeedFrameChipsText, text);
    }
    if (CasinoCSEObj* o = Object(kBet)) {
        WideSnprintf(text, int(sizeof text), "%d", {int(resource->betInfo.bet)});
        o->SetPartText(kSpeedFrameBetText, text);
    }
}

void SpeedFrame::StartClose() {
    for (int i : {kChips, kBet})
        if (CasinoCSEObj* o = Object(i)) o->Play(kSpeedFrameOut, -1);
    step = 3;
}

void SpeedFrame::OnUpdate() {
    for (int i : {kChips, kBet})
        if (CasinoCSEObj* o = Object(i)) o->Update();
    CasinoCSEObj* chips = Object(kChips);
    // Sampled before the switch, so a step judges the animation started before this update; with
    // no chips object it is false and the waits pass at once.
    const bool playing = chips && chips->IsPlaying();
    switch (step) {
        case 0:
            for (int i : {kChips, kBet})
                if (CasinoCSEObj* o = Object(i)) {
                    o->Play(kSpeedFrameIn, -1);
                    o->visible = true;
                }
            RefreshTexts();
            step = 1;
            break;
        case 1:
            if (playing) break;
            for (int i : {kChips, kBet})
                if (CasinoCSEObj* o = Object(i)) o->Play(kSpeedFrameLoop, -1);
            step = 2;
            break;
        case 3:
            if (playing) break;
            for (int i : {kChips, kBet})
                if (CasinoCSEObj* o = Object(i)) {
                    o->Stop();
                    o->visible = false;
                }
            step = 4;
            break;
        case 4:
            Close();
            break;
        default:
            break;
    }
}

void SpeedFrame::OnDraw() {
    for (int i : {kChips, kBet})
        if (CasinoCSEObj* o = Object(i)) o->Draw();
}
