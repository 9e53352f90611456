/*
 * Changes one field of the edited character at a time through small state machines. Setup takes a
 * pointer into the working record and picks the first state, Update moves the state on and writes
 * the field, and IsRunning turns false at the last state. The value and voice menus keep the
 * opening value and write it back on cancel, while the text menu writes only an accepted name.
 * Screen, sound, dialog and word check come from the shared context, and each is tested before
 * use.
 */
#include "scene/edit/EditSubMenu.h"

#include <cstring>

#include "common/bytes/Bytes.h"
#include "host/GameMenu.h"
#include "host/GuideOverlay.h"
#include "host/ListBox.h"
#include "host/MessageWindow.h"
#include "host/Pad.h"
#include "host/PlayerData.h"
#include "host/TextInput.h"
#include "scene/common/SceneMemory.h"
#include "scene/edit/EditContext.h"
#include "scene/edit/EditParts.h"
#include "scene/edit/EditScreen.h"
#include "scene/edit/EditServices.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
const char* EditSubMenuLabelText(const char* label) { return MessageTable::GetTextByLabel(label); }
constexpr uint32_t kEditSubMenuWhite = 0xFFFFFFFFu;
constexpr uint32_t kHighlight = 0xFF40FFFFu;
}  // namespace

// ---- base

void EditSubMenu::PlaySe(uint32_t key) {
    if (context_ && context_->sound) context_->sound->PlaySe(key);
}

int EditSubMenu::StepWrap(int value, int lo, int hi) {
    int v = value;
    if (Pad::IsHeld(kPadLeft)) {
        if (v > lo) --v;
        else if (Pad::IsPressed(kPadLeft)) v = hi;
    }
    // Right works on the value left has already changed, so holding both inside the range moves 50
    // to 49 and back to 50, with no net change and no sound.
    if (Pad::IsHeld(kPadRight)) {
        if (v < hi) ++v;
        else if (Pad::IsPressed(kPadRight)) v = lo;
    }
    if (v != value) PlaySe(EditSe::kStep);
    return v;
}

int EditSubMenu::StepAccel(int value, int lo, int hi) {
    int v = value;
    // The press sets the counter to 1 and each repeated step adds one. After five repeats it is 6,
    // and from then on the value moves every frame while the button is held.
    if (Pad::IsPressed(kPadLeft)) {
        v = v > lo ? v - 1 : hi;
        holdLeft_ = 1;
    } else if (Pad::IsHeld(kPadLeft)) {
        // Holding stops at the end of the range; the wrap is left to a fresh press so that a long
        // hold does not run round.
        if (v > lo && (holdLeft_ > 5 || Pad::IsRepeated(kPadLeft))) {
            --v;
            if (holdLeft_ <= 5) ++holdLeft_;
        }
    } else {
        // Letting go clears the count, so the next hold starts slowly again.
        holdLeft_ = 0;
    }
    if (Pad::IsPressed(kPadRight)) {
        v = v < hi ? v + 1 : lo;
        holdRight_ = 1;
    } else if (Pad::IsHeld(kPadRight)) {
        if (v < hi && (holdRight_ > 5 || Pad::IsRepeated(kPadRight))) {
            ++v;
            if (holdRight_ <= 5) ++holdRight_;
        }
    } else {
        holdRight_ = 0;
    }
    if (v != value) PlaySe(EditSe::kStep);
    return v;
}

