/*
 * Builds the editor's tabs for face, body, cloth, colour and status as lists, and runs the
 * sub-menu a row opens. A row carries a type, a kind and a data pointer; deciding it makes
 * OpenSubMenu choose the editor by kind and hand it the type and data. While that sub-menu runs
 * the list is inactive, and Update closes the sub-menu once it has stopped. The face, cloth and
 * colour tabs set their rows afresh in each Update before calling the base one, since the choice
 * for one part can lock the rows of another.
 */
#include "scene/edit/EditTabs.h"

#include <cstring>

#include "common/bytes/Bytes.h"
#include "host/Draw2D.h"
#include "host/EditData.h"
#include "host/GameData.h"
#include "host/Graphics.h"
#include "host/GuideOverlay.h"
#include "host/MessageWindow.h"
#include "host/Pad.h"
#include "host/TextCodes.h"
#include "scene/common/SceneMemory.h"
#include "scene/edit/EditContext.h"
#include "scene/edit/EditParts.h"
#include "scene/edit/EditScreen.h"
#include "scene/edit/EditServices.h"
#include "scene/edit/EditDesignTree.h"
#include "scene/edit/EditSubMenu.h"
#include "scene/edit/EditSubMenuColor.h"
#include "scene/edit/EditWorkData.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
const char* EditTabsLabelText(const char* label) { return MessageTable::GetTextByLabel(label); }

// The network mode word of the network state in which names stay as they are.
constexpr size_t kNetModeWord = 452;
constexpr int kNetModeFixedNames = 514;

// The context is the tab itself, handed over in CreateList as an EditMenuTabAbstract pointer;
// casting it back needs that same type.
void OnDecide(void* context, ListBox*, ListBoxItem* item) { static_cast<EditMenuTabAbstract*>(context)->OnListDecide(item); }
void OnCancel(void*, ListBox*, ListBoxItem*) {}
void OnDrawRow(void* context, const ListBoxRowDraw* row, int x, int y) {
    row->list->DrawRowDefault(row);
    // The right-hand side: behind the label (80) and mark (30) columns.
    static_cast<EditMenuTabAbstract*>(context)->DrawRow(x + 110, y, 150, row->list->GetLayout()->RowHeight(),
                                                        row->item);
}
}  // namespace

EditMenuTabAbstract::~EditMenuTabAbstract() {
    CloseSubMenu();
    ReleaseList();
}

void EditMenuTabAbstract::CreateList() {
    // When the list cannot be made, list_ stays null: AddItem then returns null rows, and the base
    // Update and Draw do nothing.
    list_ = SceneNew<ListBox>();
    if (!list_) return;
    list_->Init();
    list_->SetActive(1);
    list_->SetFlag(1);
    list_->SetX(0);
    list_->SetY(0);
    list_->SetWidth(80);
    ListBoxLayout layout;
    layout.SetWords(0, {3, 8, 16, 4, 2, 0, 2});
    layout.SetWord(8, 0);
    layout.SetFlags({0, 1, 1, 1, 0, 0});
    list_->Setup(&layout);
    list_->SetDecideCallback(&OnDecide, this);
    list_->SetCancelCallback(&OnCancel, this);
    list_->SetDrawCallback(&OnDrawRow, this);
    // Label, mark and content columns. OnDrawRow's offset of 110 is 80 + 30 and its width of 150
    // repeats the third, so they have to change together.
    list_->GetColumns()->AddColumn(0, 80);
    list_->GetColumns()->AddColumn(1, 30);
    list_->GetColumns()->AddColumn(1, 150);
}

void EditMenuTabAbstract::ReleaseList() {
    if (!list_) return;
    list_->Term();
    SceneDelete(list_);
}

// A row says what it edits through three things: value is the part or field type, value2 the kind
// that chooses the editor, and data the record to edit, or null where the editor needs none.
ListBoxItem* EditMenuTabAbstract::AddItem(const char* text, int value, int kind, void* data) {
    if (!list_) return nullptr;
    ListBoxItem* item = list_->GetItems()->AddItem(text);
    item->SetValue(value);
    item->SetValue2(kind);
    item->SetData(data);
    item->GetCells()->At(2);
    return item;
}

