/*
 * Runs a game of Speed as a phase machine stepped once per Update. A round applies the item,
 * deals, flips a card onto each pile and stays in play until a hand is empty or nobody can move. A
 * stall sweeps the piles and leads back to the flip, while an empty hand leads to settling and
 * closing. Cards change place logically at once while their sprites still fly, so the steps that
 * judge the table wait for movement to end. Setup must run before NewRound, which uses its objects
 * without null checks.
 */
#include "scene/casino/speed/SpeedGame.h"

#include "host/CasinoSession.h"
#include "host/FrameClock.h"
#include "host/MessageWindow.h"
#include "host/NameHash.h"
#include "host/Pad.h"
#include "host/PlayRecords.h"
#include "scene/casino/common/CasinoCommonCse.h"
#include "scene/casino/common/CasinoCursor.h"
#include "scene/casino/common/CasinoMenuSet.h"
#include "scene/casino/common/CasinoResource.h"
#include "scene/casino/common/CasinoSound.h"
#include "scene/casino/common/MessageMenu.h"
#include "scene/casino/common/TrumpCard.h"
#include "scene/casino/speed/CasinoCpuSpeed.h"
#include "scene/casino/speed/SpeedFrame.h"
#include "scene/casino/speed/SpeedHand.h"
#include "scene/casino/speed/SpeedPenalty.h"
#include "scene/casino/speed/SpeedPlayer.h"
#include "scene/casino/speed/SpeedPosCsv.h"
#include "scene/casino/speed/SpeedTrumpDepth.h"
#include "scene/casino/speed/SpeedValueFrame.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr int kSpeedGameCueCard = 8;
constexpr int kCueRefused = 7;
constexpr int kSpeedGameCueChosen = 4;
constexpr int kStartSignal = 0;
constexpr uint32_t kPile1Buttons = kPadCircle | kPadR;
constexpr uint32_t kPile0Buttons = kPadCross | kPadL;
}  // namespace

SpeedGame::SpeedGame() {}
SpeedGame::~SpeedGame() {}

float SpeedGame::Row(int row) { return positions ? positions->GetFloat(row) : 0.0f; }

// Compares ranks by distance: 5 and 6 differ by 1 and match, 13 and 1 differ by 12 and match
// across the wrap, and two equal ranks differ by 0 and do not.
bool SpeedGame::IsNextRank(int a, int b) {
    const int d = a > b ? a - b : b - a;
    return d == 1 || d == 12;
}

// An empty pile takes any card and must be handled before back(), which needs at least one
// element. A card still flying into its slot is refused even though the hand already holds it, and
// so is any card while a pile that has cards is moving.
bool SpeedGame::CanPlay(int slot, SpeedTrumpDepth* pile, SpeedPlayer* player) {
    TrumpCard* card = player->hand->GetSlotCard(slot);
    if (!card || player->hand->IsSlotMoving(slot)) return false;
    if (pile->GetCount() == 0) return true;
    if (pile->IsMoving()) return false;
    return IsNextRank(pile->cards.back()->GetNumber(), card->GetNumber());
}

bool SpeedGame::CanPlayAny(SpeedTrumpDepth* pile, SpeedPlayer* player) {
    for (int slot = 0; slot < SpeedHand::kSlots; ++slot)
        if (CanPlay(slot, pile, player)) return true;
    return false;
}

bool SpeedGame::IsAnyPlayPossible(SpeedTrumpDepth* pileArray, SpeedPlayer* playerArray) {
    for (int p = 0; p < 2; ++p)
        for (int i = 0; i < 2; ++i)
            if (CanPlayAny(&pileArray[i], &playerArray[p])) return true;
    return false;
}

bool SpeedGame::CanPlaySelected(SpeedTrumpDepth* pile, SpeedPlayer* player) {
    return CanPlay(player->hand->GetCursor(), pile, player);
}

void SpeedGame::PlaySelected(CasinoResource*, SpeedTrumpDepth* pile, SpeedPlayer* player) {
    PlayAt(nullptr, pile, player, player->hand->GetCursor());
}

// Does not test the rank rule, so callers check the slot beforehand. An empty slot returns before
// any sound or push. The start position is computed from the hand's layout, not from the sprite,
// so it is still valid after TakeCard has emptied the slot.
void SpeedGame::PlayAt(CasinoResource*, SpeedTrumpDepth* pile, SpeedPlayer* player, int slot) {
    TrumpCard* card = player->hand->TakeCard(slot);
    if (!card) return;
    CasinoSound::PlaySe(kSpeedGameCueCard, 0.0f);
    float from[2];
    player->hand->GetSlotPosition(from, slot);
    pile->Push(card, true, from[0], from[1]);
}

