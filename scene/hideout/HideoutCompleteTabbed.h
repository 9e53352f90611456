// The design the crime, heat-action, mini-game and title lists share: a
// tabbed list (tab 0 all entries, one tab per category), each row its name
// or a question mark while undiscovered, a count cell, a new mark, the help
// text of the row under the cursor, a header count, a count for the tab and
// the complete stamp. Each list gives its table of values and its entries.
#pragma once
#include "scene/hideout/HideoutCompleteBase.h"

class ListBoxItem;

struct CompletionListTable {
    uint32_t titleKey;
    uint32_t frameEntry;
    const char* captionLabel;
    uint32_t tabPrefix;
    int tabNumbers[6];
    int tabCount;
    const char* undiscoveredText;  // null: undiscovered rows have no text of their own
    int markMetricX, markMetricY;
    int subMetricX, subMetricY;
};

class HideoutCompleteTabbed : public HideoutCompleteBase {
public:
    explicit HideoutCompleteTabbed(const CompletionListTable& table) : table_(table) {}
    void Enter(uint8_t cursor) override;
    void Draw() override;
    void SetupGuide() override;
    void DrawRow(int row, int x, int y, const Color* colour) override;
    void BuildList() override;
    void OnTabChanged(int tab) override;
    // `row` -1: the first row.
    void ShowHelp(int row);
    int Last() const { return last; }

    int32_t last = -1;

protected:
    // The entries in list order, each with its value.
    virtual int EntryCount() const = 0;
    virtual int EntryValue(int index) const = 0;
    // Tab (1..) of an entry; whether its row exists at all.
    virtual int EntryTab(int value) const = 0;
    virtual bool EntryListed(int value) const { return value >= 0; }
    virtual bool Discovered(int value) const = 0;
    virtual const char* Name(int value) const = 0;
    // Cell 1 of a row.
    virtual void FillCell(int value, bool discovered, ListBoxItem* item) const = 0;
    virtual const char* Help(int value) const = 0;
    virtual bool IsNew(int value) const = 0;
    virtual void ClearNew(int value) const = 0;
    // Whether the entry the cursor left has its new mark cleared.
    virtual bool ClearOnLeave(int value) const { return IsNew(value); }
    virtual void HeaderCounts(int* done, int* total) const = 0;
    virtual void TabCounts(int tab, int* done, int* total) const = 0;
    // Before `Load`: the records of the list's setting table.
    virtual void Load() {}

    // The question-mark text of undiscovered cells, looked up once a fill:
    // a list of a hundred rows would otherwise look it up a hundred times.
    const char* question_ = "";

private:
    static void OnCursor(void* context, ListBox* list, ListBoxItem* item);
    const CompletionListTable& table_;
    // The current tab's counts for its stamp, read as the tab is filled:
    // nothing is done while the list is open, and the stamp is drawn each frame.
    int stampDone_ = 0;
    int stampTotal_ = 0;
};

// Menu 8: the heat actions of the setting table (12-byte records).
class HideoutCompleteHeat : public HideoutCompleteTabbed {
public:
    static const CompletionListTable kTable;
    HideoutCompleteHeat() : HideoutCompleteTabbed(kTable) {}
    int RecordCount() const { return count; }

    const uint8_t* records = nullptr;
    int32_t count = 0;

protected:
    void Load() override;
    int EntryCount() const override { return count; }
    int EntryValue(int index) const override { return index; }
    int EntryTab(int value) const override;
    bool EntryListed(int value) const override;
    bool Discovered(int value) const override;
    const char* Name(int value) const override;
    void FillCell(int value, bool discovered, ListBoxItem* item) const override;
    const char* Help(int value) const override;
    bool IsNew(int value) const override { return ActionIsNew(value) != 0; }
    void ClearNew(int value) const override { ClearActionNew(value); }
    void HeaderCounts(int* done, int* total) const override;
    void TabCounts(int tab, int* done, int* total) const override;
};

// Menu 10: the mini-games of the setting table, all listed by name.
class HideoutCompleteMiniGame : public HideoutCompleteTabbed {
public:
    static const CompletionListTable kTable;
    HideoutCompleteMiniGame() : HideoutCompleteTabbed(kTable) {}

    const uint8_t* records = nullptr;
    int32_t count = 0;

protected:
    void Load() override;
    int EntryCount() const override { return count; }
    int EntryValue(int index) const override { return index; }
    int EntryTab(int value) const override;
    bool Discovered(int) const override { return true; }
    const char* Name(int value) const override;
    void FillCell(int value, bool discovered, ListBoxItem* item) const override;
    const char* Help(int value) const override;
    bool IsNew(int value) const override { return GameIsNew(value) != 0; }
    void ClearNew(int value) const override { ClearGameNew(value); }
    void HeaderCounts(int* done, int* total) const override;
    void TabCounts(int tab, int* done, int* total) const override;
};

// Menu 11: the crimes by category; a row's value is category x 100 + crime.
class HideoutCompleteCrime : public HideoutCompleteTabbed {
public:
    static const CompletionListTable kTable;
    HideoutCompleteCrime() : HideoutCompleteTabbed(kTable) {}

protected:
    int EntryCount() const override;
    int EntryValue(int index) const override;
    int EntryTab(int value) const override { return value / 100 + 1; }
    bool Discovered(int value) const override { return CrimeCleared(value / 100, value % 100) != 0; }
    const char* Name(int value) const override;
    void FillCell(int value, bool discovered, ListBoxItem* item) const override;
    const char* Help(int value) const override;
    bool IsNew(int value) const override { return CrimeIsNew(value / 100, value % 100) != 0; }
    void ClearNew(int value) const override { ClearCrimeNew(value / 100, value % 100); }
    void HeaderCounts(int* done, int* total) const override;
    void TabCounts(int tab, int* done, int* total) const override;
};

// Menu 9: the honour titles 0-99 of the honour record by category; a held
// title wears its category's badge.
class HideoutCompleteShogo : public HideoutCompleteTabbed {
public:
    static const CompletionListTable kTable;
    HideoutCompleteShogo() : HideoutCompleteTabbed(kTable) {}
    void DrawRow(int row, int x, int y, const Color* colour) override;
    // The title's category 0-3, -1 for an id without an entry.
    static int Category(int title);

protected:
    int EntryCount() const override;
    int EntryValue(int index) const override { return index; }
    int EntryTab(int value) const override { return Category(value) + 1; }
    bool Discovered(int value) const override;
    const char* Name(int value) const override;
    void FillCell(int value, bool discovered, ListBoxItem* item) const override;
    const char* Help(int value) const override;
    bool IsNew(int value) const override { return TitleIsNew(value) != 0; }
    void ClearNew(int value) const override { ClearTitleNew(value); }
    // A held title is marked seen when left, new or not.
    bool ClearOnLeave(int value) const override { return Discovered(value); }
    void HeaderCounts(int* done, int* total) const override;
    void TabCounts(int tab, int* done, int* total) const override;
};
