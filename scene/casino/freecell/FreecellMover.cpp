/*
 * Turns pad input into card moves on the piles owned by the game. The cursor's row 0 is the line
 * of free cells and homes, and row r above 0 is card r - 1 of a column. PickUp only notes where
 * the selection came from; the cards stay in their pile until Drop or the Square shortcut runs a
 * ProcMove method, which checks the rule and moves them. Input is ignored while a card is moving
 * or the game has switched the mover off. A change of scroll must go through ApplyScroll to reach
 * the columns.
 */
#include "scene/casino/freecell/FreecellMover.h"

#include "host/Console.h"
#include "host/InputState.h"
#include "host/Pad.h"
#include "scene/casino/common/AbstractCasinoCseObjFactory.h"
#include "scene/casino/common/CasinoCSEObj.h"
#include "scene/casino/common/CasinoSound.h"
#include "scene/casino/common/TrumpCard.h"
#include "scene/casino/common/TrumpCursorObj.h"
#include "scene/casino/freecell/FreecellGame.h"
#include "scene/casino/freecell/FreecellScrollView.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr int kCuePick = 4;
constexpr int kFreecellMoverCueCancel = 5;
constexpr int kFreecellMoverCueStep = 6;
constexpr int kFreecellMoverCueRefused = 7;
constexpr int kFreecellMoverCueCard = 8;
constexpr int kHomeObjectFirst = 3;
constexpr int kFreecellMoverLoop = 1;

void FreecellMoverCue(int cue) { CasinoSound::PlaySe(cue, 0.0f); }
}  // namespace

FreecellMover::FreecellMover() {}
FreecellMover::~FreecellMover() { delete cursor; }

void FreecellMover::Init(CasinoResource* res, AbstractCasinoCseObjFactory* factory, FreecellScrollView* scroll,
                         FreecellPosCsv* pos, std::vector<std::shared_ptr<FreecellPlayer>>* cells,
                         std::vector<std::shared_ptr<HomecellPlayer>>* homes,
                         std::vector<std::shared_ptr<LinecellPlayer>>* cols) {
    // Index 0 is the plain cursor and index 1 the one used while something is held. The home
    // objects are paired the same way, so held can serve as the index for both.
    const int types[2] = {0, 2};
    for (int i = 0; i < 2; ++i) {
        cursorSprites[i] = new TrumpCursorObj();
        cursorSprites[i]->SetType(types[i]);
        homeObjects[i] = factory ? factory->GetObject(kHomeObjectFirst + i) : nullptr;
        if (homeObjects[i]) homeObjects[i]->Play(kFreecellMoverLoop, kFreecellMoverLoop);
    }
    cursor = new CasinoCursor();
    cursor->columns = kColumns;
    resource = res;
    scrollView = scroll;
    positions = pos;
    freeCells = cells;
    homeCells = homes;
    columns = cols;
    // Needs the cursor created above, as it also resets the cursor's place.
    Clear();
}

// Frees the cursor sprites, which the destructor does not, so it has to run before the mover is
// deleted. The home objects come from the factory and are not deleted here. The pile pointers are
// null afterwards, so Update must not follow.
void FreecellMover::Release() {
    Clear();
    for (TrumpCursorObj*& s : cursorSprites) {
        if (!s) continue;
        s->ClearSprite();
        delete s;
        s = nullptr;
    }
    delete cursor;
    cursor = nullptr;
    homeCells = nullptr;
    freeCells = nullptr;
    columns = nullptr;
}

void FreecellMover::Clear() {
    for (TrumpCursorObj* s : cursorSprites)
        if (s) s->shown = false;
    for (CasinoCSEObj* o : homeObjects)
        if (o) o->visible = false;
    if (cursor) {
        cursor->column = 0;
        cursor->row = 0;
        cursor->rows = 1;
    }
    held = 0;
    sourceKind = 0;
    sourceColumn = 0.0f;
    sourceIndex = 0.0f;
    enabled = false;
    shown = false;
}

// Call after the deal: the cursor goes to the last card of column 0. With 7 cards there are 8
// rows, and row 7 is card index 6. A last card on its own is a run, so this is a valid resting
// place.
void FreecellMover::Start() {
    for (TrumpCursorObj* s : cursorSprites)
        if (s) s->shown = false;
    for (CasinoCSEObj* o : homeObjects)
        if (o) o->visible = false;
    cursor->column = 0;
    cursor->rows = GetRowCount(0);
    cursor->row = cursor->rows - 1;
    held = 0;
    enabled = true;
    shown = true;
}

