// A minimal table on the framework, played through: it opens the tests'
// card-game package, takes a bet, deals two cards that turn up on landing,
// pays twice the bet and leaves the scene.
#include <gtest/gtest.h>

#include "casino_test_env.h"
#include "host/CasinoSession.h"
#include "host/GameData.h"
#include "host/Pad.h"
#include "host/PlayRecords.h"
#include "host/PlayerMoney.h"
#include "hostcore/control/DiskControl.h"
#include "hostcore/control/NodeCloneControl.h"
#include "hostcore/control/SceneManagerControl.h"
#include "hostcore/control/SecondHeapControl.h"
#include "scene/casino/common/AbstractCasinoCsv.h"
#include "scene/casino/common/AbstractCasinoGame.h"
#include "scene/casino/common/BetMenu.h"
#include "scene/casino/common/CasinoState.h"
#include "scene/casino/common/ResultMenu.h"
#include "scene/casino/common/TrumpPlayer.h"
#include "test_paths.h"

namespace {
using casino_test::CleanHost;
using casino_test::Frame;

// Rows 0, 1 and 2 of the table hold the hand's x, its y and the step between two cards.
class MiniPosCsv : public AbstractCasinoPosCsv {
public:
    const char* GetPath() override { return "casino/test_pos.csv"; }
    const char* GetFileName() override { return "test_pos.csv"; }
};

class MiniHand : public TrumpPlayer {
public:
    int GetCapacity() override { return 2; }
};

class MiniGame : public AbstractCasinoGame {
public:
    void Update() override { hand.Update(); }
    void Draw() override { hand.Draw(); }
    void OnInit() override {
        // The load has to come before the three reads below, because a row that cannot be read
        // gives 0 and both cards would then lie on one spot.
        table.Load(&resource->configFile);
        hand.Init(resource);
        hand.SetBasePosition(table.GetFloat(0), table.GetFloat(1));
        hand.stepX = table.GetFloat(2);
    }
    void OnTerm() override {
        hand.Release();
        table.Release();
    }
    void OnNewRound() override {
        hand.Reset();
        deck->Shuffle();
        // Dealing restarts at the first card of the shuffled deck, so the round's two cards are
        // deck cards 0 and 1, which the test looks up again after the deal.
        drawPosition = 0;
    }
    int GetDeckCount() override { return 1; }
    int GetBigCardCount() override { return 2; }
    // Each call takes the card at drawPosition and moves on by one, so the two calls in DealState
    // deal different cards.
    void Deal() { hand.DealCard(deck->GetCard(unsigned(drawPosition++)), 1, true, 240.0f, 0.0f, 600.0f, 0.25f); }

    MiniPosCsv table;
    MiniHand hand;
};

class MiniResource : public CasinoResource {
public:
    explicit MiniResource(SceneCasino* scene) : CasinoResource(scene) {}
    void Init() override {
        // The base class goes first, since it loads the configuration pack that MiniGame::OnInit
        // reads its positions from.
        CasinoResource::Init();
        game.Init(this);
    }
    void Release() override {
        // The reverse of Init: the game gives up its hand and table while the shared parts still
        // exist.
        game.Term();
        CasinoResource::Release();
    }
    AbstractCasinoCseObjFactory* GetGameCseFactory() override { return &commonFactory; }
    MiniGame game;
};

class BetState : public CasinoState {
public:
    using CasinoState::CasinoState;
    void Enter() override { resource->menus.GetBetMenu()->Open(); }
    void Leave() override {}
    void Update(float dt) override {
        CasinoState::Update(dt);
        resource->menus.Update();
        // A state hands over by writing the next id into stateId; NewState turns 1 into a
        // DealState. The menu closes itself once a bet is settled.
        if (!resource->menus.GetBetMenu()->IsOpen()) resource->stateId = 1;
    }
    void Draw() override { resource->menus.Draw(); }
};

class DealState : public CasinoState {
public:
    // The constructor takes a MiniResource, not the base type, to reach the game member that
    // MiniResource adds.
    DealState(MiniResource* r) : CasinoState(r), game(&r->game) {}
    void Enter() override {
        game->Deal();
        game->Deal();
    }
    void Leave() override {}
    void Update(float dt) override {
        CasinoState::Update(dt);
        game->Update();
        // The state lasts until both cards have landed, so the payout is not set while a card is
        // still on its way.
        if (game->hand.IsMoving()) return;
        // A bet of 100 gives a payout of 200. It is stored before the state changes because the
        // result menu works from it.
        resource->betInfo.payoutAmount = 2 * resource->betInfo.bet;
        resource->stateId = 2;
    }
    void Draw() override { game->Draw(); }
    MiniGame* game;
};

class ResultState : public CasinoState {
public:
    ResultState(MiniResource* r) : CasinoState(r), game(&r->game) {}
    void Enter() override { resource->menus.GetResultMenu()->Open(); }
    void Leave() override {}
    void Update(float dt) override {
        CasinoState::Update(dt);
        resource->menus.Update();
        // The menu stays closed on later updates, so without left each further update would ask
        // the scene to leave again.
        if (!resource->menus.GetResultMenu()->IsOpen() && !left) {
            left = true;
            resource->scene->Leave();
        }
    }
    void Draw() override {
        // The cards are drawn first so that the result window lies over them.
        game->Draw();
        resource->menus.Draw();
    }
    MiniGame* game;
    bool left = false;
};

class MiniScene : public CasinoGameScene {
public:
    // Id 110 selects game index 0, whose winnings go to play record 17, the one read at the end of
    // the test.
    int GetSceneId() override { return 110; }
    // The cast holds because NewResource below makes nothing but a MiniResource.
    MiniResource* Resource() { return static_cast<MiniResource*>(resource_); }

protected:
    CasinoResource* NewResource() override { return new MiniResource(this); }
    // The ids are the stateId values written by the states: 0 bets, 1 deals and 2 shows the
    // result. Any other id gives null.
    CasinoState* NewState(int id) override {
        switch (id) {
            case 0:
                return new BetState(resource_);
            case 1:
                return new DealState(Resource());
            case 2:
                return new ResultState(Resource());
            default:
                return nullptr;
        }
    }
};

class MiniTableTest : public CleanHost {
protected:
    void SetUp() override {
        CleanHost::SetUp();
        DiskControl::SetRoot(CASINO_FIXTURE_DISC);
        // Limits and chips are stored before a test calls Initialize, which copies them into
        // betInfo.
        CasinoSessionPtr->SetS32(CasinoSession::kMinBet, 100);
        CasinoSessionPtr->SetS32(CasinoSession::kMaxBet, 1000);
        PlayerDataPtr->SetS32(CasinoChips::kChips, 1000);
    }
    void Run(uint32_t held = 0) {
        Frame(held);
        scene->Update();
    }
    // Frames until `done` holds; false after `limit` frames.
    template <class Done>
    bool RunUntil(Done done, int limit = 600) {
        // The condition is tested before each frame, so one that already holds uses up no frame,
        // and once more after the last frame.
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Run();
        }
        return done();
    }
    void Press(uint32_t button) {
        // A frame with nothing held comes first, so that the button counts as newly pressed in the
        // next one.
        Run(0);
        Run(button);
    }
    MiniScene* scene = nullptr;
};