// Value and data are left alone, so a locked row can be opened again without adding it anew.
void EditMenuTabAbstract::SetRow(ListBoxItem* item, bool enabled, int kind) {
    if (!item) return;
    item->SetEnabled(enabled);
    item->SetValue2(kind);
}

bool EditMenuTabAbstract::IsBusy() const { return subMenu_ != nullptr || (list_ && list_->IsBusy()); }

void EditMenuTabAbstract::OnListDecide(ListBoxItem* item) {
    // The stand-in's NotifyDecided is ShowDecided.
    if (OpenSubMenu(item)) {
        list_->ShowDecided();
        state_ = 1;
    }
}

// An open sub-menu is never replaced: the call just reports it. If a new one cannot be allocated,
// subMenu_ stays null, the result is false and the list stays in charge.
bool EditMenuTabAbstract::OpenSubMenu(ListBoxItem* item) {
    if (!item || subMenu_) return subMenu_ != nullptr;
    const int kind = item->GetValue2();
    const int value = item->GetValue();
    void* data = item->GetData();
    PartSlot* slot = static_cast<PartSlot*>(data);
    int16_t* field = static_cast<int16_t*>(data);
    switch (kind) {
        case kItemDesign: {
            EditSubMenuDesign* m = SceneNew<EditSubMenuDesign>(context_);
            if (m) m->Setup(value, slot);
            subMenu_ = m;
            break;
        }
        case kItemColor: {
            EditSubMenuColor* m = SceneNew<EditSubMenuColor>(context_);
            if (m) m->Setup(value, slot);
            subMenu_ = m;
            break;
        }
        case kItemText: {
            EditSubMenuText* m = SceneNew<EditSubMenuText>(context_);
            if (m) m->Setup(value, static_cast<uint8_t*>(data));
            subMenu_ = m;
            break;
        }
        case kItemDesignSets: {
            EditSubMenuDesignSet* m = SceneNew<EditSubMenuDesignSet>(context_);
            if (m) m->Setup();
            subMenu_ = m;
            break;
        }
        case kItemAllColors: {
            EditSubMenuAllColor* m = SceneNew<EditSubMenuAllColor>(context_);
            if (m) m->Setup();
            subMenu_ = m;
            break;
        }
        case kItemSkinColor: {
            EditSubMenuSkinColor* m = SceneNew<EditSubMenuSkinColor>(context_);
            if (m) m->Setup(value, slot);
            subMenu_ = m;
            break;
        }
        case kItemValue8:
        case kItemValue9:
        case kItemValue10: {
            EditSubMenuValue* m = SceneNew<EditSubMenuValue>(context_);
            if (m) m->Setup(value, field);
            subMenu_ = m;
            break;
        }
        case kItemVoice: {
            EditSubMenuVoice* m = SceneNew<EditSubMenuVoice>(context_);
            if (m) m->Setup(field);
            subMenu_ = m;
            break;
        }
        case kItemStyle: {
            EditSubMenuStyle* m = SceneNew<EditSubMenuStyle>(context_);
            if (m) m->Setup();
            subMenu_ = m;
            break;
        }
        default:  // locked, unavailable or meaningless rows open nothing
            break;
    }
    return subMenu_ != nullptr;
}

void EditMenuTabAbstract::CloseSubMenu() {
    if (!subMenu_) return;
    // Finalize has to come first: the colour menus hand back their knob and cursors there, and
    // their destructor deletes nothing but the button.
    subMenu_->Finalize();
    SceneDelete(subMenu_);
}

void EditMenuTabAbstract::Update(float dt) {
    if (!list_) return;
    if (state_ == 0) {
        list_->SetActive(1);
    } else {
        list_->SetActive(0);
        // A sub-menu may already be finished by its Setup, as a colour menu without channels is;
        // the next Update then closes it here without running it.
        if (subMenu_ && subMenu_->IsRunning()) {
            subMenu_->Update(dt);
        } else {
            CloseSubMenu();
            state_ = 0;
        }
    }
    list_->Update(dt);
}

