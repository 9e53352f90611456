// The battle's pad input: the console pad each frame and, in ad hoc battles,
// the per-slot input records the lockstep exchange fills; returns the ticks
// the frame runs with.
#pragma once
#include <cstddef>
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
    static constexpr size_t kWireSize = 12;
    // The pause-input state bit that holds the battle while the link is down.
    static constexpr uint32_t kLinkPauseBit = 0x20000;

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
    // The buttons any slot newly pressed in this frame's exchanged records;
    // false when this frame's records were not exchanged.
    bool ExchangedPresses(uint32_t* buttons) const;
    // The CPU fighters' relay of a network battle: the host sends each CPU
    // fighter's own input to the fighter's peer (when the relay byte is set),
    // then every CPU fighter takes the record of its slot.
    void RelayCpuInput();

    // The wire record: packed buttons, sticks x 127 truncated, two yaws.
    static uint16_t PackButtons(uint32_t padBits);
    static uint32_t UnpackButtons(uint16_t packed);
    static void PackRecord(const PadRecord& r, uint16_t cameraYaw, uint16_t followYaw, uint8_t* out);
    // False (nothing written) for a record that no peer could have packed:
    // button bits outside the map, or its last two bytes set.
    static bool UnpackRecord(const uint8_t* in, PadRecord* r, uint16_t* cameraYaw, uint16_t* followYaw);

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
    uint8_t exchanged;  // this frame's records came through the exchange
    // The ticks of the last exchanged frame, the same on every peer (they go
    // on while the battle is paused).
    float sharedTicks;

private:
    float Exchange(float ticks);
    void LocalYaws(uint16_t* cameraYaw, uint16_t* followYaw) const;
    void StopWaiting();
};
