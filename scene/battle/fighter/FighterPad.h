// A fighter's pad record: the input of this step from the local pad, an ad
// hoc peer's exchanged record or the fighter AI, with the stick turned into
// a direction and the last eight steps kept.
#pragma once
#include <cstdint>

class Fighter;

class FighterPad {
public:
    static constexpr int kHistory = 8;
    struct Entry {
        uint32_t heldWithDirections;
        uint32_t pressed;
        float step;
    };

    void SetUp(Fighter* f) { Bind(f); }
    void Bind(Fighter* f);
    // Clears `held` up to `spare`.
    void ClearInput();
    void Clear() { ClearInput(); }
    void ClearHistory();
    // In an ad hoc battle the fighter's slot's exchanged record; otherwise the
    // local pad's record for the player's fighter, no input for the others.
    void Read(bool local);
    void SetFromVirtualPad(uint32_t held, uint32_t pressed, float stickX, float stickY, uint32_t heldWithDirections,
                           float stickYaw, uint32_t spare);
    // The stick to a direction; the history takes this step.
    void Update(float step);
    // The presses of the history entries at most `ticks` old.
    uint32_t GetRecentPresses(float ticks) const;
    // 0..7 for the eight exact combinations of the direction bits, else -1.
    static int GetDpadDirection(uint32_t bits);
    // The stick yaw of an exact direction combination; 0 for none.
    static float DirectionYaw(uint32_t bits);

    Fighter* fighter = nullptr;
    uint32_t held = 0;
    uint32_t pressed = 0;
    float stickX = 0.0f;
    float stickY = 0.0f;
    uint32_t heldWithDirections = 0;
    float stickYaw = 0.0f;
    uint32_t spare = 0;
    Entry history[kHistory] = {};
};

// The direction index 0..7 of a stick yaw in degrees (0 up, then clockwise).
int StickDirectionIndex(float yaw);
