// The battle's pad input: the console pad each frame and, in ad hoc battles,
// the per-slot input records the lockstep exchange fills; returns the ticks
// the frame runs with.
#pragma once
#include <cstdint>

struct PadRecord {
    uint32_t held;
    uint32_t pressed;
    float stickX;
    float stickY;
    uint32_t extraA;
    float extraB;
    uint32_t mask;
};

class BattlePadInput {
public:
    static constexpr int kSlots = 4;

    BattlePadInput() { Reset(); }
    void Reset();
    void Initialize() {}
    void PreStep() {}
    void Release();
    void SetAdhoc() { adhoc = 1; }
    void MaskButtons(uint32_t bits);
    bool IsWaitingForPeer() const { return adhoc != 0 && linkState != 0; }
    float Update(float ticks);
    void ClearFighterInput();
    void RelayCpuInput() {}

    uint32_t held;
    uint32_t pressed;
    float stickX, stickY;
    uint32_t extraA;
    float extraB;
    uint32_t mask;  // a bit stays set only while its button is held
    PadRecord records[kSlots];
    uint8_t adhoc;
    int32_t ownSlot;  // -1 until known
    int32_t linkState;
    int32_t clearFrames;
    uint16_t yaws[kSlots][2];
};