void EditMenuTabAbstract::Draw(int x, int y) {
    if (!list_) return;
    EditScreen* screen = context_->screen;
    const ListBoxLayout* l = list_->GetLayout();
    // With the words from CreateList a is 4 and b is 0, so the box passed to DrawWindow starts 4
    // above the row and is 8 taller than it.
    const int a = l->Word(3), b = l->Word(5);
    // The selected row's place as the list drew it last (at y + 4, step 3).
    const int rowHeight = list_->GetRowHeight();
    const int rowY = list_->GetRowY(list_->cursorRow);
    const bool window = subMenu_ && subMenu_->HasWindow();
    if (window) {
        Graphics::EnableState(Graphics::kStencilTest);
        Graphics::SetStencilFunc(1, 0, 1);
        Graphics::SetStencilOp(0, 0, 1);
        screen->DrawWindow(x + 85, y, 199, 154, x, rowY - a - b, 85, rowHeight + 2 * (a + b));
        Graphics::DisableState(Graphics::kStencilTest);
        screen->DrawListCursor(list_);
    }
    if (subMenu_) subMenu_->Draw(x + 105, y + 5, 159, 144);
    Graphics::EnableState(Graphics::kStencilTest);
    Graphics::SetStencilFunc(3, 0, 1);
    Graphics::SetStencilOp(0, 0, 0);
    list_->SetX(x + 5);
    list_->SetY(y + 4);
    list_->Draw();
    // Has to stay ahead of the line that switches the test off, as the dimming is drawn under the
    // list's stencil settings.
    if (window) screen->DimRect(x + 85, y, 199, 154, x, y, 85, 154);
    Graphics::DisableState(Graphics::kStencilTest);
}

const char* EditMenuTabAbstract::DesignRowName(int type, int design, int colorType) {
    // The unlock flag is part of the key, so a name made before the variants were unlocked is not
    // reused afterwards.
    const bool variants = EditData::VariantsUnlocked(EditDataPtr) != 0;
    for (const RowName& r : rowNames_)
        if (r.type == type && r.design == design && r.colorType == colorType && r.variants == variants) return r.text;
    // On a miss the entries are replaced in turn. The returned pointer therefore holds its text
    // until its entry comes round again, and a caller that needs it longer must copy it.
    RowName& r = rowNames_[nextRowName_];
    nextRowName_ = (nextRowName_ + 1) % int(sizeof rowNames_ / sizeof rowNames_[0]);
    r.type = type;
    r.design = design;
    r.colorType = colorType;
    r.variants = variants;
    EditParts::FormatName(r.text, int(sizeof r.text), type, design, colorType);
    return r.text;
}

