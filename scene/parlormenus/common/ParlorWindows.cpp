/*
 * Runs two casino windows, one for setting a bet and one for counting out a result. Each is a
 * phase machine: Create makes the sprites, Open starts a round, HandleInput reacts to buttons in a
 * single phase, and Update moves the other phases on as animations and counters finish. Neither
 * window writes the player's chip balance; they animate a displayed number, and the owner learns
 * of a new bet or a closed result through callbacks. Sprite rows are given by number from the
 * parlour sprite table.
 */
#include "scene/parlormenus/common/ParlorWindows.h"

#include <cstdio>
#include <cstring>

#include "host/CasinoSession.h"
#include "host/GameData.h"
#include "host/NodeClone.h"
#include "host/Pad.h"
#include "host/PlayerMoney.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr unsigned kChipCap = 99999999u;

// Takes a 64-bit value so that both unsigned limits and signed counters print correctly. The
// sprite must not be null.
void SetNumber(ParlormenusSprite* sprite, int part, long long value) {
    char text[32];
    std::snprintf(text, sizeof(text), "%lld", value);
    sprite->SetPartText(part, text);
}

// The caller owns the sprite and frees it with Drop. A refused row still returns a sprite, only an
// unbound one.
ParlormenusSprite* MakeSprite(ParlormenusResource* res, int row) {
    ParlormenusSprite* s = new ParlormenusSprite(res);
    s->SetAnimation(row);
    return s;
}

void Replay(ParlormenusSprite* s, int row) {
    if (!s) return;
    s->SetAnimation(row);
    s->Play();
}

// Nulls the caller's pointer, so Release can run again from the destructor after an explicit call.
void Drop(ParlormenusSprite*& s) {
    delete s;
    s = nullptr;
}

unsigned Chips() { return unsigned(GetCasinoChips(PlayerDataPtr)); }

// The largest power asked for here is 9, and 1000000000 still fits in 32 bits.
unsigned Pow10(int n) {
    unsigned v = 1;
    while (n-- > 0) v *= 10;
    return v;
}
}  // namespace

// --- bet window

ParlormenusBetWindow::ParlormenusBetWindow() {}
ParlormenusBetWindow::~ParlormenusBetWindow() { Release(); }

void ParlormenusBetWindow::Create(ParlormenusResource* res) {
    resource = res;
    // Callbacks are cleared here, so the owner has to set them after Create. The sprite pointers
    // are overwritten without being freed, so a second Create needs a Release first.
    onBetChanged = nullptr;
    onItem = nullptr;
    frame = MakeSprite(res, 0);
    limits = MakeSprite(res, 6);
    message = MakeSprite(res, 3);
    panel = MakeSprite(res, 9);
    itemButton = MakeSprite(res, 18);
    const GameRecord* session = CasinoSessionPtr;
    // The limits are read once and kept, so a later change in the session is not seen until the
    // next Create. Without a session both are 0, which keeps the bet from being raised at all.
    minBet_ = session ? unsigned(session->S32(CasinoSession::kMinBet)) : 0;
    maxBet_ = session ? unsigned(session->S32(CasinoSession::kMaxBet)) : 0;
    limits->SetPartText(110, "BET LIMIT");
    limits->SetPartText(111, "MIN");
    limits->SetPartText(112, "MAX");
    SetNumber(limits, 3443, minBet_);
    SetNumber(limits, 3444, maxBet_);
    panel->SetPartText(126, "CHIP");
    panel->SetPartText(127, "BET");
}

void ParlormenusBetWindow::Release() {
    Drop(frame);
    Drop(limits);
    Drop(message);
    Drop(panel);
    Drop(itemButton);
}

void ParlormenusBetWindow::PlayAll(int frameRow, int limitRow, int messageRow, int panelRow, int itemRow) {
    Replay(frame, frameRow);
    Replay(limits, limitRow);
    Replay(message, messageRow);
    Replay(panel, panelRow);
    Replay(itemButton, itemRow);
}

