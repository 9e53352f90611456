// The play diary's eight modes on the screen controller: top, period totals,
// yearly and monthly screens (full and simple), parlour statistics and graphs.
// Each screen's number faces are drawn and reported in a line as drawn.
#include <cstdio>
#include <cstring>
#include <string>

#include "common/bytes/Bytes.h"
#include "mdlutl/src/mdlutlpdcal.h"
#include "mdlutl/src/mdlutlpdday.h"
#include "mdlutl/src/mdlutlpdedit.h"
#include "mdlutl/src/mdlutlpdentryface.h"
#include "mdlutl/src/mdlutlpdgraphcalc.h"
#include "mdlutl/src/mdlutlpdgraphface.h"
#include "mdlutl/src/mdlutlpdjump.h"
#include "mdlutl/src/mdlutlpdmodule.h"
#include "mdlutl/src/mdlutlpdmonth.h"
#include "mdlutl/src/mdlutlpdmonthface.h"
#include "mdlutl/src/mdlutlpdshopcalc.h"
#include "mdlutl/src/mdlutlpdshopface.h"
#include "mdlutl/src/mdlutlpdslct.h"
#include "mdlutl/src/mdlutlpdsum.h"
#include "mdlutl/src/mdlutlpdsumface.h"
#include "mdlutl/src/mdlutlpdtopface.h"
#include "mdlutl/src/mdlutlpdtotalsface.h"
#include "mdlutl/src/mdlutlpdyear.h"
#include "mdlutl/src/mdlutlpdyearface.h"
#include "mdlutl/src/utldate.h"
#include "mdlutl/src/utljournal.h"
#include "mdlutl/src/utlpopup.h"
#include "zekos/src/osmem.h"
#include "zekos/src/ospad.h"
#include "zekos/src/osutility.h"
#include "zekos/src/oswstr.h"
#include "zekutl/src/utlpack.h"
#include "zekutl/src/utlsswpos.h"