void EditMenuTabAbstract::DrawRow(int x, int y, int w, int h, ListBoxItem* item) {
    EditScreen* screen = context_->screen;
    const int kind = item->GetValue2();
    const int type = item->GetValue();
    auto* slot = static_cast<PartSlot*>(item->GetData());
    char text[128] = {};
    switch (kind) {
        case kItemDesign:
            // Copies a full 128 bytes whatever the name's length, so the text in RowName must be
            // no smaller than that.
            if (slot)
                std::memcpy(text, DesignRowName(type, PartChoice::Design(slot->choice), PartChoice::ColorType(slot->choice)),
                            sizeof text);
            break;
        case kItemText:
            if (item->GetData()) {
                char16_t name[12] = {};
                const auto* at = static_cast<const uint8_t*>(item->GetData());
                // Type 15 is the first name, 16 the second. The last unit is overwritten with a
                // terminator, so at most units - 1 are shown, and units may not exceed the 12 of
                // name.
                const int units = type == 15 ? EditCharacter::kFirstNameUnits : EditCharacter::kSecondNameUnits;
                for (int i = 0; i < units; ++i) name[i] = char16_t(ReadU16LE(at + 2 * i));
                name[units - 1] = 0;
                EditParts::WideToText(text, int(sizeof text), name);
            }
            break;
        case kItemValue8:
        case kItemValue9:
        case kItemValue10:
            if (item->GetData()) {
                // The label's text is itself the format string and has to take exactly one int.
                WideSnprintf(text, 32, EditTabsLabelText(kind == kItemValue8 ? "EDIT_0008" : "EDIT_0013"),
                             {int(ReadS16LE(static_cast<const uint8_t*>(item->GetData())))});
                text[31] = 0;
            }
            break;
        case kItemVoice:
            if (item->GetData()) {
                const char* name = EditParts::VoiceName(ReadS16LE(static_cast<const uint8_t*>(item->GetData())));
                WideSnprintf(text, int(sizeof text), "%s", {name});
            }
            break;
        default:
            break;
    }
    // The range test relies on the values 8, 9, 10 and the voice kind standing next to each other
    // in the enum. A row without data gets its separator and an empty text.
    if (kind == kItemDesign || kind == kItemText || (kind >= kItemValue8 && kind <= kItemVoice)) {
        screen->DrawSeparator(x, y, w, h);
        screen->DrawTextCentered(x, y, w, h, 0xFFFFFFFFu, text);
    }
    if ((kind == kItemDesign || kind == kItemDesignLocked) && EditParts::TypeHasNew(type))
        GetMarkIcon()->Draw(ColorFromArgb(0xFFFFFFFFu), x - 64, y);
    if (kind == kItemDesignSets && EditData::IsDesignSetNew(EditDataPtr))
        GetMarkIcon()->Draw(ColorFromArgb(0xFFFFFFFFu), x - 64, y);
    if (kind == kItemColor && slot) {
        const uint8_t* design = EditParts::DesignInfo(type, PartChoice::Design(slot->choice));
        const uint8_t* entry = design ? EditParts::ColorEntry(design, PartChoice::ColorType(slot->choice)) : nullptr;
        if (entry) {
            HsvColor shifts[4];
            PartColor::ComputeChannels(shifts, entry, slot->color);
            int sx = x;
            // sx moves on for colour channels only: kinds 1, 0, 1, 0 draw at x - 4 and x + 52.
            for (int c = 0; c < 4; ++c) {
                if (int8_t(design[DesignBlock::kChannelKinds + c]) != 1) continue;
                screen->DrawSwatch(sx - 4, y + 4,
                                   EditParts::ChannelSwatchColor(shifts[c], int8_t(design[DesignBlock::kChannelMin + c]),
                                                                 int8_t(design[DesignBlock::kChannelMax + c])),
                                   0);
                sx += 56;
            }
        }
    }
    if (kind == kItemSkinColor && slot) {
        const uint8_t* design = EditParts::DesignInfo(type, PartChoice::Design(slot->choice));
        HsvColor skin;
        // Unlike the colour row, the skin swatch is drawn without a design as well; ComputeSkin is
        // then given a null entry.
        PartColor::ComputeSkin(&skin, design ? EditParts::ColorEntry(design, PartChoice::ColorType(slot->choice)) : nullptr,
                               PartColor::Mode(slot->color, 0), PartColor::Hue(slot->color, 0),
                               PartColor::Value(slot->color, 0));
        screen->DrawSwatch(x - 4, y + 4, EditParts::SkinSwatchColor(skin), 0);
    }
}

// The sub-menu's help goes first, and a sub-menu that has none falls back to the row's. helps is
// indexed by row; a row outside count or with a null label gives null.
const char* EditMenuTabAbstract::HelpOfSelected(const char* const* helps, int count) const {
    if (subMenu_)
        if (const char* t = subMenu_->GetHelpText()) return t;
    if (!list_ || !list_->GetSelectedItem()) return nullptr;
    const int row = list_->cursorRow;
    if (row < 0 || row >= count || !helps[row]) return nullptr;
    // Labels are compared by address, not by content, so they must be string literals or otherwise
    // outlive this cache. The text is then looked up when the label changes instead of on every
    // call.
    if (helps[row] != helpLabel_) {
        helpLabel_ = helps[row];
        helpText_ = EditTabsLabelText(helpLabel_);
    }
    return helpText_;
}
const char* EditMenuTabAbstract::GetHelpText() const { return subMenu_ ? subMenu_->GetHelpText() : nullptr; }
int EditMenuTabAbstract::GetGuideKind() const { return subMenu_ ? subMenu_->GetGuideKind() : 0; }
int EditMenuTabAbstract::GetSelectedValue() const {
    const ListBoxItem* item = list_ ? list_->GetSelectedItem() : nullptr;
    return item ? item->GetValue() : -1;
}