bool FreecellMover::AnyCardMoving() const {
    return FreecellGame::AnyCardMoving(*homeCells, *columns, *freeCells);
}

// One row for the top line plus one per card. An empty column still gets row 1, so that a card can
// be dropped on it.
int FreecellMover::GetRowCount(int column) const {
    const int n = Column(column)->GetCount();
    return n == 0 ? 2 : n + 1;
}

// Along the top line columns 0 to 3 are the free cells and the rest are the home area.
int FreecellMover::GetArea() const {
    if (cursor->row != 0) return kColumnArea;
    return cursor->column > 3 ? kHomeArea : kFreeCellArea;
}

void FreecellMover::Update() {
    for (TrumpCursorObj* s : cursorSprites)
        if (s) s->Update();
    for (CasinoCSEObj* o : homeObjects)
        if (o) o->Update();
    // Moves wait until all cards have landed, so rules are tested on settled piles and one move
    // cannot start inside another.
    if (!enabled || AnyCardMoving()) return;
    const int row = cursor->row;
    MoveCursor();
    if (cursor->row != row) KeepCursorRowVisible();
    PlaceCursorSprites();
    // Aces go home without being asked, one per call; the next waits for this one to land. The
    // buttons are not read in that call.
    if (HasAceOnColumn()) {
        MoveAceHome();
        return;
    }
    // Square picks up and sends home in one step. A failed PickUp has sounded its own refusal, so
    // it just returns; otherwise the selection ends whether or not the card could go.
    if (CasinoButtonPressed(kPadSquare)) {
        if (held || GetArea() == kHomeArea) return;
        PickUp();
        if (!held) return;
        FreecellMoverCue(ProcMoveHomecell() ? kFreecellMoverCueCard : kFreecellMoverCueRefused);
        CancelSelection();
    } else if (CasinoButtonPressed(kPadCircle)) {
        OnCircle();
    } else if (CasinoButtonPressed(kPadCross)) {
        if (held) FreecellMoverCue(kFreecellMoverCueCancel);
        CancelSelection();
    }
}

// Row 1 is card 0, hence the minus one; the top line shows the start of the column.
void FreecellMover::KeepCursorRowVisible() {
    if (scrollView) scrollView->KeepRowVisible(cursor->row > 0 ? cursor->row - 1 : 0);
    ApplyScroll();
}

// Corrects the raw cursor step to fit columns of unequal length. The row is first brought inside
// the new column and then onto a place where a run can be picked up. The cue sounds only if the
// final place differs from the old one.
void FreecellMover::MoveCursor() {
    const int a = cursor->column, b = cursor->row;
    cursor->Update();
    int c = cursor->column, n = cursor->row;
    // Moving past the end wraps to the top line. A row that did not change but is too large, after
    // a step to a shorter column or a card gone home, is cut to the last card further down.
    if (n >= GetRowCount(c) && n != b) n = 0;
    // Leaving the home area along the top row: it is one place wide.
    if (n == 0 && a > 3 && c != a) {
        // From column 5, right gives 6 and becomes 0, while left gives 4 and becomes 3. The step
        // from 7 round to 0 also counts as right.
        if (a < c || c == 0)
            c = 0;
        else
            c = 3;
    }
    // UP from the top row wrapped to the bottom: the new column's last card.
    if (b == 0 && GetRowCount(a) == n + 1) n = GetRowCount(c) - 1;
    if (n >= GetRowCount(c)) n = GetRowCount(c) - 1;
    // The cursor rests only where the rest of the column is one run.
    if (n > 0 && !FreecellGame::IsRunFrom(Column(c), n - 1)) {
        // Going up out of the run jumps to the top line; any other move slides down to the run's
        // first card. With 7 cards of which the last three form a run, the resting rows are 5, 6
        // and 7: up from 5 gives 0, and down from 0 gives 5.
        if (n < b) {
            n = 0;
        } else {
            while (n < GetRowCount(c) - 1 && !FreecellGame::IsRunFrom(Column(c), n - 1)) ++n;
        }
    }
    cursor->column = c;
    cursor->row = n;
    cursor->rows = GetRowCount(c);
    if (c != a || n != b) FreecellMoverCue(kFreecellMoverCueStep);
}

// The count is tested because row 1 of an empty column would pass IsRunFrom.
bool FreecellMover::CanPickColumnRun() const {
    LinecellPlayer* col = Column(cursor->column);
    return col->GetCount() > 0 && FreecellGame::IsRunFrom(col, cursor->row - 1);
}

int FreecellMover::CountEmptyFreeCells() const {
    int empty = 0;
    for (const auto& c : *freeCells) empty += c->GetCount() == 0;
    return empty;
}

