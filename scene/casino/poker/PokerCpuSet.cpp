/*
 * Plays a computer seat: its bets, its draw and its name frame. Act and StartDraw each clear done
 * and set drawStep; OnUpdate then advances that step every frame until the effects, fade and card
 * moves have ended and done is true again. Act asks cpu for a decision and lets the shared
 * betRecord move the chips. The seat needs a character before it can pay, act or receive chips.
 */
#include "scene/casino/poker/PokerCpuSet.h"

#include "host/Console.h"
#include "host/FrameClock.h"
#include "host/MessageWindow.h"
#include "host/Random.h"
#include "scene/casino/common/AbstractCasinoCsv.h"
#include "scene/casino/common/CasinoSound.h"
#include "scene/casino/common/TrumpCseSet.h"
#include "scene/casino/poker/CasinoCpuPoker.h"
#include "scene/casino/poker/PokerBetRecord.h"
#include "scene/casino/poker/PokerPosCsv.h"
#include "scene/casino/poker/PokerRank.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
enum PokerCpuSetCue { kCueFold = 11, kCueChips = 12 };
enum FrameElement { kNameFrame = 0, kCardArea = 1 };
enum FrameAnimation { kAppear = 0, kDrawing = 1, kDisappear = 2, kAtRest = 3 };
}  // namespace

void PokerCpuSet::OnInit(AbstractCasinoCseObjFactory*, AbstractCasinoCseObjFactory* effects) {
    hand.SetSpriteSet(1);
    frame.Init(effects);
    hand.Reset();
    SetDealerIcon(false);
    seated = false;
    frame.SetAllVisible(true);
    frame.PlayAll(kAtRest, -1);
}

// Effects and hand are offsets from the seat's origin, which must be set beforehand, but the deal
// point is an offset from the hand: origin 100, hand 20 and deal 5 put it at 125.
void PokerCpuSet::Layout(AbstractCasinoCsv& pos) {
    using P = PokerPosCsv;
    const float ox = origin[0], oy = origin[1];
    const float hx = ox + pos.GetFloat(P::kCpuHandX), hy = oy + pos.GetFloat(P::kCpuHandY);
    PlaceHand(hx, hy, pos.GetFloat(P::kCpuCardSpacing), hx + pos.GetFloat(P::kCpuDealX),
              hy + pos.GetFloat(P::kCpuDealY), pos.GetFloat(P::kCpuMoveSpeed), pos.GetFloat(P::kCpuTurnRate));
    PlaceEffects(ox + pos.GetFloat(P::kCpuHandClassX), oy + pos.GetFloat(P::kCpuHandClassY),
                 ox + pos.GetFloat(P::kCpuDealerIconX), oy + pos.GetFloat(P::kCpuDealerIconY),
                 ox + pos.GetFloat(P::kCpuActionX), oy + pos.GetFloat(P::kCpuActionY));
    fadeRate = pos.GetFloat(P::kCpuFadeRate);
    // Without a rate above 0 the discards would never fade out and the seat's
    // draw would never end: such a file gets the half-second fade.
    if (!(fadeRate > 0.0f)) {
        HostPrintf("PokerCpuSet: %s has no fade rate above 0 (row %d); fading at %g\n", pos.GetFileName(),
                   int(P::kCpuFadeRate), double(kDefaultFadeRate));
        fadeRate = kDefaultFadeRate;
    }
    frame.SetAllPosition(ox, oy);
}

void PokerCpuSet::SetCharacter(std::shared_ptr<CpuPokerData> c) {
    character = std::move(c);
    // With no character the frame keeps the name it had.
    if (character) frame.SetName(character->name.c_str());
}

int PokerCpuSet::GetChips() const { return character ? character->chips : 0; }

void PokerCpuSet::PlayEnter() {
    frame.Play(kNameFrame, kAppear, -1);
    frame.Play(kCardArea, kAtRest, -1);
}

void PokerCpuSet::PlayLeave() {
    frame.Play(kNameFrame, kDisappear, -1);
    frame.Play(kCardArea, kAtRest, -1);
}

void PokerCpuSet::PlayEnterEffect() {
    actionEffects.SetVisible(PokerActionEffectSet::kEnter, true);
    actionEffects.Play(PokerActionEffectSet::kEnter, 0, -1);
}

void PokerCpuSet::OpenCards() {
    frame.Play(kCardArea, kAppear, -1);
    hand.LayOut(hand.baseY, position[2]);
}

void PokerCpuSet::CloseCards() {
    frame.Play(kCardArea, kDisappear, -1);
    // Sends the row to the deal height, where OpenCards brings it back to the hand's base height.
    hand.LayOut(position[1], position[2]);
}

