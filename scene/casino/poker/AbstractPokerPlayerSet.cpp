/*
 * Runs what each poker seat has in common, and calls the On... hooks where a kind of seat adds its
 * own work. Evaluate fills score, which GetScore and the hand-class effects then read, so it must
 * come first. A draw passes from the holds to PackHeldCards, which slides the kept cards together,
 * and then to FinishDraw, which rebuilds the hand once they have stopped.
 */
#include "scene/casino/poker/AbstractPokerPlayerSet.h"

#include "scene/casino/common/TrumpCard.h"
#include "scene/casino/poker/PokerRank.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

AbstractPokerPlayerSet::AbstractPokerPlayerSet() {}

AbstractPokerPlayerSet::~AbstractPokerPlayerSet() {}

void AbstractPokerPlayerSet::Init(CasinoResource* res, AbstractCasinoCseObjFactory* objects,
                                  AbstractCasinoCseObjFactory* effects) {
    resource = res;
    hand.Init(res);
    dealerIcon.Init(effects);
    handEffects.Init(effects);
    actionEffects.Init(effects);
    OnInit(objects, effects);
}

// Undoes Init in reverse, with the hook first so that a seat releases its own parts while the
// shared ones still stand.
void AbstractPokerPlayerSet::Release() {
    OnRelease();
    actionEffects.Release();
    handEffects.Release();
    dealerIcon.Release();
    hand.Release();
}

// The hook comes last, so a seat's steps test card movement and effects already advanced for this
// frame.
void AbstractPokerPlayerSet::Update() {
    hand.Update();
    dealerIcon.Update();
    handEffects.Update();
    actionEffects.Update();
    OnUpdate();
}

void AbstractPokerPlayerSet::Draw() { OnDraw(); }

// Score and winnings are not touched here, so the running total outlives the hand.
void AbstractPokerPlayerSet::Reset() {
    hand.Reset();
    SetDealerIcon(false);
    action[0] = action[1] = 0;
    for (uint8_t& h : holds) h = 0;
    HideHandClass();
    HideAction();
    allInCap = 0;
    OnReset();
}

void AbstractPokerPlayerSet::PlaceHand(float x, float y, float spacing, float dealX, float dealY, float speed,
                                       float turnRate) {
    hand.SetPosition(x, y);
    hand.stepX = spacing;
    hand.stepY = 0.0f;
    position[0] = dealX;
    position[1] = dealY;
    position[2] = speed;
    position[3] = turnRate;
}

void AbstractPokerPlayerSet::PlaceEffects(float classX, float classY, float iconX, float iconY, float actionX,
                                          float actionY) {
    handEffects.SetAllPosition(classX, classY);
    dealerIcon.SetAllPosition(iconX, iconY);
    actionEffects.SetAllPosition(actionX, actionY);
}

void AbstractPokerPlayerSet::DealCard(TrumpCard* card) {
    if (!card) return;
    // Counted before the deal: with a spacing of 20 the third card starts 40 right of the deal
    // point.
    const float n = float(hand.GetCount());
    hand.DealCard(card, 1, false, position[0] + hand.stepX * n, position[1], position[2], 0.0f);
}

void AbstractPokerPlayerSet::Evaluate() { PokerRank::ScoreHand(&hand, score, nullptr); }

int AbstractPokerPlayerSet::GetScore() const { return IsFolded() ? 0 : score[1]; }

void AbstractPokerPlayerSet::PlayHandClassElement(int element, int loop) {
    handEffects.SetVisible(element, true);
    handEffects.Play(element, loop == 1 ? 1 : 0, -1);
}

// Hiding all classes first leaves just the one for score[0] on show.
void AbstractPokerPlayerSet::PlayHandClass(int loop) {
    HideHandClass();
    PlayHandClassElement(PokerHandEffectSet::ElementOf(score[0]), loop);
}

void AbstractPokerPlayerSet::ShowHandClass() {
    HideHandClass();
    handEffects.SetVisible(PokerHandEffectSet::ElementOf(score[0]), true);
}

void AbstractPokerPlayerSet::PlayAction(int loop) {
    HideAction();
    const int element = PokerActionEffectSet::ElementOf(action[0]);
    actionEffects.SetVisible(element, true);
    actionEffects.Play(element, loop == 1 ? 1 : 0, -1);
}

void AbstractPokerPlayerSet::PlayAnte() {
    actionEffects.SetVisible(PokerActionEffectSet::kAnte, true);
    actionEffects.Play(PokerActionEffectSet::kAnte, 0, -1);
}

void AbstractPokerPlayerSet::PackHeldCards() {
    // d counts places while i counts cards: with cards 1, 3 and 4 held, they move to places 0, 1
    // and 2.
    int d = 0;
    for (int i = 0; i < hand.GetCount() && i < 5; ++i) {
        if (!holds[i]) continue;
        hand.MoveCard(i, false, hand.baseX + hand.stepX * float(d), hand.baseY, position[2], 1.0f);
        ++d;
    }
}

void AbstractPokerPlayerSet::KeepHeldCards(int faceState) {
    TrumpCard* kept[5];
    float at[5][2];
    int n = 0;
    for (int i = 0; i < hand.GetCount() && i < 5; ++i) {
        if (!holds[i]) continue;
        kept[n] = hand.GetCard(i);
        TrumpObj* sprite = hand.GetSprite(i);
        at[n][0] = sprite->position.x;
        at[n][1] = sprite->position.y;
        ++n;
    }
    // The cards and their sprite positions were copied above because the reset empties the hand.
    hand.Reset();
    // Each card is dealt again from where it lies; with speed 0 it must lie
    // at its new place already (the held cards were packed there), so it is
    // set down there.
    for (int i = 0; i < n; ++i) {
        hand.DealCard(kept[i], faceState, false, at[i][0], at[i][1], 0.0f, 0.0f);
        hand.GetSprite(i)->SetPosition(hand.baseX + hand.stepX * float(i), hand.baseY);
    }
}

bool AbstractPokerPlayerSet::FinishDraw(int faceState) {
    if (IsHandMoving()) return false;
    // Must come before the holds are cleared, since they tell it which cards to keep.
    KeepHeldCards(faceState);
    done = true;
    for (uint8_t& h : holds) h = 0;
    drawStep = 0;
    return true;
}
