#include "mdlutl/src/mdlutlhdstates.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "common/bytes/Bytes.h"
#include "mdlutl/src/mdlutlhdctrl.h"
#include "mdlutl/src/mdlutlhdedit.h"
#include "mdlutl/src/mdlutlhdmap.h"
#include "mdlutl/src/mdlutlhdscale.h"
#include "mdlutl/src/mdlutlhdselect.h"
#include "mdlutl/src/mdlutlpd.h"
#include "mdlutl/src/utldate.h"
#include "mdlutl/src/utlpopup.h"
#include "zekos/src/osmem.h"
#include "zekos/src/ospad.h"
#include "zekos/src/osutility.h"
#include "zekos/src/oswstr.h"
#include "zekutl/src/utlgfont.h"
#include "zekutl/src/utlpac.h"
#include "zekutl/src/utlvaluedraw.h"

namespace {

const SswSoundHandlers kHdstatesSound = {utlSoundCue1, utlSoundCue0, utlSoundCue2, utlSoundCue3};

// Opens up to `count` screens of a pack: row 0 with `firstStart` and the
// bindings, the rest registered. The rows stay with the caller's work: a
// registered screen reads its row again when it starts.
int OpenScreens(const FileEntry& f, SswScreen* screens, SswScreenRowBind* rows, int count, uint32_t mask,
                int firstStart, uint16_t depth, SswBinding* bindings, int bindingCount) {
    if (!f.data) return 0;
    for (int i = 0; i < count; ++i)
        rows[i] = {{mask, uint8_t(i), uint8_t(i == 0 ? firstStart : kSswStartRegister), 1, 0, uint8_t(i == 0 ? 1 : 4),
                    uint16_t(i == 0 ? depth : 0x2400)},
                   i == 0 && bindingCount ? bindings : nullptr,
                   uint16_t(i == 0 ? bindingCount : 0),
                   &kHdstatesSound};
    return utlSswOpenScreensBind(f.data, f.size, screens, count, rows, count, hdModuleGet()->groups, 1);
}

void HdstatesOpen(SswScreen* s) {
    utlSswRequest(s, kSswReqPlay);
    utlSswRequest(s, kSswReqFocus);
}

void HdstatesSoundMode() { utlSoundCue(6); }
void HdstatesSoundModal() { utlSoundCue(9); }

// State 0: the hall list ------------------------------------------------------------

// A hall's name by its reference in the store's name table (0 none).
NameEntry* NameOfRef(HallStore* s, uint32_t ref) {
    if (ref == 0 || ref > s->names.capacity) return nullptr;
    return &s->names.pool[ref - 1];
}

// A row's 8 number displays along the position groups of "utl/hdlist.upc"
// entry 5 (number, rate, machines, average games, 1/N ratio, year, month,
// day); "no3" is the next row's number, so it gives the row step.
constexpr int kListDisplays = 8, kListGroupPoints = 6, kListFont = 22;
constexpr int kListGroupCount[kListDisplays] = {2, 2, 3, 4, 6, 4, 2, 2};

struct ListWork {
    HallStore* store;
    ValueDrawAlong displays[kHallMaxOwn][kListDisplays];
    ValueLayout layouts[kHallMaxOwn][kListDisplays];
    int16_t points[kHallMaxOwn][kListDisplays][kListGroupPoints][2];
    uint8_t shown[kHallMaxOwn];  // bit k: display k shows on the row
    Os2dSprite names[kHallMaxOwn];
    TextCacheNode* nameNodes[kHallMaxOwn];
    int16_t nameAt[2], rowStep[2];  // the first row's name box and the step to the next row
    int rowCount;
    bool drawable, printRows;
    SswScreen screens[5];
    SswScreenRowBind screenRows[5];
    SswBinding bindings[7];
    HallListView view;
    int32_t idx, max, type, sortIdx, ascend, fSort, fSelect;
    HdListRow rows[kHallMaxOwn];
    HallEntry* chosen;
    bool chosenNew;
    int exitChoice;  // 0 end, 1 edit, 2 view, 3 merged view
    int phase;       // 0 fading in, 1 running, 2 fading out, 3 leaving
    bool reload, sortRequest, listOn, cursorToLast;
};
ListWork* g_list = nullptr;

// The displays of every row, placed from the position groups; without them
// (or the pack entry) the rows keep their values undrawn.
void ListCreateDisplays(ListWork* w, const FileEntry& file) {
    static const char* const kNames[kListDisplays + 2][kListGroupPoints] = {{"no1", "no2"},
                                                                            {"change1", "change2"},
                                                                            {"table1", "table2", "table3"},
                                                                            {"play1", "play2", "play3", "play4"},
                                                                            {"br1", "br_s", "br2", "br3", "br4", "br5"},
                                                                            {"y1", "y2", "y3", "y4"},
                                                                            {"m1", "m2"},
                                                                            {"d1", "d2"},
                                                                            {"no3"},
                                                                            {"name1", "name2"}};
    SswPosGroup groups[kListDisplays + 2];
    for (int k = 0; k < kListDisplays + 2; ++k)
        groups[k] = {kNames[k],
                     uint32_t(k < kListDisplays    ? kListGroupCount[k]
                              : k == kListDisplays ? 1
                                                   : 2),
                     uint32_t(k)};
    SswPosGroupOut out[kListDisplays + 2] = {};
    int16_t(*positions)[2] = hdLoadPositionGroups(file, 5, groups, kListDisplays + 2, out);
    if (!positions) {
        std::printf("hd: the list's position groups are not on the disc; its rows are not drawn\n");
        return;
    }
    const int dx = out[kListDisplays].positions[0][0] - out[0].positions[0][0];
    const int dy = out[kListDisplays].positions[0][1] - out[0].positions[0][1];
    w->rowStep[0] = int16_t(dx), w->rowStep[1] = int16_t(dy);
    w->nameAt[0] = out[kListDisplays + 1].positions[0][0], w->nameAt[1] = out[kListDisplays + 1].positions[0][1];
    for (Os2dSprite& n : w->names) os2dInitPrim(&n, 2);
    for (int r = 0; r < kHallMaxOwn; ++r)
        for (int k = 0; k < kListDisplays; ++k) {
            for (int i = 0; i < kListGroupCount[k]; ++i) {
                w->points[r][k][i][0] = int16_t(out[k].positions[i][0] + r * dx);
                w->points[r][k][i][1] = int16_t(out[k].positions[i][1] + r * dy);
            }
            w->layouts[r][k] = {w->points[r][k], kListGroupCount[k]};
            utlValueDrawAlong(&w->displays[r][k], &w->layouts[r][k], 0x2000, kListFont, 0);
            utlValueDrawSetColor(&w->displays[r][k].display, 51, 51, 51, 255);
        }
    utlSswPosFreeGroups(positions);
    w->drawable = true;
}

void ListDeleteDisplays(ListWork* w) {
    if (!w->drawable) return;
    for (auto& row : w->displays)
        for (auto& d : row) utlValueDrawDelete(&d.display);
    for (TextCacheNode*& n : w->nameNodes) n = pdFaceName(nullptr, n, nullptr, 0, 0, 0, 0, 0);
    w->drawable = false;
}

// A row's values into its displays: lists 0 and 1 show number to ratio, list
// 2 number to machines and the latest date; -1 shows dashes.
void ListSetDisplays(ListWork* w, int r) {
    const HdListRow& row = w->rows[r];
    const NameEntry* name = row.entry ? NameOfRef(w->store, w->view.items[r].nameRef) : nullptr;
    w->nameNodes[r] = pdFaceName(&w->names[r], w->nameNodes[r], name ? utlNameTblName(name) : nullptr, 12, 12,
                                 w->nameAt[0] + r * w->rowStep[0], w->nameAt[1] + r * w->rowStep[1], 0x2000);
    w->names[r].colour.rgba[0] = w->names[r].colour.rgba[1] = w->names[r].colour.rgba[2] = 51;
    w->names[r].colour.rgba[3] = 255;
    w->shown[r] = uint8_t(w->store->currentList == 2 ? 0xE7 : 0x1F);
    for (int k = 0; k < kListDisplays; ++k) {
        ValueDraw* d = &w->displays[r][k].display;
        const int32_t v = row.values[k];
        if (k == 4) {
            utlValueDrawSetRatioAt(d, v, w->points[r][4], 0x2000);
        } else if (v < 0) {
            hdValueDashes(d);
        } else {
            utlValueDrawSetValue(d, v, k == 0 || k == 1 || k >= 5 ? kVdZeros : 0);
        }
    }
}

void ListFillRows(ListWork* w) {
    const int items = w->max < kHallMaxOwn ? w->max : kHallMaxOwn;
    for (int i = 0; i < kHallMaxOwn; ++i) {
        w->rows[i] = HdListRow{};
        if (i < items) hdListRowValues(w->view.items[i].entry, w->store->currentList, &w->rows[i]);
        if (w->drawable && i < items)
            ListSetDisplays(w, i);
        else if (w->drawable)
            w->nameNodes[i] = pdFaceName(nullptr, w->nameNodes[i], nullptr, 0, 0, 0, 0, 0);
    }
    w->rowCount = items;
    w->printRows = true;
}

// The rows, while the list screen is open with its font on and the list on.
void ListDrawRows(ListWork* w) {
    if (!w->drawable || !w->listOn || !utlSswIsOpen(&w->screens[0]) || !utlSswIsFontOn(&w->screens[0])) return;
    Os2dGroup* group = hdModuleGet()->groups[1];
    std::string text;
    for (int r = 0; r < w->rowCount; ++r) {
        if (r) text += " /";
        if (w->nameNodes[r]) {
            os2dEntryPrim(group, &w->names[r]);
            text += " \"";
            const uint16_t* c = w->nameNodes[r]->text;
            for (size_t i = 0; i < sizeof w->nameNodes[r]->text / 2 && c[i]; ++i)
                text += c[i] < 0x80 ? char(c[i]) : '?';
            text += '"';
        }
        for (int k = 0; k < kListDisplays; ++k) {
            if (!(w->shown[r] >> k & 1)) continue;
            utlValueDrawEntry(&w->displays[r][k].display, group);
            text += ' ' + pdFaceText(&w->displays[r][k].display, 1);
        }
    }
    if (!w->printRows) return;
    w->printRows = false;
    std::printf("hd: list rows:%s, first at %d,%d\n", text.c_str(), w->points[0][0][0][0], w->points[0][0][0][1]);
}

void ListBuild(ListWork* w) {
    utlHdataListHalls(w->store, &w->view);
    utlHdataSetSortKey(0, 0);
    utlHdataSort(w->store, &w->view);
    w->max = w->view.count + (w->view.newItem ? 1 : 0);
    w->type = w->store->currentList;
    ListFillRows(w);
    std::printf("hd: list %d: %d halls%s\n", int(w->type), w->view.count, w->view.newItem ? ", new-hall item" : "");
}

// The sort key of each column: lists 0 and 1 end with games per bonus, list 2 with the latest date.
int ListSortKey(int list, int column) {
    if (column < 0) return 0;
    if (list == 2) return column <= 3 ? column : 6;
    return column <= 5 ? column : 5;
}

void ListChoose(ListWork* w, int exitChoice) {
    utlSswGetValues(&w->screens[0]);
    const int at = w->idx < 0 ? 0 : w->idx;
    w->chosen = at < w->max ? w->view.items[at].entry : nullptr;
    w->chosenNew = !w->chosen;
    w->exitChoice = exitChoice;
}

void ListEnd() { g_list->phase = 2; }
void ListSetView() { ListChoose(g_list, 2); }
void ListSetEdit() { ListChoose(g_list, 1); }

void HdstatesListStep(int d) {
    ListWork* w = g_list;
    const int list = hdListStep(w->store, w->store->currentList, d);
    if (list == w->store->currentList) {
        utlSoundCue(3);
        return;
    }
    w->store->currentList = list;
    w->reload = true;
    utlSoundCue(9);
}
void HdstatesListInc() { HdstatesListStep(1); }
void HdstatesListDec() { HdstatesListStep(-1); }
void ListBase() { utlSswRequest(&g_list->screens[0], kSswReqFocus); }
void ListAskExit() {
    utlSswClearFocus();
    HdstatesOpen(&g_list->screens[1]);
}
void ListJudgeExit() {
    // The question takes the pad alone: its CIRCLE must not also reach the
    // list (where it would choose a hall to edit).
    if (hdModuleGet()->unsaved) {
        utlSswClearFocus();
        HdstatesOpen(&g_list->screens[2]);
    } else
        utlSswRequest(&g_list->screens[0], kSswReqContinue);
}
void ListClose() { utlSswRequest(&g_list->screens[0], kSswReqContinue); }
void ListAskClear() { HdstatesOpen(&g_list->screens[3]); }
void ListClear() {
    utlHdataClearLists(g_list->store);
    // Marked unsaved: the save still holds the halls, and an exit that did
    // not ask would have them back at the next start as if never cleared.
    hdSetUnsaved();
    g_list->reload = true;
}
void ListSave() { utlPopupQueue(5, 0, 0); }
void ListLoad() { utlPopupQueue(6, 0, 0); }
void ListSort() {
    ListWork* w = g_list;
    utlSswGetValues(&w->screens[0]);
    utlHdataSetSortKey(ListSortKey(w->store->currentList, w->sortIdx), -1);
    w->ascend = utlHdataSortAscending() ? 1 : 0;
    w->fSort = 1;
    utlSswPutValues(&w->screens[0]);
    utlSswRequest(&w->screens[0], kSswReqKey8);
    w->sortRequest = true;
}
void ListOn() { g_list->listOn = true; }
// The focused hall becomes the current entry (with its list and latest day).
HallEntry* ListTakeCurrent(ListWork* w) {
    utlSswGetValues(&w->screens[0]);
    HallEntry* e = w->idx >= 0 && w->idx < w->max ? w->view.items[w->idx].entry : nullptr;
    if (!e) return nullptr;
    w->store->openEntry = e;
    w->store->popupMode = w->store->currentList;
    const uint16_t latest = ReadU16LE(e->block + kHbLatest);
    uint16_t y = 0;
    uint8_t mo = 0, d = 0;
    if (utlDateIsInRange(latest)) {
        utlDateFromDay(latest, &y, &mo, &d);
        w->store->currentDate = uint32_t(y - 2005) | uint32_t(mo) << 4 | uint32_t(d) << 8;
    }
    return e;
}
void ListMenu() {
    ListWork* w = g_list;
    utlSswClearFocus();
    utlPopupQueue(ListTakeCurrent(w) ? 0 : 1, 0, 0);
}
void ListMenuNew() {
    utlSswClearFocus();
    utlPopupQueue(1, 0, 0);
}
// Sends the focused hall; on the new-hall item there is nothing to send.
void ListSend() {
    if (ListTakeCurrent(g_list)) utlPopupQueue(7, 0, 0);
}
void ListReceive() { utlPopupQueue(9, 0, 0); }
// Merges the focused hall into an own one; on the new-hall item there is
// nothing to merge.
void ListMerge() {
    if (ListTakeCurrent(g_list)) utlPopupQueue(15, 0, 0);
}

const SswEventRow kHdstatesListEvents[] = {
    {"hatcom", "exec", "call-end", ListEnd},        {"hatcom", "exec", "set-view", ListSetView},
    {"hatcom", "exec", "set-edit", ListSetEdit},    {"hatcom", "exec", "p-inc", HdstatesListInc},
    {"hatcom", "exec", "p-dec", HdstatesListDec},   {nullptr, "snd", "mode", HdstatesSoundMode},
    {nullptr, "snd", "modal", HdstatesSoundModal},  {nullptr, "exec", "call-base", ListBase},
    {nullptr, "exec", "call-exit", ListAskExit},    {nullptr, "module", "popup-return", ListAskExit},
    {nullptr, "exec", "judge-exit", ListJudgeExit}, {nullptr, "exec", "call-close", ListClose},
    {nullptr, "exec", "call-clear", ListAskClear},  {nullptr, "exec", "data-clear", ListClear},
    {nullptr, "module", "popup-save", ListSave},    {nullptr, "module", "popup-load", ListLoad},
    {"hatcom", "exec", "sort", ListSort},           {"hatcom", "exec", "list-on", ListOn},
    {nullptr, "exec", "call-menu", ListMenu},       {nullptr, "exec", "call-menu-s", ListMenuNew},
    {nullptr, "module", "popup-dls", ListSend},     {nullptr, "module", "popup-dlr", ListReceive},
    {nullptr, "module", "popup-merge", ListMerge},
};

void ListEnter(HallStore* store, FileEntry* files) {
    auto* w = static_cast<ListWork*>(osMemAlloc(0, sizeof(ListWork), "hdlist", __LINE__));
    if (!w) return;
    std::memset(static_cast<void*>(w), 0, sizeof *w);
    g_list = w;
    w->store = store;
    utlHdataSortInit(&store->names);
    ListBuild(w);
    w->fSelect = 1;
    w->bindings[0] = hdBinding("idx", &w->idx);
    w->bindings[1] = hdBinding("max", &w->max);
    w->bindings[2] = hdBinding("type", &w->type);
    w->bindings[3] = hdBinding("sortIdx", &w->sortIdx);
    w->bindings[4] = hdBinding("ascend", &w->ascend);
    w->bindings[5] = hdBinding("fSort", &w->fSort);
    w->bindings[6] = hdBinding("fSelect", &w->fSelect);
    // The rows' names (and the pop-ups' texts) come from the list's own cache.
    utlStrInit(46, 12, 256, 32);
    ListCreateDisplays(w, files[kHdFileList]);
    ListFillRows(w);
    OpenScreens(files[kHdFileList], w->screens, w->screenRows, 5, 4, kSswReqFocus, 0x1000, w->bindings, 7);
    hdFadeIn();
    utlSoundCue(21);
}

void ListLeave() {
    if (!g_list) return;
    utlSswCloseGroup(4);
    ListDeleteDisplays(g_list);
    utlStrTerm();
    osMemFree(0, g_list);
    g_list = nullptr;
}

void ListFrame() {
    ListWork* w = g_list;
    if (!w) return;
    if (w->sortRequest) {
        w->sortRequest = false;
        utlHdataSort(w->store, &w->view);
        ListFillRows(w);
    }
    ListDrawRows(w);
    if (!w->reload) return;
    w->reload = false;
    ListBuild(w);
    w->idx = w->cursorToLast && w->max > 0 ? w->max - 1 : 0;
    w->cursorToLast = false;
    w->listOn = false;
    // A choice made before the halls were replaced is taken again from the
    // new rows: the hall it held may be gone.
    if (w->exitChoice) {
        w->chosen = w->idx < w->max ? w->view.items[w->idx].entry : nullptr;
        w->chosenNew = !w->chosen;
    }
    utlSswPutValues(&w->screens[0]);
    utlSswRequest(&w->screens[0], kSswReqKey9);
    utlSswRequest(&w->screens[0], kSswReqFocus);
}

void ListLeaveBy(ListWork* w) {
    HdModule* m = hdModuleGet();
    switch (w->exitChoice) {
        case 2:
            if (w->chosen) {
                const bool own = w->store->currentList == 0;
                w->store->openMode = own ? 0 : 3;
                w->store->openEntry = w->chosen;
                if (own)
                    hdSetToday(&m->date);
                else
                    hdSetDateFromHall(w->chosen);
                hdSetNextState(3);
                return;
            }
            m->editCode = 1;
            hdSetNextState(1);
            return;
        case 1:
            if (w->chosen) {
                w->store->openMode = 3;
                w->store->openEntry = w->chosen;
                m->editCode = 3;
            } else {
                m->editCode = 1;
            }
            hdSetNextState(1);
            return;
        case 3:
            hdSetNextState(3);
            return;
        default:
            hdSetNextState(kHdStateEnd);
    }
}

void ListUpdate() {
    ListWork* w = g_list;
    if (!w) return;
    if (hdIsReturnRequested()) {
        hdClearReturn();
        utlSswRequest(&w->screens[0], kSswReqFocus);
    }
    switch (w->phase) {
        case 0:
            if (!hdFadeBusy()) w->phase = 1;
            break;
        case 1:
            // A load or merge that ended in this frame replaced the halls the
            // rows point at; the rows are built anew in this frame's drawing
            // step, and the events wait for them: a choice taken now would
            // hold a hall already freed (and delete it a second time).
            if (w->reload) break;
            utlSswEventDispatch(kHdstatesListEvents, int(sizeof kHdstatesListEvents / sizeof kHdstatesListEvents[0]),
                                1);
            break;
        case 2:
            hdFadeOut();
            hdStopStream();
            w->phase = 3;
            break;
        default:
            if (!hdFadeBusy()) ListLeaveBy(w);
    }
}

// State 1: the settings editor -------------------------------------------------------

struct EditWork {
    HallStore* store;
    FileEntry* files;
    SswScreen screens[10];
    SswScreenRowBind screenRows[10];
    SswBinding bindings[2];
    HallSettings settings;
    NameEntry* remembered;
    int32_t isleMax, sel2;
    int phase;   // 0 fading in, 1 running, 2 leaving, 4 fading out
    int choice;  // 0 cancel, 1 enter, 2 change, 3 delete
    int mode;    // 0 new hall, 1 the hall just entered, 2 an existing hall
    int base;    // the base screen: 1 for an existing hall, else 0
    int count;   // the pop-up's count being edited
    bool counting;
    // Value editing: 0 rate, 1 first machine number, 2..4 excluded digits.
    ValueInput input;
    ValueInputCell cells[4];
    int valueIndex;
    bool inputOn;
    KeyboardField keyboard;
    uint16_t keyboardOut[kNameMaxChars + 2];
    uint16_t keyboardTitle[8];
    int32_t keyboardDone;
    bool keyboardOpen;
    // The count pop-ups 11 and 12 edit (islands or an island's machines).
    uint8_t* countTarget;
    // What the frame draws along the position groups of pack entry 10: the
    // island count, the island table (2 rows of 13) and the hall's name.
    bool drawable;
    ValueDraw islandCount;
    ValueDraw islandTable[kHallMaxIslands];
    Os2dSprite nameSprite;
    TextCacheNode* nameNode;  // &nameText while a name is shown
    TextCacheNode nameText;   // system-font text of its own (the editor has no text cache)
    char drawnText[320];
};
EditWork* g_edit = nullptr;

NameEntry* HdstatesSettingsName(HallStore* s, const HallSettings* st) { return NameOfRef(s, st->nameRef); }

void EditBase() {
    utlSswRequest(&g_edit->screens[g_edit->base], kSswReqFocus);
    utlSswRequest(&g_edit->screens[g_edit->base], kSswReqKey9);
}
void EditChoose(int choice) {
    g_edit->choice = choice;
    utlSswRequest(&g_edit->screens[g_edit->base], kSswReqContinue);
}
void EditMenuNew() {
    utlSswClearFocus();
    HdstatesOpen(&g_edit->screens[2]);
}
void EditMenuEdit() {
    utlSswClearFocus();
    HdstatesOpen(&g_edit->screens[3]);
}
void EditIslands() { utlPopupQueue(11, 0, 0); }
void EditMachines() { utlPopupQueue(12, 0, 0); }
// The editor's questions (leave, change, delete) take the focus alone: the
// base screen, which "call-base" gives the focus again, would otherwise take
// the answer's key as well (CROSS on the leave question asked it again).
// What opens is said, and so is a question the editor's pack lacks.
void EditAsk(int n) {
    SswScreen* s = &g_edit->screens[n];
    if (!s->groups) {
        std::printf("hd: editor question %d is not on the disc\n", n);
        return;
    }
    std::printf("hd: editor asks %s\n", s->name);
    utlSswClearFocus();
    HdstatesOpen(s);
}
void EditJudgeExit() { EditAsk(4); }
void EditEntry() { EditChoose(kHdEditEnter); }
void EditChangeCheck() { EditAsk(5); }
void EditChange() { EditChoose(kHdEditUpdate); }
void EditDeleteCheck() { EditAsk(7); }
void EditDelete() { EditChoose(kHdEditDelete); }
void EditEnd() { g_edit->phase = 2; }
void EditCancel() { EditChoose(kHdEditCancel); }

// Starts pop-up 10 on input n: the rate's first cell runs 5..9, so the rate
// stays within 50..99; an excluded digit may be none (the dash, 10).
void EditValue(int n) {
    EditWork* w = g_edit;
    static const int8_t kDigits[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    static const int8_t kHigh[5] = {5, 6, 7, 8, 9};
    static const int8_t kDigitOrNone[11] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    const ValueInputCell digit{kDigits, 10, 1, 0, 0};
    int count = 0, cursor = 0;
    if (n == 0) {
        w->cells[0] = {kHigh, 5, 1, 0, 0};
        w->cells[1] = digit;
        count = 2;
    } else if (n == 1) {
        for (int i = 0; i < 4; ++i) w->cells[i] = digit;
        count = 4, cursor = 3;
    } else {
        w->cells[0] = {kDigitOrNone, 11, 1, 0, 0};
        count = 1;
    }
    utlValueInputCreate(&w->input, w->cells, count, 12, 200, 120, 0x2400, 10, kVdZeros);
    if (n >= 2) {
        const int8_t c = int8_t(w->settings.excluded[n - 2] > 9 ? 10 : w->settings.excluded[n - 2]);
        utlValueInputSetChars(&w->input, &c);
    } else {
        utlValueInputSetValue(&w->input, n == 0 ? w->settings.rate : w->settings.firstNumber);
    }
    utlValueInputSetCursor(&w->input, 2, cursor);
    w->input.active = 1;
    w->inputOn = true;
    w->valueIndex = n;
    // The input takes the pad alone; the base screen gets it back at the end.
    utlSswClearFocus();
    utlSswSetPos(&w->screens[9], utlValueDrawGetCellX(&w->input.display, w->input.cursor),
                 utlValueDrawGetCellY(&w->input.display, w->input.cursor));
    utlSswRequest(&w->screens[9], kSswReqPlay);
    utlPopupQueue(10, 0, 0);
}
void EditTop() { EditValue(1); }
void EditOut1() { EditValue(2); }
void EditOut2() { EditValue(3); }
void EditOut3() { EditValue(4); }
void EditRatio() { EditValue(0); }
void EditName() {
    utlSswClearFocus();
    utlPopupQueue(14, 0, 0);
    hdHalfFade(128);
}

const SswEventRow kEditEvents[] = {
    {"hetcom", "exec", "menu-new", EditMenuNew},
    {"hetcom", "exec", "call-edit-max", EditIslands},
    {"hetcom", "exec", "call-edit-mach", EditMachines},
    {"hetedit", "exec", "menu-edit", EditMenuEdit},
    {"hetcom", "exec", "call-edit-top", EditTop},
    {"hetcom", "exec", "call-edit-out01", EditOut1},
    {"hetcom", "exec", "call-edit-out02", EditOut2},
    {"hetcom", "exec", "call-edit-out03", EditOut3},
    {nullptr, "exec", "call-edit-name", EditName},
    {nullptr, "exec", "call-edit-ratio", EditRatio},
    {nullptr, "snd", "mode", HdstatesSoundMode},
    {nullptr, "snd", "modal", HdstatesSoundModal},
    {nullptr, "exec", "judge-exit", EditJudgeExit},
    {nullptr, "exec", "call-base", EditBase},
    {nullptr, "exec", "h-entry", EditEntry},
    {nullptr, "exec", "h-edit-check", EditChangeCheck},
    {nullptr, "exec", "h-edit", EditChange},
    {nullptr, "exec", "h-del-check", EditDeleteCheck},
    {nullptr, "exec", "h-del", EditDelete},
    {nullptr, "exec", "call-end", EditEnd},
    {nullptr, "exec", "call-cancel", EditCancel},
};

// The name sprite shows the settings' name, or "NO DATA" in light grey;
// made again whenever the text differs from the one it shows.
void EditShowName(EditWork* w) {
    const NameEntry* name = HdstatesSettingsName(w->store, &w->settings);
    static uint16_t noData[kNameMaxChars + 1];
    if (!noData[0]) osUtf8ToWstr(noData, "NO DATA", kNameMaxChars);
    const uint16_t* text = name ? utlNameTblName(name) : noData;
    if (w->nameNode) {
        size_t i = 0;
        while (i < sizeof w->nameNode->text / 2 && w->nameNode->text[i] == text[i] && text[i]) ++i;
        if (i < sizeof w->nameNode->text / 2 && w->nameNode->text[i] == text[i]) return;
    }
    w->nameNode = pdOwnText(&w->nameSprite, &w->nameText, text, 12, 12, w->nameSprite.x, w->nameSprite.y, 0x2000);
    const uint8_t shade = name ? 255 : 192;
    w->nameSprite.colour.rgba[0] = w->nameSprite.colour.rgba[1] = w->nameSprite.colour.rgba[2] = shade;
    w->nameSprite.colour.rgba[3] = 255;
}

// Places the island count, the island table and the name sprite by the
// position groups of the editor pack's entry 10: "line" the count's two
// digits, "table1" the table's first display, "table2" the next column's
// and "table3" the next row's, "name1" the name. The other groups come with
// them; the value inputs keep their own places.
void EditCreateDisplays(EditWork* w, const FileEntry& file) {
    static const char* const kNames[7][3] = {{"name1", "name2", "name3"},
                                             {"change1", "change2"},
                                             {"line1", "line2"},
                                             {"table1", "table2", "table3"},
                                             {"head1", "head2"},
                                             {"delete1", "delete2"},
                                             {"pad1"}};
    static const uint32_t kCounts[7] = {3, 2, 2, 3, 2, 2, 1};
    SswPosGroup groups[7];
    for (int g = 0; g < 7; ++g) groups[g] = {kNames[g], kCounts[g], uint32_t(g)};
    SswPosGroupOut out[7] = {};
    int16_t(*positions)[2] = hdLoadPositionGroups(file, 10, groups, 7, out);
    if (!positions) {
        std::printf("hd: the editor's position groups are not on the disc; its counts and name are not drawn\n");
        return;
    }
    const int16_t(*line)[2] = out[2].positions;
    const int16_t countOffsets[2][2] = {{0, 0}, {int16_t(line[1][0] - line[0][0]), int16_t(line[1][1] - line[0][1])}};
    utlValueDrawCreate(&w->islandCount, 12, 2, line[0][0], line[0][1], 0x2000, countOffsets, nullptr, 0);
    const int16_t(*table)[2] = out[3].positions;
    const int pitch = utlGfontGetGlyphWidth(13, 0) > 0 ? utlGfontGetGlyphWidth(13, 0) : 8;
    for (int i = 0; i < kHallMaxIslands; ++i) {
        const int column = i % 13, row = i / 13;
        const int x = table[0][0] + column * (table[1][0] - table[0][0]) + row * (table[2][0] - table[0][0]);
        const int y = table[0][1] + column * (table[1][1] - table[0][1]) + row * (table[2][1] - table[0][1]);
        utlValueDrawCreateSpaced(&w->islandTable[i], 13, 2, x, y, 0x2000, pitch, nullptr, 0);
    }
    os2dInitPrim(&w->nameSprite, 2);
    w->nameSprite.x = out[0].positions[0][0];
    w->nameSprite.y = out[0].positions[0][1];
    utlSswPosFreeGroups(positions);
    w->drawable = true;
    EditShowName(w);
}

void EditDeleteDisplays(EditWork* w) {
    if (!w->drawable) return;
    utlValueDrawDelete(&w->islandCount);
    for (ValueDraw& d : w->islandTable) utlValueDrawDelete(&d);
    pdOwnTextFree(&w->nameText);
    w->nameNode = nullptr;
    w->drawable = false;
}

// While the base screen shows with its font on: the island count (the one
// being chosen while its pop-up runs), the machines of the first
// island-count islands, the name. What is drawn is reported when it changes.
void EditFrame() {
    EditWork* w = g_edit;
    if (!w || !w->drawable || !utlSswIsOpen(&w->screens[w->base]) || !utlSswIsFontOn(&w->screens[w->base])) return;
    Os2dGroup* group = hdModuleGet() ? hdModuleGet()->groups[1] : nullptr;
    const bool counting = w->counting && w->countTarget;
    const int islands = counting && w->countTarget == &w->settings.islands ? w->count : w->settings.islands;
    utlValueDrawSetValue(&w->islandCount, islands, kVdZeros);
    if (group) utlValueDrawEntry(&w->islandCount, group);
    std::string text = "islands " + pdFaceText(&w->islandCount, 1) + ", machines";
    for (int i = 0; i < islands && i < kHallMaxIslands; ++i) {
        const uint8_t* machines = &w->settings.machines[i];
        utlValueDrawSetValue(&w->islandTable[i], counting && w->countTarget == machines ? w->count : *machines,
                             kVdZeros);
        if (group) utlValueDrawEntry(&w->islandTable[i], group);
        text += ' ' + pdFaceText(&w->islandTable[i], 1);
    }
    EditShowName(w);
    if (w->nameNode) {
        if (group) os2dEntryPrim(group, &w->nameSprite);
        text += ", name \"" + pdAscii(w->nameNode->text, int(sizeof w->nameNode->text / 2)) + '"';
    }
    if (text == w->drawnText) return;
    std::snprintf(w->drawnText, sizeof w->drawnText, "%s", text.c_str());
    std::printf("hd: editor shows %s\n", w->drawnText);
}

void EditEnter(HallStore* store, FileEntry* files) {
    auto* w = static_cast<EditWork*>(osMemAlloc(0, sizeof(EditWork), "hdedit", __LINE__));
    if (!w) return;
    std::memset(static_cast<void*>(w), 0, sizeof *w);
    g_edit = w;
    w->store = store;
    w->files = files;
    const int code = hdModuleGet()->editCode;
    // Without a current hall there is no block to read the settings from: a new hall.
    if ((code == 2 || code == 3) && store->openEntry) {
        utlHdataReadSettings(&w->settings, store->openEntry->block);
        w->mode = code == 2 ? kHdEditRetry : kHdEditChange;
    } else {
        utlHdataSetDefaults(&w->settings);
        w->mode = kHdEditNew;
    }
    w->remembered = HdstatesSettingsName(store, &w->settings);
    if (w->remembered) utlNameTblAddRef(&store->names, w->remembered);
    w->isleMax = w->settings.islands;
    w->bindings[0] = hdBinding("isleMax", &w->isleMax);
    w->bindings[1] = hdBinding("sel2", &w->sel2);
    EditCreateDisplays(w, files[kHdFileEdit]);
    OpenScreens(files[kHdFileEdit], w->screens, w->screenRows, 10, 8, kSswStartRegister, 0x1000, w->bindings, 2);
    // An existing hall's base screen is the second. Chosen by index: the
    // screens are linked in the player's list by their own addresses, and
    // swapping two of them left the list through freed memory once the
    // editor's work was let go.
    w->base = w->mode == kHdEditChange ? 1 : 0;
    HdstatesOpen(&w->screens[w->base]);
    hdFadeIn();
    utlSoundCue(22);
}

void EditLeave() {
    if (!g_edit) return;
    if (g_edit->inputOn) utlValueDrawDelete(&g_edit->input.display);
    EditDeleteDisplays(g_edit);
    utlSswCloseGroup(8);
    osMemFree(0, g_edit);
    g_edit = nullptr;
}

void EditUpdate() {
    EditWork* w = g_edit;
    if (!w) return;
    hdClearReturn();
    switch (w->phase) {
        case 0:
            if (!hdFadeBusy()) w->phase = 1;
            break;
        case 1:
            utlSswEventDispatch(kEditEvents, int(sizeof kEditEvents / sizeof kEditEvents[0]), 1);
            break;
        case 2:
            if (w->choice != kHdEditEnter) hdStopStream();
            hdFadeOut();
            w->phase = 4;
            break;
        default:
            if (hdFadeBusy()) break;
            HdModule* m = hdModuleGet();
            int32_t unsaved = m->unsaved;
            const int next = hdEditApply(w->store, &w->settings, w->remembered, w->mode, w->choice, &unsaved);
            w->remembered = nullptr;
            m->unsaved = uint8_t(unsaved);
            std::printf("hd: editor choice %d: islands %d, rate %d, next state %d\n", w->choice,
                        int(w->settings.islands), int(w->settings.rate), next);
            hdSetNextState(next);
            w->phase = 5;
    }
}

// Pop-ups 11 and 12: a count cycled by the pad, kept by CIRCLE, dropped by CROSS.
int EditCount(uint8_t* target, int (*step)(int, int)) {
    EditWork* w = g_edit;
    if (!w) return 0;
    if (!w->counting) {
        w->counting = true;
        w->countTarget = target;
        w->count = *target;
        utlSswClearFocus();
        return 1;
    }
    const uint32_t repeat = osPadGetRepeat(), trigger = osPadGetTrigger();
    bool done = false, changed = false;
    if (repeat & (kPadUp | kPadRight)) {
        w->count = step(w->count, 1);
        utlSoundCue(1);
        changed = true;
    } else if (repeat & (kPadDown | kPadLeft)) {
        w->count = step(w->count, -1);
        utlSoundCue(1);
        changed = true;
    } else if (trigger & kPadCircle) {
        *target = uint8_t(w->count);
        utlSoundCue(0);
        done = true;
    } else if (trigger & kPadCross) {
        w->count = *target;
        utlSoundCue(2);
        done = true;
    }
    // The base screen follows the island count as it is being chosen.
    if (changed && target == &w->settings.islands) {
        w->isleMax = w->count;
        utlSswPutValues(&w->screens[w->base]);
        utlSswRequest(&w->screens[w->base], kSswReqKey8);
    }
    if (!done) return 1;
    w->isleMax = w->settings.islands;
    w->counting = false;
    utlSswPutValues(&w->screens[w->base]);
    EditBase();
    return 0;
}

// State 2 and 3: the demonstration and the view ----------------------------------------

struct ViewWork {
    HallStore* store;
    HdMap* map;
    HdCtrl* ctrl;
    bool moved;
    int phase;
    int choice;  // the demonstration's way out: 0 new, 1 retry
    int previousMode, mode;
    bool textCache;  // the view's own text cache (the demonstration has none)
};
ViewWork* g_view = nullptr;
enum ViewMode { kModeTop = 0, kModeMap = 1, kModeEnd = 4, kModeSave = 5 };

SswScreen* Top() { return &g_view->ctrl->screens[0]; }
// Without the view's screens (no pack) there is no top bar to wait for.
bool TopReady() { return !g_view->ctrl->screens[0].movieData || (utlSswIsOpen(Top()) && utlSswIsFontOn(Top())); }
bool TopClosed() { return !utlSswIsOpen(Top()); }
// The map takes the pad only in a frame no screen answered: a panel's key
// (which drops the panel's focus as it sends) must not also move the cursor.
bool MapHasPad() { return !utlSswAnyFocus() && !g_view->ctrl->inputOn; }

bool ViewOpen(HallStore* store, FileEntry* files, int kind) {
    auto* w = static_cast<ViewWork*>(osMemAlloc(0, sizeof(ViewWork), "hdview", __LINE__));
    if (!w) return false;
    std::memset(static_cast<void*>(w), 0, sizeof *w);
    g_view = w;
    w->store = store;
    w->map = hdMapCreate(store, files);
    if (!w->map) return false;
    hdMapSetKind(w->map, kind);
    const uint32_t key = utlHdataGridKey(hdModuleGet()->date, 0, 0);
    hdMapOpen(w->map, &key);
    w->ctrl = hdCtrlCreate(store, files, w->map);
    if (!w->ctrl) return false;
    hdCtrlOpen(w->ctrl, true);
    hdCtrlFace(w->ctrl);
    hdFadeIn();
    return true;
}

// The machine-days the opened map shows, for the record.
void PrintCells(HdMap* map) {
    int column = 0, row = 0;
    for (GridRow* r = utlHdataGridFirstRow(&map->grid); r; r = utlHdataGridNextRow(&map->grid), ++row) {
        column = 0;
        for (GridCell* c = utlHdataGridFirstCell(&map->grid); c; c = utlHdataGridNextCell(&map->grid), ++column) {
            const CellRecord& x = c->record;
            if (!(x.word0 >> 27 & 1)) continue;
            std::printf("hd: map island %d, machine %d (%04u): big %u, regular %u, games %u\n",
                        utlHdataGridKeyIsland(map->key) + column + 1, row + 1, unsigned(x.word0 >> 13 & 0x3FFF) % 10000,
                        unsigned(x.word1 >> 21 & 0x3FF), unsigned(x.word2 & 0x3FF), unsigned(x.word1 & 0x3FFF));
        }
    }
}

void DemoEnter(HallStore* store, FileEntry* files) {
    if (store->openEntry) utlHdataOpen(store, store->openEntry->block, store->openEntry->size);
    if (!ViewOpen(store, files, 3)) return;
    hdMapArrows(g_view->map, false);
    hdMapShowCursor(g_view->map, false);
    utlSoundCue(22);
}

void ViewEnter(HallStore* store, FileEntry* files) {
    switch (store->openMode) {
        case 1:
            utlHdataMergeOverwrite(store, store->openEntry, store->secondEntry);
            break;
        case 2:
            utlHdataMergeKeep(store, store->openEntry, store->secondEntry);
            break;
        default:
            if (store->openEntry) utlHdataOpen(store, store->openEntry->block, store->openEntry->size);
    }
    if (!ViewOpen(store, files, 0)) return;
    // The data panel's texts and the data link's come from the view's cache.
    g_view->textCache = utlStrInit(39, 12, 256, 32) != 0;
    PrintCells(g_view->map);
    g_view->previousMode = 6;
    g_view->mode = kModeMap;
    utlSoundCue(20);
}

void ViewLeave() {
    ViewWork* w = g_view;
    if (!w) return;
    if (w->ctrl) {
        hdCtrlClose(w->ctrl);
        hdCtrlDestroy(w->ctrl);
    }
    hdMapDestroy(w->map);
    if (HdModule* m = hdModuleGet()) utlHdataClose(&m->store);
    if (w->textCache) utlStrTerm();
    osMemFree(0, w);
    g_view = nullptr;
}

void ViewFrame() {
    ViewWork* w = g_view;
    if (!w || !w->ctrl) return;
    if (w->moved) hdCtrlFace(w->ctrl);
    if (TopReady() && w->map->arrowsOn) hdMapPlaceCursor(w->map);
    hdMapDraw(w->map, hdModuleGet()->groups[3]);
    hdCtrlDraw(w->ctrl);
}

void ShowMap(ViewWork* w, bool on) {
    hdMapArrows(w->map, on);
    hdMapShowCursor(w->map, on);
}

// The map's moves and rebuilds of this frame.
void Track(ViewWork* w) {
    const bool rebuilt = hdMapRebuild(w->map);
    if (rebuilt) hdMapArrows(w->map, w->map->arrowsOn);
    w->moved = hdMapCursorMoved(w->map) || rebuilt;
    if (w->moved) hdCtrlIslandChanged(w->ctrl);
}

// The view's work with this frame's screen events handled; `answered`: a
// screen sent some (the map then leaves the pad alone).
ViewWork* ViewEvents(bool* answered) {
    ViewWork* w = g_view;
    if (!w || !w->ctrl) return nullptr;
    *answered = utlSswEventFirst() != nullptr;
    hdCtrlDispatch();
    return w;
}

void DemoUpdate() {
    bool answered = false;
    ViewWork* w = ViewEvents(&answered);
    if (!w) return;
    switch (w->phase) {
        case 0:
            if (!hdFadeBusy() && TopReady()) w->phase = 1;
            break;
        case 1:
            if (hdMapWaveStep(w->map)) break;
            ShowMap(w, true);
            w->phase = 2;
            utlSoundCue(11);
            break;
        case 2: {
            if (w->ctrl->flags & (kHdExitNew | kHdExitRetry)) {
                w->choice = w->ctrl->flags & kHdExitNew ? 0 : 1;
                w->phase = 3;
                break;
            }
            if (!answered && MapHasPad()) {
                const uint32_t trigger = osPadGetTrigger(), repeat = osPadGetRepeat();
                if (trigger & (kPadCircle | kPadCross | kPadStart)) {
                    hdCtrlOpenScreen(w->ctrl, 12);
                    utlSoundCue(9);
                } else {
                    const int page = utlHdataGridPageStep(&w->map->grid);
                    const int dx = repeat & kPadRight  ? 1
                                   : repeat & kPadLeft ? -1
                                   : repeat & kPadR    ? page
                                   : repeat & kPadL    ? -page
                                                       : 0;
                    const int dy = repeat & kPadDown ? 1 : repeat & kPadUp ? -1 : 0;
                    if ((dx || dy) && hdMapStep(w->map, dx, dy)) utlSoundCue(1);
                }
            }
            Track(w);
            break;
        }
        case 3:
            utlSswRequest(Top(), kSswReqContinue);
            ShowMap(w, false);
            w->phase = 4;
            break;
        case 4:
            if (!TopClosed() && w->ctrl->screens[0].movieData) break;
            hdFadeOut();
            w->phase = 5;
            break;
        case 5:
            if (hdFadeBusy()) break;
            if (w->choice == 1) {
                hdModuleGet()->editCode = 2;
                hdSetNextState(1);
            } else {
                hdSetNextState(0);
            }
            w->phase = 6;
    }
}

void OpenPanel(ViewWork* w, HdMapAction a) {
    switch (a) {
        case kHdMapEntry:
            hdCtrlOpenScreen(w->ctrl, 3);
            break;
        case kHdMapFull:
            hdCtrlOpenScreen(w->ctrl, 14);
            break;
        case kHdMapNumber:
            hdCtrlOpenScreen(w->ctrl, 10);
            break;
        case kHdMapMenu:
            hdCtrlOpenScreen(w->ctrl, utlHdataGridColumnsAreIslands(w->map->shown) ? 1 : 2);
            break;
        case kHdMapCalendar:
            hdCtrlOpenScreen(w->ctrl, 7);
            break;
        default:
            break;
    }
}

// Saving the view: the map's scale goes with the hall; the own hall is
// unsaved only when something was changed, a merge always.
void ViewStore(ViewWork* w) {
    HallStore* s = w->store;
    if (!s->open) return;
    std::memcpy(s->open->scale, w->map->scale, kHallScaleSize);
    uint32_t size = 0;
    uint8_t* block = utlHdataExportAll(s, &size);
    if (!block) {
        std::printf("hd: the hall cannot be exported\n");
        return;
    }
    bool stored = false;
    if (s->openEntry)
        stored = utlHdataReplaceEntry(s, s->openEntry, block, size);
    else
        stored = utlHdataAddEntry(0, s, block, size, utlHdataNextOrdinal(s, 0)) != nullptr;
    if (!stored) {
        osMemFree(0, block);
        std::printf("hd: the hall cannot be stored\n");
        return;
    }
    if (s->openMode == 1 || s->openMode == 2 || (s->openMode == 0 && w->ctrl->changed)) hdSetUnsaved();
    std::printf("hd: view saved, %u records\n",
                unsigned(ReadU32LE(s->openEntry ? s->openEntry->block + 8 : block + 8)));
}

void ViewUpdate() {
    bool answered = false;
    ViewWork* w = ViewEvents(&answered);
    if (!w) return;
    switch (w->phase) {
        case 0:
            if (hdFadeBusy() || !TopReady()) break;
            ShowMap(w, true);
            w->phase = 1;
            break;
        case 1: {
            const uint32_t flags = w->ctrl->flags;
            int mode = flags & kHdExitSave ? kModeSave : flags & kHdExitEnd ? kModeEnd : w->mode;
            if (w->mode == kModeTop && mode == w->mode && w->ctrl->mapCall) mode = kModeMap;
            if (w->mode == kModeMap && mode == w->mode && !answered && MapHasPad()) {
                const HdMapAction a = hdMapPad(w->map);
                OpenPanel(w, a);
                if (a == kHdMapGiveUp) mode = kModeTop;
            }
            if (mode != w->mode) {
                w->previousMode = w->mode;
                w->mode = mode;
                if (mode == kModeTop) {
                    hdMapArrows(w->map, false);
                    hdCtrlTopFocus(w->ctrl);
                } else if (mode == kModeMap) {
                    ShowMap(w, true);
                } else {
                    w->phase = 2;
                }
            }
            bool refresh = false;
            if (hdIsReturnRequested()) {
                hdClearReturn();
                refresh = true;
            }
            if (w->map->requested != kHdMapKindNone) {
                hdMapOpen(w->map, nullptr);
                refresh = true;
            }
            const bool rebuilt = hdMapRebuild(w->map);
            if (refresh || rebuilt) {
                hdMapArrows(w->map, w->mode == kModeMap);
                if (hdCtrlRefresh(w->ctrl)) w->mode = kModeTop;
            }
            w->moved = hdMapCursorMoved(w->map) || rebuilt || refresh;
            if (w->moved) {
                hdCtrlIslandChanged(w->ctrl);
                hdMapPlaceCursor(w->map);
            }
            break;
        }
        case 2:
            if (w->mode == kModeSave) ViewStore(w);
            utlSswRequest(Top(), kSswReqContinue);
            hdMapShowCursor(w->map, false);
            w->phase = 3;
            break;
        case 3:
            if (!TopClosed() && w->ctrl->screens[0].movieData) break;
            hdFadeOut();
            hdStopStream();
            w->phase = 4;
            break;
        case 4:
            if (hdFadeBusy()) break;
            hdSetNextState(0);
            w->phase = 5;
    }
}

const HdStateRow kStates[kHdStateEnd] = {
    {ListEnter, ListLeave, ListFrame, ListUpdate}, {EditEnter, EditLeave, EditFrame, EditUpdate},
    {DemoEnter, ViewLeave, ViewFrame, DemoUpdate}, {ViewEnter, ViewLeave, ViewFrame, ViewUpdate},
    {nullptr, nullptr, nullptr, nullptr},
};

}  // namespace

const HdStateRow* hdStateTable() { return kStates; }

void hdListReload() {
    if (g_list) g_list->reload = true;
}

void hdListShow(int list, bool select, bool cursorToLast) {
    if (!g_list) return;
    if (list >= 0 && list < kHallLists) g_list->store->currentList = list;
    g_list->fSelect = select ? 1 : 0;
    g_list->cursorToLast = cursorToLast;
    g_list->reload = true;
}

const HdListRow* hdListRows() { return g_list ? g_list->rows : nullptr; }
const SswScreen* hdEditBaseScreen() { return g_edit ? &g_edit->screens[g_edit->base] : nullptr; }
const SswScreen* hdEditCursorScreen() { return g_edit ? &g_edit->screens[9] : nullptr; }

// A trial merge, closed again at once; when it fits the list leaves for the
// merged view.
bool ListMerge(HallEntry* own, HallEntry* other, int mode) {
    HdModule* m = hdModuleGet();
    if (!m || !other) return false;
    HallStore* s = &m->store;
    const int ok = mode == 1 ? utlHdataMergeOverwrite(s, own, other) : utlHdataMergeKeep(s, own, other);
    utlHdataClose(s);
    if (!ok) return false;
    hdSetDateFromHall(other);
    s->openMode = mode;
    s->openEntry = own;
    s->secondEntry = other;
    if (g_list) {
        g_list->exitChoice = 3;
        g_list->phase = 2;
    }
    return true;
}

bool hdListMergeOverwrite(HallEntry* own, HallEntry* other) { return ListMerge(own, other, 1); }
bool hdListMergeKeep(HallEntry* own, HallEntry* other) { return ListMerge(own, other, 2); }

void hdListRowValues(const HallEntry* e, int list, HdListRow* row) {
    row->entry = e;
    for (int32_t& v : row->values) v = -1;
    row->values[4] = 0;
    if (!e) return;
    const uint8_t* b = e->block;
    row->values[0] = int32_t(e->ordinal) + 1;
    row->values[1] = b[kHbRate];
    row->values[2] = ReadU16LE(b + kHbMachines);
    if (list != 2) {
        row->values[3] = ReadU16LE(b + kHbAverage);
        row->values[4] = ReadU16LE(b + kHbPerBonus);
        return;
    }
    const uint16_t latest = ReadU16LE(b + kHbLatest);
    if (!utlDateIsInRange(latest)) return;
    uint16_t y = 0;
    uint8_t m = 0, d = 0;
    utlDateFromDay(latest, &y, &m, &d);
    row->values[5] = y, row->values[6] = m, row->values[7] = d;
}

int hdEditPopIslands(uint32_t, uint32_t) { return g_edit ? EditCount(&g_edit->settings.islands, hdEditIslandStep) : 0; }

int hdEditPopMachines(uint32_t, uint32_t) {
    if (!g_edit) return 0;
    utlSswGetValues(&g_edit->screens[0]);
    // "sel2" is the screen's value: one outside the islands would count into
    // memory past the machine counts.
    const int island = g_edit->sel2 < 0 || g_edit->sel2 >= kHallMaxIslands ? 0 : g_edit->sel2;
    return EditCount(&g_edit->settings.machines[island], hdEditMachineStep);
}

int hdEditPopValue(uint32_t, uint32_t) {
    EditWork* w = g_edit;
    if (!w || !w->inputOn) return 0;
    const int r = utlValueInputUpdate(&w->input, nullptr);
    if (r == 1 || r == 2) {
        utlSswSetPos(&w->screens[9], utlValueDrawGetCellX(&w->input.display, w->input.cursor),
                     utlValueDrawGetCellY(&w->input.display, w->input.cursor));
        utlSoundCue(r == 1 ? 1 : 5);
        return 1;
    }
    if (r != 3 && r != 4) return 1;
    utlSswRequest(&w->screens[9], kSswReqPause);
    if (r == 3) {
        const int32_t v = int32_t(utlValueInputGetValue(&w->input));
        if (w->valueIndex == 0) {
            w->settings.rate = uint8_t(v);
        } else if (w->valueIndex == 1) {
            w->settings.firstNumber = uint16_t(v);
        } else {
            int8_t c = 10;
            utlValueInputGetChars(&w->input, &c);
            w->settings.excluded[w->valueIndex - 2] = uint8_t(c >= 0 && c <= 9 ? c : 10);
        }
        utlSoundCue(0);
    } else {
        utlSoundCue(2);
    }
    utlValueDrawDelete(&w->input.display);
    w->inputOn = false;
    EditBase();
    return 0;
}

// Pop-up 14: the name list; a name wanted anew goes on to the keyboard (13).
int hdEditPopSelect(uint32_t, uint32_t) {
    EditWork* w = g_edit;
    HdModule* m = hdModuleGet();
    if (!w || !m) return 0;
    NameEntry* old = HdstatesSettingsName(w->store, &w->settings);
    NameEntry* name = old;
    int changed = 0;
    if (hdSelectRun(m->select, w->files, &name, &changed)) return 1;
    if (changed && !name) {
        std::memset(w->keyboardOut, 0, sizeof w->keyboardOut);
        osUtf8ToWstr(w->keyboardTitle, "ホール名", 7);
        w->keyboard = KeyboardField{};
        w->keyboard.description = w->keyboardTitle;
        w->keyboard.initialText = old ? utlNameTblName(old) : nullptr;
        w->keyboard.output = w->keyboardOut;
        w->keyboard.outputLength = kNameMaxChars + 2;  // 12 characters and the end
        w->keyboard.lines = 1;
        w->keyboardDone = 0;
        w->keyboardOpen = osKeyboardOpen(&w->keyboard, 1, &w->keyboardDone) != 0;
        if (w->keyboardOpen) {
            utlPopupQueue(13, 0, 0);
            return 0;
        }
    } else if (changed) {
        if (old) utlNameTblRelease(&w->store->names, old);
        utlNameTblAddRef(&w->store->names, name);
        w->settings.nameRef = utlHdataNameRef(w->store, name);
    }
    hdHalfFade(0);
    EditBase();
    return 0;
}

// Pop-up 13: the typed name joins the name table as the hall's name.
int hdEditPopKeyboard(uint32_t, uint32_t) {
    EditWork* w = g_edit;
    if (!w || !w->keyboardOpen) return 0;
    if (!w->keyboardDone) return 1;
    w->keyboardOpen = false;
    if (w->keyboard.result != 1) {
        hdEditTakeTypedName(w->store, &w->settings, w->keyboardOut);
        char text[64] = {};
        for (int i = 0; i < kNameMaxChars && w->keyboardOut[i]; ++i)
            text[i] = w->keyboardOut[i] < 128 ? char(w->keyboardOut[i]) : '?';
        std::printf("hd: hall name \"%s\"\n", text);
    }
    hdHalfFade(0);
    EditBase();
    return 0;
}