void SpeedGame::FlipStock(CasinoResource*, SpeedTrumpDepth* pile, SpeedPlayer* player) {
    if (player->stock->GetCount() < 1) return;
    CasinoSound::PlaySe(kSpeedGameCueCard, 0.0f);
    float from[2];
    // Read before the pop, while the card about to fly is still the top one.
    player->stock->GetTopPosition(from);
    TrumpCard* card = player->stock->Pop();
    pile->Push(card, true, from[0], from[1]);
}

void SpeedGame::ApplyItem() {
    if (!resource || resource->usedItemKind != kFastOpponentItem) return;
    opponent->level = 2;
    opponent->PickRow();
}

// The position table is loaded first because the placements below read it through Row. Hands,
// stocks, piles and the penalty all share this one table, and the opponent points at the players
// and piles, which fixes the order in Shutdown.
void SpeedGame::Setup() {
    positions = new SpeedPosCsv;
    if (resource) positions->Load(&resource->configFile);
    players = new SpeedPlayer[2];
    players[kOpponent].Create(resource, true);
    players[kPlayer].Create(resource, false);
    struct Side {
        int who, handX, handY, stockX, stockY;
    };
    const Side sides[2] = {
        {kOpponent, SpeedPosCsv::kCpuHandX, SpeedPosCsv::kCpuHandY, SpeedPosCsv::kCpuStockX, SpeedPosCsv::kCpuStockY},
        {kPlayer, SpeedPosCsv::kPlayerHandX, SpeedPosCsv::kPlayerHandY, SpeedPosCsv::kPlayerStockX,
         SpeedPosCsv::kPlayerStockY},
    };
    for (const Side& s : sides) {
        SpeedPlayer& p = players[s.who];
        p.hand->SetPosition(Row(s.handX), Row(s.handY));
        p.hand->stepX = Row(SpeedPosCsv::kSlotDistance);
        p.hand->stepY = 0.0f;
        p.stock->SetPosition(Row(s.stockX), Row(s.stockY));
        p.SetPosTable(positions);
    }
    for (int i = 0; i < 2; ++i)
        for (TrumpObj* sprite : players[i].stock->sprites) sprite->face = 1;
    piles = new SpeedTrumpDepth[2];
    for (int i = 0; i < 2; ++i) {
        piles[i].Init(resource);
        piles[i].positions = positions;
    }
    piles[0].SetPosition(Row(SpeedPosCsv::kPile0X), Row(SpeedPosCsv::kPile0Y));
    piles[1].SetPosition(Row(SpeedPosCsv::kPile1X), Row(SpeedPosCsv::kPile1Y));
    opponent = new CasinoCpuSpeed;
    opponent->Init(resource);
    opponent->players = players;
    opponent->piles = piles;
    stockFrame = new SpeedValueFrame;
    stockFrame->Init(resource, factory);
    stockFrame->Bind(players[kPlayer].stock, players[kOpponent].stock);
    stockFrame->Open();
    chipFrame = new SpeedFrame;
    chipFrame->Init(resource, factory);
    penalty = new SpeedPenalty;
    // SpeedPenalty overrides Init with an empty body, so its fields are filled by hand before
    // OnInit hides the mark.
    penalty->resource = resource;
    penalty->factory = factory;
    penalty->positions = positions;
    penalty->OnInit();
}

// Users go before what they point to: frames and opponent first, then piles and players, and the
// shared position table last. The pointers are cleared afterwards, so a second call finds nothing
// left to free.
void SpeedGame::Shutdown() {
    for (CasinoMenu* m : {static_cast<CasinoMenu*>(penalty), static_cast<CasinoMenu*>(chipFrame),
                          static_cast<CasinoMenu*>(stockFrame)}) {
        if (!m) continue;
        m->Release();
        delete m;
    }
    penalty = nullptr;
    chipFrame = nullptr;
    stockFrame = nullptr;
    if (opponent) opponent->Release();
    delete opponent;
    opponent = nullptr;
    if (piles)
        for (int i = 0; i < 2; ++i) piles[i].Release();
    delete[] piles;
    piles = nullptr;
    if (players)
        for (int i = 0; i < 2; ++i) players[i].Destroy();
    delete[] players;
    players = nullptr;
    if (positions) positions->Release();
    delete positions;
    positions = nullptr;
}

void SpeedGame::NewRound() {
    PlayRecords_AddCount(PlayRecordsPtr, CasinoPlayRecord::kSpeed, 1);
    for (int i = 0; i < 2; ++i) {
        players[i].Reset();
        piles[i].Reset();
    }
    deck->Shuffle();
    // Colour alone decides the side, so the shuffle changes the order within each stock but not
    // which cards it holds.
    for (unsigned i = 0; i < deck->GetCount(); ++i) {
        TrumpCard* card = deck->GetCard(i);
        SpeedPlayer& side = players[card->GetColor() == 1 ? kPlayer : kOpponent];
        side.stock->Push(card, false, 0.0f, 0.0f);
    }
    stockFrame->Open();
    opponent->level = resource && resource->betInfo.tableFlag != 0 ? 1 : 0;
    opponent->PickRow();
    chipFrame->Close();
    stallTimer = 0.0f;
    roundActive = 1;
    phase = kApplyItem;
}