void EditSubMenu::DrawPartHeader(int x, int y, int w, int h, int type, const PartSlot* slot) {
    if (!slot || !context_ || !context_->screen) return;
    const int design = PartChoice::Design(slot->choice), colorType = PartChoice::ColorType(slot->choice);
    const bool variants = EditData::VariantsUnlocked(EditDataPtr) != 0;
    // The unlock flag is not an argument of FormatName, yet a change in it also has the name
    // formatted again. The starting -1 values force the first formatting.
    if (type != headerType_ || design != headerDesign_ || colorType != headerColorType_ || variants != headerVariants_) {
        headerType_ = type;
        headerDesign_ = design;
        headerColorType_ = colorType;
        headerVariants_ = variants;
        EditParts::FormatName(headerName_, int(sizeof headerName_), type, design, colorType);
    }
    context_->screen->DrawSeparator(x - 8, y, w + 16, h);
    context_->screen->DrawTextCentered(x - 14, y, w, h, kEditSubMenuWhite, headerName_);
    // The colour mark is tested on every draw and is not part of the kept name, so a new custom
    // colour shows at once.
    if (EditParts::HasCustomColor(slot)) DrawSmallMark(3, ColorFromArgb(kEditSubMenuWhite), x + 140, y, 1.0f, 1.0f);
}

namespace {
// The list calls plain functions with the pointer registered beside them. Setup registers its own
// object, so the cast holds only for callbacks set by EditSubMenuVoice.
void OnVoiceDecide(void* c, ListBox*, ListBoxItem*) { static_cast<EditSubMenuVoice*>(c)->OnDecide(); }
void OnVoiceCancel(void* c, ListBox*, ListBoxItem*) { static_cast<EditSubMenuVoice*>(c)->OnCancel(); }
void OnVoiceDraw(void* c, const ListBoxRowDraw* row, int x, int y) {
    static_cast<EditSubMenuVoice*>(c)->OnDrawRow(x, y, row->list->GetWidth(), row->list->GetLayout()->RowHeight(),
                                                 row->item);
}
}  // namespace

ListBox* CreateSubMenuList(const int32_t (&words)[7], bool firstFlag) {
    ListBox* list = SceneNew<ListBox>();
    // Callers must be ready for null when no memory is left. A list that is returned belongs to
    // the caller, who gives it back through ReleaseList.
    if (!list) return nullptr;
    list->Init();
    list->SetActive(1);
    list->SetFlag(1);
    list->SetX(0);
    list->SetY(0);
    list->SetWidth(160);
    ListBoxLayout layout;
    for (int i = 0; i < 7; ++i) layout.SetWord(i, words[i]);
    layout.SetWord(8, 0);
    layout.SetFlags({uint8_t(firstFlag ? 1 : 0), 1, 1, 1, 0, 0});
    list->Setup(&layout);
    list->SetOptionF20(1);
    list->SetTextInsets(0, 0, 0, 0);
    list->GetColumns()->AddColumn(1, -1);
    return list;
}

// A null list is passed over, so Finalize also works after a Setup that could not create one. Term
// must run while the object still exists.
void EditSubMenu::ReleaseList(ListBox** list) {
    if (!*list) return;
    (*list)->Term();
    SceneDelete(*list);
}

// ---- value

void EditSubMenuValue::Setup(int field, int16_t* value) {
    field_ = field;
    value_ = value;
    // opening_ is kept for cancel. The field is read byte by byte as little-endian, in the same
    // form as it is written back.
    opening_ = current_ = value ? ReadS16LE(reinterpret_cast<const uint8_t*>(value)) : 0;
    lo_ = field == 12 ? 170 : 0;
    hi_ = field == 12 ? 190 : 100;
    if (context_ && context_->screen) {
        knob_ = context_->screen->CreateKnob();
        cursor_ = context_->screen->CreateSmallCursor();
    }
    ResetRepeat();
    // Without a field the menu starts out finished, and Update then never reaches the code that
    // reads or writes through the pointer.
    state_ = value ? 0 : 2;
}

void EditSubMenuValue::Finalize() {
    // The editor deletes its screen before its menus: these go without it.
    EditScreen::DestroyKnob(knob_);
    EditScreen::DestroyCursor(cursor_);
    knob_ = nullptr, cursor_ = nullptr;
}

