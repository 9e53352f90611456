/*
 * Holds the scroll offset, in pixels, that the columns share, and drives the arrow object that
 * goes with it. The limit comes from the longest column, so it shifts as cards move. Scrolling
 * goes through SetScroll, which updates the arrow and stores the offset but does not move the
 * cards itself; the offset still has to be passed on to the columns.
 */
#include "scene/casino/freecell/FreecellScrollView.h"

#include <algorithm>

#include "scene/casino/common/AbstractCasinoCseObjFactory.h"
#include "scene/casino/common/CasinoCSEObj.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

FreecellScrollView::FreecellScrollView(AbstractCasinoCseObjFactory* factory,
                                       const std::vector<std::shared_ptr<LinecellPlayer>>* columns,
                                       FreecellPosCsv* positions)
    : factory_(factory), columns_(columns), positions_(positions) {}

CasinoCSEObj* FreecellScrollView::Arrow() const { return factory_ ? factory_->GetObject(kArrowObject) : nullptr; }

// Truncates to whole rows: with a spacing of 40, 90 pixels are 2 rows. A zero spacing, as when
// there is no position table, gives 0 instead of dividing.
int FreecellScrollView::PixelsToRows(int pixels) const {
    const float spacing = Row(FreecellPosCsv::kRowSpacing);
    return spacing != 0.0f ? int(float(pixels) / spacing) : 0;
}

int FreecellScrollView::RowsToPixels(int rows) const { return int(float(rows) * Row(FreecellPosCsv::kRowSpacing)); }

int FreecellScrollView::GetMaxCardCount() const {
    int most = 0;
    if (columns_)
        for (const auto& c : *columns_) most = std::max(most, c->GetCount());
    return most;
}

// Ten cards in the longest column leave 10 - 7 = 3 rows to scroll; seven or fewer leave none.
int FreecellScrollView::GetMaxScroll() const { return RowsToPixels(std::max(0, GetMaxCardCount() - kVisibleRows)); }

void FreecellScrollView::KeepRowVisible(int row) {
    // The smallest top row that still shows `row`, at the bottom of the window: row 9 gives 9 - 6
    // = 3, so rows 3 to 9 show.
    const int lo = std::max(0, row - (kVisibleRows - 1));
    const int top = PixelsToRows(offset);
    // Tried in order: the row lies below the window, a shortened column has left the offset past
    // the limit, or the row is at or above the top. Otherwise only the arrow is refreshed.
    if (top < lo)
        SetScroll(RowsToPixels(lo));
    else if (GetMaxScroll() < offset)
        SetScroll(GetMaxScroll());
    else if (row <= top)
        SetScroll(RowsToPixels(row));
    else
        ShowIndicator(offset, offset);
}

void FreecellScrollView::ScrollUp() {
    if (offset > 0) SetScroll(std::max(0, offset - int(Row(FreecellPosCsv::kScrollStep))));
}

void FreecellScrollView::ScrollDown() {
    if (offset < GetMaxScroll()) SetScroll(std::min(GetMaxScroll(), offset + int(Row(FreecellPosCsv::kScrollStep))));
}

void FreecellScrollView::SetScroll(int pixels) {
    // The arrow is chosen by comparing new and old offsets, so this must come before offset
    // changes.
    ShowIndicator(pixels, offset);
    offset = pixels;
}

void FreecellScrollView::ShowIndicator(int newOffset, int oldOffset) {
    CasinoCSEObj* arrow = Arrow();
    if (GetMaxCardCount() <= kVisibleRows) {
        if (arrow) arrow->visible = false;
        indicator = -1;
        return;
    }
    int anim;
    if (newOffset == 0)
        anim = kDownOff;
    else if (newOffset == GetMaxScroll())
        anim = kUpOff;
    else if (newOffset > oldOffset)
        anim = kUpOffDownOn;
    else if (newOffset == oldOffset)
        anim = kUpDownOff;
    else
        anim = kUpOnDownOff;
    if (anim == indicator) return;
    if (arrow) {
        arrow->visible = true;
        arrow->Play(unsigned(anim), -1);
    }
    indicator = anim;
}

void FreecellScrollView::Update() {
    CasinoCSEObj* arrow = Arrow();
    if (arrow) arrow->Update();
    // A lit arrow shows for the one frame after a scroll step.
    if (indicator == kUpOnDownOff || indicator == kUpOffDownOn) {
        indicator = kUpDownOff;
        if (arrow) arrow->Play(kUpDownOff, -1);
    }
}

void FreecellScrollView::Draw() {
    if (CasinoCSEObj* arrow = Arrow())
        if (arrow->visible) arrow->Draw();
}

void FreecellScrollView::Reset() {
    if (CasinoCSEObj* arrow = Arrow()) arrow->visible = false;
    offset = 0;
    // No animation equals -1, so the next ShowIndicator on a scrollable table gets past its early
    // return and makes the arrow visible again.
    indicator = -1;
}
