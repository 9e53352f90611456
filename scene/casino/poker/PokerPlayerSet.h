// The human player's seat: his hold selection in the draw (a cursor over
// the draw button and the five cards, hold marks, the draw controls) and the
// line-up of his cards after the showdown.
#pragma once
#include "scene/casino/common/TrumpCursorObj.h"
#include "scene/casino/poker/AbstractPokerPlayerSet.h"

class CasinoCSEObj;
class CasinoCursor;

class PokerPlayerSet : public AbstractPokerPlayerSet {
public:
    enum DrawStep { kIdle = 0, kSelectHolds = 1, kCloseUp = 2, kFinishDraw = 3 };
    // Cursor places: 0 the draw button, 1..5 the cards.
    static constexpr int kPlaces = 6;

    void Layout(AbstractCasinoCsv& positions) override;
    void StartDraw() override;
    void OnInit(AbstractCasinoCseObjFactory* objects, AbstractCasinoCseObjFactory* effects) override;
    void OnRelease() override;
    void OnUpdate() override;
    void OnDraw() override;
    void OnReset() override;

    // The five cards move into the line-up row.
    void LineUpCards();
    int GetPlace() const;

    CasinoCursor* cursor = nullptr;
    TrumpCursorObj cardCursor;
    PokerHoldIconSet holdIcons;
    // Shown through the selection, on the draw button only, its caption.
    CasinoCSEObj* drawObjects[3] = {nullptr, nullptr, nullptr};
    float lineUp[2] = {0.0f, 0.0f};

private:
    void SelectHolds();
    void ShowDrawObject(int i, bool shown);
    void PlayDrawObjects(unsigned anim, int next);
};
