// hostcore's list widgets: the list box (rows of items with cells, a cursor,
// and four callbacks: decide, cancel, cursor moved, draw a row) and the list
// cursor (an index moved with the pad's directions over a range).
#pragma once
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

#include "common/bytes/Bytes.h"
#include "host/MenuFrame.h"

// A row or one of its cells: a value, a second value, a data pointer of the
// caller's and a text.
class ListBoxElement {
public:
    // The text's room is left as it is: only its first byte is read before a SetText.
    ListBoxElement() { short_[0] = '\0'; }
    ListBoxElement(const ListBoxElement&) = delete;
    ListBoxElement& operator=(const ListBoxElement&) = delete;
    ~ListBoxElement() {
        if (long_) --longTexts_;
    }
    // Texts on the heap held by any element: while there are none, a list's
    // rows need no destructor.
    static size_t LongTexts() { return longTexts_; }
    void SetValue(int value) { value_ = value; }
    int GetValue() const { return value_; }
    void SetValue2(int value) { value2_ = value; }
    int GetValue2() const { return value2_; }
    void SetData(void* data) { data_ = data; }
    void* GetData() const { return data_; }
    void SetText(const char* text);
    // The same for a text whose length the caller already has (no NUL needed at its end).
    void SetText(std::string_view text);
    // Zero-terminated: Text().data() may be handed on as a C string.
    std::string_view Text() const { return std::string_view(long_ ? long_.get() : short_, length_); }

private:
    // A row's texts are short and a screen sets dozens at once: kept in place,
    // the longer ones alone on the heap.
    static constexpr size_t kShortText = 40;
    int value_ = 0;
    int value2_ = 0;
    void* data_ = nullptr;
    uint32_t length_ = 0;
    char short_[kShortText];
    std::unique_ptr<char[]> long_;
    static size_t longTexts_;
};

class ListBoxCells {
public:
    // A row's cells, one per column.
    static constexpr int kCount = 5;
    // Cell `column`; an index outside the row is its first cell.
    ListBoxElement* At(int column);

private:
    friend class ListBoxItem;
    ListBoxElement cells_[kCount];
};

class ListBoxColumn;

class ListBoxItem : public ListBoxElement {
public:
    // The row's cell under `column` drawn in the box (x, y, w, h): its text.
    void DrawCell(const ListBoxColumn* column, int x, int y, int w, int h);
    void SetEnabled(int enabled) { enabled_ = enabled != 0; }
    bool IsEnabled() const { return enabled_; }
    ListBoxCells* GetCells() { return &cells_; }

private:
    bool enabled_ = true;
    ListBoxCells cells_;
};

class ListBoxItems {
public:
    ListBoxItems() = default;
    ListBoxItems(const ListBoxItems&) = delete;
    ListBoxItems& operator=(const ListBoxItems&) = delete;
    ~ListBoxItems();
    ListBoxItem* AddEmptyItem();
    // A new row with `text` (recorded).
    ListBoxItem* AddItem(const char* text);
    void Clear();
    int Count() const { return count_; }
    // Item `row`, or null outside the list.
    ListBoxItem* At(int row) { return row >= 0 && row < count_ ? Slot(row) : nullptr; }

private:
    // A screen's rows come all at once: rows are made in blocks, which a
    // cleared list keeps for its next rows (a tab switch fills it again).
    static constexpr size_t kBlockItems = 16;
    struct Block {
        alignas(ListBoxItem) unsigned char bytes[kBlockItems * sizeof(ListBoxItem)];
    };
    ListBoxItem* Slot(int row) const {
        return reinterpret_cast<ListBoxItem*>(blocks_[size_t(row) / kBlockItems]->bytes) + size_t(row) % kBlockItems;
    }
    std::vector<std::unique_ptr<Block>> blocks_;
    int count_ = 0;
};

class ListBoxColumn {
public:
    // 0 left, 1 centred, 2 right.
    void SetAlign(int align) { align_ = align; }
    int Align() const { return align_; }
    void SetOption(int option) { option_ = option; }
    int kind = 0;
    int width = 0;  // -1: the rest of the row

private:
    int align_ = 0;
    int option_ = 0;
};

class ListBoxColumns {
public:
    ListBoxColumn* AddColumn(int kind, int width);
    int Count() const { return int(columns_.size()); }
    const ListBoxColumn* At(int index) const {
        return index >= 0 && index < Count() ? columns_[size_t(index)].get() : nullptr;
    }

private:
    std::vector<std::unique_ptr<ListBoxColumn>> columns_;
};