// ---- face

namespace {
// Entries stand in the order in which Initialize adds the rows; moving a row means moving its
// label too.
const char* const kFaceHelp[7] = {"EDIT_0105", "EDIT_0106", "EDIT_0097", "EDIT_0098",
                                   "EDIT_0100", "EDIT_0099", "EDIT_0101"};
const char* const kBodyHelp[4] = {"EDIT_0107", "EDIT_0108", "EDIT_0109", "EDIT_0102"};
const char* const kClothHelp[6] = {"EDIT_0087", "EDIT_0089", "EDIT_0086", "EDIT_0088", "EDIT_0090", "EDIT_0082"};
const char* const kColorHelp[6] = {"EDIT_0091", "EDIT_0095", "EDIT_0096", "EDIT_0092", "EDIT_0093", "EDIT_0094"};
}  // namespace

void EditCoordinateFace::Initialize() {
    EditWorkData* w = context_->workData;
    CreateList();
    rows_[0] = AddItem(EditTabsLabelText("EDIT_0046"), 4, kItemDesign, w->Slot(4));
    rows_[1] = AddItem(EditTabsLabelText("EDIT_0047"), 10, kItemSkinColor, w->Slot(10));
    rows_[2] = AddItem(EditTabsLabelText("EDIT_0038"), 7, kItemDesign, w->Slot(7));
    // Rows 3 to 6 start without a usable kind. ApplyRules below settles their kinds, and row 4's
    // type and data, before Initialize returns.
    rows_[3] = AddItem(EditTabsLabelText("EDIT_0039"), 0, kItemNone, w->Slot(0));
    rows_[4] = AddItem(EditTabsLabelText("EDIT_0041"), -1, kItemNone, nullptr);
    rows_[5] = AddItem(EditTabsLabelText("EDIT_0040"), 1, kItemNone, w->Slot(1));
    rows_[6] = AddItem(EditTabsLabelText("EDIT_0042"), 1, kItemNone, w->Slot(1));
    if (list_) list_->SetCursor(0);
    state_ = 0;
    ApplyRules();
}

// Rows are opened first and locked afterwards, so a lock vanishes as soon as its flag does. The
// check for type 8 must follow the one for type 7, because it overrides it.
void EditCoordinateFace::ApplyRules() {
    EditWorkData* w = context_->workData;
    if (!rows_[0]) return;
    SetRow(rows_[2], true, kItemDesign);
    // F5 edits the colours of type 0 while type 7 frees F4, else those of type 7.
    const int f5Type = w->Flag0OfType7() ? 0 : 7;
    // With type 7's flag set, row 3 is open and row 4 edits type 0; without it row 3 is locked and
    // row 4 points at type 7, the slot whose design row 2 chooses.
    SetRow(rows_[3], f5Type == 0, f5Type == 0 ? kItemDesign : kItemDesignLocked);
    rows_[4]->SetValue(f5Type);
    rows_[4]->SetData(w->Slot(f5Type));
    const bool h = w->HasColorChannels(f5Type);
    SetRow(rows_[4], h, h ? kItemColor : kItemColorUnavailable);
    if (w->Flag0OfType8()) {
        SetRow(rows_[2], false, kItemDesignLocked);
        SetRow(rows_[3], false, kItemDesignLocked);
        SetRow(rows_[4], false, kItemColorUnavailable);
    }
    // Type 4's flag closes both rows of type 1, its design and its colours; the return keeps the
    // lines below from opening them again.
    if (w->Flag0OfType4()) {
        SetRow(rows_[5], false, kItemDesignLocked);
        SetRow(rows_[6], false, kItemColorUnavailable);
        return;
    }
    SetRow(rows_[5], true, kItemDesign);
    const bool h1 = w->HasColorChannels(1);
    SetRow(rows_[6], h1, h1 ? kItemColor : kItemColorUnavailable);
}

