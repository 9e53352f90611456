#include "host/MenuPage.h"

#include <cstdio>

#include "common/bytes/Bytes.h"
#include "host/GameData.h"
#include "host/Layout.h"
#include "host/MessageWindow.h"
#include "host/NameHash.h"
#include "host/PackReader.h"
#include "host/Pad.h"
#include "host/Trace.h"
#include "hostcore/StandInModule.h"

MenuPage::MenuPage() { HostTrace::ObjectCreated(this); }
MenuPage::~MenuPage() { HostTrace::ObjectReleased(this); }

void MenuPage::SetLayout(const CseRef& bg, const CseRef&) { background = bg; }

void MenuPage::ChangeState(int state, int delayFrames, int) {
    HOST_CALL(static_cast<const void*>(this), state, delayFrames);
    pendingState_ = state;
    delay_ = delayFrames > 0 ? delayFrames : 0;
    if (delay_ == 0) {
        pendingState_ = -1;
        EnterState(state);
    }
}

void MenuPage::Update(float) {
    if (pendingState_ < 0 || --delay_ > 0) return;
    const int state = pendingState_;
    pendingState_ = -1;
    EnterState(state);
}

void MenuPage::Close() {
    HOST_CALL(static_cast<const void*>(this));
    pendingState_ = -1;
}

void MenuPage::SetupCursor(int count, int, int, int, int) { cursorCount = count; }

int MenuPage::MoveCursor(int row, int count) {
    const PadState* pad = GetPad();
    if ((pad->pressed & kPadUp) && row > 0) return row - 1;
    if ((pad->pressed & kPadDown) && row < count - 1) return row + 1;
    return row;
}

void MenuPage::RestartPart(CSE* layout, int part, uint32_t anim) { layout->PlayAnimationById(part, anim); }
void MenuPage::SetPartOffset(CSE* layout, int part, float x, float y) { layout->GetNodeById(part)->SetPosition(x, y); }
bool MenuPage::IsPartStopped(CSE* layout, int part) { return layout->GetNodeById(part)->IsAnimationAtEnd(); }
void MenuPage::SetPartLabel(CSE* layout, int part, const char* label) {
    layout->GetNodeById(part)->SetText(MessageTable::GetTextByLabel(label));
}
void MenuPage::PutPartText(CSE* layout, int part, const char* text) { layout->GetNodeById(part)->SetText(text); }
void MenuPage::SetPartLabelNumbered(CSE* layout, int part, const char* prefix, int number) {
    char label[32];
    std::snprintf(label, sizeof label, "%s_%04d", prefix, number);
    SetPartLabel(layout, part, label);
}
void MenuPage::SetPartHidden(CSE* layout, int part, int hidden) { layout->GetNodeById(part)->SetVisible(hidden); }

void MenuPage::HighlightPart(CSE* layout, int index) {
    if (index == highlighted_) return;
    HOST_CALL(static_cast<const void*>(layout), index);
    highlighted_ = index;
}

void MenuPage::LoadCommonLayout(const TextureManagerRef& textures, const PackReader& pack) {
    constexpr uint32_t kEntry = HashNameConst("60_01_common");
    commonLayout.reset(new CSE);
    commonLayout->Load(pack.EntryData(kEntry), pack.EntrySize(kEntry), &textures);
}

void MenuPage::ReleaseCommonLayout() { commonLayout.reset(); }

void MenuPage::StartCountdown(float seconds) {
    HOST_CALL(static_cast<const void*>(this), seconds);
    countdown_ = seconds;
    countdownRunning_ = true;
}
void MenuPage::Tick(float dt) {
    if (countdownRunning_ && countdown_ > 0.0f) countdown_ -= dt;
}
// The stand-in shows no counter: the time left is the page's.
void MenuPage::ShowCountdown() {}
void MenuPage::RefreshTimer() { HOST_CALL(static_cast<const void*>(this), countdown_); }

namespace {
int g_fadeFrames = 0;
int g_fadeDirection = 0;  // 1 out, 2 in
void ResetMenuFade() {
    g_fadeFrames = 0;
    g_fadeDirection = 0;
}
StandIn::Module g_menuFadeModule("MenuFade", &ResetMenuFade);
void StartFade(int direction, float seconds) {
    g_fadeDirection = direction;
    g_fadeFrames = seconds > 0.0f ? int(seconds * 60.0f + 0.5f) : 0;
}
}  // namespace

void MenuFadeOut(float seconds) {
    HOST_CALL(seconds);
    StartFade(1, seconds);
}
void MenuFadeIn(float seconds) {
    HOST_CALL(seconds);
    StartFade(2, seconds);
}
bool MenuFadeIsBusy() {
    if (g_fadeFrames <= 0) return false;
    --g_fadeFrames;
    return true;
}

namespace {
// hostcore's category window: a row's text 16 pixels in, its icon 2 pixels
// in and 8 down (the middle of a 16-pixel row); where a menu without a
// layout table shows its list.
const int16_t kCategoryRowMetrics[4] = {16, 0, 2, 8};
constexpr MenuFrameBody kCategoryWindow = {40, 56, 240, 160};
}  // namespace