// The list's set-up record, 52 bytes (13 words) read by offset: words 0..10
// (32-bit, little-endian) from byte 0, six flag bytes from byte 44, two
// bytes of padding. The list reads word 1 (the visible rows), words 2 and 3
// (a row's height and the gap below it) and flag byte 49 (kSkipDisabled);
// the other words and flags are kept as given.
class ListBoxLayout {
public:
    static constexpr uint32_t kSize = 52;
    static constexpr int kWords = 11;
    static constexpr uint32_t kFlagsAt = 44;
    static constexpr int kFlags = 6;
    // Set: UP and DOWN pass over rows that are not enabled, so the cursor
    // rests only on rows that can be chosen. A menu frame sets it on a list
    // it holds when its second value is non-zero (MenuFrame::AttachList).
    static constexpr uint32_t kSkipDisabled = 49;

    // Words 0..10: 3, 8, 16, 8, 0, 2, then 0; every flag byte 0.
    ListBoxLayout();
    // Word `index` (0 outside 0..10).
    int32_t Word(int index) const { return index >= 0 && index < kWords ? ReadS32LE(bytes_ + 4 * index) : 0; }
    void SetWord(int index, int32_t value);
    // Words first, first + 1, ... from `values` (those past word 10 dropped).
    void SetWords(int first, std::initializer_list<int32_t> values);
    // The byte at `offset` (0 past the record).
    uint8_t Byte(uint32_t offset) const { return offset < kSize ? bytes_[offset] : 0; }
    void SetByte(uint32_t offset, uint8_t value);
    // Flag bytes from the first (byte 44) on, from `values`.
    void SetFlags(std::initializer_list<uint8_t> values);
    const uint8_t* Bytes() const { return bytes_; }

    int VisibleRows() const { return Word(1); }
    int RowHeight() const { return Word(2); }
    int RowGap() const { return Word(3); }

private:
    uint8_t bytes_[kSize];
};

class ListBox;
// What a row-draw callback is given.
struct ListBoxRowDraw {
    ListBox* list;
    ListBoxItem* item;
    int row;
    int x, y;
    // The row's opacity, 0..255: the list's (the stand-in's rows never fade
    // at the list's edge).
    int alpha;
};
typedef void (*ListBoxItemFn)(void* context, ListBox* list, ListBoxItem* item);
typedef void (*ListBoxDrawFn)(void* context, const ListBoxRowDraw* row, int x, int y);
// The bar drawn under the cursor row (screen pixels), as a cursor-draw
// callback may move and size it for the row's item.
struct ListBoxCursorBar {
    int x, y, width, height;
};
typedef void (*ListBoxCursorDrawFn)(void* context, ListBox* list, ListBoxItem* item, ListBoxCursorBar* bar);

class ListBox {
public:
    ListBox();
    virtual ~ListBox();
    virtual void Init();
    virtual void Term();
    // Active lists take the pad: UP/DOWN move the cursor over the rows,
    // CIRCLE decides an enabled row, CROSS cancels (when a cancel callback is set).
    virtual void Update(float dt);
    virtual void Draw();
    // Draws at most `rows` rows from the top row (a list revealed row by
    // row); recorded with the count.
    void DrawRows(int rows);
    virtual void SetActive(int active);
    // hostcore's list option word (ListBox::SetOption); the stand-in keeps
    // it for GetFlag and reads nothing from it. The set-up calls (this one,
    // the width and height, the F20 option, the callbacks and AddColumn) are
    // recorded, so a trace shows the order a list was set up in.
    virtual void SetFlag(int flag);
    int GetFlag() const { return flag_; }
    virtual void SetX(int x);
    virtual void SetY(int y);
    virtual void SetWidth(int width);
    virtual int GetWidth();

