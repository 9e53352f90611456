// The FreeCell player's cursor and card moves. The cursor runs over a grid
// of eight columns: row 0 is the top row (free cells 0-3, then the home area
// as one place), rows 1..n the cards of a column. A pick-up selects a free
// cell's card or a column's run; a drop moves it if the rules allow.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "scene/casino/common/CasinoCursor.h"
#include "scene/casino/freecell/FreecellPiles.h"

class AbstractCasinoCseObjFactory;
class CasinoCSEObj;
class CasinoResource;
class FreecellScrollView;
class TrumpCursorObj;

class FreecellMover {
public:
    enum Area { kFreeCellArea = 0, kHomeArea = 1, kColumnArea = 2 };
    static constexpr int kColumns = 8;

    FreecellMover();
    ~FreecellMover();
    FreecellMover(const FreecellMover&) = delete;
    FreecellMover& operator=(const FreecellMover&) = delete;

    void Init(CasinoResource* res, AbstractCasinoCseObjFactory* factory, FreecellScrollView* scroll,
              FreecellPosCsv* positions, std::vector<std::shared_ptr<FreecellPlayer>>* freeCells,
              std::vector<std::shared_ptr<HomecellPlayer>>* homeCells,
              std::vector<std::shared_ptr<LinecellPlayer>>* columns);
    void Release();
    // Nothing held, cursor at the top-left, disabled and hidden.
    void Clear();
    // Play begins: the cursor on column 0's last card, enabled and shown.
    void Start();
    void Update();
    void DrawColumnCursors();
    void DrawOtherCursors();
    void ApplyScroll();
    void PlaceCursorSprites();

    void MoveCursor();
    int GetRowCount(int column) const;
    int GetArea() const;
    bool CanPickColumnRun() const;
    int CountEmptyFreeCells() const;
    bool HasAceOnColumn() const;
    void MoveAceHome();
    void OnCircle();
    void PickUp();
    void Drop();
    void CancelSelection();
    bool ProcMoveFreecell();
    bool ProcMoveLinecell();
    bool ProcMoveHomecell();

    CasinoCSEObj* homeObjects[2] = {nullptr, nullptr};
    TrumpCursorObj* cursorSprites[2] = {nullptr, nullptr};
    std::vector<std::shared_ptr<HomecellPlayer>>* homeCells = nullptr;
    std::vector<std::shared_ptr<FreecellPlayer>>* freeCells = nullptr;
    std::vector<std::shared_ptr<LinecellPlayer>>* columns = nullptr;
    int32_t held = 0;
    CasinoCursor* cursor = nullptr;
    bool enabled = false;
    bool shown = false;
    int32_t sourceKind = 0;
    float sourceColumn = 0.0f;
    float sourceIndex = 0.0f;
    FreecellScrollView* scrollView = nullptr;
    FreecellPosCsv* positions = nullptr;
    CasinoResource* resource = nullptr;

private:
    float Row(int row) const { return positions ? positions->GetFloat(row) : 0.0f; }
    LinecellPlayer* Column(int i) const { return (*columns)[size_t(i)].get(); }
    FreecellPlayer* Cell(int i) const { return (*freeCells)[size_t(i)].get(); }
    // The columns keep the cursor's card in view after a move.
    void KeepCursorRowVisible();
    bool AnyCardMoving() const;
};