void PokerCpuSet::PayLevel() {
    PlayAnte();
    // Set rather than added, so this suits a seat that has put nothing in yet. It goes around
    // Apply, leaving the action code and the bet counts alone.
    action[1] = betRecord->betLevel;
    betRecord->pot += betRecord->betLevel;
    character->chips -= betRecord->betLevel;
    frame.SetBet(action[1]);
}

void PokerCpuSet::Act() {
    for (uint8_t& h : holds) h = 0;
    // The decision reads score[0], so the hand is scored first.
    Evaluate();
    const int decided = cpu->DecideAction(*character, hand, score[0], *betRecord);
    const int paid = betRecord->Apply(decided, PokerSeatStake{&action[0], &character->chips, &action[1]});
    // Read after Apply, so it includes the last payment: 20 already in and 30 chips left give a
    // cap of 50.
    if (decided == AllIn) allInCap = action[1];
    if (paid) frame.SetBet(action[1]);
    if (decided != Check) CasinoSound::PlaySe(decided == Fold ? kCueFold : kCueChips, 0.0f);
    PlayAction(0);
    done = false;
    // The chips have moved already; the seat stays not done just until the action effect has
    // played.
    drawStep = kWaitAction;
}

void PokerCpuSet::AddChips(int amount) {
    // Added in 64 bits so that a large win cannot overflow before the limit is applied.
    const long long sum = static_cast<long long>(character->chips) + amount;
    character->chips = sum < 100000000 ? int(sum) : kMaxChips;
}

void PokerCpuSet::StartDraw() {
    frame.Play(kCardArea, kAppear, -1);
    hand.LayOut(hand.baseY, position[2]);
    done = false;
    drawStep = kChooseHolds;
}

void PokerCpuSet::ChooseHolds() {
    for (uint8_t& h : holds) h = 0;
    // Unlike Evaluate this passes holds, so the marks from scoring become the cards to keep.
    PokerRank::ScoreHand(&hand, score, holds);
    if (score[0] == 0) {
        for (int i = 0; i < 5; ++i) holds[i] = (RandomInt(0) & 1) == 0;
    }
}

void PokerCpuSet::OnReset() {
    frame.SetBet(0);
    action[1] = 0;
    // Going idle drops an action or draw still under way.
    drawStep = kIdle;
}

void PokerCpuSet::OnRelease() { frame.Release(); }

void PokerCpuSet::OnDraw() {
    // Later calls draw on top: the cards lie over their area, and the name frame and effects over
    // the cards.
    frame.DrawElement(kCardArea);
    hand.Draw();
    dealerIcon.Draw();
    frame.DrawElement(kNameFrame);
    handEffects.Draw();
    actionEffects.Draw();
}

void PokerCpuSet::FadeDiscards() {
    // Scaled by frame time: at a rate of 510 a full 255 is gone in half a second. Without a clock
    // the alpha stays put.
    fadeAlpha -= fadeRate * (FrameClockPtr ? FrameClockPtr->frameSeconds : 0.0f);
    if (fadeAlpha > 0.0f) {
        for (int i = 0; i < GetCardCount() && i < 5; ++i)
            if (!holds[i]) hand.GetSprite(i)->colour[3] = uint8_t(int(fadeAlpha));
        return;
    }
    // Discards get full alpha back at the deal place, so their sprites do not stay faded, and the
    // held cards start to close up.
    fadeAlpha = 255.0f;
    for (int i = 0; i < GetCardCount() && i < 5; ++i) {
        if (holds[i]) continue;
        TrumpObj* sprite = hand.GetSprite(i);
        sprite->colour[3] = 255;
        sprite->SetPosition(position[0] + hand.stepX, position[1]);
    }
    PackHeldCards();
    drawStep = kFinishDraw;
}

void PokerCpuSet::OnUpdate() {
    frame.Update();
    switch (drawStep) {
        case kWaitAction:
            if (IsActionPlaying()) break;
            // The effect has played once; it now loops to keep the seat's last action in view.
            PlayAction(1);
            done = true;
            drawStep = kIdle;
            break;
        case kChooseHolds:
            // The holds are chosen only after the card area has finished opening.
            if (IsFramePlaying()) break;
            frame.Play(kCardArea, kDrawing, -1);
            ChooseHolds();
            fadeAlpha = 255.0f;
            drawStep = kFadeDiscards;
            break;
        case kFadeDiscards:
            FadeDiscards();
            break;
        case kFinishDraw:
            // Called every frame until the packed cards stop; it then sets done and leaves this
            // step by itself.
            FinishDraw(1);
            break;
        default:
            break;
    }
}
