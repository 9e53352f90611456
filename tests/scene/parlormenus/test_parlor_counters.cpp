// The counters: the casino's table list, limits, seating and chip purchase,
// the den's games and stakes, the mahjong points, the pachinko parlours and
// the help pages the guide shows.
#include <memory>

#include "host/CasinoSession.h"
#include "host/GuideOverlay.h"
#include "host/HonourRecord.h"
#include "host/Layout.h"
#include "host/MessageWindow.h"
#include "host/NameHash.h"
#include "host/Pad.h"
#include "host/PlayerMoney.h"
#include "host/SceneManager.h"
#include "hostcore/control/Draw2DControl.h"
#include "hostcore/control/GuideOverlayControl.h"
#include "hostcore/control/MatrixStackControl.h"
#include "hostcore/control/MessageWindowControl.h"
#include "hostcore/control/SceneManagerControl.h"
#include "parlor_test_env.h"
#include "scene/parlormenus/counters/Counters.h"
#include "scene/tilehall/parlour/mj_save_system.h"

namespace {
// Drives the four counter scenes without pad input: most tests open a scene through CounterTest,
// then call its state's ChangeMenu, OnCursorMove and OnDecide directly. What comes of it is read
// back from the player's money and chips, the casino session, the message history, the pending
// scene queue and the recorded host calls. All of these are shared by the whole process, so a test
// sets the balances it needs before the decision, and clears the trace or notes a count before the
// calls it wants to measure. A message is answered before the next menu step, and a scene is
// finalized before another is opened over it. The two helpers near the end run a scene of their
// own on the stack, to look only at the calls of its entry or its release.
const char* ParlorText(const char* label) { return MessageTable::GetText(HashName(label)); }

// One fixture serves all the counters because their states share the same shape: ChangeMenu,
// OnDecide, a listBox and a requested menu. A new scene type fits if it has Initialize, Finalize
// and a GetState that returns such a state.
template <class Scene>
class CounterTest : public parlor_test::ParlorHost {
protected:
    // The request goes in before the scene is built, so that arg1 is there as its first argument
    // when Initialize runs. A scene opened earlier is replaced but not finalized here; a test that
    // opens twice calls Finalize first. The state pointer is taken anew each time, since the old
    // one belonged to the old scene.
    void Open(int arg1 = 0) {
        const SceneRequest request = {0, {arg1, 0, 0}};
        SceneManagerControl::OpenScene(&request);
        scene.reset(new Scene());
        scene->Initialize();
        state = scene->GetState();
        ASSERT_NE(nullptr, state);
    }
    void TearDown() override {
        if (scene) scene->Finalize();
        scene.reset();
        ParlorHost::TearDown();
    }
    // -1 means there is no list at all, which keeps it apart from an empty list's 0; RowOfValue's
    // loop runs zero times for either.
    int Rows() { return state->listBox ? state->listBox->GetItems()->Count() : -1; }
    // Finds a row by the value it carries, not by its position, so null tells that the list does
    // not offer that choice.
    ListBoxItem* RowOfValue(int value) {
        for (int r = 0; r < Rows(); ++r)
            if (state->listBox->GetItems()->At(r)->GetValue() == value) return state->listBox->GetItems()->At(r);
        return nullptr;
    }
    // Confirms the row of `value` in the current list.
    void Decide(int value) {
        // The handler is called directly, so this does not move the cursor; the purchase tests
        // place it themselves with SetCursor first.
        ListBoxItem* item = RowOfValue(value);
        ASSERT_NE(nullptr, item) << value;
        state->OnDecide(state->listBox, item);
    }
    // Needs at least one message in the history, as back() on an empty one is undefined; tests
    // that count messages assert the count before calling this.
    const std::string& LastMessage() { return MessageWindowControl::History().back().text; }
    std::unique_ptr<Scene> scene;
    // The type is worked out from GetState without building a scene. The pointer is usable only
    // while the scene it came from lives.
    decltype(std::declval<Scene>().GetState()) state = nullptr;
};

using CasinoCounter = CounterTest<SceneCasinomenu>;

TEST_F(CasinoCounter, HonourFortySixOpensTheThirdTablesOnce) {
    Open();
    state->ChangeMenu(CasinomenuMainState::kTables);
    EXPECT_EQ(12, Rows());
    // Table values are 3 * game + table, so 2 is the third table of game 0. Six games with two
    // tables give the 12 rows, and with the third ones 18.
    EXPECT_EQ(nullptr, RowOfValue(2));
    scene->Finalize();
    HonourRecord::Award(HonourRecordPtr, 46);
    // Counted after the award and before the second opening, so the one message more can only come
    // from the opening itself.
    const size_t shown = MessageWindowControl::History().size();
    Open();
    ASSERT_EQ(shown + 1, MessageWindowControl::History().size());
    EXPECT_EQ(ParlorText("GZ0_0012"), LastMessage());
    EXPECT_TRUE(CasinoSession::TestFlag(CasinoSessionPtr, CasinoSession::kFlagsA, CasinoSession::kHighTablesOpen));
    MessageWindowControl::Answer(0);
    state->ChangeMenu(CasinomenuMainState::kTables);
    EXPECT_EQ(18, Rows());
    scene->Finalize();
    // The third opening finds the flag set by the second, so the history must not grow again.
    Open();
    EXPECT_EQ(shown + 1, MessageWindowControl::History().size()) << "told once";
}

TEST_F(CasinoCounter, APokerTableWritesItsStakesAndKeepsTheLimits) {
    Open();
    state->ChangeMenu(CasinomenuMainState::kTables);  // roulette's first table highlighted: 10-100
    // 16 is 3 * 5 + 1, the second table of game 5, poker.
    state->OnCursorMove(state->listBox, RowOfValue(16));
    GameRecord* s = CasinoSessionPtr;
    EXPECT_EQ(200, s->S32(CasinoSession::kAnte));
    EXPECT_EQ(100, s->S32(CasinoSession::kRaise));
    EXPECT_EQ(200, s->S32(CasinoSession::kRaise2));
    EXPECT_EQ(1, s->S32(CasinoSession::kTableFlag));
    // Still the 10 and 100 of the roulette table highlighted first: poker writes its ante and
    // raises to fields of their own and leaves the bet limits alone.
    EXPECT_EQ(10, s->S32(CasinoSession::kMinBet));
    EXPECT_EQ(100, s->S32(CasinoSession::kMaxBet));
    // Going back to the first table shows that the stakes and the table flag are written again on
    // each move, the flag returning to 0.
    state->OnCursorMove(state->listBox, RowOfValue(15));  // poker's first table
    EXPECT_EQ(100, s->S32(CasinoSession::kAnte));
    EXPECT_EQ(10, s->S32(CasinoSession::kRaise));
    EXPECT_EQ(100, s->S32(CasinoSession::kRaise2));
    EXPECT_EQ(0, s->S32(CasinoSession::kTableFlag));
}

TEST_F(CasinoCounter, TenChipsSeatAtEveryFirstTableButPoker) {
    Open();
    for (int game = 0; game < 6; ++game) {
        // 9 and 10 lie on either side of the first tables' minimum of 10. Poker refuses both.
        for (int chips : {9, 10}) {
            // The queue is emptied on each pass, so the 2 or 0 counted below belongs to this
            // decision alone.
            SceneManagerControl::Reset();
            SetCasinoChips(PlayerDataPtr, chips, 99999999);
            state->ChangeMenu(CasinomenuMainState::kTables);
            const size_t shown = MessageWindowControl::History().size();
            Decide(3 * game);
            const bool seated = game != CasinomenuMainState::kPokerGame && chips == 10;
            EXPECT_EQ(seated ? 2u : 0u, SceneManagerControl::Pending().size()) << game << " " << chips;
            if (!seated) {
                ASSERT_EQ(shown + 1, MessageWindowControl::History().size());
                EXPECT_EQ(ParlorText("GZ0_0002"), LastMessage());
                MessageWindowControl::Answer(0);
            }
            // Taking a seat leaves a menu change requested. Setting the request back to the
            // current menu cancels it, so the same open scene can serve the next pass.
            state->requested = state->current;
        }
    }
}

TEST_F(CasinoCounter, ChoosingATableQueuesItBeforeTheCounter) {
    SetCasinoChips(PlayerDataPtr, 5000, 99999999);
    Open();
    state->ChangeMenu(CasinomenuMainState::kTables);
    Decide(3);  // blackjack's first table
    const auto& pending = SceneManagerControl::Pending();
    ASSERT_EQ(2u, pending.size());
    // The order matters: the table stands first in the queue and the counter, 119, behind it, so
    // the player comes back to the counter after the game.
    EXPECT_EQ(110, pending[0].sceneId);
    EXPECT_EQ(119, pending[1].sceneId);
    EXPECT_EQ(0, pending[1].arg[0]);
    EXPECT_EQ(CasinomenuMainState::kLeave, state->requested);
}

// A purchase is asked for below the cap; what passes the cap is lost and the
// full price is paid.
TEST_F(CasinoCounter, APurchaseStopsAtTheCapAndCostsItsFullPrice) {
    struct Case {
        int chips, money;
        const char* message;
        int chipsAfter, moneyAfter;
    };
    // Row 3 sells 1,000 chips for 100,000. In the first case 99,999,000 + 1,000 would be
    // 100,000,000, one over the cap, so 999 are credited while the money still falls from 500,000
    // to 400,000. The third case is a single unit short of the price.
    const Case cases[] = {
        {99999000, 500000, "GZ0_0005", 99999999, 400000},  // 1,000 more pass the cap: 999 kept
        {99999999, 500000, "GZ0_0004", 99999999, 500000},  // at the cap: nothing to buy
        {1000, 99999, "GZ0_0003", 1000, 99999},            // not enough money
        {1000, 100000, "GZ0_0005", 2000, 0},               // asked, then bought with the last money
    };
    Open();
    for (const Case& c : cases) {
        SetCasinoChips(PlayerDataPtr, c.chips, 99999999);
        SetMoney(PlayerDataPtr, c.money);
        state->ChangeMenu(CasinomenuMainState::kChips);
        state->listBox->SetCursor(3);
        Decide(3);
        EXPECT_EQ(ParlorText(c.message), LastMessage());
        // The same answer accepts the purchase question and dismisses the two refusals, so the
        // balances are compared after it in all cases.
        MessageWindowControl::Answer(0);
        EXPECT_EQ(c.chipsAfter, GetCasinoChips(PlayerDataPtr)) << c.message;
        EXPECT_EQ(c.moneyAfter, GetMoney(PlayerDataPtr)) << c.message;
    }
}

TEST_F(CasinoCounter, PokerHelpText204WaitsForTheHighTables) {
    Open();
    state->ChangeMenu(CasinomenuMainState::kTables);
    // Help indices run one below the game numbers here: blackjack, game 1, has 0 and poker, game
    // 5, has 4. Poker's block holds the texts 204 and 205, both on page 0.
    state->helpIndex = 4;
    HostTrace::Reset();
    state->OnGuideText(&state->guide, 0, nullptr);
    ASSERT_EQ(1u, HostTrace::Count("TextRenderer::DrawTextStyled"));
    EXPECT_EQ(ParlorText("GH5_0205"), HostTrace::Last("TextRenderer::DrawTextStyled")->args[0].Text());
    CasinoSession::SetFlag(CasinoSessionPtr, CasinoSession::kFlagsA, CasinoSession::kHighTablesOpen);
    state->OnGuideText(&state->guide, 0, nullptr);
    // The trace was not cleared in between: one text from the first call plus two from the second
    // make 3.
    EXPECT_EQ(3u, HostTrace::Count("TextRenderer::DrawTextStyled"));
}

TEST_F(CasinoCounter, HelpPagesPlacePicturesNumberFromOneAndSkipOtherKinds) {
    // Cleared before the opening, because the copies checked below are made while the scene loads
    // its archive.
    HostTrace::Reset();
    Open();
    // Each help block of the archive is taken whole by the console's copy.
    size_t copies = 0;
    for (const TraceRecord& r : HostTrace::Calls())
        if (r.op == "SystemMemcpy") {
            EXPECT_EQ(r.args[0].AsInt(), 1024);
            ++copies;
        }
    // Without this the loop above would pass even if no copy had been recorded.
    EXPECT_GE(copies, 1u);
    state->helpIndex = 0;  // blackjack: block of entry 21
    CSE layout;
    state->OnGuidePage(&state->guide, 0, &layout);
    // The record says 10.6 and 20.9; the fractions are dropped, not rounded, when the picture is
    // placed.
    EXPECT_EQ(10.0f, layout.GetNodeById(1604)->X());
    EXPECT_EQ(20.0f, layout.GetNodeById(1604)->Y());
    EXPECT_EQ("1", layout.GetNodeById(255)->Text());
    EXPECT_EQ("/", layout.GetNodeById(256)->Text());
    EXPECT_EQ("1", layout.GetNodeById(257)->Text());
    EXPECT_EQ("", layout.GetNodeById(9)->Text());  // kind 2: never placed
    HostTrace::Reset();
    state->OnGuideText(&state->guide, 0, nullptr);
    // Page 0 of the block has one record of each kind, and page 1 has a text too. A single draw
    // therefore also shows that the other page's text stays out.
    ASSERT_EQ(1u, HostTrace::Count("TextRenderer::DrawTextStyled"));  // the kind-2 record draws nothing
    const TraceRecord* text = HostTrace::Last("TextRenderer::DrawTextStyled");
    EXPECT_EQ(ParlorText("GH1_0001"), text->args[0].Text());
    // In white at the record's place, at scale 4 inside one text block; the
    // scale before it comes back after.
    EXPECT_EQ(40.0, text->args[1].AsFloat());
    EXPECT_EQ(120.0, text->args[2].AsFloat());
    EXPECT_EQ(0xFFFFFFFFu, uint32_t(text->args[3].AsInt()));
    ASSERT_EQ(2u, HostTrace::Count("TextRenderer::SetScale"));
    // Index 1 is the call before the last: the scale is set to 4 first, and the last call puts the
    // old one back.
    EXPECT_EQ(4.0, HostTrace::Last("TextRenderer::SetScale", 1)->args[0].AsFloat());
    EXPECT_EQ(1.0f, Draw2DControl::TextScale());
    EXPECT_FALSE(Draw2DControl::InTextBlock());
    EXPECT_EQ(0u, MatrixStackControl::Depth());
}

TEST_F(CasinoCounter, TheGuideCallsTheStatesPageAndTextFillers) {
    Open();
    state->ChangeMenu(CasinomenuMainState::kTables);
    // Here the help is chosen by the cursor move, not by writing helpIndex, and the text is
    // reached through the guide's own Draw. This covers the link between list, state and guide
    // that the direct calls above bypass.
    state->OnCursorMove(state->listBox, RowOfValue(3));  // blackjack
    HostTrace::Reset();
    state->guide.Open();
    state->guide.Draw();
    EXPECT_EQ(1u, HostTrace::Count("TextRenderer::DrawTextStyled"));
    EXPECT_EQ(ParlorText("GH1_0001"), HostTrace::Last("TextRenderer::DrawTextStyled")->args[0].Text());
}

using DenCounter = CounterTest<SceneTobamenu>;

TEST_F(DenCounter, ARowQueuesTheDenThenItsGameAndStake) {
    Open();
    // Both amounts are enough for stake 0, and 99 is one token short of stake 1.
    for (int tokens : {10, 99}) {
        SetDenTokens(PlayerDataPtr, tokens);
        for (int v = 0; v < 6; ++v) {
            SceneManagerControl::Reset();
            state->ChangeMenu(TobamenuMainState::kGames);
            EXPECT_EQ(6, Rows());
            Decide(v);
            const auto& pending = SceneManagerControl::Pending();
            if (v % 2 == 1) {
                EXPECT_TRUE(pending.empty()) << "stake 1 needs 100 tokens";
                EXPECT_EQ(ParlorText("GZ7_0002"), LastMessage());
                MessageWindowControl::Answer(0);
                continue;
            }
            ASSERT_EQ(2u, pending.size()) << v;
            EXPECT_EQ(10, pending[0].sceneId);
            // A row's value is 2 * game + stake: value 4 is game 2 at stake 0 and queues the
            // arguments 10 and 0.
            EXPECT_EQ(8 + v / 2, pending[0].arg[0]);
            EXPECT_EQ(v % 2, pending[0].arg[1]);
            EXPECT_EQ(122, pending[1].sceneId);
            state->requested = state->current;
        }
    }
}

using MahjongCounter = CounterTest<SceneMahjongmenu>;

TEST_F(MahjongCounter, PointsBoughtWithTheLastMoneyAreTheParloursTip) {
    Open();
    SetMoney(PlayerDataPtr, 100000);
    SetMahjongPoints(MiniGameRecordsPtr, 5);
    state->ChangeMenu(MahjongmenuMainState::kPoints);
    state->listBox->SetCursor(1);
    Decide(1);
    MessageWindowControl::Answer(0);
    EXPECT_EQ(0, GetMoney(PlayerDataPtr));
    // Row 1 gives 100,000 points for 100,000 money, added to the 5 already held. The total is read
    // through the mahjong game's own save function, which shows that the counter and the game use
    // the same figure.
    EXPECT_EQ(100005, mj_SaveSystem_GetMahjongTip());
}

TEST_F(MahjongCounter, TheCursorComesBackToTheRowItLeftBy) {
    Open();
    // Leaving by row 1 first and by row 0 second shows that the cursor follows the latest menu
    // left, not a fixed row.
    state->ChangeMenu(MahjongmenuMainState::kShop);
    state->ChangeMenu(MahjongmenuMainState::kTop);
    EXPECT_EQ(1, state->listBox->cursorRow);
    state->ChangeMenu(MahjongmenuMainState::kPoints);
    state->ChangeMenu(MahjongmenuMainState::kTop);
    EXPECT_EQ(0, state->listBox->cursorRow);
}

using PachinkoCounter = CounterTest<ScenePachinkomenu>;

TEST_F(PachinkoCounter, TheParlourIndexPicksCaptionBackdropAndShop) {
    struct Case {
        int index;
        const char* caption;
        int row, shop;
    };
    // Index 7 has no parlour of its own and gets the same caption, backdrop and shop as index 0.
    for (const Case& c : {Case{1, "GZ8_1002", 40, 71}, Case{0, "GZ8_1001", 39, 30}, Case{7, "GZ8_1001", 39, 30}}) {
        Open(c.index);
        EXPECT_EQ(ParlorText(c.caption), GuideOverlayControl::PartText(6)) << c.index;
        EXPECT_EQ(c.row, state->background->GetAnimation());
        // CIRCLE comes back up whenever the guide is set up, the shop's return included.
        ASSERT_NE(nullptr, HostTrace::Last("GuideOverlay::SetButtonPressed"));
        EXPECT_EQ(kPadCircle, HostTrace::Last("GuideOverlay::SetButtonPressed")->args[0].i);
        EXPECT_EQ(0, HostTrace::Last("GuideOverlay::SetButtonPressed")->args[1].i);
        // Cleared so that exactly one OpenShop is counted for this parlour; the calls of earlier
        // passes are dropped.
        HostTrace::Reset();
        state->ChangeMenu(PachinkomenuMainState::kShop);
        ASSERT_EQ(1u, HostTrace::Count("ShopWindow::OpenShop"));
        EXPECT_EQ(c.shop, HostTrace::Last("ShopWindow::OpenShop")->args[1].i);
        scene->Finalize();
        scene.reset();
    }
}

// Each counter gives the shared texture manager's textures back last, after
// its archive: a table opened next starts from no counter picture.
template <class Scene>
std::vector<std::string> ReleaseCalls() {
    const SceneRequest request = {0, {1, 0, 0}};
    SceneManagerControl::OpenScene(&request);
    Scene scene;
    scene.Initialize();
    // Entry is over at this point, so what is recorded from here on is the release alone.
    // CallsAmong keeps order and repeats, so comparing with the two names also shows that each
    // call is made exactly once.
    HostTrace::Reset();
    scene.Finalize();
    return parlor_test::CallsAmong({"SoundSystem::UnloadBanks", "LayoutTextureManager::Clear"});
}
TEST_F(CasinoCounter, EveryCounterClearsTheSharedTexturesAfterItsSoundAndArchive) {
    const std::vector<std::string> want = {"SoundSystem::UnloadBanks", "LayoutTextureManager::Clear"};
    EXPECT_EQ(want, ReleaseCalls<SceneCasinomenu>());
    EXPECT_EQ(want, ReleaseCalls<SceneTobamenu>());
    EXPECT_EQ(want, ReleaseCalls<SceneMahjongmenu>());
    EXPECT_EQ(want, ReleaseCalls<ScenePachinkomenu>());
}

// A layout entry is loaded whatever its size (the framework checks none): an
// empty one gives an empty layout, which no sprite binds to.
class EmptyLayoutCounter : public CasinoCounter {
protected:
    // ParlorHost's SetUp calls this virtual method to write the disc, so the change is in the
    // archive before a scene opens. Entry 6 keeps its key and loses only its bytes.
    std::vector<PackWriter::Entry> Entries() override {
        std::vector<PackWriter::Entry> entries = CasinoCounter::Entries();
        for (PackWriter::Entry& e : entries)
            if (e.key == 6) e.data.clear();
        return entries;
    }
};
TEST_F(EmptyLayoutCounter, IsLoadedAsItIs) {
    Open();
    bool emptyLoaded = false;
    for (const TraceRecord& r : HostTrace::Calls())
        if (r.op == "CSE::Load" && r.args[1].AsInt() == 0) emptyLoaded = true;
    EXPECT_TRUE(emptyLoaded);
    // SetUp clears the console, so this text comes from this test alone.
    EXPECT_EQ(std::string::npos, Console::Text().find("missing or empty")) << Console::Text();
}

// On entry the rows' own sprites are made with the background, before the
// guide overlay is set up and the first menu built.
template <class Scene>
size_t SpritesMadeBeforeTheOverlay() {
    // The start position is noted instead of clearing the trace, because the second scene of the
    // test runs with the first one's calls still recorded.
    const size_t before = HostTrace::Calls().size();
    const SceneRequest request = {0, {0, 0, 0}};
    SceneManagerControl::OpenScene(&request);
    Scene scene;
    scene.Initialize();
    const std::vector<TraceRecord>& calls = HostTrace::Calls();
    size_t made = 0;
    for (size_t i = before; i < calls.size(); ++i) {
        // Sprites created from here on belong to the overlay and the first menu, so counting ends
        // at the first Clear.
        if (calls[i].op == "GuideOverlay::Clear") break;
        made += calls[i].op == "LayoutSprite::Create";
    }
    scene.Finalize();
    return made;
}
TEST_F(CasinoCounter, RowSpritesAreMadeWithTheBackground) {
    EXPECT_EQ(4u, SpritesMadeBeforeTheOverlay<SceneCasinomenu>());   // backdrop and three table classes
    EXPECT_EQ(13u, SpritesMadeBeforeTheOverlay<SceneTobamenu>());    // backdrop and twelve rows
}
}  // namespace
