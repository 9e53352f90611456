// The parlour's five scenes on their shared shell: the front menu with its
// points purchase, the rule and rank scenes' ways out, the record's paging
// and radar chart, and the network menu's gathering and leaving.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/Adhoc.h"
#include "host/AdhocLobby.h"
#include "host/GameData.h"
#include "host/NameHash.h"
#include "host/NetState.h"
#include "host/Pad.h"
#include "host/PlayRecords.h"
#include "host/TextCodes.h"
#include "hostcore/control/AdhocLobbyControl.h"
#include "hostcore/control/NetExchangeControl.h"
#include "hostcore/control/PadControl.h"
#include "hostcore/control/ResourceControl.h"
#include "hostcore/control/SceneManagerControl.h"
#include "hostcore/control/SoundControl.h"
#include "hostcore/control/StandIn.h"
#include "hostcore/control/TraceControl.h"
#include "hostcore/tools/packwriter/PackWriter.h"
#include "scene/common/minigame/UtilMessageBox.h"
#include "scene/common/minigame/UtilSound.h"
#include "scene/tilehall/parlour/SceneMahjongMenu.h"
#include "scene/tilehall/parlour/SceneMahjongNetMenu.h"
#include "scene/tilehall/parlour/SceneMahjongRank.h"
#include "scene/tilehall/parlour/SceneMahjongRecord.h"
#include "scene/tilehall/parlour/SceneMahjongRule.h"
#include "scene/tilehall/parlour/mj_conv_sjis_utf.h"
#include "scene/tilehall/parlour/mj_kit_tables.h"
#include "scene/tilehall/parlour/mj_net_game.h"
#include "scene/tilehall/parlour/mj_net_lobby.h"
#include "scene/tilehall/parlour/mj_save_system.h"
#include "tests/scene/common/minigame/kit_trace.h"
#include "tests/scene/tilehall/parlour/ParlourKitTest.h"

namespace {

// The parlour's packs: a texture pack, the three layouts and code tables
// that know the printable ASCII characters.
void AddParlourResources() {
    // Each pack is built in memory and registered under the hash of its name. The texture pack has
    // one 16-byte entry, the layouts are 8 filler bytes each, and only the code tables need real
    // content.
    std::vector<PackWriter::Entry> tex(1), cse, bin;
    tex[0].key = HashName("mj_menu_00.gim");
    tex[0].data.assign(16, 1);
    for (const char* name : {"mj_menu2.cse", "mj_manual.cse", "mj_seiseki.cse"})
        cse.push_back(PackWriter::Entry{HashName(name), std::vector<uint8_t>(8, 2)});
    // Each code takes two bytes and every entry starts at zero. For 'A' (0x41) the loop writes
    // 0x41 at byte 0x82 and leaves byte 0x83 at 0. Codes outside 0x20 to 0x7E keep a zero entry.
    std::vector<uint8_t> table(kSjisUcsTableBytes, 0);
    for (unsigned c = 0x20; c < 0x7F; ++c) table[2 * c] = uint8_t(c);
    // The same table serves both directions because each printable ASCII character maps to its own
    // code.
    bin = {PackWriter::Entry{HashName("jis2ucs.bin"), table}, PackWriter::Entry{HashName("ucs2jis.bin"), table}};
    for (auto& p :
         {std::make_pair("DATA_TEXTURE", PackWriter::Build(tex)), std::make_pair("DATA_CSE", PackWriter::Build(cse)),
          std::make_pair("DATA_BIN", PackWriter::Build(bin))})
        ResourceControl::Add(HashName(p.first), p.second.data(), uint32_t(p.second.size()));
}

// Turns a UTIL_SE_* number into the key the parlour's sound table holds for it, so that tests
// compare keys with the recorded cues instead of fixed numbers.
uint32_t SystemSound(int n) { return mj_KitSoundTables()->systemKeys[n]; }
// Gives 0 when no cue has been played, since calling back() on an empty list is undefined.
uint32_t LastMenuCue() { return SoundControl::MenuCues().empty() ? 0 : SoundControl::MenuCues().back(); }

// Lets the unique_ptr release a scene through DestroyScene instead of a plain delete. It does not
// finalize, so the fixture has to call Finalize before it resets the pointer.
struct Deleter {
    void operator()(IScene* s) {
        if (s) DestroyScene(s, 1);
    }
};

class ParlourSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetParlourKit();
        AddParlourResources();
    }
    void TearDown() override {
        if (scene_ && initialized_) scene_->Finalize();
        scene_.reset();
        StandIn::Reset();
    }
    // hostcore hands a scene that reads its request the request that opened
    // it, right after constructing it.
    template <typename T>
    static auto HandRequest(T* s, const SceneRequest* r, int) -> decltype(s->SetSceneRequest(r), void()) {
        s->SetSceneRequest(r);
    }
    // The call passes a literal 0, an exact match for the int overload above, but that one exists
    // only if T has a fitting SetSceneRequest. For other scenes the substitution fails quietly and
    // this empty version is taken by converting 0 to long.
    template <typename T>
    static void HandRequest(T*, const SceneRequest*, long) {}
    // Opens a scene in the order the host uses: record the request, construct, hand over the
    // request, initialize. param1 becomes arg[0]. The returned pointer stays owned by scene_ and
    // dangles after the next Open or Close.
    template <typename T>
    T* Open(int id, int param1 = 0) {
        // An earlier scene is finalized and the scene manager reset first, so a test can open
        // scenes in a loop and find only the newest one's requests.
        Close();
        const SceneRequest request = {id, {param1, 0, 0}};
        SceneManagerControl::OpenScene(&request);
        T* s = new T();
        scene_.reset(s);
        HandRequest(s, &request, 0);
        s->Initialize();
        // Set only once Initialize has returned. If it does not get that far, Close and TearDown
        // destroy the scene without finalizing it.
        initialized_ = true;
        return s;
    }
    // Also works with no scene open, when it just resets the scene manager. Read Pushed() and
    // IsChanging() before calling it, as that reset ends what they report on.
    void Close() {
        if (scene_ && initialized_) scene_->Finalize();
        scene_.reset();
        initialized_ = false;
        SceneManagerControl::Reset();
    }
    // Runs one update with exactly the given buttons held. The default of 0 releases everything,
    // so a held button must be passed again on each frame.
    void Frame(uint32_t held = 0) {
        PadControl::SetHeld(held);
        scene_->Update();
    }
    // Takes two updates, one with the button down and one with it up. The second makes the next
    // Press of the same button count as new and not as a continued hold.
    void Press(uint32_t button) {
        Frame(button);
        Frame(0);
    }
    template <typename Pred>
    bool RunUntil(Pred done, int limit = 400) {
        // The condition is tested before each frame and once more after the last, so one that
        // already holds costs no frame. With a limit of 1 the order is test, frame, test. All
        // frames run with no button held.
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }
    bool RunToEnd(int limit = 400) {
        // Stops as soon as the scene asks for a change, so the scene gets no update beyond that
        // point.
        return RunUntil([] { return GetSceneManager()->IsChanging(); }, limit);
    }
    // The one request pushed (id -1 when none).
    SceneRequest Pushed() {
        const std::vector<SceneRequest>& p = SceneManagerControl::Pending();
        return p.empty() ? SceneRequest{-1, {0, 0, 0}} : p.front();
    }

    std::unique_ptr<IScene, Deleter> scene_;
    // Tells whether the scene in scene_ is still owed a Finalize. It must change together with
    // scene_, or a scene would be finalized twice or not at all.
    bool initialized_ = false;
};

