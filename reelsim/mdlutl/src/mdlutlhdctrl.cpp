/*
 * Runs the panels laid over a hall data map: it turns named screen events into changes of one
 * controller object and draws the numbers that the open panels show. Events pass through one table
 * to handlers that take no arguments, so they share the controller through a file-wide pointer,
 * set on create and cleared on destroy. A number edit starts in a handler, goes on in a pop-up
 * step function and ends by writing the controller's working values, which later events store in
 * the map. Integers bound to the screens carry values both ways, so handlers fetch them before use
 * and push them after a change. The controller must be created, then opened, before drawing or
 * dispatching.
 */
#include "mdlutl/src/mdlutlhdctrl.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "console/Clock.h"
#include "mdlutl/src/mdlutlhdmodule.h"
#include "mdlutl/src/mdlutlpd.h"
#include "mdlutl/src/mdlutlhdscale.h"
#include "mdlutl/src/utldata.h"
#include "mdlutl/src/utldate.h"
#include "mdlutl/src/utlhdata.h"
#include "mdlutl/src/utlnametbl.h"
#include "mdlutl/src/utlpopup.h"
#include "zekos/src/osmem.h"
#include "zekos/src/ospad.h"
#include "zekos/src/ospara.h"
#include "zekos/src/oswstr.h"

namespace {
// Packs a date with the year from 2005 in bits 0 to 3, the month in bits 4 to 7 and the day from
// bit 8. For 15 March 2006 this is 1 + 3 * 16 + 15 * 256 = 3889. The year has four bits, so it
// must lie in 2005 to 2020 or it spills into the month.
uint32_t Pack(uint16_t y, uint8_t m, uint8_t d) { return uint32_t(y - 2005) | uint32_t(m) << 4 | uint32_t(d) << 8; }
// Gets a month's length as the distance between its first day and the first day of the next month,
// so leap years need no case here. December takes 1 January of the following year as its end.
int DaysIn(int y, int m) {
    const int ny = m == 12 ? y + 1 : y, nm = m == 12 ? 1 : m + 1;
    return utlDateToDay(uint16_t(ny), uint8_t(nm), 1) - utlDateToDay(uint16_t(y), uint8_t(m), 1);
}
}  // namespace

// Moves a packed date by months or by days within 2006-01-01 to 2009-12-31. On false the date is
// left untouched, because it is written only after the checks have passed; CalendarStep relies on
// this to refuse a step.
bool hdCtrlDateStep(uint32_t* date, int kind, int step) {
    const uint16_t first = utlDateToDay(2006, 1, 1), last = utlDateToDay(2009, 12, 31);
    const uint16_t now = utlHdataDayNumber(*date);
    if (now == kDateInvalid) return false;
    uint16_t y = 0;
    uint8_t m = 0, d = 0;
    utlDateFromDay(now, &y, &m, &d);
    int to;
    if (kind == kHdStepMonth) {
        // Months are counted from zero so that division carries the year: December 2006 plus one
        // is 2006 * 12 + 11 + 1 = 24084, which gives year 2007 and month 1. January 2006 minus one
        // gives 2005 and is refused.
        const int months = (y * 12 + (m - 1)) + step;
        const int ny = months / 12, nm = months % 12 + 1;
        if (ny < 2006 || ny > 2009) return false;
        const int days = DaysIn(ny, nm);
        // The day is cut to the length of the new month, so 31 January 2007 plus one month is 28
        // February. The old day is not remembered: stepping back gives 28 January.
        to = utlDateToDay(uint16_t(ny), uint8_t(nm), uint8_t(d > days ? days : d));
    } else {
        // The days are added to a copy, so a failure here or in the range check below leaves the
        // caller's date as it was.
        uint32_t moved = *date;
        if (!utlHdataAddDays(&moved, step)) return false;
        to = utlHdataDayNumber(moved);
        if (to == kDateInvalid) return false;
    }
    if (to < first || to > last) return false;
    utlDateFromDay(uint16_t(to), &y, &m, &d);
    *date = Pack(y, m, d);
    return true;
}

// Games per hit in tenths: 3000 games and 11 hits give 30000 / 11 = 2727, meaning 272.7. The
// product is taken in 64 bits so that it cannot overflow. No hits, or fewer games than hits, give
// 0.
int32_t hdCtrlRatio(uint32_t games, uint32_t count) {
    return count > 0 && games >= count ? int32_t(uint64_t(games) * 10 / count) : 0;
}

// The controller ---------------------------------------------------------------------

