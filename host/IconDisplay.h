// hostcore's icon display (SlotIcons): a row of small icons (the body-part damage icons),
// four slots each showing an icon kind at a level 0..5 in that level's
// colour. A slot can flash; the icons share one highlight colour that pulses
// with time. The icons' own layout gives the icon node the screens clone.
#pragma once
#include <cstdint>

#include "host/Types.h"

class CSE;
class CSENode;

class SlotIcons {
public:
    static constexpr int kSlots = 4;
    static constexpr int kLevels = 6;
    // Seconds a flash lasts and half the highlight's pulse.
    static constexpr float kFlashSeconds = 0.5f;
    static constexpr float kPulseSeconds = 0.25f;

    SlotIcons();
    ~SlotIcons();
    SlotIcons(const SlotIcons&) = delete;
    SlotIcons& operator=(const SlotIcons&) = delete;

    // Builds the icons' layout; every slot hidden.
    void Init();
    void Release();
    void Update(float dt);
    // Draws the shown slots (recorded with their kind, level and place).
    void Draw();

    // Slot `slot` (0..3) shows icon `kind` at level `value` at (x, y);
    // levels are bounded to 0..5, other slots ignored.
    void SetSlot(int slot, int kind, int value, float x, float y);
    void HideSlot(int slot);
    void Flash(int slot);
    // The icon level (0..5) that shows a rating: the stand-in's is one level
    // per 20 points.
    static int ValueOf(int rating);
    // The colour of a level (0..5; others bounded), 0xAARRGGBB.
    static ColorArgb GetLevelColor(int level);
    // The pulsing highlight colour of the moment.
    ColorArgb HighlightColor() const;
    // Node `index` of the icons' layout (0: the icon itself); null before Init.
    CSENode* GetNode(int index);

    bool IsSlotShown(int slot) const { return InRange(slot) && slots_[slot].shown; }
    int SlotKind(int slot) const { return InRange(slot) ? slots_[slot].kind : 0; }
    int SlotValue(int slot) const { return InRange(slot) ? slots_[slot].value : 0; }
    float SlotX(int slot) const { return InRange(slot) ? slots_[slot].x : 0.0f; }
    float SlotY(int slot) const { return InRange(slot) ? slots_[slot].y : 0.0f; }
    bool IsFlashing(int slot) const { return InRange(slot) && slots_[slot].flash > 0.0f; }
    // The slot's icon has come to rest (no flash running); recorded.
    bool IsSlotSettled(int slot) const;

    // Per-slot flag bytes the screens clear directly.
    uint8_t flags[kSlots];

private:
    struct Slot {
        bool shown;
        int kind;
        int value;
        float x, y;
        float flash;
    };
    static bool InRange(int slot) { return slot >= 0 && slot < kSlots; }
    Slot slots_[kSlots];
    float time_;
    CSE* layout_;
};