// ---- the shell ----

TEST_F(ParlourSceneTest, TheShellLoadsTheCodeTablesAndReleasesWhatItKept) {
    Open<SceneMahjongRule>(131);
    EXPECT_EQ(3u, HostTrace::Count("LoadCseTexturePack"));  // the scene's set and two layouts'
    // All three read the one temporary pack: freed before the layouts took
    // theirs, the trace would name it anew for them.
    std::vector<int64_t> packs;
    // Collects the first argument of each load, the trace's number for the pack object, in call
    // order. Equal numbers mean that the loads were given the same object.
    for (const TraceRecord& r : HostTrace::Calls())
        if (r.op == "LoadCseTexturePack") {
            packs.push_back(r.args[0].i);
            EXPECT_EQ(r.args[2].AsInt(), 4);  // the load's option word
        }
    ASSERT_EQ(3u, packs.size());
    EXPECT_NE(0, packs[0]);
    EXPECT_EQ(packs[0], packs[1]);
    EXPECT_EQ(packs[0], packs[2]);
    EXPECT_TRUE(mj_ConvSjisUtf_IsInitialized());
    EXPECT_EQ(2u, ResourceControl::LiveAllocBlocks());  // DATA_CSE and DATA_BIN
    // The scene must be finalized and destroyed before the two checks below, since while it is
    // open it keeps the two blocks and the initialized code tables.
    Close();
    EXPECT_FALSE(mj_ConvSjisUtf_IsInitialized());
    EXPECT_EQ(0u, ResourceControl::LiveAllocBlocks());
}

// ---- the front menu ----

class MenuTest : public ParlourSceneTest {
protected:
    SceneMahjongMenu* OpenMenu(int storedCursor) {
        Close();  // a menu still open stores its cursor first
        // Written after Close and before Open: closing a menu stores that menu's cursor in this
        // same word, and the new menu takes its starting item from it.
        MiniGameRecordsPtr->SetS32(MiniGameRecords::kMahjongMenuCursor, storedCursor);
        SceneMahjongMenu* m = Open<SceneMahjongMenu>(132);
        // Step 2 is where the menu takes input. Buttons sent earlier would fall into its opening
        // frames.
        EXPECT_TRUE(RunUntil([m] { return m->Steps().scene1 == 2; }));
        return m;
    }
    // From the points item into the purchase rows.
    SceneMahjongMenu* OpenPurchase() {
        // Starts with the stored cursor on the points item, so one CIRCLE opens the purchase.
        // State 1000 is the one in which its rows take input, and the tests wait for it again
        // after each message box.
        SceneMahjongMenu* m = OpenMenu(SceneMahjongMenu::kItemPoints);
        Press(kPadCircle);
        EXPECT_TRUE(RunUntil([m] { return m->PurchaseState() == 1000; }));
        return m;
    }
};

