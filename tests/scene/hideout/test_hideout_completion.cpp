// The completion lists the completion menu opens: what their rows show from
// the records, how they move and what they mark seen.
#include <array>

#include "host/CategoryTable.h"
#include "host/ClubState.h"
#include "host/GuideOverlay.h"
#include "host/MapView.h"
#include "host/ScreenEffect.h"
#include "host/HonourRecord.h"
#include "host/Layout.h"
#include "host/ListBox.h"
#include "host/PlayRecords.h"
#include "host/TabWindow.h"
#include "hostcore/control/GuideOverlayControl.h"
#include "hostcore/control/ScreenEffectControl.h"
#include "hostcore/control/TraceControl.h"
#include "scene/common/menu/MenuResourceManager.h"
#include "scene/hideout/HideoutCompleteFood.h"
#include "scene/hideout/HideoutCompleteNightclub.h"
#include "scene/hideout/HideoutCompleteTabbed.h"
#include "tests/scene/hideout/hideout_test_env.h"

namespace hideout_test {
namespace {
namespace completion = PlayRecordCompletion;
// List numbers of the play records. The same number added to kCompleteFirst names the menu that
// shows the list, so list 4 is opened as kCompleteFirst + 4.
constexpr int kHostessList = 0, kTitleList = 4;

// Fixture for the completion lists. Its helpers write the records before a menu is opened, and the
// tests then read the menu's rows, its cursor and the marks it clears.
class HideoutCompletionTest : public HideoutTest {
protected:
    // The base set-up comes first and this one adds its entries to `files` afterwards. Tests that
    // replace `files` and call SetUp again count on these entries being put back.
    void SetUp() override {
        HideoutTest::SetUp();
        Bytes frame;
        // Twelve signed 16-bit metrics, 24 bytes in all. The cast to uint16_t keeps the bit
        // pattern of a negative one, so -20 is written as 0xFFEC.
        for (int16_t m : {40, 60, 400, 160, 0, 0, 4, 2, 300, 2, 320, -20}) PutU16(&frame, uint16_t(m));
        files.Set(HideoutCompleteShogo::kTable.frameEntry, Table(12, 2, frame));
        // One message per line: the label, a space, then the text up to the newline. The number
        // 0003 goes with title 3, which the title test expects to read "Brawler".
        files.messages += "@0684D922+0003 Brawler\n@75B6AA31+0003 Won a brawl.\n@8261F26D+0010 Street\n";
    }
    // A failed ASSERT_TRUE returns from this helper alone and the calling test runs on, so a
    // caller has to check the menu pointer it fetches before using it.
    void OpenMenu(int id) {
        Open(id, 0, 0);
        ASSERT_TRUE(WaitForMenu(id));
        Frames(2);
    }
    // A title held (honour record) and counted (play records), seen or new.
    static void Hold(int title, bool seen) {
        HonourRecord::Award(HonourRecordPtr, title);
        // An entry set done also counts as new, so a title that should look seen needs its new
        // mark cleared after this call and not before it.
        PlayRecords_SetDone(PlayRecordsPtr, kTitleList, title, true);
        if (seen) PlayRecords_ClearNew(PlayRecordsPtr, kTitleList, title);
    }
    static void Meet(int hostess) {
        // The visit count lies in the club state and the done mark in the play records. Both are
        // written so that the two records agree about the hostess.
        WriteS32LE(ClubState::GetHostess(ClubStatePtr, hostess) + ClubHostess::kVisits, 1);
        PlayRecords_SetDone(PlayRecordsPtr, kHostessList, hostess, true);
    }
    // The page-text table: `slots` slots of seven keys "P<slot>_<k>".
    void PageTexts(int slots) {
        // Example: slot 1, key 0 is labelled "P1_0" and its message reads "page 1 text 0", so a
        // text found on a page tells which slot and key it came from.
        Bytes keys;
        for (int s = 0; s < slots; ++s)
            for (int k = 0; k < 7; ++k) {
                const std::string label = "P" + std::to_string(s) + "_" + std::to_string(k);
                // The table stores the label's hash while the message line carries the label
                // itself; the text is found only if both come from the same string.
                PutU32(&keys, HashName(label.c_str()));
                files.messages += label + " page " + std::to_string(s) + " text " + std::to_string(k) + "\n";
            }
        // A slot is one record of seven 32-bit keys, hence the record size of 28 bytes.
        files.Set(HideoutCompleteNightclub::kPageTexts, Table(uint32_t(slots), 28, keys));
    }
    // The row is looked up through the current menu on each call, so after a tab change it comes
    // from the list as it then stands.
    ListBoxItem* Row(int r) { return Current<HideoutCompleteBase>()->list->GetItems()->At(r); }
    int Rows() { return Current<HideoutCompleteBase>()->list->GetItems()->Count(); }
};

// The four lists are filled to the end first. A query that strayed out of its own list would then
// meet done and new entries and answer something other than zero.
TEST_F(HideoutCompletionTest, RecordQueriesOutsideTheirListsAreEmpty) {
    for (int i = 0; i < completion::kListSizes[1]; ++i) PlayRecords_SetDone(PlayRecordsPtr, 1, i, true);
    for (int i = 0; i < completion::kListSizes[2]; ++i) PlayRecords_SetDone(PlayRecordsPtr, 2, i, true);
    for (int i = 0; i < completion::kListSizes[4]; ++i) PlayRecords_SetDone(PlayRecordsPtr, 4, i, true);
    for (int i = 0; i < completion::kListSizes[0]; ++i) PlayRecords_SetDone(PlayRecordsPtr, 0, i, true);
    GameRecord* r = PlayRecordsPtr;
    // The answers are kept as ints so that one comparison with 0 serves them all. The category of
    // title -1 is expected to be -1, and 1 is added to bring it to 0.
    const struct {
        const char* what;
        int got;
    } cases[] = {
        {"cards in set -1", PlayRecords_CardsInSet(r, -1)},
        {"cards in set 4 (the group row)", PlayRecords_CardsInSet(r, 4)},
        {"new in set 4", PlayRecords_CardSetIsNew(r, 4)},
        {"dishes in shop -1", PlayRecords_DishesInShop(r, -1)},
        {"dishes eaten in shop 5", PlayRecords_DishesEatenInShop(r, 5)},
        {"dish item before the first", PlayRecords_DishIsNew(r, completion::kFirstDishItem - 1)},
        {"dish item after the last", PlayRecords_DishIsNew(r, completion::kFirstDishItem + 30)},
        {"titles in category 4", PlayRecords_TitlesInCategory(r, 4)},
        {"titles held in category -1", PlayRecords_TitlesHeldInCategory(r, -1)},
        {"title 100 new", PlayRecords_TitleIsNew(r, 100)},
        {"hostess 7 new", PlayRecords_HostessIsNew(r, 7)},
        {"hostess -1 new", PlayRecords_HostessIsNew(r, -1)},
        {"title 100 has an entry", HonourRecord::GetEntry(HonourRecordPtr, 100) != nullptr},
        {"title -1's category", HideoutCompleteShogo::Category(-1) + 1},
        {"title 256 held", HonourRecord::IsHeld(HonourRecordPtr, 256)},
        {"hostess 7 complete", ClubState::IsHostessComplete(ClubStatePtr, 7)},
        {"hostess -1's portrait", ClubState::GetPortrait(ClubStatePtr, -1)},
    };
    // The queries already ran while the array was built; the loop only compares the answers and
    // names the case that differs.
    for (const auto& c : cases) EXPECT_EQ(c.got, 0) << c.what;
    // Clearing outside a list touches no entry of it.
    PlayRecords_ClearCardSetNew(r, 4);
    PlayRecords_ClearDishNew(r, completion::kFirstDishItem - 1);
    PlayRecords_ClearTitleNew(r, -1);
    // The calls above aimed one place outside: set 4 follows set 3, and the dish item and title -1
    // each precede the first. The neighbours just inside must have kept their marks.
    EXPECT_TRUE(PlayRecords_CardSetIsNew(r, 3));
    EXPECT_TRUE(PlayRecords_DishIsNew(r, completion::kFirstDishItem));
    EXPECT_TRUE(PlayRecords_TitleIsNew(r, 0));
    // The sizes inside: sets of six, shops of six, categories of 25.
    EXPECT_EQ(PlayRecords_CardsInSet(r, 3), 6);
    // Shop 4 is the last of five, as 30 dishes in shops of six fill shops 0 to 4.
    EXPECT_EQ(PlayRecords_DishesEatenInShop(r, 4), 6);
    EXPECT_EQ(PlayRecords_TitlesHeldInCategory(r, 3), 25);
    // Categories are blocks of 25 titles, so title 99 falls in 99 / 25 = 3, the last one.
    EXPECT_EQ(HideoutCompleteShogo::Category(99), 3);
}

// Follows titles 3 and 30 through the whole list, then through one category's tab, and last checks
// when the new mark goes. Title 30 belongs to category 1, as 30 / 25 = 1.
TEST_F(HideoutCompletionTest, TitleListShowsHeldTitlesByCategoryAndMarksThemSeenWhenLeft) {
    Hold(3, false);   // street, new
    Hold(30, true);   // town, seen
    OpenMenu(HideoutMenuId::kCompleteFirst + kTitleList);
    // The first tab lists every title, held or not, so here a row's index equals its title number.
    ASSERT_EQ(Rows(), 100);
    EXPECT_EQ(Row(3)->Text(), "Brawler");
    EXPECT_EQ(Row(3)->GetCells()->At(1)->Text(), "Street");
    EXPECT_TRUE(Row(3)->IsEnabled());
    EXPECT_EQ(Row(4)->Text(), "??????") << "an unheld title reads as the long question mark";
    EXPECT_EQ(Row(4)->GetCells()->At(1)->Text(), "???");
    EXPECT_FALSE(Row(4)->IsEnabled());
    EXPECT_EQ(Row(30)->GetCells()->At(2)->GetValue(), 30);
    // Two titles are held out of 100; the count is padded with zeros to the three digits of the
    // total.
    EXPECT_STREQ(Current<HideoutCompleteBase>()->counts, "002/100");
    // A row's marks take the row's opacity (the list's, as its frame fades it).
    auto* titles = Current<HideoutCompleteBase>();
    // The alpha goes into the top byte over a white colour: 0x80 should give 0x80FFFFFF and 0xFF
    // should give 0xFFFFFFFF.
    for (int alpha : {0x80, 0xFF}) {
        titles->list->SetAlpha(alpha);
        // Clearing the trace before each draw makes sure the mark found below belongs to this
        // alpha and not to an earlier frame.
        HostTrace::Reset();
        titles->Draw();
        const TraceRecord* mark = HostTrace::Last("MarkIcon::Draw");
        ASSERT_NE(mark, nullptr) << "title 3 is new";
        // Compared as unsigned, because an alpha of 0x80 or more sets the top bit of the 32-bit
        // colour.
        EXPECT_EQ(uint32_t(mark->args[0].AsInt()), uint32_t(alpha) << 24 | 0x00FFFFFFu);
    }

    // The street tab: its 25 titles, one held; the town title is not there.
    Press(kPadR);
    ASSERT_EQ(Rows(), 25);
    // The tab ends at title 24, the last of category 0; title 30 lies in the next block, 25 to 49.
    EXPECT_EQ(Row(24)->GetValue(), 24);
    EXPECT_STREQ(Current<HideoutCompleteBase>()->subCounts, "001/025");

    // Title 3 stays new while under the cursor, and is seen once it is left;
    // leaving an unheld title marks nothing.
    for (int i = 0; i < 3; ++i) Press(kPadDown);
    // Three steps bring the cursor from row 0 to row 3, one row at a time, so it does stop on the
    // unheld titles 0 to 2 on the way.
    Frames(1);
    EXPECT_TRUE(PlayRecords_TitleIsNew(PlayRecordsPtr, 3));
    // This step leaves row 3 for row 4, which is what turns title 3 from new to seen.
    Press(kPadDown);
    Frames(1);
    EXPECT_FALSE(PlayRecords_TitleIsNew(PlayRecordsPtr, 3));
    EXPECT_FALSE(PlayRecords_IsNew(PlayRecordsPtr, kTitleList, 3));
    // Now the unheld title 4 is left. Seeing title 3 took away its new mark but not its done mark,
    // and title 4 must not have become done.
    Press(kPadDown);
    EXPECT_TRUE(PlayRecords_IsDone(PlayRecordsPtr, kTitleList, 3));
    EXPECT_FALSE(PlayRecords_IsDone(PlayRecordsPtr, kTitleList, 4));

    Press(kPadCross);
    EXPECT_TRUE(WaitForMenu(HideoutMenuId::kComplete));
    EXPECT_EQ(Controller()->currentId, HideoutMenuId::kComplete);
}

// No hostess is met here, so the cursor has no slot to stand on: `current` is -1 and each slot's
// lock flag is 1.
TEST_F(HideoutCompletionTest, HostessListWithoutAHostessMetOffersOnlyTheWayBack) {
    OpenMenu(HideoutMenuId::kCompleteFirst + kHostessList);
    auto* menu = Current<HideoutCompleteNightclub>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->current, -1);
    for (uint8_t l : menu->locked) EXPECT_EQ(l, 1);
    // With nothing to step to and nothing to open, both presses must leave the menu as it was;
    // CROSS still has to work afterwards.
    Press(kPadRight);
    Press(kPadCircle);
    EXPECT_EQ(menu->detail, 0) << "no page opens without a hostess";
    EXPECT_EQ(menu->current, -1);
    Press(kPadCross);
    EXPECT_TRUE(WaitForMenu(HideoutMenuId::kComplete));
}

TEST_F(HideoutCompletionTest, HostessCursorStepsOverLockedSlotsAndWrapsOnlyOnAFreshPress) {
    // Hostesses 1 and 4 sit in slots 1 and 4.
    Meet(1);
    Meet(4);
    OpenMenu(HideoutMenuId::kCompleteFirst + kHostessList);
    auto* menu = Current<HideoutCompleteNightclub>();
    ASSERT_NE(menu, nullptr);
    // The cursor starts on the first hostess met, skipping the locked slot 0. Standing on her does
    // not clear the new mark; moving away does.
    EXPECT_EQ(menu->current, 1);
    EXPECT_TRUE(PlayRecords_HostessIsNew(PlayRecordsPtr, 1));

    Press(kPadRight);
    EXPECT_EQ(menu->current, 4);
    EXPECT_FALSE(PlayRecords_HostessIsNew(PlayRecordsPtr, 1)) << "the hostess left is seen";
    EXPECT_TRUE(PlayRecords_HostessIsNew(PlayRecordsPtr, 4));

    Press(kPadRight);
    EXPECT_EQ(menu->current, 1) << "a fresh press wraps";
    // Held from the first, RIGHT moves on once and its repeats never wrap
    // back past the last hostess met.
    Frame(kPadRight);
    // The first frame of the hold counts as a fresh press and takes the cursor from slot 1 to slot
    // 4; what follows is repeats.
    EXPECT_EQ(menu->current, 4);
    // The loop outlasts the repeat delay by three repeat intervals, so repeats come due while the
    // cursor stands on the last hostess met.
    for (int i = 0; i < Pad::kRepeatDelay + 3 * Pad::kRepeatRate; ++i) {
        Frame(kPadRight);
        ASSERT_EQ(menu->current, 4) << "held frame " << i;
    }
    // A frame without buttons lets go of RIGHT, so that the LEFT after it starts from a released
    // pad.
    Frame();
    Press(kPadLeft);
    EXPECT_EQ(menu->current, 1);
    Press(kPadLeft);
    EXPECT_EQ(menu->current, 4) << "LEFT wraps on a fresh press too";
}

// Walks the page states in order: idle, opening, idle, the slide to the next page, idle, closing,
// and idle again with `detail` back at 0.
TEST_F(HideoutCompletionTest, HostessPagesOpenSlideAndCloseBackToTheOverview) {
    Meet(1);
    Meet(4);
    PageTexts(7);
    OpenMenu(HideoutMenuId::kCompleteFirst + kHostessList);
    auto* menu = Current<HideoutCompleteNightclub>();
    ASSERT_NE(menu, nullptr);
    Press(kPadCircle);
    // `detail` is already 1 while the page is still opening. On the way out the test waits for it,
    // as it drops to 0 when closing has finished.
    EXPECT_EQ(menu->detail, 1);
    EXPECT_EQ(menu->state, HideoutCompleteNightclub::kOpening);
    ASSERT_TRUE(RunUntil([&] { return menu->state == HideoutCompleteNightclub::kIdle; }));
    // The page is drawn once before its text is read. Slot 1 is open, so the first node must hold
    // the text of "P1_0".
    menu->Draw();
    EXPECT_EQ(menu->textNodes[0]->Text(), "page 1 text 0");

    Press(kPadRight);
    EXPECT_EQ(menu->state, HideoutCompleteNightclub::kArrow);
    // `current` names the new page as soon as the slide starts, while `previous` keeps the one
    // being left. The offset starts above zero and has to end at exactly zero.
    EXPECT_EQ(menu->current, 4);
    EXPECT_EQ(menu->previous, 1);
    EXPECT_GT(menu->offset, 0.0f);
    ASSERT_TRUE(RunUntil([&] { return menu->state == HideoutCompleteNightclub::kIdle; }));
    EXPECT_EQ(menu->offset, 0.0f);
    // The page nodes begin at index 8, one per slot, so slot 4's page is node 12.
    EXPECT_EQ(menu->layout->GetNodeAt(4 + 8)->X(), 0.0f) << "the new page ends in place";
    Press(kPadCircle);
    EXPECT_EQ(menu->detail, 1) << "CIRCLE does nothing on a page";

    Press(kPadCross);
    EXPECT_EQ(menu->state, HideoutCompleteNightclub::kClosing);
    ASSERT_TRUE(RunUntil([&] { return menu->detail == 0; }));
    EXPECT_EQ(menu->state, HideoutCompleteNightclub::kIdle);
    // Closing keeps the hostess last looked at: the overview's cursor is on slot 4, not on slot 1
    // where the pages were opened.
    EXPECT_EQ(menu->current, 4);
    // Hostess 4 is seen although the cursor still stands on her, because her page was shown; in
    // the overview alone she would have stayed new.
    EXPECT_FALSE(PlayRecords_HostessIsNew(PlayRecordsPtr, 4));
    EXPECT_EQ(Controller()->currentId, HideoutMenuId::kCompleteFirst + kHostessList);
}

TEST_F(HideoutCompletionTest, HostessPageTextsComeOnlyFromSlotsTheTableHolds) {
    const struct {
        int slots;  // in the page-text table (0: none)
        const char* slot0;
        const char* slot4;
    } cases[] = {{7, "page 0 text 6", "page 4 text 6"}, {1, "page 0 text 6", ""}, {0, "", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slots);
        // Files are replaced before SetUp, so a case with fewer slots does not find the page-text
        // table of the case before it.
        files = HideoutFiles();
        SetUp();
        if (c.slots) PageTexts(c.slots);
        OpenMenu(HideoutMenuId::kCompleteFirst + kHostessList);
        auto* menu = Current<HideoutCompleteNightclub>();
        ASSERT_NE(menu, nullptr);
        menu->SetPageTexts(0);
        EXPECT_EQ(menu->textNodes[6]->Text(), c.slot0);
        // With one slot in the table, slot 4 lies beyond its end. The node held slot 0's text a
        // moment ago, so the empty result also shows that the old text is removed.
        menu->SetPageTexts(4);
        EXPECT_EQ(menu->textNodes[6]->Text(), c.slot4);
        // Slot 7 is one past the seven slots 0 to 6 and has no text even with the fullest table.
        menu->SetPageTexts(7);
        EXPECT_EQ(menu->textNodes[6]->Text(), "");
        // The scene is closed here by hand, and the pointer cleared, because gtest calls TearDown
        // once more after the test body.
        TearDown();
        scene = nullptr;
    }
}
}  // namespace
}  // namespace hideout_test

