/*
 * Runs the panels through animation 0 on opening, 1 while shown and 2 on closing, and writes the
 * chips and bets to them on every update. OnInit creates the digits and must come before Bind,
 * which ties them to hands and layout objects. Open restarts the step counter, and StartClose
 * jumps to step 3, from where OnUpdate hides the panels and closes the menu. The result is 1 from
 * Open on and drops to 0 when the closing is done.
 */
#include "scene/casino/blackjack/BlackJackValueFrame.h"

#include <cstdio>

#include "scene/casino/blackjack/BlackJackGame.h"
#include "scene/casino/blackjack/BlackJackSeat.h"
#include "scene/casino/common/CasinoCSEObj.h"
#include "scene/casino/common/CasinoResource.h"
#include "scene/casino/common/ValueFrameDigits.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
// The indices run without a gap, so the loops below reach all three objects by counting from the
// frame to the split panel.
enum BlackJackValueFrameObject { kBlackJackValueFrameFrame = 0, kSinglePanel = 1, kSplitPanel = 2 };
enum BlackJackValueFramePart {
    kSingleChips = 53,
    kSingleBet = 63,
    kSplitChips = 58,
    kSplitBet0 = 70,
    kSplitBet1 = 68,
};
// Tens, single and units objects of displays 0..3: the dealer, the player's
// unsplit hand, split hand 1 and split hand 0.
const int kDigitObjects[BlackJackValueFrame::kDisplayCount][3] = {
    {19, 18, 20},
    {22, 21, 23},
    {25, 24, 26},
    {28, 27, 29},
};

void BlackJackValueFrameWriteNumber(CasinoCSEObj* obj, int part, int value) { obj->SetPartNumber(part, value); }
}  // namespace

BlackJackValueFrame::BlackJackValueFrame() : digits_(nullptr), player_(nullptr) {}

BlackJackValueFrame::~BlackJackValueFrame() {}

// The destructor frees nothing, so the digits are freed here. OnUpdate and OnDraw index the array
// without a check and must not run afterwards.
void BlackJackValueFrame::Release() {
    delete[] digits_;
    digits_ = nullptr;
}

void BlackJackValueFrame::OnInit() {
    digits_ = new ValueFrameDigits[kDisplayCount];
    for (int i = kBlackJackValueFrameFrame; i <= kSplitPanel; ++i) Object(i)->visible = false;
    for (int i = 0; i < kDisplayCount; ++i) digits_[i].shown = false;
    result = 1;
}

// The player's hand 0 feeds both display 1 and display 3, one for the unsplit seat and one for the
// split seat.
void BlackJackValueFrame::Bind(BlackJackSeat* seats, BlackJackSeat* player) {
    player_ = player;
    BlackJackHand* owners[kDisplayCount] = {seats[BlackJackGame::kDealer].hands[0], player->hands[0], player->hands[1],
                                            player->hands[0]};
    for (int i = 0; i < kDisplayCount; ++i) {
        digits_[i].hand = owners[i];
        digits_[i].factory = factory;
        digits_[i].tensObject = kDigitObjects[i][0];
        digits_[i].singleObject = kDigitObjects[i][1];
        digits_[i].unitsObject = kDigitObjects[i][2];
    }
}

void BlackJackValueFrame::Open() {
    for (int i = kBlackJackValueFrameFrame; i <= kSplitPanel; ++i) Object(i)->Play(0, -1);
    for (int i = 0; i < kDisplayCount; ++i) digits_[i].shown = false;
    open = true;
    step = 0;
    result = 1;
}

// OnUpdate switches the digits by itself but not the panels, so this has to be called again when
// the seat's split flag changes.
void BlackJackValueFrame::ShowPanels(BlackJackSeat* player) {
    Object(kBlackJackValueFrameFrame)->visible = true;
    Object(kSinglePanel)->visible = !player->split;
    Object(kSplitPanel)->visible = player->split != 0;
}

void BlackJackValueFrame::StartClose() {
    for (int i = kBlackJackValueFrameFrame; i <= kSplitPanel; ++i) Object(i)->Play(2, -1);
    for (int i = 0; i < kDisplayCount; ++i) digits_[i].shown = false;
    // Leaving step 2 also keeps OnUpdate from turning the digits back on while the panels animate
    // out.
    step = 3;
}

void BlackJackValueFrame::OnUpdate() {
    for (int i = kBlackJackValueFrameFrame; i <= kSplitPanel; ++i) Object(i)->Update();
    switch (step) {
        case 0:
            step = 1;
            break;
        case 1:
            // All three objects were started together in Open, and the single panel's animation is
            // the one waited for.
            if (Object(kSinglePanel)->IsPlaying()) break;
            for (int i = kBlackJackValueFrameFrame; i <= kSplitPanel; ++i) Object(i)->Play(1, -1);
            step = 2;
            break;
        case 2: {
            // Read anew on each update, so a split during the round replaces display 1 with 2 and
            // 3. An unbound frame counts as unsplit.
            const bool split = player_ && player_->split;
            digits_[0].shown = true;
            digits_[1].shown = !split;
            digits_[2].shown = split;
            digits_[3].shown = split;
            break;
        }
        case 3:
            if (Object(kBlackJackValueFrameFrame)->IsPlaying()) break;
            for (int i = kBlackJackValueFrameFrame; i <= kSplitPanel; ++i) {
                Object(i)->Stop();
                Object(i)->visible = false;
            }
            step = 4;
            break;
        case 4:
            Close();
            result = 0;
            break;
    }
    WriteAmounts();
}

void BlackJackValueFrame::WriteAmounts() {
    if (!player_) return;
    // Both panels are written whichever is visible, so the numbers are already current when
    // ShowPanels swaps them.
    const int chips = resource->betInfo.GetPlayerChips();
    BlackJackValueFrameWriteNumber(Object(kSinglePanel), kSingleChips, chips);
    BlackJackValueFrameWriteNumber(Object(kSplitPanel), kSplitChips, chips);
    BlackJackValueFrameWriteNumber(Object(kSinglePanel), kSingleBet, player_->hands[0]->bet);
    BlackJackValueFrameWriteNumber(Object(kSplitPanel), kSplitBet0, player_->hands[0]->bet);
    BlackJackValueFrameWriteNumber(Object(kSplitPanel), kSplitBet1, player_->hands[1]->bet);
}

void BlackJackValueFrame::OnDraw() {
    for (int i = kBlackJackValueFrameFrame; i <= kSplitPanel; ++i) Object(i)->Draw();
    for (int i = 0; i < kDisplayCount; ++i) {
        digits_[i].Refresh();
        digits_[i].Draw();
    }
}
