// The hall map and its controller on an open hall: presentations and the
// cursor across kinds, the pad's panels, the data-entry, machine-number and
// threshold pop-ups, the calendar's steps and the info panel's values.
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "HallFixture.h"
#include "SswWriter.h"
#include "common/bytes/Bytes.h"
#include "console/Control.h"
#include "mdlutl/src/mdlutlhdctrl.h"
#include "mdlutl/src/mdlutlhdmap.h"
#include "mdlutl/src/mdlutlhdmodule.h"
#include "mdlutl/src/mdlutlhdscale.h"
#include "mdlutl/src/mdlutlhdstates.h"
#include "mdlutl/src/mdlutlpd.h"
#include "mdlutl/src/utlpopup.h"
#include "zekos/src/ospad.h"
#include "zekos/src/ossnd.h"

namespace {

const PopupRow kViewPopups[5] = {
    {0, nullptr}, {1, nullptr}, {2, hdCtrlPopEntry}, {3, hdCtrlPopNumber}, {4, hdCtrlPopThreshold}};

class HallViewTest : public HallTest {
protected:
    void SetUp() override {
        HallTest::SetUp();
        osPadInit(1, nullptr);
        osPadSetRepeat(0, 0xF0, 15, 3);  // as the simulator's shell
        osPadSetRepeat(1, 0x300, 15, 3);
        osSndInit();
        utlSswEventInit(nullptr);
        utlPopupInit(kViewPopups, 5);
    }
    void TearDown() override {
        if (ctrl) {
            hdCtrlClose(ctrl);
            hdCtrlDestroy(ctrl);
        }
        if (map) hdMapDestroy(map);
        utlHdataClose(&store);
        utlPopupTerm();
        utlSswEventTerm();
        osSndTerm();
        HallTest::TearDown();
    }
    // A hall of islands with 3, 15 and 7 machines, opened in kind `kind` on `date`.
    void Open(int kind, uint32_t date, int mode = 0) {
        HallSettings st;
        utlHdataSetDefaults(&st);
        st.islands = 3;
        st.machines[0] = 3, st.machines[1] = 15, st.machines[2] = 7;
        uint32_t size = 0;
        uint8_t* block = utlHdataMakeBlock(&st, &size);
        entry = utlHdataAddEntry(0, &store, block, size, 1);
        ASSERT_NE(entry, nullptr);
        ASSERT_EQ(utlHdataOpen(&store, entry->block, entry->size), 1);
        store.openMode = mode;
        map = hdMapCreate(&store, mapFiles ? files : nullptr);
        ASSERT_NE(map, nullptr);
        hdMapSetKind(map, kind);
        const uint32_t key = utlHdataGridKey(date, 0, 0);
        hdMapOpen(map, &key);
        ctrl = hdCtrlCreate(&store, files, map);
        hdCtrlOpen(ctrl, true);
    }
    // One frame with `buttons` newly pressed.
    static void Press(uint32_t buttons) {
        console::control::SetPad(0);
        osPadUpdate();
        console::control::SetPad(buttons);
        osPadUpdate();
    }
    static void Event(const char* screen, const char* command, const char* argument) {
        utlSswEventPost(nullptr, screen, command, argument);
        hdCtrlDispatch();
    }
    // Runs the queued pop-up with each press in turn.
    static void PopUp(std::initializer_list<uint32_t> presses) {
        Press(0);
        utlPopupUpdate();
        for (uint32_t b : presses) {
            Press(b);
            utlPopupUpdate();
        }
    }
    uint32_t CellDate() { return utlHdataGridKeyDate(hdMapCurrentCell(map)->record.word0); }
    FileEntry files[kHdFileCount]{};
    bool mapFiles = false;  // the map reads `files` (its layouts) too
    HallEntry* entry = nullptr;
    HdMap* map = nullptr;
    HdCtrl* ctrl = nullptr;
};

// "utl/hdmappos.upc" of three layouts: every object a layout reads, at
// (10, 10) unless `points` ("name x y ...") places it.
std::vector<uint8_t> MapLayoutPack(const std::string (&points)[3]) {
    static const char* const kNames[3] = {
        "waku1 waku2 waku3 waku4 no1 no2 no3 no4 a_z1 a_z2 tri1 tri2",
        "waku1 waku2 waku3 waku4 no1 no2 no3 no4 d1 d2 y1 y2 y3 y4 m1 m2",
        ("waku1 waku2 waku3 waku4 no1 no2 no3 no4 m1 m2 slash d1 d2 w1 w2 w3 br1 br2 bb1 bb2 rb1 rb2 play1_1 play1_2 "
         "play1_3 play1_4 play2_1 play2_2 play2_3 play2_4 ratio1 ratios ratio2 ratio3 ratio4 ratio5 triu trid")};
    std::vector<reeltools::NamedBytes> entries;
    for (int e = 0; e < 3; ++e) {
        std::map<std::string, std::pair<int, int>> at;
        std::string name;
        for (std::istringstream in(kNames[e]); in >> name;) at[name] = {10, 10};
        int x = 0, y = 0;
        for (std::istringstream in(points[e]); in >> name >> x >> y;) at[name] = {x, y};
        std::string src = "movie version 6 width 480 height 272 rate 60\nsprite 1\nframe\nend\n";
        int depth = 1;
        for (const auto& [n, p] : at)
            src += "place " + std::to_string(depth++) + " 1 name " + n + " at " + std::to_string(p.first) + " " +
                   std::to_string(p.second) + "\n";
        std::vector<uint8_t> movie;
        std::string error;
        EXPECT_TRUE(reeltools::SswCompile(src + "frame\n", ".", &movie, &error)) << error;
        entries.push_back({"layout" + std::to_string(e), movie});
    }
    std::vector<uint8_t> pack;
    std::string error;
    EXPECT_TRUE(reeltools::WriteScreenPack(entries, &pack, &error)) << error;
    return pack;
}

TEST_F(HallViewTest, TheIslandMapShowsEmptySlotsBelowShortIslandsAndLevelsOnData) {
    std::vector<uint8_t> pack = MapLayoutPack({"", "", ""});
    files[14] = {14, "utl/hdmappos.upc", pack.data(), uint32_t(pack.size())};
    mapFiles = true;
    Open(0, Date(2007, 6, 15));
    Put(1, 0, Date(2007, 6, 15), 1000, 4, 0);
    hdMapSetDate(map, 2, 6, 15);
    ASSERT_TRUE(hdMapRebuild(map));
    EXPECT_EQ(map->columns, 3);
    EXPECT_EQ(map->rows, 15);
    EXPECT_EQ(hdMapTileAt(map, 0, 3), kHallTileNoMachine);  // island 1 has 3 machines
    EXPECT_EQ(hdMapTileAt(map, 2, 7), kHallTileNoMachine);
    // Machine numbers (column c, row r: display c * 15 + r) only on machines.
    int8_t codes[kValueDrawCells];
    EXPECT_EQ(utlValueDrawVisible(&map->numbers[0 * 15 + 2], codes), 4);
    EXPECT_EQ(utlValueDrawVisible(&map->numbers[0 * 15 + 3], codes), 0);
    EXPECT_EQ(utlValueDrawVisible(&map->numbers[2 * 15 + 6], codes), 4);
    EXPECT_EQ(utlValueDrawVisible(&map->numbers[2 * 15 + 7], codes), 0);
    EXPECT_EQ(hdMapTileAt(map, 2, 6), -1);  // a machine without data
    map->colourType = 1;                    // big probability: 1000 / 4 = 250
    const int level = hdMapCellLevel(map->scale, 1, 250);
    EXPECT_EQ(hdMapTileAt(map, 1, 0), hdMapEntryEnabled(map, level) ? level : -1);
    hdMapSetEntryEnabled(map, level, false);
    EXPECT_EQ(hdMapTileAt(map, 1, 0), -1);
}

TEST_F(HallViewTest, KindChangesKeepTheIslandAndTheWeekShowsFromSunday) {
    Open(0, Date(2007, 6, 13));
    ASSERT_TRUE(hdMapStep(map, 2, 4));  // island 3, machine 5
    hdMapCursorMoved(map);
    hdCtrlPushValues(ctrl);
    EXPECT_EQ(ctrl->isle, 2);  // the top bar's island under the cursor, as the island panel's "focus"
    hdMapSetKind(map, 1);
    hdMapOpen(map, nullptr);
    EXPECT_EQ(map->columns, 31);
    EXPECT_EQ(hdMapIslandUnderCursor(map), 2);
    EXPECT_EQ(map->columnFocus, 12);  // the 13th
    EXPECT_EQ(CellDate(), Date(2007, 6, 13));
    EXPECT_EQ(map->rowFocus, 4);  // the row layout is the same: the cursor stays

    hdMapSetKind(map, 2);
    hdMapOpen(map, nullptr);
    EXPECT_EQ(map->columns, 7);
    EXPECT_EQ(map->rows, 5);
    EXPECT_EQ(map->columnFocus, 3);  // a Wednesday, as the clock's weekday call gives it
    const console::DateTime asked = console::control::LastDayOfWeekDate();
    EXPECT_EQ(std::vector<int>({asked.year, asked.month, asked.day}), std::vector<int>({2007, 6, 13}));
    EXPECT_EQ(utlHdataGridKeyDate(utlHdataGridCellAt(&map->grid, 0, 0)->record.word0), Date(2007, 6, 10));
    EXPECT_EQ(CellDate(), Date(2007, 6, 13));
    EXPECT_EQ(hdMapIslandUnderCursor(map), 2);
}

// The arrows stand where the presentation's layout puts them: the island
// maps place left and right ("tri1", "tri2"), the large day map up and down
// ("triu", "trid"); an arrow a layout has no point for keeps its place.
TEST_F(HallViewTest, TheArrowScreensStandAtTheirLayoutsPoints) {
    std::vector<uint8_t> pack = MapLayoutPack({"tri1 26 140 tri2 440 140", "", "triu 462 60 trid 462 240"});
    files[14] = {14, "utl/hdmappos.upc", pack.data(), uint32_t(pack.size())};
    mapFiles = true;
    Open(0, Date(2007, 6, 13));
    ASSERT_TRUE(map->laidOut);
    using P = std::pair<int, int>;
    auto at = [&](int screen) { return P(map->screens[screen].x, map->screens[screen].y); };
    EXPECT_EQ(at(3), P(26, 140));   // left
    EXPECT_EQ(at(4), P(440, 140));  // right
    EXPECT_EQ(at(5), P(0, 0));
    EXPECT_EQ(at(6), P(0, 0));
    for (int kind : {2, 1}) {  // the small day map places none
        hdMapSetKind(map, kind);
        hdMapOpen(map, nullptr);
        EXPECT_EQ(at(5), P(462, 60)) << kind;   // up
        EXPECT_EQ(at(6), P(462, 240)) << kind;  // down
        EXPECT_EQ(at(3), P(26, 140)) << kind;
    }
    // The demonstration's island map has the island maps' layout.
    hdMapSetKind(map, 3);
    hdMapOpen(map, nullptr);
    EXPECT_EQ(at(4), P(440, 140));
}

TEST_F(HallViewTest, TheCursorScrollsAtTheWindowsEdgeAndStopsAtTheCalendarsEnd) {
    Open(1, Date(2009, 12, 31));
    hdMapSetKind(map, 2);
    hdMapOpen(map, nullptr);
    // Island 1 has 3 machines: no row scroll; the week is the last.
    EXPECT_TRUE(hdMapStep(map, 0, 2));
    EXPECT_FALSE(hdMapStep(map, 0, 1));
    const int at = map->columnFocus;
    EXPECT_EQ(CellDate(), Date(2009, 12, 31));
    EXPECT_FALSE(hdMapStep(map, 1, 0));
    EXPECT_EQ(map->columnFocus, at);

    EXPECT_FALSE(hdMapRequest(map, 2, 3));  // no fourth island
    ASSERT_TRUE(hdMapRequest(map, 0, 0));   // island 2: 15 machines, 5 rows shown
    for (int i = 0; i < 7; ++i) hdMapStep(map, 0, 1);
    hdMapRebuild(map);
    hdMapCursorMoved(map);
    EXPECT_EQ(map->rowFocus, 4);  // from row 3: 2 steps inside the window, 5 scrolled
    EXPECT_EQ(utlHdataGridKeyMachine(map->cursorKey), 9);
    EXPECT_EQ(hdMapCurrentCell(map)->machine, utlHdataGetMachine(&store, 1, 9));
}

TEST_F(HallViewTest, ThePadOpensPanelsOnlyOnEditableCells) {
    struct Case {
        int mode, column, row;
        uint32_t button;
        HdMapAction action;
    };
    const Case cases[] = {
        {0, 0, 0, kPadCircle, kHdMapEntry},    {0, 0, 0, kPadSquare, kHdMapNumber},
        {0, 0, 5, kPadCircle, kHdMapNothing},  // below the island's last machine
        {3, 0, 0, kPadCircle, kHdMapNothing},  // a received hall
        {0, 0, 0, kPadCross, kHdMapGiveUp},    {0, 0, 0, kPadStart, kHdMapMenu},
        {0, 0, 0, kPadSelect, kHdMapCalendar},
    };
    Open(0, Date(2007, 6, 15));
    for (const Case& c : cases) {
        store.openMode = c.mode;
        map->columnFocus = c.column, map->rowFocus = c.row;
        Press(c.button);
        EXPECT_EQ(hdMapPad(map), c.action) << c.mode << " " << c.row << " " << c.button;
    }
}

TEST_F(HallViewTest, TheDataEntryStoresEditedValuesAndCancelRestoresThem) {
    Open(0, Date(2007, 6, 15));
    map->columnFocus = 1, map->rowFocus = 2;
    Event("hdidata", "exec", "boot");
    EXPECT_TRUE(ctrl->blank);
    Event("hdidata", "module", "edit-bb");
    PopUp({kPadUp, kPadUp, kPadUp, kPadCircle});
    Event("hdidata", "module", "edit-play");
    PopUp({kPadLeft, kPadLeft, kPadLeft, kPadUp, kPadCircle});
    Event("hdidata", "module", "edit-rb");
    PopUp({kPadUp, kPadCross});  // cancelled: regular stays 0
    EXPECT_FALSE(ctrl->inputOn);
    Event("hdidata", "exec", "entry");
    EXPECT_TRUE(ctrl->changed);
    ASSERT_TRUE(hdMapRebuild(map));
    const CellRecord& r = hdMapCurrentCell(map)->record;
    EXPECT_TRUE(r.word0 >> 27 & 1);
    EXPECT_EQ(r.word1 & 0x3FFF, 1000u);
    EXPECT_EQ(r.word1 >> 21 & 0x3FF, 3u);
    EXPECT_EQ(r.word2 & 0x3FF, 0u);
    EXPECT_EQ(hdMapCurrentCell(map)->machine, utlHdataGetMachine(&store, 1, 2));

    // Booted again on the stored day: the values come from the cell; a
    // second entry replaces the day rather than adding one.
    Event("hdidata", "exec", "boot");
    EXPECT_FALSE(ctrl->blank);
    EXPECT_EQ(ctrl->values[0], 3);
    Event("hdidata", "module", "edit-bb");
    PopUp({kPadDown, kPadCircle});
    Event("hdidata", "exec", "entry");
    hdMapRebuild(map);
    EXPECT_EQ(hdMapCurrentCell(map)->record.word1 >> 21 & 0x3FF, 2u);
    EXPECT_EQ(hdMapCurrentCell(map)->record.word1 >> 14 & 0x7F, 1u);

    // Another cell boots blank, whatever was edited before.
    hdMapStep(map, 1, 0);
    Event("hdidata", "exec", "boot");
    EXPECT_TRUE(ctrl->blank);
    EXPECT_EQ(ctrl->values[0], 0);

    Event("hdidata", "exec", "delete");
    hdMapStep(map, -1, 0);
    Event("hdidata", "exec", "delete");
    hdMapRebuild(map);
    EXPECT_FALSE(hdMapCurrentCell(map)->record.word0 >> 27 & 1);
}

TEST_F(HallViewTest, TheMachineNumberPanelRenumbersTheSlot) {
    Open(0, Date(2007, 6, 15));
    const uint16_t before = utlHdataGetMachine(&store, 0, 0)->number;
    Event("hditab", "exec", "boot");
    PopUp({kPadUp, kPadSquare, kPadUp, kPadUp, kPadCircle});  // square puts the number back first
    EXPECT_EQ(utlHdataGetMachine(&store, 0, 0)->number, before + 2);
    EXPECT_TRUE(ctrl->changed);
}

TEST_F(HallViewTest, TheCalendarRefusesStepsOutsideTheHallYears) {
    struct Case {
        uint32_t date;
        const char* step;
        uint32_t after;
    };
    const Case cases[] = {
        {Date(2006, 1, 20), "m-dec", Date(2006, 1, 20)},   {Date(2009, 12, 31), "d-inc", Date(2009, 12, 31)},
        {Date(2009, 12, 28), "w-inc", Date(2009, 12, 28)}, {Date(2007, 1, 1), "d-dec", Date(2006, 12, 31)},
        {Date(2007, 1, 31), "m-inc", Date(2007, 2, 28)},
    };
    Open(0, Date(2007, 6, 15));
    for (const Case& c : cases) {
        ctrl->year = int32_t(c.date & 15) + 2005, ctrl->month = int32_t(c.date >> 4 & 15);
        ctrl->day = int32_t(c.date >> 8 & 31);
        Event("hdical", "exec", c.step);
        EXPECT_EQ(Date(ctrl->year, ctrl->month, ctrl->day), c.after) << c.step;
    }
    // February 2007 starts on a Thursday and has 28 days, as the clock's
    // weekday call for its first gives.
    EXPECT_EQ(ctrl->offsetd, 4);
    EXPECT_EQ(ctrl->daysofm, 28);
    const console::DateTime asked = console::control::LastDayOfWeekDate();
    EXPECT_EQ(std::vector<int>({asked.year, asked.month, asked.day}), std::vector<int>({2007, 2, 1}));
    Event("hdical", "exec", "setup");
    hdMapRebuild(map);
    EXPECT_EQ(CellDate(), Date(2007, 2, 28));
}

TEST_F(HallViewTest, TheInfoPanelShowsDashesWithoutDataAndNoRatioWithoutBonuses) {
    Open(0, Date(2007, 6, 15));
    Put(0, 1, Date(2007, 6, 15), 300, 0, 0);
    Put(0, 2, Date(2007, 6, 15), 1000, 4, 1);
    hdMapRebuild(map);
    map->dirty |= 1;
    hdMapRebuild(map);
    map->rowFocus = 1;
    hdCtrlFace(ctrl);
    EXPECT_EQ(ctrl->face[0], 25);
    EXPECT_EQ(ctrl->face[2], 2007);
    EXPECT_EQ(ctrl->face[5], 5);  // a Friday
    EXPECT_EQ(ctrl->face[7], 300);
    EXPECT_EQ(ctrl->face[9], 0);
    EXPECT_EQ(ctrl->face[13], 0);
    map->rowFocus = 2;
    hdCtrlFace(ctrl);
    EXPECT_EQ(ctrl->face[9], 2500);
    EXPECT_EQ(ctrl->face[13], 2000);
    map->rowFocus = 0;
    hdCtrlFace(ctrl);
    EXPECT_EQ(ctrl->face[7], kHdFaceDashes);
    EXPECT_EQ(ctrl->face[12], kHdFaceDashes);
    EXPECT_EQ(ctrl->face[6], utlHdataGetMachine(&store, 0, 0)->number);
}

TEST_F(HallViewTest, TheThresholdInputHoldsTheRowsDigitsAndSquareGivesTheDefault) {
    Open(0, Date(2007, 6, 15));
    // Big count (type 0): two digits, so 99 at most.
    ctrl->type = 0, ctrl->rank = 0;
    Event("hdicol", "exec", "sel");
    ctrl->thresholds[0] = 0;
    Event("hdicoli", "exec", "boot");
    PopUp({kPadLeft, kPadDown, kPadRight, kPadDown, kPadCircle});
    EXPECT_EQ(ctrl->thresholds[0], 99);
    // Big probability entry 2: square shows the default.
    ctrl->type = 1, ctrl->rank = 2;
    Event("hdicol", "exec", "sel");
    ctrl->thresholds[2] = 123;
    Event("hdicoli", "exec", "boot");
    EXPECT_EQ(pdFaceText(&ctrl->input.display, 1), "+1/123") << "the open end and the fixed 1/ lead the digits";
    PopUp({kPadSquare, kPadCircle});
    EXPECT_EQ(ctrl->thresholds[2], 280);
    // The scale panel's boot keeps the five strictly monotone; "set" writes them.
    ctrl->thresholds[2] = ctrl->thresholds[1] + 5;
    Event("hdicols", "exec", "boot");
    EXPECT_GT(ctrl->thresholds[1], ctrl->thresholds[2]);
    Event("hdicols", "exec", "set");
    int32_t t[6];
    hdMapLoadThresholds(map, 1, t);
    EXPECT_EQ(t[2], ctrl->thresholds[2]);
}

TEST(HallColourScale, RowsAreGlyphStringsOfTheirKind) {
    struct Case {
        uint32_t kind;
        int k;
        int32_t value;
        std::vector<int8_t> codes;
    };
    const Case cases[] = {
        {0, 0, 7, {11, 7}},
        {0, 5, 12, {1, 2, 11}},
        {1, 2, 280, {11, 1, 12, 2, 8, 0}},
        {1, 5, 201, {1, 12, 2, 0, 1, 11}},
        {2, 4, 3000, {11, 3, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        int8_t codes[16];
        const int n = hdColScaleCodes(c.kind, c.k, c.value, codes);
        EXPECT_EQ(std::vector<int8_t>(codes, codes + n), c.codes) << c.kind << " " << c.value;
    }
}

}  // namespace

namespace {

class HallListRowTest : public HallTest {};

TEST_F(HallListRowTest, RowsShowTheirListsColumnsAndTheNewHallItemDashes) {
    HallEntry* own = AddHall("Own", 2, 10);
    HallEntry* got = AddHall("Got", 3, 5, 2);
    WriteU16LE(own->block + kHbAverage, 4321);
    WriteU16LE(own->block + kHbPerBonus, 2505);
    WriteU16LE(got->block + kHbLatest, utlDateToDay(2008, 3, 9));
    struct Case {
        const HallEntry* entry;
        int list;
        std::vector<int32_t> values;
    };
    const Case cases[] = {
        {own, 0, {int32_t(own->ordinal) + 1, 50, 20, 4321, 2505, -1, -1, -1}},
        {got, 2, {int32_t(got->ordinal) + 1, 50, 15, -1, 0, 2008, 3, 9}},
        {nullptr, 0, {-1, -1, -1, -1, 0, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        HdListRow row;
        hdListRowValues(c.entry, c.list, &row);
        EXPECT_EQ(std::vector<int32_t>(row.values, row.values + 8), c.values) << c.list;
    }
}

}  // namespace
