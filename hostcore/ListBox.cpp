/*
 * Runs scrolling lists of rows: Update turns pad presses into cursor moves and callbacks, and the
 * draw methods walk the rows now in view. Both work from the cursor row and the top row; SetCursor
 * and Setup scroll just enough to keep the cursor in view, while SetTopRow may scroll away from
 * it. A list takes input only after both Init and SetActive, and not while it is locked.
 * ListCursor is a smaller, separate index over a range, moved by the same pad but without rows or
 * callbacks.
 */
#include "host/ListBox.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "host/FrameClock.h"
#include "host/Pad.h"
#include "host/Trace.h"
#include "hostcore/StandInModule.h"
#include "hostcore/control/ListBoxControl.h"

namespace {
struct ListState {
    std::vector<ListBox*> live;
};
// Built on first use, so a list constructed during static initialisation can already register
// itself.
ListState& ListBoxData() {
    static ListState state;
    return state;
}
// Lists are the scene's objects: a reset only forgets which are alive.
void ResetLists() { ListBoxData().live.clear(); }
StandIn::Module g_listBoxModule("ListBox", &ResetLists);
}  // namespace

void ListBoxElement::SetText(const char* text) { SetText(text ? std::string_view(text) : std::string_view()); }
size_t ListBoxElement::longTexts_ = 0;
// Texts shorter than kShortText live in the element's own buffer and longer ones on the heap.
// longTexts_ counts the elements holding a heap text, so it changes only when an element crosses
// from one form to the other; ListBoxItems::Clear depends on that count.
void ListBoxElement::SetText(std::string_view text) {
    const size_t length = text.size();
    // The text may be this element's own: copied before the old one goes.
    if (length < kShortText) {
        // memmove, because the text may be a part of short_ itself and then overlaps its
        // destination.
        if (length) std::memmove(short_, text.data(), length);
        short_[length] = '\0';
        if (long_) --longTexts_;
        long_.reset();
    } else {
        std::unique_ptr<char[]> copy(new char[length + 1]);
        std::memcpy(copy.get(), text.data(), length);
        copy[length] = '\0';
        if (!long_) ++longTexts_;
        long_ = std::move(copy);
    }
    length_ = uint32_t(length);
}

// A column out of range gives cell 0 instead of null, so callers can use the result unchecked.
ListBoxElement* ListBoxCells::At(int column) { return &cells_[column >= 0 && column < kCount ? column : 0]; }

ListBoxItems::~ListBoxItems() { Clear(); }
// Rows are constructed in place inside fixed blocks, and growing adds a block without moving
// earlier rows, so a returned pointer holds until Clear. Clear keeps the blocks: refilling a list
// allocates no new block until the old ones are used up.
ListBoxItem* ListBoxItems::AddEmptyItem() {
    if (size_t(count_) == blocks_.size() * kBlockItems) {
        if (blocks_.empty()) blocks_.reserve(4);
        blocks_.emplace_back(new Block);
    }
    ListBoxItem* item = new (Slot(count_)) ListBoxItem;
    ++count_;
    return item;
}
ListBoxItem* ListBoxItems::AddItem(const char* text) {
    HOST_CALL(text);
    ListBoxItem* item = AddEmptyItem();
    item->SetText(text);
    return item;
}
// The count covers the elements of all lists, so one long text elsewhere makes this list walk its
// rows too, which costs only time. On the quick path no destructor runs: a row that came to own
// anything besides long texts would leak here.
void ListBoxItems::Clear() {
    // Rows whose texts are all in place own nothing: a screen that closes
    // its lists need not walk every cell of them.
    if (ListBoxElement::LongTexts() != 0)
        for (int row = 0; row < count_; ++row) Slot(row)->~ListBoxItem();
    count_ = 0;
}

// Columns are held by pointer, so the one returned stays where it is when more are added.
ListBoxColumn* ListBoxColumns::AddColumn(int kind, int width) {
    // A list has a few columns, made as it is set up (a menu sets up several lists in a frame).
    if (columns_.empty()) columns_.reserve(4);
    columns_.emplace_back(new ListBoxColumn);
    columns_.back()->kind = kind;
    columns_.back()->width = width;
    HOST_CALL(static_cast<const void*>(this), kind, width);
    return columns_.back().get();
}

