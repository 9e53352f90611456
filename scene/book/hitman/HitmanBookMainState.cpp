/*
 * Runs the screen where the player browses a variant's pages and picks or drops one as the current
 * target. Enter filters the page records into pageList, builds the sprites, frames and list, and
 * settles the summary flags; Leave takes them down. List item values and indexes into rowSprites
 * are positions in pageList, and PageAt turns a position into a page id, with 0 for none.
 * Confirming a row opens a message, whose answer comes back to OnMessage and is stored as game
 * flags. UpdateMain goes from opening to reading once the panel has settled, and leaves the scene
 * in the closing phase.
 */
#include "scene/book/hitman/HitmanBookMainState.h"

#include <cstdio>
#include <new>

#include "host/BookRecords.h"
#include "host/Console.h"
#include "host/GameData.h"
#include "host/GameFlags.h"
#include "host/Graphics.h"
#include "host/GuideOverlay.h"
#include "host/HonourRecord.h"
#include "host/MessageWindow.h"
#include "host/ParamTable.h"
#include "host/PlayerData.h"
#include "host/TextCodes.h"
#include "scene/book/common/BookText.h"
#include "scene/common/StaticInit.h"
#include "scene/common/arbeit/SceneArbeit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr uint32_t kCross = 0x4000;
constexpr const char* kLockedText = "JG1_0002";
constexpr int kPartMarkAnchor = 398, kPartMark = 410, kPartLock = 499;
constexpr int kPartDone = 36, kPartTarget = 380;
// The game parameters' framed window: its key, the child it hides, the child
// it colours; the page's frame part and the size the window is drawn at.
constexpr uint32_t kFrameLayoutKey = 0xDAB3DA40u;
constexpr int kFramePartHidden = 610, kFramePartColored = 567, kPartPageFrame = 563;
constexpr float kFrameWidth = 448.0f, kFrameHeight = 142.0f;
// The text parts ShowPage fills; on a locked page all seven get the same locked text.
constexpr int kTextParts[7] = {467, 424, 466, 468, 469, 506, 507};
// A flag index outside 1..10 would make flags k + 4 and k + 15 fall on the
// book's own flags 15, 26 and 29.
bool IsUsablePage(const HitmanPage& p) { return p.flagIndex >= 1 && p.flagIndex <= 10; }
}  // namespace

HitmanBookMainState::HitmanBookMainState(HitmanBookResource* r)
    : BookState(r),
      phase(kOpening),
      level(0),
      list(nullptr),
      markSprite(nullptr),
      pageSprite(nullptr),
      rowSprites{},
      frameSprite(nullptr),
      frameLayouts{},
      pageList{},
      pageCount(0),
      cursorRow_(0) {}

// Leave sets these pointers to null after deleting them, so this frees layouts just when Leave has
// not run since Enter.
HitmanBookMainState::~HitmanBookMainState() {
    for (CSE* layout : frameLayouts) delete layout;
}

// The number becomes a key through the variant's name format, so the same number reaches a
// different flag in each variant.
bool HitmanBookMainState::Flag(int number) const { return GameFlagTest(book()->FlagKey(number)); }
void HitmanBookMainState::SetFlag(int number, bool on) {
    if (on)
        GameFlagSet(book()->FlagKey(number));
    else
        GameFlagClear(book()->FlagKey(number));
}

// A page opens when level equals its unlockLevel: at level 3 a page with unlockLevel 3 is open and
// one with 4 is locked. An unknown id counts as not locked, so callers must rule out id 0
// themselves.
bool HitmanBookMainState::IsLocked(int id) const {
    HitmanPage p;
    return book()->FindPage(id, &p) && level < p.unlockLevel;
}

// The done flag does not count while the page is locked, so a page is never both done and locked.
bool HitmanBookMainState::IsDone(int id) const {
    HitmanPage p;
    return book()->FindPage(id, &p) && !IsLocked(id) && Flag(kFlagDoneBase + p.flagIndex);
}

