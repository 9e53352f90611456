/*
 * Checks how a player's hand takes, moves, flips, draws and resets its cards, and how the base
 * game class sets up and ends a table. The hand tests deal from one deck into a small hand whose
 * sprites come from a resource with empty card layouts. The game tests run Init, StartRound and
 * Term on that same resource and watch the deck, the sprite pools, the bet numbers and the hook
 * counts. Hands and games are released by the tests themselves, before the fixture's resource goes
 * away.
 */
#include <gtest/gtest.h>

#include "casino_test_env.h"
#include "hostcore/control/NodeCloneControl.h"
#include "scene/casino/common/AbstractCasinoGame.h"
#include "scene/casino/common/CasinoCpu.h"
#include "scene/casino/common/CasinoResource.h"
#include "scene/casino/common/TrumpPlayer.h"

namespace {
using casino_test::CleanHost;
using casino_test::IdScene;

// A resource that loads nothing: its card layouts are empty layouts made here.
class SpriteOnlyResource : public CasinoResource {
public:
    // SetCurrent is given the address of a member, so this resource has to outlive the hands that
    // use the current card set.
    explicit SpriteOnlyResource(SceneCasino* scene) : CasinoResource(scene) {
        cardSprites.layoutA.cse.reset(new CSE);
        cardSprites.layoutB.cse.reset(new CSE);
        TrumpCseSet::SetCurrent(&cardSprites);
    }
    AbstractCasinoCseObjFactory* GetGameCseFactory() override { return nullptr; }
};

// The capacity is fixed by the constructor, and the counters show how often the base class calls
// its two hooks.
class Hand : public TrumpPlayer {
public:
    explicit Hand(int capacity) : capacity_(capacity) {}
    int GetCapacity() override { return capacity_; }
    void OnInit() override { ++inits; }
    void OnReset() override { ++resets; }
    int inits = 0, resets = 0;

private:
    int capacity_;
};

class HandTest : public CleanHost {
protected:
    // The order of these members matters: the resource takes the scene's address, so the scene is
    // built before it and destroyed after it.
    IdScene scene{110};
    SpriteOnlyResource resource{&scene};
    TrumpDeck deck;
    void SetUp() override {
        CleanHost::SetUp();
        deck.AddDeck();
    }
};

// Four cards are dealt to a hand of three. The fourth is dropped, so the count stays 3 and index 3
// gives null.
TEST_F(HandTest, TakesCardsUpToItsCapacity) {
    Hand hand(3);
    hand.Init(&resource);
    EXPECT_EQ(1, hand.inits);
    ASSERT_EQ(3u, hand.sprites.size());
    for (int i = 0; i < 4; ++i) hand.DealCard(deck.GetCard(unsigned(i)), 0, false, 0, 0, 600, 0.1f);
    EXPECT_EQ(3, hand.GetCount());
    EXPECT_EQ(deck.GetCard(2), hand.GetCard(2));
    EXPECT_EQ(nullptr, hand.GetCard(3));
    hand.Release();
    EXPECT_TRUE(hand.sprites.empty());
}

// The third card rests at 100 + 2 * 20 = 140 and starts at x 240. It alone is dealt with the flag
// that turns a card on landing, so the second one keeps face 1.
TEST_F(HandTest, DealtCardFliesToItsRestingPlaceAndTurnsOnArrival) {
    Hand hand(3);
    hand.Init(&resource);
    hand.SetBasePosition(100.0f, 50.0f);
    hand.stepX = 20.0f;
    for (int i = 0; i < 3; ++i) hand.DealCard(deck.GetCard(unsigned(i)), 1, i == 2, 240.0f, 0.0f, 600.0f, 0.25f);
    TrumpObj* third = hand.GetSprite(2);
    EXPECT_EQ(140.0f, third->target.x);
    EXPECT_EQ(50.0f, third->target.y);
    EXPECT_EQ(240.0f, third->position.x);
    EXPECT_TRUE(hand.IsMoving());
    int frames = 0;
    // The frame limit turns a card that never lands into a failure instead of an endless loop.
    while (hand.IsMoving() && frames < 200) {
        hand.Update();
        ++frames;
    }
    EXPECT_LT(frames, 200);
    EXPECT_EQ(140.0f, third->position.x);
    EXPECT_EQ(0, third->face);  // dealt face down, turned up on landing
    EXPECT_EQ(1, hand.GetSprite(1)->face);
    hand.Release();
}

// The sprites outlive a reset and lose only their card. A `resets` count of 1 also shows that Init
// does not call OnReset.
TEST_F(HandTest, ResetEmptiesTheHandAndKeepsSpritePositions) {
    Hand hand(2);
    hand.Init(&resource);
    hand.SetBasePosition(30.0f, 40.0f);
    hand.DealCard(deck.GetCard(0), 0, false, 30.0f, 40.0f, 600.0f, 0.0f);
    hand.active = false;
    hand.Reset();
    EXPECT_EQ(0, hand.GetCount());
    EXPECT_EQ(nullptr, hand.GetSprite(0)->card);
    EXPECT_TRUE(hand.active);
    EXPECT_EQ(30.0f, hand.GetSprite(0)->position.x);
    EXPECT_EQ(1, hand.resets);
    hand.Release();
}

TEST_F(HandTest, InactiveHandDoesNotMoveButStillDraws) {
    resource.cardSprites.Build(2, 0, 0, 0, 0);
    Hand hand(1);
    hand.Init(&resource);
    hand.DealCard(deck.GetCard(0), 0, false, 0.0f, 0.0f, 600.0f, 0.0f);
    // Gives the sprite a real move to make, so that a position still at 0 after Update comes from
    // `active` being false.
    hand.GetSprite(0)->target.x = 300.0f;
    hand.GetSprite(0)->StartMove(600.0f);
    hand.active = false;
    hand.Update();
    EXPECT_EQ(0.0f, hand.GetSprite(0)->position.x);
    hand.Draw();
    EXPECT_EQ(1u, NodeCloneControl::Draws().size());
    hand.StartFlipAll(0.1f);
    hand.Reset();
    hand.StartFlipAll(0.1f);  // sprites without a card turn, and stay invisible
    // The draw recorded above would otherwise still be in the list and hide whether this Draw
    // added one.
    NodeCloneControl::ClearDraws();
    hand.Draw();
    EXPECT_TRUE(NodeCloneControl::Draws().empty());
    EXPECT_TRUE(hand.IsMoving());
    hand.Release();
}

// A game of two decks and six big cards that counts its hooks.
class CountingGame : public AbstractCasinoGame {
public:
    void Update() override {}
    void Draw() override {}
    void OnInit() override { ++inits; }
    void OnTerm() override { ++terms; }
    // Uses `deck`, so Init must have built the deck before it starts the first round.
    void OnNewRound() override {
        ++rounds;
        deck->Shuffle();
        drawPosition = 0;
    }
    int GetDeckCount() override { return 2; }
    int GetBigCardCount() override { return 6; }
    int inits = 0, terms = 0, rounds = 0;
};

// Two decks of 52 give the 104 cards. Init clears the bet, the payout and the used item.
TEST_F(HandTest, GameInitBuildsDeckAndPoolsClearsTheBetAndStartsARound) {
    resource.betInfo.bet = 500;
    resource.betInfo.minBet = 100;
    resource.betInfo.maxBet = 1000;
    resource.betInfo.payoutAmount = 5;
    resource.usedItemKind = 256;
    CountingGame game;
    game.Init(&resource);
    EXPECT_EQ(104u, game.deck->GetCount());
    EXPECT_EQ(6u, resource.cardSprites.GetPoolSize(TrumpCseSet::kBigCards));
    EXPECT_EQ(0u, resource.cardSprites.GetPoolSize(TrumpCseSet::kSmallCards));
    EXPECT_EQ(1, game.inits);
    EXPECT_EQ(1, game.rounds);
    EXPECT_EQ(1, game.roundActive);
    EXPECT_EQ(0, resource.betInfo.bet);
    EXPECT_EQ(0, resource.betInfo.payoutAmount);
    EXPECT_EQ(0, resource.usedItemKind);

    // StartRound differs from Init: the bet of 300 and its limits survive, while the lost and
    // returned amounts and the used item are cleared.
    resource.betInfo.bet = 300;
    resource.betInfo.lostAmount = 300;
    resource.betInfo.returnedAmount = 1;
    resource.usedItemKind = 257;
    // Set to 0 by hand, so that the 1 checked below must come from StartRound.
    game.roundActive = 0;
    game.StartRound();
    EXPECT_EQ(300, resource.betInfo.bet);
    EXPECT_EQ(100, resource.betInfo.minBet);
    EXPECT_EQ(1000, resource.betInfo.maxBet);
    EXPECT_EQ(0, resource.betInfo.lostAmount);
    EXPECT_EQ(0, resource.betInfo.returnedAmount);
    EXPECT_EQ(0, resource.usedItemKind);
    EXPECT_EQ(1, game.roundActive);

    game.Term();
    EXPECT_EQ(1, game.terms);
    EXPECT_EQ(nullptr, game.deck);
    EXPECT_EQ(nullptr, game.resource);
    EXPECT_EQ(0u, resource.cardSprites.GetPoolSize(TrumpCseSet::kBigCards));
    // A second Init after Term gives the same numbers, so nothing piles up: the pool holds 6
    // cards, not 12.
    game.Init(&resource);
    EXPECT_EQ(104u, game.deck->GetCount());
    EXPECT_EQ(6u, resource.cardSprites.GetPoolSize(TrumpCseSet::kBigCards));
    game.Term();
}

// A table written with the other names of the set-up hooks.
class SetupNamedGame : public AbstractCasinoGame {
public:
    void Update() override {}
    void Draw() override {}
    void Setup() override { ++setups; }
    void Shutdown() override { ++shutdowns; }
    void NewRound() override { ++rounds; }
    int GetDeckCount() override { return 1; }
    int GetBigCardCount() override { return 0; }
    int setups = 0, shutdowns = 0, rounds = 0;
};

// Init starts one round and StartRound another, hence 2 rounds for 1 set-up.
TEST_F(HandTest, TablesMayAnswerTheSetupShutdownAndNewRoundNames) {
    SetupNamedGame game;
    game.Init(&resource);
    game.StartRound();
    game.Term();
    EXPECT_EQ(1, game.setups);
    EXPECT_EQ(2, game.rounds);
    EXPECT_EQ(1, game.shutdowns);
}

TEST(CasinoCpu, BaseReleaseDoesNothing) {
    CasinoCpu* cpu = new CasinoCpu;
    // Release must not free the object, since the delete that follows would then free it twice.
    cpu->Release();
    delete cpu;
}
}  // namespace
