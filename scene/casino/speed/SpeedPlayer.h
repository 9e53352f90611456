// One side of Speed: its four hand slots and its face-down stock.
#pragma once

class CasinoResource;
class SpeedHand;
class SpeedPosCsv;
class SpeedTrumpDepth;

struct SpeedPlayer {
    SpeedHand* hand = nullptr;
    SpeedTrumpDepth* stock = nullptr;

    void Create(CasinoResource* resource, bool computer);
    void Destroy();
    void Update();
    void Draw();
    void Reset();
    void SetPosTable(SpeedPosCsv* positions);
    bool IsMoving();
    // One card from the stock into the first empty hand slot.
    void Refill();
};
