/*
 * Lets the player choose a part's design and colour type from a folding list, or apply a whole
 * design set. EditSubMenuDesign gives an EditDesignTree one node per available design; the tree
 * walks its nodes with Next to produce the visible rows. While browsing, the row under the cursor
 * is written straight into the caller's PartSlot, so cancelling has to copy the opening bytes
 * back. List callbacks change state_, and Update acts on it. EditSubMenuDesignSet applies a set as
 * soon as it is decided and asks on cancel whether to restore the captured appearance.
 */
#include "scene/edit/EditDesignTree.h"

#include <algorithm>
#include <cstring>

#include "common/bytes/Bytes.h"
#include "host/GuideOverlay.h"
#include "host/ListBox.h"
#include "host/MessageWindow.h"
#include "host/Pad.h"
#include "host/TextCodes.h"
#include "scene/common/SceneMemory.h"
#include "scene/edit/EditContext.h"
#include "scene/edit/EditParts.h"
#include "scene/edit/EditScreen.h"
#include "scene/edit/EditServices.h"
#include "scene/edit/EditWorkData.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
const char* Text(const char* label) { return MessageTable::GetTextByLabel(label); }
EditDesignTreeNode* NodeOf(ListBoxItem* item) {
    return item ? static_cast<EditDesignTreeNode*>(item->GetData()) : nullptr;
}
}  // namespace

// ---- nodes

void EditDesignTreeNode::AddChild(EditDesignTreeNode* node) {
    // The parent link drives the Prev and Next walks, and from here on the child is freed by this
    // node's DeleteChildren.
    node->parent_ = this;
    children_.push_back(node);
}

// Frees the whole subtree, deepest nodes first, but not the node it is called on; Release deletes
// the root itself.
void EditDesignTreeNode::DeleteChildren() {
    for (EditDesignTreeNode* child : children_) {
        child->DeleteChildren();
        delete child;
    }
    children_.clear();
}

// Wraps around: the first child's predecessor is the last child, and an only child gets itself.
// Null means there is no parent or the node is not among its children.
EditDesignTreeNode* EditDesignTreeNode::PrevSibling(EditDesignTreeNode* parent, EditDesignTreeNode* node) {
    if (!parent) return nullptr;
    auto& c = parent->children_;
    auto it = std::find(c.begin(), c.end(), node);
    if (it == c.end()) return nullptr;
    return it == c.begin() ? c.back() : *(it - 1);
}

EditDesignTreeNode* EditDesignTreeNode::NextSibling(EditDesignTreeNode* parent, EditDesignTreeNode* node) {
    if (!parent) return nullptr;
    auto& c = parent->children_;
    auto it = std::find(c.begin(), c.end(), node);
    if (it == c.end()) return nullptr;
    // The iterator moves before the test: with children 0, 1 and 2, stepping on from 2 reaches the
    // end and gives 0.
    return ++it == c.end() ? c.front() : *it;
}

EditDesignTreeNode_Root* EditDesignTreeNode_Root::Create() {
    EditDesignTreeNode_Root* n = new EditDesignTreeNode_Root;
    n->kind_ = kRoot;
    std::snprintf(n->name_, sizeof n->name_, "ROOT");
    return n;
}

EditDesignTreeNode* EditDesignTreeNode_Root::Find(int design, int colorType) {
    for (EditDesignTreeNode* d : children_)
        if (EditDesignTreeNode* n = d->Find(design, colorType)) return n;
    return nullptr;
}

EditDesignTreeNode_Design* EditDesignTreeNode_Design::Create(const char* name, int design) {
    EditDesignTreeNode_Design* n = new EditDesignTreeNode_Design;
    n->kind_ = kDesign;
    // A name longer than the node holds loses whole characters, never a
    // character's trailing bytes.
    size_t length = name ? std::strlen(name) : 0;
    // One byte is kept for the terminator. The loop then steps back while the first dropped byte
    // is a UTF-8 continuation byte, so a three-byte character cut after its second byte is dropped
    // whole.
    if (length >= sizeof n->name_) {
        length = sizeof n->name_ - 1;
        while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80) --length;
    }
    if (length) std::memcpy(n->name_, name, length);
    n->name_[length] = 0;
    n->index_ = design;
    return n;
}

