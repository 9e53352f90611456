// The design sub-menu: a two-level list of a part type's designs and, below
// a design with several colour types, one row per colour type (a folder).
// The cursor writes the row's (design, colour type) at once; cancel puts
// back the choice and colours of the opening.
#pragma once
#include <cstdint>
#include <vector>

#include "host/EditData.h"
#include "scene/edit/EditSubMenu.h"

class EditDesignTreeNode {
public:
    enum Kind { kNone = -1, kRoot = 0, kDesign = 1, kColorType = 2 };
    virtual ~EditDesignTreeNode() {}
    virtual EditDesignTreeNode* Prev() { return nullptr; }
    virtual EditDesignTreeNode* Next() { return nullptr; }
    virtual EditDesignTreeNode* LastVisible() { return nullptr; }
    virtual EditDesignTreeNode* Find(int design, int colorType) = 0;
    virtual int DesignIndex() const { return 0; }
    virtual int ColorTypeIndex() const { return 0; }
    virtual void SetExpanded(bool) {}
    virtual void Expand() {}

    void AddChild(EditDesignTreeNode* node);
    void ReserveChildren(int count) { children_.reserve(size_t(count)); }
    void DeleteChildren();
    static EditDesignTreeNode* PrevSibling(EditDesignTreeNode* parent, EditDesignTreeNode* node);
    static EditDesignTreeNode* NextSibling(EditDesignTreeNode* parent, EditDesignTreeNode* node);
    EditDesignTreeNode* FirstChild() const { return children_.empty() ? nullptr : children_.front(); }
    EditDesignTreeNode* LastChild() const { return children_.empty() ? nullptr : children_.back(); }
    int ChildCount() const { return int(children_.size()); }
    EditDesignTreeNode* Parent() const { return parent_; }
    int GetKind() const { return kind_; }
    const char* Name() const {
        if (nameFormat_) FormatName();
        return name_;
    }
    bool IsExpanded() const { return expanded_ != 0; }
    bool IsSelectable() const { return selectable_ != 0; }
    void SetSelectable(bool on) { selectable_ = on ? 1 : 0; }
    int Index() const { return index_; }

protected:
    int kind_ = kNone;
    EditDesignTreeNode* parent_ = nullptr;
    std::vector<EditDesignTreeNode*> children_;
    // A colour type's row text is formatted when first asked for: a design
    // list opens in the frame its row is decided, most of its folders shut.
    void FormatName() const;
    mutable const char* nameFormat_ = nullptr;  // the text with a %s for the letter, until formatted
    mutable char name_[32 * 3] = {};            // 32 units as the renderer's text
    uint8_t expanded_ = 0;
    uint8_t selectable_ = 1;
    int index_ = 0;
};

class EditDesignTreeNode_Root : public EditDesignTreeNode {
public:
    static EditDesignTreeNode_Root* Create();
    EditDesignTreeNode* Find(int design, int colorType) override;
};

class EditDesignTreeNode_Design : public EditDesignTreeNode {
public:
    static EditDesignTreeNode_Design* Create(const char* name, int design);
    EditDesignTreeNode* Prev() override;
    EditDesignTreeNode* Next() override;
    EditDesignTreeNode* LastVisible() override;
    EditDesignTreeNode* Find(int design, int colorType) override;
    int DesignIndex() const override { return index_; }
    int ColorTypeIndex() const override { return FirstChild() ? FirstChild()->Index() : 0; }
    void SetExpanded(bool on) override {
        if (ChildCount() > 1) expanded_ = on ? 1 : 0;
    }
    void Expand() override { SetExpanded(true); }
    bool IsFolder() const { return ChildCount() > 1; }
};

class EditDesignTreeNode_ColorType : public EditDesignTreeNode {
public:
    // `format` is the row's text with a %s for the letter (the label's text when null).
    static EditDesignTreeNode_ColorType* Create(int colorType, const char* format = nullptr);
    EditDesignTreeNode* Prev() override;
    EditDesignTreeNode* Next() override;
    EditDesignTreeNode* LastVisible() override { return this; }
    EditDesignTreeNode* Find(int design, int colorType) override;
    int DesignIndex() const override { return parent_ ? parent_->Index() : 0; }
    int ColorTypeIndex() const override { return index_; }
};

class EditDesignTree {
public:
    explicit EditDesignTree(EditContext* context) : context_(context) {}
    virtual ~EditDesignTree() { Release(); }
    void Setup(int type, PartSlot* slot);
    void AddDesign(int design, int colorTypes);
    void AddLockedDesign(int design);
    void Build();
    void Update(float dt);
    void Draw(int x, int y);
    bool IsRunning() const { return state_ != 3; }
    void Release();

    int State() const { return state_; }
    ListBox* List() const { return list_; }
    EditDesignTreeNode* Root() const { return root_; }
    // The list's rows' nodes, top to bottom.
    std::vector<EditDesignTreeNode*> Rows() const;
    void OnDecide(ListBoxItem* item);
    void OnCancel();
    void OnCursorMoved(ListBoxItem* item);
    void DrawRow(int x, int y, int w, int h, ListBoxItem* item);

private:
    void FillRows(EditDesignTreeNode* select);
    void ClearNewOf(ListBoxItem* item);
    void Toggle(EditDesignTreeNode* design);

    EditContext* context_;
    int type_ = -1;
    PartSlot* slot_ = nullptr;
    uint8_t backupChoice_[PartChoice::kSize] = {};
    uint8_t backupColor_[PartColor::kSize] = {};
    bool hadCustomColor_ = false;
    EditDesignTreeNode* root_ = nullptr;
    const char* colorTypeFormat_ = nullptr;  // a colour type row's text, %s for its letter
    EditDesignTreeNode* currentDesign_ = nullptr;
    EditDesignTreeNode* currentColorType_ = nullptr;
    ListBox* list_ = nullptr;
    int state_ = 0;
};

class EditSubMenuDesign : public EditSubMenu {
public:
    using EditSubMenu::EditSubMenu;
    void Setup(int type, PartSlot* slot);
    void Finalize() override;
    void Update(float dt) override;
    void Draw(int x, int y, int w, int h) override;
    bool IsRunning() const override { return tree_ && tree_->IsRunning(); }
    EditDesignTree* Tree() const { return tree_; }

private:
    EditDesignTree* tree_ = nullptr;
    int type_ = -1;
    PartSlot* slot_ = nullptr;
    uint8_t backupChoice_[PartChoice::kSize] = {};
    uint8_t backupColor_[PartColor::kSize] = {};
};

// Eight outfit sets drawn at random from weighted tables; with debug rows
// also the non-player outfits and the kneeling-bow model conversion.
class EditSubMenuDesignSet : public EditSubMenu {
public:
    using EditSubMenu::EditSubMenu;
    void Setup();
    void Finalize() override;
    void Update(float dt) override;
    void Draw(int x, int y, int w, int h) override;
    bool IsRunning() const override { return state_ != 2; }
    const char* GetHelpText() const override;
    int GetGuideKind() const override { return 5; }
    ListBox* List() const { return list_; }
    void OnDecide(ListBoxItem* item);
    void OnCancel();

private:
    ListBox* list_ = nullptr;
    uint8_t* character_ = nullptr;
    uint8_t* appearance_ = nullptr;
    AppearanceSet opening_;
    bool applied_ = false;
};