TEST_F(MiniTableTest, BetsDealsShowsTheCardsAndPaysTheResult) {
    scene = new MiniScene;
    scene->Initialize();
    MiniResource* res = scene->Resource();
    ASSERT_NE(nullptr, res);
    EXPECT_TRUE(Console::Errors().empty()) << Console::Text();
    EXPECT_EQ(120.5f, res->game.hand.baseX);  // from the configuration pack
    BetMenu* bet = res->menus.GetBetMenu();
    EXPECT_TRUE(bet->IsOpen());

    // The press must wait for step 2, where the menu takes the choice; step 5 below is where it
    // takes the amount.
    ASSERT_TRUE(RunUntil([&] { return bet->step == 2; }));
    EXPECT_EQ(1u, HostTrace::Count("SceneManager::EndLoading"));
    Press(kPadCircle);  // BET
    ASSERT_TRUE(RunUntil([&] { return bet->step == 5; }));
    Press(kPadCircle);  // the table minimum
    ASSERT_TRUE(RunUntil([&] { return res->stateId == 1; }));
    EXPECT_EQ(100, res->betInfo.bet);
    // The stake leaves the chips when the bet is made: 1000 - 100 = 900.
    EXPECT_EQ(900, res->betInfo.GetPlayerChips());

    ASSERT_TRUE(RunUntil([&] { return res->stateId == 2; }));
    // Both cards landed at their places and turned face up.
    const TrumpObj* second = res->game.hand.GetSprite(1);
    // The second card lies one step to the right of the first: 120.5 + 24 = 144.5.
    EXPECT_EQ(144.5f, second->position.x);
    EXPECT_EQ(136.0f, second->position.y);
    EXPECT_EQ(0, second->face);
    // Earlier frames drew the cards too, so the record is emptied to leave just the next frame's
    // two draws.
    NodeCloneControl::ClearDraws();
    Run();
    ASSERT_EQ(2u, NodeCloneControl::Draws().size());
    for (int i = 0; i < 2; ++i) {
        const TrumpCard* card = res->game.deck->GetCard(unsigned(i));
        // The frame shown is suit * 13 + number, so suit 2 with number 5 would be frame 31. Draws
        // come in dealing order, which lets draw i be compared with deck card i.
        EXPECT_EQ(float(card->GetSuit() * 13 + card->GetNumber()), NodeCloneControl::Draws()[size_t(i)].frame);
    }
    // The draw is recorded in whole pixels, so 144.5 becomes 144.
    EXPECT_EQ(144, NodeCloneControl::Draws()[1].x);

    ResultMenu* result = res->menus.GetResultMenu();
    ASSERT_TRUE(RunUntil([&] { return result->step == 4; }));
    Press(kPadCircle);
    ASSERT_TRUE(RunUntil([&] { return SceneManagerControl::EndRequests() > 0; }));
    EXPECT_EQ(3, SceneManagerControl::Transition());
    // The 900 chips left after the bet plus the payout of 200.
    EXPECT_EQ(1100, res->betInfo.GetPlayerChips());
    // The record takes the whole payout, not the net gain of 100.
    EXPECT_EQ(200, PlayRecords_GetValue(PlayRecordsPtr, 17));
    // One event for each state entered: bet, deal and result.
    EXPECT_EQ(3u, HostTrace::EventCount("Casino::State"));

    scene->Finalize();
    DestroyScene(scene, 1);
    // Counted after the scene is finalized and destroyed, so a block or clone that is still held
    // would show here.
    EXPECT_EQ(0u, SecondHeapControl::Blocks());
    EXPECT_EQ(0u, NodeCloneControl::LiveClones());
    EXPECT_TRUE(Console::Errors().empty()) << Console::Text();
}
}  // namespace
