// The parlour's two pop-up windows: the bet window, in which the player types
// a chip amount digit by digit within the table limits, and the result
// window, which counts the chips up to their new value while the won amount
// counts down. Both report to their owner through callbacks and never write
// the chip count themselves.
#pragma once
#include <cstdint>

#include "host/CountUp.h"
#include "host/InputState.h"
#include "scene/parlormenus/common/ParlorMenus.h"

class ParlormenusBetWindow {
public:
    typedef void (*BetChangedFn)(unsigned bet, void* data);
    typedef void (*ItemFn)(void* data);
    enum Phase { kClosed, kOpening, kEditing, kConfirmed, kItemPressed, kClosing };

    ParlormenusBetWindow();
    ~ParlormenusBetWindow();
    // Makes the five sprites and reads the table limits once.
    void Create(ParlormenusResource* res);
    void Release();
    void Open(unsigned bet, bool itemButton);
    bool IsOpen() const { return phase != kClosed; }
    // Closed at once, without its animation (its owner is leaving).
    void Close() { phase = kClosed; }
    void SetOnBetChanged(BetChangedFn fn, void* data);
    void SetOnItem(ItemFn fn, void* data);
    // True only while the window is closed (the owner may take the input).
    bool HandleInput(const InputState* input, float dt);
    void Update(float dt);
    void Draw();

    int phase = kClosed;
    ParlormenusResource* resource = nullptr;
    CountUp chips;
    ParlormenusSprite* frame = nullptr;
    ParlormenusSprite* limits = nullptr;
    ParlormenusSprite* message = nullptr;
    ParlormenusSprite* panel = nullptr;
    ParlormenusSprite* itemButton = nullptr;
    unsigned bet = 0;
    unsigned betAtOpening = 0;
    uint8_t digit = 0;
    bool itemEnabled = false;
    float timer = 0.0f;
    BetChangedFn onBetChanged = nullptr;
    void* betChangedData = nullptr;
    ItemFn onItem = nullptr;
    void* itemData = nullptr;

private:
    void RefreshTexts();
    void PlayAll(int frameRow, int limitRow, int messageRow, int panelRow, int itemRow);
    unsigned minBet_ = 0, maxBet_ = 0;
    // The texts last written (written again only when they change).
    int shownChips_ = -1;
    unsigned shownBet_ = ~0u;
    int shownDigit_ = -1;
};

class ParlormenusResultWindow {
public:
    typedef void (*ClosedFn)(void* data);
    enum Phase { kClosed, kOpening, kCounting, kWaiting, kClosing };

    ParlormenusResultWindow();
    ~ParlormenusResultWindow();
    void Create(ParlormenusResource* res);
    void Release();
    void Open(unsigned chips, unsigned bet, unsigned win);
    bool IsOpen() const { return phase != kClosed; }
    void Close() { phase = kClosed; }
    void SetOnClosed(ClosedFn fn, void* data);
    // True unless the window waits for the player.
    bool HandleInput(const InputState* input, float dt);
    void Update(float dt);
    void Draw();

    int phase = kClosed;
    ParlormenusResource* resource = nullptr;
    ParlormenusSprite* panel = nullptr;
    ParlormenusSprite* winMark = nullptr;
    CountUp chips;
    CountUp amount;
    float timer = 0.0f;
    ClosedFn onClosed = nullptr;
    void* closedData = nullptr;

private:
    void RefreshTexts();
    bool markIdle_ = false;
    int shownChips_ = -1, shownAmount_ = -1;
};
