// hostcore's menu page: the base of the network menus' pages. It keeps a
// page state that changes (after an optional delay of frames) through
// ChangeState, calling the page's EnterState when the change takes effect;
// a cursor row moved with UP/DOWN; and part operations on the page's
// layouts (parts are the layout's nodes by id).
#pragma once
#include <boost/shared_ptr.hpp>
#include <cstdint>

#include "host/Layout.h"
#include "host/ItemWindow.h"
#include "host/ListBox.h"

class MenuPage {
public:
    MenuPage();
    virtual ~MenuPage();
    // Called when a state change takes effect; stores the state.
    virtual void EnterState(int state) { pageState = state; }

    void SetLayout(const CseRef& background, const CseRef& foreground);
    void ChangeState(int state, int delayFrames, int flags);
    // Counts a delayed change down and applies it.
    void Update(float dt);
    // A state change is waiting.
    bool IsBusy() const { return pendingState_ >= 0; }
    void Close();
    void SetupCursor(int count, int visible, int wrap, int step, int page);
    // The row after the pad's UP/DOWN, within 0..count-1.
    int MoveCursor(int row, int count);
    void RestartPart(CSE* layout, int part, uint32_t anim);
    void SetPartOffset(CSE* layout, int part, float x, float y);
    bool IsPartStopped(CSE* layout, int part);
    void SetPartLabel(CSE* layout, int part, const char* label);
    void PutPartText(CSE* layout, int part, const char* text);
    // The text of label `prefix`_`number` (four digits).
    void SetPartLabelNumbered(CSE* layout, int part, const char* prefix, int number);
    void SetPartHidden(CSE* layout, int part, int hidden);
    // Entry `index` of a list the layout shows picked out (a page calls it
    // every frame; the stand-in records a change of entry only).
    void HighlightPart(CSE* layout, int index);
    int HighlightedPart() const { return highlighted_; }

    // The page's common layout (the frame and captions every network page
    // shares), entry "60_01_common" of the page's layout pack.
    void LoadCommonLayout(const TextureManagerRef& textures, const PackReader& pack);
    void ReleaseCommonLayout();

    // The page's countdown (seconds), shown by ShowCountdown while it runs.
    void StartCountdown(float seconds);
    // One frame of the countdown.
    void Tick(float dt);
    bool IsCountdownOver() const { return countdownRunning_ && countdown_ <= 0.0f; }
    bool IsCountdownRunning() const { return countdownRunning_; }
    float CountdownLeft() const { return countdown_; }
    // Sets the time left without starting or stopping the countdown.
    void SetCountdown(float seconds) { countdown_ = seconds; }
    void ShowCountdown();
    // Keeps the countdown's display current while another screen (the
    // in-game menu) covers the page (recorded).
    void RefreshTimer();

    int32_t pageState = 0;
    int32_t cursorRow = 0;
    int32_t cursorTarget = 0;
    int32_t cursorCount = 0;
    CseRef background;
    CseRef commonLayout;

private:
    int pendingState_ = -1;
    int delay_ = 0;
    float countdown_ = 0.0f;
    bool countdownRunning_ = false;
    int highlighted_ = -1;
};

// The menus' screen fade over `seconds`. The stand-in draws none; a fade is
// busy for its length in frames, each MenuFadeIsBusy call being one frame.
void MenuFadeOut(float seconds);
void MenuFadeIn(float seconds);
bool MenuFadeIsBusy();

// hostcore's category menu: the shops' order menu, a list of one category of
// the shop line-up priced against a budget. Its rows are the line-up's items
// of the category (row 0 first). A budget given (SetBudget, UpdateBudget)
// enables those rows by it: a row whose price is over the budget is not
// enabled. Opening does not touch the rows, so a caller that fills or
// enables them itself keeps what it set. Opening and closing each take one
// Update; while it waits, its list takes the pad when the caller switches the
// list's input on.
//
// Its four tables, little-endian, each read only as far as its size given
// to SetTables reaches (a table without a size is not read):
// - line-up: u32 count, then count records of (s32 category, s32 item id);
// - groups: u32 group count, then records of (s32 category, u32 first,
//   u32 count) naming a run of the values that follow, u32 value count and
//   the s32 values (item ids, in the order a screen lists the category);
// - items: u32 count, then records of (s32 item id, u32 name message key,
//   s32 price): SetCategory fills entry words 1 and 2 from it (0 for an
//   item it does not list);
// - layout: s32 x, y, width, visible rows, row height, row gap, u32 column
//   count (at most 4), then (s32 kind, s32 width) per column: Open places the
//   list by it and gives it the columns, and the menu draws its list in
//   Update while it waits. Without a layout the caller draws, and the list
//   sits in hostcore's own category window.
// The menu's frame (GetFrame) is the window its list sits in: its body is
// the list's place, and its metrics 0..3 say where a row's text and icon go
// (text x, text y, icon x, icon y) from the body's left and the row's top.
// Open opens the frame animated: the window is drawn once the holder's
// MenuFrame::Update has opened it.
class CategoryMenu {
public:
    static constexpr int kMaxEntries = 64;
    static constexpr int kEntryWords = 4;  // item id, name key, price, spare

