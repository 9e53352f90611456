/*
 * Fills a list with the play records, one group or both depending on the tab. Enter builds the
 * list and frame once; when the tab changes, Update has FillRows clear and rewrite that same list.
 * Labels and formats come from the controller's HideoutResultTexts, which keeps each looked-up
 * text by row number. Its Load goes through the same rows as FillRows ahead of time, so a row
 * added to one belongs in the other; otherwise its text is looked up only when the row is first
 * written.
 */
#include "scene/hideout/HideoutMenuResult.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "host/GameData.h"
#include "host/GuideOverlay.h"
#include "host/ListBox.h"
#include "host/MessageWindow.h"
#include "host/PlayRecords.h"
#include "host/SystemData.h"
#include "host/TabWindow.h"
#include "scene/common/StaticInit.h"
#include "scene/common/menu/MenuResourceManager.h"
#include "scene/hideout/HideoutMenuController.h"

OVERLAY_STATIC_INIT_PLAIN()

constexpr uint32_t HideoutMenuResult::kTabCaptions[3];

namespace {
constexpr int kDifficultyRowLabel = 100;
constexpr int kTotalRowLabel = 101;
constexpr int kPlayTimeLabel = 0;
constexpr int kRatioLabel = 60;
constexpr int kCounterLabel = 61;
constexpr int kCounters = 34;
constexpr int kAltStat = 43;
constexpr int kMinutesPart = 3;  // "%s:" before the seconds of the play-time format

}  // namespace

HideoutMenuResult::~HideoutMenuResult() { Leave(); }

const char* HideoutMenuResult::DifficultyName(int difficulty) {
    static const char* const kNames[4] = {"CMN_EASY", "CMN_NORMAL", "CMN_HARD", "CMN_EXTRA-HARD"};
    // Outside the four difficulties there is no name to show.
    if (difficulty < 0 || difficulty > 3) return "";
    return MessageTable::GetTextByLabel(kNames[difficulty]);
}

// Hours are not split off: 3725 seconds give the arguments 62 and 5. The numbers are not padded
// here, so 125 seconds pass 2 and 5.
void HideoutMenuResult::FormatPlayTime(char* out, int size, const char* format, int seconds) {
    char minutes[16], rest[16];
    *std::to_chars(minutes, minutes + sizeof minutes - 1, seconds / 60).ptr = '\0';
    *std::to_chars(rest, rest + sizeof rest - 1, seconds % 60).ptr = '\0';
    // At most 31 characters, whatever the room.
    const int cut = size > 32 ? 32 : size;
    if (seconds >= 60) {
        const char* args[2] = {minutes, rest};
        FillCut(out, cut, format, args, 2);
    } else {
        // Under a minute the first three characters of the format are skipped and only the seconds
        // are filled in. This relies on the format opening with the minutes part; a null format,
        // or one of three characters or fewer, leaves an empty one.
        const char* shortened = format && std::strlen(format) > size_t(kMinutesPart) ? format + kMinutesPart : "";
        const char* args[1] = {rest};
        FillCut(out, cut, shortened, args, 1);
    }
}

// For example, 0.9996 becomes 999.6, is floored to 999 and shown as 0.999, where rounding to three
// decimals would claim 1.000.
void HideoutMenuResult::FormatRatio(char* out, int size, const char* format, float ratio) {
    // Truncated to three decimals, never rounded up.
    const float shown = float(std::floor(double(ratio) * 1000.0) * 0.001);
    FormatWithFloat(out, size, format, shown);
}

void HideoutMenuResult::Enter(uint8_t cursor) {
    controller->ShowBackground(0);
    BuildList();
    // After BuildList, since FillRows sets the cursor to 0.
    list->SetCursor(cursor);
}

// Does not free an earlier list, so Leave has to run before it is called again.
void HideoutMenuResult::BuildList() {
    uint32_t size = 0;
    frame.Load(MenuResourceManager::GetInstance()->FindSetting(kFrame, &size), size);
    list = new ListBox;
    list->Init();
    frame.AttachList(list, 0, 0);
    FillRows(0);
    frame.Prepare();
    // The three tabs share one list; only its rows differ.
    for (uint32_t key : kTabCaptions) GetTabWindow()->SetTabControl(key, list);
    GetTabWindow()->SelectTab(0, 0);
    frame.Open(3, 0);
}

void HideoutResultTexts::Load() {
    // This row has no format: its cell is the difficulty's name as it stands.
    Label(kDifficultyRowLabel);
    auto row = [this](int n) { Format(n), Label(n); };
    row(kTotalRowLabel);
    row(kPlayTimeLabel);
    int count = 0;
    const uint8_t* ids = MenuResourceManager::GetInstance()->FindTable(HideoutMenuResult::kStatList, 1, &count);
    // Starts at 1, as FillRows does, so entry 0 of the table never becomes a row.
    for (int i = 1; i < count; ++i) row(ids[i]);
    row(kRatioLabel);
    for (int i = 0; i < kCounters; ++i) row(kCounterLabel + i);
}

