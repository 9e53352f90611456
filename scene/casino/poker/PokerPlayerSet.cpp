/*
 * Drives the human seat: placing its cards and effects, and letting the player pick which cards to
 * hold in the draw. StartDraw opens the selection, then OnUpdate carries it through SelectHolds,
 * the wait for discarded cards to stop moving, the packing of held cards and FinishDraw. The
 * cursor's column is the shared state: 0 is the button that ends the selection, and higher columns
 * are cards. OnInit must run before a draw, because StartDraw and SelectHolds use the cursor
 * without testing it.
 */
#include "scene/casino/poker/PokerPlayerSet.h"

#include "host/MessageWindow.h"
#include "host/NameHash.h"
#include "host/Pad.h"
#include "scene/casino/common/AbstractCasinoCseObjFactory.h"
#include "scene/casino/common/AbstractCasinoCsv.h"
#include "scene/casino/common/CasinoCSEObj.h"
#include "scene/casino/common/CasinoCursor.h"
#include "scene/casino/common/CasinoSound.h"
#include "scene/casino/poker/PokerPosCsv.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
enum PokerPlayerSetCue { kCueHold = 4, kCueRelease = 5, kPokerPlayerSetCueMove = 6 };
enum DrawObject { kPokerPlayerSetPanel = 0, kButtonSelected = 1, kButtonCaption = 2 };
constexpr int kFirstDrawObject = 14;
constexpr int kPokerPlayerSetCaptionPart = 546;
}  // namespace

void PokerPlayerSet::OnInit(AbstractCasinoCseObjFactory* objects, AbstractCasinoCseObjFactory* effects) {
    cursor = new CasinoCursor();
    cardCursor.SetType(0);
    holdIcons.Init(effects);
    // Without a factory all three pointers stay null, which the code that shows, plays, updates
    // and draws them allows for.
    for (int i = 0; i < 3; ++i) drawObjects[i] = objects ? objects->GetObject(kFirstDrawObject + i) : nullptr;
    if (drawObjects[kButtonCaption])
        drawObjects[kButtonCaption]->SetPartText(kPokerPlayerSetCaptionPart, MessageTable::GetText(HashName("GZ5_0007")));
    Reset();
}

void PokerPlayerSet::OnRelease() {
    holdIcons.Release();
    cardCursor.ClearSprite();
    delete cursor;
    cursor = nullptr;
}

void PokerPlayerSet::Layout(AbstractCasinoCsv& pos) {
    using P = PokerPosCsv;
    const float x = pos.GetFloat(P::kHandX), y = pos.GetFloat(P::kHandY), spacing = pos.GetFloat(P::kCardSpacing);
    PlaceHand(x, y, spacing, pos.GetFloat(P::kDealX), pos.GetFloat(P::kDealY), pos.GetFloat(P::kMoveSpeed),
              pos.GetFloat(P::kTurnRate));
    PlaceEffects(pos.GetFloat(P::kHandClassX), pos.GetFloat(P::kHandClassY), pos.GetFloat(P::kDealerIconX),
                 pos.GetFloat(P::kDealerIconY), pos.GetFloat(P::kActionX), pos.GetFloat(P::kActionY));
    lineUp[0] = pos.GetFloat(P::kLineUpX);
    lineUp[1] = pos.GetFloat(P::kLineUpY);
    // The icons use the same origin and spacing as the hand, so each sits on its card: with x 100
    // and spacing 60, icon 2 is at 220.
    for (int i = 0; i < 5; ++i) holdIcons.SetElementPosition(i, x + float(i) * spacing, y);
}

void PokerPlayerSet::ShowDrawObject(int i, bool shown) {
    if (drawObjects[i]) drawObjects[i]->visible = shown;
}

void PokerPlayerSet::PlayDrawObjects(unsigned anim, int next) {
    for (CasinoCSEObj* o : drawObjects)
        if (o) o->Play(anim, next);
}

void PokerPlayerSet::StartDraw() {
    done = false;
    drawStep = kSelectHolds;
    PlayDrawObjects(0, 1);
    cursor->columns = kPlaces;
    cursor->rows = 1;
    // The selection starts on the first card, not on the button at column 0, so the
    // selected-button object is not shown here.
    cursor->column = 1;
    cursor->row = 0;
    ShowDrawObject(kPokerPlayerSetPanel, true);
    ShowDrawObject(kButtonCaption, true);
}

