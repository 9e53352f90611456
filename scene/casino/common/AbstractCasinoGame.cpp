/*
 * Takes a card game from set-up to its end: Init stores the resource, builds the deck, calls the
 * derived class's OnInit and starts the first round. Term calls OnTerm first, while the deck and
 * resource are still there.
 */
#include "scene/casino/common/AbstractCasinoGame.h"

#include "scene/casino/common/CasinoResource.h"

AbstractCasinoGame::AbstractCasinoGame() {}
AbstractCasinoGame::~AbstractCasinoGame() {}

void AbstractCasinoGame::Init(CasinoResource* res) {
    factory = res ? res->GetGameCseFactory() : nullptr;
    resource = res;
    BuildDeck();
    OnInit();
    // StartRound leaves the bet alone, so it is cleared here.
    if (resource) resource->betInfo.bet = 0;
    StartRound();
}

void AbstractCasinoGame::Term() {
    OnTerm();
    ReleaseDeck();
    factory = nullptr;
    resource = nullptr;
}

void AbstractCasinoGame::StartRound() {
    roundActive = 1;
    if (resource) {
        resource->betInfo.payoutAmount = 0;
        resource->betInfo.lostAmount = 0;
        resource->betInfo.returnedAmount = 0;
        resource->usedItemKind = 0;
    }
    // Runs last, so the derived class starts from cleared amounts and no used item.
    OnNewRound();
}

void AbstractCasinoGame::BuildDeck() {
    delete deck;
    deck = new TrumpDeck;
    deck->Init();
    deck->AddDecks(GetDeckCount(), GetExtraCount());
    if (resource)
        resource->cardSprites.Build(GetBigCardCount(), GetSmallCardCount(), GetCursor1Count(), GetCursor2Count(),
                                    GetFreecellCursorCount());
}

void AbstractCasinoGame::ReleaseDeck() {
    // Needs the resource, which is why Term clears that pointer only after this call.
    if (resource) resource->cardSprites.Release();
    if (deck) {
        deck->Term();
        delete deck;
        deck = nullptr;
    }
}
