// A seat at the poker table: its hand, action code and contribution, hold
// flags, score, all-in cap and winnings, with its hand-class and action
// effects and its dealer button. The human seat and the computer seats add
// their own draw and display.
#pragma once
#include <cstdint>

#include "scene/casino/poker/PokerEffectSets.h"
#include "scene/casino/poker/PokerHand.h"

class AbstractCasinoCseObjFactory;
class AbstractCasinoCsv;
class CasinoResource;
class PokerBetRecord;

class AbstractPokerPlayerSet {
public:
    AbstractPokerPlayerSet();
    virtual ~AbstractPokerPlayerSet();
    AbstractPokerPlayerSet(const AbstractPokerPlayerSet&) = delete;
    AbstractPokerPlayerSet& operator=(const AbstractPokerPlayerSet&) = delete;

    // The places of the seat's cards, effects and icons.
    virtual void Layout(AbstractCasinoCsv& positions) = 0;
    virtual void StartDraw() = 0;
    virtual void OnInit(AbstractCasinoCseObjFactory*, AbstractCasinoCseObjFactory*) {}
    virtual void OnRelease() {}
    virtual void OnUpdate() {}
    virtual void OnDraw() {}
    virtual void OnReset() {}

    // `objects` the table's layout objects, `effects` the factory the seat's
    // effects are copied from.
    void Init(CasinoResource* resource, AbstractCasinoCseObjFactory* objects, AbstractCasinoCseObjFactory* effects);
    void Release();
    void Update();
    void Draw();
    // Every new hand: no cards, no action, no holds, no cap, effects hidden.
    void Reset();
    // The card starts at the deal point shifted by its place and moves face
    // down into the hand row.
    void DealCard(TrumpCard* card);
    TrumpCard* GetCard(int index) { return hand.GetCard(index); }
    int GetCardCount() { return hand.GetCount(); }
    // The hand's score, without marks.
    void Evaluate();
    void TurnCards() { hand.TurnAll(position[3]); }
    // 0 when folded, else the compare word.
    int GetScore() const;
    bool IsFolded() const { return action[0] == 4; }
    bool IsAllIn() const { return action[0] == 6; }
    bool IsHandMoving() { return hand.IsMoving(); }
    bool IsActionPlaying() { return actionEffects.IsAnyPlaying(); }
    bool IsHandClassPlaying() { return handEffects.IsAnyPlaying(); }

    // `loop` 1 loops the effect, 0 plays it once.
    void PlayHandClass(int loop);
    void ShowHandClass();
    void HideHandClass() { handEffects.SetAllVisible(false); }
    void PlayHandClassElement(int element, int loop);
    void PlayAction(int loop);
    void PlayAnte();
    void HideAction() { actionEffects.SetAllVisible(false); }
    void SetDealerIcon(bool shown) { dealerIcon.SetVisible(0, shown); }

    // The held cards slide together at the left of the hand row.
    void PackHeldCards();
    // The hand keeps exactly its held cards, in their order, at places
    // 0..h-1, dealt again with `faceState`.
    void KeepHeldCards(int faceState);
    // The draw's last step once the hand has stopped: the held cards kept
    // with `faceState`, the holds cleared, the seat done; false while the
    // hand still moves.
    bool FinishDraw(int faceState);

    PokerHand hand;
    CasinoResource* resource = nullptr;
    int32_t score[2] = {0, 0};
    // Deal point x, y, move speed, turn rate.
    float position[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // The PokerAction code and what the seat put into the pot this hand.
    int32_t action[2] = {0, 0};
    uint8_t holds[5] = {0, 0, 0, 0, 0};
    PokerHandEffectSet handEffects;
    PokerActionEffectSet actionEffects;
    PokerDealerIconSet dealerIcon;
    // Won this hand and the running total.
    int32_t winnings[2] = {0, 0};
    bool done = true;
    int32_t allInCap = 0;
    int32_t drawStep = 0;

protected:
    // The hand row's card spacing, the hand base and the places of the
    // effects and the dealer button.
    void PlaceHand(float x, float y, float spacing, float dealX, float dealY, float speed, float turnRate);
    void PlaceEffects(float classX, float classY, float iconX, float iconY, float actionX, float actionY);
};