void EditCoordinateFace::Update(float dt) {
    // Comes before the base Update, so that a decision made there meets rows that are up to date.
    ApplyRules();
    EditMenuTabAbstract::Update(dt);
}
const char* EditCoordinateFace::GetHelpText() const { return HelpOfSelected(kFaceHelp, 7); }

// ---- body

void EditCoordinateBody::Initialize() {
    EditWorkData* w = context_->workData;
    uint8_t* r = w->Record();
    CreateList();
    // The rows point straight into the record, which therefore has to stay in place as long as the
    // list exists; DrawRow reads the numbers through these pointers.
    rows_[0] = AddItem(EditTabsLabelText("EDIT_0048"), 12, kItemValue8, r + EditCharacter::kBodyValue1);
    rows_[1] = AddItem(EditTabsLabelText("EDIT_0049"), 13, kItemValue9, r + EditCharacter::kBodyValue2);
    rows_[2] = AddItem(EditTabsLabelText("EDIT_0050"), 14, kItemValue10, r + EditCharacter::kBodyValue3);
    rows_[3] = AddItem(EditTabsLabelText("EDIT_0043"), 10, kItemDesign, w->Slot(10));
    if (list_) list_->SetCursor(0);
    state_ = 0;
}
const char* EditCoordinateBody::GetHelpText() const { return HelpOfSelected(kBodyHelp, 4); }

// ---- cloth

void EditCoordinateCloth::Initialize() {
    EditWorkData* w = context_->workData;
    CreateList();
    rows_[0] = AddItem(EditTabsLabelText("EDIT_0026"), 8, kItemDesign, w->Slot(8));
    rows_[1] = AddItem(EditTabsLabelText("EDIT_0029"), 2, kItemDesign, w->Slot(2));
    rows_[2] = AddItem(EditTabsLabelText("EDIT_0025"), 5, kItemDesign, w->Slot(5));
    rows_[3] = AddItem(EditTabsLabelText("EDIT_0027"), 9, kItemDesign, w->Slot(9));
    rows_[4] = AddItem(EditTabsLabelText("EDIT_0030"), 3, kItemDesign, w->Slot(3));
    // Row 5 is optional and stands last, so leaving it out shifts no other row; RowCount then
    // gives HelpOfSelected 5 instead of 6.
    if (EditData::DesignSetsAvailable(EditDataPtr, &GameDataInstance))
        rows_[5] = AddItem(EditTabsLabelText("EDIT_0024"), 11, kItemDesignSets, nullptr);
    if (list_) list_->SetCursor(0);
    state_ = 0;
    visitedSets_ = false;
}
int EditCoordinateCloth::RowCount() const { return list_ ? list_->GetItems()->Count() : 0; }

void EditCoordinateCloth::Update(float dt) {
    SetRow(rows_[1], true, kItemDesign);
    if (context_->workData->Flag1OfType8()) SetRow(rows_[1], false, kItemDesignLocked);
    // Once the cursor has rested on the design-set row, its new mark goes
    // as soon as the cursor is elsewhere.
    if (GetSelectedValue() == 11)
        visitedSets_ = true;
    else if (visitedSets_)
        EditData::ClearDesignSetNew(EditDataPtr);
    EditMenuTabAbstract::Update(dt);
}
// Needed for leaving the tab with the cursor still on the design-set row, where Update has had no
// chance to clear the mark.
void EditCoordinateCloth::OnLeave() {
    if (visitedSets_) EditData::ClearDesignSetNew(EditDataPtr);
}
void EditCoordinateCloth::Finalize() {
    OnLeave();
    ReleaseList();
}
const char* EditCoordinateCloth::GetHelpText() const { return HelpOfSelected(kClothHelp, RowCount()); }

// ---- colour