// The bytes start at zero and the first six words get defaults. Word 1 is the number of visible
// rows, the one Setup corrects, so a list shows 8 rows unless told otherwise.
ListBoxLayout::ListBoxLayout() : bytes_{} { SetWords(0, {3, 8, 16, 8, 0, 2}); }
// Words are stored little-endian, word 1 in bytes 4 to 7. An index out of range is ignored, which
// also lets SetWords run past the end harmlessly.
void ListBoxLayout::SetWord(int index, int32_t value) {
    if (index >= 0 && index < kWords) WriteS32LE(bytes_ + 4 * index, value);
}
void ListBoxLayout::SetWords(int first, std::initializer_list<int32_t> values) {
    for (int32_t v : values) SetWord(first++, v);
}
void ListBoxLayout::SetByte(uint32_t offset, uint8_t value) {
    if (offset < kSize) bytes_[offset] = value;
}
// Values beyond kFlags are dropped, and a shorter list leaves the remaining flags as they were.
void ListBoxLayout::SetFlags(std::initializer_list<uint8_t> values) {
    uint32_t at = kFlagsAt;
    for (uint8_t v : values)
        if (at < kFlagsAt + kFlags) bytes_[at++] = v;
}

ListBox::ListBox() {
    ListBoxData().live.push_back(this);
    HostTrace::ObjectCreated(this);
}
ListBox::~ListBox() {
    auto& live = ListBoxData().live;
    // After a reset the list is no longer registered; the erase then finds nothing and removes
    // nothing.
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    HostTrace::ObjectReleased(this);
}
void ListBox::Init() {
    HOST_CALL(static_cast<const void*>(this));
    initialised_ = true;
}
// Rows, cursor and callbacks stay, but the active flag goes: after another Init the list still
// needs SetActive before it takes input.
void ListBox::Term() {
    HOST_CALL(static_cast<const void*>(this));
    initialised_ = false;
    active_ = false;
}
// Activated in frame 100, a list ignores the pad until frame 101. Calling this again while active
// leaves activeFrom_ alone, so a caller that does so every frame does not keep putting input off.
void ListBox::SetActive(int active) {
    HOST_CALL(static_cast<const void*>(this), active);
    // A list made active this frame takes the pad from the next one: the
    // press that activated it is not a press on the list.
    if (active && !active_) activeFrom_ = FrameClockPtr->frameCount + 1;
    active_ = active != 0;
}
void ListBox::SetFlag(int flag) {
    HOST_CALL(static_cast<const void*>(this), flag);
    flag_ = flag;
}
void ListBox::SetX(int x) { x_ = x; }
void ListBox::SetY(int y) { y_ = y; }
void ListBox::SetWidth(int width) {
    HOST_CALL(static_cast<const void*>(this), width);
    width_ = width;
}
void ListBox::SetHeight(int height) {
    HOST_CALL(static_cast<const void*>(this), height);
    height_ = height;
}
void ListBox::SetOptionF20(int option) {
    HOST_CALL(static_cast<const void*>(this), option);
    optionF20_ = option;
}
int ListBox::GetWidth() { return width_; }
// A null layout keeps the present one and only repeats the corrections below.
void ListBox::Setup(const ListBoxLayout* layout) {
    HOST_CALL(static_cast<const void*>(this), layout ? layout->VisibleRows() : 0);
    if (layout) layout_ = *layout;
    // With no visible rows the last step below would set the top row to cursorRow + 1, past the
    // cursor.
    if (layout_.VisibleRows() < 1) layout_.SetWord(1, 1);
    // A layout applied again (fewer rows, or a list scrolled while it took
    // no input) keeps the cursor row in view.
    const int visible = VisibleRows();
    if (cursorRow < top_) top_ = cursorRow;
    if (cursorRow >= top_ + visible) top_ = cursorRow - visible + 1;
}
void ListBox::SetTextInsets(int left, int top, int right, int bottom) {
    HOST_CALL(static_cast<const void*>(this), left, top, right, bottom);
    insets_[0] = left;
    insets_[1] = top;
    insets_[2] = right;
    insets_[3] = bottom;
}
// The context comes back unchanged as the callback's first argument, and a null function switches
// the callback off. The other callback setters work alike.
void ListBox::SetDecideCallback(ListBoxItemFn fn, void* context) {
    HOST_CALL(static_cast<const void*>(this));
    decide_ = fn;
    decideContext_ = context;
}
void ListBox::SetCancelCallback(ListBoxItemFn fn, void* context) {
    HOST_CALL(static_cast<const void*>(this));
    cancel_ = fn;
    cancelContext_ = context;
}
void ListBox::SetCursorCallback(ListBoxItemFn fn, void* context) {
    HOST_CALL(static_cast<const void*>(this));
    moved_ = fn;
    movedContext_ = context;
}
void ListBox::SetDrawCallback(ListBoxDrawFn fn, void* context) {
    HOST_CALL(static_cast<const void*>(this));
    draw_ = fn;
    drawContext_ = context;
}
void ListBox::SetCursorDrawCallback(ListBoxCursorDrawFn fn, void* context) {
    cursorDraw_ = fn;
    cursorDrawContext_ = context;
}
void ListBox::SetFocusCallback(ListBoxItemFn fn, void* context) {
    focus_ = fn;
    focusContext_ = context;
}