// Going up lands on the lowest visible row of the design before: its last colour type when that
// design is open, otherwise the design row itself.
EditDesignTreeNode* EditDesignTreeNode_Design::Prev() {
    EditDesignTreeNode* p = PrevSibling(parent_, this);
    return p ? p->LastVisible() : nullptr;
}

// An open folder leads into its first colour type, while a closed one passes on to the next
// design, wrapping at the end. FillRows depends on this walk returning to the first design.
EditDesignTreeNode* EditDesignTreeNode_Design::Next() {
    if (IsExpanded() && FirstChild()) return FirstChild();
    return NextSibling(parent_, this);
}

EditDesignTreeNode* EditDesignTreeNode_Design::LastVisible() {
    return IsExpanded() && LastChild() ? LastChild() : this;
}

EditDesignTreeNode* EditDesignTreeNode_Design::Find(int design, int colorType) {
    for (EditDesignTreeNode* c : children_)
        if (EditDesignTreeNode* n = c->Find(design, colorType)) return n;
    return nullptr;
}

EditDesignTreeNode_ColorType* EditDesignTreeNode_ColorType::Create(int colorType, const char* format) {
    EditDesignTreeNode_ColorType* n = new EditDesignTreeNode_ColorType;
    n->kind_ = kColorType;
    n->index_ = colorType;
    // Only the format is stored here; FormatName writes the text from it later.
    n->nameFormat_ = format ? format : Text("EDIT_0057");
    return n;
}

// Turns the index into a letter, 0 giving A and 25 giving Z, and puts it into the stored format.
// Clearing nameFormat_ records that the pending format has been used, so a second call would have
// no format to work with.
void EditDesignTreeNode::FormatName() const {
    const char letter[2] = {char('A' + index_), 0};
    WideSnprintf(name_, int(sizeof name_), nameFormat_, {letter});
    nameFormat_ = nullptr;
}

// The first colour type steps up to its own design row. As that case is caught here, PrevSibling
// does not wrap inside a folder.
EditDesignTreeNode* EditDesignTreeNode_ColorType::Prev() {
    return parent_ && parent_->FirstChild() == this ? parent_ : PrevSibling(parent_, this);
}

// The last colour type leaves the folder for the design after its parent, so the walk does not
// circle among the colour types of one design.
EditDesignTreeNode* EditDesignTreeNode_ColorType::Next() {
    if (!parent_) return nullptr;
    if (parent_->LastChild() != this) return NextSibling(parent_, this);
    return NextSibling(parent_->Parent(), parent_);
}

// The match is made at this level alone: the design number comes from the parent and the colour
// type from the node itself. A search from the root therefore gives a colour type or null, not a
// design node.
EditDesignTreeNode* EditDesignTreeNode_ColorType::Find(int design, int colorType) {
    return parent_ && parent_->Index() == design && index_ == colorType ? this : nullptr;
}

// ---- tree

namespace {
// Plain functions for the list box; `c` is the tree that Setup registers along with each of them.
void TreeDecide(void* c, ListBox*, ListBoxItem* item) { static_cast<EditDesignTree*>(c)->OnDecide(item); }
void TreeCancel(void* c, ListBox*, ListBoxItem*) { static_cast<EditDesignTree*>(c)->OnCancel(); }
void TreeMoved(void* c, ListBox*, ListBoxItem* item) { static_cast<EditDesignTree*>(c)->OnCursorMoved(item); }
void TreeDraw(void* c, const ListBoxRowDraw* row, int x, int y) {
    static_cast<EditDesignTree*>(c)->DrawRow(x, y, row->list->GetWidth(), row->list->GetLayout()->RowHeight(),
                                             row->item);
}
bool IsColorTypeRow(ListBoxItem* item) {
    const EditDesignTreeNode* n = NodeOf(item);
    return n && n->GetKind() == EditDesignTreeNode::kColorType;
}
// Colour types sit one step in: their cursor bar and text move with them.
void TreeCursorDraw(void*, ListBox*, ListBoxItem* item, ListBoxCursorBar* bar) {
    if (!IsColorTypeRow(item)) return;
    // Moving x by 16 and taking the same 16 off the width keeps the bar's right edge where it was.
    bar->x += 16;
    bar->width -= 16;
}
void TreeFocus(void*, ListBox* list, ListBoxItem* item) {
    // The insets are set on the list and not on a row, so a design row has to put them back to 0
    // after a colour type had the focus.
    if (IsColorTypeRow(item))
        list->SetTextInsets(16, 0, 0, 0);
    else
        list->SetTextInsets(0, 0, 0, 0);
}
}  // namespace