bool FreecellMover::HasAceOnColumn() const {
    for (const auto& col : *columns)
        if (TrumpCard* last = col->Last())
            if (last->GetNumber() == 0) return true;
    return false;
}

// No home check is needed: with one deck, the home of an ace still in a column is empty.
void FreecellMover::MoveAceHome() {
    for (const auto& col : *columns) {
        TrumpCard* last = col->Last();
        if (!last || last->GetNumber() != 0) continue;
        FreecellMoverCue(kFreecellMoverCueCard);
        FreecellGame::PutHome(*homeCells, col->TakeTop());
        return;
    }
}

void FreecellMover::OnCircle() {
    if (held)
        Drop();
    else
        PickUp();
}

// Records the area, column and index of the selection without touching the pile, so cancelling has
// nothing to put back. On refusal held stays 0, which Update relies on for Square.
void FreecellMover::PickUp() {
    switch (GetArea()) {
        case kColumnArea:
            if (!CanPickColumnRun()) {
                FreecellMoverCue(kFreecellMoverCueRefused);
                return;
            }
            FreecellMoverCue(kCuePick);
            sourceKind = kColumnArea;
            sourceColumn = float(cursor->column);
            sourceIndex = float(cursor->row - 1);
            held = 1;
            break;
        case kFreeCellArea:
            if (Cell(cursor->column)->GetCount() == 0) {
                FreecellMoverCue(kFreecellMoverCueRefused);
                return;
            }
            FreecellMoverCue(kCuePick);
            sourceKind = kFreeCellArea;
            sourceColumn = float(cursor->column);
            sourceIndex = 0.0f;
            held = 1;
            break;
        default:
            return;
    }
    PlaceCursorSprites();
}

void FreecellMover::Drop() {
    bool moved = false;
    switch (GetArea()) {
        case kHomeArea:
            moved = ProcMoveHomecell();
            break;
        case kColumnArea:
            moved = ProcMoveLinecell();
            break;
        default:
            moved = ProcMoveFreecell();
            break;
    }
    // A refused drop keeps the selection, so another target can be tried.
    if (!moved) {
        FreecellMoverCue(kFreecellMoverCueRefused);
        return;
    }
    FreecellMoverCue(kFreecellMoverCueCard);
    CancelSelection();
}

// Takes one card into an empty cell. Dropping a cell's card on its own cell is refused, since the
// card still lies there.
bool FreecellMover::ProcMoveFreecell() {
    FreecellPlayer* target = Cell(cursor->column);
    if (target->GetCount() != 0) return false;
    const int from = int(sourceColumn);
    if (sourceKind == kFreeCellArea) {
        target->Put(Cell(from)->Take());
        return true;
    }
    LinecellPlayer* col = Column(from);
    // Only a selection that starts at the column's last card is a single card.
    if (int(sourceIndex) != col->GetCount() - 1) return false;
    target->Put(col->TakeTop());
    KeepCursorRowVisible();
    return true;
}

// Dropping a run on its own column needs no special case: the column's last card is either the
// picked card itself or lower than it, so CanStackOnColumn refuses.
bool FreecellMover::ProcMoveLinecell() {
    LinecellPlayer* target = Column(cursor->column);
    const int from = int(sourceColumn);
    if (sourceKind == kFreeCellArea) {
        FreecellPlayer* cell = Cell(from);
        if (cell->cards.empty() || !FreecellGame::CanStackOnColumn(target, cell->cards.back())) return false;
        target->Put(cell->Take(), true);
        KeepCursorRowVisible();
        return true;
    }
    LinecellPlayer* source = Column(from);
    const int first = int(sourceIndex);
    TrumpCard* q = source->GetCard(first);
    if (!q || !FreecellGame::CanStackOnColumn(target, q)) return false;
    // Empty columns do not raise the limit, also when the run goes onto one.
    if (float(source->GetCount()) - sourceIndex > float(CountEmptyFreeCells() + 1)) return false;
    const int count = source->GetCount();
    // The run is put down from its first card to keep its order, but RemoveTop takes from the
    // other end. So all cards are placed before any is removed, and the count is fixed beforehand.
    for (int k = first; k < count; ++k) target->Put(source->PeekAt(k), true);
    for (int k = first; k < count; ++k) source->RemoveTop();
    KeepCursorRowVisible();
    return true;
}

