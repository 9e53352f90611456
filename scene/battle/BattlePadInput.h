// The battle's pad input: the console pad each frame (in ad hoc battles the
// lockstep exchange of pad records) and the frame's tick count.
#pragma once
#include <cstdint>

class BattlePadInput {
public:
    BattlePadInput() { Reset(); }
    void Reset();
    void Initialize() {}
    void PreStep() {}
    void Release();
    void SetAdhoc() { adhoc = 1; }
    void MaskButtons(uint32_t bits);
    bool IsWaitingForPeer() const { return adhoc != 0 && linkState != 0; }
    // Reads the pad; returns the ticks the frame runs with.
    float Update(float ticks);
    void ClearFighterInput();
    void RelayCpuInput() {}

    uint8_t adhoc;
    int32_t ownSlot;
    int32_t linkState;
    uint32_t held;
    uint32_t pressed;
    uint32_t mask;
};