// Needs a slot with valid choice and colour pointers, which must outlive the tree because Update
// and OnCancel write through them.
void EditDesignTree::Setup(int type, PartSlot* slot) {
    type_ = type;
    slot_ = slot;
    std::memcpy(backupChoice_, slot->choice, sizeof backupChoice_);
    std::memcpy(backupColor_, slot->color, sizeof backupColor_);
    // Read before browsing starts, since Update clears the slot's colour for types other than 10
    // while DrawRow still has to mark the opening choice.
    hadCustomColor_ = EditParts::HasCustomColor(slot);
    root_ = EditDesignTreeNode_Root::Create();
    // The list opens in the frame its row is decided: the rows' label is
    // looked up once and the designs' room made at once.
    root_->ReserveChildren(EditParts::Count(type));
    colorTypeFormat_ = Text("EDIT_0057");
    list_ = CreateSubMenuList({3, 7, 16, 2, 0, 0, 0}, true);
    // The root exists even without a list, so designs can still be added and Build still settles
    // the choice; the methods that use the list test it first.
    if (!list_) return;
    list_->SetDecideCallback(&TreeDecide, this);
    list_->SetCancelCallback(&TreeCancel, this);
    list_->SetCursorCallback(&TreeMoved, this);
    list_->SetDrawCallback(&TreeDraw, this);
    list_->SetCursorDrawCallback(&TreeCursorDraw, this);
    list_->SetFocusCallback(&TreeFocus, this);
}

void EditDesignTree::AddDesign(int design, int colorTypes) {
    char name[128];
    EditParts::WideToText(name, int(sizeof name), EditParts::Name(type_, design));
    EditDesignTreeNode* d = EditDesignTreeNode_Design::Create(name, design);
    // A catalogue count outside 1..26 (one letter each) is taken as one.
    const int n = colorTypes >= 1 && colorTypes <= 26 ? colorTypes : 1;
    if (n > 1) d->ReserveChildren(n);
    // Even a design with a single colour type gets one child, because Find returns colour types
    // and Build takes the current design from the parent of the one found.
    for (int c = 0; c < n; ++c) d->AddChild(EditDesignTreeNode_ColorType::Create(c, colorTypeFormat_));
    root_->AddChild(d);
}

void EditDesignTree::AddLockedDesign(int design) {
    AddDesign(design, 1);
    // AddDesign appends to the root, so the last child is the design just added. It keeps its row,
    // but OnDecide answers it with a dialog instead of accepting it.
    root_->LastChild()->SetSelectable(false);
}

// Reads the nodes back from the list items, so colour types of closed designs are not included,
// and without a list the result is empty.
std::vector<EditDesignTreeNode*> EditDesignTree::Rows() const {
    std::vector<EditDesignTreeNode*> rows;
    const int count = list_ ? list_->GetItems()->Count() : 0;
    for (int i = 0; i < count; ++i) rows.push_back(NodeOf(list_->GetItems()->At(i)));
    return rows;
}