    CategoryMenu();
    ~CategoryMenu();
    void SetTables(const void* lineup, const void* sort, const void* items, const void* layout, uint32_t lineupSize,
                   uint32_t sortSize = 0, uint32_t itemsSize = 0, uint32_t layoutSize = 0);
    // The values of `category`'s group (null and 0 without one).
    int GetGroup(int category, const uint8_t** values) const;
    // The entry whose item id is `value`; null when none.
    int32_t* FindEntry(int value);
    // The layout table was given: the menu places and draws its list.
    bool HasLayout() const { return layout_ != nullptr; }
    // Takes the line-up's items of `category` as the entries and rows.
    void SetCategory(int category);
    int EntryCount() const { return count_; }
    // Entry `index`'s words; null outside the entries.
    int32_t* EntryAt(int index);
    ListBox* GetList() { return &list_; }
    MenuFrame* GetFrame() { return &frame_; }
    void SetBudget(int slot, int budget);
    // The budget shown this frame; rows are enabled by it. Also the menu's
    // timed update: its window frame goes on opening (MenuFrame::Update).
    void UpdateBudget(int budget, float dt);
    // Names the rows still without a text and places the list; the rows'
    // enabling is left as it is.
    void Open();
    bool IsWaiting() const { return state_ == kWaiting; }
    void Close();
    bool IsClosed() const { return state_ == kClosed; }
    // Releases the list and its rows before the menu is deleted (recorded).
    void Term();
    // The menu's frame (its draw call): opening and closing go on, the list
    // takes the pad, the window frame is drawn once shown.
    void Update();

private:
    enum State { kClosed, kOpening, kWaiting, kClosing };
    void EnableRows();
    const uint8_t* lineup_ = nullptr;
    uint32_t lineupSize_ = 0;
    const uint8_t* groups_ = nullptr;
    uint32_t groupCount_ = 0;
    const uint8_t* values_ = nullptr;
    uint32_t valueCount_ = 0;
    const uint8_t* items_ = nullptr;
    uint32_t itemCount_ = 0;
    const uint8_t* layout_ = nullptr;
    uint32_t columnCount_ = 0;
    int32_t entries_[kMaxEntries][kEntryWords] = {};
    int count_ = 0;
    int budget_ = 0;
    State state_ = kClosed;
    ListBox list_;
    MenuFrame frame_;
};


// hostcore's group table: the lists (tabs) of ids a category's screen shows.
// Little-endian: u32 group count, then per group s32 category, u32 list
// count and its lists, each u16 (unused), u16 length and `length` s32 ids.
// Find takes a group only when every list of it lies within the table's
// size; another is not there.
class GroupList {
public:
    GroupList() = default;
    GroupList(const uint8_t* ids, int count) : ids_(ids), count_(count) {}
    int Count() const { return count_; }
    // Id `index` of the list; -1 outside it.
    int At(int index) const;

private:
    const uint8_t* ids_ = nullptr;
    int count_ = 0;
};

class GroupRecord {
public:
    GroupRecord() = default;
    GroupRecord(const uint8_t* lists, int count) : lists_(lists), count_(count) {}
    bool IsValid() const { return lists_ != nullptr; }
    int ListCount() const { return count_; }
    // List `index` of the group; empty outside the group.
    GroupList List(int index) const;

private:
    const uint8_t* lists_ = nullptr;
    int count_ = 0;
};

namespace GroupTable {
GroupRecord Find(const void* table, uint32_t size, int category);
}  // namespace GroupTable