void ParlormenusBetWindow::Open(unsigned amount, bool itemButtonOn) {
    phase = kOpening;
    // The opening amount is remembered because confirming settles only the difference from it.
    bet = betAtOpening = amount;
    itemEnabled = itemButtonOn;
    digit = 0;
    timer = 0.0f;
    PlayAll(0, 6, 3, 9, 18);
    if (message) message->SetPartText(3441, resource->GetMessage("GM0_0002"));
    if (itemButton) itemButton->SetHidden(!itemButtonOn);
    chips.shown = chips.target = int(Chips());
    chips.Reset();
    // No chip count is negative, so -1 forces the number to be written on the next refresh.
    shownChips_ = -1;
}

void ParlormenusBetWindow::SetOnBetChanged(BetChangedFn fn, void* data) {
    onBetChanged = fn;
    betChangedData = data;
}

void ParlormenusBetWindow::SetOnItem(ItemFn fn, void* data) {
    onItem = fn;
    itemData = data;
}

bool ParlormenusBetWindow::HandleInput(const InputState* input, float) {
    // Returns true only when the window is closed; while it opens, counts or closes, input is
    // swallowed.
    if (phase != kEditing) return phase == kClosed;
    // Mode 1 applies only while the pad is read, and the old mode goes back before any early
    // return.
    const int mode = CardInput::SwapMode(input, 1);
    const uint32_t enabled = CardInput::Enabled(input);
    const uint32_t dirs = CardInput::DirectionPressed(input) & enabled;
    const uint32_t buttons = CardInput::Pressed(input) & enabled;
    CardInput::SwapMode(input, mode);
    const unsigned chipsHeld = Chips();
    const unsigned step = Pow10(digit);
    if (dirs & kPadLeft) {
        const unsigned next = Pow10(digit + 1);
        // The cursor moves left only if both the chips and the maximum reach the next power of
        // ten. With 5000 chips and a maximum of 500 it stops at the hundreds.
        if (digit < 8 && chipsHeld >= next && maxBet_ >= next) ++digit;
    } else if (dirs & kPadRight) {
        if (digit > 0) --digit;
    } else if (dirs & kPadUp) {
        const unsigned cap = chipsHeld < maxBet_ ? chipsHeld : maxBet_;
        // Clamped to the smaller of chips and maximum: a bet of 450 raised by 100 under a cap of
        // 500 becomes 500.
        const unsigned raised = bet + step < cap ? bet + step : cap;
        if (raised != bet) resource->sound.PlaySe(1, -1, 0.0f);
        bet = raised;
    } else if (dirs & kPadDown) {
        // Compared before subtracting, because 50 - 100 would wrap around in unsigned arithmetic;
        // the bet stops at 0.
        const unsigned lowered = bet < step ? 0 : bet - step;
        if (lowered != bet) resource->sound.PlaySe(1, -1, 0.0f);
        bet = lowered;
    }
    if (buttons & kPadCircle) {
        // A bet of 0 passes and means no bet. Any other amount under the minimum changes the
        // message and leaves the window in editing.
        if (bet != 0 && bet < minBet_) {
            if (message) message->SetPartText(3441, resource->GetMessage("GM0_0003"));
            return false;
        }
        phase = kConfirmed;
        timer = 0.0f;
        if (bet != betAtOpening) {
            // Opened at 100 with 900 chips held, a bet of 300 counts the display down to 700.
            // Lowering it to 50 counts up to 950, as the unsigned wrap cancels out. The balance
            // was read before the callback runs, so the callback may change it without upsetting
            // this target.
            chips.target = int(chipsHeld - (bet - betAtOpening));
            chips.Start();
            resource->sound.PlaySe(2, -1, 0.0f);
            if (onBetChanged) onBetChanged(bet, betChangedData);
        }
    } else if (buttons & kPadCross) {
        // Cross takes the same closing path but calls no callback and starts no chip count.
        phase = kConfirmed;
        timer = 0.0f;
    } else if ((buttons & kPadTriangle) && itemEnabled) {
        resource->sound.PlaySe(0, -1, 0.0f);
        phase = kItemPressed;
        Replay(itemButton, 21);
    }
    return false;
}