// Rebuilds the rows by following Next from the first design. With design 0 open on A and B and
// design 1 closed, the rows are 0, A, B, 1; Next then wraps to design 0 and the loop stops. If
// `select` has no row, the cursor goes to row 0.
void EditDesignTree::FillRows(EditDesignTreeNode* select) {
    if (!list_) return;
    list_->GetItems()->Clear();
    EditDesignTreeNode* first = root_->FirstChild();
    int selected = 0, row = 0;
    for (EditDesignTreeNode* n = first; n; ++row) {
        ListBoxItem* item = list_->GetItems()->AddEmptyItem();
        item->SetText(n->Name());
        item->SetData(n);
        const bool folder = n->GetKind() == EditDesignTreeNode::kDesign && n->ChildCount() > 1;
        // A design with several colour types is disabled as an entry; Update checks for this
        // disabled state before it opens or closes the folder.
        item->SetEnabled(!folder);
        if (n == select) selected = row;
        n = n->Next();
        if (n == first) break;
    }
    list_->SetCursor(selected);
}

// Has to run after the last design is added, because it searches the nodes for the slot's current
// choice.
void EditDesignTree::Build() {
    EditDesignTreeNode* node = root_->Find(PartChoice::Design(slot_->choice), PartChoice::ColorType(slot_->choice));
    // The slot can name a design that was left out as unavailable, or a colour type that got no
    // node. The lowest design with a node then replaces it, using colour type 0 and no custom
    // colour.
    if (!node) {
        // The search is bounded by the type's designs: with none available the
        // choice stays as it was.
        const int count = EditParts::Count(type_);
        for (int d = 0; d < count && !node; ++d) node = root_->Find(d, 0);
        if (node) {
            PartChoice::Set(slot_->choice, node->DesignIndex(), 0);
            PartColor::Clear(slot_->color);
        }
    }
    currentColorType_ = node;
    currentDesign_ = node ? node->Parent() : nullptr;
    if (currentDesign_) currentDesign_->Expand();
    // The colour type's own row when its folder is open, else the design's.
    FillRows(currentDesign_ && currentDesign_->IsExpanded() ? currentColorType_ : currentDesign_);
    // The row the list opens on counts as seen, just like a row the cursor moves to.
    if (list_) ClearNewOf(list_->GetSelectedItem());
    state_ = 0;
}

void EditDesignTree::ClearNewOf(ListBoxItem* item) {
    EditDesignTreeNode* n = NodeOf(item);
    // A locked design keeps its new mark, since it is not selectable.
    if (n && n->IsSelectable()) EditParts::ClearNew(type_, n->DesignIndex());
}

void EditDesignTree::Toggle(EditDesignTreeNode* design) {
    const bool open = !design->IsExpanded();
    design->SetExpanded(open);
    // Opening puts the cursor on the first colour type, closing puts it back on the design. The
    // rows are rebuilt either way, so item pointers taken before this call must not be used after
    // it.
    FillRows(open ? design->FirstChild() : design);
}

// Nothing is written to the slot here, as Update has already stored the browsed row. state_ says
// what follows: 0 browses, 1 waits for the locked-design dialog to close, 2 waits for an answer,
// and 3 leaves the list inactive.
void EditDesignTree::OnDecide(ListBoxItem* item) {
    EditDesignTreeNode* n = NodeOf(item);
    if (!n) return;
    EditWorkData* work = context_ ? context_->workData : nullptr;
    EditDialog* dialog = context_ ? context_->dialog : nullptr;
    if (!n->IsSelectable()) {
        if (dialog) dialog->Open(4);
        state_ = 1;
        return;
    }
    ClearNewOf(item);
    // Finishing is the default; the check below replaces it with state 2 when the player has to
    // answer a question first.
    state_ = 3;
    if (work && work->Flag0OfType5() && !work->FreeOfType8And7()) {
        if (dialog) dialog->Open(5);
        state_ = 2;
    }
}

void EditDesignTree::OnCancel() {
    if (list_) ClearNewOf(list_->GetSelectedItem());
    // Browsing has overwritten the choice and may have cleared the colour, so both are restored
    // from the bytes saved in Setup.
    std::memcpy(slot_->choice, backupChoice_, sizeof backupChoice_);
    std::memcpy(slot_->color, backupColor_, sizeof backupColor_);
    state_ = 3;
}

void EditDesignTree::OnCursorMoved(ListBoxItem* item) { ClearNewOf(item); }

