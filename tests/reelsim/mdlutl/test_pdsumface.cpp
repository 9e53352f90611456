// The period totals' pages: which value each display shows, and what is drawn.
#include <gtest/gtest.h>

#include <string>

#include "mdlutl/src/mdlutlpdsumface.h"

namespace {

PdSum Sample() {
    PdSum s{};
    s.investment = 20000, s.collected = 27000, s.medals = 1234;
    s.games = 3000, s.bonus1 = 12, s.bonus2 = 0;
    s.entries = 5, s.months = 2, s.playDays = 3, s.winDays = 2, s.loseDays = 1;
    s.bestDay = {3, 12, 31, 9000}, s.worstDay = {4, 1, 2, -4000};
    s.bestMonth = {3, 12, 1, 9000}, s.worstMonth = {4, 1, 2, -2000};
    s.weekdays[0] = {2, 1}, s.weekdays[6] = {1, 1};
    return s;
}

std::string Values(const PdSum& s, int page) {
    PdSumValue v[kPdSumFaceDisplays] = {};
    const int n = pdSumPageValues(&s, page, v);
    std::string text;
    for (int i = 0; i < n; ++i) {
        static const char* const kShow[] = {"_", "", "t", "r", "-", "Y"};
        text += (i ? " " : "") + std::string(kShow[v[i].show]);
        if (v[i].show != kPdSumHidden && v[i].show != kPdSumDashes && v[i].show != kPdSumYen)
            text += std::to_string(v[i].value);
    }
    return text;
}

TEST(PdSumFace, PageValuesDivideTheTotalsAsEachPageAsks) {
    const PdSum s = Sample();
    struct Case {
        int page;
        const char* want;
    } cases[] = {
        // balance, yen, in, out, medals, won, lost, rate (tenths), days, games, entries, bonus1, 1/N, bonus2, 1/N
        {0, "7000 Y 20000 27000 1234 2 1 t666 3 3000 5 12 r2500 0 r0"},
        // per month: sums and counts halved, the rate and ratios from the totals
        {1, "3500 Y 10000 13500 617 1 0 t666 1 1500 2 6 r2500 0 r0"},
        // per day: day counts dashed, entries per day in tenths
        {2, "2333 Y 6666 9000 411 - - - - 1000 t16 4 r2500 0 r0"},
        // records: days; best day; worst day; best and worst month; Sunday..Saturday; overall
        {3, "3 2008 12 31 9000 2009 1 2 -4000 2008 12 9000 2009 1 -2000 50 0 0 0 0 0 100 66"},
        {4, ""},
        {-1, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Values(s, c.page), c.want) << "page " << c.page;
}

TEST(PdSumFace, WithoutEntriesOnlyTheYenMarkShows) {
    const PdSum s{};
    EXPECT_EQ(Values(s, 0), "_ Y _ _ _ _ _ _ _ _ _ _ _ _ _");
    EXPECT_EQ(Values(s, 2), "_ Y _ _ _ _ _ _ _ _ _ _ _ _ _");
    // A month with entries but no play day cannot happen; page 3 hangs on play days alone.
    PdSum one = Sample();
    one.playDays = 0, one.winDays = 0;
    EXPECT_EQ(Values(one, 3).find_first_not_of("_ "), std::string::npos);
    EXPECT_NE(Values(one, 0).find("t0"), std::string::npos);  // no division by zero play days
}

TEST(PdSumFace, DrawsSignedSumsRatiosAndColoursByTheBalance) {
    PdSum s = Sample();
    PdSumFace face{};
    pdSumFaceCreate(&face);
    pdSumFaceSet(&face, &s, 0);
    EXPECT_EQ(pdSumFaceText(&face), "+7,000 Y 20,000 27,000 1,234 2 1 666 3 3,000 5 12 1/2500 0 -/----");
    const uint8_t* c = face.displays[1].prim.colour.rgba;
    EXPECT_EQ(c[2], 253);  // blue yen mark while won
    s.collected = 15000;
    pdSumFaceSet(&face, &s, 2);
    EXPECT_EQ(pdSumFaceText(&face), "-1,666 Y 6,666 5,000 411 --- --- --- --- 1,000 16 4 1/2500 0 -/----");
    EXPECT_EQ(face.displays[0].prim.colour.rgba[0], 232);
    s.playDays = 0;
    pdSumFaceSet(&face, &s, 2);  // the page without data: the yen mark alone
    EXPECT_EQ(pdSumFaceText(&face), "_ Y _ _ _ _ _ _ _ _ _ _ _ _ _");
    s.playDays = 3;
    pdSumFaceSet(&face, &s, 1);
    pdSumFaceSet(&face, &s, 1);  // setting again keeps one in N where it was
    const int16_t x = face.displays[12].x;
    pdSumFaceSet(&face, &s, 1);
    EXPECT_EQ(face.displays[12].x, x);
    pdSumFaceDelete(&face);
}

}  // namespace