bool FreecellMover::ProcMoveHomecell() {
    HostPrintf("ProcMoveHomecell: type%d x=%f y=%f\n", sourceKind, double(sourceColumn), double(sourceIndex));
    const int from = int(sourceColumn);
    if (sourceKind == kColumnArea) {
        LinecellPlayer* col = Column(from);
        // The index test comes first for a reason: when it passes the column has a card, so Last
        // is not null in CanGoHome.
        if (int(sourceIndex) != col->GetCount() - 1 || !FreecellGame::CanGoHome(*homeCells, col->Last())) return false;
        FreecellGame::PutHome(*homeCells, col->TakeTop());
        KeepCursorRowVisible();
        return true;
    }
    FreecellPlayer* cell = Cell(from);
    if (cell->cards.empty() || !FreecellGame::CanGoHome(*homeCells, cell->cards.back())) return false;
    FreecellGame::PutHome(*homeCells, cell->Take());
    return true;
}

// The held cursor is hidden and held cleared before the sprites are placed, because
// PlaceCursorSprites chooses the sprite by held. Also used after a successful move, to return to
// the plain cursor.
void FreecellMover::CancelSelection() {
    if (cursorSprites[1]) cursorSprites[1]->shown = false;
    if (homeObjects[1]) homeObjects[1]->visible = false;
    sourceKind = GetArea();
    held = 0;
    PlaceCursorSprites();
}

void FreecellMover::ApplyScroll() {
    if (!scrollView) return;
    for (const auto& col : *columns) col->SetScroll(scrollView->offset);
}

// Over the homes the home object lights up instead of the sprite, whichever of those columns the
// cursor is in. In a column, row 3 lies two spacings below the column's start, less the scroll;
// the free cells do not scroll.
void FreecellMover::PlaceCursorSprites() {
    const int h = held ? 1 : 0;
    TrumpCursorObj* sprite = cursorSprites[h];
    CasinoCSEObj* home = homeObjects[h];
    const float scroll = scrollView ? float(scrollView->offset) : 0.0f;
    switch (GetArea()) {
        case kHomeArea:
            if (sprite) sprite->shown = false;
            if (home) home->visible = true;
            break;
        case kColumnArea:
            if (sprite) {
                sprite->shown = true;
                sprite->SetPosition(Row(FreecellPosCsv::kColumnX) + Row(FreecellPosCsv::kColumnDx) * float(cursor->column),
                                    Row(FreecellPosCsv::kColumnY) +
                                        Row(FreecellPosCsv::kRowSpacing) * float(cursor->row - 1) - scroll);
            }
            if (home) home->visible = false;
            break;
        default:
            if (sprite) {
                sprite->shown = true;
                sprite->SetPosition(Row(FreecellPosCsv::kFreeX) + Row(FreecellPosCsv::kFreeDx) * float(cursor->column),
                                    Row(FreecellPosCsv::kFreeY));
            }
            if (home) home->visible = false;
            break;
    }
    // A held run keeps its first card marked.
    if (h == 1 && sourceKind == kColumnArea && cursorSprites[0]) {
        cursorSprites[0]->shown = true;
        cursorSprites[0]->SetPosition(Row(FreecellPosCsv::kColumnX) + Row(FreecellPosCsv::kColumnDx) * sourceColumn,
                                      Row(FreecellPosCsv::kColumnY) + Row(FreecellPosCsv::kRowSpacing) * sourceIndex -
                                          scroll);
    }
}

// Draws just the cursors lying on columns, whether marking the source or the target;
// DrawOtherCursors takes the rest. The source marker is drawn first, so the moving cursor lies
// over it.
void FreecellMover::DrawColumnCursors() {
    if (!shown) return;
    const bool overColumn = GetArea() == kColumnArea;
    if (held) {
        if (sourceKind == kColumnArea && cursorSprites[0]) cursorSprites[0]->Draw();
        if (overColumn && cursorSprites[1]) cursorSprites[1]->Draw();
    } else if (overColumn && cursorSprites[0]) {
        cursorSprites[0]->Draw();
    }
}

void FreecellMover::DrawOtherCursors() {
    if (!shown) return;
    const bool overColumn = GetArea() == kColumnArea;
    if (held) {
        // The reverse of the tests in DrawColumnCursors, so each sprite is drawn by one of the two
        // calls. Both must change together.
        if (sourceKind != kColumnArea && cursorSprites[0]) cursorSprites[0]->Draw();
        if (!overColumn && cursorSprites[1]) cursorSprites[1]->Draw();
    } else if (!overColumn && cursorSprites[0]) {
        cursorSprites[0]->Draw();
    }
    for (CasinoCSEObj* o : homeObjects)
        if (o && o->visible) o->Draw();
}
