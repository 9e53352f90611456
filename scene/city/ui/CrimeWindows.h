// The crime events' windows: the countdown of a timed crime and the
// full-screen information about a crime just reported.
#pragma once
#include <boost/shared_ptr.hpp>
#include <cstdint>

#include "host/Layout.h"
#include "host/LayoutDialog.h"

class PackReader;

namespace city {
class TimerWindow {
public:
    static constexpr uint32_t kLayoutKey = 0x3D2D284Au;
    static constexpr uint32_t kOpening = 0x940DE0E3u, kOpen = 0x97D194E1u, kClosing = 0x8D09B175u;
    static constexpr int kTimeNode = 466;
    enum { kClosed = 0, kOpeningState = 1, kOpenState = 2, kClosingState = 3 };

    virtual ~TimerWindow() {}
    void Load(const void* data, uint32_t size, const LayoutTexturesPtr* textures);
    // 1 opens a closed window; 2 closes an open one (any, when forced).
    bool Request(int type, bool force);
    // "mm:ss:hh", minutes and seconds each held at 59.
    void SetTime(float seconds);
    void Update(float dt);
    // Drawn while not closed (the window would otherwise never show).
    void Draw();
    int State() const { return state; }
    const char* Text() const { return text; }

    int state = kClosed;
    char text[14] = {};
    CSE layout;
    uint8_t stateChanged = 0;
    bool loaded = false;

private:
    void SetState(int s);
};

class InformationFilter {
public:
    static constexpr uint32_t kOpening = 0xF4BCB5A3u, kShown = 0xD5E8EE20u, kClosing = 0x007A8562u;
    static constexpr uint32_t kOpenSound = 0x96693F6Fu, kCloseSound = 0xBCC3DE48u;
    enum { kClosed = 0, kOpeningState = 1, kShownState = 2, kClosingState = 3, kNone = 4 };

    virtual ~InformationFilter() {}
    // The layout of `key` from the pack with its textures; 1.
    virtual int Load(const PackReader* pack, uint32_t key);
    virtual void Unload();
    virtual void Update(float dt);
    virtual void Draw();
    virtual void Open() { Request(kOpeningState); }
    virtual bool IsOpen() const { return state != kClosed; }
    // Starts closing (the crime manager's own close after its delay). A screen
    // the player has already closed with SELECT, or one closing, is left as it
    // is: requesting the closing again would replay its animation and sound.
    void Close() {
        const int next = pendingState != kNone ? pendingState : state;
        if (next == kOpeningState || next == kShownState) Request(kClosingState);
    }
    bool IsActive() const { return IsOpen(); }

    int state = kClosed;
    int pendingState = kNone;
    int counter = 0;
    CSE layout;
    LayoutTexturesPtr textures;
    bool loaded = false;

private:
    void Request(int s) {
        pendingState = s;
        counter = 0;
    }
};
// The summary of a solved crime (or a repayment): a title and three
// label/value lines, open until the player confirms it.
class CityDialogCrime : public LayoutDialog {
public:
    static constexpr int kTitleNode = 753;
    static constexpr int kLabelNodes[3] = {637, 780, 794};
    static constexpr int kValueNodes[3] = {771, 783, 797};
    static constexpr uint32_t kOpenAnimation = 0xA9F8AA30u, kButtonSound = 0x96693F6Fu;
    static constexpr int kPriority = 176;
    // The dialog's layout in the town's common layouts (our name: the pack
    // gives it no key of its own).
    static constexpr uint32_t kLayoutKey = 0x2057FF37;

    ~CityDialogCrime() override {}
    void Setup() override;
    void SetTitle(const char* text);
    // Line 1..3.
    void SetLine(int line, const char* label, const char* value);
    void SetLine1(const char* label, const char* value) { SetLine(1, label, value); }
    void SetLine2(const char* label, const char* value) { SetLine(2, label, value); }
    void SetLine3(const char* label, const char* value) { SetLine(3, label, value); }
    // Places the dialog in the middle of the screen and opens it.
    void PlaceCentred();
    // A reward's lines (experience, money with digit groups in at most
    // `moneyUnits` characters, the item's name; "none" for 0), then opens
    // centred.
    void ShowReward(const char* title, int exp, int money, int itemId, int moneyUnits);
    using LayoutDialog::IsBusy;  // the per-part ask stays callable beside this one
    bool IsBusy() const { return LayoutDialog::IsBusy(1) != 0; }

    char title[64] = {};
    char labels[3][64] = {};
    char values[3][64] = {};

private:
    void SetNodeText(int id, const char* text);
};
}  // namespace city