namespace {

// A mode's screens: every screen of its pack, the first playing with the
// focus, the others registered until their request 2.
constexpr int kPackRoom = 18;
constexpr int kBindRoom = 24;
struct PdPack {
    SswScreen screens[kPackRoom];
    // A registered screen copies its bindings again when it opens: they live with the pack.
    SswScreenRowBind rows[kPackRoom];
    SswBinding table[kPackRoom][kBindRoom];
    int count;
    uint32_t mask;
};

struct Bind {
    const char* name;
    int32_t* value;
};

// A mode's pack holds its screens first and its faces' movies after them:
// only the first `screens` entries are screens. Packs whose faces take no
// movie of their own pass kPackRoom.
constexpr int kTopScreens = 1, kMonthScreens = 18, kMonthScreensSimple = 15;
// The full month's lower panel in its pack (it plays under the calendar).
constexpr int kMonthLowerPanel = 11;
constexpr int kYearScreens = 6, kYearScreensSimple = 2, kSumScreens = 1;

// `bindings(i, out)` fills the bindings of screen i; the count. Screen 0
// starts with the focus, a screen of `playing` plays from the start, the
// rest wait for a request.
template <class BindFn>
int OpenPack(PdView* view, int resource, int screens, PdPack* pack, uint32_t mask, int drawGroup, BindFn bindings,
             uint32_t playing = 0) {
    pack->mask = mask;
    pack->count = 0;
    const FileEntry& r = view->resources[resource];
    if (!r.data) return 0;
    // A short pack (fewer entries than the mode's screens) opens what it has.
    UtlPack* archive = utlPackOpen(r.data, r.size);
    if (!archive) return 0;
    const int total = utlPackGetCount(archive);
    utlPackClose(archive);
    int entries = total;
    if (entries > screens) entries = screens;
    if (entries > kPackRoom) entries = kPackRoom;
    if (entries < 1) return 0;
    SswScreenRowBind* rows = pack->rows;
    for (int i = 0; i < entries; ++i) {
        Bind b[kBindRoom] = {};
        SswBinding* table = pack->table[i];
        const int n = bindings(i, b);
        for (int k = 0; k < n; ++k) {
            table[k] = SswBinding{};
            std::strncpy(table[k].name, b[k].name, sizeof table[k].name - 1);
            table[k].flags = 1;
            table[k].value = b[k].value;
        }
        const int start = i == 0 ? kSswReqFocus : (playing >> i & 1) ? kSswReqPlay : kSswStartRegister;
        rows[i] = {{mask, uint8_t(i), uint8_t(start), 1, 0, uint8_t(drawGroup),
                    uint16_t(0x2000 + i)},
                   n ? table : nullptr,
                   uint16_t(n),
                   nullptr};
    }
    pack->count = utlSswOpenScreensBind(r.data, r.size, pack->screens, entries, rows, entries, view->groups, 1);
    std::printf("pd: pack %d: %d screens of %d entries\n", resource, pack->count, total);
    return pack->count;
}

void ClosePack(PdPack* pack) {
    for (SswScreen& s : pack->screens)
        if (s.groups & pack->mask) utlSswClose(&s);
    std::memset(static_cast<void*>(pack), 0, sizeof *pack);
}

// Entry `index` of a resource pack: a face's movie (null when missing).
const void* PackMovie(const PdView* view, int resource, int index, uint32_t* size) {
    *size = 0;
    const FileEntry& r = view->resources[resource];
    UtlPack* archive = r.data ? utlPackOpen(r.data, r.size) : nullptr;
    if (!archive) return nullptr;
    const void* movie = index < utlPackGetCount(archive) ? utlPackGetData(archive, index) : nullptr;
    if (movie) *size = utlPackGetSize(archive, index);
    utlPackClose(archive);
    return movie;
}

SswScreen* Find(PdPack* pack, const char* name) {
    for (int i = 0; i < kPackRoom; ++i)
        if (pack->screens[i].groups && !std::strcmp(pack->screens[i].name, name)) return &pack->screens[i];
    return nullptr;
}

bool Shows(SswScreen* screen) { return screen && utlSswIsOpen(screen) && utlSswIsFontOn(screen); }

// The screen shown takes the focus alone: keys go to one screen at a time.
void Show(SswScreen* s) {
    if (!s) return;
    utlSswClearFocus();
    utlSswRequest(s, kSswReqPlay);
    utlSswRequest(s, kSswReqFocus);
}

// A notice or menu screen by name: the mode's own pack first, then every
// screen the controller holds (the common screens hold those several modes
// share). What opens is said; a name the disc lacks is said too.
void ShowNamed(PdPack* pack, const char* name) {
    SswScreen* s = Find(pack, name);
    if (!s) s = utlSswFind(name);
    if (!s) {
        std::printf("pd: screen %s is not on the disc\n", name);
        return;
    }
    std::printf("pd: screen %s opens\n", name);
    Show(s);
}

void Put(SswScreen* s) {
    if (!s) return;
    utlSswPutValues(s);
    utlSswRequest(s, kSswReqKey8);
}

bool Arg(const SswEvent* e, const char* a) { return e && !std::strcmp(e->argument, a); }
bool From(const SswEvent* e, const char* screen) { return e && !std::strcmp(e->screen, screen); }

template <class Work>
Work* NewWork(const char* tag) {
    auto* w = static_cast<Work*>(osMemAlloc(0, sizeof(Work), tag, __LINE__));
    if (w) std::memset(static_cast<void*>(w), 0, sizeof(Work));
    return w;
}

// A mode's leave: its screens closed and its work freed.
template <class Work>
void LeaveWork(Work*& w) {
    if (!w) return;
    ClosePack(&w->pack);
    osMemFree(0, w);
    w = nullptr;
}

// The mode's "exec" events first; what it leaves goes to the module's table.
void Events(void (*handler)(), const char* const* arguments, int count) {
    SswEventRow rows[24];
    if (count > 24) count = 24;
    for (int i = 0; i < count; ++i) rows[i] = {nullptr, "exec", arguments[i], handler};
    utlSswEventDispatch(rows, count, 0);
}
template <int N>
void Events(void (*handler)(), const char* const (&arguments)[N]) {
    Events(handler, arguments, N);
}
const char* const kBackArgs[] = {"call-base", "call-return"};

// The jump menu of the full screens: the family it came from, whether it
// pages sideways, and the parlour filter flag.
void JumpOpen(PdView* view, int32_t mode, int32_t moveH) {
    pdJumpOpen(view->resources[13], view->groups, mode, moveH, view->shop != nullptr);
}
// Its parlour filter runs as pop-up 7 under a dimmed screen; the mode's own
// "shop-change" enters it again once the menu closes on a new choice.
void JumpShopSelect() {
    utlPopupQueue(7, 0, 0);
    mdlUtlPdFade(1);
}
void JumpEvents() {
    static const SswEventRow kRows[] = {{"pd_n_j", "exec", "shop-select", JumpShopSelect}};
    utlSswEventDispatch(kRows, 1, 0);
}

// Top ------------------------------------------------------------------------------

struct TopWork {
    PdPack pack;
    PdTopSummary top;
    PdTopFace face;
    SswPosTracker tracker;
    int32_t mark;
    PdataStore* store;
    PdView* view;
};
TopWork* g_top = nullptr;

void TopReport(const PdTopSummary& t) {
    std::printf("pd: top: %u play days (%u won, %u lost), investment %u, collected %u, win rate %u\n",
                unsigned(t.playDays), unsigned(t.winDays), unsigned(t.loseDays), unsigned(t.investment),
                unsigned(t.collected), unsigned(t.winRate));
}

void TopEnter(PdataStore* store, PdView* view) {
    TopWork* w = g_top = NewWork<TopWork>("pdtop");
    if (!w) return;
    w->store = store, w->view = view;
    pdTopEnterView(store, &w->top, view);
    w->mark = w->top.result;
    OpenPack(view, 19, kTopScreens, &w->pack, 0x8000, 0, [&](int i, Bind* b) {
        if (i != 0) return 0;
        b[0] = {"mark", &w->mark};
        b[1] = {"type_1", &view->topType};
        return 2;
    });
    pdTopFaceCreate(&w->face);
    pdTopFaceSet(&w->face, &w->top);
    TopReport(w->top);
    mdlUtlPdSetFrame(view);
}

void TopLeave() {
    if (g_top) pdTopFaceDelete(&g_top->face);
    LeaveWork(g_top);
}

void TopMove(int16_t dx, int16_t dy) {
    if (g_top) pdTopFaceMove(&g_top->face, dx, dy);
}

// The displays follow the movie's figure while the screen shows its font.
void TopDraw() {
    TopWork* w = g_top;
    if (!w || !utlSswIsFontOn(&w->pack.screens[0])) return;
    static const char* const kAnchor[] = {"_root.h_01.owa_01"};
    utlSswPosTrack(&w->pack.screens[0], kAnchor, 1, &w->tracker, TopMove);
    pdTopFaceDraw(&w->face, w->view->groups[3]);
}

void TopEvent() {
    SswEvent* e = utlSswEventCurrent();
    if (Arg(e, "call-base") || Arg(e, "call-return")) {
        utlSswClearFocus();
        Show(&g_top->pack.screens[0]);
    }
}

void TopUpdate() {
    TopWork* w = g_top;
    if (!w) return;
    Events(TopEvent, kBackArgs);
    if (w->view->refresh) {
        w->view->refresh = 0;
        pdTopBuild(w->store, &w->top, w->view);
        w->mark = w->top.result;
        pdTopFaceSet(&w->face, &w->top);
        TopReport(w->top);
        Put(&w->pack.screens[0]);
    }
    if (w->view->popupDone) {
        w->view->popupDone = 0;
        utlSswRequest(&w->pack.screens[0], kSswReqFocus);
    }
}

// Monthly screens --------------------------------------------------------------------

enum { kFocusJump, kFocusCalendar, kFocusPanel };

struct MonthWork {
    PdPack pack;
    PdMonth month;
    PdDayPage page;
    bool simple;
    // calendar
    int32_t years, mont, day, mark, fShop, fProf, move, fPrev, fNext;
    // day view
    int32_t yoko, page1, dayMark, week, fprevd, fnextd, rest, fboot;
    // editor
    int32_t editYoko, editPage, new1, editWeek, editFocus, editRest;
    uint16_t prevDay, nextDay;
    int32_t focus, fFocus;
    JournalEntry* memo;
    // the field edit and the memo keyboard (one at a time, each a pop-up)
    ValueInput input;
    ValueInputCell cells[8];
    int32_t editField;
    KeyboardField keyboard;
    uint16_t keyboardOut[64];
    uint16_t keyboardTitle[40];
    int32_t keyboardDone, keyboardOpen;
    PdTotalsFace totals;
    PdMonthFace face;
    PdFaceNames names;
    PdCal cal;
    // The entry faces' texts: the day memo and the entry's parlour on the day
    // view, the chosen parlour on the editor (full variant).
    PdTextSprite dayMemo;
    PdNameSprite viewName, editName;
    PdEntryFace viewFace, editFace;  // C and D, or A and B
    SswPosTracker tracker;
    PdataStore* store;
    PdView* view;
};
MonthWork* g_month = nullptr;

const char* MonthName(const char* full, const char* simple) { return g_month->simple ? simple : full; }
void MonthFocus(MonthWork* w, int focus, bool fromTop = true);
void MonthBack(MonthWork* w);
SswScreen* Calendar() { return Find(&g_month->pack, MonthName("pd_n_m", "pd_s_m")); }
SswScreen* DayView() { return Find(&g_month->pack, MonthName("pd_n_p1", "pd_s_p1")); }
SswScreen* Editor() { return Find(&g_month->pack, MonthName("pd_n_p2", "pd_s_p2")); }
// The full month's lower panel, which takes the focus below the calendar.
SswScreen* LowerPanel() { return g_month->simple ? nullptr : Find(&g_month->pack, "pd_n_mw"); }

// The month's sums, then what the totals and summary faces draw from them.
void MonthReport(MonthWork* w) {
    std::printf("pd: month %04d-%02d: %d entries, investment %u, collected %u\n", w->month.year, w->month.month,
                int(w->view->dayEntryCount), unsigned(w->month.monthInvestment), unsigned(w->month.monthCollected));
    pdTotalsSet(&w->totals, &w->month);
    pdMonthFaceSet(&w->face, &w->month);
    pdCalSet(&w->cal, &w->month);
    if (!w->simple) pdFaceNamesSet(&w->names, w->view->shop ? utlNameTblName(w->view->shop) : nullptr);
    std::printf("pd: month totals: %s\npd: month face: %s%s\npd: calendar: %s, grid %d,%d %d,%d\n",
                pdTotalsText(&w->totals).c_str(), pdMonthFaceText(&w->face).c_str(), pdFaceNamesText(&w->names).c_str(),
                pdCalText(&w->cal).c_str(), w->cal.x0, w->cal.y0, w->cal.x1, w->cal.y1);
}

void MonthCalendarValues(MonthWork* w) {
    w->years = pdMonthGetYear(&w->month);
    w->mont = pdMonthGetMonth(&w->month);
    w->day = pdMonthGetDay(&w->month);
    w->fShop = w->view->shop != nullptr;
    w->fProf = w->focus == kFocusCalendar;
    w->fFocus = w->focus == kFocusPanel;
    w->mark = w->focus == kFocusCalendar ? pdMonthDayResult(&w->month)
              : w->focus == kFocusPanel  ? pdMonthResult(&w->month)
                                         : 2;
    w->fPrev = utlDateIsValidMonthStep(w->years, w->mont, -1);
    w->fNext = utlDateIsValidMonthStep(w->years, w->mont, 1);
}

void MonthBuild(MonthWork* w) {
    w->view->selDate = PdDate{uint16_t(pdMonthGetYear(&w->month)), uint8_t(pdMonthGetMonth(&w->month)),
                              uint8_t(pdMonthGetDay(&w->month))};
    pdMonthBuild(w->store, &w->month, w->view);
    MonthCalendarValues(w);
    MonthReport(w);
}

int SlotResult(MonthWork* w) {
    const int32_t balance = pdDaySlotKind(&w->page, w->yoko) == kPdSlotEntry ? pdDaySlotBalance(&w->page, w->yoko) : 0;
    return balance > 0 ? 0 : balance < 0 ? 1 : 2;
}

// The entry faces again from the page and the day's memo; the lines give
// what they draw.
void DayTexts(MonthWork* w) {
    pdEntryFaceSet(&w->viewFace, &w->page, -1);
    pdEntryFaceSet(&w->editFace, &w->page, w->editFocus);
    std::printf("pd: day faces: %s = %s\n", pdEntryFaceText(&w->viewFace).c_str(),
                pdEntryFaceText(&w->editFace).c_str());
    pdTextSet(&w->dayMemo, w->memo ? utlJournalText(w->memo) : nullptr);
    if (!w->simple) {
        pdNameSet(&w->viewName, &w->page, false);
        pdNameSet(&w->editName, &w->page, true);
    }
    auto name = [](const PdNameSprite& n) { return n.node ? pdAscii(n.node->text, 14) : std::string(); };
    std::printf("pd: day texts: memo \"%s\", parlour \"%s\", editing \"%s\"\n",
                w->dayMemo.shown ? pdAscii(utlJournalText(w->memo)).c_str() : "", name(w->viewName).c_str(),
                name(w->editName).c_str());
}

void DayPageLoad(MonthWork* w) {
    PdView* v = w->view;
    v->selDate = PdDate{uint16_t(pdMonthGetYear(&w->month)), uint8_t(pdMonthGetMonth(&w->month)),
                        uint8_t(pdMonthGetDay(&w->month))};
    pdDayNeighbours(w->store, v, &w->prevDay, &w->nextDay);
    w->fprevd = w->prevDay != kPdDayNone;
    w->fnextd = w->nextDay != kPdDayNone;
    w->page1 = pdDayLoad(w->store, &w->page, v);
    w->rest = v->dayEntryCount < pdDayPageSize && utlPdataHasFree(w->store);
    if (w->yoko > w->page1 + w->rest - 1) w->yoko = w->page1 + w->rest - 1;
    if (w->yoko < 0) w->yoko = 0;
    pdDayFillPage(w->store, &w->page, w->page1, 0);
    pdDayLoadSlot(w->store, &w->page, w->yoko);
    w->memo = utlJournalFindDate(v->selDate.year, v->selDate.month, v->selDate.day);
    w->dayMark = SlotResult(w);
    w->week = w->page.weekday;
    DayTexts(w);
}

void OpenDay(MonthWork* w) {
    utlSswClearFocus();
    SswScreen* view = DayView();
    if (view && utlSswIsOpen(view)) {
        utlSswRequest(view, kSswReqQuit);
        utlSswRequest(view, kSswReqFontOff);
        w->view->refresh = 1;
    }
    DayPageLoad(w);
    if (w->page1 + w->rest < 1) {
        ShowNamed(&w->pack, utlPdataHasFree(w->store) ? "pdp_dfull" : "pdp_sfull");
        return;
    }
    Show(view);
    Put(view);
}

// The month-step screen's move also plays cue 1 and sends request 5 to the
// calendar; the jump menu's and L/R's moves are silent. A step past the
// diary's years does nothing, not even a sound.
void MonthStep(MonthWork* w, bool next, bool stepScreen = false) {
    if (!(next ? pdMonthNext(&w->month) : pdMonthPrev(&w->month))) return;
    if (stepScreen) utlSoundCue(1);
    w->move = next ? 1 : -1;
    MonthBuild(w);
    Put(Calendar());
    if (stepScreen && Calendar()) utlSswRequest(Calendar(), kSswReqKey9);
}

// The cursor enters the calendar from the top (the first row of its column
// holding a day) or from the bottom (the last, from row 5).
void EnterCalendar(MonthWork* w, bool fromTop) {
    const int col = pdMonthGetWeekday(&w->month);
    for (int i = 0; i < 6; ++i) {
        const int row = fromTop ? i : 5 - i;
        if (!pdMonthHasCell(&w->month, col, row)) continue;
        pdMonthSelectCell(&w->month, col, row);
        break;
    }
    w->focus = kFocusCalendar;
    w->view->refresh = 1;
    std::printf("pd: month: the calendar is entered from the %s at day %d\n", fromTop ? "top" : "bottom",
                pdMonthGetDay(&w->month));
}

// The cells of a field's number input: money keeps a comma cell, rate starts at 5.
int FieldCells(int field, ValueInputCell* cells, int* cursor) {
    static const int8_t kDigits[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    static const int8_t kRate[5] = {5, 6, 7, 8, 9};
    static const int8_t kLow[5] = {0, 1, 2, 3, 4};
    static const int8_t kComma[1] = {13};
    const ValueInputCell d{kDigits, 10, 1, 0, 0}, c{kComma, 1, 0, 0, 0};
    int n = 0;
    switch (field) {
        case kPdFieldRate:
            cells[n++] = {kRate, 5, 1, 0, 0};
            cells[n++] = d;
            break;
        case kPdFieldNumber:
            for (int i = 0; i < 4; ++i) cells[n++] = d;
            break;
        case kPdFieldMedals:
            cells[n++] = {kLow, 5, 1, 0, 0};
            cells[n++] = d, cells[n++] = c, cells[n++] = d, cells[n++] = d, cells[n++] = d;
            break;
        case kPdFieldInvestment:
        case kPdFieldCollected:
            cells[n++] = d, cells[n++] = d, cells[n++] = d, cells[n++] = c;
            cells[n++] = d, cells[n++] = d, cells[n++] = d;
            break;
        case kPdFieldGameStart:
        case kPdFieldGameEnd:
            cells[n++] = d, cells[n++] = c, cells[n++] = d, cells[n++] = d, cells[n++] = d;
            break;
        default:
            for (int i = 0; i < 3; ++i) cells[n++] = d;
            break;
    }
    *cursor = field == kPdFieldInvestment || field == kPdFieldCollected ? 2 : n - 1;
    return n;
}

// Pop-ups 2 and 3: the field edit; the input reads the pad itself.
int PopFieldEdit(uint32_t, uint32_t) {
    MonthWork* w = g_month;
    if (!w || !w->input.active) return 0;
    const int r = utlValueInputUpdate(&w->input, nullptr);
    if (r == 1 || r == 2) {
        utlSoundCue(r == 1 ? 1 : 5);
        return 1;
    }
    if (r != 3 && r != 4) return 1;
    pdDayClearEditing(&w->page);
    utlValueDrawDelete(&w->input.display);
    if (r == 3) {
        utlSoundCue(0);
        pdDayFieldCommit(&w->page, w->editField, uint32_t(utlValueInputGetValue(&w->input)));
        utlSswRequest(Editor(), kSswReqContinue);
    } else {
        utlSoundCue(2);
    }
    DayTexts(w);  // the field's display shows again
    return 0;
}

void BeginFieldEdit(MonthWork* w, int row) {
    const int field = w->simple ? pdDaySimpleField(row) : (row >= 1 && row <= 11 ? row : kPdFieldNone);
    if (field == kPdFieldNone) return;
    int cursor = 0;
    const int n = FieldCells(field, w->cells, &cursor);
    w->editField = field;
    // The input stands where the field's display was.
    int x = 200, y = 120;
    pdEntryFaceHideRow(&w->editFace, row, &x, &y);
    utlValueInputCreate(&w->input, w->cells, n, 3, x, y, 10752, 10, 0);
    utlValueInputSetValue(&w->input, pdDayFieldGet(&w->page.edit, field));
    utlValueInputSetCursor(&w->input, 2, cursor);
    w->input.active = 1;
    pdDaySetEditing(&w->page);
    utlPopupQueue(w->simple ? 3 : 2, 0, 0);
}

// Pop-ups 4 and 5: the day memo from the on-screen keyboard.
int PopMemo(uint32_t, uint32_t) {
    MonthWork* w = g_month;
    if (!w) return 0;
    if (!w->keyboardOpen || !w->keyboardDone) return w->keyboardOpen ? 1 : 0;
    w->keyboardOpen = 0;
    if (w->keyboard.result != 1) {
        const PdDate d = w->view->selDate;
        if (w->keyboardOut[0]) {
            JournalEntry* e = utlJournalGetDate(d.year, d.month, d.day);
            if (e) {
                utlJournalSetText(e, w->keyboardOut);
                char text[64] = {};
                for (int i = 0; i < 63 && w->keyboardOut[i]; ++i)
                    text[i] = w->keyboardOut[i] < 128 ? char(w->keyboardOut[i]) : '?';
                std::printf("pd: memo %04d-%02d-%02d \"%s\"\n", d.year, d.month, d.day, text);
            } else {
                utlSoundCue(3);
            }
        } else if (JournalEntry* e = utlJournalFindDate(d.year, d.month, d.day)) {
            utlJournalDelete(e);
        }
        w->view->modified = 1;
        w->memo = utlJournalFindDate(d.year, d.month, d.day);
        DayTexts(w);
    }
    mdlUtlPdFade(0);
    mdlUtlPdSetPopupDone();
    return 0;
}

// The month's keyboards (day memo, parlour name), each answered by a pop-up.
bool OpenKeyboard(MonthWork* w, const char* title, const uint16_t* initial, int length, int lines, int popup) {
    std::memset(w->keyboardOut, 0, sizeof w->keyboardOut);
    osUtf8ToWstr(w->keyboardTitle, title, 39);
    w->keyboard = KeyboardField{};
    w->keyboard.kind = 0;
    w->keyboard.description = w->keyboardTitle;
    w->keyboard.initialText = initial;
    w->keyboard.output = w->keyboardOut;
    w->keyboard.outputLength = length;
    w->keyboard.lines = lines;
    w->keyboardDone = 0;
    if (!osKeyboardOpen(&w->keyboard, 1, &w->keyboardDone)) return false;
    w->keyboardOpen = 1;
    utlPopupQueue(popup, 0, 0);
    return true;
}

void OpenMemo(MonthWork* w) {
    const PdDate d = w->view->selDate;
    JournalEntry* memo = utlJournalFindDate(d.year, d.month, d.day);
    if (OpenKeyboard(w, "Today's Memo入力（最大５４文字）", memo ? utlJournalText(memo) : nullptr, 55, 3,
                     w->simple ? 5 : 4))
        mdlUtlPdFade(1);
}

// The editor again after the entry's parlour changed or stayed.
void EditorBack(MonthWork* w) {
    std::printf("pd: entry parlour %d\n", w->page.chosenParlour ? int(w->page.chosenParlour->number) + 1 : 0);
    DayTexts(w);
    SswScreen* editor = Editor();
    if (editor) {
        utlSswRequest(editor, kSswReqPlay);
        utlSswRequest(editor, kSswReqFocus);
    }
    mdlUtlPdFade(0);
}

// Pop-up 6: a new parlour name from the keyboard becomes the entry's parlour.
int PopParlourName(uint32_t, uint32_t) {
    MonthWork* w = g_month;
    if (!w) return 0;
    if (!w->keyboardOpen || !w->keyboardDone) return w->keyboardOpen ? 1 : 0;
    w->keyboardOpen = 0;
    NameEntry* chosen = w->page.chosenParlour;
    if (w->keyboard.result != 1 && w->keyboardOut[0] &&
        !(chosen && utlNameTblCompareName(w->keyboardOut, chosen) == 0)) {
        pdDayNameParlour(w->store, &w->page, w->keyboardOut);
    }
    EditorBack(w);
    return 0;
}

// Pop-up 8: the entry's parlour from the selection list; its menu row names a new one.
int PopEntryParlour(uint32_t, uint32_t) {
    MonthWork* w = g_month;
    if (!w) return 0;
    NameEntry* choice = w->page.chosenParlour;
    int32_t changed = 0;
    if (pdSelectRun(w->view->resources[17], w->store, w->view, 2, &choice, &changed)) return 1;
    if (changed && pdSelectWasMenu()) {
        if (OpenKeyboard(w, "ホール名入力（最大１１文字）", nullptr, kNameMaxChars + 1, 1, 6)) return 0;
    } else if (changed && choice) {
        pdDayChooseParlour(w->store, &w->page, choice);
    }
    EditorBack(w);
    return 0;
}

void MonthEvent() {
    MonthWork* w = g_month;
    SswEvent* e = utlSswEventCurrent();
    if (!w || !e) return;
    const bool dayView = From(e, MonthName("pd_n_p1", "pd_s_p1"));
    if ((Arg(e, "c-in-top") || Arg(e, "c-in-btm")) && From(e, MonthName("pd_n_m", "pd_s_m"))) {
        EnterCalendar(w, Arg(e, "c-in-top"));
    } else if (Arg(e, "m-inc") || Arg(e, "p-inc")) {
        MonthStep(w, true, From(e, "pd_n_ms"));
    } else if (Arg(e, "m-dec") || Arg(e, "p-dec")) {
        MonthStep(w, false, From(e, "pd_n_ms"));
    } else if (Arg(e, "tab-change")) {
        utlSswGetValues(DayView());
        pdDayLoadSlot(w->store, &w->page, w->yoko);
        w->dayMark = SlotResult(w);
        Put(DayView());
    } else if (Arg(e, "d-inc") || Arg(e, "d-dec")) {
        const uint16_t to = Arg(e, "d-inc") ? w->nextDay : w->prevDay;
        if (to == kPdDayNone) return;
        uint16_t y = 0;
        uint8_t mo = 0, d = 0;
        utlDateFromDay(to, &y, &mo, &d);
        w->view->selDate = PdDate{y, mo, d};
        pdMonthBuild(w->store, &w->month, w->view);
        MonthCalendarValues(w);
        w->view->refresh = 1;
        DayPageLoad(w);
        Put(DayView());
    } else if (Arg(e, "boot") && From(e, "pd_s_p3")) {
        pdTotalsSet(&w->totals, &w->month);
        std::printf("pd: month totals shown: %s\n", pdTotalsText(&w->totals).c_str());
    } else if (Arg(e, "journal")) {
        OpenMemo(w);
    } else if (Arg(e, "call-edit")) {
        if (dayView) {
            w->new1 = pdDaySlotKind(&w->page, w->yoko) == kPdSlotEntry ? 0 : 1;
            w->editYoko = w->yoko, w->editPage = w->page1, w->editWeek = w->week, w->editRest = w->rest;
            w->editFocus = 0;
            pdDayBeginParlour(w->store, &w->page);
            DayTexts(w);
        }
        Show(Editor());
        Put(Editor());
    } else if (Arg(e, "edit-focus")) {
        utlSswGetValues(Editor());
        pdEntryFaceSet(&w->editFace, &w->page, w->editFocus);
    } else if (Arg(e, "edit-open")) {
        utlSswGetValues(Editor());
        if (!w->simple && w->editFocus == 0) {
            utlPopupQueue(8, 0, 0);
            mdlUtlPdFade(1);
        } else {
            BeginFieldEdit(w, w->editFocus);
        }
    } else if (Arg(e, "p-remove")) {
        if (PdataEntry* entry = pdDaySlotEntry(&w->page, w->yoko)) {
            utlPdataRemove(w->store, entry);
            w->view->modified = 1;
            ShowNamed(&w->pack, "pdp_remove");
            w->view->refresh = 1;
            DayPageLoad(w);
        }
    } else if (Arg(e, "p-entry")) {
        if (pdDayCommit(w->store, &w->page, w->yoko, w->view->dayEntryCount)) {
            w->view->modified = 1;
            pdDayEndParlour(w->store, &w->page);
            ShowNamed(&w->pack, "pdp_entry");
            w->view->refresh = 1;
            DayPageLoad(w);
        }
    } else if (Arg(e, "call-view")) {
        if (From(e, MonthName("pd_n_mw", "pd_s_mw"))) w->yoko = 0;
        w->fboot = From(e, MonthName("pd_n_mw", "pd_s_mw")) ? 1 : 0;
        OpenDay(w);
    } else if (Arg(e, "call-base")) {
        SswScreen* view = DayView();
        if (view && utlSswIsOpen(view)) {
            utlSswRequest(view, kSswReqQuit);
            utlSswRequest(view, kSswReqFontOff);
            w->view->refresh = 1;
        }
        MonthBack(w);
    } else if (Arg(e, "call-return")) {
        // Back to the day view when it is open, else to what held the focus.
        SswScreen* view = DayView();
        if (view && utlSswIsOpen(view)) {
            Show(view);
        } else {
            MonthBack(w);
        }
    } else if ((Arg(e, "up") || Arg(e, "down")) && !w->simple) {
        const bool back = Arg(e, "up");
        MonthFocus(w, (w->focus + (back ? 2 : 1)) % 3, !back);
    } else if (Arg(e, "call-menu") && !w->simple) {
        ShowNamed(&w->pack, "pdp_nd1");
    } else if (Arg(e, "shop-change") && !w->simple) {
        mdlUtlPdSetMode(kPdModeMonth);
    } else if (Arg(e, "close") && From(e, "pd_n_j") && !w->simple) {
        for (SswScreen* s : {Calendar(), DayView(), Editor()})
            if (s) utlSswRequest(s, kSswReqContinue);
        std::printf("pd: month: the jump menu closes the calendar and the two panels\n");
    }
}

// The full month's three focuses: the jump menu, the calendar (entered from
// the top or the bottom), the lower panel.
void MonthFocus(MonthWork* w, int focus, bool fromTop) {
    w->focus = focus;
    if (focus == kFocusJump) {
        utlSswClearFocus();
        pdJumpFocus();
        std::printf("pd: month: the jump menu takes the focus\n");
    } else if (focus == kFocusCalendar) {
        Show(Calendar());
        EnterCalendar(w, fromTop);
    } else if (SswScreen* panel = LowerPanel()) {
        utlSswClearFocus();
        utlSswRequest(panel, kSswReqFocus);
        utlSswRequest(panel, kSswReqKey9);
        w->view->refresh = 1;  // the calendar's "mark" follows the panel
        std::printf("pd: month: the lower panel takes the focus\n");
    }
    if (SswScreen* panel = LowerPanel()) {
        MonthCalendarValues(w);
        utlSswPutValues(panel);
    }
}

// After the day view or a menu: the jump menu shown, or the lower panel's
// focus, by what held the focus. The calendar (focus 1, or the simple
// variant) takes it back itself: the controller gives a closed screen's
// focus to none, and the calendar would stop taking the pad.
void MonthBack(MonthWork* w) {
    if (!w->simple && w->focus == kFocusJump) {
        utlSswClearFocus();
        pdJumpFocus();
        std::printf("pd: month: back to the jump menu\n");
    } else if (!w->simple && w->focus == kFocusPanel && LowerPanel()) {
        utlSswRequest(LowerPanel(), kSswReqFocus);
        std::printf("pd: month: back to the lower panel\n");
    } else {
        w->focus = kFocusCalendar;
        Show(Calendar());
    }
}

// The calendar takes the pad itself while it holds the focus.
void CalendarInput(MonthWork* w) {
    SswScreen* cal = Calendar();
    if (!cal || w->focus != kFocusCalendar || !utlSswHasFocus(cal)) return;
    const uint32_t repeat = osPadGetRepeat(), trigger = osPadGetTrigger();
    bool moved = false;
    if (repeat & kPadRight)
        moved = pdMonthDayNext(&w->month);
    else if (repeat & kPadLeft)
        moved = pdMonthDayPrev(&w->month);
    else if (repeat & (kPadUp | kPadDown)) {
        const int col = pdMonthGetWeekday(&w->month), row = pdMonthGetWeek(&w->month) + (repeat & kPadUp ? -1 : 1);
        if (pdMonthHasCell(&w->month, col, row)) {
            pdMonthSelectCell(&w->month, col, row);
            moved = true;
        } else if (!w->simple) {
            MonthFocus(w, repeat & kPadUp ? kFocusJump : kFocusPanel, false);
            utlSoundCue(1);
        }
    } else if ((repeat & kPadR) && !w->simple) {
        MonthStep(w, true);
    } else if ((repeat & kPadL) && !w->simple) {
        MonthStep(w, false);
    } else if (trigger & kPadCircle) {
        utlSswRequest(cal, kSswReqFocus);
        utlSswRequest(cal, kSswReqContinue);
        utlSoundCue(6);
    } else if (trigger & kPadTriangle) {
        utlDayMarkStep(uint16_t(pdMonthGetYear(&w->month)), uint8_t(pdMonthGetMonth(&w->month)),
                       uint8_t(pdMonthGetDay(&w->month)));
        w->view->modified = 1;
        w->view->refresh = 1;
        utlSoundCue(6);
    } else if ((trigger & (kPadCross | kPadStart)) && !w->simple) {
        ShowNamed(&w->pack, "pdp_nd1");
        utlSoundCue(9);
    }
    if (moved) {
        w->view->refresh = 1;
        utlSoundCue(1);
    }
}

template <bool Simple>
void MonthEnter(PdataStore* store, PdView* view) {
    MonthWork* w = g_month = NewWork<MonthWork>("pdmonth");
    if (!w) return;
    w->simple = Simple;
    w->store = store, w->view = view;
    view->origin = 1;
    w->month.year = view->selDate.year, w->month.month = view->selDate.month, w->month.day = view->selDate.day;
    pdMonthBuild(store, &w->month, view);
    // The totals' places from their movie (pack entry 23, the simple pack's 19).
    uint32_t totalsSize = 0;
    const void* totalsMovie = PackMovie(view, Simple ? 15 : 14, Simple ? 19 : 23, &totalsSize);
    pdTotalsCreate(&w->totals, kPdTotalsFont, totalsMovie, totalsSize);
    if (w->totals.fromMovie)
        std::printf("pd: month totals from their movie: month at %d,%d, all records' balance at %d,%d\n",
                    w->totals.displays[0].x, w->totals.displays[0].y, w->totals.displays[11].x,
                    w->totals.displays[11].y);
    else
        std::printf("pd: month totals: the movie has no point \"%s\"; they stand in rows\n", w->totals.missing);
    // The full summary's cells from its two movies (pack entries 18 and 19).
    uint32_t sizeA = 0, sizeB = 0;
    const void* movieA = Simple ? nullptr : PackMovie(view, 14, 18, &sizeA);
    const void* movieB = Simple ? nullptr : PackMovie(view, 14, 19, &sizeB);
    pdMonthFaceCreate(&w->face, Simple, movieA, sizeA, movieB, sizeB);
    if (w->face.fromMovies)
        std::printf("pd: month face from its movies: balance at %d,%d, yen at %d,%d, day at %d,%d\n",
                    w->face.cells[0][0][0], w->face.cells[0][0][1], w->face.cells[1][0][0], w->face.cells[1][0][1],
                    w->face.cells[3][0][0], w->face.cells[3][0][1]);
    // The entry faces' movies (pack entries 21/22, 17/18) are not in the
    // sample packs: the displays and texts take fixed points on their panels.
    pdEntryFaceCreate(&w->viewFace, Simple ? kPdFaceA : kPdFaceC, 300, 60);
    pdEntryFaceCreate(&w->editFace, Simple ? kPdFaceB : kPdFaceD, 300, 40);
    pdTextInit(&w->dayMemo, 40, 200);
    pdNameInit(&w->viewName, 40, 60);
    pdNameInit(&w->editName, 40, 60);
    // The calendar's grid from its face movie (pack entry 20 or 16); without
    // its anchors the cells keep the calendar's own grid.
    uint32_t calSize = 0;
    const void* calMovie = PackMovie(view, Simple ? 15 : 14, Simple ? 16 : 20, &calSize);
    pdCalCreate(&w->cal, calMovie, calSize, Simple ? kPdCalFontSimple : kPdCalFontFull);
    if (w->cal.digitsFromMovie)
        std::printf("pd: calendar day numbers from the movie: one digit at %+d,%+d, two at %+d,%+d %+d,%+d\n",
                    w->cal.oneDigit[0], w->cal.oneDigit[1], w->cal.twoDigits[0][0], w->cal.twoDigits[0][1],
                    w->cal.twoDigits[1][0], w->cal.twoDigits[1][1]);
    const FileEntry& frame = view->resources[Simple ? 10 : 9];
    pdCalSetFrame(&w->cal, frame.data, frame.size, 0, 0, Simple ? 27 : 19, 12);
    pdDayInit(&w->page);
    w->focus = view->focusCalendar || Simple ? kFocusCalendar : kFocusJump;
    view->focusCalendar = 0;
    MonthCalendarValues(w);
    // Screen 0 is the calendar, 1 the day view, 2 the editor (the pack's order).
    const int screens = Simple ? kMonthScreensSimple : kMonthScreens;
    OpenPack(view, Simple ? 15 : 14, screens, &w->pack, 0x80, 1, [&](int i, Bind* b) {
        switch (i) {
            case 0:
                b[0] = {"years", &w->years}, b[1] = {"mont", &w->mont}, b[2] = {"day", &w->day};
                b[3] = {"mark", &w->mark}, b[4] = {"move", &w->move}, b[5] = {"fPrev", &w->fPrev};
                b[6] = {"fNext", &w->fNext}, b[7] = {"fShop", &w->fShop}, b[8] = {"fProf", &w->fProf};
                return 9;
            case 1:
                b[0] = {Simple ? "s_yoko1" : "yoko", &w->yoko}, b[1] = {"page1", &w->page1};
                b[2] = {"mark", &w->dayMark}, b[3] = {"week", &w->week}, b[4] = {"fprevd", &w->fprevd};
                b[5] = {"fnextd", &w->fnextd}, b[6] = {"rest", &w->rest}, b[7] = {"fboot", &w->fboot};
                return 8;
            case 2:
                b[0] = {"yoko1", &w->editYoko}, b[1] = {"page1", &w->editPage}, b[2] = {"new1", &w->new1};
                b[3] = {"week", &w->editWeek}, b[4] = {"focus", &w->editFocus}, b[5] = {"rest", &w->editRest};
                return 6;
            case kMonthLowerPanel:
                if (Simple) return 0;
                b[0] = {"fFocus", &w->fFocus};
                return 1;
            default:
                return 0;
        }
    }, Simple ? 0u : 1u << kMonthLowerPanel);
    mdlUtlPdSetModePopup(Simple ? 3 : 2, PopFieldEdit);
    mdlUtlPdSetModePopup(Simple ? 5 : 4, PopMemo);
    if (!Simple) {
        mdlUtlPdSetModePopup(6, PopParlourName);
        mdlUtlPdSetModePopup(8, PopEntryParlour);
    }
    // Reported once the jump menu is open: the names sit at its points.
    if (!Simple) {
        JumpOpen(view, 0, 0);
        if (w->focus == kFocusJump) pdJumpFocus();
    }
    MonthReport(w);
    if (!Simple) mdlUtlPdSetFrame(view);
}

void MonthLeave() {
    if (!g_month) return;
    for (int id = 2; id <= 8; ++id)
        if (id != 7) mdlUtlPdSetModePopup(id, nullptr);
    if (!g_month->simple) pdJumpCloseAll();
    pdTotalsFree(&g_month->totals);
    pdMonthFaceFree(&g_month->face);
    pdFaceNamesFree(&g_month->names);
    pdCalFree(&g_month->cal);
    pdTextFree(&g_month->dayMemo);
    pdEntryFaceFree(&g_month->viewFace);
    pdEntryFaceFree(&g_month->editFace);
    pdNameFree(&g_month->viewName);
    pdNameFree(&g_month->editName);
    LeaveWork(g_month);
}

// Both variants' packs name their totals screen "pd_s_p3".
SswScreen* MonthTotalsScreen() { return Find(&g_month->pack, "pd_s_p3"); }

void MonthMove(int16_t dx, int16_t dy) {
    if (!g_month) return;
    pdMonthFaceMove(&g_month->face, dx, dy);
    pdCalMove(&g_month->cal, dx, dy);
}

// The summary and the cells follow the calendar's figure; the summary shows
// the day's values while the day view is up.
void MonthDraw() {
    MonthWork* w = g_month;
    if (!w) return;
    if (Shows(Calendar())) {
        static const char* const kBase[] = {"_root.base"};
        static const char* const kBaseSimple[] = {"_root.wa_01"};
        utlSswPosTrack(Calendar(), w->simple ? kBaseSimple : kBase, 1, &w->tracker, MonthMove);
        pdCalDraw(&w->cal, w->view->groups[3]);
        pdMonthFaceDraw(&w->face, w->view->groups[3], Shows(DayView()));
        pdFaceNamesDraw(&w->names, w->view->groups[3]);
    }
    if (Shows(MonthTotalsScreen())) pdTotalsDraw(&w->totals, w->view->groups[3]);
    if (Shows(DayView())) {
        pdEntryFaceDraw(&w->viewFace, w->view->groups[3]);
        pdTextDraw(&w->dayMemo, w->view->groups[3]);
        pdNameDraw(&w->viewName, w->view->groups[3]);
    }
    if (Shows(Editor())) {
        pdEntryFaceDraw(&w->editFace, w->view->groups[3]);
        pdNameDraw(&w->editName, w->view->groups[3]);
    }
}

void MonthUpdate() {
    MonthWork* w = g_month;
    if (!w) return;
    static const char* const kArgs[] = {
        "c-in-top",    "c-in-btm",  "m-inc",       "m-dec",     "p-inc",    "p-dec",      "tab-change", "d-inc",
        "d-dec",       "journal",   "call-edit",   "edit-open", "p-remove", "p-entry",    "call-view",  "call-base",
        "call-return", "call-menu", "shop-change", "up",        "down",     "edit-focus", "boot",       "close"};
    Events(MonthEvent, kArgs);
    if (!w->simple) JumpEvents();
    CalendarInput(w);
    if (w->view->refresh) {
        w->view->refresh = 0;
        MonthBuild(w);
        Put(Calendar());
    }
    // The focus goes back to the screen that had it: the day view when it
    // is open, else the jump menu, the calendar or the lower panel.
    if (w->view->popupDone) {
        w->view->popupDone = 0;
        SswScreen* view = DayView();
        if (view && utlSswIsOpen(view))
            utlSswRequest(view, kSswReqFocus);
        else
            MonthBack(w);
    }
}

// Yearly screens ------------------------------------------------------------------------

struct YearWork {
    PdPack pack;
    PdYear year;
    bool simple;
    int32_t years, mont, mark, fShop, fPrev, fNext, move, code;
    int32_t rec[12];
    // full variant: the month table and its sort header
    PdMonthOrder order;
    int32_t focus, redraw;
    int32_t margin, fullIdx, pageIdx, index, tableCode;
    int32_t ascend, key, fDisp;
    PdYearTable table;
    PdYearDetail detail;
    PdFaceNames names;
    SswPosTracker tableTracker, detailTracker;
    // simple variant
    PdYearGrid grid;
    PdYearSumFace summary;
    SswPosTracker baseTracker, rateTracker;
    PdTotalsFace totals;
    PdataStore* store;
    PdView* view;
};
YearWork* g_year = nullptr;

// The full year's screens, in the pack's order.
SswScreen* YearMain() { return Find(&g_year->pack, "pd_n_y"); }
SswScreen* YearHeader() { return Find(&g_year->pack, "pd_n_yt"); }
SswScreen* YearTable() { return Find(&g_year->pack, "pd_n_yw"); }
SswScreen* YearDetail() { return Find(&g_year->pack, "pd_n_yd"); }

void YearFocus(YearWork* w, int focus) {
    w->focus = focus;
    SswScreen* detail = YearDetail();
    SswScreen* take = nullptr;
    utlSswClearFocus();
    switch (focus) {
        case kPdYearFocusJump:
            if (detail) utlSswRequest(detail, kSswReqKey9);
            pdJumpFocus();
            break;
        case kPdYearFocusHeader:
            if (detail) utlSswRequest(detail, kSswReqKey8);
            take = YearHeader();
            break;
        case kPdYearFocusTable:
            if (detail) utlSswRequest(detail, kSswReqKey8);
            take = YearTable();
            if (take) {
                utlSswGetValues(take);
                Put(take);
            }
            break;
        default:
            if (detail) utlSswRequest(detail, kSswReqKey9);
            take = detail;
            break;
    }
    if (take) {
        Show(take);
        utlSswRequest(take, kSswReqKey9);
        utlSswMoveToTop(take);
    }
    if (detail) utlSswMoveToTop(detail);
    w->redraw = 1;
}

// The detail follows the focus: the table's row month, or the whole year.
// The month of the table row under the cursor; 0 (the year) past the months.
int YearRowMonth(const YearWork* w) {
    const int row = w->pageIdx + w->index;
    return row >= 0 && row < w->order.count && w->order.rows[row] ? w->order.rows[row]->month : 0;
}

void YearRedraw(YearWork* w) {
    w->redraw = 0;
    pdYearFocusValues(&w->year, &w->order, w->focus, w->pageIdx + w->index, &w->code, &w->mark);
    std::printf("pd: year focus %d: code %d, mark %d\n", int(w->focus), int(w->code), int(w->mark));
    Put(YearMain());
    pdYearDetailSet(&w->detail, &w->year, w->code == 0 ? YearRowMonth(w) : 0);
    pdYearTableSet(&w->table, &w->order, w->pageIdx);
    pdFaceNamesSet(&w->names, w->view->shop ? utlNameTblName(w->view->shop) : nullptr);
    const ValueDraw* rows = &w->table.cells[0][0];
    std::printf("pd: year table: %s, rows at %d,%d step %d,%d\npd: year detail: %s%s\n",
                pdYearTableText(&w->table).c_str(), rows[0].x, rows[0].y, rows[kPdYearTableColumns].x - rows[0].x,
                rows[kPdYearTableColumns].y - rows[0].y, pdYearDetailText(&w->detail).c_str(),
                pdFaceNamesText(&w->names).c_str());
}

void YearBuild(YearWork* w) {
    pdYearBuild(w->store, &w->year, w->view);
    w->years = w->year.year;
    w->mont = w->view->selDate.month;
    w->mark = w->simple ? pdYearResult(&w->year) : 2;
    w->fShop = w->view->shop != nullptr;
    w->fPrev = utlDateIsValidYear(w->years - 1);
    w->fNext = utlDateIsValidYear(w->years + 1);
    for (int m = 0; m < 12; ++m) w->rec[m] = pdMonthSumResult(&w->year, m + 1);
    std::printf("pd: year %d: %u entries, investment %u, collected %u, %u play days, %u won\n", int(w->year.year),
                unsigned(w->year.entries), unsigned(w->year.investment), unsigned(w->year.collected),
                unsigned(w->year.playDays), unsigned(w->year.winDays));
    pdYearTotalsSet(&w->totals, &w->year);
    std::printf("pd: year totals: %s\n", pdTotalsText(&w->totals).c_str());
    if (!w->simple) return;
    pdYearGridSet(&w->grid, &w->year);
    pdYearSumFaceSet(&w->summary, &w->year);
    std::printf("pd: year face: %s, grid %s\n", pdYearSumFaceText(&w->summary).c_str(),
                pdYearGridText(&w->grid).c_str());
}

// The full year's step asks the main screen to change the year: "move" says
// which way, and the screen answers "y-change" with its new "years". A step
// past the diary's years does nothing, not even a sound.
void YearStep(YearWork* w, int step) {
    SswScreen* main = &w->pack.screens[0];
    utlSswGetValues(main);
    if (!utlDateIsValidYear(w->years + step)) return;
    w->move = step;
    w->fPrev = utlDateIsValidYear(w->years + step - 1);
    w->fNext = utlDateIsValidYear(w->years + step + 1);
    utlSswPutValues(main);
    utlSswRequest(main, kSswReqKey9);
}

// The simple year's screen changes "move" and reports "y-change": the year
// moves by it when the diary has that year (else nothing, not even a sound).
void SimpleYearChange(YearWork* w) {
    utlSswGetValues(&w->pack.screens[0]);
    if (!utlDateIsValidYear(w->years + w->move)) return;
    w->view->selDate.year = uint16_t(w->years + w->move);
    YearBuild(w);
    Put(&w->pack.screens[0]);
    utlSoundCue(1);
}

void YearEvent() {
    YearWork* w = g_year;
    SswEvent* e = utlSswEventCurrent();
    if (!w || !e) return;
    if (!w->simple && (Arg(e, "y-inc") || Arg(e, "p-inc"))) {
        YearStep(w, 1);
    } else if (!w->simple && (Arg(e, "y-dec") || Arg(e, "p-dec"))) {
        YearStep(w, -1);
    } else if (Arg(e, "boot") && From(e, "pd_s_p4")) {
        pdYearTotalsSet(&w->totals, &w->year);
        std::printf("pd: year totals shown: %s\n", pdTotalsText(&w->totals).c_str());
    } else if (Arg(e, "y-change") && w->simple) {
        SimpleYearChange(w);
    } else if (Arg(e, "y-change")) {
        utlSswGetValues(&w->pack.screens[0]);
        // The year comes from the screen's data: one the diary has no pages
        // for would show a year outside its records (and pass it on to the
        // month screens), so it is not taken.
        if (utlDateIsValidYear(w->years)) w->view->selDate.year = uint16_t(w->years);
        w->view->refresh = 1;
    } else if (w->simple && (Arg(e, "call-base") || Arg(e, "call-return"))) {
        Show(&w->pack.screens[0]);
    } else if (Arg(e, "call-base") || Arg(e, "call-return")) {
        YearFocus(w, w->focus);
    } else if (Arg(e, "up") || Arg(e, "down")) {
        YearFocus(w, (w->focus + (Arg(e, "up") ? kPdYearFocusCount - 1 : 1)) % kPdYearFocusCount);
    } else if (Arg(e, "sort")) {
        utlSswGetValues(YearHeader());
        pdYearSortSelect(w->key);
        w->ascend = pdYearSortIsDescending();
        pdYearSortApply(&w->order);
        Put(YearHeader());
        w->redraw = 1;
        std::printf("pd: year sort: key %d, first month %d\n", int(w->key), int(w->order.rows[0]->month));
    } else if (Arg(e, "renew")) {
        utlSswGetValues(YearTable());
        w->redraw = 1;
    } else if (Arg(e, "call-menu")) {
        ShowNamed(&w->pack, "pdp_nd1");
    } else if (Arg(e, "shop-change")) {
        mdlUtlPdSetMode(kPdModeYear);
    } else if (Arg(e, "close") && From(e, "pd_n_j") && !w->simple) {
        const int n = w->pack.count < 5 ? w->pack.count : 5;
        for (int i = 0; i < n; ++i) utlSswRequest(&w->pack.screens[i], kSswReqContinue);
        std::printf("pd: year: the jump menu closes %d screens\n", n);
    }
}

// Opening a month of the year: the module command carries the mode, the bound
// month (or the table's row) the month.
void YearModuleEvent() {
    YearWork* w = g_year;
    SswEvent* e = utlSswEventCurrent();
    if (!w || !e) return;
    utlSswGetValues(&w->pack.screens[0]);
    if (!w->simple && From(e, "pd_n_yw")) {
        // The table's row under the cursor names the month.
        utlSswGetValues(YearTable());
        const int row = w->pageIdx + w->index;
        if (row >= 0 && row < w->order.count) w->mont = w->order.rows[row]->month;
    }
    if (w->mont >= 1 && w->mont <= 12) w->view->selDate.month = uint8_t(w->mont);
    w->view->selDate.year = uint16_t(w->years);
    if (w->view->selDate.day > 28) w->view->selDate.day = 1;
    mdlUtlPdSetMode(w->simple ? kPdModeSimpleMonth : kPdModeMonth);
}

template <bool Simple>
void YearEnter(PdataStore* store, PdView* view) {
    YearWork* w = g_year = NewWork<YearWork>("pdyear");
    if (!w) return;
    w->simple = Simple;
    w->store = store, w->view = view;
    view->origin = 0;
    pdTotalsCreate(&w->totals, kPdTotalsYearFont);
    if (Simple) {
        // Pack entries 2..4 are the faces' movies; the grid reads its anchors.
        uint32_t size = 0;
        const void* movie = PackMovie(view, 21, 3, &size);
        pdYearGridCreate(&w->grid, movie, size);
        pdYearSumFaceCreate(&w->summary);
    }
    YearBuild(w);
    if (!Simple) {
        pdYearSortCreate();
        pdMonthOrderInit(&w->year, &w->order);
        pdYearSortApply(&w->order);
        w->margin = 1;
        w->ascend = pdYearSortIsDescending();
    }
    const int screens = Simple ? kYearScreensSimple : kYearScreens;
    OpenPack(view, Simple ? 21 : 20, screens, &w->pack, 0x10, 1, [&](int i, Bind* b) {
        if (!Simple && i == 1) {
            b[0] = {"ascend", &w->ascend}, b[1] = {"index", &w->key}, b[2] = {"fDisp", &w->fDisp};
            return 3;
        }
        if (!Simple && i == 2) {
            b[0] = {"margin", &w->margin}, b[1] = {"fullIdx", &w->fullIdx}, b[2] = {"pageIdx", &w->pageIdx};
            b[3] = {"index", &w->index}, b[4] = {"code", &w->tableCode};
            return 5;
        }
        if (i != 0) return 0;
        static const char* const kRec[12] = {"rec1", "rec2", "rec3", "rec4",  "rec5",  "rec6",
                                             "rec7", "rec8", "rec9", "rec10", "rec11", "rec12"};
        int n = 0;
        b[n++] = {"years", &w->years}, b[n++] = {"mont", &w->mont}, b[n++] = {"mark", &w->mark};
        b[n++] = {"fPrev", &w->fPrev}, b[n++] = {"fNext", &w->fNext}, b[n++] = {"move", &w->move};
        if (!Simple) {
            b[n++] = {"fShop", &w->fShop}, b[n++] = {"code", &w->code};
            return n;
        }
        for (int m = 0; m < 12; ++m) b[n++] = {kRec[m], &w->rec[m]};
        return n;
    });
    if (!Simple) {
        pdYearDetailCreate(&w->detail);
        pdYearDetailSet(&w->detail, &w->year, 0);
        // Pack entries 6..9 are the faces' movies; the table reads its rows' anchors.
        uint32_t size = 0;
        const void* movie = PackMovie(view, 20, 8, &size);
        pdYearTableCreate(&w->table, movie, size);
        pdYearTableSet(&w->table, &w->order, w->pageIdx);
        JumpOpen(view, 1, 1);
        YearFocus(w, kPdYearFocusJump);
        mdlUtlPdSetFrame(view);
    }
}

void YearLeave() {
    if (g_year && !g_year->simple) {
        pdJumpCloseAll();
        pdYearSortDelete();
    }
    if (g_year) {
        pdTotalsFree(&g_year->totals);
        pdYearTableFree(&g_year->table);
        pdYearDetailFree(&g_year->detail);
        pdFaceNamesFree(&g_year->names);
        pdYearGridFree(&g_year->grid);
        pdYearSumFaceFree(&g_year->summary);
    }
    LeaveWork(g_year);
}

void YearTableMove(int16_t dx, int16_t dy) {
    if (g_year) pdYearTableMove(&g_year->table, dx, dy);
}
void YearDetailMove(int16_t dx, int16_t dy) {
    if (g_year) pdYearDetailMove(&g_year->detail, dx, dy);
}
void YearBaseMove(int16_t dx, int16_t dy) {
    if (!g_year) return;
    pdYearSumFaceMove(&g_year->summary, dx, dy);
    pdYearGridMove(&g_year->grid, dx, dy);
}
void YearRateMove(int16_t dx, int16_t dy) {
    if (g_year) pdYearSumFaceMoveRate(&g_year->summary, dx, dy);
}

// The full year's table and detail follow their screens' figures; the
// detail's month values show only while a month or the year is detailed.
// Both variants' packs name their totals screen "pd_s_p4".
void YearDraw() {
    YearWork* w = g_year;
    if (!w) return;
    if (!w->simple && Shows(YearMain())) {
        static const char* const kWindow[] = {"_root.window"};
        static const char* const kScore[] = {"_root.score"};
        if (SswScreen* table = YearTable()) utlSswPosTrack(table, kWindow, 1, &w->tableTracker, YearTableMove);
        if (SswScreen* detail = YearDetail()) utlSswPosTrack(detail, kScore, 1, &w->detailTracker, YearDetailMove);
        pdYearDetailDraw(&w->detail, w->view->groups[3], w->code >= 0 && Shows(YearDetail()));
        pdFaceNamesDraw(&w->names, w->view->groups[3]);
        pdYearTableDraw(&w->table, w->view->groups[3]);
    }
    if (w->simple && Shows(&w->pack.screens[0])) {
        static const char* const kBase[] = {"_root.base"};
        static const char* const kRatio[] = {"_root.ratio"};
        utlSswPosTrack(&w->pack.screens[0], kBase, 1, &w->baseTracker, YearBaseMove);
        utlSswPosTrack(&w->pack.screens[0], kRatio, 1, &w->rateTracker, YearRateMove);
        pdYearSumFaceDraw(&w->summary, w->view->groups[3]);
        pdYearGridDraw(&w->grid, w->view->groups[3]);
    }
    SswScreen* totals = Find(&w->pack, "pd_s_p4");
    if (Shows(totals)) pdTotalsDraw(&w->totals, w->view->groups[3]);
}

void YearUpdate() {
    YearWork* w = g_year;
    if (!w) return;
    static const char* const kArgs[] = {"y-inc", "y-dec", "p-inc",     "p-dec",       "y-change", "call-base",
                                        "call-return", "up", "down", "sort", "renew", "call-menu", "shop-change",
                                        "boot", "close"};
    Events(YearEvent, kArgs);
    if (!w->simple) JumpEvents();
    static const SswEventRow kOpen[2] = {{nullptr, "module", "n-month", YearModuleEvent},
                                         {nullptr, "module", "s-month", YearModuleEvent}};
    utlSswEventDispatch(kOpen, 2, 0);
    if (w->view->refresh) {
        w->view->refresh = 0;
        YearBuild(w);
        if (!w->simple) {
            pdYearSortApply(&w->order);
            w->redraw = 1;
        }
        Put(&w->pack.screens[0]);
    }
    if (!w->simple && w->redraw) YearRedraw(w);
    if (w->view->popupDone) {
        w->view->popupDone = 0;
        if (w->simple)
            utlSswRequest(&w->pack.screens[0], kSswReqFocus);
        else
            YearFocus(w, w->focus);
    }
}

// Period totals ---------------------------------------------------------------------------

struct SumWork {
    PdPack pack;
    PdSum sum;
    PdSumFace face;
    PdFaceNames names;
    SswPosTracker tracker;
    int32_t yStart, mStart, dStart, yEnd, mEnd, dEnd, mark, fShop, page;
    PdataStore* store;
    PdView* view;
};
SumWork* g_sum = nullptr;

void SumBuild(SumWork* w) {
    pdSumBuild(w->store, &w->sum, w->view);
    const PdPeriod& p = w->sum.period;
    w->yStart = p.firstYear, w->mStart = p.firstMonth, w->dStart = p.firstDay;
    w->yEnd = p.lastYear, w->mEnd = p.lastMonth, w->dEnd = p.lastDay;
    w->mark = pdSumMark(&w->sum);
    w->fShop = w->sum.filtered;
    std::printf("pd: sum: %u entries over %u days, %u play days (%u won, %u lost), investment %u, collected %u\n",
                unsigned(w->sum.entries), unsigned(p.spanDays), unsigned(w->sum.playDays), unsigned(w->sum.winDays),
                unsigned(w->sum.loseDays), unsigned(w->sum.investment), unsigned(w->sum.collected));
}

// The page as the movie's "mode" holds it; the report line is what it draws.
void SumFace(SumWork* w) {
    pdSumFaceSet(&w->face, &w->sum, w->page);
    std::printf("pd: sum page %d: %s%s\n", int(w->page), pdSumFaceText(&w->face).c_str(),
                pdFaceNamesText(&w->names).c_str());
}

void SumEvent() {
    SumWork* w = g_sum;
    SswEvent* e = utlSswEventCurrent();
    if (!w || !e) return;
    if (Arg(e, "renew")) {
        utlSswGetValues(&w->pack.screens[0]);
        w->view->refresh = 1;
    } else if (Arg(e, "p-inc") || Arg(e, "p-dec")) {
        // The pages turn for the jump menu's keys alone: a pop-up or the
        // menu screen holding the keys turns nothing.
        if (!w->view->refresh && pdJumpIsSelected())
            utlSswRequest(&w->pack.screens[0], Arg(e, "p-inc") ? kSswReqKey9 : kSswReqKey8);
    } else if (Arg(e, "close")) {
        utlSswRequest(&w->pack.screens[0], kSswReqContinue);
        std::printf("pd: sum: the jump menu closes the totals screen\n");
    } else if (Arg(e, "call-base") || Arg(e, "call-return")) {
        utlSswClearFocus();
        pdJumpFocus();
    } else if (Arg(e, "call-menu")) {
        ShowNamed(&w->pack, "pdp_sd1");
    } else if (Arg(e, "shop-change")) {
        mdlUtlPdSetMode(kPdModeSum);
    } else if (Arg(e, "title-off")) {
        // The screen's other flag, "prof-off", gates nothing this mode draws.
        w->names.hidden = 1;
        std::printf("pd: sum: parlour names hidden\n");
    }
}

void SumEnter(PdataStore* store, PdView* view) {
    SumWork* w = g_sum = NewWork<SumWork>("pdsum");
    if (!w) return;
    w->store = store, w->view = view;
    view->origin = 2;
    SumBuild(w);
    OpenPack(view, 18, kSumScreens, &w->pack, 0x10, 0, [&](int i, Bind* b) {
        if (i != 0) return 0;
        b[0] = {"y_start", &w->yStart}, b[1] = {"m_start", &w->mStart}, b[2] = {"d_start", &w->dStart};
        b[3] = {"y_end", &w->yEnd}, b[4] = {"m_end", &w->mEnd}, b[5] = {"d_end", &w->dEnd};
        b[6] = {"mark", &w->mark}, b[7] = {"fShop", &w->fShop}, b[8] = {"mode", &w->page};
        return 9;
    });
    // The jump menu pages the totals: it holds the focus.
    JumpOpen(view, 3, 0);
    pdJumpFocus();
    pdSumFaceCreate(&w->face);
    pdFaceNamesSet(&w->names, view->shop ? utlNameTblName(view->shop) : nullptr);
    SumFace(w);
    mdlUtlPdSetFrame(view);
}

void SumLeave() {
    if (g_sum) pdJumpCloseAll();
    if (g_sum) pdSumFaceDelete(&g_sum->face);
    if (g_sum) pdFaceNamesFree(&g_sum->names);
    LeaveWork(g_sum);
}

void SumMove(int16_t dx, int16_t dy) {
    if (g_sum) pdSumFaceMove(&g_sum->face, &g_sum->sum, g_sum->page, dx, dy);
}

void SumDraw() {
    SumWork* w = g_sum;
    if (!w || !utlSswIsFontOn(&w->pack.screens[0])) return;
    utlSswRequest(&w->pack.screens[0], kSswReqPlay);
    static const char* const kAnchor[] = {"_root.frame"};
    utlSswPosTrack(&w->pack.screens[0], kAnchor, 1, &w->tracker, SumMove);
    pdSumFaceDraw(&w->face, w->view->groups[3]);
    pdFaceNamesDraw(&w->names, w->view->groups[3]);
}

void SumUpdate() {
    SumWork* w = g_sum;
    if (!w) return;
    static const SswEventRow kRows[] = {
        {"pd_da_m", "exec", "prof-off", SumEvent},  {"pd_da_m", "exec", "title-off", SumEvent},
        {"pd_da_m", "exec", "renew", SumEvent},     {"pd_n_j", "exec", "shop-select", JumpShopSelect},
        {"pd_n_j", "exec", "close", SumEvent},      {"pd_n_j", "exec", "shop-change", SumEvent},
        {"pd_n_j", "exec", "p-inc", SumEvent},      {"pd_n_j", "exec", "p-dec", SumEvent},
        {nullptr, "exec", "call-base", SumEvent},   {nullptr, "exec", "call-return", SumEvent},
        {nullptr, "exec", "call-menu", SumEvent}};
    utlSswEventDispatch(kRows, int(sizeof kRows / sizeof kRows[0]), 0);
    if (w->view->refresh) {
        w->view->refresh = 0;
        SumBuild(w);
        SumFace(w);
        Put(&w->pack.screens[0]);
    }
    // The jump menu pages the totals: it takes the pad back.
    if (w->view->popupDone) {
        w->view->popupDone = 0;
        pdJumpFocus();
    }
}

// Parlour statistics with the parlour editor panel.

std::string Ascii(const uint16_t* text) { return pdAscii(text); }

struct ShopWork {
    PdPack pack;
    PdShopTable table;
    PdEdit* edit;
    int32_t index, pageIdx, sortKey, ascend, editFocus;
    int32_t focus;  // 0 the jump menu, 1 the list, 2 the sort header over the details
    PdShopFace face;
    PdataStore* store;
    PdView* view;
};
ShopWork* g_shop = nullptr;

SswScreen* ShopList() { return Find(&g_shop->pack, "pd_h_mw"); }
SswScreen* ShopEditor() { return Find(&g_shop->pack, "pd_h_p1"); }
SswScreen* ShopHeader() { return Find(&g_shop->pack, "pd_h_mt"); }
SswScreen* ShopCursor() { return Find(&g_shop->pack, "pdp_h_cursor"); }
// The statistics' base screen: its keys hide the detail panel and the name.
SswScreen* ShopBase() { return Find(&g_shop->pack, "pd_h_m"); }
// The pack entry of the base screen, which plays from the start.
constexpr int kShopBaseEntry = 7;

// The list takes the pad, and with it the base screen.
void ShopShowList() {
    Show(ShopList());
    if (SswScreen* base = ShopBase()) utlSswRequest(base, kSswReqFocus);
}

// The cursor screen on the rate input's cursor cell. Its player is made
// anew when it starts (at 0,0), so the place is set again every frame.
void ShopCursorFollow(bool say) {
    const int x = pdEditRateCursorX(), y = pdEditRateCursorY();
    utlSswSetPos(ShopCursor(), x, y);
    if (say && g_shop && g_shop->edit)
        std::printf("pd: editor: rate %s, cursor at %d,%d\n", pdFaceText(&g_shop->edit->rateInput.display, 1).c_str(),
                    x, y);
}

// The focus among the jump menu, the list and the sort header.
void ShopFocus(ShopWork* w, int focus) {
    w->focus = focus;
    if (focus == 0) {
        utlSswClearFocus();
        pdJumpFocus();
    } else if (focus == 1) {
        ShopShowList();
    } else {
        Show(ShopHeader());
    }
    std::printf("pd: shop: the %s takes the focus\n", focus == 0 ? "jump menu" : focus == 1 ? "list" : "sort header");
}

void ShopReport(ShopWork* w) {
    for (int i = 0; i < w->table.orderCount; ++i) {
        const PdShopRow& r = *w->table.order[i];
        std::printf("pd: shop row %d: %s, rate %u, balance %d, %u days (%u won), memo \"%s\"\n", i + 1,
                    Ascii(utlNameTblName(r.parlour)).c_str(), unsigned(utlNameTblRate(r.parlour)),
                    int(int64_t(r.collected) - int64_t(r.investment)), unsigned(r.days), unsigned(r.winDays),
                    Ascii(utlNameTblDetail(r.parlour)).c_str());
    }
}

// The visible rows and the detail of the row under the cursor, as drawn.
void ShopFace(ShopWork* w) {
    pdShopFaceSet(&w->face, &w->table, w->pageIdx, w->pageIdx + w->index);
    std::printf("pd: shop face: %s\n", pdShopFaceText(&w->face).c_str());
}

// The rows again after an edit; the sort list stays as the user left it.
void ShopBuild(ShopWork* w) {
    pdShopFreeRows(&w->table);
    const PdShopSort sort = w->table.sort;
    pdShopBuildRows(w->store, w->view, &w->table);
    w->table.sort = sort;
    w->table.sort.changed = 1;
    pdShopSort(&w->table);
    w->ascend = pdShopAscending(&w->table);
    ShopReport(w);
    ShopFace(w);
}

// The editor's texts as drawn: the name sprite's text, the rate cells, the memo.
void EditReport(PdEdit* e) {
    if (!e) return;
    std::printf("pd: editor: name \"%s\", rate %s, memo \"%s\"\n", e->nameNode ? Ascii(e->nameNode->text).c_str() : "",
                pdFaceText(&e->rateInput.display, e->rateShown).c_str(),
                e->memo.shown ? Ascii(e->work.memo).c_str() : "");
}

void ShopCloseEditor() {
    pdEditClose();
    utlSswRequest(ShopEditor(), kSswReqQuit);
    ShopShowList();
}

// Pop-ups 9 and 10: the editor's name and memo keyboards until they end.
template <bool Memo>
int PopShopText(uint32_t, uint32_t) {
    ShopWork* w = g_shop;
    if (!w || !w->edit) return 0;
    const uint16_t* text = Memo ? w->edit->work.memo : w->edit->work.name;
    uint16_t before[kDetailMaxChars + 1];
    osWstrCpy(before, text);
    if (!(Memo ? pdEditMemoResult() : pdEditNameResult())) return 1;
    if (osWstrCmp(before, text) != 0) EditReport(w->edit);
    Show(ShopEditor());
    return 0;
}

// Pop-up 11: the editor's rate input takes the pad until it ends.
int PopShopRate(uint32_t, uint32_t) {
    ShopWork* w = g_shop;
    if (!w) return 0;
    const int r = pdEditRateUpdate();
    ShopCursorFollow(r == 1 || r == 2);
    if (r == 1 || r == 2) {
        utlSoundCue(r == 1 ? 1 : 5);
        return 1;
    }
    if (r != 3 && r != 4) return 1;
    if (SswScreen* cursor = ShopCursor()) utlSswRequest(cursor, kSswReqQuit);
    EditReport(w->edit);
    utlSswRequest(ShopEditor(), kSswReqPause);
    Show(ShopEditor());
    return 0;
}

void ShopEvent() {
    ShopWork* w = g_shop;
    SswEvent* e = utlSswEventCurrent();
    if (!w || !e) return;
    // These answers belong to one screen each: the same word from another is not theirs.
    static const struct {
        const char *argument, *screen;
    } kOwned[] = {{"sort", "pd_h_mt"},          {"renew", "pd_h_mw"},         {"edit-open", "pd_h_p1"},
                  {"edit-focus", "pd_h_p1"},    {"s-entry-check", "pd_h_p1"}, {"s-cancel-check", "pd_h_p1"},
                  {"s-clear-check", "pd_h_p1"}, {"prof-off", "pd_h_m"},       {"title-off", "pd_h_m"}};
    for (const auto& o : kOwned)
        if (Arg(e, o.argument) && !From(e, o.screen)) return;
    if (Arg(e, "sort")) {
        utlSswGetValues(Find(&w->pack, "pd_h_mt"));
        // A key outside the four (the screen's data) would be searched for past
        // the sort list's end: it sorts nothing, so nothing is played either.
        if (w->sortKey < 0 || w->sortKey >= kPdShopKeyCount) return;
        pdShopSetSortKey(&w->table, w->sortKey);
        pdShopSort(&w->table);
        w->ascend = pdShopAscending(&w->table);
        utlSoundCue(8);
        ShopReport(w);
        ShopFace(w);
        for (int i = 0; i < w->pack.count; ++i) Put(&w->pack.screens[i]);
    } else if (Arg(e, "renew")) {
        utlSswGetValues(ShopList());
        ShopFace(w);
    } else if (Arg(e, "call-edit") && From(e, "pd_h_mw")) {
        utlSswGetValues(ShopList());
        const int row = w->pageIdx + w->index;
        if (row < 0 || row >= w->table.orderCount) return;
        int x = 0, y = 0;
        pdShopFaceRowAt(&w->face, w->index, &x, &y);
        pdEditOpen(w->table.order[row]->parlour, x, y);
        EditReport(w->edit);
        w->editFocus = 0;
        Show(ShopEditor());
        Put(ShopEditor());
    } else if (Arg(e, "call-edit")) {
        Show(ShopEditor());
    } else if (Arg(e, "edit-open")) {
        utlSswGetValues(ShopEditor());
        pdEditSetCursor(w->editFocus);
        if (w->editFocus == 1) {
            pdEditRateFocus();
            ShopCursorFollow(true);
            utlSswRequest(ShopCursor(), kSswReqPlay);
            utlPopupQueue(11, 0, 0);
        } else if (w->editFocus == 2 ? pdEditMemoKeyboard() : pdEditNameKeyboard()) {
            utlPopupQueue(w->editFocus == 2 ? 10 : 9, 0, 0);
        }
    } else if (Arg(e, "s-entry-check")) {
        ShowNamed(&w->pack, "pdp_h_entry");
    } else if (Arg(e, "s-cancel-check")) {
        if (pdEditGetChanged())
            ShowNamed(&w->pack, "pdp_h_cancel");
        else
            ShopCloseEditor();
    } else if (Arg(e, "s-clear-check")) {
        ShowNamed(&w->pack, "pdp_h_clear");
    } else if (Arg(e, "s-entry")) {
        const bool changed = pdEditGetChanged() != 0;
        if (changed && pdEditCommit()) {
            ShopCloseEditor();
            w->view->refresh = 1;
        } else {
            Show(ShopEditor());
        }
    } else if (Arg(e, "s-cancel")) {
        ShopCloseEditor();
    } else if (Arg(e, "s-clear")) {
        pdEditRemove();
        ShopCloseEditor();
        w->view->refresh = 1;
    } else if (Arg(e, "call-base")) {
        ShopCloseEditor();
        w->focus = 1;
    } else if (Arg(e, "call-return")) {
        ShopShowList();
        w->focus = 1;
    } else if (Arg(e, "call-menu")) {
        ShowNamed(&w->pack, "pdp_sd1");
    } else if (Arg(e, "up") || Arg(e, "down")) {
        ShopFocus(w, (w->focus + (Arg(e, "up") ? 2 : 1)) % 3);
    } else if (Arg(e, "close") && From(e, "pd_n_j")) {
        for (int i = 0; i < w->pack.count; ++i) utlSswRequest(&w->pack.screens[i], kSswReqContinue);
        std::printf("pd: shop: the jump menu closes %d screens\n", w->pack.count);
    } else if (Arg(e, "edit-focus")) {
        utlSswGetValues(ShopEditor());
        pdEditSetCursor(w->editFocus);
        std::printf("pd: editor: row %d lit\n", int(w->editFocus));
    } else if (Arg(e, "prof-off")) {
        w->face.showDetail = 0;
        std::printf("pd: shop: detail hidden\n");
    } else if (Arg(e, "title-off")) {
        w->face.showName = 0;
        std::printf("pd: shop: parlour name hidden\n");
    }
}

void ShopEnter(PdataStore* store, PdView* view) {
    ShopWork* w = g_shop = NewWork<ShopWork>("pdshop");
    if (!w) return;
    w->store = store, w->view = view;
    view->origin = 2;
    view->shop = nullptr;
    pdShopSortInit(&w->table);
    // The rows and the detail panel stand at the list screen's (entry 0) points.
    uint32_t listSize = 0;
    const void* list = PackMovie(view, 16, 0, &listSize);
    pdShopFaceCreate(&w->face, list, listSize);
    const PdShopFace& f = w->face;
    if (f.fromMovie)
        std::printf("pd: shop face from its movie: rows at %d,%d by %d,%d, medals at %d,%d, name at %d,%d\n", f.rowAt[0],
                    f.rowAt[1], f.rowStep[0], f.rowStep[1], f.points[kPdSdMedals][0][0], f.points[kPdSdMedals][0][1],
                    f.nameAt[0], f.nameAt[1]);
    else
        std::printf("pd: shop face: the list screen has no point \"%s\"; rows and details stand at fixed places\n",
                    f.missing);
    ShopBuild(w);
    w->edit = pdEditCreate(store, view);
    w->focus = 1;  // the list starts with the focus
    OpenPack(
        view, 16, kPackRoom, &w->pack, 0x10, 1,
        [&](int i, Bind* b) {
            switch (i) {
                case 0:
                    b[0] = {"index", &w->index}, b[1] = {"pageIdx", &w->pageIdx};
                    return 2;
                case 1:
                    b[0] = {"index", &w->sortKey}, b[1] = {"ascend", &w->ascend};
                    return 2;
                case 2:
                    b[0] = {"focus", &w->editFocus};
                    return 1;
                default:
                    return 0;
            }
        },
        1u << kShopBaseEntry);
    if (SswScreen* base = ShopBase()) utlSswRequest(base, kSswReqFocus);
    mdlUtlPdSetModePopup(9, PopShopText<false>);
    mdlUtlPdSetModePopup(10, PopShopText<true>);
    mdlUtlPdSetModePopup(11, PopShopRate);
    JumpOpen(view, 2, 1);
    mdlUtlPdSetFrame(view);
}

void ShopLeave() {
    if (!g_shop) return;
    for (int id = 9; id <= 11; ++id) mdlUtlPdSetModePopup(id, nullptr);
    pdEditDelete();
    pdJumpCloseAll();
    pdShopFreeRows(&g_shop->table);
    pdShopFaceFree(&g_shop->face);
    LeaveWork(g_shop);
}

// The list's rows and the detail panel, while the list screen shows.
// The editor panel's texts while it shows, lit on the row its "edit-focus"
// last named.
void ShopDraw() {
    ShopWork* w = g_shop;
    if (w && Shows(ShopList())) pdShopFaceDraw(&w->face, w->view->groups[3]);
    if (w && w->edit && w->edit->parlour && Shows(ShopEditor())) pdEditDraw(w->view->groups[3]);
}

void ShopUpdate() {
    ShopWork* w = g_shop;
    if (!w) return;
    static const char* const kArgs[] = {"sort",           "renew",         "call-edit", "edit-open", "s-entry-check",
                                        "s-cancel-check", "s-clear-check", "s-entry",   "s-cancel",  "s-clear",
                                        "call-base",      "call-return",   "prof-off",  "title-off", "call-menu",
                                        "up",             "down",          "close",     "edit-focus"};
    Events(ShopEvent, kArgs);
    if (w->view->refresh) {
        w->view->refresh = 0;
        ShopBuild(w);
        for (int i = 0; i < w->pack.count; ++i) Put(&w->pack.screens[i]);
    }
    if (w->view->popupDone) {
        w->view->popupDone = 0;
        ShopShowList();
    }
}

// Graphs: the current period and up to three pinned ones as bars and
// running-total lines, with the current period's totals.
struct GraphWork {
    PdPack pack;
    PdGraphCalc calc;
    PdGraphSet set;
    PdGraph graphs[4];  // by slot; 3 the current period
    int32_t current;
    int32_t scale;
    int32_t years, move, mark, fShop, fPrev, fNext, fTgl0, fTgl1, index;
    int32_t idx[12];
    Os2dRect bars[4][31];
    // The lines are laid out when the graphs change, not every frame.
    Os2dStrips lines[4];
    uint8_t lineVertices[4][kPdGraphLineStrips * 31 * 6];
    PdGraphFace face;
    PdataStore* store;
    PdView* view;
};
GraphWork* g_graph = nullptr;

int PeriodYear(const GraphWork* w, int i) { return w->calc.periods[i].year + 2005; }

bool YearHasData(const GraphWork* w, int year) {
    for (int i = 0; i < w->calc.count; ++i)
        if (PeriodYear(w, i) == year) return true;
    return false;
}

// The slot graphs again from the pins and the current period, and the scale over them.
void GraphPoints(GraphWork* w) {
    for (int slot = 0; slot < 4; ++slot) {
        w->graphs[slot] = PdGraph{};
        w->graphs[slot].slot = slot;
        w->graphs[slot].period = -1;
    }
    for (int i = 0; i < w->set.pinnedCount; ++i)
        pdGraphPoints(w->store, &w->calc, w->set.pinned[i], &w->graphs[w->set.pinSlot[i]]);
    if (pdGraphSetSlotOf(&w->set, w->current, w->current) == 3)
        pdGraphPoints(w->store, &w->calc, w->current, &w->graphs[3]);
    const PdGraph* all[4] = {&w->graphs[0], &w->graphs[1], &w->graphs[2], &w->graphs[3]};
    w->scale = pdGraphScale(all, 4);
}

void GraphValues(GraphWork* w) {
    const bool month = w->calc.kind == kPdGraphMonth;
    const bool any = w->current >= 0 && w->current < w->calc.count;
    const PdGraphPeriod* p = any ? &w->calc.periods[w->current] : nullptr;
    w->years = p ? p->year + 2005 : 2006;
    w->mark = !p || p->balance == 0 ? 2 : p->balance > 0 ? 0 : 1;
    w->fShop = w->view->shop != nullptr;
    w->fPrev = w->fNext = 0;
    for (int y = 2006; y < w->years; ++y) w->fPrev |= YearHasData(w, y);
    for (int y = w->years + 1; y <= 2009; ++y) w->fNext |= YearHasData(w, y);
    w->fTgl0 = w->set.showLine;
    w->fTgl1 = w->set.showBars;
    for (int& v : w->idx) v = 0;
    for (int i = 0; i < w->calc.count; ++i) {
        const PdGraphPeriod& q = w->calc.periods[i];
        int at = month ? (q.year + 2005 == w->years ? q.month - 1 : -1) : q.year + 2005 - 2006;
        if (at < 0 || at >= (month ? 12 : 5)) continue;
        const int slot = pdGraphSetSlotOf(&w->set, i, w->current);
        w->idx[at] = slot < 0 ? 1 : 2 + slot;
    }
    w->index = p ? (month ? p->month - 1 : p->year - 1) : 0;
    if (p)
        std::printf("pd: graph %d-%02d: balance %d, %d entries, %u/%u days won, scale %d, %d pinned\n", w->years,
                    month ? p->month : 0, int(p->balance), int(p->entries), unsigned(p->winDays), unsigned(p->days),
                    int(w->scale), int(w->set.pinnedCount));
}

constexpr uint32_t kGraphSlotColours[4] = {0xFFE3993F, 0xFF1C75FA, 0xFF33BDFF, 0xFF57BA8A};

// Each slot's line while lines are shown; the current one's heights reported.
void GraphLines(GraphWork* w) {
    for (int slot = 0; slot < 4; ++slot) {
        Os2dStrips& line = w->lines[slot];
        os2dInitPrim(&line, 7);
        line.colour.word = kGraphSlotColours[slot];
        const PdGraph& g = w->graphs[slot];
        if (!w->set.showLine || g.period < 0) continue;
        line.perStrip =
            uint32_t(pdGraphLine(w->calc.kind, &g, w->scale, uint16_t(0x2800 + slot), w->lineVertices[slot]));
        line.strips = line.perStrip ? kPdGraphLineStrips : 0;
        line.vertices = w->lineVertices[slot];
    }
    const Os2dStrips& current = w->lines[3];
    if (!current.strips) return;
    // The middle strip (no offset) is the line itself: its heights over the base.
    const int base = pdGraphLayout(w->calc.kind).y0 + 87;
    const uint8_t* v = w->lineVertices[3] + 4 * current.perStrip * 6;
    std::string heights;
    for (uint32_t i = 0; i < current.perStrip; ++i) heights += " " + std::to_string(base - ReadS16LE(v + i * 6 + 2));
    std::printf("pd: graph line:%s\n", heights.c_str());
}

// The totals of the current period.
void GraphFace(GraphWork* w) {
    const bool has = w->current >= 0 && w->current < w->calc.count;
    pdGraphFaceSet(&w->face, has ? &w->calc.periods[w->current] : nullptr, w->calc.kind);
}

void GraphRefresh(GraphWork* w) {
    GraphPoints(w);
    GraphValues(w);
    GraphLines(w);
    GraphFace(w);
    for (int i = 0; i < w->pack.count; ++i) Put(&w->pack.screens[i]);
}

void GraphEnter(PdataStore* store, PdView* view) {
    GraphWork* w = g_graph = NewWork<GraphWork>("pdgraph");
    if (!w) return;
    w->store = store, w->view = view;
    const int kind = view->origin == 1 ? kPdGraphMonth : kPdGraphYear;
    pdGraphCalcBuild(store, view, kind, &w->calc);
    w->current = pdGraphCalcCurrent(&w->calc, view->selDate);
    pdGraphSetInit(&w->set);
    GraphPoints(w);
    GraphValues(w);
    GraphLines(w);
    OpenPack(view, kind == kPdGraphMonth ? 11 : 12, kPackRoom, &w->pack, 0x10, 1, [&](int, Bind* b) {
        static const char* const kIdx[12] = {"idx0", "idx1", "idx2", "idx3", "idx4",  "idx5",
                                             "idx6", "idx7", "idx8", "idx9", "idx10", "idx11"};
        int n = 0;
        b[n++] = {"years", &w->years}, b[n++] = {"move", &w->move}, b[n++] = {"mark", &w->mark};
        b[n++] = {"fShop", &w->fShop}, b[n++] = {"fPrev", &w->fPrev}, b[n++] = {"fNext", &w->fNext};
        b[n++] = {"fTgl0", &w->fTgl0}, b[n++] = {"fTgl1", &w->fTgl1}, b[n++] = {"index", &w->index};
        for (int i = 0; i < 12; ++i) b[n++] = {kIdx[i], &w->idx[i]};
        return n;
    });
    pdGraphFaceCreate(&w->face, 330, 40);
    pdGraphFaceSetName(&w->face, view->shop ? utlNameTblName(view->shop) : nullptr);
    GraphFace(w);
    mdlUtlPdSetFrame(view);
}

void GraphLeave() {
    if (g_graph) {
        pdJumpCloseAll();
        pdGraphFaceDelete(&g_graph->face);
    }
    LeaveWork(g_graph);
}

void GraphEvent() {
    GraphWork* w = g_graph;
    SswEvent* e = utlSswEventCurrent();
    if (!w || !e) return;
    const bool title = From(e, "pd_gt_m") || From(e, "pd_gt_y");
    // The graph's menu is in the pack too; start and close are the graph's
    // and the title's alone.
    SswScreen* const menu = Find(&w->pack, "pdp_grd1");
    if (Arg(e, "start")) {
        for (int i = 0; i < w->pack.count; ++i)
            if (&w->pack.screens[i] != menu) utlSswRequest(&w->pack.screens[i], kSswReqPlay);
    } else if (Arg(e, "title-off")) {
        w->face.showName = 0;
        std::printf("pd: graph: parlour name hidden\n");
    } else if (Arg(e, "prof-off")) {
        w->face.showTotals = 0;
        std::printf("pd: graph: totals hidden\n");
    } else if (Arg(e, "call-close") && From(e, "pdp_grd1")) {
        // The menu closing lets the graph screen alone go on.
        utlSswRequest(&w->pack.screens[0], kSswReqContinue);
        std::printf("pd: graph: %s goes on\n", w->pack.screens[0].name);
    } else if (Arg(e, "close") || Arg(e, "call-close")) {
        for (int i = 0; i < w->pack.count; ++i) {
            if (&w->pack.screens[i] == menu) continue;
            utlSswRequest(&w->pack.screens[i], kSswReqContinue);
            std::printf("pd: graph: %s goes on\n", w->pack.screens[i].name);
        }
    } else if (Arg(e, "mode-return")) {
        mdlUtlPdSetMode(mdlUtlPdGetPrevMode());
    } else if (Arg(e, "renew") && !title) {
        const int32_t line = w->set.showLine, bars = w->set.showBars;
        utlSswGetValues(&w->pack.screens[0]);
        w->set.showLine = w->fTgl0 != 0, w->set.showBars = w->fTgl1 != 0;
        if (line != w->set.showLine || bars != w->set.showBars) utlSoundCue(0);
        if (line != w->set.showLine) GraphLines(w);
    } else if (Arg(e, "renew")) {
        if (w->current < 0) return;
        utlSoundCue(pdGraphSetToggle(&w->set, w->current) < 0 ? 2 : 0);
        GraphRefresh(w);
    } else if (Arg(e, "prev") || Arg(e, "next")) {
        const int to = w->current + (Arg(e, "next") ? 1 : -1);
        if (to < 0 || to >= w->calc.count) return;
        w->current = to;
        utlSoundCue(1);
        GraphRefresh(w);
    } else if (Arg(e, "y-dec") || Arg(e, "y-inc")) {
        // The last period of the previous year, or the first of the next.
        const int step = Arg(e, "y-inc") ? 1 : -1;
        int to = -1;
        for (int i = 0; i < w->calc.count; ++i) {
            const int y = PeriodYear(w, i);
            if (step < 0 && y < w->years) to = i;
            if (step > 0 && y > w->years && to < 0) to = i;
        }
        if (to < 0) return;
        w->current = to;
        w->move = step;
        utlSoundCue(1);
        GraphRefresh(w);
    } else if (Arg(e, "up") || Arg(e, "down")) {
        // Two graph screens: either step moves to the other one.
        SswScreen* other = &w->pack.screens[w->pack.count > 1 && utlSswHasFocus(&w->pack.screens[0]) ? 1 : 0];
        Show(other);
    } else if (Arg(e, "call-menu")) {
        // The menu of the family the graph came from.
        JumpOpen(w->view, w->view->origin == 0 ? 0 : 1, 0);
        utlSswClearFocus();
        pdJumpFocus();
    } else if (Arg(e, "call-base") || Arg(e, "call-return")) {
        Show(&w->pack.screens[0]);
    }
}

void GraphUpdate() {
    GraphWork* w = g_graph;
    if (!w) return;
    static const char* const kArgs[] = {"start", "close",     "call-close", "mode-return", "renew",       "prev",
                                        "next",  "y-dec",     "y-inc",      "call-base",   "call-return", "up",
                                        "down",  "call-menu", "title-off",  "prof-off"};
    Events(GraphEvent, kArgs);
    if (w->view->popupDone) {
        w->view->popupDone = 0;
        utlSswRequest(&w->pack.screens[0], kSswReqFocus);
    }
}

// Bars of the pinned slots first, the current period's last; then the lines
// in the same order.
void GraphDraw() {
    GraphWork* w = g_graph;
    if (!w || !w->view->groups) return;
    pdGraphFaceDraw(&w->face, w->view->groups[3]);
    int32_t order[4];
    const int slots = pdGraphSetDrawOrder(&w->set, w->current, order);
    for (int k = 0; w->set.showBars && k < slots; ++k) {
        const int slot = order[k];
        const PdGraph& g = w->graphs[slot];
        if (g.period < 0) continue;
        for (int i = 0; i < g.count; ++i) {
            PdGraphRect r;
            if (!pdGraphBar(w->calc.kind, i, g.points[i].value, w->scale, &r)) continue;
            Os2dRect& bar = w->bars[slot][i];
            os2dInitPrim(&bar, 0);
            bar.x = int16_t(r.x), bar.y = int16_t(r.y), bar.width = int16_t(r.w), bar.height = int16_t(r.h);
            bar.z = uint16_t(0x2800 + slot);
            bar.colour.word = kGraphSlotColours[slot];
            os2dEntryPrim(w->view->groups[2], &bar);
        }
    }
    for (int k = 0; w->set.showLine && k < slots; ++k)
        if (w->lines[order[k]].strips) os2dEntryPrim(w->view->groups[2], &w->lines[order[k]]);
}

}  // namespace

extern const PdModeRow kPdModes[kPdModeExit] = {
    {kPdModeTop, TopEnter, TopLeave, TopDraw, TopUpdate},
    {kPdModeSum, SumEnter, SumLeave, SumDraw, SumUpdate},
    {kPdModeYear, YearEnter<false>, YearLeave, YearDraw, YearUpdate},
    {kPdModeMonth, MonthEnter<false>, MonthLeave, MonthDraw, MonthUpdate},
    {kPdModeShop, ShopEnter, ShopLeave, ShopDraw, ShopUpdate},
    {kPdModeGraph, GraphEnter, GraphLeave, GraphDraw, GraphUpdate},
    {kPdModeSimpleMonth, MonthEnter<true>, MonthLeave, MonthDraw, MonthUpdate},
    {kPdModeSimpleYear, YearEnter<true>, YearLeave, YearDraw, YearUpdate},
};

int32_t mdlUtlPdMain(int32_t, int32_t) { return mdlUtlPdMainWith(kPdModes); }