// Searches pageList, so it gives a result only after Enter has filled the list. If several target
// flags were set, the first page in list order would win; 0 means there is no target.
int HitmanBookMainState::GetCurrentTarget() const {
    HitmanPage p;
    for (int i = 0; i < pageCount; ++i)
        if (book()->FindPage(pageList[i], &p) && Flag(kFlagTargetBase + p.flagIndex)) return pageList[i];
    return 0;
}

// The page's state byte is 0 before the page has opened, 1 while it is new and 2 once it has been
// seen. The range check keeps the index within the 32 page bytes.
bool HitmanBookMainState::IsNew(int id) const {
    return id >= 1 && id <= HitmanBookResource::kPageCount &&
           BookRecordsPtr->U8(BookRecords::kTargetPageStates + size_t(id)) == 1;
}

// Acts on state 1 alone, so a page that has not opened yet keeps 0 and can still become new later.
void HitmanBookMainState::SetNotNewProfile(int id) {
    HostPrintf("HitmanBookMainState::SetNotNewProfile() %d\n", id);
    if (IsNew(id)) BookRecordsPtr->SetU8(BookRecords::kTargetPageStates + size_t(id), 2);
}

// Clears flags 5 to 14 and flag 15 before setting anything, which keeps at most one target. Id 0
// or an unknown id therefore just drops the target. A page with flagIndex 3 sets flag 7 and flag
// 15. The page also stops being new, since the new icon would otherwise be drawn in place of its
// target mark.
void HitmanBookMainState::SetCurrentTarget(int id) {
    for (int k = 1; k <= 10; ++k) SetFlag(kFlagTargetBase + k, false);
    SetFlag(kFlagHasTarget, false);
    HitmanPage p;
    if (id == 0 || !book()->FindPage(id, &p)) return;
    SetNotNewProfile(id);
    SetFlag(kFlagTargetBase + p.flagIndex, true);
    SetFlag(kFlagHasTarget, true);
}

// Each textBase owns a block of a hundred message numbers, with the name at 1: textBase 3 gives
// JG1_0301, and ShowPage takes 0302, 0303 and 0305 from the same block.
const char* HitmanBookMainState::PageName(const HitmanPage& p) const {
    return ArbeitResource::GetMessage("JG1_%04d", p.textBase * 100 + 1);
}

// Both marks are hidden first because a sprite may still show the mark of an earlier state or
// page. Done wins over current target. The test against 0 matters because GetCurrentTarget also
// returns 0 when there is no target.
void HitmanBookMainState::Mark(BookSprite* sprite, int id) {
    if (!sprite) return;
    sprite->SetPartHidden(kPartDone, true);
    sprite->SetPartHidden(kPartTarget, true);
    if (IsDone(id))
        sprite->ShowPart(kPartDone);
    else if (id != 0 && id == GetCurrentTarget())
        sprite->ShowPart(kPartTarget);
}

// Walks the ids from 1 to the first missing one, whatever their variant, so that the picture parts
// of all the other pages get hidden. Id 0 matches no page: the pictures are hidden and the mark is
// blank.
void HitmanBookMainState::ShowPage(int id) {
    HitmanPage p;
    for (int i = 1; i <= HitmanBookResource::kPageCount && book()->FindPage(i, &p); ++i) {
        if (!pageSprite) break;
        if (i != id) {
            pageSprite->SetPartHidden(p.part, true);
            continue;
        }
        const bool locked = IsLocked(i);
        // The picture and the lock part are set as opposites, so moving from a locked page to an
        // open one also removes the lock.
        pageSprite->SetPartHidden(p.part, locked);
        pageSprite->SetPartHidden(kPartLock, !locked);
        if (locked) {
            const char* text = ArbeitResource::GetMessage(kLockedText);
            for (int part : kTextParts) pageSprite->SetPartText(part, text);
            continue;
        }
        char style[32], number[32];
        BookFormatText(style, sizeof(style), ArbeitResource::GetMessage("JG1_0012"), GetStyleNameOf(p.requiredStyle));
        // The number in 32 characters, grouped by thousands as the game's
        // other shown amounts are.
        uint16_t wide[32];
        const int digits = FormatNumberText(wide, 32, int(p.shownNumber), 1, 0);
        // The bound is inclusive so that the terminator comes along: 12500 becomes 12,500, six
        // characters, and indexes 0 to 6 are copied.
        for (int c = 0; c <= digits; ++c) number[c] = char(wide[c]);  // digits, ',' and '-' only
        pageSprite->SetPartText(467, ArbeitResource::GetMessage("JG1_%04d", p.textBase * 100 + 2));
        pageSprite->SetPartText(424, ArbeitResource::GetMessage("JG1_%04d", p.textBase * 100 + 5));
        pageSprite->SetPartText(466, GetStyleNameOf(p.style));
        pageSprite->SetPartText(468, ArbeitResource::GetMessage("XMP_%04d", p.number));
        pageSprite->SetPartText(469, ArbeitResource::GetMessage("JG1_%04d", p.textBase * 100 + 3));
        pageSprite->SetPartText(506, style);
        pageSprite->SetPartText(507, number);
    }
    Mark(markSprite, id);
}

