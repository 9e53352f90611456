// The vertical scroll shared by the eight FreeCell columns: seven card rows
// show; once a column holds more, the columns scroll in whole rows and an
// arrow object tells which way more cards lie.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "scene/casino/freecell/FreecellPiles.h"

class AbstractCasinoCseObjFactory;
class CasinoCSEObj;

class FreecellScrollView {
public:
    static constexpr int kVisibleRows = 7;
    static constexpr int kArrowObject = 5;
    enum Arrow { kUpOff = 0, kUpOn, kDownOff, kDownOn, kUpDownOff, kUpOnDownOff, kUpOffDownOn };

    FreecellScrollView(AbstractCasinoCseObjFactory* factory, const std::vector<std::shared_ptr<LinecellPlayer>>* columns,
                       FreecellPosCsv* positions);
    void Update();
    void Draw();
    void Reset();
    void SetScroll(int pixels);
    // Scrolls so that card row `row` is among the visible rows.
    void KeepRowVisible(int row);
    bool CanScroll() const { return GetMaxCardCount() > kVisibleRows; }
    void ScrollUp();
    void ScrollDown();
    int GetMaxCardCount() const;
    int GetMaxScroll() const;
    int PixelsToRows(int pixels) const;
    int RowsToPixels(int rows) const;
    void ShowIndicator(int newOffset, int oldOffset);

    int32_t offset = 0;
    int32_t indicator = -1;

private:
    CasinoCSEObj* Arrow() const;
    float Row(int row) const { return positions_ ? positions_->GetFloat(row) : 0.0f; }

    AbstractCasinoCseObjFactory* factory_;
    const std::vector<std::shared_ptr<LinecellPlayer>>* columns_;
    FreecellPosCsv* positions_;
};
