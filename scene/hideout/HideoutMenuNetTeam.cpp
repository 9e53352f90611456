/*
 * Shows the network profile as a list box that holds either ten profile rows or the rows of a
 * record table, chosen by the tab window. Enter reads the points and finds the record table once;
 * BuildList then makes a fresh list, loads the tab's frame setting and lets FillRows write the
 * rows. Update compares the tab before and after the frame's update and rebuilds on a change. The
 * value stored in a row comes back through OnCursor to ShowHelp, which picks the help line from
 * it, so values must stay row or record indices.
 */
#include "scene/hideout/HideoutMenuNetTeam.h"

#include <string>

#include "common/bytes/Bytes.h"
#include "host/BattleRecords.h"
#include "host/GameData.h"
#include "host/GuideOverlay.h"
#include "host/ListBox.h"
#include "host/MessageWindow.h"
#include "host/ProfileView.h"
#include "host/NetState.h"
#include "host/Pad.h"
#include "host/PlayerData.h"
#include "host/TabWindow.h"
#include "scene/common/StaticInit.h"
#include "scene/common/menu/MenuResourceManager.h"
#include "scene/hideout/HideoutMenuController.h"

OVERLAY_STATIC_INIT_PLAIN()

constexpr uint32_t HideoutMenuNetTeam::kTabCaptions[2];
constexpr int HideoutMenuNetTeam::kRankThresholds[9];

namespace {
constexpr int kProfileRows = 10;
constexpr int kTextSize = 64;
constexpr int kStyleRecordType = 2;
constexpr int kStyleShownAs = 25;  // style 11 is named by style 25's name in a row
// Indexed by row value, so it needs kProfileRows entries in row order. The rows from 2 on share a
// text in pairs: rows 2 and 3 both use YB0_0040.
const char* const kProfileHelp[] = {"YB0_0038", "YB0_0039", "YB0_0040", "YB0_0040", "YB0_0041",
                                    "YB0_0041", "YB0_0042", "YB0_0042", "YB0_0043", "YB0_0043"};
}  // namespace

// Leave nulls the pointers it frees, so this does no harm after an explicit Leave.
HideoutMenuNetTeam::~HideoutMenuNetTeam() { Leave(); }

// Returns 0 to 9. For example, 640 points pass 500 but not 650 and give 5; 1250 or more give 9,
// and anything below 100 gives 0. The bound is tested before the table is read, which keeps index
// 9 out of it.
int HideoutMenuNetTeam::RankOf(int points) {
    int rank = 0;
    while (rank < 9 && points >= kRankThresholds[rank]) ++rank;
    return rank;
}

// The view and its data are overwritten without being freed, so a second Enter needs a Leave
// before it.
void HideoutMenuNetTeam::Enter(uint8_t cursor) {
    data = new NetProfileData;
    view = new NetProfileView(1);
    view->shown = 0;
    view->Init(data, 0);
    controller->ShowBackground(0);
    // Only the pointer is kept, and FillRows and ShowHelp read through it later, so the table must
    // stay loaded while the menu is open.
    records = MenuResourceManager::GetInstance()->FindTable(kRecordTable, kRecordSize, &recordCount);
    // Must come before BuildList, whose first row turns the points into a rank.
    points = NetTeam::GetPoints(NetTeamPtr);
    BuildList(0, false);
    // Has to follow BuildList, because FillRows puts the cursor back to 0.
    list->SetCursor(cursor);
}

// Needs the view made by Enter. The old list is terminated and deleted first, and the tab window
// is reset because that list was registered with it.
void HideoutMenuNetTeam::BuildList(int newTab, bool animate) {
    if (list) {
        list->Term();
        delete list;
    }
    GetTabWindow()->Reset();
    // Set before FillRows: that gets the tab as an argument, but the ShowHelp call at its end
    // reads the member.
    tab = newTab;
    list = new ListBox;
    list->Init();
    if (animate) view->animate = 1;
    uint32_t size = 0;
    if (tab == 1)
        view->ShowPage1(0);
    else
        view->ShowPage0(0);
    frame.Load(MenuResourceManager::GetInstance()->FindSetting(tab == 1 ? kFrameTab1 : kFrameTab0, &size), size);
    frame.AttachList(list, 0, 0);
    list->SetCursorCallback(&OnCursor, this);
    list->SetDrawCallback(&DrawRow, this);
    FillRows(tab);
    frame.Prepare();
    // Both captions get the same list, since one list exists at a time and its rows are replaced
    // when the tab changes.
    for (uint32_t key : kTabCaptions) GetTabWindow()->SetTabControl(key, list);
    GetTabWindow()->SelectTab(tab, 0);
    frame.Open(3, animate ? 1 : 0);
}

