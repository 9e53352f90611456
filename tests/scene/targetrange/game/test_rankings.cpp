// The ranking tables, their save record, the ranking view, the name-entry
// keyboard and the suspend window's buttons.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/GameData.h"
#include "host/PlayRecords.h"
#include "scene/common/minigame/UtilMisc.h"
#include "tests/scene/targetrange/game/GalleryFixture.h"

namespace {

namespace M = MiniGameRecords;

// Checks the ranking tables in memory, their exact bytes in the save record, and the screens that
// show and fill them: the ranking view, the name keyboard and the suspend window. The table tests
// insert records and compare places, then store and load through the shared game record. The
// keyboard tests type by placing a shot rectangle on a key and running the hit test, as the player
// types by shooting. Names are four-byte fields that may lack a terminator, so they are read with
// a limit of four and never as plain C strings.
std::string RkName(const char* n) { return std::string(n, strnlen(n, 4)); }

// Takes the scores in table order, so one comparison covers both the values and their places.
std::vector<int> RkScores(const GsRankingTables& t) {
    std::vector<int> v;
    for (const GsScoreRecord& r : t.scores) v.push_back(r.score);
    return v;
}

TEST(GalleryRankings, ScoresEnterAtTheirPositionAndEqualValuesGoAbove) {
    GsRankingTables t;
    std::memset(&t, 0, sizeof t);
    gs_TargetrangeRanking_Defaults(&t);
    GsScoreRecord r;
    gs_ScoreRecord_Set(&r, 9999, "LOW");
    // The table has nine rows, so rank 10 means no place, and the insert that follows must leave
    // the table alone.
    EXPECT_EQ(10, gs_TargetrangeRanking_ScoreRank(&t, &r));
    gs_TargetrangeRanking_InsertScore(&t, &r);
    EXPECT_EQ(10000, t.scores[8].score) << "a score below all nine does not enter";

    // Equal to the ninth score, it goes above it: the new record takes row nine and the old one
    // drops out.
    gs_ScoreRecord_Set(&r, 10000, "EQ9");
    EXPECT_EQ(9, gs_TargetrangeRanking_ScoreRank(&t, &r));
    gs_TargetrangeRanking_InsertScore(&t, &r);
    EXPECT_EQ("EQ9", RkName(t.scores[8].name));

    gs_ScoreRecord_Set(&r, 100000, "TOP");
    gs_TargetrangeRanking_InsertScore(&t, &r);
    // "TOP" equals the 100000 in second place and goes above it. Every row from there moves down
    // one and the 10000 at the end falls out.
    EXPECT_EQ((std::vector<int>{200000, 100000, 100000, 80000, 60000, 40000, 30000, 20000, 15000}), RkScores(t));
    EXPECT_EQ("TOP", RkName(t.scores[1].name));
    EXPECT_EQ("BOB", RkName(t.scores[2].name));

    // Times: fewer minutes, or the same with fewer seconds, is better; an
    // equal time is listed above the earlier one.
    GsTimeRecord a, b;
    gs_TimeRecord_Set(&a, 10, 0, "NEW");
    // Place 3 is index 2. The second 10:00 then takes that same index and pushes "NEW" to 3 and
    // "CAT" to 4.
    EXPECT_EQ(3, gs_TargetrangeRanking_TimeRank(&t, &a));
    gs_TargetrangeRanking_InsertTimer(&t, &a);
    gs_TimeRecord_Set(&b, 10, 0, "LAT");
    gs_TargetrangeRanking_InsertTimer(&t, &b);
    EXPECT_EQ("LAT", RkName(t.times[2].name));
    EXPECT_EQ("NEW", RkName(t.times[3].name));
    EXPECT_EQ("CAT", RkName(t.times[4].name));
    gs_TimeRecord_Set(&b, 8, 30, "FST");
    // Only the rank is asked here and nothing is inserted. Place 2 means the first row is still
    // better than 8:30.
    EXPECT_EQ(2, gs_TargetrangeRanking_TimeRank(&t, &b));
}

TEST(GalleryRankings, TheTablesLandInTheirRecordBytesAndNamesReadAsThreeCharacters) {
    StandIn::Reset();
    GameDataControl::StartNewGame();
    GameRecord* rec = MiniGameRecordsPtr;
    GsRankingTables t;
    gs_TargetrangeRanking_Load(&t);
    EXPECT_EQ(200000, t.scores[0].score) << "a new save holds the default table";
    GsScoreRecord s;
    gs_ScoreRecord_Set(&s, 123456, "ABCD");  // at most three characters are kept
    gs_TargetrangeRanking_InsertScore(&t, &s);
    GsTimeRecord time;
    gs_TimeRecord_Set(&time, 7, 30, "ZED");
    gs_TargetrangeRanking_InsertTimer(&t, &time);
    gs_TargetrangeRanking_Store(&t, 123456, 7, 30);

    EXPECT_EQ(123456, rec->S32(M::kShootingBestScore));
    // The offsets are plain numbers, so a shifted field in the record fails here. From 1160 come
    // nine scores, from 1196 nine names, from 1232 the minutes, from 1268 the seconds and from
    // 1304 the names of the times, each block 9 * 4 = 36 bytes long.
    EXPECT_EQ(7, rec->S32(1152));
    EXPECT_EQ(30, rec->S32(1156));
    EXPECT_EQ(200000, rec->S32(1160));
    // The new score stands second, so its value is at 1160 + 4 and its name at 1196 + 4.
    EXPECT_EQ(123456, rec->S32(1164));
    EXPECT_EQ(0, std::memcmp(rec->Bytes(1200, 4), "ABC\0", 4));
    EXPECT_EQ(7, rec->S32(1232));
    EXPECT_EQ(30, rec->S32(1268));
    EXPECT_EQ(0, std::memcmp(rec->Bytes(1304, 4), "ZED\0", 4));
    EXPECT_EQ(15, rec->S32(1232 + 4 * 8)) << "16:00 dropped out";

    // A worse time leaves the best time; a name of four bytes without its
    // terminator reads as three characters.
    gs_TargetrangeRanking_Store(&t, 10, 59, 59);
    EXPECT_EQ(7, rec->S32(1152));
    // The best score is kept in the same way: the 10 passed in is lower than 123456.
    EXPECT_EQ(123456, rec->S32(1148));
    std::memcpy(rec->Bytes(1196, 4), "WXYZ", 4);
    gs_TargetrangeRanking_Load(&t);
    EXPECT_EQ("WXY", RkName(t.scores[0].name));
    EXPECT_EQ('\0', t.scores[0].name[3]);
}

// The keyboard's handgun aimed at the centre of `key`, fired in this frame.
void RkShootKey(GsNameInput* in, int key) {
    GsWeapon& w = in->player.weapons.weapons[GS_WEAPON_HANDGUN];
    const GsNameKey& k = in->keys[key];
    // Clears the last shot's rectangle first, or the hit test could find an earlier key again.
    gs_HitShapeSet_Reset(&w.shots);
    // The offset of -5 centres the 10 by 10 rectangle on its base, so the base can be set to the
    // middle of the key.
    gs_HitShapeSet_AddRect(&w.shots, -5, -5, 10, 10, GS_WEAPON_HANDGUN);
    gs_HitShapeSet_SetBase(&w.shots, k.x + 13, k.y + 13);
    gs_HitShapeSet_Place(&w.shots);
    // The shot counts as live for this one hit test and no longer, so one call types at most one
    // key.
    w.shotLive = 1;
    gs_NameInput_HitTest(in);
    w.shotLive = 0;
}

TEST(GalleryNameEntry, KeysTypeBackNextAndEnd) {
    // These values are indexes into the keyboard's key array and have to follow its order.
    enum { A = 0, B = 1, C = 2, D = 3, Dot = 36, Back = 39, Next = 40, End = 41 };
    struct Case {
        const char* name;
        std::vector<int> keys;
        const char* typed;
        int cursor, active;
    };
    // BACK on an empty place only steps back: after A and B the cursor is at 2, and one BACK gives
    // "AB" at 1. The second BACK clears the B and goes to 0. The third place is the last, so D
    // replaces C there.
    const Case cases[] = {
        {"the fourth overwrites the third", {A, B, C, D}, "ABD", 2, 1},
        {"back on the empty third", {A, B, Back}, "AB", 1, 1},
        {"back twice", {A, B, Back, Back}, "A", 0, 1},
        {"next at the third does nothing", {A, Next, Next, Next}, "A", 2, 1},
        {"end with nothing typed", {End}, "YOU", 0, 0},
        {"end after a dot", {Dot, End}, ".", 1, 0},
    };
    GsNameInput* in = new GsNameInput();
    for (const Case& c : cases) {
        gs_NameInput_Init(in);
        for (int k : c.keys) RkShootKey(in, k);
        EXPECT_EQ(c.typed, RkName(in->name)) << c.name;
        EXPECT_EQ(c.cursor, in->cursor) << c.name;
        EXPECT_EQ(c.active, gs_NameInput_IsActive(in)) << c.name;
    }
    // A shot between two keys touches both and presses the lower slot.
    gs_NameInput_Init(in);
    GsWeapon& w = in->player.weapons.weapons[GS_WEAPON_HANDGUN];
    gs_HitShapeSet_Reset(&w.shots);
    // Without the centring offset the base is the top left corner, so this shot covers x 70 to 80
    // and y 130 to 140.
    gs_HitShapeSet_AddRect(&w.shots, 0, 0, 10, 10, GS_WEAPON_HANDGUN);
    gs_HitShapeSet_SetBase(&w.shots, 47 + 23, 130);
    gs_HitShapeSet_Place(&w.shots);
    w.shotLive = 1;
    gs_NameInput_HitTest(in);
    EXPECT_EQ("A", RkName(in->name));
    delete in;
}

// Init skips an input nothing has written since the last: each operation
// that writes must leave Init building it again, byte for byte as from zero.
TEST(GalleryNameEntry, InitAfterAnyWritingOperationGivesTheInputOfAZeroFilledInit) {
    StandIn::Reset();
    gs_Util_Reset();
    struct Case {
        const char* name;
        // The lambdas capture nothing, which lets them convert to a plain function pointer.
        void (*write)(GsNameInput*);
    };
    const Case cases[] = {
        {"nothing", [](GsNameInput*) {}},
        {"a key shot", [](GsNameInput* in) { RkShootKey(in, 3); }},
        {"a miss", [](GsNameInput* in) { gs_NameInput_HitTest(in); }},
        {"frames",
         [](GsNameInput* in) {
             for (int f = 0; f < 5; ++f) gs_NameInput_Update(in);
         }},
        {"put", [](GsNameInput* in) { gs_NameInput_PutChar(in, 'Q'); }},
        {"next", [](GsNameInput* in) { gs_NameInput_Next(in); }},
        {"back", [](GsNameInput* in) { gs_NameInput_Back(in); }},
        {"end", [](GsNameInput* in) { gs_NameInput_End(in); }},
    };
    std::unique_ptr<GsNameInput> in(new GsNameInput());
    // Holds a copy of the object's raw bytes, so the comparison covers every field and the padding
    // between them.
    std::vector<unsigned char> again(sizeof *in);
    for (const Case& c : cases) {
        gs_NameInput_Init(in.get());
        // Writes to the input between the two Inits, so the second has to build it again and is
        // not skipped.
        gs_NameInput_PutChar(in.get(), 'A');  // an earlier game's entry
        gs_NameInput_Init(in.get());
        c.write(in.get());
        gs_NameInput_Init(in.get());
        std::memcpy(again.data(), static_cast<const void*>(in.get()), sizeof *in);
        // Building on zeroed memory gives the reference. Whatever a write left behind and Init did
        // not reset differs from it.
        std::memset(static_cast<void*>(in.get()), 0, sizeof *in);
        gs_NameInput_Init(in.get());
        EXPECT_EQ(0, std::memcmp(again.data(), static_cast<const void*>(in.get()), sizeof *in)) << c.name;
        EXPECT_EQ("", RkName(in->name)) << c.name;
    }
}

TEST(GalleryRankingView, RowsSlideInOneByOneAndCircleSkipsAndClosesQuickly) {
    StandIn::Reset();
    GsRankingView v;
    gs_RankingView_Init(&v, 0);
    int frames = 0;
    while (v.busy && frames < 2000) {
        gs_RankingView_Update(&v);
        ++frames;
    }
    // Nine rows of 20 frames, 11 apart, 60 frames shown, nine rows out.
    EXPECT_GT(frames, 2 * 9 * 31);
    EXPECT_EQ(0, v.quickClose);
    for (int x : v.rowX) EXPECT_EQ(570, x);

    gs_RankingView_Open(&v, 1);
    PadControl::SetHeld(kPadCircle);
    gs_RankingView_Update(&v);
    EXPECT_EQ(1010, v.step) << "every row at once";
    for (int x : v.rowX) EXPECT_EQ(90, x);
    // The button must come up, or the later CIRCLE would be no new press and could not close the
    // view.
    PadControl::SetHeld(0);
    // 62 updates are just over the 60 frames a table is shown, enough to bring the view to step
    // 2100.
    for (int i = 0; i < 62; ++i) gs_RankingView_Update(&v);
    EXPECT_EQ(2100, v.step);
    PadControl::SetHeld(kPadCircle);
    gs_RankingView_Update(&v);
    PadControl::SetHeld(0);
    gs_RankingView_Update(&v);
    EXPECT_EQ(0, v.busy);
    // quickClose tells a view closed by the player from one that ran out, which left it at 0
    // above.
    EXPECT_EQ(1, v.quickClose);
}

// The suspend window: CROSS on "yes" only moves the cursor to "no".
TEST(GallerySuspendWindow, CrossOnYesMovesTheCursorAndASecondCrossDecidesNo) {
    GalleryGameFixture game;
    GS_TARGETRANGE_DATA* g = game.Game();
    gs_SuspendWindow_Open(g);
    // No game frame runs in this test, so the menu layout has to be moved on by hand; without it
    // the window would wait for an animation that stands still.
    for (int i = 0; i < 40 && !g->suspend.buttonsShown; ++i) {
        gs_SuspendWindow_Update(g);
        Util_CseUpdate(game.Layout(GS_CSE_COMMON_MENU));
    }
    ASSERT_EQ(1, g->suspend.buttonsShown);
    // Each press is one update with the button down and one with it up, so the second CROSS counts
    // as new.
    auto press = [&](uint32_t button) {
        PadControl::SetHeld(button);
        gs_SuspendWindow_Update(g);
        PadControl::SetHeld(0);
        gs_SuspendWindow_Update(g);
    };
    press(kPadLeft);
    EXPECT_EQ(0, g->suspend.cursor);
    press(kPadCross);
    EXPECT_EQ(1, g->suspend.cursor);
    // Still accepting input: from "yes" the first CROSS changes the cursor and decides nothing.
    EXPECT_EQ(1, g->suspend.accepting) << "not decided";
    press(kPadCross);
    EXPECT_EQ(0, g->suspend.accepting);
    EXPECT_EQ(1, g->suspend.result);
}

}  // namespace