CategoryMenu::CategoryMenu() {
    HostTrace::ObjectCreated(this);
    // hostcore's own category window shows a row's name and its price.
    frame_.SetBodyColumns(2);
    uint8_t definition[8 + sizeof kCategoryRowMetrics] = {};
    WriteU32LE(definition, 4);
    WriteU32LE(definition + 4, sizeof definition);
    for (int i = 0; i < 4; ++i) WriteU16LE(definition + 8 + 2 * i, uint16_t(kCategoryRowMetrics[i]));
    frame_.Load(definition, sizeof definition);
    frame_.Place(kCategoryWindow.x, kCategoryWindow.y, kCategoryWindow.width, kCategoryWindow.height);
}
CategoryMenu::~CategoryMenu() { HostTrace::ObjectReleased(this); }

namespace {
constexpr uint32_t kGroupRecord = 12, kItemRecord = 12, kLayoutHead = 28, kColumnRecord = 8;
constexpr uint32_t kMaxColumns = 4;

// Records of `size` bytes after a u32 count at `at`: how many the table
// holds, the count cut to what its `total` bytes reach.
uint32_t Held(const uint8_t* data, uint32_t total, uint32_t at, uint32_t size) {
    if (!data || total < at + 4) return 0;
    const uint32_t count = ReadU32LE(data + at);
    const uint32_t room = (total - at - 4) / size;
    return count < room ? count : room;
}
}  // namespace

void CategoryMenu::SetTables(const void* lineup, const void* sort, const void* items, const void* layout,
                             uint32_t lineupSize, uint32_t sortSize, uint32_t itemsSize, uint32_t layoutSize) {
    HOST_CALL(static_cast<const void*>(this), lineupSize, sortSize, itemsSize, layoutSize);
    lineup_ = static_cast<const uint8_t*>(lineup);
    lineupSize_ = lineup ? lineupSize : 0;
    const uint8_t* g = static_cast<const uint8_t*>(sort);
    groupCount_ = Held(g, sortSize, 0, kGroupRecord);
    groups_ = groupCount_ ? g + 4 : nullptr;
    // The values follow the group records.
    const uint32_t valuesAt = 4 + groupCount_ * kGroupRecord;
    valueCount_ = Held(g, sortSize, valuesAt, 4);
    values_ = valueCount_ ? g + valuesAt + 4 : nullptr;
    const uint8_t* it = static_cast<const uint8_t*>(items);
    itemCount_ = Held(it, itemsSize, 0, kItemRecord);
    items_ = itemCount_ ? it + 4 : nullptr;
    const uint8_t* l = static_cast<const uint8_t*>(layout);
    layout_ = l && layoutSize >= kLayoutHead ? l : nullptr;
    columnCount_ = layout_ ? Held(l, layoutSize, kLayoutHead - 4, kColumnRecord) : 0;
    if (columnCount_ > kMaxColumns) columnCount_ = kMaxColumns;
}

int CategoryMenu::GetGroup(int category, const uint8_t** values) const {
    *values = nullptr;
    for (uint32_t i = 0; i < groupCount_; ++i) {
        const uint8_t* r = groups_ + i * kGroupRecord;
        if (ReadS32LE(r) != category) continue;
        const uint32_t first = ReadU32LE(r + 4), count = ReadU32LE(r + 8);
        // A run past the values is not there.
        if (first > valueCount_ || count > valueCount_ - first) return 0;
        *values = count ? values_ + 4 * first : nullptr;
        return int(count);
    }
    return 0;
}

int32_t* CategoryMenu::FindEntry(int value) {
    for (int i = 0; i < count_; ++i)
        if (entries_[i][0] == value) return entries_[i];
    return nullptr;
}

void CategoryMenu::SetCategory(int category) {
    HOST_CALL(static_cast<const void*>(this), category);
    count_ = 0;
    list_.GetItems()->Clear();
    if (lineupSize_ < 4) return;
    const uint32_t records = ReadU32LE(lineup_);
    // Records past the line-up's size are not there.
    const uint32_t held = (lineupSize_ - 4) / 8;
    for (uint32_t i = 0; i < records && i < held && count_ < kMaxEntries; ++i) {
        const uint8_t* r = lineup_ + 4 + 8 * i;
        if (ReadS32LE(r) != category) continue;
        int32_t* e = entries_[count_++];
        e[0] = ReadS32LE(r + 4);
        e[1] = e[2] = e[3] = 0;
        for (uint32_t k = 0; k < itemCount_; ++k) {
            const uint8_t* item = items_ + k * kItemRecord;
            if (ReadS32LE(item) != e[0]) continue;
            e[1] = ReadS32LE(item + 4);
            e[2] = ReadS32LE(item + 8);
            break;
        }
        list_.GetItems()->AddEmptyItem()->SetValue(e[0]);
    }
    list_.SetCursor(0);
}

int32_t* CategoryMenu::EntryAt(int index) { return index >= 0 && index < count_ ? entries_[index] : nullptr; }

void CategoryMenu::SetBudget(int slot, int budget) {
    HOST_CALL(static_cast<const void*>(this), slot, budget);
    budget_ = budget;
    EnableRows();
}