// The item's own text is the row's name and cell 1 holds its value. Clearing first lets the same
// list be filled again.
void HideoutMenuNetTeam::FillRows(int which) {
    ListBoxItems* items = list->GetItems();
    items->Clear();
    char cell[kTextSize];
    if (which == 0) {
        const int record = NetProgress::CurrentRecord(NetStatePtr);
        for (int r = 0; r < kProfileRows; ++r) {
            ListBoxItem* item = items->AddEmptyItem();
            item->SetText(GetMessageTextNumbered(kTexts, 82 + r, 4));
            item->SetValue(r);
            std::string text;
            if (r == 0) {
                // The rank picks one of the texts 41 to 50: with 650 points RankOf gives 6 and the
                // row shows text 47.
                text = GetMessageTextNumbered(kTexts, 41 + RankOf(points), 4);
            } else if (r == 1) {
                FormatWithInt(cell, kTextSize, GetMessageTextNumbered(kTexts, 99, 4), points);
                text = cell;
            } else if (r <= 3) {
                // Rows 2 to 9 come in pairs, and the subtraction makes the index 0 or 1 within a
                // pair: row 3 asks for entry 1, as do rows 5, 7 and 9.
                FormatWithInt(cell, kTextSize, MessageTable::GetTextByLabel("YD0_0040"),
                              NetProgress::GetRecordA(NetStatePtr, record, r - 2));
                text = cell;
            } else if (r <= 5) {
                FormatCount(cell, kTextSize, NetProgress::GetRecordB(NetStatePtr, record, r - 4), 25, 2);
                text = cell;
            } else if (r <= 7) {
                FormatCount(cell, kTextSize, NetProgress::GetRecordC(NetStatePtr, record, r - 6), 30, 2);
                text = cell;
            } else {
                FormatCount(cell, kTextSize, NetProgress::GetReached(NetStatePtr, record, r - 8) + 1, 21, 2);
                text = cell;
            }
            item->GetCells()->At(1)->SetText(text.c_str());
        }
    } else {
        for (int j = 0; j < recordCount; ++j) {
            // Records lie 20 bytes apart, so record 2 starts at byte 40. The fields are a signed
            // type at 0, text keys for row and cell at 4 and 8, and two 16-bit values at 16 and
            // 18.
            const uint8_t* r = records + kRecordSize * size_t(j);
            const int type = ReadS32LE(r);
            const char* rowFormat = MessageTable::GetText(ReadU32LE(r + 4));
            const char* cellFormat = MessageTable::GetText(ReadU32LE(r + 8));
            const int a = ReadU16LE(r + 16), b = ReadU16LE(r + 18);
            ListBoxItem* item = items->AddEmptyItem();
            item->SetValue(j);
            std::string row, cellText;
            // This type puts names, not numbers, into its texts, so it cannot use FormatWithInt.
            // The row gets a style name and the number b, the cell a style name alone; for style
            // 11 the two names differ, as only the row takes the substitute.
            if (type == kStyleRecordType) {
                char number[16];
                FormatIntWide(number, sizeof number, b);
                const char* rowArgs[2] = {MessageTable::GetTextByLabel(GetStyleNameOf(a == 11 ? kStyleShownAs : a)),
                                          number};
                const char* cellArgs[1] = {MessageTable::GetTextByLabel(GetStyleNameOf(a))};
                row = FormatText(rowFormat, rowArgs, 2);
                cellText = FormatText(cellFormat, cellArgs, 1);
            } else {
                FormatWithInt(cell, kTextSize, rowFormat, a);
                row = cell;
                FormatWithInt(cell, kTextSize, cellFormat, b);
                cellText = cell;
            }
            // Cut to 63 bytes, the room the cell buffer gives the other record types beside its
            // terminator.
            item->SetText(row.substr(0, kTextSize - 1).c_str());
            item->GetCells()->At(1)->SetText(cellText.substr(0, kTextSize - 1).c_str());
            // The record's position in the table is what identifies it to NetTeam, so reordering
            // the table would change which records count as done.
            item->SetEnabled(NetTeam::IsRecordDone(NetTeamPtr, j) ? 1 : 0);
        }
    }
    list->SetCursor(0);
    // The record table may be empty; then there is no first item, and -1 makes ShowHelp clear the
    // line.
    ListBoxItem* first = items->At(0);
    ShowHelp(first ? first->GetValue() : -1);
}

