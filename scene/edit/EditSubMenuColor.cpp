/*
 * Runs the colour editors a tab can open: one part's channels, the skin tone, and several parts at
 * once. Setup ties a menu to the parts' colour records; Update then moves the animations on, lets
 * RunSharedStates handle the waits, the reset question and the end of adjusting, and leaves slider
 * steps and browsing to the menu itself. Steps are written straight into the live records, so a
 * backup is taken before adjusting starts and CROSS copies it back. State 6 ends a menu, and
 * Finalize must run before it is deleted, as the knob and cursors are given back there.
 */
#include "scene/edit/EditSubMenuColor.h"

#include <cstring>

#include "common/bytes/Bytes.h"
#include "host/Draw2D.h"
#include "host/EditData.h"
#include "host/MenuFrame.h"
#include "host/MessageWindow.h"
#include "host/Pad.h"
#include "scene/edit/EditContext.h"
#include "scene/edit/EditParts.h"
#include "scene/edit/EditScreen.h"
#include "scene/edit/EditServices.h"
#include "scene/edit/EditWorkData.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
const char* EditSubMenuColorLabelText(const char* label) { return MessageTable::GetTextByLabel(label); }
// A colour record holds four mode bytes at 0 to 3, four 16-bit hues from offset 4 and four 16-bit
// values from offset 12, little-endian. Channel 2 thus has its mode at 2, its hue at 8 and its
// value at 16.
void SetMode(uint8_t* c, int ch, int mode) { c[ch] = uint8_t(mode); }
void SetHue(uint8_t* c, int ch, int hue) { WriteS16LE(c + 4 + 2 * ch, int16_t(hue)); }
void SetValue(uint8_t* c, int ch, int value) { WriteS16LE(c + 12 + 2 * ch, int16_t(value)); }
int ChannelLo(const uint8_t* design, int c) { return design ? int8_t(design[DesignBlock::kChannelMin + c]) : 0; }
int ChannelHi(const uint8_t* design, int c) { return design ? int8_t(design[DesignBlock::kChannelMax + c]) : 0; }
bool IsColourChannel(const uint8_t* design, int c) {
    return design && int8_t(design[DesignBlock::kChannelKinds + c]) == 1;
}
// A colour entry's default of channel c: int16 hue, int8 marker (-100: the
// channel has a value only), int8 value.
const uint8_t* DefaultOf(const uint8_t* entry, int c) { return entry ? entry + 4 * c : nullptr; }
constexpr int kValueOnly = -100;
// "初期のカラーに戻す" (back to the first colours) in Shift-JIS.
constexpr char kResetAllLabel[] = "\x8F\x89\x8A\xFA\x82\xCC\x83\x4A\x83\x89\x81\x5B\x82\xC9\x96\xDF\x82\xB7";
}  // namespace

// ---- shared

EditColorMenuBase::EditColorMenuBase(EditContext* context) : EditSubMenu(context) {
    // The button needs no screen, but the knob and cursors do. Without one they stay null, hence
    // the null checks wherever they are used.
    button_ = new ButtonFrame;
    button_->Init();
    if (context_ && context_->screen) {
        knob_ = context_->screen->CreateKnob();
        swatchCursor_ = context_->screen->CreateCursor();
        sliderCursor_ = context_->screen->CreateSmallCursor();
    }
}

EditColorMenuBase::~EditColorMenuBase() { delete button_; }

void EditColorMenuBase::Finalize() {
    if (button_) {
        button_->Release();
        delete button_;
        button_ = nullptr;
    }
    // The editor deletes its screen before its menus: these go without it.
    EditScreen::DestroyKnob(knob_);
    EditScreen::DestroyCursor(swatchCursor_);
    EditScreen::DestroyCursor(sliderCursor_);
    // Cleared pointers make CommonUpdate and Restart skip what is gone, and the destructor's
    // delete of a null button does nothing.
    knob_ = nullptr, swatchCursor_ = sliderCursor_ = nullptr;
}

// Has to run before the state is looked at: states 1 to 3 wait for these animations to end and
// would never be left if their time stood still.
void EditColorMenuBase::CommonUpdate(float dt) {
    if (button_) button_->Update(dt);
    if (knob_) knob_->Update(dt);
    if (swatchCursor_) swatchCursor_->Update(dt);
    if (sliderCursor_) sliderCursor_->Update(dt);
}

