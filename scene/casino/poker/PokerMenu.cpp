/*
 * Runs the human seat's betting menu from the offer of rows to the chosen command. SetCommands
 * comes first, since it fills the command rows, captions, visible objects and cursor range that
 * OnUpdate then works with. OnUpdate steps through opening, choosing and closing, timed by the
 * frame object's animations, and ActionOf turns the finished result into a betting action.
 */
#include "scene/casino/poker/PokerMenu.h"

#include "host/Pad.h"
#include "scene/casino/common/CasinoCSEObj.h"
#include "scene/casino/common/CasinoCursor.h"
#include "scene/casino/common/CasinoResource.h"
#include "scene/casino/common/CasinoSound.h"
#include "scene/casino/poker/PokerBetRecord.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
// Objects: 0 the frame (its animations time opening and closing), 1 always,
// 2 the third row's backing, 3..5 the row highlights, 6..8 the row captions.
constexpr int kPokerMenuFrame = 0;
constexpr int kPokerMenuHighlight0 = 3;
constexpr int kCaption0 = 6;
constexpr int kObjectCount = 9;
const int kCaptionPart[PokerMenu::kMaxCommands] = {104, 284, 291};

enum PokerMenuCue { kPokerMenuCueDecide = 4, kPokerMenuCueMove = 6 };

const char* LabelOf(PokerCommand command) {
    switch (command) {
        case CommandCheck:
            return "GZ5_0001";
        case CommandBet:
            return "GZ5_0002";
        case CommandCall:
            return "GZ5_0003";
        case CommandRaise:
            return "GZ5_0004";
        case CommandFold:
            return "GZ5_0005";
        case CommandAllIn:
            return "GZ5_0006";
        default:
            return "";
    }
}
}  // namespace

PokerMenu::PokerMenu() : cursor_(nullptr), count_(0) {
    for (PokerCommand& c : commands_) c = PokerCommandNone;
}

PokerMenu::~PokerMenu() {}

void PokerMenu::Release() {
    // The cursor made in OnInit is freed here, not in the destructor. Clearing the pointer makes a
    // second call harmless and lets GetRow answer 0.
    delete cursor_;
    cursor_ = nullptr;
}

void PokerMenu::OnInit() {
    cursor_ = new CasinoCursor();
    result = 0;
    // Captions are indexed by command value, so this loop and the array's size rely on Check to
    // Fold being numbered without gaps.
    for (int c = CommandCheck; c <= CommandFold; ++c) captions_[c] = Text(LabelOf(PokerCommand(c)));
    for (int row = 0; row < kMaxCommands; ++row)
        if (CasinoCSEObj* caption = Object(kCaption0 + row)) caption->FindChild(kCaptionPart[row]);
}

// Two rows are offered once someone has bet and the chips do not cover level plus raise. With
// level 20, raise 20 and one bet, 30 chips give Call and Fold, 10 give AllIn and Fold, and 100
// give Call, Raise and Fold. With no bets, 100 chips give Check, Bet and Fold, and 10 give Check,
// AllIn and Fold.
int PokerMenu::ChooseCommands(int chips, int level, int raise, int bets, PokerCommand out[kMaxCommands]) {
    if (chips < level + raise && bets > 0) {
        out[0] = chips < level ? CommandAllIn : CommandCall;
        out[1] = CommandFold;
        return 2;
    }
    out[0] = chips < level || bets == 0 ? CommandCheck : CommandCall;
    out[1] = chips < level ? CommandAllIn : bets > 0 ? CommandRaise : CommandBet;
    out[2] = CommandFold;
    return 3;
}

int PokerMenu::ActionOf(int command) {
    switch (command) {
        case CommandCheck:
            return Check;
        case CommandCall:
            return Call;
        case CommandBet:
            return Bet;
        case CommandRaise:
            return Raise;
        case CommandAllIn:
            return AllIn;
        case CommandFold:
            return Fold;
        default:
            return PokerActionNone;
    }
}

int PokerMenu::GetRow() const { return cursor_ ? cursor_->row : 0; }

void PokerMenu::SetCommands(PokerBetRecord* bets) {
    // Clearing first leaves the third entry as PokerCommandNone when only two rows are offered.
    for (PokerCommand& c : commands_) c = PokerCommandNone;
    count_ =
        ChooseCommands(resource->betInfo.GetPlayerChips(), bets->betLevel, bets->RaiseAmount(), bets->bets, commands_);
    const bool three = count_ == 3;
    for (int i = 0; i < kObjectCount; ++i) Object(i)->visible = false;
    // These serve both menu sizes; of the highlights only the first row's is shown, matching the
    // cursor's reset to row 0 below.
    for (int i : {0, 1, 3, 6, 7}) {
        Object(i)->visible = true;
        Object(i)->Play(0, -1);
    }
    if (three) {
        for (int i : {2, 8}) {
            Object(i)->visible = true;
            Object(i)->Play(0, -1);
        }
    }
    for (int row = 0; row < count_; ++row)
        Object(kCaption0 + row)->SetPartText(kCaptionPart[row], captions_[commands_[row]].c_str());
    cursor_->rows = count_;
    cursor_->row = 0;
    result = 0;
}

void PokerMenu::OnUpdate() {
    for (int i = 0; i < kObjectCount; ++i) Object(i)->Update();
    switch (step) {
        case 0:
            result = 0;
            step = 1;
            break;
        case 1:
            // The pad is not read until the opening animation has ended.
            if (Object(kPokerMenuFrame)->IsPlaying()) break;
            for (int i : {0, 1, 2, 3, 6, 7, 8}) Object(i)->Play(1, -1);
            cursor_->row = 0;
            step = 2;
            break;
        case 2:
            cursor_->Update();
            if (cursor_->rowChanged) {
                CasinoSound::PlaySe(kPokerMenuCueMove, 0.0f);
                ShowRowHighlight(kPokerMenuHighlight0, kMaxCommands, cursor_->row);
            }
            if (!CasinoButtonPressed(kPadCircle)) break;
            CasinoSound::PlaySe(kPokerMenuCueDecide, 0.0f);
            step = 3;
            break;
        case 3:
            for (int i : {0, 1, 2, 6, 7, 8}) Object(i)->Play(2, -1);
            // Only the highlight of the chosen row plays the closing animation.
            Object(kPokerMenuHighlight0 + cursor_->row)->Play(2, -1);
            step = 4;
            break;
        case 4:
            if (Object(kPokerMenuFrame)->IsPlaying()) break;
            for (int i = 0; i < kObjectCount; ++i) {
                Object(i)->Stop();
                Object(i)->visible = false;
            }
            // The result is set only after the closing animation, so a caller polling it reads 0
            // until then. Close follows on the next update.
            result = commands_[cursor_->row];
            step = 5;
            break;
        case 5:
            Close();
            break;
    }
}

void PokerMenu::OnDraw() {
    for (int i = 0; i < kObjectCount; ++i) Object(i)->Draw();
}