int PokerPlayerSet::GetPlace() const { return cursor ? cursor->column : 0; }

// Moves all five cards, held or not, whereas SelectHolds sends only the unheld ones to the same
// row. Spacing is kept: with a line-up x of 400 and a step of 60, card 3 goes to 580.
void PokerPlayerSet::LineUpCards() {
    for (int i = 0; i < 5; ++i)
        hand.MoveCard(i, false, lineUp[0] + hand.stepX * float(i), lineUp[1], position[2], 1.0f);
}

void PokerPlayerSet::OnReset() {
    cardCursor.shown = false;
    // The test lets a reset run while no cursor exists, as after OnRelease.
    if (cursor) {
        cursor->column = 0;
        cursor->row = 0;
    }
    holdIcons.SetAllVisible(false);
    for (int i = 0; i < 3; ++i) ShowDrawObject(i, false);
    drawStep = kIdle;
}

void PokerPlayerSet::OnDraw() {
    hand.Draw();
    dealerIcon.Draw();
    cardCursor.Draw();
    holdIcons.Draw();
    for (CasinoCSEObj* o : drawObjects)
        if (o) o->Draw();
    handEffects.Draw();
    actionEffects.Draw();
}

void PokerPlayerSet::SelectHolds() {
    cursor->Update();
    const int place = cursor->column;
    if (cursor->columnChanged) {
        CasinoSound::PlaySe(kPokerPlayerSetCueMove, 0.0f);
        if (place == 0 && drawObjects[kButtonSelected]) drawObjects[kButtonSelected]->Play(1, -1);
    }
    // Column 0 is dealt with completely here and returns, since the card index worked out below
    // would be -1.
    if (place == 0) {
        ShowDrawObject(kButtonSelected, true);
        cardCursor.shown = false;
        if (!CasinoButtonPressed(kPadCircle)) return;
        CasinoSound::PlaySe(kCueHold, 0.0f);
        PlayDrawObjects(2, -1);
        // Bounded by the cards actually in the hand as well as by five. Held cards stay where they
        // are.
        for (int i = 0; i < GetCardCount() && i < 5; ++i)
            if (!holds[i]) hand.MoveCard(i, false, lineUp[0] + hand.stepX * float(i), lineUp[1], position[2], 1.0f);
        drawStep = kCloseUp;
        return;
    }
    // Columns count cards from 1 and the hand from 0, so column 3 is card 2.
    const int card = place - 1;
    ShowDrawObject(kButtonSelected, false);
    cardCursor.shown = true;
    cardCursor.position.x = hand.baseX + hand.stepX * float(card);
    cardCursor.position.y = hand.baseY;
    // Circle toggles the hold, while Cross only ever clears it and plays the release cue even on a
    // card that was not held.
    if (CasinoButtonPressed(kPadCircle)) {
        holds[card] = holds[card] ? 0 : 1;
        holdIcons.SetVisible(card, holds[card] != 0);
        CasinoSound::PlaySe(holds[card] ? kCueHold : kCueRelease, 0.0f);
    } else if (CasinoButtonPressed(kPadCross)) {
        CasinoSound::PlaySe(kCueRelease, 0.0f);
        holds[card] = 0;
        holdIcons.SetVisible(card, false);
    }
}

void PokerPlayerSet::OnUpdate() {
    cardCursor.Update();
    holdIcons.Update();
    for (CasinoCSEObj* o : drawObjects)
        if (o) o->Update();
    switch (drawStep) {
        case kSelectHolds:
            SelectHolds();
            break;
        case kCloseUp:
            // Hold icons stay up and the held cards stay unpacked until the whole hand has come to
            // rest.
            if (IsHandMoving()) break;
            holdIcons.SetAllVisible(false);
            PackHeldCards();
            drawStep = kFinishDraw;
            break;
        // Reached on the update after the packing, not in the same one.
        case kFinishDraw:
            FinishDraw(0);
            break;
        default:
            break;
    }
}