void EditColorMenuBase::Restart() {
    if (button_) button_->Reset();
    if (knob_) knob_->ResetTimer();
    if (sliderCursor_) sliderCursor_->Rewind();
    if (swatchCursor_) swatchCursor_->Rewind();
}

void EditColorMenuBase::SwitchSlider() {
    slider_ ^= 1;
    if (knob_) knob_->ResetTimer();
    if (sliderCursor_) sliderCursor_->Rewind();
    PlaySe(EditSe::kToggle);
}

void EditColorMenuBase::StopPreviewHighlight() {
    if (context_ && context_->preview) context_->preview->StopHighlight();
}

bool EditColorMenuBase::BrowseSwatchOrButton() {
    if (Pad::IsPressed(kPadCross)) {
        StopPreviewHighlight();
        PlaySe(EditSe::kCancel);
        state_ = 6;
    } else if (Pad::IsPressed(kPadCircle)) {
        // Nothing has changed yet when this returns true: the caller still has to save its backup
        // and then call StartAdjusting.
        if (cursor_ != 1) return true;
        if (button_) button_->Press();
        state_ = 3;
    } else if (Pad::IsRepeated(kPadUp | kPadDown)) {
        cursor_ ^= 1;
        if (button_) button_->Reset();
        if (swatchCursor_) swatchCursor_->Rewind();
        OnCursorSwitched();
        PlaySe(EditSe::kToggle);
    }
    return false;
}

// Goes to state 1, not 5, so that the swatch's hit plays out before the sliders react. The backup
// must be complete by now, because CROSS in state 5 restores from it.
void EditColorMenuBase::StartAdjusting() {
    StopPreviewHighlight();
    PlaySe(EditSe::kDecide);
    if (swatchCursor_) swatchCursor_->PlayHit();
    state_ = 1;
}

// Keeping a change runs through states 0, 1, 5, 2, 0, and the reset button through 0, 3, 4, 0.
// True means the frame is used up and Update must return; states 0 and 6, and state 5 without
// CIRCLE or CROSS, give false and fall to the menu.
bool EditColorMenuBase::RunSharedStates() {
    EditDialog* dialog = context_ ? context_->dialog : nullptr;
    switch (state_) {
        case 1:
            // A missing cursor counts as a finished hit, so the menu moves on instead of waiting
            // forever.
            if (!swatchCursor_ || !swatchCursor_->IsHitPlaying()) state_ = 5;
            return true;
        case 2:
            if (!sliderCursor_ || !sliderCursor_->IsHitPlaying()) state_ = 0, Restart();
            return true;
        case 3:
            // The question waits for the button's press to play out.
            if (button_ && button_->IsBusy()) return true;
            if (dialog) dialog->Open(2);
            state_ = 4;
            return true;
        case 4:
            if (dialog && dialog->IsOpen()) return true;
            // Choice 0 carries out the reset; other answers just lead back to browsing. With no
            // dialog to ask, the reset is done straight away.
            if (!dialog || dialog->GetChoice() == 0) Reset();
            state_ = 0;
            return true;
        case 5:
            // The new colours are in the record already, so keeping them takes no copying. CIRCLE
            // wins when both buttons go down in one frame.
            if (Pad::IsPressed(kPadCircle)) {
                PlaySe(EditSe::kDecide);
                if (sliderCursor_) sliderCursor_->PlayHit();
                state_ = 2;
                return true;
            }
            if (Pad::IsPressed(kPadCross)) {
                Restore();
                PlaySe(EditSe::kCancel);
                Restart();
                state_ = 0;
                return true;
            }
            return false;  // the menu steps its sliders
        default:
            return false;
    }
}

// ---- one part's colours