TEST_F(MenuTest, ItemsLeadToTheirScenesAndBackPushesNothing) {
    // Item 3, the points purchase, is left out because it opens inside the menu and leads to no
    // scene. Item 4 is the way back, which ends the scene without a push.
    struct Case {
        int item;
        int id;  // -1: nothing pushed
    } cases[] = {{0, 131}, {1, 134}, {2, 135}, {4, -1}};
    for (const Case& c : cases) {
        SceneMahjongMenu* m = OpenMenu(c.item);
        EXPECT_EQ(c.item, m->Cursor());
        Press(kPadCircle);
        ASSERT_TRUE(RunToEnd()) << "item " << c.item;
        EXPECT_EQ(c.id, Pushed().sceneId) << "item " << c.item;
        EXPECT_EQ(0, Pushed().arg[0]);
        // Checked for item 4 as well: a way out that pushes nothing must still ask the manager
        // once to end the scene.
        EXPECT_EQ(1, SceneManagerControl::EndRequests());
    }
}

TEST_F(MenuTest, CrossOnAnyItemMeansBack) {
    for (int item = 0; item < SceneMahjongMenu::kItemCount; ++item) {
        SceneMahjongMenu* m = OpenMenu(item);
        Press(kPadCross);
        // CROSS moves the cursor onto the back item whatever item it was on, including the points
        // item, which CIRCLE would have opened.
        EXPECT_EQ(SceneMahjongMenu::kItemBack, m->Cursor());
        EXPECT_EQ(SystemSound(UTIL_SE_CANCEL), LastMenuCue());
        ASSERT_TRUE(RunToEnd()) << "item " << item;
        EXPECT_TRUE(SceneManagerControl::Pending().empty()) << "item " << item;
    }
}

TEST_F(MenuTest, HoldingDownStopsAtTheLastItemAndAFreshPressWraps) {
    SceneMahjongMenu* m = OpenMenu(0);
    // 120 held frames are far more than the four steps from item 0 to item 4 need, so a repeat
    // that wrapped would show up as a different item at the end.
    for (int i = 0; i < 120; ++i) Frame(kPadDown);
    EXPECT_EQ(4, m->Cursor());  // the repeat runs to the end and stops there
    // A frame with nothing held ends the repeat. Without it the next DOWN would still belong to
    // the old hold and would not wrap from 4 to 0.
    Frame(0);
    Press(kPadDown);
    EXPECT_EQ(0, m->Cursor());
    EXPECT_EQ(SystemSound(UTIL_SE_CURSOR), LastMenuCue());
    Press(kPadUp);
    EXPECT_EQ(4, m->Cursor());
}

TEST_F(MenuTest, TheNextVisitStartsOnTheItemConfirmedAndADamagedCursorOnTheFirst) {
    SceneMahjongMenu* m = OpenMenu(0);
    Press(kPadDown);
    Press(kPadDown);
    Press(kPadCircle);
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(135, Pushed().sceneId);
    // The cursor reaches the record only when the menu is closed, so the stored value is read
    // after this call.
    Close();
    EXPECT_EQ(2, MiniGameRecordsPtr->S32(MiniGameRecords::kMahjongMenuCursor));
    // Opened directly, because OpenMenu would overwrite the stored 2 that this visit has to start
    // from.
    m = Open<SceneMahjongMenu>(132);
    EXPECT_EQ(2, m->Cursor());
    // With items 0 to 4, the value 5 is the first one past the end, and -1 and 1000 lie further
    // out on either side. Each of them must fall back to item 0.
    for (int stored : {-1, 5, 1000}) EXPECT_EQ(0, OpenMenu(stored)->Cursor()) << stored;
}