// Takes a row's value, not its cursor position. A negative value stands for the first row, and
// with no list or no rows the help is cleared.
void HideoutMenuNetTeam::ShowHelp(int value) {
    GuideOverlay* guide = GetGuideOverlay();
    if (value < 0) {
        ListBoxItem* first = list ? list->GetItems()->At(0) : nullptr;
        if (!first) {
            guide->SetPartText(0, nullptr);
            return;
        }
        value = first->GetValue();
    }
    const char* label = nullptr;
    if (tab == 1) {
        if (value < recordCount) {
            const int type = ReadS32LE(records + kRecordSize * size_t(value));
            // Asked before the type, so a finished record shows the same help whatever its type.
            // An unfinished one of a type outside 1 to 4 gets no help.
            if (NetTeam::IsRecordDone(NetTeamPtr, value))
                label = "YB0_0047";
            else if (type == 1)
                label = "YB0_0044";
            else if (type == 2)
                label = "YB0_0045";
            else if (type == 3 || type == 4)
                label = "YB0_0046";
        }
    } else if (value < kProfileRows) {
        label = kProfileHelp[value];
    }
    guide->SetPartText(0, label ? MessageTable::GetTextByLabel(label) : nullptr);
}

void HideoutMenuNetTeam::OnCursor(void* context, ListBox*, ListBoxItem* item) {
    static_cast<HideoutMenuNetTeam*>(context)->ShowHelp(item ? item->GetValue() : -1);
}

void HideoutMenuNetTeam::DrawRow(void*, const ListBoxRowDraw*, int, int) {}

void HideoutMenuNetTeam::Update(float dt) {
    // The tab can change inside the frame's update, so it is read on both sides of it. In a frame
    // that changes tab, a cancel is not looked at.
    const int before = GetTabWindow()->GetCurrentTab();
    frame.Update(dt);
    const int now = GetTabWindow()->GetCurrentTab();
    if (now != before) {
        BuildList(now, true);
        ShowHelp(-1);
    } else if (frame.IsReady() && frame.cancelled) {
        controller->OpenMenu(HideoutMenuId::kTop);
        controller->RequestPop();
        PlayHideoutSound(HideoutSound::kBack);
    }
    if (view) view->Update(dt);
}

void HideoutMenuNetTeam::Draw() {
    GetTabWindow()->Draw();
    if (list) list->Draw();
    if (view) view->Draw();
}

void HideoutMenuNetTeam::SetupGuide() {
    ResetGuideParts();
    GuideOverlay* guide = GetGuideOverlay();
    guide->SetPartText(6, MessageTable::GetTextByLabel(controller->GetMode() != 0 ? "YC0_0044" : "YC0_0043"));
    guide->ClearButtons();
    guide->AddButton(kPadCross, 1);
    ShowHelp(-1);
}

void HideoutMenuNetTeam::Leave() {
    if (view) {
        view->Term();
        delete view;
        view = nullptr;
    }
    // Freed after the view, which was given this pointer in Init.
    delete data;
    data = nullptr;
    if (list) {
        list->Term();
        delete list;
        list = nullptr;
        GetTabWindow()->Reset();
    }
}