void EditDesignTree::Update(float dt) {
    if (!list_) return;
    EditDialog* dialog = context_ ? context_->dialog : nullptr;
    if (state_ == 0) {
        list_->SetActive(1);
        ListBoxItem* item = list_->GetSelectedItem();
        if (EditDesignTreeNode* n = NodeOf(item)) {
            // The browsed row goes into the slot on each frame spent in state 0, not just when it
            // is decided.
            PartChoice::Set(slot_->choice, n->DesignIndex(), n->ColorTypeIndex());
            // Type 10 keeps its custom colour while designs are browsed; for the others a custom
            // colour is gone until OnCancel restores it.
            if (type_ != 10) PartColor::Clear(slot_->color);
            if (!item->IsEnabled() && n->GetKind() == EditDesignTreeNode::kDesign && n->ChildCount() > 1 &&
                Pad::IsPressed(kPadCircle)) {
                // The list is made inactive before its own Update runs below, in the same frame as
                // the button press. The next frame in state 0 activates it again.
                list_->SetActive(0);
                Toggle(n);
                if (context_ && context_->sound) context_->sound->PlaySe(EditSe::kFolder);
            }
        }
    } else {
        list_->SetActive(0);
        if (state_ == 1) {
            if (!dialog || !dialog->IsOpen()) state_ = 0;
        } else if (state_ == 2) {
            if (!dialog || !dialog->IsOpen()) {
                // A nonzero answer goes back to browsing. Zero, or having no dialog to ask with,
                // clears type 5 and finishes.
                if (dialog && dialog->GetChoice() != 0) {
                    state_ = 0;
                } else {
                    if (context_ && context_->workData) context_->workData->ClearType5();
                    state_ = 3;
                }
            }
        }
    }
    list_->Update(dt);
}

void EditDesignTree::DrawRow(int x, int y, int w, int h, ListBoxItem* item) {
    EditDesignTreeNode* n = NodeOf(item);
    if (!n || !context_ || !context_->screen) return;
    EditScreen* screen = context_->screen;
    const bool design = n->GetKind() == EditDesignTreeNode::kDesign;
    // Current means the choice that Build settled on when the list opened, not the row under the
    // cursor. Its colour also wins over the grey of a row that cannot be selected.
    const bool current = design ? n == currentDesign_ : n == currentColorType_;
    const uint32_t colour = current ? 0xFF40FFFFu : n->IsSelectable() ? 0xFFFFFFFFu : 0xFF808080u;
    // A colour type's text starts at x + 18: the design's x + 2 plus the 16 by which
    // TreeCursorDraw shifts the bar.
    screen->DrawTextCentered(design ? x + 2 : x + 18, y, w, h, colour, n->Name());
    const bool folder = design && n->ChildCount() > 1;
    // An open folder leaves this mark to its current colour type row; a design with one colour
    // type carries it itself.
    if (current && hadCustomColor_ && !folder && EditData::VariantsUnlocked(EditDataPtr))
        DrawSmallMark(4, ColorFromArgb(0xFFFFFFFFu), x + 126, y, 1.0f, 1.0f);
    if (design && EditParts::IsNew(type_, n->DesignIndex())) GetMarkIcon()->Draw(ColorFromArgb(0xFFFFFFFFu), x + 128, y);
    if (folder) screen->DrawFolderArrow(x - 14, y + 3, n->IsExpanded());
}

void EditDesignTree::Draw(int x, int y) {
    if (!list_) return;
    list_->SetX(x);
    list_->SetY(y);
    list_->Draw();
}

void EditDesignTree::Release() {
    if (root_) {
        root_->DeleteChildren();
        delete root_;
        root_ = nullptr;
    }
    if (list_) {
        list_->Term();
        SceneDelete(list_);
    }
}

// ---- design sub-menu