void HitmanBookMainState::UpdateMarks() {
    for (int i = 0; i < pageCount; ++i) Mark(rowSprites[i], pageList[i]);
}

void HitmanBookMainState::Enter() {
    BookState::Enter();
    BookResource::PlayBgm();
    guide.SetFlag(0);

    // Read once for the whole visit: the lock tests, the row texts and the counts below all rely
    // on this value, so it must be set before them.
    level = BookRecordsPtr->U8(BookRecords::kTargetLevel);
    pageCount = 0;
    HitmanPage p;
    // Stops at the first id without a record, so ids must run from 1 without gaps for the later
    // pages to be listed.
    for (int id = 1; id <= HitmanBookResource::kPageCount && book()->FindPage(id, &p); ++id) {
        if (p.variant != book()->variant) continue;
        if (!IsUsablePage(p)) {
            HostPrintf("HitmanBook: page %d has flag index %d (1 to 10); refused\n", id, p.flagIndex);
            continue;
        }
        pageList[pageCount++] = uint8_t(id);
        const size_t state = BookRecords::kTargetPageStates + size_t(id);
        // Only state 0 is raised to new; a page already seen keeps 2 and does not become new again
        // on the next visit.
        if (level >= p.unlockLevel && BookRecordsPtr->U8(state) == 0) BookRecordsPtr->SetU8(state, 1);
    }

    panel.Reset();
    panel.SetShown(1, 1);
    panel.Open(1, 1);

    const int variant = book()->variant;
    // The page and frame sprites are created here but not played; UpdateMain starts them when the
    // panel has settled.
    frameSprite = new BookSprite(book());
    if (frameSprite) frameSprite->Create(6 + variant);
    pageSprite = new BookSprite(book());
    if (pageSprite) pageSprite->Create(3 + variant);
    markSprite = new BookSprite(book());
    if (markSprite) {
        markSprite->Create(5);
        markSprite->Play();
    }
    // One sprite for each possible row, because each holds its own mark: UpdateMarks sets it by
    // list position and DrawRowFn draws it by the same position.
    for (BookSprite*& s : rowSprites) {
        s = new BookSprite(book());
        if (!s) continue;
        s->Create(5);
        s->Play();
    }
    GameParameters* params = GetGameParameters();
    // A layout that could not be allocated stays null, and the code that updates, fits and draws
    // the frames skips it.
    for (CSE*& layout : frameLayouts) {
        layout = new (std::nothrow) CSE();
        if (!layout) continue;
        LayoutTexturesPtr textures;
        GameParameters::GetTextureRef(params, &textures);
        const void* data = GameParameters::EntryData(params, kFrameLayoutKey);
        if (data) layout->Load(data, GameParameters::EntrySize(params, kFrameLayoutKey), &textures);
        if (CSENode* root = layout->GetNodeAt(0)) root->FindChild(kFramePartHidden)->SetVisible(1);
    }

    GuideOverlay* overlay = GetGuideOverlay();
    overlay->Clear();
    overlay->Reset(0);
    overlay->SetPartVisible(0);
    overlay->SetPanelMetrics(0, 6.0f, 10, 6);
    overlay->RefreshPanel();
    for (int part : {2, 3, 11, 5}) overlay->SetPartVisible(part);
    overlay->SetPartText(5, ArbeitResource::GetMessage(variant == 1 ? "JG1_0003" : "JG1_0001"));
    overlay->AddButton(0x2000, 39, 0);
    overlay->AddButton(kCross, 1, 0);
    overlay->SetButtonPressed(0x2000, 0);

    list = NewList();
    if (list) {
        list->SetWidth(128);
        SetupList(list, 5, 1);
        list->SetDecideCallback(&Decide, this);
        list->SetDrawCallback(&DrawRowFn, this);
        list->SetCursorCallback(&CursorMoved, this);
        AddColumns(list);
        for (int i = 0; i < pageCount; ++i) {
            book()->FindPage(pageList[i], &p);
            ListBoxItem* item = list->GetItems()->AddEmptyItem();
            item->SetText(IsLocked(pageList[i]) ? ArbeitResource::GetMessage(kLockedText) : PageName(p));
            // The value is the position in pageList, not the page id; the callbacks and Draw hand
            // it to PageAt or check it against pageCount.
            item->SetValue(i);
            item->GetCells()->At(1)->SetValue(i);
        }
        list->SetFlag(1);
        // No input until the panel has opened.
        list->SetActive(0);
    }

    UpdateMarks();
    // A target that has been completed is dropped here. The marks set just above stay right,
    // because Mark already prefers done to target.
    const int current = GetCurrentTarget();
    if (current && IsDone(current)) SetCurrentTarget(0);

    // A page counts once, as done or as locked; the rest are open and still to do.
    int done = 0, closed = 0;
    for (int i = 0; i < pageCount; ++i) {
        if (IsDone(pageList[i]))
            ++done;
        else if (IsLocked(pageList[i]))
            ++closed;
    }
    const bool allDone = pageCount > 0 && done == pageCount;
    SetFlag(kFlagAllDone, allDone);
    if (allDone) {
        if (variant == 1)
            HonourRecord::SetBookCompleteB(HonourRecordPtr);
        else
            HonourRecord::SetBookCompleteA(HonourRecordPtr);
    }
    // Set when nothing is left to do at this level but locked pages remain: with 5 pages, 3 done
    // and 2 locked set it, while 5 done set flag 26 instead. An empty list also sets it, since 0
    // equals 0.
    SetFlag(kFlagNoneOpen, !allDone && done + closed == pageCount);
    ShowPage(PageAt(0));
}

