/*
 * Shows two frames with their digits and runs them through opening, resting and closing. Open
 * starts the loop animation and sets step to 0, and the next update moves it to 1, where nothing
 * more happens. StartClose hides the digits at once, plays the out animation and sets step to 2;
 * OnUpdate then waits for that animation before it hides the frames and calls Close. Bind works
 * only after OnInit has made the digits.
 */
#include "scene/casino/speed/SpeedValueFrame.h"

#include "scene/casino/common/CasinoCSEObj.h"
#include "scene/casino/common/ValueFrameDigits.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr int kOpponentFrame = 0;
constexpr int kSpeedValueFramePlayerFrame = 4;
enum { kSpeedValueFrameLoop = 1, kSpeedValueFrameOut = 2 };
}  // namespace

SpeedValueFrame::~SpeedValueFrame() { delete[] digits; }

void SpeedValueFrame::Release() {
    delete[] digits;
    // The null makes a second delete harmless and lets Bind, ShowDigits and OnDraw skip the
    // digits.
    digits = nullptr;
}

void SpeedValueFrame::OnInit() {
    // A repeated OnInit replaces the array, so Bind must follow it again.
    delete[] digits;
    digits = new ValueFrameDigits[2];
    result = 1;
}

void SpeedValueFrame::Bind(TrumpPlayer* playerStock, TrumpPlayer* opponentStock) {
    if (!digits) return;
    // The rows follow the order of owners: objects 1 to 3 for the opponent, 5 to 7 for the player.
    static const int kObjects[2][3] = {{1, 2, 3}, {5, 6, 7}};  // tens, single, units
    TrumpPlayer* owners[2] = {opponentStock, playerStock};
    for (int i = 0; i < 2; ++i) {
        digits[i].hand = owners[i];
        digits[i].factory = factory;
        digits[i].tensObject = kObjects[i][0];
        digits[i].singleObject = kObjects[i][1];
        digits[i].unitsObject = kObjects[i][2];
    }
}

void SpeedValueFrame::ShowDigits(bool shown) {
    if (!digits) return;
    for (int i = 0; i < 2; ++i) digits[i].shown = shown;
}

void SpeedValueFrame::Open() {
    for (int i : {kOpponentFrame, kSpeedValueFramePlayerFrame})
        if (CasinoCSEObj* o = Object(i)) {
            o->Play(kSpeedValueFrameLoop, -1);
            o->visible = true;
        }
    ShowDigits(true);
    open = true;
    step = 0;
}

void SpeedValueFrame::StartClose() {
    for (int i : {kOpponentFrame, kSpeedValueFramePlayerFrame})
        if (CasinoCSEObj* o = Object(i)) o->Play(kSpeedValueFrameOut, -1);
    ShowDigits(false);
    step = 2;
}

void SpeedValueFrame::OnUpdate() {
    for (int i : {kOpponentFrame, kSpeedValueFramePlayerFrame})
        if (CasinoCSEObj* o = Object(i)) o->Update();
    if (step == 0) {
        step = 1;
    } else if (step == 2) {
        CasinoCSEObj* first = Object(kOpponentFrame);
        // Both frames started the same animation together, so one is enough to time the close. A
        // missing object counts as finished.
        if (first && first->IsPlaying()) return;
        for (int i : {kOpponentFrame, kSpeedValueFramePlayerFrame})
            if (CasinoCSEObj* o = Object(i)) {
                o->Stop();
                o->visible = false;
            }
        // Leaving step 2 keeps the next update from closing a second time.
        step = 1;
        Close();
    }
}

void SpeedValueFrame::OnDraw() {
    for (int i : {kSpeedValueFramePlayerFrame, kOpponentFrame})
        if (CasinoCSEObj* o = Object(i)) o->Draw();
    if (!digits) return;
    for (int i = 0; i < 2; ++i) {
        digits[i].Refresh();
        digits[i].Draw();
    }
}
