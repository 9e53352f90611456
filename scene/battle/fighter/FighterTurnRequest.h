// A turn towards the current opponent that an action asks for and the
// fighter loop carries out.
#pragma once
#include <cstdint>

class Fighter;

enum FighterTurnBits : uint32_t {
    kTurnAtOnce = 0x1,      // between the two fighters' points 5, in one frame
    kTurnGradual = 0x2,     // between the two centres
    kTurnToPosition = 0x4,  // with 0x2: to the opponent's position
    kTurnFast = 0x20,       // with 0x2: the fast rate
};

class FighterTurnRequest {
public:
    void SetUp(Fighter* f) {
        fighter = f;
        request = 0;
    }
    // request := code, keeping bit 0x1 of the previous word.
    void Request(uint32_t code) { request = code | (request & kTurnAtOnce); }
    void ClearRequest() { request &= kTurnAtOnce; }
    void Update(float frameStep);
    // Turns the fighter's yaw towards `yaw` by at most maxStep degrees; true
    // once it faces it.
    bool TurnTowards(float yaw, float maxStep);

    Fighter* fighter = nullptr;
    uint32_t request = 0;
};
