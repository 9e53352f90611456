// The top screen's number displays: dates or dashes, signed sums and their colours.
#include "DiaryFixture.h"
#include "mdlutl/src/mdlutlpdtopface.h"

namespace {

class TopFaceTest : public DiaryTest {
protected:
    void SetUp() override {
        DiaryTest::SetUp();
        pdTopFaceCreate(&face);
    }
    void TearDown() override {
        pdTopFaceDelete(&face);
        DiaryTest::TearDown();
    }
    // Can be called again after more entries are added: the face is created once in SetUp, and
    // each call rebuilds the summary and sets every value and colour anew.
    void Build() {
        pdTopBuild(&store, &top, &view);
        pdTopFaceSet(&face, &top);
    }
    const ValueDraw& D(int n) const { return face.displays[n]; }
    std::vector<int> Rgb(int n) const {
        const uint8_t* c = face.displays[n].prim.colour.rgba;
        return {c[0], c[1], c[2]};
    }
    PdTopSummary top{};
    PdTopFace face{};
};

TEST_F(TopFaceTest, NoEntriesShowDashedDatesAndZeroSums) {
    Build();
    for (int i = 0; i < 6; ++i) {
        // Displays 0 to 5 are the first and last dates; code 10 is the dash, expected in each cell
        // so that no stray digit is left.
        for (int c = 0; c < D(i).cells; ++c) EXPECT_EQ(D(i).codes[c], 10) << "display " << i << " cell " << c;
        EXPECT_EQ(int(D(i).prim.count), D(i).cells) << "display " << i;
    }
    for (int i = 6; i <= 13; ++i) EXPECT_EQ(D(i).value, 0) << "display " << i;
    // A balance of exactly 0 takes the same blue as a won one; red is for losses.
    EXPECT_EQ(Rgb(7), (std::vector<int>{59, 79, 149}));
    EXPECT_EQ(Rgb(0), (std::vector<int>{166, 66, 26}));
}

TEST_F(TopFaceTest, DatesSpanAndSignedBalanceAcrossTheYearEnd) {
    Add(2007, 12, 31, 0, 5000);  // won
    Add(2008, 1, 1, 12000, 0);   // lost: the balance is -7,000
    Build();
    // First date, last date, days spanned, balance, invested, collected, play days, won, lost, win
    // rate. The balance is 5,000 - 12,000 = -7,000, and 1 won of 2 is 50.
    const int want[14] = {2007, 12, 31, 2008, 1, 1, 2, -7000, 12000, 5000, 2, 1, 1, 50};
    for (int i = 0; i < 14; ++i) EXPECT_EQ(D(i).value, want[i]) << "display " << i;
    EXPECT_EQ(Rgb(7), (std::vector<int>{232, 58, 58}));
    EXPECT_EQ(Rgb(14), (std::vector<int>{232, 58, 58}));
    EXPECT_EQ(D(14).codes[0], 14);
    // A later winning day turns the balance and the yen mark blue again.
    Add(2008, 1, 2, 0, 9000);
    Build();
    // 14,000 collected less 12,000 invested.
    EXPECT_EQ(D(7).value, 2000);
    EXPECT_EQ(Rgb(7), (std::vector<int>{59, 79, 149}));
    EXPECT_EQ(Rgb(14), (std::vector<int>{59, 79, 149}));
}

}  // namespace