void EditSubMenuColor::Setup(int type, PartSlot* slot) {
    type_ = type;
    slot_ = slot;
    // Without the slot's records, or (below) without any colour channel,
    // there is nothing to edit and no first channel to mark: the menu ends at
    // once instead of reading records or a channel it never had.
    if (!slot_ || !slot_->color || !slot_->choice) {
        state_ = 6;
        return;
    }
    design_ = EditParts::DesignInfo(type, PartChoice::Design(slot->choice));
    entry_ = EditParts::ColorEntry(design_, PartChoice::ColorType(slot->choice));
    // Packs the usable channels together: kinds 1, 0, 1, 0 give channels_ {0, 2} and count_ 2.
    // From here on cursor_ is an index into channels_, while channel_ is a real channel number.
    count_ = 0;
    for (int c = 0; c < 4; ++c)
        if (IsColourChannel(design_, c)) channels_[count_++] = c;
    channel_ = 0;
    cursor_ = 0;
    slider_ = 0;
    state_ = count_ > 0 ? 0 : 6;
    Highlight();
}

void EditSubMenuColor::Finalize() {
    if (context_ && context_->preview) context_->preview->StopHighlight();
    EditColorMenuBase::Finalize();
}

const uint8_t* EditSubMenuColor::ChannelDefault(int c) const { return DefaultOf(entry_, c); }
int EditSubMenuColor::Lo(int c) const { return ChannelLo(design_, c); }
int EditSubMenuColor::Hi(int c) const { return ChannelHi(design_, c); }

void EditSubMenuColor::Highlight() {
    if (!context_ || !context_->preview) return;
    // With no usable channel, cursor_ 0 already equals count_ 0, so channels_ is not read.
    if (cursor_ == kButton || cursor_ >= count_) {
        context_->preview->StopHighlight();
        return;
    }
    const int c = channels_[cursor_];
    context_->preview->StartHighlight(slot_->color, c, int16_t(Lo(c)), int16_t(Hi(c)));
}

void EditSubMenuColor::Reset() {
    // Mode 0 alone brings the default colours back. The old hue and value numbers stay in the
    // record and are replaced when the channel is next opened from mode 0.
    for (int c = 0; c < 4; ++c) SetMode(slot_->color, c, 0);
}

void EditSubMenuColor::Restore() { std::memcpy(slot_->color, backup_, sizeof backup_); }

void EditSubMenuColor::Update(float dt) {
    CommonUpdate(dt);
    // The test for state 6 guards what follows: a Setup that failed leaves slot_ null or its
    // records missing.
    if (state_ == 6 || RunSharedStates()) return;
    uint8_t* color = slot_->color;
    if (state_ == 5) {
        // Switching does not end the frame, so the step below already goes to the newly chosen
        // slider.
        if (Pad::IsRepeated(kPadUp | kPadDown)) SwitchSlider();
        const uint8_t* def = ChannelDefault(channel_);
        const int c = channel_;
        if (slider_ == 0) {
            SetHue(color, c, StepWrap(PartColor::Hue(color, c), -180, 180));
        } else {
            SetValue(color, c, StepWrap(PartColor::Value(color, c), Lo(c), Hi(c)));
        }
        // The slider in use decides the mode, so a channel has either a hue or a value edit. If
        // the numbers match the entry's default, the mode goes back to 0 and the channel counts as
        // unedited again.
        const int mode = slider_ == 0 ? 1 : 2;
        const bool atDefault = def && EditParts::IsDefaultChannel(def, mode, PartColor::Hue(color, c), PartColor::Value(color, c));
        SetMode(color, c, atDefault ? 0 : mode);
        return;
    }
    // State 0: browsing.
    if (Pad::IsPressed(kPadCross)) {
        if (context_ && context_->preview) context_->preview->StopHighlight();
        PlaySe(EditSe::kCancel);
        state_ = 6;
        return;
    }
    if (Pad::IsPressed(kPadCircle)) {
        if (cursor_ == kButton) {
            if (button_) button_->Press();
            state_ = 3;
            return;
        }
        // Saved before the switch below fills in slider positions, so CROSS also brings back an
        // untouched channel's mode 0 and old numbers.
        std::memcpy(backup_, color, sizeof backup_);
        const int c = channel_ = channels_[cursor_];
        const uint8_t* def = ChannelDefault(c);
        const int defHue = def ? ReadS16LE(def) : 0;
        // In mode 0, an entry of hue 30, marker 0 and value 10 opens the hue slider at 30; with
        // marker -100 it opens the value slider at 10 and puts the hue at 0.
        const bool valueOnly = def && int8_t(def[2]) == kValueOnly;
        const int defValue = def ? int8_t(def[3]) : 0;
        // Start of the value slider when the default has a hue: limits -30 and 20 give -5.
        const int mid = (Lo(c) + Hi(c)) / 2;
        switch (PartColor::Mode(color, c)) {
            // Untouched: both sliders get a start position. In modes 1 and 2 the number of the
            // active slider is kept and the other one is filled in, ready for a switch.
            case 0:
                SetHue(color, c, valueOnly ? 0 : defHue);
                SetValue(color, c, valueOnly ? defValue : mid);
                slider_ = valueOnly ? 1 : 0;
                break;
            case 1:
                SetValue(color, c, valueOnly ? defValue : mid);
                slider_ = 0;
                break;
            case 2:
                SetHue(color, c, valueOnly ? 0 : defHue);
                slider_ = 1;
                break;
            default:
                break;
        }
        StartAdjusting();
        return;
    }
    const int before = cursor_;
    if (cursor_ != kButton) {
        // LEFT and RIGHT wrap within the swatches: with count_ 3, LEFT from 0 goes to 2 and RIGHT
        // from 2 to 0. A lone swatch leaves cursor_ as it was, so no sound is played.
        if (Pad::IsRepeated(kPadLeft)) cursor_ = cursor_ > 0 ? cursor_ - 1 : count_ - 1;
        else if (Pad::IsRepeated(kPadRight)) cursor_ = cursor_ < count_ - 1 ? cursor_ + 1 : 0;
    }
    // kButton is 4, past the last possible swatch index of 3. Coming back from the button lands on
    // the first swatch, not on the one left before.
    if (Pad::IsRepeated(kPadUp | kPadDown)) cursor_ = cursor_ == kButton ? 0 : kButton;
    if (cursor_ != before) {
        Highlight();
        if (button_) button_->Reset();
        if (swatchCursor_) swatchCursor_->Rewind();
        PlaySe(EditSe::kToggle);
    }
}