void SpeedGame::ResetOpponent() {
    opponent->state = 0;
    opponent->timer = 0.0f;
}

bool SpeedGame::EffectPlaying() { return resource && resource->commonCse.IsAnyPlaying(); }

bool SpeedGame::AnythingMoving() {
    return players[kPlayer].IsMoving() || players[kOpponent].IsMoving() || piles[0].IsMoving() ||
           piles[1].IsMoving();
}

void SpeedGame::Update() {
    // Sprites and frames advance before the phase step, so a step waiting for movement sees this
    // frame's result. Cursor input is left to the phases, which keeps it off during the deal and
    // the settling.
    players[kPlayer].Update();
    players[kOpponent].Update();
    piles[0].Update();
    piles[1].Update();
    stockFrame->Update();
    chipFrame->Update();
    penalty->Update();
    SpeedHand* hand = players[kPlayer].hand;
    switch (phase) {
        case kApplyItem:
            ApplyItem();
            chipFrame->RefreshTexts();
            chipFrame->Open();
            phase = kDeal;
            break;
        case kDeal:
            StepDeal();
            break;
        case kStartSignal:
            hand->UpdateInput();
            if (resource) resource->commonCse.Play(kStartSignal);
            phase = kFlip;
            break;
        case kFlip:
            hand->UpdateInput();
            if (!EffectPlaying()) StepFlip();
            break;
        case kPlay:
            StepPlay();
            break;
        case kSettle:
            StepSettle();
            break;
        case kCloseDisplays:
            if (EffectPlaying()) break;
            chipFrame->StartClose();
            stockFrame->StartClose();
            phase = kEnd;
            break;
        case kClearPiles:
            hand->UpdateInput();
            StepClearPiles();
            break;
        case kChooseCard:
            hand->UpdateInput();
            StepChooseCard();
            break;
        case kEnd:
            if (!stockFrame->IsOpen()) roundActive = 0;
            break;
        default:
            break;
    }
}

// Takes at least two passes. The first finds empty hands and refills each four times; AddCard
// fills the slots at once, so the counts are already 4 while the cards fly. Later calls return
// until both sides are still, and only then are the hands enabled.
void SpeedGame::StepDeal() {
    if (players[kPlayer].IsMoving() || players[kOpponent].IsMoving()) return;
    if (players[kPlayer].hand->GetCount() == SpeedHand::kSlots) {
        players[kPlayer].hand->handActive = true;
        players[kOpponent].hand->handActive = true;
        phase = kStartSignal;
        return;
    }
    // All eight cards fly at once.
    for (int i = 0; i < SpeedHand::kSlots; ++i) {
        players[kPlayer].Refill();
        players[kOpponent].Refill();
    }
}

void SpeedGame::StepFlip() {
    ResetOpponent();
    SpeedPlayer& me = players[kPlayer];
    // With no stock left, the player's flip is the hand card picked in StepChooseCard. The
    // opponent's stock is tested separately, so one side can flip while the other gives up a hand
    // card.
    if (me.stock->GetCount() == 0) {
        PlayAt(resource, &piles[1], &me, chosenSlot);
        me.Refill();
    } else {
        FlipStock(resource, &piles[1], &me);
    }
    if (players[kOpponent].stock->GetCount() == 0)
        opponent->PlayFirstCard();
    else
        FlipStock(resource, &piles[0], &players[kOpponent]);
    stallTimer = 0.0f;
    me.hand->handActive = true;
    phase = kPlay;
}

void SpeedGame::TryPlayerPlay(int pileIndex) {
    SpeedTrumpDepth* pile = &piles[pileIndex];
    SpeedPlayer& me = players[kPlayer];
    // A press onto a card still in flight, or with a card still in flight,
    // is ignored without a sound.
    if (pile->IsMoving() || !me.hand->GetSelectedCard() || me.hand->IsSelectedMoving()) return;
    if (CanPlaySelected(pile, &me)) {
        CasinoSound::PlaySe(kSpeedGameCueCard, 0.0f);
        PlaySelected(resource, pile, &me);
        // The freed slot is refilled at once while stock remains, so the player's hand shrinks
        // only after the stock has run out. If both pile buttons are pressed in one frame, a card
        // accepted on pile 1 leaves a flying or empty slot, and the second attempt is ignored.
        me.Refill();
        ResetOpponent();
    } else {
        CasinoSound::PlaySe(kCueRefused, 0.0f);
        penalty->Show(me.hand->GetCursor());
    }
}