TEST_F(MenuTest, BuyingPointsWithMoney) {
    // Row 0 costs 50000 and row 1 costs 100000, with one point per unit of money. The balance may
    // reach 99999999: 99949999 + 50000 lands exactly there and is sold, while 99950000 + 50000
    // would be 100000000 and is refused before any box opens.
    struct Case {
        const char* name;
        int row, money, tip;
        int wantMoney, wantTip;
        const char* message;  // the box shown after CIRCLE (null: none)
    } cases[] = {
        {"exact money", 1, 100000, 0, 0, 100000, "こちらでよろしいですか？"},
        {"money short", 1, 99999, 0, 99999, 0, "所持金が足りません"},
        {"cap reached", 0, 1000000, 99950000, 1000000, 99950000, nullptr},
        {"just under the cap", 0, 1000000, 99949999, 950000, 99999999, "こちらでよろしいですか？"},
    };
    for (const Case& c : cases) {
        mj_SaveSystem_SetMoney(c.money);
        mj_SaveSystem_SetMahjongTip(c.tip);
        SceneMahjongMenu* m = OpenPurchase();
        for (int i = 0; i < c.row; ++i) Press(kPadDown);
        ASSERT_EQ(c.row, m->PurchaseCursor()) << c.name;
        Press(kPadCircle);
        // A refusal at the cap stays in the rows and gives only the cancel cue. The other three
        // cases open a box, which has to be answered before the rows return.
        if (!c.message) {
            EXPECT_EQ(1000, m->PurchaseState()) << c.name;
            EXPECT_TRUE(Util_IsMessageBoxClosed()) << c.name;
            EXPECT_EQ(SystemSound(UTIL_SE_CANCEL), LastMenuCue()) << c.name;
        } else {
            ASSERT_FALSE(Util_IsMessageBoxClosed()) << c.name;
            EXPECT_STREQ(c.message, Util_GetMessageBoxLine(0)) << c.name;
            Press(kPadCircle);  // "はい" / OK
            // The balances are compared only after the rows are back, when the box and whatever
            // its answer set off are done.
            EXPECT_TRUE(RunUntil([m] { return m->PurchaseState() == 1000; })) << c.name;
        }
        EXPECT_EQ(c.wantMoney, mj_SaveSystem_GetMoney()) << c.name;
        EXPECT_EQ(c.wantTip, mj_SaveSystem_GetMahjongTip()) << c.name;
    }
}

TEST_F(MenuTest, NoInTheConfirmationBuysNothingAndCrossClosesThePurchase) {
    mj_SaveSystem_SetMoney(500000);
    mj_SaveSystem_SetMahjongTip(0);
    SceneMahjongMenu* m = OpenPurchase();
    Press(kPadCircle);
    ASSERT_FALSE(Util_IsMessageBoxClosed());
    Press(kPadRight);  // onto "いいえ"
    Press(kPadCircle);
    ASSERT_TRUE(RunUntil([m] { return m->PurchaseState() == 1000; }));
    EXPECT_EQ(500000, mj_SaveSystem_GetMoney());
    EXPECT_EQ(0, mj_SaveSystem_GetMahjongTip());
    // CROSS closes just the purchase here. The cursor stays on the points item and the menu
    // remains in step 2, so the same press must not also act as the front menu's way back.
    Press(kPadCross);
    ASSERT_TRUE(RunUntil([m] { return !m->PurchaseOpen(); }));
    EXPECT_EQ(SceneMahjongMenu::kItemPoints, m->Cursor());
    Frame();
    EXPECT_EQ(2, m->Steps().scene1);
}

TEST_F(MenuTest, TheStatusPanelCountsToANewBalance) {
    mj_SaveSystem_SetMoney(100000);
    mj_SaveSystem_SetMahjongTip(0);
    SceneMahjongMenu* m = OpenPurchase();
    // One DOWN selects the row that costs 100000. The first CIRCLE opens the confirmation and the
    // second accepts it, so the whole stored money of 100000 is spent.
    Press(kPadDown);
    Press(kPadCircle);
    Press(kPadCircle);
    // The stored balance changes at once, while the panel's own figures follow over later frames.
    // That is why the save system is asked here and DispTip below.
    ASSERT_EQ(100000, mj_SaveSystem_GetMahjongTip());
    Frame();
    Frame();
    EXPECT_LT(m->DispTip(), 100000);  // counting, not jumped
    // Counting through 100000 takes longer than the default 400 frames allow, hence the limit of
    // 2000. Both figures must end exactly on the stored balances.
    EXPECT_TRUE(RunUntil([m] { return m->DispTip() == 100000 && m->DispMoney() == 0; }, 2000));
}

// ---- the rule and rank scenes ----

