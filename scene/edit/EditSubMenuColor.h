// The colour sub-menus: one part's channels, the skin tone, and all
// colourable channels of five parts at once. They share the layout (swatch
// row, sliders, reset button), the state machine and the backups.
#pragma once
#include <cstdint>

#include "scene/edit/EditSubMenu.h"

class ButtonFrame;

// States: 0 browsing, 1 swatch hit, 2 slider hit, 3 button press, 4 reset
// question, 5 adjusting, 6 finished.
class EditColorMenuBase : public EditSubMenu {
public:
    explicit EditColorMenuBase(EditContext* context);
    // The button frame goes with the menu also when Finalize never ran.
    ~EditColorMenuBase() override;
    void Finalize() override;
    bool IsRunning() const override { return state_ != 6; }
    int Cursor() const { return cursor_; }
    int Slider() const { return slider_; }

protected:
    // The frame work before the state machine and the states every menu
    // shares; false when the state was not one of them.
    void CommonUpdate(float dt);
    bool RunSharedStates();
    void Restart();
    // Up or down in state 5: the other slider.
    void SwitchSlider();
    // State 0 of a menu with one swatch (cursor 0) and the button (1): CROSS
    // leaves, CIRCLE presses the button, UP or DOWN switches the cursor;
    // true when CIRCLE chose the swatch (the caller starts adjusting).
    bool BrowseSwatchOrButton();
    virtual void OnCursorSwitched() {}
    // Leaving or starting to adjust ends the preview's channel mark.
    virtual void StopPreviewHighlight();
    void StartAdjusting();
    virtual void Reset() = 0;
    virtual void Restore() = 0;
    int ButtonState() const { return state_ == 5 ? 2 : IsOnButton() ? 1 : 0; }
    virtual bool IsOnButton() const = 0;

    int cursor_ = 0;
    int slider_ = 0;
    ButtonFrame* button_ = nullptr;
    EditKnob* knob_ = nullptr;
    EditColorCursor* swatchCursor_ = nullptr;
    EditColorCursor* sliderCursor_ = nullptr;
};

class EditSubMenuColor : public EditColorMenuBase {
public:
    static constexpr int kButton = 4;  // the reset button's own cursor index
    using EditColorMenuBase::EditColorMenuBase;
    void Setup(int type, PartSlot* slot);
    void Finalize() override;
    void Update(float dt) override;
    void Draw(int x, int y, int w, int h) override;
    const char* GetHelpText() const override;
    int ChannelCount() const { return count_; }
    int EditedChannel() const { return channel_; }

private:
    void Reset() override;
    void Restore() override;
    bool IsOnButton() const override { return cursor_ == kButton; }
    void Highlight();
    const uint8_t* ChannelDefault(int c) const;
    int Lo(int c) const;
    int Hi(int c) const;

    int type_ = -1;
    PartSlot* slot_ = nullptr;
    const uint8_t* design_ = nullptr;
    const uint8_t* entry_ = nullptr;
    int count_ = 0;
    int channels_[4] = {};
    int channel_ = 0;
    uint8_t backup_[PartColor::kSize] = {};
};

class EditSubMenuSkinColor : public EditColorMenuBase {
public:
    using EditColorMenuBase::EditColorMenuBase;
    void Setup(int type, PartSlot* slot);
    void Finalize() override;
    void Update(float dt) override;
    void Draw(int x, int y, int w, int h) override;
    const char* GetHelpText() const override;

private:
    void Reset() override;
    void Restore() override;
    bool IsOnButton() const override { return cursor_ == 1; }
    void OnCursorSwitched() override;

    int type_ = -1;
    PartSlot* slot_ = nullptr;
    const uint8_t* entry_ = nullptr;
    uint8_t backup_[PartColor::kSize] = {};
};

class EditSubMenuAllColor : public EditColorMenuBase {
public:
    static constexpr int kTargets = 5;
    using EditColorMenuBase::EditColorMenuBase;
    void Setup();
    void Update(float dt) override;
    void Draw(int x, int y, int w, int h) override;
    const uint8_t* Adjustment() const { return adjust_; }

private:
    struct Target {
        int type = -1;
        bool active = false;
        PartSlot* slot = nullptr;
        uint8_t backup[PartColor::kSize] = {};
        const uint8_t* design = nullptr;
    };
    // The all-colour menu marks no channel on the preview: it leaves any
    // mark alone.
    void StopPreviewHighlight() override {}
    void Reset() override;
    void Restore() override;
    bool IsOnButton() const override { return cursor_ == 1; }
    void ApplyAdjust(Target* target);

    Target targets_[kTargets];
    uint8_t adjust_[PartColor::kSize] = {};
    uint8_t adjustBackup_[PartColor::kSize] = {};
};