void EditCoordinateColor::Initialize() {
    EditWorkData* w = context_->workData;
    CreateList();
    rows_[0] = AddItem(EditTabsLabelText("EDIT_0031"), 11, kItemAllColors, nullptr);
    rows_[1] = AddItem(EditTabsLabelText("EDIT_0035"), 8, kItemColor, w->Slot(8));
    rows_[2] = AddItem(EditTabsLabelText("EDIT_0037"), 2, kItemColor, w->Slot(2));
    rows_[3] = AddItem(EditTabsLabelText("EDIT_0032"), 7, kItemColor, w->Slot(7));
    rows_[4] = AddItem(EditTabsLabelText("EDIT_0033"), 5, kItemColor, w->Slot(5));
    rows_[5] = AddItem(EditTabsLabelText("EDIT_0034"), 4, kItemColor, w->Slot(4));
    if (list_) list_->SetCursor(0);
    state_ = 0;
}

void EditCoordinateColor::ApplyRules() {
    EditWorkData* w = context_->workData;
    // A row opens when its type is allowed and has a colour channel; without one EditSubMenuColor
    // would end at once.
    auto colourRow = [&](ListBoxItem* row, int type, bool allowed) {
        const bool on = allowed && w->HasColorChannels(type);
        SetRow(row, on, on ? kItemColor : kItemColorUnavailable);
    };
    colourRow(rows_[3], 7, w->Flag0OfType7());
    // Has to follow the line above: type 8's flag closes the row even when type 7's flag opened
    // it.
    if (w->Flag0OfType8()) SetRow(rows_[3], false, kItemColorUnavailable);
    colourRow(rows_[4], 5, true);
    colourRow(rows_[5], 4, w->Flag0OfType4());
    colourRow(rows_[1], 8, true);
    colourRow(rows_[2], 2, true);
}

void EditCoordinateColor::Update(float dt) {
    ApplyRules();
    EditMenuTabAbstract::Update(dt);
}
const char* EditCoordinateColor::GetHelpText() const { return HelpOfSelected(kColorHelp, 6); }

// ---- status

void EditCoordinateStatus::Initialize() {
    uint8_t* r = context_->workData->Record();
    CreateList();
    rows_[0] = AddItem(EditTabsLabelText("EDIT_0053"), 17, kItemVoice, r + EditCharacter::kVoice);
    rows_[1] = AddItem(EditTabsLabelText("EDIT_0044"), 18, kItemStyle, nullptr);
    rows_[2] = AddItem(EditTabsLabelText("EDIT_0051"), 15, kItemText, r + EditCharacter::kFirstName);
    rows_[3] = AddItem(EditTabsLabelText("EDIT_0052"), 16, kItemText, r + EditCharacter::kSecondName);
    if (list_) list_->SetCursor(0);
    state_ = 0;
    // Names can be changed in the first edit, or in a network mode other than 514. This is worked
    // out once, so a later change of mode shows after the next Initialize.
    namesEditable_ = context_->workData->IsFirstEdit() || NetStatePtr->S32(kNetModeWord) != kNetModeFixedNames;
    // Just the enabled flag changes; the kind stays kItemText, so DrawRow still shows a name that
    // cannot be edited.
    if (rows_[2]) rows_[2]->SetEnabled(namesEditable_);
    if (rows_[3]) rows_[3]->SetEnabled(namesEditable_);
}

void EditCoordinateStatus::Update(float dt) {
    // There is no test for an open sub-menu, so TRIANGLE also plays the record's voice while the
    // menu of row 0 is up.
    if (list_ && list_->cursorRow == 0 && Pad::IsPressed(kPadTriangle))
        context_->sound->PlayVoice(ReadS16LE(context_->workData->Record() + EditCharacter::kVoice));
    EditMenuTabAbstract::Update(dt);
}

const char* EditCoordinateStatus::GetHelpText() const {
    const char* const helps[4] = {"EDIT_0125", "EDIT_0103", namesEditable_ ? "EDIT_0110" : "EDIT_0154",
                                  namesEditable_ ? "EDIT_0111" : "EDIT_0155"};
    return HelpOfSelected(helps, 4);
}

int EditCoordinateStatus::GetGuideKind() const {
    // A sub-menu's own guide comes first; 4 is used on the voice row when there is none.
    const int kind = EditMenuTabAbstract::GetGuideKind();
    if (kind == 0 && list_ && list_->cursorRow == 0) return 4;
    return kind;
}
