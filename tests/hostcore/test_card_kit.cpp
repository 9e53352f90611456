#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/Csv.h"
#include "host/GameData.h"
#include "host/NodeClone.h"
#include "host/PlayRecords.h"
#include "host/PlayerMoney.h"
#include "host/Random.h"
#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/NodeCloneControl.h"
#include "hostcore/control/StandIn.h"
#include "hostcore/control/TraceControl.h"

namespace {

class CardKitTest : public ::testing::Test {
protected:
    void SetUp() override {
        StandIn::Reset();
        // Many tests assert that the error list is empty or not, so a message left from before
        // would decide their result.
        Console::Clear();
    }
    void TearDown() override { StandIn::Reset(); }
    // The length is passed on its own, so a text with a zero byte inside reaches the parser whole.
    static bool Parse(CCsv* csv, const std::string& text) { return csv->Parse(text.data(), uint32_t(text.size())); }
    static std::string Cell(const CCsv& csv, int column, int row) {
        const CsvCell* c = csv.GetCell(column, row);
        return c ? c->text : std::string("<none>");
    }
};

TEST_F(CardKitTest, CsvReadsQuotedFieldsWithCommasQuotesAndLineBreaks) {
    CCsv csv;
    // Four rows come out: the header after its CR LF, the quoted pair, the field that spans two
    // lines, and "last" with an empty field. The blank line in between makes no row, and the final
    // row needs no line break.
    EXPECT_TRUE(Parse(&csv, "name,x\r\n\"a, b\",\"say \"\"hi\"\"\"\n\n\"two\nlines\",3.5\nlast,\"\""));
    EXPECT_EQ(2, csv.GetColumnCount());
    ASSERT_EQ(4, csv.GetRowCount());
    EXPECT_EQ("a, b", Cell(csv, 0, 1));
    EXPECT_EQ("say \"hi\"", Cell(csv, 1, 1));
    EXPECT_EQ("two\nlines", Cell(csv, 0, 2));
    EXPECT_FLOAT_EQ(3.5f, CsvCell_ToFloat(csv.GetCell(1, 2)));
    EXPECT_EQ("", Cell(csv, 1, 3));
    EXPECT_TRUE(Console::Errors().empty());
}

TEST_F(CardKitTest, CsvCellsOutsideTheTableAreMissing) {
    CCsv csv;
    Parse(&csv, "a,b\nc\n");
    EXPECT_EQ("<none>", Cell(csv, 1, 1));  // a short row keeps what it has
    EXPECT_EQ("<none>", Cell(csv, -1, 0));
    EXPECT_EQ("<none>", Cell(csv, 0, 2));
    EXPECT_EQ("<none>", Cell(csv, 0, -1));
    EXPECT_EQ(0.0f, CsvCell_ToFloat(nullptr));
}

// One broken text and what must survive it; text is a std::string because one case carries a zero
// byte.
struct BadCsv {
    const char* name;
    std::string text;
    int rows;          // rows kept
    const char* what;  // part of the reported error
};
class CsvBadInput : public CardKitTest, public ::testing::WithParamInterface<BadCsv> {};
TEST_P(CsvBadInput, IsReportedAndKeepsWhatCouldBeRead) {
    CCsv csv;
    EXPECT_FALSE(Parse(&csv, GetParam().text));
    EXPECT_EQ(GetParam().rows, csv.GetRowCount());
    ASSERT_FALSE(Console::Errors().empty());
    EXPECT_NE(std::string::npos, Console::Text().find(GetParam().what)) << Console::Text();
    // Goes two columns past the count on each kept row. The results are dropped, as the calls only
    // have to return.
    for (int r = 0; r < csv.GetRowCount(); ++r)
        for (int c = 0; c < csv.GetColumnCount() + 2; ++c) csv.GetCell(c, r);  // nothing out of bounds
}
// Too many cells spoil only their own row, so all 3 rows stay. An open quote swallows the rest of
// the text, "3,4" included, which leaves the header alone. The zero byte stops the table after 2
// rows; its explicit length of 13 keeps the bytes behind the zero, which a plain literal would
// lose.
INSTANTIATE_TEST_SUITE_P(Tables, CsvBadInput,
                         ::testing::Values(BadCsv{"too_many_cells", "a,b\n1,2,3\n4,5\n", 3, "has 3 cells"},
                                           BadCsv{"unterminated_quote", "a,b\n1,\"2\n3,4\n", 1, "never closes"},
                                           BadCsv{"zero_byte", std::string("a,b\n1,2\n3\0,4\n", 13), 2, "zero byte"},
                                           BadCsv{"too_many_rows",
                                                  [] {
                                                      std::string t;
                                                      // Five rows over the limit, of which exactly
                                                      // kMaxRows may remain.
                                                      for (int i = 0; i < CCsv::kMaxRows + 5; ++i) t += "r,1\n";
                                                      return t;
                                                  }(),
                                                  CCsv::kMaxRows, "rows"}),
                         [](const ::testing::TestParamInfo<BadCsv>& i) { return std::string(i.param.name); });

TEST_F(CardKitTest, CsvRowOfTooManyCellsIsCutToTheColumnCount) {
    CCsv csv;
    // The header's two cells set the column count, so the "3" has no column and is dropped.
    Parse(&csv, "a,b\n1,2,3\n");
    EXPECT_EQ("2", Cell(csv, 1, 1));
    EXPECT_EQ("<none>", Cell(csv, 2, 1));
}

TEST_F(CardKitTest, CsvNullDataIsAnEmptyTableReportedOnlyWithASize) {
    CCsv csv;
    EXPECT_TRUE(csv.Parse(nullptr, 0));
    EXPECT_TRUE(Console::Errors().empty());
    // Null with a size claims data that is not there, so it fails, while null with size 0 is just
    // an empty table.
    EXPECT_FALSE(csv.Parse(nullptr, 10));
    EXPECT_EQ(0, csv.GetRowCount());
    EXPECT_FALSE(Console::Errors().empty());
}

struct NumberCase {
    const char* text;
    float value;
    bool reported;
};
// Each case gets the fixture's reset, so an error from "abc" cannot count for the case after it.
class CsvNumbers : public CardKitTest, public ::testing::WithParamInterface<NumberCase> {};
TEST_P(CsvNumbers, ReadAsFloatsAndNonNumbersGiveZero) {
    CsvCell cell{GetParam().text};
    EXPECT_FLOAT_EQ(GetParam().value, CsvCell_ToFloat(&cell));
    EXPECT_EQ(GetParam().reported, !Console::Errors().empty());
}
// Spaces around a number are accepted and an empty cell is a quiet 0. Trailing text spoils the
// whole cell, so "1.5x" gives 0 and not 1.5; "1e999" is beyond a float's range, and "nan" is
// refused although C's strtof would accept it.
INSTANTIATE_TEST_SUITE_P(Cells, CsvNumbers,
                         ::testing::Values(NumberCase{"12", 12.0f, false}, NumberCase{" -3.25 ", -3.25f, false},
                                           NumberCase{"", 0.0f, false}, NumberCase{"abc", 0.0f, true},
                                           NumberCase{"1.5x", 0.0f, true}, NumberCase{"1e999", 0.0f, true},
                                           NumberCase{"nan", 0.0f, true}),
                         [](const ::testing::TestParamInfo<NumberCase>& i) {
                             // Test names may hold only letters, digits and underscores, so the
                             // index stands in for texts such as " -3.25 ".
                             return "case" + std::to_string(i.index);
                         });

struct WholeCase {
    const char* text;
    int value;
    bool reported;
};
class CsvWholeNumbers : public CardKitTest, public ::testing::WithParamInterface<WholeCase> {};
TEST_P(CsvWholeNumbers, ReadAsIntsAndOthersGiveZero) {
    CsvCell cell{GetParam().text};
    EXPECT_EQ(GetParam().value, CsvCell_ToInt(&cell));
    EXPECT_EQ(GetParam().reported, !Console::Errors().empty());
}
// A fraction is refused, not truncated: "1.5" gives 0 with an error, not 1. "99999999999" is above
// the int limit of 2147483647 and gives 0 as well, not a wrapped value.
INSTANTIATE_TEST_SUITE_P(Cells, CsvWholeNumbers,
                         ::testing::Values(WholeCase{"2", 2, false}, WholeCase{" -7 ", -7, false},
                                           WholeCase{"", 0, false}, WholeCase{"1.5", 0, true},
                                           WholeCase{"abc", 0, true}, WholeCase{"99999999999", 0, true}),
                         [](const ::testing::TestParamInfo<WholeCase>& i) {
                             return "case" + std::to_string(i.index);
                         });

TEST_F(CardKitTest, ChipsStayWithinZeroAndTheCap) {
    SetCasinoChips(PlayerDataPtr, 123, 99999999);
    EXPECT_EQ(123, GetCasinoChips(PlayerDataPtr));
    // One above the cap the caller passes in, so the stored amount is the cap itself.
    SetCasinoChips(PlayerDataPtr, 100000000, 99999999);
    EXPECT_EQ(99999999, GetCasinoChips(PlayerDataPtr));
    SetCasinoChips(PlayerDataPtr, -5, 99999999);
    EXPECT_EQ(0, GetCasinoChips(PlayerDataPtr));
}

TEST_F(CardKitTest, PlayRecordTotalsRejectUnknownIdsAndDoNotOverflow) {
    PlayRecords_AddValue(PlayRecordsPtr, 17, 200);
    // 200 + 2147483647 does not fit an int, so the total stops at 2147483647 instead of turning
    // negative, and no error is reported.
    PlayRecords_AddValue(PlayRecordsPtr, 17, 2147483647);
    EXPECT_EQ(2147483647, PlayRecords_GetValue(PlayRecordsPtr, 17));
    EXPECT_TRUE(Console::Errors().empty());
    PlayRecords_AddValue(PlayRecordsPtr, 64, 1);
    EXPECT_FALSE(Console::Errors().empty());
}

TEST_F(CardKitTest, RandomIntStaysBelowItsBound) {
    for (int i = 0; i < 200; ++i) {
        const int r = RandomInt(7);
        ASSERT_GE(r, 0);
        ASSERT_LT(r, 7);
    }
    // A negative bound gives 0, and the call is still traced: 200 draws in the loop plus this one
    // make 201.
    EXPECT_EQ(0, RandomInt(-3));
    EXPECT_EQ(201u, HostTrace::Count("RandomInt"));
}

// A bound of 0 is the raw draw, never a reduction by 0: its parity varies,
// as a caller that keeps a card on an even draw relies on.
TEST_F(CardKitTest, RandomIntOfZeroIsTheRawDraw) {
    GetRandomGenerator()->Seed(11);
    std::vector<uint32_t> raw;
    for (int i = 0; i < 16; ++i) raw.push_back(GetRandomGenerator()->Next());
    // The same seed again replays the 16 draws, so each RandomInt(0) can be compared with its raw
    // value. The mask clears the top bit to keep the int from being negative: 0x80000005 would
    // become 5.
    GetRandomGenerator()->Seed(11);
    int odd = 0;
    for (int i = 0; i < 16; ++i) {
        const int r = RandomInt(0);
        ASSERT_GE(r, 0);
        EXPECT_EQ(uint32_t(r), raw[size_t(i)] & 0x7FFFFFFFu);
        odd += r & 1;
    }
    // A result stuck on one parity would count 0 or 16 odd draws, so anything in between shows
    // both.
    EXPECT_GT(odd, 0);
    EXPECT_LT(odd, 16);
}
// The record of drawn clones holds one frame: a long run keeps it at a
// frame's draws instead of growing (and copying) it without end.
TEST_F(CardKitTest, CloneDrawRecordHoldsTheCurrentFrameOnly) {
    CSENodeClone a(nullptr), b(nullptr);
    a.SetPosition(1, 0);
    b.SetPosition(2, 0);
    for (uint32_t frame = 1; frame <= 3; ++frame) {
        HostTrace::BeginFrame(frame);
        a.Draw();
        b.Draw();
        b.Draw();
        // Three draws a frame; a record that kept older frames would hold 6 in the second and 9 in
        // the third.
        ASSERT_EQ(3u, NodeCloneControl::Draws().size()) << "frame " << frame;
        EXPECT_EQ(1, NodeCloneControl::Draws()[0].x);
        EXPECT_EQ(2, NodeCloneControl::Draws()[2].x);
    }
    NodeCloneControl::ClearDraws();
    EXPECT_TRUE(NodeCloneControl::Draws().empty());
    // Still frame 3: clearing empties the record but does not stop it from taking further draws.
    a.Draw();
    EXPECT_EQ(1u, NodeCloneControl::Draws().size());
}
}  // namespace
