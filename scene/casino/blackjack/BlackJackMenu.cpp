/*
 * Runs the command menu for the player's hand in play, from its opening animation to the reported
 * choice. Prepare fills the rows from the hand's state and the player's chips, and OnUpdate then
 * walks through numbered steps: open, choose, play the command's effect, close. Rows are packed
 * without gaps, so a row's meaning comes from commands_, not from its position. The cursor's row
 * ties together the highlight, the command and the result.
 */
#include "scene/casino/blackjack/BlackJackMenu.h"

#include "host/Pad.h"
#include "scene/casino/blackjack/BlackJackSeat.h"
#include "scene/casino/common/CasinoCSEObj.h"
#include "scene/casino/common/CasinoCursor.h"
#include "scene/casino/common/CasinoResource.h"
#include "scene/casino/common/CasinoSound.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
// Objects: row frames 3..7, row labels 8..12 (with their text parts), the
// highlight of each row 13..17.
constexpr int kFrame0 = 3;
constexpr int kLabel0 = 8;
constexpr int kHighlight0 = 13;
// Each label object has its own text part, indexed by row, so a command's text goes to whichever
// row it lands on.
const int kLabelPart[BlackJackMenu::kRowCount] = {104, 284, 291, 298, 305};

enum BlackJackMenuCue { kBlackJackMenuCueDecide = 4, kBlackJackMenuCueMove = 6, kCueSurrender = 11 };

// Maps a command to its effect number in the shared animation set, which is not in the order of
// the enum: Split is 3 there but plays 7.
int EffectOf(BlackJackCommand command) {
    switch (command) {
        case BlackJackCommand::Hit:
            return 4;
        case BlackJackCommand::Stand:
            return 5;
        case BlackJackCommand::Surrender:
            return 6;
        case BlackJackCommand::Split:
            return 7;
        case BlackJackCommand::Double:
            return 8;
        default:
            return -1;
    }
}
}  // namespace

BlackJackMenu::BlackJackMenu() : cursor_(nullptr), rows_(0) {
    for (BlackJackCommand& c : commands_) c = BlackJackCommand::None;
}

BlackJackMenu::~BlackJackMenu() {}

void BlackJackMenu::Release() {
    delete cursor_;
    cursor_ = nullptr;
}

void BlackJackMenu::OnInit() {
    cursor_ = new CasinoCursor();
    for (int i = kFrame0; i < kHighlight0 + kRowCount; ++i) Object(i)->visible = false;
    result = 0;
}

// Takes the next free row. Prepare resets rows_ first and adds each of the five commands at most
// once, so the arrays can't overflow.
void BlackJackMenu::AddRow(BlackJackCommand command, const char* label) {
    const int row = rows_++;
    commands_[row] = command;
    Object(kFrame0 + row)->visible = true;
    CasinoCSEObj* text = Object(kLabel0 + row);
    text->visible = true;
    text->SetPartText(kLabelPart[row], Text(label));
}

void BlackJackMenu::Prepare(BlackJackSeat* player) {
    // Frames and labels are numbered back to back, so this one range covers both; the highlights
    // follow with their own loop.
    for (int i = kFrame0; i < kHighlight0; ++i) {
        Object(i)->Play(0, -1);
        Object(i)->visible = false;
    }
    for (int i = kHighlight0; i < kHighlight0 + kRowCount; ++i) Object(i)->visible = false;
    Object(kHighlight0)->Play(0, -1);
    Object(kHighlight0)->visible = true;
    cursor_->row = 0;
    result = 0;
    rows_ = 0;
    for (BlackJackCommand& c : commands_) c = BlackJackCommand::None;
    AddRow(BlackJackCommand::Hit, "GZ1_0001");
    AddRow(BlackJackCommand::Stand, "GZ1_0002");
    BlackJackHand* hand = player->hands[player->inPlay];
    const int chips = resource->betInfo.GetPlayerChips();
    const bool twoCards = hand->GetCount() == 2;
    // Doubling needs chips for a second stake equal to the first, and is offered on split hands
    // too.
    if (twoCards && chips >= hand->bet) AddRow(BlackJackCommand::Double, "GZ1_0003");
    if (player->inPlay == 0 && twoCards && chips >= hand->bet && player->CanSplit())
        AddRow(BlackJackCommand::Split, "GZ1_0004");
    // Surrender is limited to the first two cards of an unsplit hand. With a bet of 100 and 80
    // chips left, Double and Split are missing and Surrender moves up to row 2.
    if (player->inPlay == 0 && twoCards && player->hands[1]->GetCount() == 0)
        AddRow(BlackJackCommand::Surrender, "GZ1_0005");
    // Limits the cursor to the rows just added, so it can't stop on an empty one.
    cursor_->rows = rows_;
}

void BlackJackMenu::UpdateObjects() {
    for (int i = kFrame0; i < kHighlight0; ++i) Object(i)->Update();
    // Just the selected row's highlight advances; the others hold still.
    Object(kHighlight0 + cursor_->row)->Update();
}

void BlackJackMenu::OnUpdate() {
    UpdateObjects();
    const int row = cursor_->row;
    switch (step) {
        case 0:
            step = 1;
            break;
        case 1:
            // The first frame object stands for the whole opening animation; input is not read
            // until it has finished.
            if (Object(kFrame0)->IsPlaying()) break;
            for (int i = kFrame0; i < kHighlight0; ++i) Object(i)->Play(1, -1);
            Object(kHighlight0)->Play(1, -1);
            step = 2;
            break;
        case 2: {
            cursor_->Update();
            if (cursor_->rowChanged) {
                CasinoSound::PlaySe(kBlackJackMenuCueMove, 0.0f);
                ShowRowHighlight(kHighlight0, kRowCount, cursor_->row);
            }
            if (!CasinoButtonPressed(kPadCircle)) break;
            // Reads the row again because the cursor may have moved in this same update, after the
            // local copy was taken.
            const BlackJackCommand command = commands_[cursor_->row];
            CasinoSound::PlaySe(command == BlackJackCommand::Surrender ? kCueSurrender : kBlackJackMenuCueDecide, 0.0f);
            resource->commonCse.Play(EffectOf(command));
            step = 3;
            break;
        }
        case 3:
            // The menu stays up until the command's effect has ended, then plays its closing
            // animation. The cursor is no longer updated, so row keeps the chosen value through
            // the remaining steps.
            if (resource->commonCse.IsAnyPlaying()) break;
            for (int i = kFrame0; i < kHighlight0; ++i) Object(i)->Play(2, -1);
            Object(kHighlight0 + row)->Play(1, -1);
            step = 4;
            break;
        case 4:
            if (Object(kFrame0)->IsPlaying()) break;
            for (int i = kFrame0; i < kHighlight0 + kRowCount; ++i) {
                Object(i)->Stop();
                Object(i)->visible = false;
            }
            // The result is stored one update before Close is called, so it is already set when
            // the menu closes.
            result = int(commands_[row]);
            step = 5;
            break;
        case 5:
            Close();
            break;
    }
}

void BlackJackMenu::OnDraw() {
    for (int i = kFrame0; i < kLabel0; ++i) Object(i)->Draw();
    // Highlights are drawn between frames and labels, so the text comes last and isn't covered by
    // them.
    for (int i = kHighlight0; i < kHighlight0 + kRowCount; ++i) Object(i)->Draw();
    for (int i = kLabel0; i < kHighlight0; ++i) Object(i)->Draw();
}
