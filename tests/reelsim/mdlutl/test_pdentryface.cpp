// The day's entry faces: what each of A..D draws from the page's edit copy,
// the untouched new slot, colours by sign, the edit faces' cursor.
#include "DiaryFixture.h"
#include "mdlutl/src/mdlutlpdentryface.h"

namespace {

class EntryFaceTest : public DiaryTest {
protected:
    void SetUp() override {
        DiaryTest::SetUp();
        page.month = 2, page.day = 29, page.state = 2;
        PdataRecord& r = page.edit;
        r.investment = 10000, r.collected = 12500, r.rate = 56, r.number = 1234, r.medals = 1400;
        r.gameStart = 100, r.gameEnd = 1300, r.bonus1Start = 1, r.bonus1End = 5, r.bonus2End = 0;
    }
    void TearDown() override {
        pdEntryFaceFree(&face);
        DiaryTest::TearDown();
    }
    std::string Text(int kind, int cursor = -1) {
        pdEntryFaceFree(&face);
        pdEntryFaceCreate(&face, kind, 0, 0);
        pdEntryFaceSet(&face, &page, cursor);
        return pdEntryFaceText(&face);
    }
    const uint8_t* Rgb(int display) const { return face.displays[display].prim.colour.rgba; }
    PdDayPage page{};
    PdEntryFace face{};
};

TEST_F(EntryFaceTest, EachFaceDrawsItsFieldsInOrder) {
    const struct {
        int kind;
        const char* text;
    } cases[] = {
        {kPdFaceA, "2 29 10,000 12,500 +2,500 Y"},
        {kPdFaceB, "2 29 10,000 12,500 +2,500 Y"},
        // month, day, in, out, games, medals, bonus 1 and 1/N, bonus 2 and 1/N, balance, yen
        {kPdFaceC, "2 29 10,000 12,500 1,200 1,400 4 1/3000 0 -/---- +2,500 Y"},
        // ... rate, number, medals, in, out, the six counters, balance, yen, games, bonuses
        {kPdFaceD, "2 29 56 1234 1,400 10,000 12,500 100 1,300 1 5 0 0 +2,500 Y 1,200 4 1/3000 0 -/----"},
    };
    for (const auto& c : cases) EXPECT_EQ(Text(c.kind), c.text) << c.kind;
}

TEST_F(EntryFaceTest, AnUntouchedNewSlotShowsOnlyTheDateOnTheViewFaces) {
    page.state = 0;
    EXPECT_EQ(Text(kPdFaceA), "2 29 _ _ _ Y");
    EXPECT_EQ(Text(kPdFaceC), "2 29 _ _ _ _ _ _ _ _ _ _");
    EXPECT_EQ(Text(kPdFaceB).rfind("2 29 10,000", 0), 0u);  // the edit face keeps its fields
    page.state = 3;                                         // changed since
    EXPECT_EQ(Text(kPdFaceA), "2 29 10,000 12,500 +2,500 Y");
}

TEST_F(EntryFaceTest, ColoursFollowTheSignTheEditableFieldsAndTheCursor) {
    Text(kPdFaceD, 4);           // row 4: money in
    EXPECT_EQ(Rgb(13)[2], 253);  // balance >= 0 blue
    EXPECT_EQ(Rgb(2)[0], 128);   // rate: editable grey
    EXPECT_EQ(Rgb(5)[0], 255);   // the cursor's field white
    EXPECT_EQ(Rgb(15)[0], 59);   // games played: plain
    page.edit.collected = 0;
    Text(kPdFaceA);
    EXPECT_EQ(Rgb(4)[0], 232);  // balance below 0 red, yen with it
    EXPECT_EQ(Rgb(5)[0], 232);
    // The input stands in for the cursor's display until the next set.
    Text(kPdFaceB, 1);
    int x = 0, y = 0;
    ASSERT_TRUE(pdEntryFaceHideRow(&face, 1, &x, &y));
    EXPECT_EQ(pdEntryFaceText(&face), "2 29 10,000 _ -10,000 Y");
    EXPECT_EQ(y, face.displays[3].y);
    EXPECT_FALSE(pdEntryFaceHideRow(&face, 2, &x, &y));
}

}  // namespace