void EditSubMenuDesign::Setup(int type, PartSlot* slot) {
    type_ = type;
    slot_ = slot;
    // With an incomplete slot no tree is made, and the other methods then skip the tree because
    // they test tree_.
    if (!slot || !slot->choice || !slot->color) return;
    std::memcpy(backupChoice_, slot->choice, sizeof backupChoice_);
    std::memcpy(backupColor_, slot->color, sizeof backupColor_);
    tree_ = SceneNew<EditDesignTree>(context_);
    if (!tree_) return;
    tree_->Setup(type, slot);
    EditWorkData* work = context_ ? context_->workData : nullptr;
    // Locking concerns type 5 alone, and only while FreeOfType8And7 is false. Designs with flag
    // bit 0 set then get a locked row, and the rest are added as usual.
    const bool lock = type == 5 && work && !work->FreeOfType8And7();
    const bool variants = EditData::VariantsUnlocked(EditDataPtr) != 0;
    const int count = EditParts::Count(type);
    for (int i = 0; i < count; ++i) {
        // Each record read once: the list opens in the frame its row is decided.
        const uint8_t* r = EditParts::Record(type, i);
        if (EditParts::IsUnavailableRecord(r)) continue;
        if (lock && (ReadU32LE(r + PartRecord::kFlags) & 1)) {
            tree_->AddLockedDesign(i);
        } else {
            // Until variants are unlocked each design is added with one colour type, so the list
            // has no folders.
            tree_->AddDesign(i, variants ? int(ReadS32LE(r + PartRecord::kDesign + DesignBlock::kColorTypes)) : 1);
        }
    }
    tree_->Build();
}

void EditSubMenuDesign::Finalize() {
    if (tree_) tree_->Release();
    SceneDelete(tree_);
}

void EditSubMenuDesign::Update(float dt) {
    if (tree_) tree_->Update(dt);
}

void EditSubMenuDesign::Draw(int x, int y, int w, int) {
    // The header shows the part the menu opened with.
    uint8_t choice[PartChoice::kSize], color[PartColor::kSize];
    std::memcpy(choice, backupChoice_, sizeof choice);
    std::memcpy(color, backupColor_, sizeof color);
    const PartSlot opened{choice, color};
    DrawPartHeader(x, y, w, 16, type_, &opened);
    if (tree_) tree_->Draw(x, y + 20);
}

// ---- design sets

namespace {
void SetDecide(void* c, ListBox*, ListBoxItem* item) { static_cast<EditSubMenuDesignSet*>(c)->OnDecide(item); }
void SetCancel(void* c, ListBox*, ListBoxItem*) { static_cast<EditSubMenuDesignSet*>(c)->OnCancel(); }
// The debug rows' literal texts (UTF-8 of their Shift-JIS).
const char* const kNpcRows[25] = {
    "オラオラ系", "ガテン系", "Ｂ系", "アメカジ系", "チャラ男系", "ブレザー系", "学ラン系", "ドルカＡ", "ドルカＢ",
    "警備員系", "バイカー系", "ミリタリー系", "外国人風Ａ", "外国人風Ｂ", "チンピラ", "ゼルヴァ柄シャツ",
    "ゼルヴァスーツ", "ジャージ", "ブレザーＢ", "学ランＢ", "汎用不良", "チャイナ服系", "おデブ系", "バイカーＢ", "Ｂ系Ｂ"};
}  // namespace

void EditSubMenuDesignSet::Setup() {
    EditWorkData* work = context_ ? context_->workData : nullptr;
    character_ = work ? work->Record() : nullptr;
    appearance_ = work ? work->Appearance() : nullptr;
    opening_.Init();
    // Captured before a set can be applied, so the answer to OnCancel's question can bring this
    // appearance back.
    opening_.Capture(character_, appearance_);
    list_ = CreateSubMenuList({3, 8, 16, 2, 2, 0, 0}, false);
    applied_ = false;
    // State 2 is the finished state, so the menu ends at once when it has no list or no character
    // record to work on.
    state_ = list_ && character_ ? 0 : 2;
    if (!list_) return;
    list_->SetDecideCallback(&SetDecide, this);
    list_->SetCancelCallback(&SetCancel, this);
    char label[24];
    for (int v = 0; v < 8; ++v) {
        // Values 0 to 7 take the labels EDIT_0140 to EDIT_0147.
        std::snprintf(label, sizeof label, "EDIT_%04d", 140 + v);
        ListBoxItem* item = list_->GetItems()->AddEmptyItem();
        item->SetText(Text(label));
        item->SetValue(v);
    }
    // The extra rows need a debug level of 2 or more. Their values select the branch in OnDecide:
    // 8 is the disabled heading, which OnDecide ignores, 9 to 33 are the 25 literal rows, and 41
    // is the conversion.
    if (context_->debugLevel > 1) {
        ListBoxItem* heading = list_->GetItems()->AddEmptyItem();
        heading->SetText("---- ランダムNPC ----");
        heading->SetValue(8);
        heading->SetEnabled(0);
        for (int i = 0; i < 25; ++i) {
            ListBoxItem* item = list_->GetItems()->AddEmptyItem();
            item->SetText(kNpcRows[i]);
            item->SetValue(9 + i);
        }
        ListBoxItem* convert = list_->GetItems()->AddEmptyItem();
        convert->SetText("土下座用モデル変換");
        convert->SetValue(41);
    }
    list_->SetCursor(0);
}