void EditSubMenuValue::Update(float dt) {
    if (knob_) knob_->Update(dt);
    if (cursor_) cursor_->Update(dt);
    uint8_t* field = reinterpret_cast<uint8_t*>(value_);
    if (state_ == 0) {
        // The record already holds the chosen value, so deciding writes nothing; state 1 only lets
        // the cursor's hit animation play out.
        if (Pad::IsPressed(kPadCircle)) {
            PlaySe(EditSe::kDecide);
            if (cursor_) cursor_->PlayHit();
            state_ = 1;
        } else if (Pad::IsPressed(kPadCross)) {
            WriteS16LE(field, int16_t(opening_));
            PlaySe(EditSe::kCancel);
            state_ = 2;
        } else {
            // The step starts from the value in the record, not from current_, which is only the
            // copy that Draw shows.
            current_ = StepAccel(ReadS16LE(field), lo_, hi_);
            WriteS16LE(field, int16_t(current_));
        }
    } else if (state_ == 1) {
        // With no cursor there is no animation to wait for, and the menu ends on the next update.
        if (!cursor_ || !cursor_->IsHitPlaying()) state_ = 2;
    }
}

void EditSubMenuValue::Draw(int x, int y, int, int) {
    if (context_ && context_->screen)
        context_->screen->DrawSliderItem(x, y + 20, 1, knob_, cursor_, field_, current_,
                                         EditParts::Fraction(current_, lo_, hi_));
}

// ---- voice

void EditSubMenuVoice::Setup(int16_t* voice) {
    voice_ = voice;
    opening_ = voice ? ReadS16LE(reinterpret_cast<const uint8_t*>(voice)) : 0;
    list_ = CreateSubMenuList({3, 6, 16, 2, 0, 0, 0}, false);
    // Either a missing voice field or a missing list ends the menu at once, so state 0 guarantees
    // both to Update.
    state_ = voice && list_ ? 0 : 1;
    if (!list_) return;
    list_->SetDecideCallback(&OnVoiceDecide, this);
    list_->SetCancelCallback(&OnVoiceCancel, this);
    list_->SetDrawCallback(&OnVoiceDraw, this);
    for (int v = 0; v < 6; ++v) {
        ListBoxItem* item = list_->GetItems()->AddEmptyItem();
        item->SetText(EditParts::VoiceName(v));
        item->SetValue(v);
    }
    // A stored voice outside 0..5, such as 9, puts the cursor on row 0, while opening_ keeps the 9
    // for cancel.
    list_->SetCursor(opening_ >= 0 && opening_ < 6 ? opening_ : 0);
}

void EditSubMenuVoice::OnCancel() {
    if (voice_) WriteS16LE(reinterpret_cast<uint8_t*>(voice_), int16_t(opening_));
    // Leaving state 0 matters as much as the write above: otherwise the next Update would store
    // the selected row over the restored voice.
    state_ = 1;
}

void EditSubMenuVoice::Finalize() { ReleaseList(&list_); }

void EditSubMenuVoice::Update(float dt) {
    if (!list_) return;
    // The selected row is stored before the list is updated, so a cursor move made by that update
    // reaches the record on the next call.
    if (state_ == 0) {
        list_->SetActive(1);
        if (ListBoxItem* item = list_->GetSelectedItem())
            WriteS16LE(reinterpret_cast<uint8_t*>(voice_), int16_t(item->GetValue()));
    } else {
        list_->SetActive(0);
    }
    list_->Update(dt);
}

void EditSubMenuVoice::Draw(int x, int y, int w, int) {
    if (context_ && context_->screen) {
        context_->screen->DrawSeparator(x, y, w, 16);
        // The heading names the voice the menu opened with, not the row under the cursor; the same
        // voice is highlighted among the rows.
        context_->screen->DrawTextCentered(x, y, w, 16, kEditSubMenuWhite, EditParts::VoiceName(opening_));
    }
    if (!list_) return;
    list_->SetX(x);
    list_->SetY(y + 20);
    list_->Draw();
}

