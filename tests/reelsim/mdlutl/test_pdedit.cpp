// The parlour editor's commit rules over the diary's name table.
#include "DiaryFixture.h"
#include "console/Control.h"
#include "console/Display.h"
#include "mdlutl/src/mdlutlpdedit.h"
#include "mdlutl/src/mdlutlpdjump.h"

namespace {

// Keys for the rate input, one a call: 1 left, 2 right, 3 up, 4 down,
// 5 accept, 6 cancel.
int g_rateKey = 0;
int RateKey() { return g_rateKey; }
// Presses `keys` on the rate input from its first cell; the last answer.
int PressRate(std::initializer_list<int> keys) {
    pdEditRateFocus();
    int r = 0;
    for (int k : keys) {
        g_rateKey = k;
        r = pdEditRateUpdate(RateKey);
    }
    return r;
}

class ParlourEditTest : public DiaryTest {
protected:
    void SetUp() override {
        DiaryTest::SetUp();
        edit = pdEditCreate(&store, &view);
    }
    void TearDown() override {
        pdEditDelete();
        DiaryTest::TearDown();
    }
    PdEdit* edit = nullptr;
    std::u16string Str(const uint16_t* s) { return std::u16string(reinterpret_cast<const char16_t*>(s)); }
};

// The editor's work is a block of heap 0, given back when it is deleted.
TEST_F(ParlourEditTest, TheEditorIsABlockOfHeapZero) {
    uint32_t total = 0, before = 0, largest = 0;
    MemBlockInfo info{};
    ASSERT_TRUE(osMemGetBlockInfo(edit, &info));
    EXPECT_GE(info.dataSize, sizeof(PdEdit));
    osMemGetFreeSize(0, &before, &largest);
    pdEditDelete();
    osMemGetFreeSize(0, &total, &largest);
    EXPECT_GT(total, before);
    edit = pdEditCreate(&store, &view);
    ASSERT_NE(edit, nullptr);
}

TEST_F(ParlourEditTest, RenameCommitsUnlessAnotherParlourInUseHasTheName) {
    NameEntry* north = Add(2008, 2, 1, 0, 0, "North")->name;
    Add(2008, 2, 1, 0, 0, "South");
    pdEditOpen(north);
    EXPECT_EQ(pdEditTakeName(P(W("North")), 2), 0);  // unchanged text is not taken
    EXPECT_EQ(pdEditCommit(), 1);                    // its own name
    EXPECT_EQ(view.modified, 1);

    view.modified = 0;
    pdEditOpen(north);
    ASSERT_EQ(pdEditTakeName(P(W("South")), 2), 1);
    EXPECT_EQ(pdEditCommit(), 0);
    EXPECT_EQ(Str(north->name), W("North"));
    EXPECT_EQ(view.modified, 0);
    pdEditOpen(north);
    EXPECT_EQ(pdEditTakeName(P(W("名称未設定")), 2), 1);
    EXPECT_EQ(pdEditCommit(), 0);  // the default parlour is always in use
}

TEST_F(ParlourEditTest, RenameToAnUnusedTableNameExchangesTheIds) {
    PdataEntry* e = Add(2008, 2, 1, 0, 0, "North");
    NameEntry* north = e->name;
    // A name the hall side shares stays in the table without entries.
    NameEntry* old = utlNameTblAdd(&store.names, P(W("Old")), nullptr, kNameFlagOther);
    ASSERT_EQ(old->refs, 0);
    std::string northId(north->id, 16), oldId(old->id, 16);
    pdEditOpen(north);
    ASSERT_EQ(pdEditTakeName(P(W("Old")), 2), 1);
    ASSERT_EQ(PressRate({3, 3, 2, 4, 4, 4, 5}), 3);  // 50 -> 70 -> 77
    ASSERT_EQ(pdEditCommit(), 1);
    EXPECT_EQ(Str(e->name->name), W("Old"));
    EXPECT_EQ(std::string(e->name->id, 16), oldId);
    EXPECT_EQ(e->name->rate, 77);
    EXPECT_EQ(Str(old->name), W("North"));
    EXPECT_EQ(std::string(old->id, 16), northId);
    EXPECT_EQ(utlNameTblCount(&store.names), 3);
}

TEST_F(ParlourEditTest, DefaultParlourKeepsNameAndRateButTakesAMemo) {
    NameEntry* def = store.names.defaultEntry;
    utlNameTblSetRate(def, 50);
    pdEditOpen(def);
    EXPECT_EQ(PressRate({3, 2, 3, 5}), 3);
    EXPECT_EQ(pdEditGetChanged(), 0);
    pdEditTakeName(P(W("Mine")), 2);
    ASSERT_EQ(pdEditTakeMemo(P(W("quiet hall")), 2), 1);
    ASSERT_EQ(pdEditCommit(), 1);
    EXPECT_EQ(Str(def->name), W("名称未設定"));
    EXPECT_EQ(def->rate, 50);
    EXPECT_EQ(Str(def->detail), W("quiet hall"));
}

TEST_F(ParlourEditTest, KeyboardResultsAreTakenOnlyWhenAcceptedAndUseful) {
    NameEntry* north = Add(2008, 2, 1, 0, 0, "North")->name;
    pdEditOpen(north);
    EXPECT_EQ(pdEditTakeName(P(W("")), 2), 0);
    EXPECT_EQ(pdEditTakeName(P(W("East")), 1), 0);  // cancelled
    EXPECT_EQ(pdEditGetChanged(), 0);
    ASSERT_EQ(pdEditTakeMemo(P(W("one\ntwo\nthree\nfour")), 2), 1);
    EXPECT_EQ(Str(edit->work.memo), W("one\ntwo\nthree\n"));
    EXPECT_EQ(pdEditGetChanged(), 1);
}

// The editor's keyboards: none while nothing is edited; the name's and the
// memo's requests (title, text, room, lines); the result is polled until the
// keyboard has ended, then taken as the rules above say.
TEST_F(ParlourEditTest, TheKeyboardsOpenOnTheEditedTextsAndAreTakenWhenTheyEnd) {
    osUtilityInit(nullptr);
    osKeyboardInit(nullptr);
    EXPECT_FALSE(pdEditNameKeyboard());
    EXPECT_FALSE(pdEditMemoKeyboard());
    NameEntry* north = Add(2008, 2, 1, 0, 0, "North")->name;
    utlNameTblSetDetail(north, P(W("old note")));
    struct Case {
        bool memo;
        const char* title;
        const char16_t *initial, *typed, *name, *note;
        uint32_t length, lines;
    } const cases[] = {
        {false, "ホール名入力（最大１１文字）", u"North", u"East", u"East", u"old note", 12, 1},
        {true, "memo入力（最大８４文字）", u"old note", u"new note", u"North", u"new note", 85, 3},
    };
    for (const Case& c : cases) {
        pdEditOpen(north);
        console::control::KeyboardAnswer(c.typed);
        ASSERT_TRUE(c.memo ? pdEditMemoKeyboard() : pdEditNameKeyboard()) << c.title;
        EXPECT_EQ(Str(edit->keyboard.description), W(c.title));
        EXPECT_EQ(Str(edit->keyboard.initialText), std::u16string(c.initial)) << c.title;
        EXPECT_EQ(edit->keyboard.outputLength, c.length) << c.title;
        EXPECT_EQ(edit->keyboard.lines, c.lines) << c.title;
        EXPECT_EQ(c.memo ? pdEditMemoResult() : pdEditNameResult(), 0) << "still running";
        for (int i = 0; i < 10 && !edit->keyboardDone; ++i) {
            osKeyboardUpdate(1);
            console::DisplayWaitVblankStart();
        }
        EXPECT_EQ(c.memo ? pdEditMemoResult() : pdEditNameResult(), 1) << c.title;
        EXPECT_EQ(Str(edit->work.name), std::u16string(c.name)) << c.title;
        EXPECT_EQ(Str(edit->work.memo), std::u16string(c.note)) << c.title;
        EXPECT_EQ(pdEditGetChanged(), 1) << c.title;
        pdEditClose();
    }
    osKeyboardTerm();
    osUtilityTerm();
}

TEST_F(ParlourEditTest, RemoveMovesEntriesToTheDefaultParlour) {
    PdataEntry* e = Add(2008, 2, 1, 0, 0, "North");
    NameEntry* north = e->name;
    pdEditOpen(north);
    pdEditRemove();
    EXPECT_EQ(e->name, store.names.defaultEntry);
    EXPECT_EQ(north->refs, 0);
    EXPECT_EQ(view.modified, 1);
}

// The panel's texts: name through the text cache, rate cells, memo texture.
class ParlourEditTextTest : public DiaryTextTest {
protected:
    void SetUp() override {
        DiaryTextTest::SetUp();
        edit = pdEditCreate(&store, &view);
    }
    void TearDown() override {
        pdEditDelete();
        DiaryTextTest::TearDown();
    }
    std::string Rate() { return pdFaceText(&edit->rateInput.display, 1); }
    static int Red(const Os2dPrim& p) { return p.colour.rgba[0]; }
    static std::u16string Str(const uint16_t* s) { return std::u16string(reinterpret_cast<const char16_t*>(s)); }
    PdEdit* edit = nullptr;
};

TEST_F(ParlourEditTextTest, NameRateAndMemoFollowTheEditAndTheCursor) {
    NameEntry* north = Add(2008, 2, 1, 0, 0, "North")->name;
    utlNameTblSetRate(north, 56);
    pdEditOpen(north);
    ASSERT_NE(edit->nameNode, nullptr);
    EXPECT_EQ(Str(edit->nameNode->text), W("North"));
    EXPECT_EQ(Rate(), "56");
    EXPECT_EQ(edit->memo.shown, 0);         // an empty memo shows nothing
    EXPECT_EQ(Red(edit->nameSprite), 255);  // row 0 lit
    ASSERT_EQ(pdEditTakeName(P(W("South")), 2), 1);
    EXPECT_EQ(Str(edit->nameNode->text), W("South"));
    ASSERT_EQ(pdEditTakeMemo(P(W("quiet")), 2), 1);
    ASSERT_NE(edit->memo.texture, nullptr);
    EXPECT_GT(edit->memo.sprite.width, 0);
    ASSERT_EQ(PressRate({3, 3, 2, 3, 5}), 3);  // 56 -> 76 -> 77
    EXPECT_EQ(Rate(), "77");
    pdEditSetCursor(2);
    EXPECT_EQ(Red(edit->nameSprite), 59);
    EXPECT_EQ(edit->memo.sprite.colour.rgba[1], 142);  // orange
    pdEditSetCursor(1);
    EXPECT_EQ(Red(edit->rateInput.display.prim), 255);
    // Closing frees the memo's texture and the name's cache entry.
    const int texts = osFontTextCount();
    pdEditClose();
    EXPECT_EQ(osFontTextCount(), texts - 1);
    EXPECT_EQ(edit->nameNode, nullptr);
}

// The panel opens at the list row's place: its texts and the rate (with the
// rate input's place) move with the row.
TEST_F(ParlourEditTextTest, ThePanelStandsAtTheRowItOpensAt) {
    NameEntry* north = Add(2008, 2, 1, 0, 0, "North")->name;
    struct Place {
        int x, y;
    };
    for (const Place& row : {Place{40, 60}, Place{40, 132}}) {
        pdEditOpen(north, row.x, row.y);
        int x = 0, y = 0;
        pdEditRateAt(&x, &y);
        EXPECT_EQ(x, row.x + 160);
        EXPECT_EQ(y, row.y + 60);
        EXPECT_EQ(edit->rateInput.display.x, x);
        EXPECT_EQ(edit->rateInput.display.y, y);
        EXPECT_EQ(edit->nameSprite.y, row.y + 20);
        pdEditClose();
    }
}

TEST_F(ParlourEditTextTest, TheDefaultParlourShowsGreyDashesForItsRate) {
    pdEditOpen(store.names.defaultEntry);
    EXPECT_EQ(Rate(), "--");
    pdEditSetCursor(1);
    EXPECT_EQ(Red(edit->rateInput.display.prim), 172);
    EXPECT_EQ(PressRate({3, 2, 4, 5}), 3);
    EXPECT_EQ(Rate(), "--");
    EXPECT_EQ(pdEditGetChanged(), 0);
}

// The editor's own rate input: from its first cell, a key a step; the
// cursor cell's place (the cursor screen's), the cells shown and what an
// accept or a cancel leaves.
TEST_F(ParlourEditTextTest, TheRateInputStepsFromItsFirstCellAndTakesOrDropsTheRate) {
    NameEntry* north = Add(2008, 2, 1, 0, 0, "North")->name;
    utlNameTblSetRate(north, 56);
    struct Case {
        const char* what;
        std::initializer_list<int> keys;
        int answer, cursorX;
        const char* shown;
        int rate, changed;
    } const cases[] = {
        {"right moves the cursor", {2}, 1, 210, "56", 56, 0},
        {"up turns the tens", {3}, 2, 200, "66", 56, 0},
        {"right, down turns the units", {2, 4}, 2, 210, "55", 56, 0},
        {"accept takes the rate", {3, 2, 4, 5}, 3, 210, "65", 65, 1},
        {"accept unchanged", {5}, 3, 200, "56", 56, 0},
        {"cancel shows the rate again", {3, 3, 6}, 4, 200, "56", 56, 0},
    };
    for (const Case& c : cases) {
        pdEditOpen(north, 40, 60);
        EXPECT_EQ(PressRate(c.keys), c.answer) << c.what;
        EXPECT_EQ(pdEditRateCursorX(), c.cursorX) << c.what;
        EXPECT_EQ(pdEditRateCursorY(), 120) << c.what;
        EXPECT_EQ(Rate(), c.shown) << c.what;
        EXPECT_EQ(edit->work.rate, c.rate) << c.what;
        EXPECT_EQ(pdEditGetChanged(), c.changed) << c.what;
        pdEditClose();
    }
    // The next edit starts on the first cell again.
    pdEditOpen(north, 40, 60);
    PressRate({2});
    pdEditRateFocus();
    EXPECT_EQ(pdEditRateCursorX(), 200);
}

// The filtered parlour's name, twice at its two sizes, white; cleared with the filter.
TEST_F(DiaryTextTest, FaceNamesDrawTheParlourTwiceAndClear) {
    NameEntry* north = Add(2008, 2, 1, 0, 0, "North")->name;
    PdFaceNames names{};
    pdJumpInit();
    pdFaceNamesSet(&names, utlNameTblName(north));
    ASSERT_NE(names.nodes[0], nullptr);
    ASSERT_NE(names.nodes[1], nullptr);
    EXPECT_LT(names.sprites[0].height, names.sprites[1].height);  // size 10, then 14
    EXPECT_EQ(names.sprites[1].colour.rgba[2], 255);
    // Without a jump menu both sit at its missing point, off the screen.
    EXPECT_EQ(pdFaceNamesText(&names), " = North@480,272 / North@480,272");
    // The screen's "title-off": the names stay set and are not drawn.
    for (int32_t hidden : {1, 0}) {
        Os2dGroup* group = os2dCreateGroup(1, 0);
        names.hidden = hidden;
        pdFaceNamesDraw(&names, group);
        for (const Os2dSprite& s : names.sprites) EXPECT_EQ(s.node.next != nullptr, hidden == 0) << hidden;
        EXPECT_EQ(pdFaceNamesText(&names).empty(), hidden == 1);
        os2dDeleteGroup(group);
    }
    pdFaceNamesSet(&names, nullptr);
    EXPECT_EQ(names.nodes[0], nullptr);
    EXPECT_EQ(pdFaceNamesText(&names), "");
}

}  // namespace