// The pointers are set to null after deletion because the update and draw code test them, and the
// destructor deletes the frame layouts again.
void HitmanBookMainState::Leave() {
    BookResource::StopBgm();
    panel.Close();
    panel.SetShown(0, 1);
    panel.Release();
    delete frameSprite;
    delete pageSprite;
    delete markSprite;
    frameSprite = pageSprite = markSprite = nullptr;
    for (BookSprite*& s : rowSprites) {
        delete s;
        s = nullptr;
    }
    for (CSE*& layout : frameLayouts) {
        delete layout;
        layout = nullptr;
    }
    if (list) list->Term();
    delete list;
    list = nullptr;
    GetGuideOverlay()->Clear();
    BookState::Leave();
}

// Phase goes by address because CloseOnCross is what can move it to closing; nothing in this class
// assigns that value. A press it takes is not passed on as input.
bool HitmanBookMainState::IsInputEnabled(const InputState* input, float dt) {
    if (!ArbeitState::IsInputEnabled(input, dt)) return false;
    return !CloseOnCross(input, &phase);
}

// Also holds back while the list is busy or the book is closing.
bool HitmanBookMainState::IsFadeFinished() {
    return ArbeitState::IsFadeFinished() && phase != kClosing && !(list && list->IsBusy());
}

// The layout is drawn for 448 by 142, so a part of 224 by 71 gives a scale of 0.5 both ways.
// Called on each update so that the frame follows the part's animation; the depth in at is not
// used.
void HitmanBookMainState::FitFrame(int layout, const Vector3& at, BookSprite* sprite, int part) {
    CSENode* root = frameLayouts[layout] ? frameLayouts[layout]->GetNodeAt(0) : nullptr;
    if (!root || !sprite) return;
    float width = 0.0f, height = 0.0f;
    sprite->GetPartSize(part, &width, &height);
    root->SetPosition(at.x, at.y);
    root->SetScale(width / kFrameWidth, height / kFrameHeight);
    root->FindChild(kFramePartColored)->SetColor(sprite->GetPartArgb(part));
}