namespace {

constexpr uint32_t kGroupCtrl = 0x200;
// Pairs of a screen row and the bit of HdCtrl::flags that tells whether that screen is open.
// PanelsDraw tests these bits by value, so a change here must be matched there.
constexpr int kPanelBits[6][2] = {{3, 0}, {10, 1}, {8, 2}, {7, 3}, {5, 4}, {6, 5}};
const SswSoundHandlers kSound = {utlSoundCue1, utlSoundCue0, utlSoundCue2, utlSoundCue3};
// The one live controller. The event handlers use it without a null check, which holds because
// hdCtrlDispatch runs them only while it is set.
HdCtrl* g_ctrl = nullptr;

SswScreen* Screen(int row) { return &g_ctrl->screens[row]; }
// The cell under the map's cursor, or null when there is no map or no such cell; callers have to
// check.
GridCell* Cell() { return g_ctrl->map ? hdMapCurrentCell(g_ctrl->map) : nullptr; }
// Games fill the low 14 bits of word1. Entry packs the same fields back, so these readers and
// Entry must agree on each shift and mask.
uint32_t Games(const CellRecord& r) { return r.word1 & 0x3FFF; }
uint32_t Big(const CellRecord& r) { return r.word1 >> 21 & 0x3FF; }
uint32_t Reg(const CellRecord& r) { return r.word2 & 0x3FF; }
// Bit 27 of word0 tells a cell with entered counts from an empty one; Entry sets it when it stores
// a record.
bool HasData(const CellRecord& r) { return r.word0 >> 27 & 1; }
// The machine number has 14 bits, above the 13 bits of the packed date, so it can reach 16383
// although the panels show four digits.
uint16_t Number(const CellRecord& r) { return uint16_t(r.word0 >> 13 & 0x3FFF); }
uint32_t DateOf(const CellRecord& r) { return r.word0 & 0x1FFF; }
// Maps a day number to 0 to 6, so day 1 gives 0 and day 7 gives 6. Adding 6 instead of taking away
// 1 keeps day 0 from giving a negative remainder.
int Weekday(uint16_t day) { return (day + 6) % 7; }

// The screens list the map sizes in another order than the map's own kinds: kinds 0, 2 and 1
// become 0, 1 and 2, and an unknown kind falls back to 0. MapM, MapL and MapS request the kinds in
// that order.
int MapSizeIndex(int kind) { return kind == 0 ? 0 : kind == 2 ? 1 : kind == 1 ? 2 : 0; }

// The calendar's month: first weekday, length, and today's day when shown.
void CalendarMonth(HdCtrl* c) {
    // A negative weekday or a length below 1 from the clock library is replaced by 0 and 31, since
    // PanelsDraw uses both to place the day numbers.
    c->offsetd = console::RtcGetDayOfWeek(c->year, c->month, 1);
    c->daysofm = console::RtcGetDaysInMonth(c->year, c->month);
    if (c->offsetd < 0) c->offsetd = 0;
    if (c->daysofm < 1) c->daysofm = 31;
    // The chosen day must exist in the month shown, so it is cut to the month's length.
    if (c->day > c->daysofm) c->day = c->daysofm;
    // Today is -1 when another month is shown, which matches no day.
    c->today = osClockGetYear() == c->year && osClockGetMonth() == c->month ? osClockGetDay() : -1;
}

// Undoes Pack: 3889 gives 3889 & 15 = 1, so 2006, then month 3 and day 15. The month's layout is
// worked out afterwards because it needs the new year and month.
void CalendarFrom(HdCtrl* c, uint32_t date) {
    c->year = int32_t(date & 15) + 2005;
    c->month = int32_t(date >> 4 & 15);
    c->day = int32_t(date >> 8 & 31);
    CalendarMonth(c);
}

// One step of the calendar. The screen's values are fetched first, since they may differ from the
// controller's, and pushed back only if the step is allowed. A step out of range sounds cue 3 and
// leaves the date and the screen alone.
void CalendarStep(int kind, int step) {
    HdCtrl* c = g_ctrl;
    utlSswGetValues(Screen(7));
    uint32_t date = Pack(uint16_t(c->year), uint8_t(c->month), uint8_t(c->day));
    if (!hdCtrlDateStep(&date, kind, step)) {
        utlSoundCue(3);
        return;
    }
    CalendarFrom(c, date);
    utlSoundCue(1);
    utlSswPutValues(Screen(7));
    utlSswRequest(Screen(7), kSswReqContinue);
}

// Event handlers.
void CallMap() { g_ctrl->mapCall = true; }
// Carries the six switches of the top bar to the map, any nonzero value meaning enabled.
// hdCtrlPushValues does the reverse.
void ColRenew() {
    utlSswGetValues(Screen(0));
    for (int k = 0; k < 6; ++k) hdMapSetEntryEnabled(g_ctrl->map, k, g_ctrl->val[k] != 0);
}
void TitleOn() { g_ctrl->title = true; }
void TitleOff() { g_ctrl->title = false; }

// Fills the entry panel's working copy from the current cell: big in values[0], regular in
// values[1], games in values[2]. An empty or absent cell gives zeros and sets blank, which makes
// PanelsDraw show dashes until a value is entered.
void EntryBoot() {
    HdCtrl* c = g_ctrl;
    // One bit per value entered since the panel opened. They are dropped here so that edits of an
    // earlier cell do not count for this one.
    c->edited = 0;
    const GridCell* cell = Cell();
    c->blank = !(cell && HasData(cell->record));
    if (cell && !c->blank) {
        c->values[0] = int32_t(Big(cell->record));
        c->values[1] = int32_t(Reg(cell->record));
        c->values[2] = int32_t(Games(cell->record));
    } else {
        c->values[0] = c->values[1] = c->values[2] = 0;
    }
    if (!cell) return;
    const uint32_t date = DateOf(cell->record);
    // The remainder keeps a 14-bit number within four digits: 12345 is shown as 2345.
    std::snprintf(c->entryText[0], sizeof c->entryText[0], "%04d", Number(cell->record) % 10000);
    std::snprintf(c->entryText[1], sizeof c->entryText[1], "%02d/%02d/%02d ", int(date & 15) + 2005,
                  int(date >> 4 & 15), int(date >> 8 & 31));
    std::printf("hd: entry %s %s\n", c->entryText[0], c->entryText[1]);
    // Without the panel's layout there is no place for the two text sprites, so only the strings
    // are made.
    if (!c->panelsLaid) return;
    for (int i = 0; i < 2; ++i) {
        uint16_t wide[16] = {};
        osUtf8ToWstr(wide, c->entryText[i], 15);
        os2dInitPrim(&c->entryTexts[i], 2);
        // The previous node is handed in and replaced by the returned one, so reopening the panel
        // goes through the same slot instead of dropping the old node.
        c->entryTextNodes[i] = pdFaceName(&c->entryTexts[i], c->entryTextNodes[i], wide, 12, 12,
                                          c->entryTextAt[i][0], c->entryTextAt[i][1], 0x2000);
        for (uint8_t& v : c->entryTexts[i].colour.rgba) v = 255;
    }
}

void EntryTextsFree(HdCtrl* c) {
    // With no sprite and no text the call only gives up the old node. The slot takes the returned
    // value, so a second run, as on close and then destroy, does not use a released node.
    for (TextCacheNode*& n : c->entryTextNodes) n = pdFaceName(nullptr, n, nullptr, 0, 0, 0, 0, 0);
}

// The cells of a number input: the fixed glyphs `lead`, then `digits`
// digits of 0..9, the cursor on the last; its first two cells at `at` when
// laid out, else at the inputs' fixed place.
void MakeInput(HdCtrl* c, int digits, int font, int32_t value, const int16_t (*at)[2] = nullptr, int dy = 0,
               const int8_t* lead = nullptr, int leads = 0) {
    static const int8_t kDigits[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    // A lead cell has a single glyph to choose from. The cells keep pointers into the array passed
    // as lead, so it must outlive the input; InputBoot uses a static one.
    for (int i = 0; i < leads; ++i) c->cells[i] = {&lead[i], 1, 0, 0, 0};
    for (int i = leads; i < leads + digits; ++i) c->cells[i] = {kDigits, 10, 1, 0, 0};
    const bool laid = at && c->panelsLaid;
    // The distance between the first two cells is the spacing of the whole input. With cells at x
    // 100 and 112, for example, the step is 12. Without a layout it starts at 200, 120 with a step
    // of 10.
    utlValueInputCreate(&c->input, c->cells, leads + digits, font, laid ? at[0][0] : 200, laid ? at[0][1] + dy : 120,
                        0x2000, laid ? at[1][0] - at[0][0] : 10, kVdZeros);
    utlValueInputSetValue(&c->input, value);
    // Cells count from 0 with the lead included, so three leads and three digits put the cursor on
    // cell 5.
    utlValueInputSetCursor(&c->input, 2, leads + digits - 1);
    c->input.active = 1;
    c->inputOn = true;
}

// Starts the input for one of the three entry values. It begins with the stored or already entered
// number, or with 0 for a value of an empty cell that has not been entered yet. hdCtrlPopEntry
// carries the input on from here.
void EditEntryInput(int n) {
    HdCtrl* c = g_ctrl;

    const GridCell* cell = Cell();
    if (!cell) return;
    int32_t value = 0;
    if (!c->blank || (c->edited >> n & 1))
        value = c->values[n];
    else if (!utlHdataHasFreeNodes(c->store))
        return;  // an empty cell with no room for a record: nothing starts
    c->editing = n;
    // Kept for a cancel, when hdCtrlPopEntry puts it back.
    c->before = c->values[n];
    MakeInput(c, n == 2 ? 4 : 2, 11, value, c->entryAt[n]);
    // The focus given up here is asked back by hdCtrlPopEntry when the input ends.
    utlSswClearFocus();
    utlPopupQueue(2, 0, 0);
}
void EditBig() { EditEntryInput(0); }
void EditReg() { EditEntryInput(1); }
void EditPlay() { EditEntryInput(2); }

// Stores the three working values as the cell's record. The record is built in a copy and handed
// to the map, so the cell itself is not written here. Nothing happens without a cell or when the
// map says that it cannot be edited.
void Entry() {
    HdCtrl* c = g_ctrl;
    GridCell* cell = Cell();
    if (!cell || !hdMapEditable(c->map, cell)) return;
    CellRecord r = cell->record;
    // Date and machine number are kept and bit 27 marks the cell as holding data; the remaining
    // bits of word0 become 0.
    r.word0 = DateOf(r) | uint32_t(Number(r)) << 13 | 1u << 27;
    // Games go in the low 14 bits and big from bit 21: 3000 games and 12 big give 12 * 2097152 +
    // 3000 = 25168824. The masks keep a value that is too large out of its neighbour's bits.
    r.word1 = uint32_t(c->values[2] & 0x3FFF) | uint32_t(c->values[0] & 0x3FF) << 21;
    // Bits 10 to 13 are carried over from the old record. The four bits above them become 1, the
    // value that hdCtrlFace requires before it shows the machine number.
    r.word2 = uint32_t(c->values[1] & 0x3FF) | (cell->record.word2 & 0x3C00) | 1u << 14;
    hdMapStoreCell(c->map, &r);
    c->changed = true;
    std::printf("hd: stored big %d, regular %d, games %d\n", int(c->values[0]), int(c->values[1]), int(c->values[2]));
}
void Delete() { hdMapDeleteCell(g_ctrl->map); }

void NumberBoot() {
    HdCtrl* c = g_ctrl;
    const GridCell* cell = Cell();
    if (!cell) return;
    // Also the value that the square button brings back in hdCtrlPopNumber.
    c->number = Number(cell->record);
    // The panel shows the number only: what its text sprite would say is not
    // given anywhere (see HdCtrl::number).
    MakeInput(c, 4, 11, c->number, c->numberAt);
    utlSswClearFocus();
    utlPopupQueue(3, 0, 0);
}

// Opens the calendar on the current cell's date. Without a cell it keeps the date it had, and the
// screen still gets its values.
void CalBoot() {
    const GridCell* cell = Cell();
    if (cell) CalendarFrom(g_ctrl, DateOf(cell->record));
    utlSswPutValues(Screen(7));
}
void MonthInc() { CalendarStep(kHdStepMonth, 1); }
void MonthDec() { CalendarStep(kHdStepMonth, -1); }
void WeekInc() { CalendarStep(kHdStepDays, 7); }
void WeekDec() { CalendarStep(kHdStepDays, -7); }
void DayInc() { CalendarStep(kHdStepDays, 1); }
void DayDec() { CalendarStep(kHdStepDays, -1); }
// Steps the mark of the chosen day. No values are pushed, because PanelsDraw asks for the mark of
// each day whenever it draws the calendar.
void MarkCycle() {
    HdCtrl* c = g_ctrl;
    utlSswGetValues(Screen(7));
    utlDayMarkStep(uint16_t(c->year), uint8_t(c->month), uint8_t(c->day));
    c->changed = true;
}
void CalSetup() {
    HdCtrl* c = g_ctrl;
    utlSswGetValues(Screen(7));
    // The year goes in as an offset from 2005, the same base as in the packed date, so 2008 is
    // passed as 3.
    hdMapSetDate(c->map, c->year - 2005, c->month, c->day);
}

void MapBoot() {
    g_ctrl->mapMode = MapSizeIndex(g_ctrl->map->shown);
    utlSswPutValues(Screen(9));
}
void MapM() { hdMapSetKind(g_ctrl->map, 0); }
void MapL() { hdMapSetKind(g_ctrl->map, 2); }
void MapS() { hdMapSetKind(g_ctrl->map, 1); }

void LineBoot() {
    HdCtrl* c = g_ctrl;
    c->focus = hdMapIslandUnderCursor(c->map);
    // With no hall open the island count is 0.
    c->isles = c->store->open ? c->store->open->islandCount : 0;
    utlSswPutValues(Screen(8));
}
void LineSetup() {
    utlSswGetValues(Screen(8));
    hdMapRequest(g_ctrl->map, 2, g_ctrl->focus);
}

// Starts the colour choice from the map's current type. The choice stays in the controller until
// ColSet, so leaving the screen without it changes nothing in the map.
void ColBoot() {
    g_ctrl->type = g_ctrl->map->colourType;
    utlSswPutValues(Screen(4));
}
void ColSel() {
    utlSswGetValues(Screen(4));
    // Loads the chosen type's thresholds into the working copy and notes their row kind, which
    // decides the number format in PanelsDraw.
    g_ctrl->rowKind = hdMapLoadThresholds(g_ctrl->map, g_ctrl->type, g_ctrl->thresholds);
}
void ColSet() {
    utlSswGetValues(Screen(4));
    // A type out of range is not taken over, as it would not name a colour type; the map is still
    // marked for renewal and the return still requested.
    if (g_ctrl->type >= 0 && g_ctrl->type < kHallColourTypes) g_ctrl->map->colourType = g_ctrl->type;
    g_ctrl->map->dirty |= 1;
    hdRequestReturn();
}
void ScaleBoot() {
    HdCtrl* c = g_ctrl;
    hdMapClampThreshold(c->map->scale, c->type, c->thresholds, c->rank);
}
void ScaleSel() { utlSswGetValues(Screen(5)); }
// Loads the default row of the type into the working copy only; the map keeps its thresholds until
// ScaleSet. The local array is there because the source fills unsigned values.
void ScaleDefault() {
    uint32_t t[6];
    utlHallScaleRow(g_ctrl->type, t);
    for (int k = 0; k < 6; ++k) g_ctrl->thresholds[k] = int32_t(t[k]);
}
void ScaleSet() {
    utlSswGetValues(Screen(5));
    hdMapStoreThresholds(g_ctrl->map, g_ctrl->type, g_ctrl->thresholds);
}
// Starts the input for one threshold. The first five can be edited; the sixth is refused, and it
// is the row that hdColScaleCodes writes with its open end after the digits.
void InputBoot() {
    HdCtrl* c = g_ctrl;
    utlSswGetValues(Screen(6));
    if (c->rank < 0 || c->rank > 4) return;
    c->rowKind = hdScaleKind(c->map->scale, c->type);
    // With the leads added this makes 1 + 2 = 3, 3 + 3 = 6 or 1 + 4 = 5 cells, the same sizes that
    // PanelsCreate reads for the input's layouts.
    const int digits = c->rowKind == 0 ? 2 : c->rowKind == 1 ? 3 : 4;
    const int32_t most = hdColInputMax(c->rowKind);
    // The open end, and a probability's fixed "1/", before the digits; the
    // input sits on the edited threshold's row.
    static const int8_t kLead[3] = {11, 1, 12};
    // Only three layouts exist, so a row kind above 2 takes the first one to keep the index in
    // range.
    const int kind = c->rowKind < 3 ? int(c->rowKind) : 0;
    const bool laid = c->inputLaid[kind];
    // A threshold above the largest allowed input starts at that limit. The working copy keeps its
    // value until the input is accepted.
    MakeInput(c, digits, c->rowKind == 1 ? 12 : 11, c->thresholds[c->rank] > most ? most : c->thresholds[c->rank],
              laid ? c->inputCells[kind] : nullptr, laid ? (c->inputRows[kind][1][1] - c->inputRows[kind][0][1]) * c->rank : 0,
              kLead, c->rowKind == 1 ? 3 : 1);
    utlPopupQueue(4, 0, 0);
}

// The exit handlers only raise a flag, and hdCtrlUpdateFlags keeps the bits above the lowest six
// when it renews the panel bits.
void ExitSave() { g_ctrl->flags |= kHdExitSave; }
void ExitEnd() { g_ctrl->flags |= kHdExitEnd; }
void ExitNew() { g_ctrl->flags |= kHdExitNew; }
void ExitRetry() { g_ctrl->flags |= kHdExitRetry; }
void SoundMode() { utlSoundCue(6); }
void SoundModal() { utlSoundCue(9); }
// Chooses the way out by how the hall was opened: mode 0 leads to screen 11, modes 1 and 2 to
// screen 13, and any other mode ends at once.
void JudgeExit() {
    switch (g_ctrl->store->openMode) {
        case 0:
            hdCtrlOpenScreen(g_ctrl, 11);
            break;
        case 1:
        case 2:
            hdCtrlOpenScreen(g_ctrl, 13);
            break;
        default:
            g_ctrl->flags |= kHdExitEnd;  // a received hall: nothing to keep
    }
}
// Exports the current cell's day and hands it to the pop-up. If the export yields no block, the
// pop-up is not queued.
void SendDay() {
    HdCtrl* c = g_ctrl;
    const GridCell* cell = Cell();
    if (!cell) return;
    // Set before the export, which is passed the store but no date.
    c->store->currentDate = DateOf(cell->record);
    // A block left from an earlier send has to go before the entry is reset, or its pointer would
    // be lost.
    if (c->dayEntry.block) osMemFree(0, c->dayEntry.block);
    c->dayEntry = HallEntry{};
    c->dayEntry.block = utlHdataExportDay(c->store, &c->dayEntry.size);
    if (!c->dayEntry.block) return;
    // Pop-up 8 sends the day's block and frees it when it ends.
    c->store->popupHall = &c->dayEntry;
    c->store->popupMode = 2;
    utlPopupQueue(8, 0, 0);
}
void CallBase() { hdRequestReturn(); }

// Event names repeat between screens: boot has its own handler for each screen that uses it, so a
// row is told apart by its screen name too. hdCtrlDispatch takes the row count from the array, so
// a new row needs no other change.
const SswEventRow kEvents[] = {
    {"hdtcom", "module", "call-map", CallMap},
    {"hdtcom", "exec", "col-renew", ColRenew},
    {"hdtcom", "exec", "title-on", TitleOn},
    {"hdtcom", "exec", "title-off", TitleOff},
    {"hdidata", "exec", "boot", EntryBoot},
    {"hdidata", "module", "edit-bb", EditBig},
    {"hdidata", "module", "edit-rb", EditReg},
    {"hdidata", "module", "edit-play", EditPlay},
    {"hdidata", "exec", "entry", Entry},
    {"hdidata", "exec", "delete", Delete},
    {"hditab", "exec", "boot", NumberBoot},
    {"hdical", "exec", "boot", CalBoot},
    {"hdical", "exec", "m-inc", MonthInc},
    {"hdical", "exec", "m-dec", MonthDec},
    {"hdical", "exec", "w-inc", WeekInc},
    {"hdical", "exec", "w-dec", WeekDec},
    {"hdical", "exec", "d-inc", DayInc},
    {"hdical", "exec", "d-dec", DayDec},
    {"hdical", "exec", "c-inc", MarkCycle},
    {"hdical", "exec", "setup", CalSetup},
    {"hdimap", "exec", "boot", MapBoot},
    {"hdimap", "exec", "map-m", MapM},
    {"hdimap", "exec", "map-l", MapL},
    {"hdimap", "exec", "map-s", MapS},
    {"hdiline", "exec", "boot", LineBoot},
    {"hdiline", "exec", "setup", LineSetup},
    {"hdicol", "exec", "boot", ColBoot},
    {"hdicol", "exec", "sel", ColSel},
    {"hdicol", "exec", "set", ColSet},
    {"hdicols", "exec", "boot", ScaleBoot},
    {"hdicols", "exec", "sel", ScaleSel},
    {"hdicols", "exec", "default", ScaleDefault},
    {"hdicols", "exec", "set", ScaleSet},
    {"hdicoli", "exec", "boot", InputBoot},
    {"hditop", "exec", "save", ExitSave},
    {"hditop", "exec", "end", ExitEnd},
    {"hdpunic", "exec", "save", ExitSave},
    {"hdpunic", "exec", "end", ExitEnd},
    {"hdpmkf", "exec", "new", ExitNew},
    {"hdpmkf", "exec", "retry", ExitRetry},
    {nullptr, "snd", "mode", SoundMode},
    {nullptr, "snd", "modal", SoundModal},
    {nullptr, "module", "judge-exit", JudgeExit},
    {nullptr, "module", "popup-dls", SendDay},
    {nullptr, "exec", "call-base", CallBase},
};

// A finished number input: 1 accepted, 0 cancelled, -1 still editing.
int InputStep(HdCtrl* c) {
    const int r = utlValueInputUpdate(&c->input, nullptr);
    // Results 1 and 2 only choose a sound and the input goes on; 3 and 4 end it.
    if (r == 1 || r == 2) {
        utlSoundCue(r == 1 ? 1 : 5);
        return -1;
    }
    if (r != 3 && r != 4) return -1;
    c->inputOn = false;
    // Only the display is deleted. The callers still read the entered value from the input after
    // this returns.
    utlValueDrawDelete(&c->input.display);
    return r == 3 ? 1 : 0;
}

}  // namespace

// Null before hdCtrlCreate and after hdCtrlDestroy.
HdCtrl* hdCtrlGet() { return g_ctrl; }

namespace {

// The info panel: machines, rate (fonts 13, white), year, month, day,
// weekday, machine number, games, big, its 1/N, regular, its 1/N, bonuses,
// their 1/N (grey).
constexpr int kFaceFont[kHdFaceValues] = {13, 13, 16, 13, 13, 17, 16, 16, 16, 16, 16, 16, 16, 16};
// True for displays 9, 11 and 13, which hold a rate in tenths from hdCtrlRatio and are drawn as
// 1/N.
constexpr bool kFaceRatio[kHdFaceValues] = {false, false, false, false, false, false, false,
                                            false, false, true,  false, true,  false, true};
// Leading zeros for displays 2, 3, 4 and 6: year, month, day and machine number. Entries not
// listed are false.
constexpr bool kFaceZeros[kHdFaceValues] = {false, false, true, true, true, false, true};

// Releases what FaceCreate made. It runs before a new create, on close and on destroy, so it
// clears the pointers and the drawable flag as it goes.
void FaceDelete(HdCtrl* c) {
    pdOwnTextFree(&c->faceNameText);
    c->faceNameNode = nullptr;
    if (c->faceDrawable)
        for (auto& d : c->faceDisplays) utlValueDrawDelete(&d.display);
    c->faceDrawable = false;
    // The layouts of the displays point into this block, so they are dead from here on; the
    // cleared drawable flag keeps FaceDraw away from them.
    utlSswPosFreeGroups(c->facePositions);
    c->facePositions = nullptr;
}

void FaceCreate(HdCtrl* c) {
    static const char* const kNames[kHdFaceValues + 1][7] = {
        {"name1", "name2"}, {"line1", "line2", "line3"}, {"change1", "change2"}, {"year1", "year2", "year3", "year4"},
        {"day1", "day2"}, {"day4", "day5"}, {"day7"}, {"no1", "no2", "no3", "no4"}, {"play1", "play2", "play3", "play4"},
        {"big1", "big2"}, {"big4", "big5", "big6", "big7", "big8", "big9", "big10"}, {"reg1", "reg2"},
        {"reg4", "reg5", "reg6", "reg7", "reg8", "reg9", "reg10"}, {"bonus1", "bonus2"},
        {"bonus4", "bonus5", "bonus6", "bonus7", "bonus8", "bonus9", "bonus10"}};
    // How many names are filled in each row above. The two tables must stay in step, since the
    // lookup takes its length from here.
    static const uint32_t kCounts[kHdFaceValues + 1] = {2, 3, 2, 4, 2, 2, 1, 4, 4, 2, 7, 2, 7, 2, 7};
    SswPosGroup groups[kHdFaceValues + 1];
    for (int g = 0; g <= kHdFaceValues; ++g) groups[g] = {kNames[g], kCounts[g], uint32_t(g)};
    SswPosGroupOut out[kHdFaceValues + 1] = {};
    FaceDelete(c);
    c->facePositions = hdLoadPositionGroups(c->files[kHdFileView], 16, groups, kHdFaceValues + 1, out);
    // Emptied so that the first draw after a create is reported again even if its text has not
    // changed.
    c->faceShown[0] = 0;
    if (!c->facePositions) return;
    for (int k = 0; k < kHdFaceValues; ++k) {
        // A 1/N display has at most six cells ("1", "/", four digits).
        const int cells = int(out[k + 1].count);
        // Group 0 is the name box, so display k takes group k + 1. A 1/N group names seven points
        // but uses six at most.
        c->faceLayouts[k] = {out[k + 1].positions, kFaceRatio[k] && cells > 6 ? 6 : cells};
        utlValueDrawAlong(&c->faceDisplays[k], &c->faceLayouts[k], 0x2000, kFaceFont[k], 0);
        if (k < 2)
            utlValueDrawSetColor(&c->faceDisplays[k].display, 255, 255, 255, 255);
        else
            utlValueDrawSetColor(&c->faceDisplays[k].display, 51, 51, 51, 255);
    }
    // The hall's name, or the placeholder when it has none, into the name box.
    const OpenHall* h = c->store->open;
    // The name reference counts from 1, with 0 for no name: reference 5 is entry 4 of the pool.
    // One beyond the capacity is treated as no name.
    const NameEntry* name = h && h->nameRef && h->nameRef <= c->store->names.capacity
                                ? &c->store->names.pool[h->nameRef - 1]
                                : nullptr;
    static uint16_t placeholder[kNameMaxChars + 1];
    // Converted on the first use only; an empty first character means that this has not been done
    // yet.
    if (!placeholder[0]) osUtf8ToWstr(placeholder, "ホール名", kNameMaxChars);
    os2dInitPrim(&c->faceName, 2);
    // Rendered with the system font into a texture of its own: the
    // demonstration has no text cache.
    c->faceNameNode = pdOwnText(&c->faceName, &c->faceNameText, name ? utlNameTblName(name) : placeholder, 12, 12,
                                 out[0].positions[0][0], out[0].positions[0][1], 0x2000);
    for (uint8_t& v : c->faceName.colour.rgba) v = 255;
    c->faceDrawable = true;
}

// Displays 2..13 while the top bar shows with its font on, 0 and 1 with the
// title with the hall's name; a change of what is drawn is reported once.
void FaceDraw(HdCtrl* c) {
    if (!c->faceDrawable) return;
    const bool top = utlSswIsOpen(&c->screens[0]) && utlSswIsFontOn(&c->screens[0]);
    // Without the module there is no group to draw into, but the text is still put together and
    // reported.
    Os2dGroup* group = hdModuleGet() ? hdModuleGet()->groups[1] : nullptr;
    std::string text;
    if (c->title && c->faceNameNode) {
        if (group) os2dEntryPrim(group, &c->faceName);
        text += " \"";
        const uint16_t* n = c->faceNameNode->text;
        // The report is plain ASCII, so other characters of the name become question marks. The
        // loop stops at the terminator or at the end of the array.
        for (size_t i = 0; i < sizeof c->faceNameNode->text / 2 && n[i]; ++i) text += n[i] < 0x80 ? char(n[i]) : '?';
        text += '"';
    }
    for (int k = 0; k < kHdFaceValues; ++k) {
        if (k < 2 ? !c->title : !top) continue;
        ValueDraw* d = &c->faceDisplays[k].display;
        const int32_t v = c->face[k];
        if (kFaceRatio[k]) {
            utlValueDrawSetRatioAt(d, v, c->faceLayouts[k].points, 0x2000);
        } else if (v == kHdFaceDashes) {
            hdValueDashes(d);
        } else {
            utlValueDrawSetValue(d, v, kFaceZeros[k] ? kVdZeros : 0);
        }
        if (group) utlValueDrawEntry(d, group);
        text += ' ' + pdFaceText(d, 1);
    }
    // Drawing nothing leaves the last report in place, so hiding the panel and showing it again
    // with the same values prints nothing new.
    if (text.empty() || text == c->faceShown) return;
    std::snprintf(c->faceShown, sizeof c->faceShown, "%s", text.c_str());
    std::printf("hd: info panel:%s\n", c->faceShown);
}

// Declared ahead because hdCtrlOpen calls it before its definition.
void PanelsCreate(HdCtrl* c);

}  // namespace

// Makes the controller and installs it as the current one. Store, files and map are borrowed:
// hdCtrlDestroy does not free them, and the store must still exist then. Null means that the
// memory ran out, and the current controller stays as it was.
HdCtrl* hdCtrlCreate(HallStore* store, FileEntry* files, HdMap* map) {
    auto* c = static_cast<HdCtrl*>(osMemAlloc(0, sizeof(HdCtrl), "hdctrl", __LINE__));
    if (!c) return nullptr;
    // The release functions run over nodes, displays and blocks that may never have been made, so
    // those must start out as zero.
    std::memset(static_cast<void*>(c), 0, sizeof *c);
    c->store = store;
    c->files = files;
    c->map = map;
    g_ctrl = c;
    return c;
}

void hdCtrlDestroy(HdCtrl* c) {
    if (!c) return;
    FaceDelete(c);
    EntryTextsFree(c);
    if (c->dayEntry.block) osMemFree(0, c->dayEntry.block);
    // Cleared only if it points to this controller's own entry; a hall set by someone else stays.
    if (c->store->popupHall == &c->dayEntry) c->store->popupHall = nullptr;
    if (g_ctrl == c) g_ctrl = nullptr;
    osMemFree(0, c);
}

// Binds the controller's integers to the names used by the screens, opens the screens and builds
// the layouts. The bindings hold addresses inside the controller, so it must not go away while the
// screens are open. If the screens fail to open, a message is printed and the rest still runs.
void hdCtrlOpen(HdCtrl* c, bool mapCall) {
    static const char* const kTop[9] = {"isle", "mode", "colType", "val0", "val1", "val2", "val3", "val4", "val5"};
    int32_t* topValues[9] = {&c->isle,   &c->mode,   &c->colType, &c->val[0], &c->val[1],
                             &c->val[2], &c->val[3], &c->val[4],  &c->val[5]};
    for (int i = 0; i < 9; ++i) c->top[i] = hdBinding(kTop[i], topValues[i]);
    // Three screens share the same type and rank, so a choice made on one is what the next one
    // works with.
    for (auto& b : c->colour) b[0] = hdBinding("type", &c->type), b[1] = hdBinding("rank", &c->rank);
    static const char* const kCal[6] = {"y", "m", "d", "offsetd", "today", "daysofm"};
    int32_t* calValues[6] = {&c->year, &c->month, &c->day, &c->offsetd, &c->today, &c->daysofm};
    for (int i = 0; i < 6; ++i) c->calendar[i] = hdBinding(kCal[i], calValues[i]);
    c->island[0] = hdBinding("focus", &c->focus);
    c->island[1] = hdBinding("isles", &c->isles);
    c->mapSize[0] = hdBinding("mode", &c->mapMode);
    c->year = 2006, c->month = 1, c->day = 1, c->offsetd = 0, c->today = -1, c->daysofm = 31;
    c->focus = 0, c->isles = 26;

    const FileEntry& f = c->files[kHdFileView];
    if (f.data) {
        SswScreenRowBind* rows = c->rows;
        // Row 0, the top bar, plays at once. Row 15, the input cursor, waits paused until
        // hdCtrlDraw needs it. The others are only registered and start through hdCtrlOpenScreen
        // or an event.
        for (int i = 0; i < kHdCtrlScreens; ++i) {
            const bool top = i == 0, cursor = i == 15;
            rows[i] = {{kGroupCtrl, uint8_t(i),
                        uint8_t(top      ? kSswReqPlay
                                : cursor ? kSswReqPause
                                         : kSswStartRegister),
                        uint8_t(cursor || i == 6 ? 0 : 1), 0, uint8_t(top ? 1 : 4), uint16_t(top ? 0x1000 : 0x2400)},
                       nullptr,
                       0,
                       &kSound};
        }
        rows[0].bindings = c->top, rows[0].bindingCount = 9;
        rows[4].bindings = c->colour[0], rows[4].bindingCount = 2;
        rows[5].bindings = c->colour[1], rows[5].bindingCount = 2;
        rows[6].bindings = c->colour[2], rows[6].bindingCount = 2;
        rows[7].bindings = c->calendar, rows[7].bindingCount = 6;
        rows[8].bindings = c->island, rows[8].bindingCount = 2;
        rows[9].bindings = c->mapSize, rows[9].bindingCount = 1;
        if (utlSswOpenScreensBind(f.data, f.size, c->screens, kHdCtrlScreens, rows, kHdCtrlScreens,
                                  hdModuleGet() ? hdModuleGet()->groups : nullptr, 1) == 0)
            std::printf("hd: the view's screens cannot be opened\n");
    }
    c->mapCall = mapCall;
    c->changed = false;
    c->title = false;
    FaceCreate(c);
    PanelsCreate(c);
    hdCtrlFace(c);
}

// Undoes hdCtrlOpen but keeps the controller itself. An input still running is dropped without
// storing its value.
void hdCtrlClose(HdCtrl* c) {
    FaceDelete(c);
    EntryTextsFree(c);
    if (c->inputOn) utlValueDrawDelete(&c->input.display);
    c->inputOn = false;
    utlSswCloseGroup(kGroupCtrl);
}

// Copies the map's state into the top bar's bound integers and sends them to the screen. The
// integers must be filled before the put, which reads them.
void hdCtrlPushValues(HdCtrl* c) {
    c->isle = hdMapIslandUnderCursor(c->map);
    c->mode = MapSizeIndex(c->map->shown);
    c->colType = c->map->colourType;
    for (int k = 0; k < 6; ++k) c->val[k] = hdMapEntryEnabled(c->map, k) ? 1 : 0;
    utlSswPutValues(&c->screens[0]);
    utlSswRequest(&c->screens[0], kSswReqKey8);
}

// Renews the top bar and gives it the focus, unless the map has been called; then it returns false
// and the focus stays where it is.
bool hdCtrlRefresh(HdCtrl* c) {
    hdCtrlPushValues(c);
    if (c->mapCall) return false;
    utlSswRequest(&c->screens[0], kSswReqFocus);
    utlSswRequest(&c->screens[0], kSswReqKey9);
    return true;
}

void hdCtrlIslandChanged(HdCtrl* c) {
    // Compared with the island sent last, so moving the cursor within one island sends nothing.
    if (c->isle != hdMapIslandUnderCursor(c->map)) hdCtrlPushValues(c);
}

// Rebuilds the six panel bits from the screens that are open and keeps the higher bits, among them
// exit requests. With rows 3 and 7 open, bits 0 and 3 are set, which gives 9.
void hdCtrlUpdateFlags(HdCtrl* c) {
    uint32_t mask = c->flags & ~0x3Fu;
    for (const auto& p : kPanelBits)
        if (utlSswIsOpen(&c->screens[p[0]])) mask |= 1u << p[1];
    c->flags = mask;
}

void hdCtrlOpenScreen(HdCtrl* c, int row) {
    // A row outside the screen array is ignored.
    if (row < 0 || row >= kHdCtrlScreens) return;
    utlSswRequest(&c->screens[row], kSswReqPlay);
    utlSswRequest(&c->screens[row], kSswReqFocus);
}

void hdCtrlTopFocus(HdCtrl* c) {
    utlSswRequest(&c->screens[0], kSswReqFocus);
    utlSswRequest(&c->screens[0], kSswReqKey9);
    c->mapCall = false;
}

// Without a controller no event is handled, which is what lets the handlers use the pointer
// unchecked.
void hdCtrlDispatch() {
    if (g_ctrl) utlSswEventDispatch(kEvents, int(sizeof kEvents / sizeof kEvents[0]), 1);
}

namespace {

// Reads one panel's groups from entry `entry` of the view's pack into `to`
// (count points each); false when any is missing.
bool PanelPoints(HdCtrl* c, int entry, const char* const* names, int groups, int count, int16_t (*to)[2]) {
    SswPosGroup g[3] = {};
    if (groups < 1 || groups > 3) return false;
    // The names are one flat list, so group i starts at i * count. The points go to the target in
    // the same order: three groups of two fill six points in a row.
    for (int i = 0; i < groups; ++i) g[i] = {names + i * count, uint32_t(count), uint32_t(i)};
    SswPosGroupOut out[3] = {};
    int16_t(*p)[2] = hdLoadPositionGroups(c->files[kHdFileView], entry, g, groups, out);
    if (!p) return false;
    // Copied out before the loaded block is released, so the caller owns its points and has
    // nothing to free.
    for (int i = 0; i < groups; ++i) std::memcpy(to + i * count, out[i].positions, sizeof(int16_t[2]) * count);
    utlSswPosFreeGroups(p);
    return true;
}

// Reads the panels' layouts and creates their displays. The first missing part clears panelsLaid;
// then PanelsDraw draws nothing and MakeInput uses its fixed place.
void PanelsCreate(HdCtrl* c) {
    static const char* const kEntry[] = {"big", "big2", "reg", "reg2", "play", "play2"};
    static const char* const kTexts[] = {"number", "date"};
    static const char* const kNumber[] = {"01", "02"};
    static const char* const kLine[] = {"line1", "line2", "line3", "line4", "line5"};
    static const char* const kDay[] = {"day1", "day2", "day3", "day4", "day5"};
    c->panelsLaid = c->files && PanelPoints(c, 17, kEntry, 3, 2, c->entryAt[0]) &&
                    PanelPoints(c, 17, kTexts, 1, 2, c->entryTextAt) &&
                    PanelPoints(c, 26, kNumber, 1, 2, c->numberAt) && PanelPoints(c, 19, kLine, 1, 5, c->islandGrid) &&
                    PanelPoints(c, 18, kDay, 1, 5, c->dayGrid);
    c->panelsShown[0] = 0;
    // The scale panel's layouts: counts 2..3 cells, probabilities 4..6, games 2..5.
    static const char* const kCells[7][2] = {{}, {}, {"x2a", "x2b"}, {"x3a", "x3b"},
                                             {"x4a", "x4b"}, {"x5a", "x5b"}, {"x6a", "x6b"}};
    static const char* const kRows[] = {"org", "ofs"};
    static const int kRange[3][2] = {{2, 3}, {4, 6}, {2, 5}};
    for (int kind = 0; kind < 3 && c->panelsLaid; ++kind) {
        c->scaleHas[kind] = 0;
        c->panelsLaid = PanelPoints(c, 20 + kind, kRows, 1, 2, c->scaleRows[kind]);
        // A missing cell layout is no failure here. Its bit in scaleHas stays clear and PanelsDraw
        // then does without it.
        for (int n = kRange[kind][0]; n <= kRange[kind][1] && c->panelsLaid; ++n)
            if (PanelPoints(c, 20 + kind, kCells[n], 1, 2, c->scaleCells[kind][n])) c->scaleHas[kind] |= 1u << n;
    }
    // The threshold input's cells: counts 3, probabilities 6, games 5.
    static const char* const kInputCells[3][2] = {{"x3a", "x3b"}, {"x6a", "x6b"}, {"x5a", "x5b"}};
    // Each input layout stands alone: if one is missing, InputBoot falls back to the fixed place
    // for that kind and the panels stay usable.
    for (int kind = 0; kind < 3; ++kind)
        c->inputLaid[kind] = c->panelsLaid && PanelPoints(c, 23 + kind, kRows, 1, 2, c->inputRows[kind]) &&
                             PanelPoints(c, 23 + kind, kInputCells[kind], 1, 2, c->inputCells[kind]);
    if (!c->panelsLaid) return;
    // The spacing comes from the distance between the first two cells, so just two points are
    // needed for a display of any length.
    auto spaced = [](ValueDraw* d, int cells, const int16_t (*at)[2]) {
        utlValueDrawCreateSpaced(d, 11, cells, at[0][0], at[0][1], 0x2000, at[1][0] - at[0][0], nullptr, 0);
        utlValueDrawSetColor(d, 51, 51, 51, 255);
    };
    for (int k = 0; k < 3; ++k) spaced(&c->entryDisplays[k], k == 2 ? 4 : 2, c->entryAt[k]);
    spaced(&c->numberDisplay, 4, c->numberAt);
    for (ValueDraw& d : c->islandDisplays) spaced(&d, 2, c->islandGrid);
    for (ValueDraw& d : c->dayDisplays) spaced(&d, 2, c->dayGrid);
}

// A grid's number n (from 0) with `across` per row: two digits, or one at
// the one-digit place.
void GridNumber(ValueDraw* d, const int16_t (*grid)[2], int n, int across, int value) {
    // Points 0 and 1 are the two digits, 2 gives the next column, 3 the next row and 4 the
    // one-digit place. With 7 per row, number 12 lands in column 5 of row 1.
    const int x = (grid[2][0] - grid[0][0]) * (n % across), y = (grid[3][1] - grid[0][1]) * (n / across);
    const int16_t(*at)[2] = value < 10 ? &grid[4] : &grid[0];
    utlValueDrawSetCells(d, value < 10 ? 1 : 2);
    utlValueDrawSetPos(d, at[0][0] + x, at[0][1] + y, 0x2000);
    utlValueDrawSetValue(d, value, 0);
}

// The open panels' numbers; a change of what is drawn is reported once.
void PanelsDraw(HdCtrl* c, Os2dGroup* group) {
    if (!c->panelsLaid) return;
    std::string text;
    auto entry = [&](ValueDraw* d) {
        // A null group skips the drawing but not the text, so the report does not depend on the
        // module.
        if (group) utlValueDrawEntry(d, group);
        text += ' ' + pdFaceText(d, 1);
    };
    if (c->flags & 1) {
        text += " entry";
        for (int i = 0; i < 2; ++i) {
            if (!c->entryTextNodes[i]) continue;
            if (group) os2dEntryPrim(group, &c->entryTexts[i]);
            text += std::string(" \"") + c->entryText[i] + '"';
        }
        for (int k = 0; k < 3; ++k) {
            ValueDraw* d = &c->entryDisplays[k];
            // The number being edited is the input's, drawn in its place.
            if (c->inputOn && c->editing == k) d = &c->input.display;
            else if (c->blank && !(c->edited >> k & 1))
                hdValueDashes(d);
            else
                utlValueDrawSetValue(d, c->values[k], 0);
            entry(d);
        }
    }
    if (c->flags & 2) {
        text += " number";
        if (!c->inputOn) utlValueDrawSetValue(&c->numberDisplay, c->number, kVdZeros);
        entry(c->inputOn ? &c->input.display : &c->numberDisplay);
    }
    const OpenHall* h = c->store->open;
    if ((c->flags & 4) && h) {
        text += " islands";
        // Bounded by the array as well as by the hall, so a larger count cannot run past the
        // displays.
        for (int i = 0; i < h->islandCount && i < kHallMaxIslands; ++i) {
            GridNumber(&c->islandDisplays[i], c->islandGrid, i, 13, int(h->machineCount[i]));
            entry(&c->islandDisplays[i]);
        }
    }
    if (c->flags & 8) {
        text += " calendar";
        for (int day = 1; day <= c->daysofm && day <= 31; ++day) {
            ValueDraw* d = &c->dayDisplays[day - 1];
            // The weekday of the 1st shifts the days: with an offset of 3, day 1 takes place 3 of
            // the first row and day 5 begins the second.
            GridNumber(d, c->dayGrid, day - 1 + c->offsetd, 7, day);
            const int type = utlDayMarkGet(uint16_t(c->year), uint8_t(c->month), uint8_t(day));
            if (type == 1) utlValueDrawSetColor(d, 0, 85, 255, 255);
            else if (type == 2) utlValueDrawSetColor(d, 255, 0, 0, 255);
            else utlValueDrawSetColor(d, 51, 51, 51, 255);
            entry(d);
        }
    }
    if ((c->flags & 16) && c->rowKind < 3) {
        text += " scale";
        const int kind = int(c->rowKind);
        int n = 0;
        for (int k = 0; k < 6; ++k) {
            int8_t codes[kValueDrawCells] = {};
            const int cells = hdColScaleCodes(c->rowKind, k, c->thresholds[k], codes);
            // A threshold longer than the layouts named keeps the previous row's.
            if (cells < 7 && (c->scaleHas[kind] >> cells & 1)) n = cells;
            if (!n) continue;
            const int16_t(*at)[2] = c->scaleCells[kind][n];
            const int dy = (c->scaleRows[kind][1][1] - c->scaleRows[kind][0][1]) * k;
            ValueDraw* d = &c->scaleDisplays[k];
            // Created anew on each draw, because the number of glyphs follows the threshold, which
            // can change while the panel is open.
            utlValueDrawCreateSpaced(d, kind == 1 ? 15 : 14, cells, at[0][0], at[0][1] + dy, 0x2000,
                                     at[1][0] - at[0][0], codes, 0);
            utlValueDrawSetColor(d, 51, 51, 51, 255);
            entry(d);
        }
    }
    if ((c->flags & 32) && c->inputOn) {
        // Where the input sits shows which layout and row it took.
        text += " threshold";
        entry(&c->input.display);
        text += '@' + std::to_string(utlValueDrawGetCellX(&c->input.display, 0)) + ',' +
                std::to_string(utlValueDrawGetCellY(&c->input.display, 0));
    }
    // An empty text is stored too, unlike in FaceDraw, so closing a panel and opening it again is
    // reported again.
    if (text == c->panelsShown) return;
    std::snprintf(c->panelsShown, sizeof c->panelsShown, "%s", text.c_str());
    if (!text.empty()) std::printf("hd: panels:%s\n", c->panelsShown);
}

}  // namespace

// The info panel, then the open panels' numbers; the input cursor at the
// edited cell.
void hdCtrlDraw(HdCtrl* c) {
    // Must come first, since PanelsDraw chooses the panels by these bits.
    hdCtrlUpdateFlags(c);
    FaceDraw(c);
    PanelsDraw(c, hdModuleGet() ? hdModuleGet()->groups[4] : nullptr);
    if (c->inputOn) {
        utlSswRequest(&c->screens[15], kSswReqPlay);
        utlSswSetPos(&c->screens[15], utlValueDrawGetCellX(&c->input.display, c->input.cursor),
                     utlValueDrawGetCellY(&c->input.display, c->input.cursor));
    } else {
        utlSswRequest(&c->screens[15], kSswReqPause);
    }
}

// Fills the info panel's values from the open hall and the current cell. Everything starts as
// dashes, so whatever is not reached below stays dashed: without a cell only the machine count and
// the rate are set.
void hdCtrlFace(HdCtrl* c) {
    for (int32_t& v : c->face) v = kHdFaceDashes;
    const OpenHall* h = c->store->open;
    if (h) c->face[0] = h->totalMachines, c->face[1] = h->rate;
    const GridCell* cell = Cell();
    if (!cell) return;
    const CellRecord& r = cell->record;
    const uint32_t date = DateOf(r);
    c->face[2] = int32_t(date & 15) + 2005;
    c->face[3] = int32_t(date >> 4 & 15);
    c->face[4] = int32_t(date >> 8 & 31);
    const uint16_t day = utlHdataDayNumber(date);
    c->face[5] = day == kDateInvalid ? kHdFaceDashes : Weekday(day);
    // The number is shown only for a cell with a machine whose four bits above bit 13 hold 1, the
    // value that Entry writes.
    if (cell->machine && (r.word2 >> 14 & 15) == 1) c->face[6] = Number(r);
    const uint32_t g = Games(r), b = Big(r), rg = Reg(r);
    // 3000 games with 10 big and 5 regular give 3000, 6000 and 2000, that is 300.0, 600.0 and
    // 200.0 games per hit.
    c->face[9] = hdCtrlRatio(g, b);
    c->face[11] = hdCtrlRatio(g, rg);
    c->face[13] = hdCtrlRatio(g, b + rg);
    // A cell without data gets zero rates, while its counts keep their dashes.
    if (!HasData(r)) {
        c->face[9] = c->face[11] = c->face[13] = 0;
        return;
    }
    c->face[7] = int32_t(g), c->face[8] = int32_t(b), c->face[10] = int32_t(rg), c->face[12] = int32_t(b + rg);
}

// Carries on the entry input and returns 1 while it is running, 0 when it has ended or none is
// active. An accepted number goes into the working values only; the record changes when Entry
// runs.
int hdCtrlPopEntry(uint32_t, uint32_t) {
    HdCtrl* c = g_ctrl;
    if (!c || !c->inputOn) return 0;
    const int r = InputStep(c);
    if (r < 0) return 1;
    if (r == 1) {
        c->values[c->editing] = int32_t(utlValueInputGetValue(&c->input));
        // Makes the value count as entered, so that PanelsDraw shows it and a new edit starts from
        // it even on an empty cell.
        c->edited |= 1u << c->editing;
        utlSswRequest(Screen(3), kSswReqContinue);
        utlSoundCue(0);
    } else {
        c->values[c->editing] = c->before;
        utlSswRequest(Screen(3), kSswReqKey9);
        utlSoundCue(2);
    }
    utlSswRequest(Screen(3), kSswReqFocus);
    return 0;
}

// Carries on the machine number input, with the same return values as hdCtrlPopEntry. An accepted
// number goes straight to the map, with no separate store step.
int hdCtrlPopNumber(uint32_t, uint32_t) {
    HdCtrl* c = g_ctrl;
    if (!c || !c->inputOn) return 0;
    // Square puts the number from the start of the input back and goes on editing. It returns
    // before InputStep, so the input does not also act on this press.
    if (osPadGetTrigger() & kPadSquare) {
        utlValueInputSetValue(&c->input, c->number);
        utlSswRequest(Screen(10), kSswReqKey8);
        return 1;
    }
    const int r = InputStep(c);
    if (r < 0) return 1;
    if (r == 1) {
        hdMapSetNumber(c->map, uint16_t(utlValueInputGetValue(&c->input)));
        c->changed = true;
        utlSswRequest(Screen(10), kSswReqContinue);
        utlSoundCue(0);
    } else {
        utlSswRequest(Screen(10), kSswReqKey9);
        utlSoundCue(2);
    }
    utlSswRequest(Screen(10), kSswReqFocus);
    return 0;
}

// Carries on the threshold input. Square loads the default for the type and rank and keeps
// editing. An accepted value goes into the working thresholds, which reach the map through
// ScaleSet.
int hdCtrlPopThreshold(uint32_t, uint32_t) {
    HdCtrl* c = g_ctrl;
    if (!c || !c->inputOn) return 0;
    if (osPadGetTrigger() & kPadSquare) {
        utlValueInputSetValue(&c->input, hdColInputDefault(c->type, c->rank));
        utlSswRequest(Screen(6), kSswReqKey8);
        utlSoundCue(0);
        return 1;
    }
    const int r = InputStep(c);
    if (r < 0) return 1;
    if (r == 1) {
        c->thresholds[c->rank] = int32_t(utlValueInputGetValue(&c->input));
        utlSswRequest(Screen(6), kSswReqContinue);
        utlSoundCue(0);
    } else {
        utlSswRequest(Screen(6), kSswReqKey9);
        utlSoundCue(2);
    }
    return 0;
}

// Writes a threshold as glyph codes and returns their number. Glyph 11 stands before the digits,
// except in the sixth row, where it follows them. Kind 1 puts 1 and 12 ahead of the digits, so row
// 0 with 250 gives 11, 1, 12, 2, 5, 0. The caller needs room for the digits and three more codes.
int hdColScaleCodes(uint32_t rowKind, int k, int32_t threshold, int8_t* codes) {
    int8_t digits[8];
    int d = 0;
    // Digits come out lowest first and are written back in reverse. The test on d gives a
    // threshold of 0 one digit, and a negative one counts as 0.
    for (int32_t v = threshold < 0 ? 0 : threshold; d == 0 || v > 0; v /= 10) digits[d++] = int8_t(v % 10);
    int n = 0;
    const bool last = k == 5;
    if (!last) codes[n++] = 11;
    if (rowKind == 1) codes[n++] = 1, codes[n++] = 12;
    while (d > 0) codes[n++] = digits[--d];
    if (last) codes[n++] = 11;
    return n;
}