void ParlormenusBetWindow::RefreshTexts() {
    if (!panel) return;
    if (chips.shown != shownChips_) {
        shownChips_ = chips.shown;
        SetNumber(panel, 3413, chips.shown);
    }
    if (bet == shownBet_ && digit == shownDigit_) return;
    shownBet_ = bet;
    shownDigit_ = digit;
    char text[32];
    // Padding to digit + 1 places guarantees that the selected digit exists: bet 5 with the cursor
    // on hundreds gives "005". With bet 1250 and digit 1, selected is 2, the character is '5', and
    // w is the width of the final "0".
    std::snprintf(text, sizeof(text), "%0*u", int(digit) + 1, bet);
    panel->SetPartText(3414, text);
    const int n = int(std::strlen(text));
    const int selected = n - 1 - digit;
    const float w = selected >= 0 ? TextRenderer_TextWidthF(text + selected + 1) : 0.0f;
    const char one[2] = {selected >= 0 ? text[selected] : '0', 0};
    panel->SetPartText(3446, one);
    panel->SetPartText(3448, "_");
    // The selected digit and its underline sit left of the digits after it.
    const Vector3 at = {-w, 0.0f, 0.0f}, under = {-(w + 1.1f), 0.0f, 0.0f};
    panel->SetPartOffset(3446, &at);
    panel->SetPartOffset(3448, &under);
}

void ParlormenusBetWindow::Update(float dt) {
    if (phase == kClosed) return;
    chips.Update();
    RefreshTexts();
    for (ParlormenusSprite* s : {frame, limits, message, panel, itemButton})
        if (s) s->Update(dt);
    timer += dt;
    switch (phase) {
        case kOpening:
            // The panel's animation times the whole window; a missing panel counts as finished, so
            // the phase cannot hang.
            if (!panel || !panel->IsPlaying()) {
                phase = kEditing;
                Replay(itemButton, 19);
            }
            break;
        case kConfirmed:
            // Repeats the counting sound every 0.1 while the chips run. This comes before the
            // finish test, so a sound begun in the last update is still stopped below.
            if (timer >= 0.1f) {
                timer = 0.0f;
                resource->sound.PlaySe(2, -1, 0.0f);
            }
            if (!chips.counting) {
                phase = kClosing;
                resource->sound.StopSe(2);
                resource->sound.PlaySe(13, -1, 0.0f);
                PlayAll(2, 8, 5, 11, 20);
            }
            break;
        case kItemPressed:
            if (!itemButton || !itemButton->IsPlaying()) {
                // Back to editing before the callback, so whatever onItem does to the window is
                // not overwritten afterwards.
                phase = kEditing;
                Replay(itemButton, 19);
                if (onItem) onItem(itemData);
            }
            break;
        case kClosing:
            if (!panel || !panel->IsPlaying()) phase = kClosed;
            break;
        default:
            break;
    }
}

void ParlormenusBetWindow::Draw() {
    if (phase == kClosed) return;
    for (ParlormenusSprite* s : {frame, limits, message, panel, itemButton})
        if (s) s->Draw();
}

// --- result window

ParlormenusResultWindow::ParlormenusResultWindow() {}
ParlormenusResultWindow::~ParlormenusResultWindow() { Release(); }

void ParlormenusResultWindow::Create(ParlormenusResource* res) {
    resource = res;
    panel = MakeSprite(res, 12);
    winMark = MakeSprite(res, 15);
}

void ParlormenusResultWindow::Release() {
    Drop(panel);
    Drop(winMark);
}

