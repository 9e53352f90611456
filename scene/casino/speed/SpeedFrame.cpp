#include "scene/casino/speed/SpeedFrame.h"

#include "host/TextCodes.h"
#include "scene/casino/common/CasinoCSEObj.h"
#include "scene/casino/common/CasinoResource.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr int kChips = 8;
constexpr int kBet = 9;
constexpr int kChipsText = 285;
constexpr int kBetText = 305;
enum { kIn = 0, kLoop = 1, kOut = 2 };
}  // namespace

void SpeedFrame::RefreshTexts() {
    if (!resource) return;
    char text[64];
    if (CasinoCSEObj* o = Object(kChips)) {
        WideSnprintf(text, int(sizeof text), "%d", {resource->betInfo.GetPlayerChips()});
        o->SetPartText(kChipsText, text);
    }
    if (CasinoCSEObj* o = Object(kBet)) {
        WideSnprintf(text, int(sizeof text), "%d", {int(resource->betInfo.bet)});
        o->SetPartText(kBetText, text);
    }
}

void SpeedFrame::StartClose() {
    for (int i : {kChips, kBet})
        if (CasinoCSEObj* o = Object(i)) o->Play(kOut, -1);
    step = 3;
}

void SpeedFrame::OnUpdate() {
    for (int i : {kChips, kBet})
        if (CasinoCSEObj* o = Object(i)) o->Update();
    CasinoCSEObj* chips = Object(kChips);
    const bool playing = chips && chips->IsPlaying();
    switch (step) {
        case 0:
            for (int i : {kChips, kBet})
                if (CasinoCSEObj* o = Object(i)) {
                    o->Play(kIn, -1);
                    o->visible = true;
                }
            RefreshTexts();
            step = 1;
            break;
        case 1:
            if (playing) break;
            for (int i : {kChips, kBet})
                if (CasinoCSEObj* o = Object(i)) o->Play(kLoop, -1);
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
