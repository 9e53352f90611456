// One side's four face-up hand slots and its cursor. The card list always
// has four entries; an empty slot holds null.
#pragma once
#include "scene/casino/common/TrumpCursorObj.h"
#include "scene/casino/common/TrumpPlayer.h"

class SpeedPosCsv;

class SpeedHand : public TrumpPlayer {
public:
    static constexpr int kSlots = 4;
    ~SpeedHand() override;
    void Init(CasinoResource* res) override;
    // The opponent's hand: the same with the second cursor.
    void InitComputer(CasinoResource* res);
    void Reset() override;
    int GetCount() override;
    void OnRelease() override;
    void OnUpdate() override;
    void OnDraw() override;
    int GetCapacity() override { return kSlots; }

    // Into the first empty slot, face down, flying from (x, y) and turning
    // up on arrival; nothing when the hand is full.
    void AddCard(TrumpCard* card, float fromX, float fromY);
    TrumpCard* TakeCard(int slot);
    TrumpCard* TakeSelectedCard() { return TakeCard(cursor); }
    TrumpCard* GetSlotCard(int slot);
    TrumpCard* GetSelectedCard() { return GetSlotCard(cursor); }
    void GetSlotPosition(float out[2], int slot);
    void GetSelectedPosition(float out[2]) { GetSlotPosition(out, cursor); }
    bool IsSlotMoving(int slot);
    bool IsSelectedMoving() { return IsSlotMoving(cursor); }
    void SetCursor(int slot) { cursor = slot & 3; }
    int GetCursor() const { return cursor; }
    void CursorNext() { cursor = (cursor + 1) & 3; }
    void CursorPrev() { cursor = (cursor + 3) & 3; }
    // To the nearest slot holding a card in `direction`; cue 6 when it moved.
    void MoveCursor(int direction);
    // The player's LEFT/RIGHT, with the pad's auto-repeat.
    void UpdateInput();

    TrumpCursorObj* cursorSprite = nullptr;
    SpeedPosCsv* positions = nullptr;
    bool handActive = false;
    int cursor = 0;

private:
    void InitWithCursor(CasinoResource* res, int type);
};