const char* EditSubMenuColor::GetHelpText() const {
    if (state_ == 5) return EditSubMenuColorLabelText(slider_ == 0 ? "EDIT_0116" : "EDIT_0117");
    return EditSubMenuColorLabelText(cursor_ == kButton ? "EDIT_0118" : "EDIT_0115");
}

void EditSubMenuColor::Draw(int x, int y, int w, int) {
    if (!context_ || !context_->screen || !slot_) return;
    EditScreen* screen = context_->screen;
    DrawPartHeader(x, y, w, 16, type_, slot_);
    const bool adjusting = state_ == 5 || state_ == 2;
    HsvColor shifts[4];
    PartColor::ComputeChannels(shifts, entry_, slot_->color);
    for (int i = 0; i < count_; ++i) {
        const int st = adjusting ? (i == cursor_ ? 0 : 2) : (i == cursor_ ? 1 : 0);
        const int c = channels_[i];
        screen->DrawSwatchItem(x + 56 * i, y + 24, EditParts::ChannelSwatchColor(shifts[c], Lo(c), Hi(c)), st,
                               swatchCursor_);
    }
    // The sliders show the channel last opened with CIRCLE, or 0 after Setup, not the swatch under
    // the cursor.
    const int c = channel_;
    screen->DrawHueItem(x, y + 40, adjusting && slider_ == 0 ? 1 : 2, knob_, sliderCursor_,
                        EditParts::Fraction(PartColor::Hue(slot_->color, c), -180, 180));
    screen->DrawValueItem(x, y + 60, adjusting && slider_ == 1 ? 1 : 2, knob_, sliderCursor_,
                          EditParts::Fraction(PartColor::Value(slot_->color, c), Lo(c), Hi(c)));
    screen->DrawTextItem(x, y + 80, w, 16, button_, ButtonState(), EditSubMenuColorLabelText("EDIT_0119"));
}

// ---- skin

void EditSubMenuSkinColor::Setup(int type, PartSlot* slot) {
    type_ = type;
    slot_ = slot;
    if (!slot_ || !slot_->color || !slot_->choice) {
        state_ = 6;
        return;
    }
    // No design is kept: the skin slider runs over a fixed -30 to 20 instead of the design's own
    // limits. Update, Draw and the preview mark repeat this pair and have to agree.
    entry_ = EditParts::ColorEntry(EditParts::DesignInfo(type, PartChoice::Design(slot->choice)),
                                   PartChoice::ColorType(slot->choice));
    cursor_ = 0;
    if (context_ && context_->preview) context_->preview->StartHighlight(slot_->color, 0, -30, 20);
    state_ = 0;
}

