// Menu 5: the club's seven hostesses. No list box: an own layout with seven
// cards in an overview and a detail page per unlocked hostess, the pages
// sliding in turn.
#pragma once
#include <cstdint>

#include "scene/hideout/HideoutCompleteBase.h"

class CSE;
class CSENode;

class HideoutCompleteNightclub : public HideoutCompleteBase {
public:
    static constexpr uint32_t kLayout = 0xA1159D41u;
    static constexpr uint32_t kPageTexts = 0xDB50B00Fu;
    static constexpr uint32_t kHelpPrefix = 0xD66C7155u;
    static constexpr int kSlots = 7;
    static constexpr int kPageTextCount = 7;
    static constexpr float kPageWidth = 480.0f;
    static constexpr float kSlideSpeed = 1920.0f;
    // Slot i shows hostess kSlotHostess[i] of the club record.
    static const int kSlotHostess[kSlots];
    enum State { kOpening = 0, kArrow = 1, kSliding = 2, kIdle = 3, kClosing = 4 };

    ~HideoutCompleteNightclub() override;
    void Enter(uint8_t cursor) override;
    void Leave() override;
    void Update(float dt) override;
    void Draw() override;
    void DrawOverlay() override;
    void SetupGuide() override;
    void Select(int slot, bool forward);
    void SetPageTexts(int slot);

    CSE* layout = nullptr;
    const uint8_t* pageTexts = nullptr;
    CSENode* textNodes[kPageTextCount] = {};
    CSENode* anchorNode = nullptr;
    uint8_t locked[kSlots] = {1, 1, 1, 1, 1, 1, 1};
    int32_t current = -1;
    int32_t previous = -1;
    float offset = 0.0f;
    int32_t state = kIdle;
    uint8_t detail = 0;

private:
    // Slots whose page texts the table holds (a short table leaves the rest blank).
    int pageSlots_ = 0;
    void Navigate(uint32_t button, bool forward);
    void ShowPageHelp();
    void DrawPage(int slot, float panelX);
};