TEST_F(ParlourSceneTest, TheRuleSceneLeadsByItsSideAndTheTaskResult) {
    // Confirming leads to the match (130) with the side kept as its argument. Backing out leads to
    // 136 from the local side and to the network menu (138) from sides 1 and 2. Leaving ends
    // network mode and pushes nothing.
    struct Case {
        int param1, confirmed, leaving;
        int id, arg;  // id -1: the scene ends without a push
        int endsNetwork;
    } cases[] = {
        {0, 1, 0, 130, 0, 0}, {0, 0, 0, 136, 0, 0}, {1, 1, 0, 130, 1, 0}, {2, 1, 0, 130, 2, 0},
        {1, 0, 0, 138, 1, 0}, {2, 0, 0, 138, 2, 0}, {2, 0, 1, -1, 0, 1},
    };
    for (const Case& c : cases) {
        SceneMahjongRule* s = Open<SceneMahjongRule>(131, c.param1);
        // The task holds both layouts: the rule screen and the help's manual.
        ASSERT_TRUE(s->Task()->layout && s->Task()->manual);
        EXPECT_NE(s->Task()->layout.get(), s->Task()->manual.get());
        EXPECT_EQ(c.param1 == 1   ? MJ_RULE_NET_DECIDE
                  : c.param1 == 2 ? MJ_RULE_NET_JOIN
                                  : MJ_RULE_LOCAL,
                  s->Task()->kind);
        // The task's outcome is written by hand, so one update is enough to see what the scene
        // makes of it, without playing through the rule screen.
        s->Task()->finished = 1;
        s->Task()->confirmed = c.confirmed;
        s->Task()->leaving = c.leaving;
        // The trace keeps growing through all cases, so each one compares the count with its own
        // starting value.
        const size_t ends = HostTrace::Count("EndNetworkMode");
        Frame();
        ASSERT_TRUE(GetSceneManager()->IsChanging()) << c.param1 << '/' << c.confirmed;
        EXPECT_EQ(c.id, Pushed().sceneId) << c.param1 << '/' << c.confirmed;
        if (c.id >= 0) {
            EXPECT_EQ(c.arg, Pushed().arg[0]);
        }
        EXPECT_EQ(size_t(c.endsNetwork), HostTrace::Count("EndNetworkMode") - ends);
    }
}

TEST_F(ParlourSceneTest, TheRankSceneLeavesForTheMatchOrTheCounterAndStopsTheFinishedLeague) {
    for (int chosen : {1, 0}) {
        SceneMahjongRank* s = Open<SceneMahjongRank>(134);
        s->League()->finished = 1;
        s->League()->matchChosen = chosen;
        s->League()->scene1Requested = 7;  // an update would commit it
        // The byte compare below covers the whole structure, so a finished league must go through
        // this update without a single field changing, the pending step request included.
        const M1LEAGUE_SCENE before = *s->League();
        // CIRCLE is held during the update so that a league still taking input would have
        // something to react to.
        PadControl::SetHeld(kPadCircle);
        s->Update();
        EXPECT_EQ(0, std::memcmp(&before, s->League(), sizeof before));
        ASSERT_TRUE(GetSceneManager()->IsChanging());
        // A chosen match opens the game scene with argument 3, its league kind. Otherwise the
        // scene returns to 136 with argument 0.
        const SceneRequest want = chosen ? SceneRequest{130, {3, 0, 0}} : SceneRequest{136, {0, 0, 0}};
        EXPECT_EQ(want.sceneId, Pushed().sceneId);
        EXPECT_EQ(want.arg[0], Pushed().arg[0]);
    }
}

// ---- the record ----

class RecordTest : public ParlourSceneTest {
protected:
    SceneMahjongRecord* OpenRecord(int param1 = 0) {
        SceneMahjongRecord* r = Open<SceneMahjongRecord>(135, param1);
        // The condition runs a frame itself and then reports true, so this is exactly one frame.
        // With the loop below, the record has had 61 updates before a test sends input.
        EXPECT_TRUE(RunUntil([this] { return Frame(), true; }, 1));
        for (int i = 0; i < 60; ++i) Frame();
        return r;
    }
    std::vector<std::string> Texts() {
        std::vector<std::string> out;
        for (const DrawnText& d : DrawnTexts()) out.push_back(d.text);
        return out;
    }
    // Compares whole strings, so "10回" does not count as "0回". Tests reset the trace and run one
    // frame first, to look at that frame's text alone.
    bool Has(const std::string& t) {
        for (const std::string& s : Texts())
            if (s == t) return true;
        return false;
    }
};

TEST_F(RecordTest, PagesWrapWithLAndRAndCrossLeavesForTheCounter) {
    SceneMahjongRecord* r = OpenRecord();
    // At the edge a held L wraps on its first repeat.
    for (int i = 0; i < 60 && r->Page() != 8; ++i) Frame(kPadL);
    ASSERT_EQ(8, r->Page());
    Frame(0);
    EXPECT_EQ(SystemSound(UTIL_SE_CURSOR), LastMenuCue());
    EXPECT_TRUE(r->Layout()->GetNodeById(627)->IsVisible());
    EXPECT_FALSE(r->Layout()->GetNodeById(6)->IsVisible());
    for (int i = 0; i < 60 && r->Page() != 0; ++i) Frame(kPadR);
    ASSERT_EQ(0, r->Page());
    // Releases R so that the following Press is a new one and moves a single page.
    Frame(0);
    Press(kPadR);
    EXPECT_EQ(1, r->Page());
    Press(kPadCross);
    EXPECT_EQ(SystemSound(UTIL_SE_CANCEL), LastMenuCue());
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(136, Pushed().sceneId);
}