void EditSubMenuSkinColor::Finalize() {
    if (context_ && context_->preview) context_->preview->StopHighlight();
    EditColorMenuBase::Finalize();
}

void EditSubMenuSkinColor::Reset() { SetMode(slot_->color, 0, 0); }
void EditSubMenuSkinColor::Restore() { std::memcpy(slot_->color, backup_, sizeof backup_); }

void EditSubMenuSkinColor::Update(float dt) {
    CommonUpdate(dt);
    if (state_ == 6 || RunSharedStates()) return;
    uint8_t* color = slot_->color;
    if (state_ == 5) {
        // There is a single slider, so UP and DOWN have no effect here. The mode stays 3 even when
        // the value returns to the default.
        SetValue(color, 0, StepWrap(PartColor::Value(color, 0), -30, 20));
        return;
    }
    if (!BrowseSwatchOrButton()) return;
    std::memcpy(backup_, color, sizeof backup_);
    // An edited skin carries on from its stored value, an untouched one starts from the entry's.
    // This test has to come before mode 3 is set below, or the default would never be loaded.
    if (PartColor::Mode(color, 0) == 0) {
        SetHue(color, 0, 0);
        const uint8_t* def = DefaultOf(entry_, 0);
        SetValue(color, 0, def ? int8_t(def[3]) : 0);
    }
    SetMode(color, 0, 3);
    StartAdjusting();
}

void EditSubMenuSkinColor::OnCursorSwitched() {
    if (!context_ || !context_->preview) return;
    if (cursor_ == 0) context_->preview->StartHighlight(slot_->color, 0, -30, 20);
    else context_->preview->StopHighlight();
}

const char* EditSubMenuSkinColor::GetHelpText() const {
    if (state_ == 5) return EditSubMenuColorLabelText("EDIT_0116");
    return EditSubMenuColorLabelText(cursor_ == 1 ? "EDIT_0118" : "EDIT_0115");
}

void EditSubMenuSkinColor::Draw(int x, int y, int w, int) {
    if (!context_ || !context_->screen || !slot_) return;
    const bool adjusting = state_ == 5 || state_ == 2;
    const float t = EditParts::Fraction(PartColor::Value(slot_->color, 0), -30, 20);
    HsvColor skin;
    PartColor::ComputeSkin(&skin, entry_, PartColor::Mode(slot_->color, 0), PartColor::Hue(slot_->color, 0),
                           PartColor::Value(slot_->color, 0));
    context_->screen->DrawSwatchItem(x, y + 24, EditParts::SkinSwatchColor(skin), !adjusting && cursor_ == 0 ? 1 : 0,
                                     swatchCursor_);
    context_->screen->DrawSkinItem(x, y + 40, adjusting ? 1 : 2, knob_, sliderCursor_, t);
    context_->screen->DrawTextItem(x, y + 60, w, 16, button_, ButtonState(), EditSubMenuColorLabelText("EDIT_0119"));
}

// ---- all colours

void EditSubMenuAllColor::Setup() {
    EditWorkData* work = context_ ? context_->workData : nullptr;
    // Types 7 and 4 join in only while their flags are set; otherwise -1 leaves their places
    // inactive.
    const int types[kTargets] = {5, 8, 2, work && work->Flag0OfType7() ? 7 : -1, work && work->Flag0OfType4() ? 4 : -1};
    for (int i = 0; i < kTargets; ++i) {
        Target& t = targets_[i];
        t = Target();
        PartSlot* slot = work && types[i] >= 0 ? work->Slot(types[i]) : nullptr;
        if (!slot || !slot->choice || !slot->color) continue;
        t.type = types[i];
        t.active = true;
        t.slot = slot;
        t.design = EditParts::DesignInfo(t.type, PartChoice::Design(slot->choice));
    }
    cursor_ = slider_ = 0;
    std::memset(adjust_, 0, sizeof adjust_);
    for (int c = 0; c < 4; ++c) SetMode(adjust_, c, 2);
    state_ = 0;
}

