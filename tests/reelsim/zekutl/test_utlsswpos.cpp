// Positions of named objects read from movies.
#include <string>

#include "SswFixture.h"
#include "console/Control.h"
#include "zekos/src/ospara.h"
#include "zekutl/src/utlsswpos.h"
#include "zekutl/src/utlvaluedraw.h"

namespace {

// Compiles movies with named objects and checks the positions read from them, as single tables, as
// groups sharing one array, and as the layout of a clock display. Names are matched against one
// walk of the object tree, and each match uses its object up, so repeated names receive successive
// objects. A name left without an object gets the movie's size as its position, which lies just
// off the screen. Results stay valid until their table or array is freed.
const char kPosHeadText[] = "movie version 6 width 480 height 272 rate 60\n";

class MoviePositionTest : public SswTest {
protected:
    std::vector<uint8_t> movie;
    void SetUp() override {
        SswTest::SetUp();
        // Tree order: box (with line1 inside), line1, far.
        movie = Compile(std::string(kPosHeadText) +
                        "sprite 1\nframe\nend\n"
                        "sprite 2\nplace 1 1 name line1 at 7 8\nframe\nend\n"
                        "place 1 2 name box at 100 50\n"
                        "place 2 1 name line1 at -3.5 12\n"
                        "place 3 1 name far at 40000 2\n"
                        "frame\n");
    }
};

TEST_F(MoviePositionTest, NamesAreTakenInTreeOrderAndMissingOnesAreOffScreen) {
    // "line1" is asked for three times, but the movie has it twice, so the third request must
    // fail.
    const char* names[] = {"line1", "line1", "line1", "box", "nothing"};
    SswPosTable* t = utlSswPosCreate(movie.data(), uint32_t(movie.size()), names, 5);
    ASSERT_NE(t, nullptr);
    // Box stands at 100, 50, but line1 reports 7, 8: a position is relative to the object's
    // parent, not to the screen.
    EXPECT_EQ(utlSswPosGetX(t, 0), 7);  // inside box, met first
    EXPECT_EQ(utlSswPosGetY(t, 0), 8);
    EXPECT_EQ(utlSswPosGetX(t, 1), -3);  // -3.5 truncates towards zero
    EXPECT_EQ(utlSswPosGetX(t, 2), 480);
    EXPECT_EQ(utlSswPosGetY(t, 2), 272);
    EXPECT_FALSE(utlSswPosHasObject(t, 2));
    EXPECT_EQ(utlSswPosGetX(t, 3), 100);
    EXPECT_FALSE(utlSswPosHasObject(t, 4));
    // An index past the five entries is answered with false.
    EXPECT_FALSE(utlSswPosHasObject(t, 9));
    // An entry found names the requested text (the caller's, not the movie's copy); a missing one none.
    EXPECT_EQ(t->entries[1].name, names[1]);
    EXPECT_EQ(t->entries[2].name, nullptr);
    utlSswPosDelete(t);
    // No names, no table: the result is null.
    EXPECT_EQ(utlSswPosCreate(movie.data(), uint32_t(movie.size()), names, 0), nullptr);
}

TEST_F(MoviePositionTest, GroupsFillRowsFromOnePositionsArray) {
    const char* a[] = {"box", "far"};
    const char* b[] = {"line1", "line1", "gone"};
    const char* c[] = {"box", "line1"};
    // The last number of a group is the output row it fills: the first group goes to row 2, the
    // second to row 0 and the third to row 1.
    SswPosGroup groups[] = {{a, 2, 2}, {b, 3, 0}, {c, 2, 1}};
    SswPosGroupOut out[3] = {};
    int16_t(*positions)[2] = utlSswPosLoadGroups(out, movie.data(), uint32_t(movie.size()), groups, 3);
    ASSERT_NE(positions, nullptr);
    // The array follows the order of the groups, not of the rows. At 4 bytes a position, the first
    // group takes bytes 0 to 7, the second 8 to 19, and the third starts at 20.
    EXPECT_EQ(reinterpret_cast<uint8_t*>(out[2].positions) - reinterpret_cast<uint8_t*>(positions), 0);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(out[0].positions) - reinterpret_cast<uint8_t*>(positions), 8);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(out[1].positions) - reinterpret_cast<uint8_t*>(positions), 20);
    EXPECT_EQ(out[0].count, 3u);
    // The second "line1" of the second group gets the outer object, and "gone" gets the screen
    // width.
    EXPECT_EQ(out[0].positions[1][0], -3);
    EXPECT_EQ(out[0].positions[2][0], 480);
    // One collection serves all groups: "box" was taken by the first group.
    EXPECT_EQ(out[1].positions[0][0], 480);
    EXPECT_EQ(out[2].positions[1][1], 2);  // 40000 does not fit 16 bits; y stays
    // The rows point into this one block, so none of them may be used afterwards.
    utlSswPosFreeGroups(positions);
}

TEST_F(MoviePositionTest, TheClockDisplayReformatsOnlyTheFieldsThatChanged) {
    std::string source = kPosHeadText + std::string("sprite 1\nframe\nend\n");
    const char* names[19] = {"y1",  "y2",  "y3", "y4", "m1", "m2", "d1", "d2", "h1", "h2",
                             "mi1", "mi2", "s1", "s2", "y",  "m",  "d",  "c1", "c2"};
    // Object i stands at x = 20 + 8 * i, so an x value tells which name a cell was laid out from.
    for (int i = 0; i < 19; ++i)
        source +=
            "place " + std::to_string(i + 1) + " 1 name " + names[i] + " at " + std::to_string(20 + 8 * i) + " 30\n";
    std::vector<uint8_t> clockMovie = Compile(source + "frame\n");
    // Two seconds before the end of a leap day: the first second changes nothing but the seconds,
    // the second also changes the day and month while the year stays.
    console::control::SetClock({2008, 2, 29, 23, 59, 58, 0});
    osParaInit(nullptr);
    osClockUpdate();
    ValueDrawTime t;
    ASSERT_EQ(utlValueDrawTimeCreate(&t, 13, clockMovie.data(), uint32_t(clockMovie.size()), nullptr, 5), 1);
    EXPECT_EQ(t.fields[0].value, 2008);
    EXPECT_EQ(t.fields[1].value, 2);
    // The month takes names 4 and 5, "m1" and "m2"; the frame begins at name 14, "y".
    EXPECT_EQ(utlValueDrawGetCellX(&t.fields[1], 0), 20 + 8 * 4);
    EXPECT_EQ(utlValueDrawGetCellX(&t.fields[1], 1), 20 + 8 * 5);
    EXPECT_EQ(utlValueDrawGetCellX(&t.frame, 0), 20 + 8 * 14);

    const int32_t kUntouched = -12345;
    // The marker shows which fields an update writes. It also shows that changes are found against
    // a remembered time, since comparing with these values would rewrite every field.
    for (auto& f : t.fields) f.value = kUntouched;
    console::control::AdvanceClock(1);
    // The clock reading is refreshed before the display looks at it.
    osClockUpdate();
    utlValueDrawTimeUpdate(&t);
    EXPECT_EQ(t.fields[5].value, 59);
    EXPECT_EQ(t.fields[4].value, kUntouched);
    console::control::AdvanceClock(1);  // 2008-03-01 00:00:00
    osClockUpdate();
    utlValueDrawTimeUpdate(&t);
    EXPECT_EQ(t.fields[1].value, 3);
    EXPECT_EQ(t.fields[2].value, 1);
    EXPECT_EQ(t.fields[0].value, kUntouched);
    utlValueDrawTimeDelete(&t);
}

}  // namespace
