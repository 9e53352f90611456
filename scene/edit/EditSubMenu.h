// The sub-menus a tab row opens beside its list: each writes its result
// straight into the working record (the preview follows every step) and
// reports when it has finished; the tab then deletes it.
#pragma once
#include <cstdint>

#include "scene/edit/EditRecords.h"

class EditContext;
class EditKnob;
class EditColorCursor;
class ListBox;
class ListBoxItem;
class StyleList;

// A list as the sub-menus show theirs: 160 wide, layout words 0..6 as
// given, one text column over the row.
ListBox* CreateSubMenuList(const int32_t (&words)[7], bool firstFlag);

// Sound cues of every sub-menu.
namespace EditSe {
constexpr uint32_t kDecide = 0xBCC3DE48u;
constexpr uint32_t kCancel = 0xC5493A16u;
constexpr uint32_t kToggle = 0x1BA05DC6u;
constexpr uint32_t kStep = 0x98CC165Bu;
constexpr uint32_t kFolder = 0x96693F6Fu;
}  // namespace EditSe

class EditSubMenu {
public:
    explicit EditSubMenu(EditContext* context) : context_(context) {}
    virtual ~EditSubMenu() {}
    virtual void Finalize() {}
    virtual void Update(float dt) = 0;
    virtual void Draw(int, int, int, int) {}
    virtual bool IsRunning() const = 0;
    virtual bool HasWindow() const { return true; }
    virtual const char* GetHelpText() const { return nullptr; }
    virtual int GetGuideKind() const { return 0; }

    int State() const { return state_; }
    // Hue and value sliders: held steps every frame, a fresh press at an end wraps.
    int StepWrap(int value, int lo, int hi);
    // Body values: a press steps, holding steps on key repeats for the first
    // five, then every frame; only a fresh press wraps.
    int StepAccel(int value, int lo, int hi);
    void ResetRepeat() { holdLeft_ = holdRight_ = 0; }
    void DrawPartHeader(int x, int y, int w, int h, int type, const PartSlot* slot);

protected:
    void PlaySe(uint32_t key);
    void ReleaseList(ListBox** list);

    EditContext* context_;
    int state_ = 0;
    int holdLeft_ = 0, holdRight_ = 0;

private:
    // The header's part name as last formatted and what it was formatted
    // from: it is drawn every frame and changes only with the choice.
    int headerType_ = -1, headerDesign_ = -1, headerColorType_ = -1;
    bool headerVariants_ = false;
    char headerName_[64 * 3] = {};
};

// A body value: the height 170..190 (field 12) or a build value 0..100 (13, 14).
class EditSubMenuValue : public EditSubMenu {
public:
    using EditSubMenu::EditSubMenu;
    void Setup(int field, int16_t* value);
    void Finalize() override;
    void Update(float dt) override;
    void Draw(int x, int y, int w, int h) override;
    bool IsRunning() const override { return state_ != 2; }

private:
    int field_ = 0;
    int16_t* value_ = nullptr;
    int opening_ = 0, current_ = 0, lo_ = 0, hi_ = 0;
    EditKnob* knob_ = nullptr;
    EditColorCursor* cursor_ = nullptr;
};

// One of six voices; the cursor changes the working voice at once.
class EditSubMenuVoice : public EditSubMenu {
public:
    using EditSubMenu::EditSubMenu;
    void Setup(int16_t* voice);
    void Finalize() override;
    void Update(float dt) override;
    void Draw(int x, int y, int w, int h) override;
    bool IsRunning() const override { return state_ != 1; }
    int GetGuideKind() const override { return 2; }
    ListBox* List() const { return list_; }
    void OnDecide() { state_ = 1; }
    void OnCancel();
    void OnDrawRow(int x, int y, int w, int h, ListBoxItem* item);

private:
    ListBox* list_ = nullptr;
    int16_t* voice_ = nullptr;
    int opening_ = 0;
};

// The fighting style: the game menu's style page runs over the editor.
class EditSubMenuStyle : public EditSubMenu {
public:
    using EditSubMenu::EditSubMenu;
    void Setup();
    void Finalize() override;
    void Update(float dt) override;
    bool IsRunning() const override { return state_ != 2; }
    bool HasWindow() const override { return false; }

private:
    StyleList* list_ = nullptr;
};

// A name through hostcore's keyboard: spaces removed, NG words refused.
class EditSubMenuText : public EditSubMenu {
public:
    using EditSubMenu::EditSubMenu;
    void Setup(int field, uint8_t* text);
    void Update(float dt) override;
    bool IsRunning() const override { return state_ != 3; }
    bool HasWindow() const override { return false; }
    // Removes every space and ideographic space; false when the result is
    // empty or a listed word.
    bool NormalizeName(char16_t* text) const;

private:
    int field_ = 0;
    uint8_t* text_ = nullptr;  // 16-bit units, little-endian, in the working record
    int capacity_ = 0;
    char16_t buffer_[EditCharacter::kSecondNameUnits + 1] = {};
    const char* prompt_ = nullptr;
};
