// hostcore's layout dialog base: a dialog drawn from one layout, placed on
// the screen and closed by its buttons. A derived dialog fills the node
// slots, its open animation and its buttons in Setup, which the base runs
// once the layout is loaded.
#pragma once
#include <cstdint>

#include "host/Layout.h"

class LayoutDialog {
public:
    static constexpr int kNodeSlots = 4;
    static constexpr int kMaxButtons = 4;
    struct Button {
        int node;
        uint32_t sound;  // played when the button is chosen
    };

    LayoutDialog() = default;
    virtual ~LayoutDialog();
    LayoutDialog(const LayoutDialog&) = delete;
    LayoutDialog& operator=(const LayoutDialog&) = delete;

    // Loads the layout and runs Setup; null data loads nothing (the dialog
    // still opens and closes, drawing nothing).
    virtual void Load(const void* data, uint32_t size, const LayoutTexturesPtr* textures);
    virtual void Unload();
    // While open: steps the layout; CIRCLE chooses the current button (its
    // sound) and closes the dialog.
    virtual void Update(float seconds);
    virtual void Draw();
    // Non-zero while the dialog is open (`which` is not looked at).
    virtual int IsBusy(int which) const;
    virtual void Close();
    // The derived dialog's layout set-up, run by Load.
    virtual void Setup() {}
    // Run when the dialog closes.
    virtual void OnClosed() {}

    static void SetOpenAnimation(LayoutDialog* dialog, int slot, uint32_t key);
    static void SetButtons(LayoutDialog* dialog, const Button* buttons, int count);
    // Places the dialog (x, y as fractions of the screen) and opens it:
    // the open animation starts on node slot 0.
    static void SetPlacement(LayoutDialog* dialog, int anchor, int mode, float x, float y);
    static void SetPriority(LayoutDialog* dialog, int priority);

    CSE* Layout() { return loaded_ ? &layout_ : nullptr; }
    bool IsOpen() const { return open_; }
    float PlacedX() const { return x_; }
    float PlacedY() const { return y_; }
    int Priority() const { return priority_; }
    uint32_t OpenAnimation() const { return openAnimation_; }
    int ButtonCount() const { return buttonCount_; }
    const Button& ButtonAt(int i) const { return buttons_[i]; }

    CSENode* nodes[kNodeSlots] = {};

private:
    CSE layout_;
    bool loaded_ = false;
    bool open_ = false;
    float x_ = 0.0f, y_ = 0.0f;
    int priority_ = 0;
    uint32_t openAnimation_ = 0;
    Button buttons_[kMaxButtons] = {};
    int buttonCount_ = 0;
};