namespace hideout_test {
namespace {
// A category table: records (id, first entry, count) and entries' item ids;
// `claimRecords` / `claimEntries` override the header's counts.
Bytes CategoryBytes(const std::vector<std::array<int, 3>>& records, const std::vector<int>& items,
                    int claimRecords = -1, int claimEntries = -1) {
    // Layout: two 32-bit counts, the records of 12 bytes, then the entries of 12 bytes. One record
    // and three items make 8 + 12 + 36 = 56 bytes.
    Bytes b;
    // A negative claim means the real count. A claimed count changes the header alone, which is
    // how a table that promises more than it holds is made.
    PutU32(&b, uint32_t(claimRecords >= 0 ? claimRecords : int(records.size())));
    PutU32(&b, uint32_t(claimEntries >= 0 ? claimEntries : int(items.size())));
    for (const auto& r : records)
        for (int w : r) PutU32(&b, uint32_t(w));
    for (int item : items) {
        // The item id is the third word of an entry; the two words before it are left zero.
        PutU32(&b, 0);
        PutU32(&b, 0);
        PutU32(&b, uint32_t(item));
    }
    return b;
}
// A shop: caption, category, district, three points.
void ShopRecord(Bytes* b, const char* caption, int category, int district, std::array<int16_t, 6> points) {
    // The caption is stored as its hash. 4 bytes, twice 2 and six times 2 make 20, the record size
    // that Shops() passes on.
    PutU32(b, HashName(caption));
    PutU16(b, uint16_t(category));
    PutU16(b, uint16_t(district));
    for (int16_t p : points) PutU16(b, uint16_t(p));
}

// Adds to the completion fixture what the dish list reads: its frame, the item texts, the district
// maps, and the shop and category tables that each test supplies.
class HideoutDishTest : public HideoutCompletionTest {
protected:
    void SetUp() override {
        HideoutCompletionTest::SetUp();
        Bytes frame;
        for (int16_t m : {20, 40, 200, 200, 0, 0, 210, 20, 180, 2, 200, 160, 250, 60, 300, -20})
            PutU16(&frame, uint16_t(m));
        files.Set(HideoutCompleteFood::kFrame, Table(16, 2, frame));
        files.messages += "ITM_00600 Soy ramen\nITM_00600_INFO A bowl of soy ramen.\n";
        // Item 600 is the only dish this fixture puts in the store, so its row is the one expected
        // to be enabled and named.
        ItemStore::SetCount(ItemStorePtr, 600, 1);
        // Each district's map key gets a texture entry, so a missing map in a test can only come
        // from the district number.
        for (uint32_t key : HideoutCompleteFood::kDistrictMaps) files.textures.push_back({key, Text("GIM")});
    }
    void Shops(const Bytes& records, int count) { files.Set(MenuResourceManager::kShopTable, Table(uint32_t(count), 20, records)); }
    // The assignment replaces the whole list of common files, so a second call leaves one category
    // table and not two.
    void Categories(const Bytes& table) { files.common = {{CategoryTable::kKey, table}}; }
    HideoutCompleteFood* OpenDishes() {
        OpenMenu(HideoutMenuId::kCompleteFirst + 2);
        return Current<HideoutCompleteFood>();
    }
    // A dish row's value is its item id, so this gives the dishes in the order in which the list
    // shows them.
    std::vector<int> Values() {
        std::vector<int> out;
        for (int r = 0; r < Rows(); ++r) out.push_back(Row(r)->GetValue());
        return out;
    }
};

// The shop asks for category 10. Its record (10, 1, 5) over three entries starts at entry 1 and
// stops at the end, giving 601 and 602; a start at 7 gives no rows at all.
TEST_F(HideoutDishTest, ShopDishesComeFromTheCategoryTableAndOnlyAsFarAsItReaches) {
    Bytes shop;
    ShopRecord(&shop, "SHOP_A", 10, 0, {0, 0, 0, 0, 0, 0});
    const struct {
        const char* what;
        Bytes table;
        std::vector<int> rows;
    } cases[] = {
        {"three dishes", CategoryBytes({{10, 0, 3}}, {600, 601, 602}), {600, 601, 602}},
        {"a count past the entries", CategoryBytes({{10, 1, 5}}, {600, 601, 602}), {601, 602}},
        {"a first entry past the entries", CategoryBytes({{10, 7, 2}}, {600, 601, 602}), {}},
        {"a negative count", CategoryBytes({{10, 0, -4}}, {600}), {}},
        {"the shop's category missing", CategoryBytes({{11, 0, 1}}, {600}), {}},
        {"more records claimed than fit", CategoryBytes({{10, 0, 1}}, {600}, 9), {}},
        {"more entries claimed than fit", CategoryBytes({{10, 0, 1}}, {600}, -1, 400), {}},
        {"item ids outside the item table", CategoryBytes({{10, 0, 3}}, {-5, 0, 40000}), {-5, 0, 40000}},
        {"no table", Bytes{1, 2, 3}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        files = HideoutFiles();
        SetUp();
        Shops(shop, 1);
        Categories(c.table);
        auto* menu = OpenDishes();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(Values(), c.rows);
        // Ids outside the item table still make rows; such rows are disabled and read as question
        // marks, like any dish not eaten.
        for (int r = 0; r < Rows(); ++r) EXPECT_EQ(Row(r)->IsEnabled(), Row(r)->GetValue() == 600) << r;
        if (!c.rows.empty() && c.rows[0] == 600) {
            EXPECT_EQ(Row(0)->Text(), "Soy ramen");
        } else if (!c.rows.empty()) {
            EXPECT_EQ(Row(0)->Text(), "???");
        }
        TearDown();
        scene = nullptr;
    }
}

// Each R press moves to the next shop's tab, and with it change the dishes, the district map and
// the help text.
TEST_F(HideoutDishTest, TabsFollowTheShopsAndTheirDistrictsAndTheGreyFilterGoesWithTheList) {
    Bytes shops;
    ShopRecord(&shops, "SHOP_A", 10, 0, {-120, 40, 0, 0, 0, 0});
    ShopRecord(&shops, "SHOP_B", 11, 1, {60, -80, 10, 10, 5, 0});
    ShopRecord(&shops, "SHOP_C", 12, 9, {0, 0, 0, 0, 0, 0});  // a district without a map
    Shops(shops, 3);
    // Shop A takes entries 0 and 1, shop B entry 2, and shop C has a count of 0, which leaves its
    // tab without rows.
    Categories(CategoryBytes({{10, 0, 2}, {11, 2, 1}, {12, 0, 0}}, {600, 601, 606}));
    auto* menu = OpenDishes();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Values(), (std::vector<int>{600, 601}));
    EXPECT_EQ(menu->map->district, 0);
    ASSERT_NE(menu->map->texture, nullptr);
    EXPECT_EQ(menu->map->texture->Key(), HideoutCompleteFood::kDistrictMaps[0]);
    EXPECT_EQ(ScreenEffectControl::FilterKey(0), HashName("Greyscale"));

    // Guide part 4 shows the help of the dish under the cursor, here the first row, item 600,
    // through its "_INFO" message.
    EXPECT_EQ(GuideOverlayControl::PartText(4), "A bowl of soy ramen.");
    Press(kPadR);
    EXPECT_EQ(Values(), (std::vector<int>{606}));
    EXPECT_EQ(menu->map->district, 1);
    ASSERT_NE(menu->map->texture, nullptr);
    EXPECT_EQ(menu->map->texture->Key(), HideoutCompleteFood::kDistrictMaps[1]);
    Press(kPadR);
    EXPECT_EQ(Rows(), 0);
    EXPECT_EQ(menu->map->texture, nullptr) << "a district without a map shows none";
    EXPECT_EQ(GuideOverlayControl::PartText(4), "") << "no rows, no help";

    Press(kPadCross);
    ASSERT_TRUE(WaitForMenu(HideoutMenuId::kComplete));
    // The filter was set on slot 0 while the list was open; after leaving, neither slot may keep a
    // key.
    EXPECT_EQ(ScreenEffectControl::FilterKey(0), 0u);
    EXPECT_EQ(ScreenEffectControl::FilterKey(1), 0u);
}
}  // namespace
}  // namespace hideout_test