// Clamps the row to the list, or to 0 when it is empty. It does not call the cursor callback; only
// MoveTo, which serves the pad, does.
void ListBox::SetCursor(int row) {
    HOST_CALL(static_cast<const void*>(this), row);
    const int count = items_.Count();
    cursorRow = count == 0 ? 0 : std::max(0, std::min(row, count - 1));
    const int visible = VisibleRows();
    if (cursorRow < top_) top_ = cursorRow;
    // Scrolls by the least that shows the cursor: with 8 visible rows and the top at 0, cursor row
    // 10 gives 10 - 8 + 1 = 3, so rows 3 to 10 show.
    if (cursorRow >= top_ + visible) top_ = cursorRow - visible + 1;
}
void ListBox::SetTopRow(int row) {
    HOST_CALL(static_cast<const void*>(this), row);
    // The last top row still fills the window: 20 rows with 8 visible allow at most 12, and a list
    // shorter than the window stays at 0. The cursor is not moved and may end up out of view.
    const int last = std::max(0, items_.Count() - VisibleRows());
    top_ = std::max(0, std::min(row, last));
}
ListBoxItem* ListBox::GetSelectedItem() { return items_.At(cursorRow); }
int ListBox::GetRowX(int) const { return x_; }
int ListBox::GetRowHeight() const { return layout_.RowHeight(); }
// The margin counts on both sides: width 200 with margin 4 gives 208.
int ListBox::GetRowWidth(int margin) const { return width_ + 2 * margin; }

void ListBoxItem::DrawCell(const ListBoxColumn* column, int x, int y, int w, int h) {
    HOST_CALL(Text(), column ? column->kind : -1, x, y, w, h);
}
void ListBox::SetDecideEnabled(bool enabled) {
    decideEnabled_ = enabled;
    HOST_CALL(static_cast<const void*>(this), enabled);
}
void ListBox::ShowDecided() { HOST_CALL(static_cast<const void*>(this), cursorRow); }

// Finds the next row in the step's direction, passing over disabled ones if the layout says so.
// The result may lie outside the list, which MoveTo ignores, so the cursor stays put when no
// enabled row is left. From row 2 with row 3 disabled, step 1 gives 4. A step of 0 would never
// leave a disabled row.
int ListBox::StepFrom(int row, int step) {
    int next = row + step;
    if (layout_.Byte(ListBoxLayout::kSkipDisabled))
        while (ListBoxItem* item = items_.At(next)) {
            if (item->IsEnabled()) break;
            next += step;
        }
    return next;
}

void ListBox::MoveTo(int row) {
    if (row < 0 || row >= items_.Count() || row == cursorRow) return;
    SetCursor(row);
    // Called after the move, so the callback receives the newly selected item, and only when the
    // row really changed.
    if (moved_) moved_(movedContext_, this, GetSelectedItem());
}

// Handles one press a call, in the order up, down, circle, cross. On each path the callback comes
// last, so the list's members are not touched after it returns.
void ListBox::Update(float) {
    if (!active_ || !initialised_ || locked || FrameClockPtr->frameCount < activeFrom_) return;
    const PadState* pad = GetPad();
    if (pad->pressed & kPadUp) {
        MoveTo(StepFrom(cursorRow, -1));
    } else if (pad->pressed & kPadDown) {
        MoveTo(StepFrom(cursorRow, 1));
    } else if (pad->pressed & kPadCircle) {
        ListBoxItem* item = GetSelectedItem();
        if (item && item->IsEnabled() && decide_ && decideEnabled_) {
            HostTrace::Event("ListBox::Decide", static_cast<const void*>(this), cursorRow);
            decide_(decideContext_, this, item);
        }
    } else if ((pad->pressed & kPadCross) && cancel_) {
        // Cancelling needs no enabled row, and the item passed is null when no row is selected.
        cancel_(cancelContext_, this, GetSelectedItem());
    }
}