void EditSubMenuVoice::OnDrawRow(int x, int y, int w, int h, ListBoxItem* item) {
    if (!item || !context_ || !context_->screen) return;
    context_->screen->DrawTextCentered(x + 2, y, w, h, item->GetValue() == opening_ ? kHighlight : kEditSubMenuWhite,
                                       item->Text().data());
}

// ---- style

void EditSubMenuStyle::Setup() {
    list_ = SceneNew<StyleList>(PlayerDataPtr);
    state_ = 0;
}

void EditSubMenuStyle::Finalize() { SceneDelete(list_); }

void EditSubMenuStyle::Update(float) {
    // The first call hands the list to the menu page and the second ends the sub-menu. list_ has
    // to stay allocated in between, and Finalize deletes it.
    if (state_ == 0) {
        GetGameMenu()->OpenPage(4, 1, list_, 0);
        state_ = 1;
    } else if (state_ == 1) {
        state_ = 2;
    }
}

// ---- text

void EditSubMenuText::Setup(int field, uint8_t* text) {
    field_ = field;
    text_ = text;
    // The capacity includes the terminator, so one unit fewer can be typed.
    capacity_ = field == 15 ? EditCharacter::kFirstNameUnits : EditCharacter::kSecondNameUnits;
    prompt_ = EditSubMenuLabelText(field == 15 ? "EDIT_0054" : "EDIT_0055");
    state_ = text ? 0 : 3;
}

bool EditSubMenuText::NormalizeName(char16_t* text) const {
    int to = 0;
    // The name is packed in place: to never passes from, so no unit is overwritten before it is
    // read. "A B" becomes "AB", and a name of spaces only ends up empty and is refused. The
    // caller's text is changed even when the answer is false.
    for (int from = 0; text[from]; ++from)
        if (text[from] != u' ' && text[from] != u'\u3000') text[to++] = text[from];
    text[to] = 0;
    if (to == 0) return false;
    return !context_ || !context_->ngWords || context_->ngWords->IsAllowed(text);
}

void EditSubMenuText::Update(float) {
    TextInput* input = OpenTextInput();
    if (state_ == 0) {
        std::memset(buffer_, 0, sizeof(char16_t) * size_t(capacity_));
        char16_t current[16] = {};
        // At most capacity_ - 1 units are copied into a zeroed array, so the keyboard gets a
        // terminated text. The array's 16 units limit how large the capacity may be.
        for (int i = 0; i < capacity_ - 1; ++i) current[i] = char16_t(ReadU16LE(text_ + 2 * i));
        // The result goes to a member buffer because it is read in a later update, long after this
        // call has returned. The record is not touched until the name is accepted.
        input->Start(buffer_, capacity_ - 1, prompt_, current);
        state_ = 1;
    } else if (state_ == 1) {
        if (input->IsBusy()) return;
        // Any other outcome goes straight to state 3 and leaves the old name in place.
        if (input->GetState() == TextInput::kAccepted) {
            buffer_[capacity_ - 1] = 0;
            if (!NormalizeName(buffer_)) {
                // Kind 3 is a question, and its answer decides in state 2 whether the keyboard
                // comes back.
                if (context_ && context_->dialog) context_->dialog->Open(3);
                state_ = 2;
                return;
            }
            // The whole field is cleared first, so a shorter name leaves no units of the longer
            // old one behind it.
            std::memset(text_, 0, 2 * size_t(capacity_));
            for (int i = 0; i < capacity_ - 1 && buffer_[i]; ++i) WriteU16LE(text_ + 2 * i, uint16_t(buffer_[i]));
            WriteU16LE(text_ + 2 * size_t(capacity_ - 1), 0);
        }
        state_ = 3;
    } else if (state_ == 2) {
        if (context_ && context_->dialog && context_->dialog->IsOpen()) return;
        // A choice other than 0 ends the menu with the old name. Choice 0, or having no dialog to
        // ask with, returns to state 0, where the keyboard opens with the record's name and not
        // the refused one.
        state_ = context_ && context_->dialog && context_->dialog->GetChoice() != 0 ? 3 : 0;
    }
}
