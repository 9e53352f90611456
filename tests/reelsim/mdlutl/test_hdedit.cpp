// The hall settings editor's counts and rate, and its choices applied to the store.
#include "HallFixture.h"
#include "mdlutl/src/mdlutlhdedit.h"

namespace {

// Islands cycle through 1 to 26 and machines through 1 to 15, so one step past either end lands on
// the other: 26 up gives 1, 1 down gives 26, 15 machines up gives 1. The rate is built from a tens
// and a ones cell.
TEST(HallEditCounts, IslandsAndMachinesCycleAndTheRateStaysInItsCells) {
    struct Case {
        int count, step, islands, machines;
    } cases[] = {{26, 1, 1, 12}, {1, -1, 26, 15}, {5, 1, 6, 6}, {15, 1, 16, 1}, {15, -1, 14, 14}};
    for (const Case& c : cases) {
        EXPECT_EQ(hdEditIslandStep(c.count, c.step), c.islands) << c.count << " " << c.step;
        // A count above 15 is no machine count, so the row that starts at 26 is checked for
        // islands alone.
        if (c.count <= 15) {
            EXPECT_EQ(hdEditMachineStep(c.count, c.step), c.machines) << c.count << " " << c.step;
        }
    }
    // The tens cell is held to 5 to 9 and the ones cell to 0 to 9: (0, 0) is raised to 50, (12,
    // 15) is cut to 99, and (7, 3) passes through as 73.
    EXPECT_EQ(hdEditRate(0, 0), 50);
    EXPECT_EQ(hdEditRate(9, 9), 99);
    EXPECT_EQ(hdEditRate(12, 15), 99);
    EXPECT_EQ(hdEditRate(7, 3), 73);
}

class HallEditTest : public HallTest {
protected:
    // Resolves the name through the store's name table, because the block holds just a reference.
    // A block without a name reads as an empty string.
    std::u16string NameOf(HallEntry* e) {
        NameEntry* n = utlHdataBlockName(&store, e->block);
        return n ? std::u16string(reinterpret_cast<const char16_t*>(n->name)) : u"";
    }
    HallSettings Settings(int islands) {
        HallSettings st;
        utlHdataSetDefaults(&st);
        st.islands = uint8_t(islands);
        return st;
    }
    int32_t unsaved = 0;
};

// The settings carry no name here. Entering a new hall puts it in list 0, makes it the open entry
// with open mode 3 and marks the data unsaved.
TEST_F(HallEditTest, AnUnnamedHallIsEnteredUnderTheDefaultName) {
    HallSettings st = Settings(2);
    EXPECT_EQ(hdEditApply(&store, &st, nullptr, kHdEditNew, kHdEditEnter, &unsaved), kHdNextDemo);
    ASSERT_EQ(utlHdataCountHalls(&store, 0), 1);
    HallEntry* e = utlHdataEntryAt(&store, 0, 0);
    EXPECT_EQ(store.openEntry, e);
    EXPECT_EQ(store.openMode, 3);
    EXPECT_EQ(NameOf(e), W("名称未設定"));
    EXPECT_EQ(unsaved, 1);
}

// The typed text replaces the settings' name: the old one loses its
// reference either way; an empty text leaves the hall unnamed, so it is
// entered under the default name.
TEST_F(HallEditTest, ATypedNameReplacesTheOldOneAndAnEmptyOneLeavesNoName) {
    struct Case {
        const char16_t* typed;
        const char16_t* entered;
    } const cases[] = {{u"Fresh", u"Fresh"}, {u"", u"名称未設定"}};
    for (const Case& c : cases) {
        HallSettings st = Settings(2);
        NameEntry* old = utlNameTblAdd(&store.names, P(W("Corner")), nullptr, 0);
        utlNameTblAddRef(&store.names, old);
        st.nameRef = utlHdataNameRef(&store, old);
        // Counted after the extra reference is taken, so the check below measures just the one
        // reference that hdEditTakeTypedName gives up.
        const uint16_t refs = old->refs;
        hdEditTakeTypedName(&store, &st, reinterpret_cast<const uint16_t*>(c.typed));
        EXPECT_EQ(old->refs, refs - 1) << "old name released";
        ASSERT_EQ(hdEditApply(&store, &st, nullptr, kHdEditNew, kHdEditEnter, &unsaved), kHdNextDemo);
        EXPECT_EQ(NameOf(store.openEntry), std::u16string(c.entered));
        // Both cases share one store, so the hall just entered goes before the next case starts.
        hdEditDeleteCurrent(&store);
    }
}

TEST_F(HallEditTest, CancellingAfterRetryRemovesTheHallJustEntered) {
    HallSettings st = Settings(2);
    st.nameRef = utlHdataNameRef(&store, utlNameTblAdd(&store.names, P(W("Fresh")), nullptr, 0));
    ASSERT_EQ(hdEditApply(&store, &st, nullptr, kHdEditNew, kHdEditEnter, &unsaved), kHdNextDemo);
    ASSERT_EQ(utlHdataCountHalls(&store, 0), 1);
    // Back from the demonstration: the editor holds the hall's name once more.
    HallSettings again;
    utlHdataReadSettings(&again, store.openEntry->block);
    NameEntry* remembered = utlHdataBlockName(&store, store.openEntry->block);
    utlNameTblAddRef(&store.names, remembered);
    // Noted after the hall was entered, so the comparison below covers the cancel alone.
    const int32_t budget = store.budgetLeft;
    // Entering set the flag; it is cleared here to show that the cancel does not set it again.
    unsaved = 0;
    EXPECT_EQ(hdEditApply(&store, &again, remembered, kHdEditRetry, kHdEditCancel, &unsaved), kHdNextList);
    EXPECT_EQ(utlHdataCountHalls(&store, 0), 0);
    EXPECT_EQ(store.openEntry, nullptr);
    EXPECT_EQ(store.budgetLeft, budget) << "a hall without records gives nothing back";
    EXPECT_EQ(unsaved, 0);
}

// Enter and update take the same settings and both return to the list, but enter writes nothing to
// the hall, while update writes and marks the data unsaved.
TEST_F(HallEditTest, EnterWhileChangingAnExistingHallLeavesTheStore) {
    HallEntry* e = AddHall("Old", 3, 4);
    store.openEntry = e;
    HallSettings st;
    utlHdataReadSettings(&st, e->block);
    // Differs from the hall's 3 islands and stays in the settings for both calls, so the block
    // still reading 3 at the end shows that update leaves the island count alone.
    st.islands = 9;
    const uint32_t size = e->size;
    EXPECT_EQ(hdEditApply(&store, &st, nullptr, kHdEditChange, kHdEditEnter, &unsaved), kHdNextList);
    EXPECT_EQ(e->size, size);
    EXPECT_EQ(unsaved, 0);
    // The change choice copies only the name and the rate.
    st.rate = 77;
    EXPECT_EQ(hdEditApply(&store, &st, nullptr, kHdEditChange, kHdEditUpdate, &unsaved), kHdNextList);
    EXPECT_EQ(e->block[kHbRate], 77);
    EXPECT_EQ(e->block[kHbIslands], 3);
    EXPECT_EQ(unsaved, 1);
}

TEST_F(HallEditTest, DeletingTheLastHallOfAnotherListFallsBackToListZero) {
    AddHall("Mine B", 1, 1);
    AddHall("Mine A", 1, 1);
    HallEntry* other = AddHall("Theirs", 1, 1, 2);
    store.currentList = 2;
    // hdEditApply is given no entry, so the hall to delete is the one the store has open. It is
    // the single hall of list 2, and its removal leaves the current list empty.
    store.openEntry = other;
    HallSettings st;
    utlHdataReadSettings(&st, other->block);
    hdEditApply(&store, &st, nullptr, kHdEditChange, kHdEditDelete, &unsaved);
    EXPECT_EQ(utlHdataCountHalls(&store, 2), 0);
    EXPECT_EQ(store.currentList, 0);
    EXPECT_EQ(unsaved, 1);
    // The listed halls are numbered in sorted order.
    HallListView view;
    utlHdataListHalls(&store, &view);
    utlHdataSort(&store, &view);
    // After sorting, the ordinal equals the position in the view, counted from 0 without gaps.
    for (int i = 0; i < view.count; ++i) EXPECT_EQ(view.items[i].entry->ordinal, uint32_t(i));
}

// The lists form a ring of 0, 1 and 2. List 0 has no halls in this whole test and is still a valid
// stop, so a step finds an end even when the other two are empty.
TEST_F(HallEditTest, ListStepsSkipEmptyListsButAlwaysReachListZero) {
    // Lists 1 and 2 empty: from list 0 both ways come back to it (cue 3).
    EXPECT_EQ(hdListStep(&store, 0, 1), 0);
    EXPECT_EQ(hdListStep(&store, 0, -1), 0);
    AddHall("Received", 1, 1, 2);
    EXPECT_EQ(hdListStep(&store, 0, 1), 2) << "list 1 empty: skipped";
    // One back from list 0 wraps to list 2, which now has a hall.
    EXPECT_EQ(hdListStep(&store, 0, -1), 2);
    EXPECT_EQ(hdListStep(&store, 2, 1), 0);
    EXPECT_EQ(hdListStep(&store, 2, -1), 0) << "list 1 empty: on to list 0";
    AddHall("Other", 1, 1, 1);
    EXPECT_EQ(hdListStep(&store, 2, -1), 1);
}

}  // namespace