void SpeedGame::StepPlay() {
    opponent->Update();
    if (!penalty->IsOpen()) {
        players[kPlayer].hand->UpdateInput();
        if (CasinoButtonPressed(kPile1Buttons)) TryPlayerPlay(1);
        if (CasinoButtonPressed(kPile0Buttons)) TryPlayerPlay(0);
    }
    // Counted after both the opponent's update and the player's buttons, so two hands emptied in
    // the same frame are seen together and can settle as a draw.
    if (players[kPlayer].hand->GetCount() == 0 || players[kOpponent].hand->GetCount() == 0) {
        ResetOpponent();
        phase = kSettle;
        return;
    }
    if (AnythingMoving() || IsAnyPlayPossible(piles, players)) return;
    // The clock runs only while the table is at rest with no play left. It also runs under a
    // penalty mark, but the sweep waits: if the second passes while the mark is up, the sweep
    // comes once the mark has closed.
    stallTimer += FrameClockPtr ? FrameClockPtr->frameSeconds : 0.0f;
    if (penalty->IsOpen()) return;
    if (stallTimer < kStallSeconds) return;
    CasinoSound::PlaySe(kSpeedGameCueCard, 0.0f);
    stallTimer = 0.0f;
    ResetOpponent();
    for (int i = 0; i < 2; ++i) piles[i].SweepTo(Row(SpeedPosCsv::kSweepX), Row(SpeedPosCsv::kSweepY));
    phase = kClearPiles;
}

void SpeedGame::StepSettle() {
    if (AnythingMoving()) return;
    players[kPlayer].hand->handActive = false;
    players[kOpponent].hand->handActive = false;
    CasinoBetInfo* bet = resource ? &resource->betInfo : nullptr;
    const bool mineEmpty = players[kPlayer].hand->GetCount() == 0;
    const bool theirsEmpty = players[kOpponent].hand->GetCount() == 0;
    int effect;
    // The draw must be tested first, because the last branch takes an empty player hand as a win.
    // With a bet of 50, a draw returns 50, a loss records 50 and a win pays 50 * 2 = 100.
    if (mineEmpty && theirsEmpty) {
        effect = CasinoCommonCse::kReturned;
        if (bet) bet->returnedAmount = bet->bet;
    } else if (!mineEmpty) {
        effect = CasinoCommonCse::kLost;
        if (bet) bet->lostAmount = bet->bet;
    } else {
        effect = CasinoCommonCse::kWon;
        if (bet) bet->payoutAmount = int32_t(float(bet->bet) * kWinFactor);
    }
    if (resource) resource->commonCse.Play(effect);
    phase = kCloseDisplays;
}

// Only the player's stock decides the way on; an empty opponent stock is handled in StepFlip.
// Emptying the piles here is what lets StepChooseCard accept a card of any rank.
void SpeedGame::StepClearPiles() {
    if (piles[0].IsMoving() || piles[1].IsMoving()) return;
    piles[0].Reset();
    piles[1].Reset();
    if (players[kPlayer].stock->GetCount() != 0) {
        phase = kStartSignal;
        return;
    }
    if (resource) {
        MessageMenu& message = *resource->menus.GetMessageMenu();
        message.Open();
        message.SetText("", MessageTable::GetText(HashName("GM3_0001")), "");
        // Circle is also one of the buttons that choose the card, so the message must not close on
        // it before a valid choice is made.
        message.closesOnCircle = false;
    }
    phase = kChooseCard;
}

void SpeedGame::StepChooseCard() {
    if (!CasinoButtonPressed(kPile1Buttons | kPile0Buttons)) return;
    SpeedPlayer& me = players[kPlayer];
    // Pile 1 is empty by now, so this refuses only an empty slot or a card in motion, whatever the
    // rank.
    if (!CanPlaySelected(&piles[1], &me)) {
        CasinoSound::PlaySe(kCueRefused, 0.0f);
        return;
    }
    CasinoSound::PlaySe(kSpeedGameCueChosen, 0.0f);
    // Stored because the cursor can still move during the start signal and the wait before the
    // flip.
    chosenSlot = me.hand->GetCursor();
    if (resource) {
        MessageMenu& message = *resource->menus.GetMessageMenu();
        message.closesOnCircle = true;
        message.StartClose();
        // Gone at once, without its closing animation.
        message.Close();
    }
    phase = kStartSignal;
}

void SpeedGame::Draw() {
    players[kPlayer].Draw();
    players[kOpponent].Draw();
    piles[0].Draw();
    piles[1].Draw();
    penalty->Draw();
    stockFrame->Draw();
    chipFrame->Draw();
}
