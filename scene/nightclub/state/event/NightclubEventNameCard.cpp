/*
 * Moves a HUD picture through the screen and settles the bill, each as a small state machine
 * driven by Update. The name card and illustration share one slide and supply only their widget.
 * The bill opens its check, changes the money after a second, waits for the counter and then for
 * CIRCLE. Missing HUD widgets are tolerated: the states still advance, so the script is not held
 * up.
 */
#include "scene/nightclub/state/event/NightclubEventNameCard.h"

#include <climits>

#include "host/GameData.h"
#include "host/PlayRecords.h"
#include "host/GuideOverlay.h"
#include "host/MessageWindow.h"
#include "host/Pad.h"
#include "host/PlayerMoney.h"
#include "scene/nightclub/NightclubGame.h"
#include "scene/nightclub/NightclubLocalParam.h"
#include "scene/nightclub/NightclubSound.h"
#include "scene/nightclub/hud/NightclubHud.h"

namespace {
constexpr uint32_t kCueCardAway = 0x97338E1Cu;
constexpr uint32_t kCueBill = 0x8C14C321u;
constexpr uint32_t kCueBillClosed = 0xBCC3DE48u;
constexpr float kScreenHeight = 272.0f;

// Without a sound object the cue is simply dropped.
void PlaySe(NightclubGame* owner, uint32_t key) {
    if (owner->sound) owner->sound->PlaySe(key);
}
}  // namespace

void NightclubEventPicture::Start() {
    state_ = kSlideIn;
    x_ = z_ = 0.0f;
    // Starts one full screen height above the resting position of 0.
    y_ = -kScreenHeight;
}

void NightclubEventPicture::Update(float dt) {
    NightclubHudNameCard* widget = Widget();
    switch (state_) {
        case kSlideIn:
            if (widget) widget->Show();
            // Moves by elapsed time: with dt 0.5 the picture goes from -272 to -136 and then to 0,
            // one second in all. The clamp below removes any overshoot.
            y_ += kSpeed * dt;
            if (y_ >= 0.0f) y_ = 0.0f, state_ = kShown;
            break;
        case kShown:
            // CIRCLE is read only at rest, so a press during the slide in does nothing.
            if (GetPad()->pressed & kPadCircle) {
                PlaySe(owner_, kCueCardAway);
                state_ = kSlideOut;
            }
            break;
        case kSlideOut:
            y_ += kSpeed * dt;
            // The picture leaves downwards, away from where it came in, and is hidden only once it
            // is a full screen height below rest.
            if (y_ >= kScreenHeight) {
                y_ = kScreenHeight;
                if (widget) widget->Hide();
                state_ = kFinished;
            }
            break;
        case kFinished:
            break;
    }
    // Placed after the switch, so the widget gets the position this update has just computed.
    if (widget) widget->SetPosition(x_, y_);
}

NightclubHudNameCard* NightclubEventNameCard::Widget() { return owner_->hud ? owner_->hud->nameCard : nullptr; }
NightclubHudNameCard* NightclubEventIllustration::Widget() { return owner_->hud ? owner_->hud->illustration : nullptr; }

void NightclubEventAccount::Start() {
    timer_ = 0.0f;
    GuideOverlay* guide = GetGuideOverlay();
    guide->SetPartVisible(6, 11, 2);
    guide->SetPartVisible(3);
    guide->SetPartText(6, MessageTable::GetTextByLabel("CO0_0001"));
    state_ = kOpen;
}

void NightclubEventAccount::Update(float dt) {
    NightclubHudCheck* check = owner_->hud ? owner_->hud->check : nullptr;
    GuideOverlay* guide = GetGuideOverlay();
    switch (state_) {
        case kOpen:
            PlaySe(owner_, kCueBill);
            if (check) check->Open();
            timer_ = 0.0f;
            state_ = kPay;
            break;
        case kPay: {
            timer_ += dt;
            // Leaves the check open for a second before the money changes; at dt 0.25 that is the
            // fourth update in this state.
            if (timer_ < 1.0f) break;
            // The change is 0 when the money does not cover the bill: never a negative balance.
            const NightclubLocalParam* param = owner_->param;
            const uint32_t change = param ? param->GetChange() : 0;
            // The change is unsigned but the money is an int, so larger values are capped:
            // 3000000000 becomes 2147483647. Leaving kPay in the same update means the bill is
            // charged and recorded once.
            if (param && PlayerDataPtr) SetMoney(PlayerDataPtr, change > uint32_t(INT_MAX) ? INT_MAX : int(change));
            if (param && PlayRecordsPtr) PlayRecords_AddClubBill(PlayRecordsPtr, kPlayRecordsClub, param->GetBill());
            guide->StartCounter(0, 1);
            state_ = kCounting;
            break;
        }
        case kCounting:
            // The button hint appears, and CIRCLE starts to count, only when the counter has
            // stopped.
            if (!guide->IsCounterBusy(0)) {
                guide->AddButton(kPadCircle, 0, 0);
                state_ = kWaitClose;
            }
            break;
        case kWaitClose:
            // With a check widget, the press counts only while the widget reports itself as shown.
            if ((GetPad()->pressed & kPadCircle) && (!check || check->IsShown())) {
                PlaySe(owner_, kCueBillClosed);
                state_ = kClose;
            }
            break;
        case kClose:
            if (check) check->Close();
            state_ = kFinished;
            break;
        case kFinished:
            break;
    }
}

// Clears the overlay parts set up in Start and the button added later. The manager calls it also
// when an unfinished event is terminated.
void NightclubEventAccount::End() { GetGuideOverlay()->Clear(); }
