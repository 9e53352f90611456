/*
 * Shows both hand values in frames that appear, stay and disappear under a small step counter.
 * Opening starts at step 0, the frames rest at step 2, and StartClose jumps to 3, from where the
 * menu closes itself. The digits are hidden while the frames appear or disappear. BindHands needs
 * the digits that OnInit allocates.
 */
#include "scene/casino/baccarat/BaccaratValueFrame.h"

#include "scene/casino/baccarat/BaccaratPlayer.h"
#include "scene/casino/common/CasinoCSEObj.h"
#include "scene/casino/common/ValueFrameDigits.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr int kPlayerFrame = 8;
constexpr int kBankerFrame = 12;
}  // namespace

BaccaratValueFrame::BaccaratValueFrame() : digits_(nullptr) {}

BaccaratValueFrame::~BaccaratValueFrame() {}

void BaccaratValueFrame::Release() {
    delete[] digits_;
    digits_ = nullptr;
}

void BaccaratValueFrame::OnInit() {
    digits_ = new ValueFrameDigits[2];
    result = 1;
}

// Both arrays put the Banker first, so hand and layout objects pair up by index; reorder them
// together.
void BaccaratValueFrame::BindHands(BaccaratPlayer* player, BaccaratPlayer* banker) {
    static const int kObjects[2][3] = {{13, 14, 15}, {9, 10, 11}};  // tens, single, units
    BaccaratPlayer* hands[2] = {banker, player};
    for (int i = 0; i < 2; ++i) {
        digits_[i].hand = hands[i];
        digits_[i].factory = factory;
        digits_[i].tensObject = kObjects[i][0];
        digits_[i].singleObject = kObjects[i][1];
        digits_[i].unitsObject = kObjects[i][2];
    }
}

void BaccaratValueFrame::ShowDigits(bool shown) {
    for (int i = 0; i < 2; ++i) digits_[i].shown = shown;
}

void BaccaratValueFrame::Open() {
    for (int i : {kBankerFrame, kPlayerFrame}) {
        Object(i)->Play(0, -1);
        Object(i)->visible = true;
    }
    ShowDigits(false);
    open = true;
    step = 0;
    // Result 1 means busy; OnUpdate sets it to 0 once the values can be read.
    result = 1;
}

// Leaves result alone, so after a finished opening it reads 0 during the closing too.
void BaccaratValueFrame::StartClose() {
    for (int i : {kBankerFrame, kPlayerFrame}) Object(i)->Play(2, -1);
    ShowDigits(false);
    step = 3;
}

void BaccaratValueFrame::OnUpdate() {
    for (int i : {kBankerFrame, kPlayerFrame}) Object(i)->Update();
    // The value follows the cards held: a third card shows as soon as it is dealt.
    for (int i = 0; i < 2; ++i) digits_[i].Refresh();
    switch (step) {
        // Lets one update pass before the appear animation is tested for its end.
        case 0:
            step = 1;
            break;
        case 1:
            // The Banker frame alone is watched; both then switch to their resting animation
            // together.
            if (Object(kBankerFrame)->IsPlaying()) break;
            for (int i : {kBankerFrame, kPlayerFrame}) Object(i)->Play(1, -1);
            ShowDigits(true);
            result = 0;
            step = 2;
            break;
        case 3:
            // Closing waits for both frames, since both are hidden at once.
            if (Object(kPlayerFrame)->IsPlaying() || Object(kBankerFrame)->IsPlaying()) break;
            for (int i : {kBankerFrame, kPlayerFrame}) {
                Object(i)->Stop();
                Object(i)->visible = false;
            }
            step = 4;
            break;
        case 4:
            Close();
            result = 0;
            break;
        default:
            break;
    }
}

void BaccaratValueFrame::OnDraw() {
    Object(kPlayerFrame)->Draw();
    Object(kBankerFrame)->Draw();
    for (int i = 0; i < 2; ++i) digits_[i].Draw();
}