    void Setup(const ListBoxLayout* layout);
    // The set-up record in force (a copy to change and Setup again).
    const ListBoxLayout* GetLayout() const { return &layout_; }
    ListBoxColumns* GetColumns() { return &columns_; }
    ListBoxItems* GetItems() { return &items_; }
    // Put the cursor on `row`, bounded to the list.
    void SetCursor(int row);
    // The first row on screen, bounded so the rows fill the list where they can.
    void SetTopRow(int row);
    int TopRow() const { return top_; }
    // Where row `row` is drawn (screen y), and how it fades at the list's
    // edge (0 none; the stand-in's rows never fade).
    int GetRowY(int row) const { return y_ + (row - top_) * (layout_.RowHeight() + layout_.RowGap()); }
    int GetRowFade(int) const { return 0; }
    // A row's left edge, its height (word 2) and its width with `margin`
    // added on both sides: the box a cursor frame is drawn around.
    int GetRowX(int row) const;
    int GetRowHeight() const;
    int GetRowWidth(int margin) const;
    // The frame drawn around the cursor row.
    ButtonFrame* GetCursorFrame() { return &cursorFrame_; }
    // Column `index`, or null.
    const ListBoxColumn* GetColumn(int index) const { return columns_.At(index); }
    ListBoxItem* GetSelectedItem();
    void SetOptionF20(int option);
    void SetTextInsets(int left, int top, int right, int bottom);
    void SetDecideCallback(ListBoxItemFn fn, void* context);
    // Off: circle decides nothing (the row is shown but may not be taken);
    // recorded. On after construction.
    void SetDecideEnabled(bool enabled);
    bool IsDecideEnabled() const { return decideEnabled_; }
    void SetCancelCallback(ListBoxItemFn fn, void* context);
    void SetCursorCallback(ListBoxItemFn fn, void* context);
    void SetDrawCallback(ListBoxDrawFn fn, void* context);
    // Draw: the cursor row's bar, {row x, row y, list width, row height}
    // unless the callback changes it, is drawn before the rows (recorded as
    // ListBox::DrawCursorBar).
    void SetCursorDrawCallback(ListBoxCursorDrawFn fn, void* context);
    // Draw: called with the cursor row's item before anything is drawn, so
    // the list may take settings (text insets) for the row in focus.
    void SetFocusCallback(ListBoxItemFn fn, void* context);
    // The default row drawing: each column's cell text in its box, left to
    // right (recorded as ListBox::DrawColumnText: row, column, text, x,
    // width, align); 1 when the row was drawn (it is on screen).
    int DrawRowDefault(const ListBoxRowDraw* row);

    // The stand-in's list never animates: never busy.
    bool IsBusy() const { return false; }
    // Opacity of the rows, 0..255 (the frame the list sits in fades it).
    // The list's height in pixels (kept; the rows shown come from the set-up record).
    void SetHeight(int height);
    int GetHeight() const { return height_; }
    void SetAlpha(int alpha) { alpha_ = alpha < 0 ? 0 : alpha > 255 ? 255 : alpha; }
    int Alpha() const { return alpha_; }
    void SetVisible(int visible) { visible_ = visible != 0; }
    bool IsVisible() const { return visible_; }
    bool IsActive() const { return active_; }
    int X() const { return x_; }
    int Y() const { return y_; }
    int VisibleRows() const { return layout_.VisibleRows(); }

    // The cursor row, read by the menus directly.
    int cursorRow = 0;
    // A locked list ignores the pad (a follower's list moves only by SetCursor).
    uint8_t locked = 0;
    // Marks the row under the cursor as chosen (a choice made for the player).
    void ShowDecided();

private:
    void MoveTo(int row);
    void DrawUpTo(int shown);
    // The row a step of `step` (+1 or -1) from `row` lands on.
    int StepFrom(int row, int step);
    void DrawCursorBar(const ListBoxCursorBar& bar);
    void DrawColumnText(int row, int column, std::string_view text, int x, int width, int align);
    bool active_ = false;
    bool visible_ = true;
    uint32_t activeFrom_ = 0;
    bool initialised_ = false;
    int flag_ = 0;
    int x_ = 0, y_ = 0, width_ = 0, height_ = 0;
    int alpha_ = 255;
    int optionF20_ = 0;
    bool decideEnabled_ = true;
    int insets_[4] = {0, 0, 0, 0};
    int top_ = 0;  // first row on screen
    ListBoxLayout layout_;
    ButtonFrame cursorFrame_;
    ListBoxColumns columns_;
    ListBoxItems items_;
    ListBoxItemFn decide_ = nullptr, cancel_ = nullptr, moved_ = nullptr;
    ListBoxDrawFn draw_ = nullptr;
    ListBoxCursorDrawFn cursorDraw_ = nullptr;
    ListBoxItemFn focus_ = nullptr;
    void* cursorDrawContext_ = nullptr;
    void* focusContext_ = nullptr;
    void* decideContext_ = nullptr;
    void* cancelContext_ = nullptr;
    void* movedContext_ = nullptr;
    void* drawContext_ = nullptr;
};

class ListCursor {
public:
    ListCursor();
    ~ListCursor();
    void Clear();
    // `count` entries, `visible` on screen; wrap, step and page are hostcore's.
    void SetRange(int count, int visible, int wrap, int step, int page);
    // Index bounded to the range.
    void SetIndex(int index, int top);
    // Move with the pad's UP/DOWN (or LEFT/RIGHT) for `mode` 0.
    void Update(int mode, float dt);

    int index = 0;  // first word: the current index
    int count = 0;
    int visible = 0;
    int wrap = 0;
};