// The menu's timed update for a holder that prices its rows each frame: the
// window's opening goes on here as in its frame's own update.
void CategoryMenu::UpdateBudget(int budget, float dt) {
    budget_ = budget;
    EnableRows();
    frame_.Update(dt);
}

void CategoryMenu::EnableRows() {
    // The budget rules the category's own rows; rows a caller built in
    // another order (a group's) keep what the caller gave them.
    for (int i = 0; i < count_; ++i) {
        ListBoxItem* item = list_.GetItems()->At(i);
        if (!item || item->GetValue() != entries_[i][0]) return;
    }
    for (int i = 0; i < count_; ++i) list_.GetItems()->At(i)->SetEnabled(entries_[i][2] <= budget_);
}

void CategoryMenu::Open() {
    HOST_CALL(static_cast<const void*>(this));
    // Opening shows the rows as they stand: the budget enables them only when
    // it is given (SetBudget, UpdateBudget), so a caller that enabled its own
    // rows (against its own money and rules) keeps them.
    for (int i = 0; i < count_; ++i)
        // Rows the caller has named keep their texts.
        if (ListBoxItem* item = list_.GetItems()->At(i); item && item->Text().empty())
            item->SetText(MessageTable::GetText(uint32_t(entries_[i][1])));
    list_.Init();
    if (layout_) {
        ListBoxLayout rows = *list_.GetLayout();
        rows.SetWords(1, {ReadS32LE(layout_ + 12), ReadS32LE(layout_ + 16), ReadS32LE(layout_ + 20)});
        list_.Setup(&rows);
        frame_.Place(ReadS32LE(layout_), ReadS32LE(layout_ + 4), ReadS32LE(layout_ + 8),
                     rows.VisibleRows() * (rows.RowHeight() + rows.RowGap()));
        frame_.SetBodyColumns(int(columnCount_));
        // A menu opened again keeps the columns it was given.
        if (list_.GetColumns()->Count() == 0)
            for (uint32_t c = 0; c < columnCount_; ++c) {
                const uint8_t* col = layout_ + kLayoutHead + c * kColumnRecord;
                list_.GetColumns()->AddColumn(ReadS32LE(col), ReadS32LE(col + 4));
            }
    }
    const MenuFrameBody* body = frame_.GetBody();
    list_.SetX(body->x);
    list_.SetY(body->y);
    list_.SetWidth(body->width);
    // The category window is a menu frame around the list: it opens with
    // an animation that its holder's MenuFrame::Update plays.
    frame_.Open(0, 1);
    state_ = kOpening;
}

void CategoryMenu::Term() {
    HOST_CALL(static_cast<const void*>(this));
    list_.SetActive(0);
    list_.Term();
    list_.GetItems()->Clear();
    count_ = 0;
    state_ = kClosed;
}

void CategoryMenu::Close() {
    HOST_CALL(static_cast<const void*>(this));
    list_.SetActive(0);
    if (state_ != kClosed) state_ = kClosing;
}

void CategoryMenu::Update() {
    if ((state_ == kOpening || state_ == kWaiting) && frame_.IsShown()) {
        const MenuFrameBody* body = frame_.GetBody();
        DrawPanelFrame(body->x, body->y, body->width, body->height, frame_.GetTextColor());
    }
    if (state_ == kOpening)
        state_ = kWaiting;
    else if (state_ == kClosing)
        state_ = kClosed, list_.Term();
    else if (state_ == kWaiting) {
        list_.Update(0.0f);
        if (layout_) list_.Draw();
    }
}


int GroupList::At(int index) const { return index >= 0 && index < count_ ? ReadS32LE(ids_ + 4 * size_t(index)) : -1; }

GroupList GroupRecord::List(int index) const {
    if (!lists_ || index < 0 || index >= count_) return GroupList();
    // Find has checked that every list lies within the table.
    const uint8_t* at = lists_;
    for (int i = 0; i < index; ++i) at += 4 + 4 * size_t(ReadU16LE(at + 2));
    return GroupList(at + 4, ReadU16LE(at + 2));
}

namespace GroupTable {
GroupRecord Find(const void* table, uint32_t size, int category) {
    const uint8_t* p = static_cast<const uint8_t*>(table);
    if (!p || size < 4) return GroupRecord();
    const uint32_t groups = ReadU32LE(p);
    uint32_t at = 4;
    for (uint32_t g = 0; g < groups; ++g) {
        if (size - at < 8) return GroupRecord();
        const int32_t id = ReadS32LE(p + at);
        const uint32_t lists = ReadU32LE(p + at + 4);
        const uint32_t first = at + 8;
        at = first;
        for (uint32_t l = 0; l < lists; ++l) {
            if (size - at < 4) return GroupRecord();
            const uint32_t length = ReadU16LE(p + at + 2);
            if ((size - at - 4) / 4 < length) return GroupRecord();
            at += 4 + 4 * length;
        }
        if (id == category) return GroupRecord(p + first, int(lists));
    }
    return GroupRecord();
}
}  // namespace GroupTable