#include "host/VideoPlayer.h"
#include "hostcore/control/TraceControl.h"
#include "scene/hideout/HideoutCompleteCard.h"

namespace hideout_test {
namespace {
class HideoutCardTest : public HideoutCompletionTest {
protected:
    void SetUp() override {
        HideoutCompletionTest::SetUp();
        // Four little-endian 16-bit metrics: the bytes 0x54, 1 read as 340 and 0x7C, 1 as 380,
        // each followed by a 2.
        files.Set(HideoutCompleteCard::kFrame, Table(4, 2, Bytes{0x54, 1, 2, 0, 0x7C, 1, 2, 0}));
        // The numbers count from 1: set 0 takes the texts numbered 0001, and the group row, value
        // 4, takes those numbered 0005.
        files.messages +=
            "@8E620797+0001 Brawlers\n@8E620797+0005 The whole group\n@11B7E148+0001 Fighters.\n"
            "@11B7E148+0005 Everyone.\n";
    }
    // Card j of set s owned (item store) and counted (play records).
    static void Own(int set, int card) {
        // Both records number the cards in one run, six to a set: card 5 of set 3 is item 823 in
        // the store and entry 23 of list 1.
        ItemStore::SetCount(ItemStorePtr, 800 + 6 * set + card, 1);
        PlayRecords_SetDone(PlayRecordsPtr, 1, 6 * set + card, true);
    }
    HideoutCompleteCard* OpenCards() {
        OpenMenu(HideoutMenuId::kCompleteFirst + 1);
        return Current<HideoutCompleteCard>();
    }
    bool RunToPage(HideoutCardViewer* v) { return RunUntil([&] { return v->state == HideoutCardViewer::kPage; }); }
};

// Plays the list twice, first with a single card owned and then with all 24, since the fifth row
// depends on the whole collection.
TEST_F(HideoutCardTest, SetsWithoutCardsAreLockedAndTheGroupRowNeedsEveryCard) {
    Own(0, 0);
    auto* menu = OpenCards();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(Rows(), 4) << "no group row while a card is missing";
    EXPECT_EQ(Row(0)->Text(), "Brawlers");
    EXPECT_EQ(Row(0)->GetCells()->At(2)->Text(), "1/6");
    for (int s = 1; s < 4; ++s) {
        EXPECT_EQ(Row(s)->Text(), "???") << s;
        EXPECT_FALSE(Row(s)->IsEnabled()) << s;
        EXPECT_EQ(Row(s)->GetCells()->At(2)->Text(), "0/6") << s;
    }
    EXPECT_EQ(GuideOverlayControl::PartText(0), "Fighters.");
    menu->ShowHelp(2);
    EXPECT_EQ(GuideOverlayControl::PartText(0), "??????");
    // Four sets of six make the total of 24.
    EXPECT_STREQ(menu->counts, "001/024");

    // Out-of-range sets open nothing.
    for (int bad : {-1, 5, 99}) {
        // Set 4 is left out of the bad values because it is the group's number, so 5 is the first
        // one past the end.
        menu->viewer->Open(bad);
        EXPECT_FALSE(menu->viewer->IsActive()) << bad;
    }

    // Every card owned: the fifth row, which plays the group movie and
    // returns straight to the list.
    for (int s = 0; s < 4; ++s)
        for (int j = 0; j < 6; ++j) Own(s, j);
    // The rows are filled as the list opens, so it has to be left and entered again before the
    // cards just added can show.
    Press(kPadCross);
    ASSERT_TRUE(WaitForMenu(HideoutMenuId::kComplete));
    Frames(2);
    Press(kPadDown);
    Press(kPadCircle);  // the card row
    ASSERT_TRUE(WaitForMenu(HideoutMenuId::kCompleteFirst + 1));
    Frames(2);
    // Fetched again, as the menu was opened anew and the earlier pointer belongs to the visit
    // before.
    menu = Current<HideoutCompleteCard>();
    ASSERT_EQ(Rows(), 5);
    EXPECT_EQ(Row(4)->GetValue(), HideoutCardViewer::kGroupSet);
    EXPECT_EQ(Row(4)->GetCells()->At(1)->Text(), "The whole group");
    menu->ShowHelp(4);
    EXPECT_EQ(GuideOverlayControl::PartText(0), "Everyone.");
    for (int i = 0; i < 4; ++i) Press(kPadDown);
    Press(kPadCircle);
    HideoutCardViewer* viewer = menu->viewer;
    EXPECT_EQ(viewer->state, HideoutCardViewer::kGroupOpening);
    // Counted while the group movie is still opening, so that the check at the end sees only what
    // starts after this point.
    const size_t ambience = HostTrace::Count("StreamPlayer::Play");
    ASSERT_TRUE(RunUntil([&] { return viewer->state == HideoutCardViewer::kPlaying; }));
    EXPECT_EQ(viewer->player->state, 2);
    // The limit is the movie's own length in frames plus 30 for the way back to the list.
    ASSERT_TRUE(RunUntil([&] { return !viewer->IsActive(); }, MoviePlayer::kStandInFrames + 30));
    EXPECT_EQ(Controller()->currentId, HideoutMenuId::kCompleteFirst + 1) << "back in the list, not a page";
    EXPECT_EQ(HostTrace::Count("StreamPlayer::Play"), ambience + 1) << "the ambience comes back after the movie";
}

// The frame sets the list's skip-disabled byte (49) on the list it holds;
// the card list clears it, so the cursor rests on a set without cards and
// shows that set's long question. Set again, DOWN passes the locked set.
TEST_F(HideoutCardTest, TheCursorRestsOnALockedSetAndShowsItsLongQuestion) {
    Own(0, 0);
    // Owning cards of sets 0 and 2 leaves set 1 as a locked row between two open ones, the
    // smallest case in which skipping shows.
    Own(2, 0);
    auto* menu = OpenCards();
    ASSERT_NE(menu, nullptr);
    ListBox* list = menu->list;
    EXPECT_EQ(int(list->GetLayout()->Byte(49)), 0);
    Frames(2);
    Press(kPadDown);
    EXPECT_EQ(list->cursorRow, 1);
    EXPECT_FALSE(Row(1)->IsEnabled());
    EXPECT_EQ(GuideOverlayControl::PartText(0), "??????");

    // The layout is copied, changed and set up again on the same list, so the two behaviours
    // differ by this one byte.
    ListBoxLayout kept = *list->GetLayout();
    kept.SetByte(49, 1);
    list->Setup(&kept);
    Press(kPadUp);
    ASSERT_EQ(list->cursorRow, 0);
    Press(kPadDown);
    EXPECT_EQ(list->cursorRow, 2) << "the locked set passed over";
}

TEST_F(HideoutCardTest, PagesCoverMissingCardsAndOfferTheMovieOnlyWhenWhole) {
    // Set 1 lacks cards 1, 3 and 4 while set 3 is whole; the test opens one page of each kind with
    // the same viewer.
    for (int j : {0, 2, 5}) Own(1, j);
    for (int j = 0; j < 6; ++j) Own(3, j);
    auto* menu = OpenCards();
    ASSERT_NE(menu, nullptr);
    HideoutCardViewer* viewer = menu->viewer;
    Press(kPadDown);
    Press(kPadCircle);
    EXPECT_FALSE(PlayRecords_CardSetIsNew(PlayRecordsPtr, 1)) << "a set opened is seen";
    EXPECT_TRUE(PlayRecords_CardSetIsNew(PlayRecordsPtr, 3));
    ASSERT_TRUE(RunToPage(viewer));
    EXPECT_EQ(viewer->complete, 0);
    for (int j = 0; j < 6; ++j) {
        // The covers have ids eight apart, from 308 for card 0 to 348 for card 5. A visible cover
        // stands for a card not owned.
        const bool covered = viewer->layout->GetNodeById(308 + 8 * j)->IsVisible();
        EXPECT_EQ(covered, j != 0 && j != 2 && j != 5) << j;
    }
    EXPECT_TRUE(viewer->layout->GetNodeAt(1)->IsVisible());
    EXPECT_TRUE(viewer->layout->GetNodeAt(5)->IsVisible());
    EXPECT_FALSE(viewer->layout->GetNodeAt(0)->IsVisible());
    EXPECT_FALSE(viewer->layout->GetNodeAt(12)->IsVisible());
    EXPECT_FALSE(GuideOverlayControl::HasButton(kPadSquare));
    Press(kPadSquare);
    Press(kPadTriangle);
    EXPECT_EQ(viewer->state, HideoutCardViewer::kPage) << "an incomplete page plays no movie";

    Press(kPadCross);
    EXPECT_EQ(viewer->state, HideoutCardViewer::kClosing);
    ASSERT_TRUE(RunUntil([&] { return !viewer->IsActive(); }));
    // Closing the page left the cursor on set 1. Two steps reach set 3, since the cursor also
    // stops on the locked set 2.
    Press(kPadDown);
    Press(kPadDown);
    Press(kPadCircle);
    ASSERT_TRUE(RunToPage(viewer));
    EXPECT_EQ(viewer->complete, 1);
    EXPECT_TRUE(GuideOverlayControl::HasButton(kPadSquare));
    // Holding TRIANGLE hides the guide's buttons; letting go brings them back.
    Frame(kPadTriangle);
    Frame(kPadTriangle);
    EXPECT_FALSE(GuideOverlayControl::HasButton(kPadCross));
    Frame();
    EXPECT_TRUE(GuideOverlayControl::HasButton(kPadSquare));

    Press(kPadSquare);
    ASSERT_TRUE(RunUntil([&] { return viewer->state == HideoutCardViewer::kPlaying; }));
    // CROSS during the movie stops it and leads back to the page, whereas the group movie has no
    // page and ends in the list.
    Press(kPadCross);
    ASSERT_TRUE(RunToPage(viewer)) << "a stopped set movie returns to its page";
    EXPECT_EQ(viewer->player->state, 0);

    // Leaving the list is silent, unlike the tabbed lists.
    Press(kPadCross);
    ASSERT_TRUE(RunUntil([&] { return !viewer->IsActive(); }));
    Frames(2);
    // Counts the back cue among all sounds traced so far. The argument list is checked for being
    // empty before its first entry is read.
    auto backSounds = [] {
        int n = 0;
        for (const TraceRecord& r : HostTrace::Calls())
            if (r.op == "SePlayer::PlayByKey" && !r.args.empty() && r.args[0].i == int64_t(HideoutSound::kBack)) ++n;
        return n;
    };
    // The count is compared with itself before and after, because the CROSS presses earlier in the
    // test are in the trace too.
    const int before = backSounds();
    Press(kPadCross);
    ASSERT_TRUE(WaitForMenu(HideoutMenuId::kComplete));
    EXPECT_EQ(backSounds(), before);
}
}  // namespace
}  // namespace hideout_test