const std::string& HideoutResultTexts::Read(Text* t, uint32_t prefix, int n) {
    // The read flag, not the text, marks an entry as looked up, so a text that turns out empty is
    // not asked for again.
    if (!t->read) t->text = GetMessageTextNumbered(prefix, n, 4);
    t->read = true;
    return t->text;
}
// Numbers outside 0 to 255 share the spare entry, which is read afresh for each call. A reference
// to it therefore holds its text only until the next out-of-range label or format is asked for.
const std::string& HideoutResultTexts::LabelText(int n) {
    spare_.read = false;
    return Read(n >= 0 && n < 256 ? &labels_[n] : &spare_, HideoutMenuResult::kLabelPrefix, n);
}
const char* HideoutResultTexts::Format(int n) {
    spare_.read = false;
    return Read(n >= 0 && n < 256 ? &formats_[n] : &spare_, HideoutMenuResult::kFormatPrefix, n).c_str();
}

void HideoutMenuResult::AddRow(HideoutResultTexts* texts, int label, int value, std::string_view cell) {
    ListBoxItem* item = list->GetItems()->AddEmptyItem();
    item->SetText(std::string_view(texts->LabelText(label)));
    item->SetValue(value);
    item->GetCells()->At(1)->SetText(cell);
}

// Tab 0 writes both groups, tab 1 the first and tab 2 the second. Row values do not depend on the
// tab: 0 to 2 are the fixed rows, listed stats start at 3, the ratio is 55 and the counters run
// from 56 to 89. That leaves room for 52 listed stats before values would collide.
void HideoutMenuResult::FillRows(int tab) {
    HideoutResultTexts* texts = controller->ResultTexts();
    list->GetItems()->Clear();
    char cell[kCellSize];
    if (tab == 0 || tab == 1) {
        AddRow(texts, kDifficultyRowLabel, 0, DifficultyName(SystemData::GetDifficulty(SystemDataPtr)));
        size_t length = FormatWithInt(cell, kCellSize, texts->Format(kTotalRowLabel), PlayRecords_GetTotal(PlayRecordsPtr));
        AddRow(texts, kTotalRowLabel, 1, {cell, length});
        FormatPlayTime(cell, kCellSize, texts->Format(kPlayTimeLabel), PlayRecords_GetStat(PlayRecordsPtr, 0));
        // FormatPlayTime returns no length, so this cell is read up to its terminator.
        AddRow(texts, kPlayTimeLabel, 2, cell);
        int count = 0;
        const uint8_t* ids = MenuResourceManager::GetInstance()->FindTable(kStatList, 1, &count);
        for (int i = 1; i < count; ++i) {
            const int n = ids[i];
            // Stat 0 is the play time shown above, so row n reads stat n + 1. Row 43 reads index
            // 44 through the other getter.
            const int v = n == kAltStat ? PlayRecords_GetStatAlt(PlayRecordsPtr, kAltStat + 1)
                                        : PlayRecords_GetStat(PlayRecordsPtr, n + 1);
            length = FormatWithInt(cell, kCellSize, texts->Format(n), v);
            AddRow(texts, n, i + 2, {cell, length});
        }
    }
    if (tab == 0 || tab == 2) {
        FormatRatio(cell, kCellSize, texts->Format(kRatioLabel), PlayRecords_GetRatio(PlayRecordsPtr));
        AddRow(texts, kRatioLabel, 55, cell);
        for (int i = 0; i < kCounters; ++i) {
            const size_t length =
                FormatWithInt(cell, kCellSize, texts->Format(kCounterLabel + i), PlayRecords_GetCount(PlayRecordsPtr, i));
            AddRow(texts, kCounterLabel + i, 56 + i, {cell, length});
        }
    }
    list->SetCursor(0);
    ShowHelp();
}

void HideoutMenuResult::ShowHelp() { GetGuideOverlay()->SetPartText(0, nullptr); }

void HideoutMenuResult::Update(float dt) {
    const int tab = GetTabWindow()->GetCurrentTab();
    frame.Update(dt);
    // Refills only on a change, because FillRows also moves the cursor back to the top.
    if (GetTabWindow()->GetCurrentTab() != tab) FillRows(GetTabWindow()->GetCurrentTab());
    if (frame.IsReady() && frame.cancelled) {
        controller->OpenMenu(HideoutMenuId::kTop);
        controller->RequestPop();
        PlayHideoutSound(HideoutSound::kBack);
        frame.Confirm();
    }
}

void HideoutMenuResult::Draw() {
    GetTabWindow()->Draw();
    if (list) list->Draw();
}

void HideoutMenuResult::SetupGuide() {
    SetupStandardGuide("AHI_0032", false);
    GetGuideOverlay()->SetPartHidden(8);
    ShowHelp();
}

void HideoutMenuResult::Leave() {
    // The list marks whether the menu is built, so a second call, such as the destructor's, leaves
    // the tab window alone.
    if (!list) return;
    list->Term();
    delete list;
    list = nullptr;
    GetTabWindow()->Reset();
}
