// The dojo's menus: the contract the controller drives them by, the top
// menu, the four shop menus around the purchase screen, the style list and
// the tutorial list; and the dojo's two information windows.
#pragma once
#include <cstdint>

#include "host/ListBox.h"
#include "host/Menu.h"
#include "host/MenuFrame.h"

class CSE;
class DojoController;
class DojoShop;

class DojoManuBase {
public:
    virtual ~DojoManuBase() = default;
    virtual void Open(int a, int b) = 0;
    virtual void Close() = 0;
    virtual void Update(float dt) = 0;
    virtual void Draw() = 0;
    virtual void SetupGuide() = 0;

    DojoController* owner = nullptr;
};

// The first-visit explanation bits of the player record.
namespace DojoExplained {
constexpr uint8_t kTopTutorial = 0x02;
constexpr uint8_t kFreeSkill = 0x04;
constexpr uint8_t kShopTutorial = 0x08;
constexpr uint8_t kStyleUpgrade = 0x10;
// Each look at the bits runs hostcore's hook first.
bool Test(uint8_t bit);
void Set(uint8_t bit);
}  // namespace DojoExplained

namespace DojoButton {
constexpr uint32_t kSelect = 0x0001;
constexpr uint32_t kCircle = 0x2000;
constexpr uint32_t kCross = 0x4000;
}  // namespace DojoButton

namespace DojoCue {
constexpr uint32_t kOpen = 0x96693F6Fu;
constexpr uint32_t kClose = 0xC5493A16u;
}  // namespace DojoCue

class DojoMenuTop : public DojoManuBase {
public:
    static constexpr uint32_t kEntryText = 0x2590E727u;
    static constexpr uint32_t kEntryHelp = 0x961D5CC4u;
    ~DojoMenuTop() override;
    void Open(int cursor, int) override;
    void Close() override;
    void Update(float dt) override;
    void Draw() override;
    void SetupGuide() override;

    Menu* menu = nullptr;
    CSE* tutorialLayout = nullptr;
    int32_t state = 0;
    uint8_t styleUpgradeShown = 0;

private:
    static int OnDecide(void* context, int index, int id);
    static int OnCursor(void* context, int index, int id);
    void OpenExplanation(int id);
    bool HandleMessage();
    bool inputOn_ = false;
};

class DojoMenuShop : public DojoManuBase {
public:
    DojoMenuShop(int mode, const char* caption, bool guidePart8, bool describe)
        : mode_(mode), caption_(caption), guidePart8_(guidePart8), describe_(describe) {}
    ~DojoMenuShop() override;
    void Open(int a, int b) override;
    void Close() override;
    void Update(float dt) override;
    void Draw() override;
    void SetupGuide() override;
    DojoShop* shop = nullptr;

private:
    int mode_;
    const char* caption_;
    bool guidePart8_;
    bool describe_;
};
struct DojoMenuSkillUp : DojoMenuShop {
    DojoMenuSkillUp() : DojoMenuShop(100, "DO1_0001", true, true) {}
};
struct DojoMenuPunch : DojoMenuShop {
    DojoMenuPunch() : DojoMenuShop(101, "DO1_0002", false, false) {}
};
struct DojoMenuKick : DojoMenuShop {
    DojoMenuKick() : DojoMenuShop(102, "DO1_0003", false, false) {}
};
struct DojoMenuStyleUp : DojoMenuShop {
    DojoMenuStyleUp() : DojoMenuShop(103, "DO1_0006", true, true) {}
};

// The lesson table: count, a word, records of 32 bytes.
struct DojoLesson {
    static constexpr uint32_t kTable = 0x223B2A02u;
    static constexpr uint32_t kFrame = 0x1DA945AFu;
    static constexpr int kSize = 32;
    static int FightOfKind(int kind);  // 39810 .. 39840 for kinds 1..4, 0 otherwise
};

class DojoMenuTutorial : public DojoManuBase {
public:
    DojoMenuTutorial() = default;
    ~DojoMenuTutorial() override;
    void Open(int row, int top) override;
    void Close() override;
    void Update(float dt) override;
    void Draw() override;
    void SetupGuide() override;
    // The record of list row `row`: records with lesson number 0 are neither
    // listed nor counted. Null when no record has that row.
    const uint8_t* RecordOfRow(int row) const;

    ListBox* list = nullptr;
    MenuFrame frame;
    const uint8_t* records = nullptr;
    int32_t count = 0;

private:
    void Fill();
    void Describe(int index);
    static void OnDecide(void* context, ListBox* list, ListBoxItem* item);
    static void OnCursor(void* context, ListBox* list, ListBoxItem* item);
};

// The style table: count, a word, records of 20 bytes.
struct DojoStyleTable {
    static constexpr uint32_t kTable = 0x64D62691u;
    static constexpr uint32_t kFrame = 0x16E6A8E0u;
    static constexpr int kSize = 20;
};

class DojoMenuStyle : public DojoManuBase {
public:
    DojoMenuStyle() = default;
    ~DojoMenuStyle() override;
    void Open(int, int) override;
    void Close() override;
    void Update(float dt) override;
    void Draw() override;
    void SetupGuide() override;

    ListBox* list = nullptr;
    MenuFrame frame;

private:
    void Fill();
    void Describe(int index);
    static void OnCursor(void* context, ListBox* list, ListBoxItem* item);
};

// The technique and style windows beside the shop and style lists. The
// window states are 0 closed, 1 opening, 2 shown, 3 closing (to be refilled).
class DojoPanels {
public:
    static constexpr uint32_t kLayoutA = 0x5566751Fu;
    static constexpr uint32_t kLayoutB = 0xAC606952u;
    void Init();
    void Term();
    void Update(float dt);
    void SetTechnique(int value, bool immediate);
    // Punch technique t is value t + 22 (negative: none).
    void SetTechniqueEntry(int technique, bool immediate);
    void SetStyle(int value, bool immediate);
    void SetTechniqueState(int n);
    void SetStyleState(int n);
    void DrawTechnique();
    void DrawStyle();
    // A mark of layoutB (1 owned, 3 locked) centred on (x, y) with a list
    // row's fade and opacity.
    void DrawMark(int id, int x, int y, int fade, int alpha);

    CSE* layoutA = nullptr;
    CSE* layoutB = nullptr;
    int32_t techniqueState = 0;
    int32_t styleState = 0;
    int32_t techniqueValue = -1;
    int32_t styleValue = -1;
    const uint8_t* styleRecords = nullptr;
    int32_t styleCount = 0;
};