void HitmanBookMainState::UpdateMain(float dt) {
    panel.Update(dt);
    if (pageSprite) pageSprite->Update(dt);
    if (markSprite && pageSprite) {
        Vector3 a{}, b{};
        pageSprite->GetPartPosition(kPartMarkAnchor, &a);
        pageSprite->GetPartPosition(kPartMark, &b);
        // Part 410 is taken as an offset from part 398: with 398 at (100, 40) and 410 at (20, 10)
        // the mark lies at (120, 50). Both are read after the page sprite's update, so the mark
        // keeps up with it.
        const Vector3 at{a.x + b.x, a.y + b.y, a.z + b.z};
        markSprite->SetPosition(&at);
        markSprite->Update(dt);
    }
    if (pageSprite) {
        Vector3 a{}, b{};
        pageSprite->GetPartPosition(kPartMarkAnchor, &a);
        pageSprite->GetPartPosition(kPartPageFrame, &b);
        FitFrame(1, Vector3{a.x + b.x, a.y + b.y, a.z + b.z}, pageSprite, kPartPageFrame);
    }
    for (BookSprite* s : rowSprites)
        if (s) s->Update(dt);
    if (frameSprite) {
        frameSprite->Update(dt);
        const BookSpriteRow* row = BookResource::GetBookSpriteRow(frameSprite->GetRow());
        if (row) {
            Vector3 at{};
            frameSprite->GetPartPosition(row->part, &at);
            FitFrame(0, at, frameSprite, row->part);
            if (list) {
                // The list lies 7 units in from the frame part's position on both axes and is
                // moved again on each update, as the part may be animating.
                list->SetX(int(at.x) + 7);
                list->SetY(int(at.y) + 7);
                // The top byte of the ARGB colour is the alpha, so 0x80FFFFFF gives 128 and the
                // list fades with its frame.
                list->SetAlpha(int(frameSprite->GetPartArgb(row->part) >> 24));
            }
        }
    }
    // The overlay, the layouts and the list run on this converted step, while the panel and the
    // sprites above take dt as it comes.
    const float step = GetDeltaTime(dt);
    GetGuideOverlay()->Update(step);
    for (CSE* layout : frameLayouts)
        if (layout) layout->Update(step);
    switch (phase) {
        case kOpening:
            if (panel.IsSettled()) {
                // The list was made inactive in Enter and is first updated in the reading phase,
                // so rows cannot be chosen while the panel is still moving.
                phase = kReading;
                if (pageSprite) pageSprite->Play();
                if (frameSprite) frameSprite->Play();
                if (list) list->SetActive(1);
            }
            break;
        case kReading:
            if (list) list->Update(step);
            break;
        case kClosing:
            // Waits until the state is no longer busy, then asks the scene to leave.
            if (!IsBusy() && resource && resource->scene) resource->scene->Leave();
            break;
        default:
            break;
    }
}

// Draws from back to front: panel, frames, page, mark, list and guide, so changing the order
// changes what covers what.
void HitmanBookMainState::Draw() {
    Graphics::ClearScreen(7);
    panel.Draw();
    for (CSE* layout : frameLayouts)
        if (CSENode* root = layout ? layout->GetNodeAt(0) : nullptr) root->Draw();
    if (pageSprite) pageSprite->Draw();
    ListBoxItem* selected = list ? list->GetSelectedItem() : nullptr;
    const int shown = selected ? PageAt(selected->GetValue()) : 0;
    if (markSprite) {
        // A new page shows the icon at the mark sprite's place instead of the mark. With no
        // selected row the id is 0, which is never new.
        if (IsNew(shown)) {
            Vector3 at{};
            markSprite->GetPosition(&at);
            GetMarkIcon()->Draw(ColorFromArgb(0xFFFFFFFFu), int(at.x), int(at.y));
        } else {
            markSprite->Draw();
        }
    }
    if (list) list->Draw();
    GetGuideOverlay()->Draw();
}

