#include "scene/hideout/HideoutMenuResult.h"

#include <cmath>
#include <cstdio>
#include <string>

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

void HideoutMenuResult::FormatPlayTime(char* out, int size, const char* format, int seconds) {
    char minutes[16], rest[16];
    std::snprintf(minutes, sizeof minutes, "%d", seconds / 60);
    std::snprintf(rest, sizeof rest, "%d", seconds % 60);
    std::string text;
    if (seconds >= 60) {
        const char* args[2] = {minutes, rest};
        text = FormatText(format, args, 2);
    } else {
        const std::string full = format ? format : "";
        const std::string shortened = full.size() > size_t(kMinutesPart) ? full.substr(kMinutesPart) : std::string();
        const char* args[1] = {rest};
        text = FormatText(shortened.c_str(), args, 1);
    }
    if (text.size() > 31) text.resize(31);
    std::snprintf(out, size_t(size), "%s", text.c_str());
}

void HideoutMenuResult::FormatRatio(char* out, int size, const char* format, float ratio) {
    // Truncated to three decimals, never rounded up.
    const float shown = float(std::floor(double(ratio) * 1000.0) * 0.001);
    FormatWithFloat(out, size, format, shown);
}

void HideoutMenuResult::Enter(uint8_t cursor) {
    controller->ShowBackground(0);
    BuildList();
    list->SetCursor(cursor);
}

void HideoutMenuResult::BuildList() {
    uint32_t size = 0;
    frame.Load(MenuResourceManager::GetInstance()->FindSetting(kFrame, &size), size);
    list = new ListBox;
    list->Init();
    frame.AttachList(list, 0, 0);
    FillRows(0);
    frame.Prepare();
    for (uint32_t key : kTabCaptions) GetTabWindow()->SetTabControl(key, list);
    GetTabWindow()->SelectTab(0, 0);
    frame.Open(3, 0);
}

void HideoutMenuResult::AddRow(int label, int value, const char* cell) {
    ListBoxItem* item = list->GetItems()->AddEmptyItem();
    item->SetText(GetMessageTextNumbered(kLabelPrefix, label, 4));
    item->SetValue(value);
    item->GetCells()->At(1)->SetText(cell);
}

void HideoutMenuResult::FillRows(int tab) {
    list->GetItems()->Clear();
    char cell[kCellSize];
    if (tab == 0 || tab == 1) {
        AddRow(kDifficultyRowLabel, 0, DifficultyName(SystemData::GetDifficulty(SystemDataPtr)));
        FormatWithInt(cell, kCellSize, GetMessageTextNumbered(kFormatPrefix, kTotalRowLabel, 4),
                      PlayRecords_GetTotal(PlayRecordsPtr));
        AddRow(kTotalRowLabel, 1, cell);
        FormatPlayTime(cell, kCellSize, GetMessageTextNumbered(kFormatPrefix, kPlayTimeLabel, 4),
                       PlayRecords_GetStat(PlayRecordsPtr, 0));
        AddRow(kPlayTimeLabel, 2, cell);
        int count = 0;
        const uint8_t* ids = MenuResourceManager::GetInstance()->FindTable(kStatList, 1, &count);
        for (int i = 1; i < count; ++i) {
            const int n = ids[i];
            const int v = n == kAltStat ? PlayRecords_GetStatAlt(PlayRecordsPtr, kAltStat + 1)
                                        : PlayRecords_GetStat(PlayRecordsPtr, n + 1);
            FormatWithInt(cell, kCellSize, GetMessageTextNumbered(kFormatPrefix, n, 4), v);
            AddRow(n, i + 2, cell);
        }
    }
    if (tab == 0 || tab == 2) {
        FormatRatio(cell, kCellSize, GetMessageTextNumbered(kFormatPrefix, kRatioLabel, 4),
                    PlayRecords_GetRatio(PlayRecordsPtr));
        AddRow(kRatioLabel, 55, cell);
        for (int i = 0; i < kCounters; ++i) {
            FormatWithInt(cell, kCellSize, GetMessageTextNumbered(kFormatPrefix, kCounterLabel + i, 4),
                          PlayRecords_GetCount(PlayRecordsPtr, i));
            AddRow(kCounterLabel + i, 56 + i, cell);
        }
    }
    list->SetCursor(0);
    ShowHelp();
}

void HideoutMenuResult::ShowHelp() { GetGuideOverlay()->SetPartText(0, nullptr); }

void HideoutMenuResult::Update(float dt) {
    const int tab = GetTabWindow()->GetCurrentTab();
    frame.Update(dt);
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
    if (!list) return;
    list->Term();
    delete list;
    list = nullptr;
    GetTabWindow()->Reset();
}