TEST_F(RecordTest, AnEmptyRecordShowsZerosAndLargePlaysAreCapped) {
    OpenRecord();
    HostTrace::Reset();
    Frame();
    EXPECT_TRUE(Has("0%"));
    EXPECT_TRUE(Has("0回"));
    EXPECT_FALSE(Has("999999回"));
    int left, right;
    // left and right are set only when RadarSpan returns true, and the && keeps them from being
    // read otherwise. A row with zero width passes as empty too.
    EXPECT_FALSE(RadarSpan(147, &left, &right) && right > left);  // no width anywhere
    // Neither count passes the limit alone, but 600000 + 400000 = 1000000 does. The capped text
    // therefore shows that the two are added before the limit of 999999 applies.
    mj_Stats_Set(StatsRecord::kGames, 600000);
    mj_Stats_Set(StatsRecord::kLeagueGames, 400000);
    HostTrace::Reset();
    Frame();
    EXPECT_TRUE(Has("999999回"));
}

TEST_F(RecordTest, RadarTrianglesFillRowByRow) {
    struct Span {
        int row, left, width;
    };
    // A triangle covers |dy| + 1 rows from the centre (120, 147), and its width shrinks to 0 at
    // the tip, rounded up. For (5, -3) the exact widths 5, 3.33, 1.67 and 0 become 5, 4, 2 and 0.
    // A negative dx grows to the left, so the left edge moves and the right one stays at 120.
    struct Case {
        int dx, dy;
        std::vector<Span> spans;
    } cases[] = {
        {5, -3, {{147, 120, 5}, {146, 120, 4}, {145, 120, 2}, {144, 120, 0}}},
        {-2, 4, {{147, 118, 2}, {148, 118, 2}, {149, 119, 1}, {150, 119, 1}, {151, 120, 0}}},
    };
    SetRadarCentre(120, 147);
    for (const Case& c : cases) {
        FillRadarTriangle(c.dx, c.dy, 0x99FF007Eu);
        int rows = 0;
        // Counts the filled rows over the whole height, so that a row outside the expected ones
        // fails the test. The tip row counts although its width is 0.
        for (int row = 0; row < 256; ++row) {
            int l, r;
            if (RadarSpan(row, &l, &r)) ++rows;
        }
        EXPECT_EQ(int(c.spans.size()), rows) << c.dx << ',' << c.dy;
        for (const Span& s : c.spans) {
            int l = -1, r = -1;
            ASSERT_TRUE(RadarSpan(s.row, &l, &r)) << s.row;
            EXPECT_EQ(s.left, l) << c.dx << ',' << c.dy << " row " << s.row;
            EXPECT_EQ(s.width, r - l) << c.dx << ',' << c.dy << " row " << s.row;
        }
    }
}

TEST_F(RecordTest, FullStylesFillADiamondAndStylesOutOfRangeAreClamped) {
    const uint32_t fill = Util_MakeColor(153, 126, 0, 255);
    // 100 is a full style and 250 lies beyond it. Both must give the same outline.
    for (int value : {100, 250}) {
        for (int k = 0; k < 4; ++k) mj_Stats_Set(StatsRecord::kProfile + k, value);
        OpenRecord();
        HostTrace::Reset();
        Frame();
        int top = 1000, bottom = -1, left = 1000, right = -1, centreRow = 0;
        for (const TraceRecord& rec : HostTrace::Calls()) {
            // Other rectangles are drawn in the same frame, and the fill colour picks out the
            // chart's own.
            if (rec.op != "ColorPrimitive::Draw" || uint32_t(rec.args[4].AsInt()) != fill) continue;
            const int x = int(rec.args[0].AsFloat()), y = int(rec.args[1].AsFloat()), w = int(rec.args[2].AsFloat());
            // Tip rows have no width and must not extend the bounds. With a reach of 62 around
            // (120, 147) the tips are rows 85 and 209, so the visible rows are 86 to 208. The
            // columns run from 120 - 62 = 58 to 120 + 62 - 1 = 181.
            if (w <= 0) continue;
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            left = std::min(left, x);
            right = std::max(right, x + w - 1);
            if (y == 147) ++centreRow;
        }
        EXPECT_EQ(86, top) << value;
        EXPECT_EQ(208, bottom) << value;
        EXPECT_EQ(58, left) << value;
        EXPECT_EQ(181, right) << value;
        EXPECT_EQ(4, centreRow) << value;  // in the upper and the lower triangles of both sides
    }
}

// ---- the network menu ----