// The message id carries the meaning of the answer to OnMessage: 0 drops the target, 1 makes the
// row's page the target and 2 is a notice with nothing to decide. Locked or done pages are turned
// away first, then a missing style.
void HitmanBookMainState::OnConfirm(int row) {
    const int id = PageAt(row);
    HitmanPage p;
    if (!book()->FindPage(id, &p)) return;
    char text[32];
    if (IsLocked(id) || IsDone(id)) {
        ShowMessage(2, false, ArbeitResource::GetMessage("JG1_0008"));
        return;
    }
    if (!HasStyle(PlayerDataPtr, p.requiredStyle)) {
        ShowMessage(2, false, ArbeitResource::GetMessage("JG1_0011"));
        return;
    }
    // The names are message texts of their own: copied before the next look-up.
    char name[32];
    BookFormatText(name, sizeof(name), PageName(p), nullptr);
    const int current = GetCurrentTarget();
    HitmanPage t;
    if (current == id) {
        BookFormatText(text, sizeof(text), ArbeitResource::GetMessage("JG1_0010"), name);
        ShowMessage(0, true, text);
    } else if (current && book()->FindPage(current, &t)) {
        char other[32];
        BookFormatText(other, sizeof(other), PageName(t), nullptr);
        BookFormatText(text, sizeof(text), ArbeitResource::GetMessage("JG1_0009"), other, name);
        ShowMessage(1, true, text);
    } else {
        BookFormatText(text, sizeof(text), ArbeitResource::GetMessage("JG1_0007"), name);
        ShowMessage(1, true, text);
    }
}

void HitmanBookMainState::OnMessage(int id, const int* answer, MessageWindow* window) {
    (void)window;
    CloseMessage();
    if (id < 0 || id > 2) {
        CloseMessage();
        return;
    }
    // Answer 0 is yes; a null answer counts as no.
    const bool yes = answer && *answer == 0;
    if (!yes || id == 2) return;
    // The page is taken from the list's cursor rather than from the message. Rows were added in
    // pageList order, so the cursor row serves as the position.
    const int page = PageAt(list ? list->cursorRow : 0);
    SetCurrentTarget(id == 1 ? page : 0);
    // SetCurrentTarget changes flags only, so the page's mark and the row marks have to be set
    // again.
    ShowPage(page);
    UpdateMarks();
}

// The page being left becomes seen, not the one reached, so the new icon stays while the cursor
// rests on a page. A page still under the cursor when the book closes remains new unless it was
// made the target.
void HitmanBookMainState::OnCursorMove(int newRow, int oldRow) {
    ShowPage(PageAt(newRow));
    SetNotNewProfile(PageAt(oldRow));
}

// The context is the state pointer Enter registered with the list.
void HitmanBookMainState::Decide(void* context, ListBox*, ListBoxItem* item) {
    if (context && item) static_cast<HitmanBookMainState*>(context)->OnConfirm(item->GetValue());
}

// The list reports just the row reached, so cursorRow_ keeps the previous one; it must be read
// before it is overwritten.
void HitmanBookMainState::CursorMoved(void* context, ListBox*, ListBoxItem* item) {
    HitmanBookMainState* self = static_cast<HitmanBookMainState*>(context);
    if (!self || !item) return;
    const int old = self->cursorRow_;
    self->cursorRow_ = item->GetValue();
    self->OnCursorMove(self->cursorRow_, old);
}

void HitmanBookMainState::DrawRowFn(void* context, const ListBoxRowDraw* row, int x, int y) {
    HitmanBookMainState* self = static_cast<HitmanBookMainState*>(context);
    if (!self || !row || !row->item) return;
    const int i = row->item->GetValue();
    // Guards both pageList and rowSprites, which share this index.
    if (i < 0 || i >= self->pageCount) return;
    if (self->IsNew(self->pageList[i])) {
        GetMarkIcon()->Draw(ColorFromArgb(0xFFFFFFFFu), x, y);
        return;
    }
    if (BookSprite* s = self->rowSprites[i]) {
        const Vector3 at{float(x), float(y), 1.0f};
        s->SetPosition(&at);
        s->Draw();
    }
}
