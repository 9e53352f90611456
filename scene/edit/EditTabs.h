// The coordinate menu's tabs: each owns a list box with one row per
// editable item; deciding a row opens the sub-menu its kind names, which
// runs beside the list until it finishes.
#pragma once
#include "host/ListBox.h"

class EditContext;
class EditSubMenu;

// Row kinds (a row's second value).
enum EditItemKind {
    kItemNone = -1,
    kItemDesign = 0,
    kItemDesignLocked = 1,
    kItemColor = 2,
    kItemColorUnavailable = 3,
    kItemText = 4,
    kItemDesignSets = 5,
    kItemAllColors = 6,
    kItemSkinColor = 7,
    kItemValue8 = 8,
    kItemValue9 = 9,
    kItemValue10 = 10,
    kItemVoice = 11,
    kItemStyle = 12,
};

class EditMenuTabAbstract {
public:
    explicit EditMenuTabAbstract(EditContext* context) : context_(context) {}
    virtual ~EditMenuTabAbstract();
    virtual void Initialize() = 0;
    virtual void Finalize() { ReleaseList(); }
    virtual void Update(float dt);
    virtual void Draw(int x, int y);
    virtual const char* GetHelpText() const;
    virtual int GetGuideKind() const;
    virtual void OnLeave() {}
    virtual int GetSelectedValue() const;

    bool IsBusy() const;
    ListBox* List() const { return list_; }
    EditSubMenu* SubMenu() const { return subMenu_; }
    int State() const { return state_; }
    // Decide a row as the list box does (a sub-menu opens by its kind).
    void OnListDecide(ListBoxItem* item);
    void DrawRow(int x, int y, int w, int h, ListBoxItem* item);

protected:
    void CreateList();
    void ReleaseList();
    ListBoxItem* AddItem(const char* text, int value, int kind, void* data);
    bool OpenSubMenu(ListBoxItem* item);
    void CloseSubMenu();
    // The help line of the selected row among `rows` (row i's help is helps[i]).
    const char* HelpOfSelected(const char* const* helps, int count) const;
    static void SetRow(ListBoxItem* item, bool enabled, int kind);

    EditContext* context_;
    ListBox* list_ = nullptr;
    int state_ = 0;
    EditSubMenu* subMenu_ = nullptr;

private:
    // A design row's name as last formatted, by what it is formatted from:
    // the rows are drawn every frame and change only with the choice.
    struct RowName {
        int type = -1, design = -1, colorType = -1;
        bool variants = false;
        char text[128] = {};
    };
    const char* DesignRowName(int type, int design, int colorType);
    RowName rowNames_[8];
    int nextRowName_ = 0;
    // The selected row's help label and its text, asked for every frame.
    mutable const char* helpLabel_ = nullptr;
    mutable const char* helpText_ = nullptr;
};

class EditCoordinateFace : public EditMenuTabAbstract {
public:
    using EditMenuTabAbstract::EditMenuTabAbstract;
    void Initialize() override;
    void Update(float dt) override;
    const char* GetHelpText() const override;
    void ApplyRules();

private:
    ListBoxItem* rows_[7] = {};
};

class EditCoordinateBody : public EditMenuTabAbstract {
public:
    using EditMenuTabAbstract::EditMenuTabAbstract;
    void Initialize() override;
    const char* GetHelpText() const override;

private:
    ListBoxItem* rows_[4] = {};
};

class EditCoordinateCloth : public EditMenuTabAbstract {
public:
    using EditMenuTabAbstract::EditMenuTabAbstract;
    void Initialize() override;
    void Finalize() override;
    void Update(float dt) override;
    const char* GetHelpText() const override;
    void OnLeave() override;
    int RowCount() const;

private:
    ListBoxItem* rows_[6] = {};
    bool visitedSets_ = false;
};

class EditCoordinateColor : public EditMenuTabAbstract {
public:
    using EditMenuTabAbstract::EditMenuTabAbstract;
    void Initialize() override;
    void Update(float dt) override;
    const char* GetHelpText() const override;
    void ApplyRules();

private:
    ListBoxItem* rows_[6] = {};
};

class EditCoordinateStatus : public EditMenuTabAbstract {
public:
    using EditMenuTabAbstract::EditMenuTabAbstract;
    void Initialize() override;
    void Update(float dt) override;
    const char* GetHelpText() const override;
    int GetGuideKind() const override;
    bool NamesEditable() const { return namesEditable_; }

private:
    ListBoxItem* rows_[4] = {};
    bool namesEditable_ = false;
};
