// The diary's day page: listing, new-entry slot, commits and derived fields.
#include <string>

#include "DiaryFixture.h"
#include "mdlutl/src/mdlutlpdday.h"
#include "mdlutl/src/utldate.h"

namespace {

// Each test starts from a page reset by pdDayInit. The base fixture's view has to stand on
// 2008-02-10: the tests add entries to that day and load it without selecting it first.
class DayPageTest : public DiaryTest {
protected:
    void SetUp() override {
        DiaryTest::SetUp();
        pdDayInit(&page);
    }
    // Load must come before fill, because the fill takes the load's entry count. The 0 starts the
    // page at the day's first entry, and the fill's result is the number of entries on the page.
    int LoadAndFill() {
        int n = pdDayLoad(&store, &page, &view);
        return pdDayFillPage(&store, &page, n, 0);
    }
    PdDayPage page;
};

TEST_F(DayPageTest, NewEntrySlotFollowsTheDaysEntriesUntilThePageIsFull) {
    for (int i = 0; i < 9; ++i) Add(2008, 2, 10, 1000, 0);
    // An entry on the following day must not be counted, so nine entries take slots 0 to 8 and
    // slot 9 is the new one.
    Add(2008, 2, 11, 1000, 0);
    EXPECT_EQ(LoadAndFill(), 9);
    EXPECT_EQ(view.dayEntryCount, 9);
    EXPECT_EQ(pdDaySlotKind(&page, 8), kPdSlotEntry);
    EXPECT_EQ(pdDaySlotKind(&page, 9), kPdSlotNew);

    Add(2008, 2, 10, 1000, 0);
    EXPECT_EQ(LoadAndFill(), 10);
    for (int n = 0; n < pdDayPageSize; ++n) EXPECT_EQ(pdDaySlotKind(&page, n), kPdSlotEntry) << n;
}

TEST_F(DayPageTest, LoadRenumbersTheDayAndCommitAppendsAfterIt) {
    PdataEntry* a = Add(2008, 2, 10, 3000, 5000);
    PdataEntry* b = Add(2008, 2, 10, 1000, 0);
    // The bits from 13 up hold an entry's number within its day. With 3 against 7, b sorts before
    // a although it was added later, and the load closes the gaps to 0 and 1.
    a->record.date |= 7u << 13;  // gaps from deleted entries
    b->record.date |= 3u << 13;
    ASSERT_EQ(LoadAndFill(), 2);
    EXPECT_EQ(pdDaySlotEntry(&page, 0), b);
    EXPECT_EQ(b->record.date >> 13, 0u);
    EXPECT_EQ(a->record.date >> 13, 1u);
    // Slot 1 is now a, whose balance is collected less investment: 5000 - 3000 = 2000.
    EXPECT_EQ(pdDaySlotBalance(&page, 1), 2000);

    // A new entry at the day's parlour filter takes its rate and is numbered after the day's.
    NameEntry* hall = Add(2008, 1, 1, 0, 0, "North")->name;
    utlNameTblSetRate(hall, 56);
    view.shop = hall;
    int n = pdDayLoad(&store, &page, &view);
    // North's one entry is in January, so the filtered day lists nothing and slot 0 becomes the
    // new-entry slot.
    EXPECT_EQ(n, 0);
    pdDayFillPage(&store, &page, n, 0);
    // 0 means a new entry; a stored entry's slot gives 1.
    EXPECT_EQ(pdDayLoadSlot(&store, &page, 0), 0);
    EXPECT_EQ(page.entryParlour, hall);
    EXPECT_EQ(page.edit.rate, 56);
    pdDayBeginParlour(&store, &page);
    EXPECT_EQ(pdDayFieldCommit(&page, kPdFieldInvestment, 2000), 1);
    // The commit gets the view's count for the day, not the filtered n of 0. The stored entries
    // hold numbers 0 and 1, so the new one becomes number 2 and doesn't collide with them.
    ASSERT_EQ(pdDayCommit(&store, &page, 0, view.dayEntryCount), 1);
    pdDayEndParlour(&store, &page);
    // One reference is the January entry's and one the new entry's; the page's own went with
    // pdDayEndParlour.
    EXPECT_EQ(hall->refs, 2);
    view.shop = nullptr;
    ASSERT_EQ(LoadAndFill(), 3);
    PdataEntry* added = pdDaySlotEntry(&page, 2);
    EXPECT_EQ(added->name, hall);
    EXPECT_EQ(added->record.date, utlPdataPackDate(2008, 2, 10, 2));
    EXPECT_EQ(added->record.investment, 2000u);
}

TEST_F(DayPageTest, EditingAStoredEntryMovesItToTheChosenParlour) {
    PdataEntry* e = Add(2008, 2, 10, 1000, 0, "North");
    NameEntry* north = e->name;
    NameEntry* south = Add(2008, 1, 1, 0, 0, "South")->name;
    LoadAndFill();
    ASSERT_EQ(pdDayLoadSlot(&store, &page, 0), 1);
    EXPECT_EQ(page.state, 2);
    pdDayBeginParlour(&store, &page);
    pdDayChooseParlour(&store, &page, south);
    // Choosing moves the page's reference from North to South at once, while the stored entry
    // still holds North until the commit. South's two are its January entry and the page.
    EXPECT_EQ(north->refs, 1);
    EXPECT_EQ(south->refs, 2);
    ASSERT_EQ(pdDayCommit(&store, &page, 0, 0), 1);
    pdDayEndParlour(&store, &page);
    EXPECT_EQ(e->name, south);
    // The commit took North's last reference away. South still counts two, because the edited
    // entry has replaced the page as a holder.
    EXPECT_EQ(north->refs, 0);
    EXPECT_EQ(south->refs, 2);
}

TEST_F(DayPageTest, ATypedParlourNameFitsAFullTableByFreeingTheNameTypedBefore) {
    PdataEntry* e = Add(2008, 2, 10, 1000, 0, "North");
    NameEntry* north = e->name;
    // Default and North plus 39 more leave one free entry of 42.
    for (int i = 0; i < 39; ++i)
        ASSERT_NE(utlNameTblAdd(&store.names, P(W("Hall " + std::to_string(i))), nullptr, 0), nullptr);
    LoadAndFill();
    ASSERT_EQ(pdDayLoadSlot(&store, &page, 0), 1);
    pdDayBeginParlour(&store, &page);
    EXPECT_EQ(north->refs, 2);

    // The first typed name takes the last free entry; the page alone holds it.
    NameEntry* first = pdDayNameParlour(&store, &page, P(W("East")));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(page.chosenParlour, first);
    EXPECT_EQ(north->refs, 1);
    EXPECT_EQ(utlNameTblCount(&store.names), 42);

    // Typing again frees "East" before the new name is added.
    NameEntry* second = pdDayNameParlour(&store, &page, P(W("West")));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(page.chosenParlour, second);
    EXPECT_EQ(second->refs, 1);
    EXPECT_EQ(Name("East"), nullptr);

    // Back to North, held by the entry too: releasing the page's reference frees
    // nothing, so with the table full again a further name is refused and North
    // stays chosen with the page's reference.
    pdDayChooseParlour(&store, &page, north);
    EXPECT_EQ(Name("West"), nullptr);
    ASSERT_NE(utlNameTblAdd(&store.names, P(W("Hall 39")), nullptr, 0), nullptr);
    EXPECT_EQ(pdDayNameParlour(&store, &page, P(W("South"))), nullptr);
    EXPECT_EQ(page.chosenParlour, north);
    EXPECT_EQ(north->refs, 2);

    // A name already in the table is shared, not added.
    NameEntry* shared = Name("Hall 0");
    EXPECT_EQ(pdDayNameParlour(&store, &page, P(W("Hall 0"))), shared);
    // One reference comes from the test's own utlNameTblAdd and the other from the page. After the
    // commit the entry holds it in the page's place, so the count stays 2.
    EXPECT_EQ(shared->refs, 2);
    EXPECT_EQ(north->refs, 1);

    ASSERT_EQ(pdDayCommit(&store, &page, 0, 0), 1);
    pdDayEndParlour(&store, &page);
    EXPECT_EQ(e->name, shared);
    EXPECT_EQ(shared->refs, 2);
    // The entry was North's last holder, so its move to "Hall 0" takes the name out of the table.
    EXPECT_EQ(Name("North"), nullptr);
}

TEST_F(DayPageTest, CommitToAFullStoreFails) {
    PdataStore small{};
    // The store has room for a single entry, which the add below uses up. Slot 1 is then the
    // new-entry slot, and committing it needs a second place.
    ASSERT_EQ(utlPdataInit(&small, osTag("PDBT"), 1), 1);
    pdAddDefaultName(&small);
    PdataRequest r{};
    r.record.date = utlPdataPackDate(2008, 2, 10);
    ASSERT_NE(utlPdataAdd(&small, &r), nullptr);
    int n = pdDayLoad(&small, &page, &view);
    pdDayFillPage(&small, &page, n, 0);
    pdDayLoadSlot(&small, &page, 1);
    EXPECT_EQ(pdDayCommit(&small, &page, 1, n), 0);
    EXPECT_EQ(page.state, 2);
    utlPdataTerm(&small);
}

TEST_F(DayPageTest, MedalsGiveCollectedInWhole500Yen) {
    // 1,000 yen buys `rate` medals, and a rate of 0 counts as 50. 12,345 medals at 50 are worth
    // 246,900, cut to 246,500; at 56 they are worth 220,446, cut to 220,000.
    struct Case {
        uint16_t rate;
        uint32_t medals, collected;
    } cases[] = {{50, 12345, 246500}, {56, 12345, 220000}, {50, 60000, 999999}, {0, 12345, 246500}};
    for (const Case& c : cases) {
        // The first two cases commit the same medal count. Without a fresh page the second would
        // be an unchanged value, return 0 and derive nothing.
        pdDayInit(&page);
        page.edit.rate = c.rate;
        ASSERT_EQ(pdDayFieldCommit(&page, kPdFieldMedals, c.medals), 1);
        // 60,000 medals are held to 49,999, worth 999,980 yen at 50 and so 999,500 in whole 500s.
        EXPECT_LE(page.edit.medals, 49999);
        if (c.medals <= 49999) {
            EXPECT_EQ(page.edit.collected, c.collected) << c.rate;
        }
        else EXPECT_EQ(page.edit.collected, 999500u);  // 49,999 medals at 50
        EXPECT_EQ(page.state & 3, 3);
    }
}

TEST_F(DayPageTest, CounterEndsNeverFallBelowTheirStarts) {
    page.edit.gameStart = 100;
    page.edit.gameEnd = 500;
    pdDayFieldCommit(&page, kPdFieldGameEnd, 50);
    // An end of 50 is raised to the start, 100. Below, a start of 800 pulls the end up with it
    // instead of being refused.
    EXPECT_EQ(page.edit.gameEnd, 100);
    pdDayFieldCommit(&page, kPdFieldGameStart, 800);
    EXPECT_EQ(page.edit.gameEnd, 800);
    page.edit.bonus2End = 5;
    pdDayFieldCommit(&page, kPdFieldBonus2Start, 9);
    EXPECT_EQ(page.edit.bonus2End, 9);
    // Raising the second bonus counter's end leaves the first one's alone.
    EXPECT_EQ(page.edit.bonus1End, 0);
}

TEST_F(DayPageTest, SameValueAgainChangesNothing) {
    page.state = 2;
    page.edit.rate = 50;
    page.edit.medals = 100;
    // 100 medals at 50 would give 2,000, so the 7 survives only if nothing is derived again.
    page.edit.collected = 7;
    EXPECT_EQ(pdDayFieldCommit(&page, kPdFieldMedals, 100), 0);
    EXPECT_EQ(page.state, 2);
    EXPECT_EQ(page.edit.collected, 7u);
}

TEST(PdBonusRatio, ShowsOneInNOnlyForACountWithinTheGames) {
    EXPECT_EQ(pdBonusRatio(0, 300), 0);
    EXPECT_EQ(pdBonusRatio(301, 300), 0);
    // The result is in tenths, cut to a whole number: 1000 x 10 / 3 = 3333, one in 333.3. A count
    // of 0 or above the games gives 0.
    EXPECT_EQ(pdBonusRatio(3, 1000), 3333);
    EXPECT_EQ(pdBonusRatio(300, 300), 10);
}

TEST_F(DayPageTest, FindNextSkipsToTheParloursDaysOrToDaysWithRoom) {
    NameEntry* north = Add(2008, 2, 20, 0, 0, "North")->name;
    Add(2008, 2, 12, 0, 0);  // another parlour's day
    // Ten entries fill the 11th's page, so a search that wants room has to pass it.
    for (int i = 0; i < 10; ++i) Add(2008, 2, 11, 0, 0);
    uint16_t from = utlDateToDay(2008, 2, 10);
    // The parlour filter passes over the 11th and 12th, which hold other parlours' entries only.
    EXPECT_EQ(pdDayFindNext(&store, from, 1, north, false), utlDateToDay(2008, 2, 20));
    EXPECT_EQ(pdDayFindNext(&store, from, 1, nullptr, false), utlDateToDay(2008, 2, 11));
    // With room wanted the full day is passed, any other day has room.
    EXPECT_EQ(pdDayFindNext(&store, utlDateToDay(2008, 2, 10), 1, north, true), utlDateToDay(2008, 2, 12));
    EXPECT_EQ(pdDayFindNext(&store, from, -1, north, false), kPdDayNone);
    // The search ends at 2009-12-31, so wanting room finds no day beyond it.
    EXPECT_EQ(pdDayFindNext(&store, utlDateToDay(2009, 12, 31), 1, nullptr, true), kPdDayNone);
}

TEST_F(DayPageTest, NeighbourDaysLookForRoomOnlyWhileTheStoreHasIt) {
    PdataStore small{};
    ASSERT_EQ(utlPdataInit(&small, osTag("PDBT"), 2), 1);
    pdAddDefaultName(&small);
    PdataRequest r{};
    std::u16string north = W("North");
    r.name = P(north);
    r.record.date = utlPdataPackDate(2008, 2, 20);
    ASSERT_NE(utlPdataAdd(&small, &r), nullptr);
    // The filter matters only once the store is full: then the neighbours are North's days, not
    // the adjacent ones.
    view.shop = utlNameTblFind(&small.names, P(north));
    uint16_t prev, next;
    pdDayNeighbours(&small, &view, &prev, &next);
    EXPECT_EQ(next, utlDateToDay(2008, 2, 11));  // room: the very next day
    EXPECT_EQ(prev, utlDateToDay(2008, 2, 9));
    r.name = nullptr;
    ASSERT_NE(utlPdataAdd(&small, &r), nullptr);  // the store is full now
    pdDayNeighbours(&small, &view, &prev, &next);
    // With no place left, the search goes on to North's entry on the 20th; nothing of North's lies
    // before the 10th.
    EXPECT_EQ(next, utlDateToDay(2008, 2, 20));
    EXPECT_EQ(prev, kPdDayNone);
    utlPdataTerm(&small);
}

// The entry faces' texts: the day memo through the system font, the
// parlour names through the text cache.
class DayTextTest : public DiaryTextTest {
protected:
    // Both frees must accept a zeroed sprite, since each test sets up just one of the two.
    void TearDown() override {
        pdTextFree(&memo);
        pdNameFree(&name);
        DiaryTextTest::TearDown();
    }
    PdTextSprite memo{};
    PdNameSprite name{};
    PdDayPage page{};
};

TEST_F(DayTextTest, TheMemoShowsOnlyWithTextAndReplacesItsTexture) {
    pdTextInit(&memo, 40, 200);
    pdTextSet(&memo, P(W("")));
    EXPECT_EQ(memo.shown, 0);
    const int before = osFontTextCount();
    pdTextSet(&memo, P(W("lucky\nday")));
    ASSERT_EQ(memo.shown, 1);
    // The sprite is 14/18 of the texture's width, multiplied before dividing: 100 gives 77.
    EXPECT_EQ(memo.sprite.width, int(memo.texture->width) * 14 / 18);
    EXPECT_EQ(memo.sprite.x, 40);
    EXPECT_EQ(memo.sprite.colour.rgba[2], 149);
    pdTextSet(&memo, P(W("again")));
    EXPECT_EQ(osFontTextCount(), before + 1);  // the old texture went
    // Three lines of at most 18 characters each, however narrow they are.
    pdTextSet(&memo, P(W("iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii")));
    ASSERT_NE(memo.texture, nullptr);
    EXPECT_EQ(memo.texture->glyphs, 54u);
    // A null text acts like an empty one: the sprite is hidden and its texture is given back.
    pdTextSet(&memo, nullptr);
    EXPECT_EQ(osFontTextCount(), before);
    EXPECT_EQ(memo.shown, 0);
}

TEST_F(DayTextTest, TheNameIsTheEntrysOrWhileEditingTheChosenParlours) {
    NameEntry* north = Add(2008, 2, 1, 0, 0, "North")->name;
    NameEntry* south = Add(2008, 2, 1, 0, 0, "South")->name;
    pdNameInit(&name, 40, 60);
    pdNameSet(&name, &page, false);
    // The page is zeroed, so neither parlour is set yet.
    EXPECT_EQ(name.node, nullptr);  // no parlour: nothing
    page.entryParlour = north, page.chosenParlour = south;
    pdNameSet(&name, &page, false);
    ASSERT_NE(name.node, nullptr);
    EXPECT_EQ(pdAscii(name.node->text), "North");
    // The height is kept here because the next set reuses the same sprite.
    const int viewHeight = name.sprite.height;
    pdNameSet(&name, &page, true);
    EXPECT_EQ(pdAscii(name.node->text), "South");
    EXPECT_LT(name.sprite.height, viewHeight);  // size 13 against 14
}

}  // namespace