void ListBox::DrawColumnText(int row, int column, std::string_view text, int x, int width, int align) {
    HOST_CALL(static_cast<const void*>(this), row, column, text, x, width, align);
}

// Returns 0 for null or a row outside the window and otherwise 1, even when the row has no item
// and so draws no text.
int ListBox::DrawRowDefault(const ListBoxRowDraw* row) {
    if (!row || row->row < top_ || row->row >= top_ + VisibleRows()) return 0;
    HOST_CALL(static_cast<const void*>(this), row->row);
    ListBoxItem* item = row->item;
    // With the row at x 10, width 200, a left inset of 4 and columns of 50 and -1, the first
    // column starts at 14 and the second at 64 with 10 + 200 - 64 = 146 left.
    int x = row->x + insets_[0];
    for (int c = 0; item && c < columns_.Count(); ++c) {
        const ListBoxColumn* column = columns_.At(c);
        // A column of width -1 takes the rest of the row.
        const int width = column->width < 0 ? std::max(0, row->x + width_ - x) : column->width;
        const std::string_view text = item->GetCells()->At(c)->Text();
        // An empty cell draws nothing, but its width still counts, which keeps later columns in
        // line.
        if (!text.empty()) DrawColumnText(row->row, c, text, x, width, column->Align());
        x += width;
    }
    return 1;
}

void ListBox::DrawCursorBar(const ListBoxCursorBar& bar) {
    HOST_CALL(static_cast<const void*>(this), bar.x, bar.y, bar.width, bar.height);
}

void ListBox::Draw() {
    HOST_CALL(static_cast<const void*>(this));
    DrawUpTo(VisibleRows());
}

void ListBox::DrawRows(int rows) {
    HOST_CALL(static_cast<const void*>(this), rows);
    DrawUpTo(std::max(0, std::min(rows, VisibleRows())));
}

// The focus callback runs first, even if the selected row is scrolled out of view; then comes the
// cursor bar and last the rows, so that they lie over the bar.
void ListBox::DrawUpTo(int shown) {
    // The distance between rows includes the gap, while the bar is only as high as a row. With
    // height 16 and gap 2, row 3 under top row 1 lies 36 below y_.
    const int rowHeight = layout_.RowHeight() + layout_.RowGap();
    if (ListBoxItem* selected = GetSelectedItem()) {
        if (focus_) focus_(focusContext_, this, selected);
        if (cursorRow >= top_ && cursorRow < top_ + shown) {
            ListBoxCursorBar bar = {x_, y_ + (cursorRow - top_) * rowHeight, width_, layout_.RowHeight()};
            if (cursorDraw_) cursorDraw_(cursorDrawContext_, this, selected, &bar);
            DrawCursorBar(bar);
        }
    }
    // The bound is worked out again for each row, so a draw callback that removes rows ends the
    // loop early.
    for (int r = top_; r < std::min(items_.Count(), top_ + shown); ++r) {
        const ListBoxRowDraw row = {this, items_.At(r), r, x_, y_ + (r - top_) * rowHeight, alpha_};
        if (draw_)
            draw_(drawContext_, &row, row.x, row.y);
        else
            DrawRowDefault(&row);
    }
}

ListCursor::ListCursor() {}
ListCursor::~ListCursor() {}
void ListCursor::Clear() { index = count = visible = wrap = 0; }
// A negative count becomes 0, and the present index is then clamped to the new range, so count
// must be set before SetIndex runs.
void ListCursor::SetRange(int c, int v, int w, int, int) {
    count = std::max(0, c);
    visible = v;
    wrap = w;
    SetIndex(index, -1);
}
void ListCursor::SetIndex(int i, int) { index = count == 0 ? 0 : std::max(0, std::min(i, count - 1)); }
// Takes input only in mode 0 with a range that is not empty. Left works as up and right as down,
// and the index stops at either end.
void ListCursor::Update(int mode, float) {
    if (mode != 0 || count == 0) return;
    const PadState* pad = GetPad();
    if (pad->pressed & (kPadUp | kPadLeft)) {
        if (index > 0) --index;
    } else if (pad->pressed & (kPadDown | kPadRight)) {
        if (index < count - 1) ++index;
    }
}

namespace ListBoxControl {
// Returns a copy, so lists may come and go while the caller walks it, but its pointers do not
// follow those changes.
std::vector<ListBox*> Live() { return ListBoxData().live; }
}  // namespace ListBoxControl