void ParlormenusResultWindow::Open(unsigned chipsNow, unsigned bet, unsigned win) {
    phase = kOpening;
    timer = 0.0f;
    markIdle_ = false;
    chips.shown = int(chipsNow);
    // Counted in 64 bits: chips near the cap plus a win stop at the cap.
    const unsigned long long sum = static_cast<unsigned long long>(chipsNow) + win;
    // With 500 chips, a win of 200 runs the chips up to 700 while the amount falls from 200 to 0.
    // On a loss the amount shows the bet and falls to 0, and the chips stay as passed in; the bet
    // is not subtracted here.
    chips.target = int(sum > kChipCap ? kChipCap : sum);
    chips.Reset();
    amount.shown = int(win != 0 ? win : bet);
    amount.target = 0;
    amount.Reset();
    Replay(panel, 12);
    Replay(winMark, 15);
    if (winMark) winMark->SetHidden(win == 0);
    // Both set to -1 so that the refresh right below writes every text before the first draw.
    shownChips_ = shownAmount_ = -1;
    RefreshTexts();
}

void ParlormenusResultWindow::SetOnClosed(ClosedFn fn, void* data) {
    onClosed = fn;
    closedData = data;
}

bool ParlormenusResultWindow::HandleInput(const InputState* input, float) {
    // The reverse of the bet window: true in all phases but waiting, where Circle or Cross starts
    // the closing. Presses during the count do not shorten it.
    if (phase != kWaiting) return true;
    const uint32_t buttons = CardInput::Pressed(input) & CardInput::Enabled(input);
    if (buttons & (kPadCircle | kPadCross)) {
        phase = kClosing;
        Replay(panel, 14);
        Replay(winMark, 17);
    }
    return false;
}

void ParlormenusResultWindow::RefreshTexts() {
    if (!panel) return;
    // A negative shownChips_ doubles as the sign of a fresh Open, so the labels must be handled
    // before the next step overwrites it.
    if (shownChips_ < 0) {
        panel->SetPartText(281, "CHIP");
        panel->SetPartText(280, "BET");
    }
    if (chips.shown != shownChips_) {
        shownChips_ = chips.shown;
        SetNumber(panel, 3416, chips.shown);
    }
    if (amount.shown != shownAmount_) {
        shownAmount_ = amount.shown;
        SetNumber(panel, 3415, amount.shown);
    }
}

void ParlormenusResultWindow::Update(float dt) {
    if (phase == kClosed) return;
    if (panel) panel->Update(dt);
    if (winMark) winMark->Update(dt);
    chips.Update();
    amount.Update();
    RefreshTexts();
    timer += dt;
    switch (phase) {
        case kOpening:
            if (panel && panel->IsPlaying()) break;
            // This phase can run for many updates after the panel stops, so the flag starts the
            // idle mark once and does not restart it each time.
            if (!markIdle_) {
                markIdle_ = true;
                Replay(winMark, 16);
            }
            // Holds a nonzero amount on screen until 1.0 has passed since Open, opening animation
            // included. A zero amount skips both the hold and the sound.
            if (amount.shown != 0 && timer < 1.0f) break;
            phase = kCounting;
            timer = 0.0f;
            if (amount.shown != 0) resource->sound.PlaySe(2, -1, 0.0f);
            chips.Start();
            amount.Start();
            break;
        case kCounting:
            if (timer >= 0.3f) {
                timer = 0.0f;
                resource->sound.PlaySe(2, -1, 0.0f);
            }
            // Both counters have to finish, since the chips and the amount may end at different
            // times. Waiting is then left only through HandleInput.
            if (!chips.counting && !amount.counting) {
                phase = kWaiting;
                resource->sound.StopSe(2);
                resource->sound.PlaySe(1, -1, 0.0f);
            }
            break;
        case kClosing:
            if (!panel || !panel->IsPlaying()) {
                // Closed before the callback runs, so onClosed can open the window again and the
                // new phase stands.
                phase = kClosed;
                if (onClosed) onClosed(closedData);
            }
            break;
        default:
            break;
    }
}

void ParlormenusResultWindow::Draw() {
    if (phase == kClosed) return;
    if (panel) panel->Draw();
    if (winMark) winMark->Draw();
}