// Applies the row at once and leaves state_ alone, so several sets can be tried in turn before the
// menu is cancelled.
void EditSubMenuDesignSet::OnDecide(ListBoxItem* item) {
    if (!item || !character_) return;
    const int v = item->GetValue();
    AppearanceSet set;
    set.Init();
    if (v >= 0 && v <= 7) {
        const int r = context_->randomSets ? context_->randomSets->Pick(v) : EditRandomSets::kNoChoice;
        // Pick's result is used as a bit number: 3 gives mask 0x8. A result outside 0 to 31 gives
        // mask 0, which also keeps the shift count valid.
        set.BuildFromMask(r >= 0 && r < 32 ? 1u << r : 0u, 1);
        set.ApplyOutfit(character_, appearance_);
    } else if (v >= 9 && v <= 40) {
        // The range covers all 32 bits of the mask, value 9 being bit 0 and 40 being bit 31; the
        // last literal row, 33, uses bit 24.
        set.BuildFromMask(1u << (v - 9), 0);
        set.Apply(character_, appearance_);
    } else if (v == 41) {
        // The conversion starts from the character's present appearance, including a set applied
        // earlier, and not from the one captured at opening.
        set.Capture(character_, appearance_);
        set.ConvertModel();
        set.Apply(character_, appearance_);
    } else {
        return;
    }
    applied_ = true;
}

void EditSubMenuDesignSet::OnCancel() {
    // The question is asked only if a set was applied; otherwise there is nothing to restore and
    // the menu finishes directly.
    if (applied_) {
        if (context_->dialog) context_->dialog->Open(6);
        state_ = 1;
    } else {
        state_ = 2;
    }
}

void EditSubMenuDesignSet::Finalize() { ReleaseList(&list_); }

void EditSubMenuDesignSet::Update(float dt) {
    if (!list_) return;
    if (state_ == 0) {
        list_->SetActive(1);
    } else if (state_ == 1) {
        if (!context_->dialog || !context_->dialog->IsOpen()) {
            // Choice 1 restores the opening appearance. Another answer, or no dialog at all, keeps
            // what was applied, and the menu finishes either way.
            if (context_->dialog && context_->dialog->GetChoice() == 1) opening_.Apply(character_, appearance_);
            state_ = 2;
        }
    }
    // A separate test rather than another else branch, so the list goes inactive in the same frame
    // in which state 1 turns into 2.
    if (state_ == 2) list_->SetActive(0);
    list_->Update(dt);
}

void EditSubMenuDesignSet::Draw(int x, int y, int, int) {
    if (!list_) return;
    list_->SetX(x);
    list_->SetY(y);
    list_->Draw();
}

const char* EditSubMenuDesignSet::GetHelpText() const {
    ListBoxItem* item = list_ ? list_->GetSelectedItem() : nullptr;
    // Only the eight set rows have help, from EDIT_0132 for value 0 to EDIT_0139 for value 7. The
    // debug rows and a missing selection give null.
    if (!item || item->GetValue() < 0 || item->GetValue() > 7) return nullptr;
    char label[24];
    std::snprintf(label, sizeof label, "EDIT_%04d", 132 + item->GetValue());
    return Text(label);
}
