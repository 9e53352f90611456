// The sub-menus a tab row opens beside its list. Their own screens are the
// second half of the editor and not built yet: each is a least form that
// says so below; the design sub-menu offers the type's designs as a flat
// list so that parts can already be chosen.
#pragma once
#include <cstdint>

#include "scene/edit/EditRecords.h"

class EditContext;

class EditSubMenu {
public:
    explicit EditSubMenu(EditContext* context) : context_(context) {}
    virtual ~EditSubMenu() {}
    virtual void Update(float dt) = 0;
    virtual bool IsRunning() const { return running_; }
    virtual void Finalize() {}
    virtual void Draw(int, int, int, int) {}
    virtual const char* GetHelpText() const { return nullptr; }
    virtual int GetGuideKind() const { return 0; }
    virtual bool HasWindow() const { return true; }

protected:
    EditContext* context_;
    bool running_ = true;
};

// Least form of the value, colour, skin-colour, all-colour, voice, style,
// text and design-set sub-menus: their editing screens are not built yet;
// each finishes on its first update and leaves the record as it is (the
// first-edit sequence's name entry thus keeps the names).
class EditSubMenuPending : public EditSubMenu {
public:
    EditSubMenuPending(EditContext* context, int kind) : EditSubMenu(context), kind_(kind) {}
    void Update(float) override { running_ = false; }
    int Kind() const { return kind_; }

private:
    int kind_;
};

// Least form of the design sub-menu: the design tree is not built; the
// type's offered designs form one flat list. UP and DOWN choose (the choice
// is written at once, colour type 0 and default colours), CIRCLE keeps it,
// CROSS puts the entry choice back.
class EditSubMenuDesign : public EditSubMenu {
public:
    EditSubMenuDesign(EditContext* context, int type, PartSlot* slot);
    void Update(float dt) override;
    int Design() const { return design_; }

private:
    void Choose(int design);

    int type_;
    PartSlot* slot_;
    uint8_t entryChoice_[PartChoice::kSize];
    uint8_t entryColor_[PartColor::kSize];
    int design_;
};
