// The rules base of every card table: on Init it builds the game's deck,
// has the resource's card-sprite pools cloned in the game's sizes, runs the
// game's own set-up and starts the first round.
#pragma once
#include "scene/casino/common/TrumpDeck.h"

class AbstractCasinoCseObjFactory;
class CasinoResource;

class AbstractCasinoGame {
public:
    AbstractCasinoGame();
    virtual ~AbstractCasinoGame();
    AbstractCasinoGame(const AbstractCasinoGame&) = delete;
    AbstractCasinoGame& operator=(const AbstractCasinoGame&) = delete;

    // roundActive 1; the round's settlement and the item in use cleared
    // (the bet is kept); then OnNewRound.
    virtual void StartRound();
    virtual void Update() = 0;
    virtual void Draw() = 0;
    // The game's own set-up, release and new-round preparation. A table
    // answers either these or the names below (Setup, Shutdown, NewRound).
    virtual void OnInit() { Setup(); }
    virtual void OnTerm() { Shutdown(); }
    virtual void OnNewRound() { NewRound(); }
    virtual int GetDeckCount() = 0;
    // Handed to TrumpDeck::AddDecks, where it has no effect.
    virtual int GetExtraCount() { return GetDeckOption(); }
    // Pool sizes: the most sprites of each kind drawn in one frame.
    virtual int GetBigCardCount() = 0;
    virtual int GetSmallCardCount() { return 0; }
    virtual int GetCursor1Count() { return 0; }
    virtual int GetCursor2Count() { return 0; }
    virtual int GetFreecellCursorCount() { return 0; }
    virtual void Setup() {}
    virtual void Shutdown() {}
    virtual void NewRound() {}
    virtual int GetDeckOption() { return 0; }

    void Init(CasinoResource* res);
    void Term();

    AbstractCasinoCseObjFactory* factory = nullptr;
    CasinoResource* resource = nullptr;
    TrumpDeck* deck = nullptr;
    // The next card to deal; the game's own (the base never touches it).
    int drawPosition = 0;
    int roundActive = 0;

private:
    void BuildDeck();
    void ReleaseDeck();
};