void EditSubMenuAllColor::ApplyAdjust(Target* t) {
    const int mode = PartColor::Mode(adjust_, 0);
    for (int c = 0; c < 4; ++c) {
        if (!IsColourChannel(t->design, c)) continue;
        if (mode == 1) {
            SetMode(t->slot->color, c, 1);
            SetHue(t->slot->color, c, PartColor::Hue(adjust_, 0));
        } else if (mode == 2) {
            SetMode(t->slot->color, c, 2);
            const int lo = ChannelLo(t->design, c), hi = ChannelHi(t->design, c);
            // Parts differ in their limits, so the shared value is a position and not a number to
            // copy: 0 is the middle of -100 to 100, which for limits -30 and 20 gives -5.
            SetValue(t->slot->color, c, EditParts::Lerp(lo, hi, EditParts::Fraction(PartColor::Value(adjust_, 0), -100, 100)));
        }
    }
}

void EditSubMenuAllColor::Reset() {
    for (Target& t : targets_)
        if (t.active)
            for (int c = 0; c < 4; ++c) SetMode(t.slot->color, c, 0);
}

void EditSubMenuAllColor::Restore() {
    // Both halves go back together; with adjust_ left at the dropped position, the next state 5
    // would write it into the parts again.
    std::memcpy(adjust_, adjustBackup_, sizeof adjust_);
    for (Target& t : targets_)
        if (t.active) std::memcpy(t.slot->color, t.backup, sizeof t.backup);
}

void EditSubMenuAllColor::Update(float dt) {
    CommonUpdate(dt);
    if (state_ == 6 || RunSharedStates()) return;
    if (state_ == 5) {
        if (Pad::IsRepeated(kPadUp | kPadDown)) SwitchSlider();
        if (slider_ == 0) {
            SetHue(adjust_, 0, StepWrap(PartColor::Hue(adjust_, 0), -180, 180));
            SetMode(adjust_, 0, 1);
        } else {
            SetValue(adjust_, 0, StepWrap(PartColor::Value(adjust_, 0), -100, 100));
            SetMode(adjust_, 0, 2);
        }
        // Applied in each frame that gets here, moved or not: as soon as the sliders are live, the
        // parts lose their separate colours to the shared setting.
        for (Target& t : targets_)
            if (t.active) ApplyAdjust(&t);
        return;
    }
    if (!BrowseSwatchOrButton()) return;
    std::memcpy(adjustBackup_, adjust_, sizeof adjust_);
    for (Target& t : targets_)
        if (t.active) std::memcpy(t.backup, t.slot->color, sizeof t.backup);
    if (PartColor::Mode(adjust_, 0) == 1) slider_ = 0;
    else if (PartColor::Mode(adjust_, 0) == 2) slider_ = 1;
    StartAdjusting();
}

void EditSubMenuAllColor::Draw(int x, int y, int w, int) {
    if (!context_ || !context_->screen) return;
    EditScreen* screen = context_->screen;
    const bool adjusting = state_ == 5 || state_ == 2;
    HsvColor shift;
    PartColor::ComputeAdjust(&shift, PartColor::Mode(adjust_, 0), PartColor::Hue(adjust_, 0),
                             PartColor::Value(adjust_, 0));
    screen->DrawSwatchItem(x, y + 24, EditParts::ChannelSwatchColor(shift, -100, 100),
                           !adjusting && cursor_ == 0 ? 1 : 0, swatchCursor_);
    screen->DrawHueItem(x, y + 40, adjusting && slider_ == 0 ? 1 : 2, knob_, sliderCursor_,
                        EditParts::Fraction(PartColor::Hue(adjust_, 0), -180, 180));
    screen->DrawValueItem(x, y + 60, adjusting && slider_ == 1 ? 1 : 2, knob_, sliderCursor_,
                          EditParts::Fraction(PartColor::Value(adjust_, 0), -100, 100));
    // The all-colour reset button's label is the editor's own Shift-JIS text.
    char16_t label[128];
    char text[3 * 128];
    // Converted from Shift-JIS to wide and then to the text DrawTextItem takes, with each step
    // given its buffer's size.
    EditParts::WideToText(text, sizeof text, SjisToWide(kResetAllLabel, label, 128));
    screen->DrawTextItem(x, y + 80, w, 16, button_, ButtonState(), text);
}