// Two consoles in one process, each with its own mini-game block: the
// scene runs on `own`, the other console only keeps its session going
// (and may send what a test gives it).
class NetMenuTest : public ParlourSceneTest {
protected:
    void TearDown() override {
        // The test may end with the other console selected. The scene has to be finalized with its
        // own block and session in place.
        Use(own_);
        ParlourSceneTest::TearDown();
    }
    // Switches the network end and the mini-game record together. Changing only one would let a
    // console work on the other's saved state.
    void Use(int i) {
        NetExchangeControl::Select(i);
        GameDataInstance.records[kMiniGameRecords] = blocks_[i].get();
    }
    // Side 1 puts the scene on console 0 as the host, side 2 on console 1 as a guest. Both blocks
    // are replaced before Open closes an earlier scene, so a test that loops must call Close
    // itself before coming back here.
    SceneMahjongNetMenu* OpenNet(int side) {
        own_ = side == 1 ? 0 : 1;
        peer_ = 1 - own_;
        NetExchangeControl::Open(2);  // members 2 and 3 are computer seats
        NetState::SetActive(NetStatePtr, 1);  // as the network mode starts
        for (auto& b : blocks_) b = std::make_unique<GameRecord>(16 * 1024);
        // The other console's session starts first and on its own block. The scene's console is
        // then selected again before its scene opens.
        Use(peer_);
        MahjongNetGame::Initialize();
        Use(own_);
        return Open<SceneMahjongNetMenu>(138, side);
    }
    // One frame on both consoles, then the hand-over; `peer` runs on the other console.
    void NetFrame(uint32_t held = 0, const std::function<void()>& peer = nullptr) {
        // Both consoles run before anything is delivered, so a packet sent in this frame is seen
        // by the other side in the next one at the earliest, whichever console ran first.
        Use(peer_);
        MahjongNetGame::Update();
        if (peer) peer();
        Use(own_);
        Frame(held);
        NetExchangeControl::Deliver();
    }
    void NetPress(uint32_t button) {
        NetFrame(button);
        NetFrame(0);
    }
    // Packet types the other console received.
    std::vector<int> PeerReceived() {
        // Empties the other console's queue, so each call reports only what came in since the last
        // one. Calling it without using the result discards old packets.
        Use(peer_);
        std::vector<int> out;
        while (const MahjongPacket* p = mj_MahjongNetGame_RecvGet()) out.push_back(p->type);
        Use(own_);
        return out;
    }
    static bool Has(const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }
    // Frames until the menu takes input (at most `limit`); the guest's console announces itself.
    int RunToMenu(SceneMahjongNetMenu* n, int limit = 3000) {
        int frames = 0;
        while (frames < limit && !(n->Steps().scene1 == 2 && n->Steps().scene2 == 10000)) {
            // When the scene is the host, the guest's announcement is sent once, in the first
            // frame, while the other console is selected. A guest scene sends its own, so nothing
            // is added for it.
            NetFrame(0,
                     frames == 0 && own_ == 0 ? [] { mj_NetLobbySystem_SendGuestEnter(); } : std::function<void()>());
            ++frames;
        }
        for (int i = 0; i < 12; ++i) NetFrame();  // past the input lock
        return frames;
    }

    std::unique_ptr<GameRecord> blocks_[2];
    int own_ = 0, peer_ = 1;
};

TEST_F(NetMenuTest, AGuestMovesOnlyBetweenTheTableAndTheRecord) {
    SceneMahjongNetMenu* n = OpenNet(2);
    EXPECT_EQ(1, n->FirstEntry());
    RunToMenu(n);
    EXPECT_TRUE(Has(PeerReceived(), MJ_PACKET_GUEST_ENTER));
    for (uint32_t b : {kPadDown, kPadDown, kPadUp, kPadDown, kPadDown}) {
        NetPress(b);
        EXPECT_GE(n->Item(), 0);
        EXPECT_LE(n->Item(), 1);
    }
    // Holding DOWN for 60 frames must end on item 1, the last one a guest can reach.
    for (int i = 0; i < 60; ++i) NetFrame(kPadDown);
    EXPECT_EQ(1, n->Item());
    // CROSS gives a guest no way out of this menu: 60 frames later there is still no scene change.
    NetPress(kPadCross);
    for (int i = 0; i < 60; ++i) NetFrame();
    EXPECT_FALSE(GetSceneManager()->IsChanging());
    NetPress(kPadCircle);
    // RunUntil steps the scene's console alone, and the guest needs nothing from the host to open
    // its record. The push carries side 2 along.
    ASSERT_TRUE(RunUntil([] { return GetSceneManager()->IsChanging(); }));
    EXPECT_EQ(135, Pushed().sceneId);
    EXPECT_EQ(2, Pushed().arg[0]);
}

TEST_F(NetMenuTest, TheHostSkipsThePointsItem) {
    SceneMahjongNetMenu* n = OpenNet(1);
    RunToMenu(n);
    // Item 2 is passed over in both directions: DOWN goes 0, 1, 3, 0 and UP goes 0, 3, 1.
    NetPress(kPadDown);
    EXPECT_EQ(1, n->Item());
    NetPress(kPadDown);
    EXPECT_EQ(3, n->Item());
    NetPress(kPadDown);
    EXPECT_EQ(0, n->Item());
    NetPress(kPadUp);
    EXPECT_EQ(3, n->Item());
    NetPress(kPadUp);
    EXPECT_EQ(1, n->Item());
}

TEST_F(NetMenuTest, AQuittingHostWaitsForTheLeaveAnswersAtMostItsTimeAndLeavesWithoutAPush) {
    for (uint32_t quit : {kPadCircle, kPadCross}) {
        SceneMahjongNetMenu* n = OpenNet(1);
        RunToMenu(n);
        if (quit == kPadCircle) {
            // From item 0, UP wraps straight to item 3. The CROSS case starts the same way out
            // without moving the cursor first.
            NetPress(kPadUp);  // onto "やめる"
            ASSERT_EQ(3, n->Item());
        }
        const size_t ends = HostTrace::Count("EndNetworkMode");
        NetFrame(quit);
        int frames = 1;
        while (frames < 4000 && !GetSceneManager()->IsChanging()) {
            NetFrame();
            ++frames;
        }
        EXPECT_TRUE(Has(PeerReceived(), MJ_PACKET_LEAVE_REQUEST));
        // The guest never answers: 1800 frames of waiting, then 30.
        EXPECT_GE(frames, 1830);
        EXPECT_LE(frames, 1860);  // and the item's animation and step changes
        EXPECT_TRUE(SceneManagerControl::Pending().empty());
        EXPECT_EQ(1u, HostTrace::Count("EndNetworkMode") - ends);
        Close();
    }
}

TEST_F(NetMenuTest, AHostMissingAMemberRaisesTheNetworkError) {
    SceneMahjongNetMenu* n = OpenNet(1);
    // RunToMenu is not used, because it would send the guest's announcement. After 1700 frames the
    // host still waits without an error, and the error must come within the next 400.
    for (int i = 0; i < 1700; ++i) NetFrame();  // the guest never announces itself
    EXPECT_EQ(150, n->Steps().scene2);
    EXPECT_EQ(0u, HostTrace::Count("NetManager::SetError"));
    for (int i = 0; i < 400; ++i) NetFrame();
    EXPECT_GE(HostTrace::Count("NetManager::SetError"), 1u);
}

// A guest whose network mode is over without its host's word (the link
// error, seen here or on the screen before) leaves as from a host that left:
// 30 frames, then out of the network mode without a push. A host keeps its
// menu and its own way out.
TEST_F(NetMenuTest, AGuestWhoseLinkIsLostLeavesWithoutAPushAndAHostStays) {
    const struct {
        int side;
        bool before;  // the screen before saw the link error
        bool leaves;
    } rows[] = {{2, false, true}, {2, true, true}, {1, false, false}};
    for (const auto& r : rows) {
        SceneMahjongNetMenu* n = OpenNet(r.side);
        RunToMenu(n);
        if (r.before) {
            // Builds the state a screen leaves after seeing the link error: network mode ended,
            // session inactive, network data cleared. The menu then opens without a live session.
            Close();
            EndNetworkMode(1);
            NetState::SetActive(NetStatePtr, 0);
            ResetMahjongNetData(MiniGameRecordsPtr);
            n = Open<SceneMahjongNetMenu>(138, r.side);
        } else {
            // Here the error strikes while the menu is open. The link is marked as in use so that
            // there is one for the error to end.
            AdhocLobbyControl::SetLinkError(true);
            GetNetLink()->inUse = 1;
        }
        // Counted after the preparation, since the earlier-screen case has already called
        // EndNetworkMode itself.
        const size_t ends = HostTrace::Count("EndNetworkMode");
        int frames = 0;
        // The host row runs all 400 frames and must still have its menu, while a guest has to be
        // gone within 40.
        while (frames < 400 && !GetSceneManager()->IsChanging()) {
            NetFrame();
            ++frames;
        }
        EXPECT_EQ(r.leaves, GetSceneManager()->IsChanging()) << r.side << r.before;
        if (r.leaves) {
            EXPECT_LE(frames, 40) << r.before;
            EXPECT_TRUE(SceneManagerControl::Pending().empty()) << r.before;
            EXPECT_GE(HostTrace::Count("EndNetworkMode") - ends, 1u) << r.before;
        }
        // The link error is shared state and would otherwise reach the next row's scene from its
        // first frame.
        AdhocLobbyControl::SetLinkError(false);
        Close();
    }
}

TEST_F(NetMenuTest, LaterVisitsSkipTheDelayAndTheEnterPacket) {
    SceneMahjongNetMenu* n = OpenNet(2);
    const int first = RunToMenu(n);
    PeerReceived();
    NetPress(kPadCircle);
    ASSERT_TRUE(RunUntil([] { return GetSceneManager()->IsChanging(); }));
    Close();
    // Opened without OpenNet, which would replace the blocks and with them the record of the first
    // visit.
    n = Open<SceneMahjongNetMenu>(138, 2);
    EXPECT_EQ(0, n->FirstEntry());
    const int second = RunToMenu(n);
    // The second visit has to reach the menu at least 150 frames sooner than the first.
    EXPECT_LE(second + 150, first);
    EXPECT_FALSE(Has(PeerReceived(), MJ_PACKET_GUEST_ENTER));
}

}  // namespace
