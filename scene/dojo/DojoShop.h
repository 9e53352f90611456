// The dojo's purchase screen behind the four shop menus: mode 100 dojo and
// free skills, 101 punch and 102 kick techniques, 103 style upgrades. It
// prices the line-up with the shop factor and the dojo's discount, asks
// before buying, takes the money, records skills and style upgrades at once
// and sends a bought punch or kick into a practice fight, recording the
// technique when the dojo is entered again after a won fight.
#pragma once
#include <cstdint>

#include "host/MenuPage.h"

class CSE;
class DojoController;
class DojoMoveDemo;
class SkillIcon;
class SkillNotice;

class DojoShop {
public:
    static constexpr int kSkills = 100;
    static constexpr int kPunch = 101;
    static constexpr int kKick = 102;
    static constexpr int kStyleUp = 103;
    static constexpr int kFreeSkillBase = 1000;
    static constexpr uint32_t kLineup = 0x723684B6u;
    static constexpr uint32_t kSortTable = 0xEC0F8D27u;
    static constexpr int kPriceRecord = 12;  // s32 id, s32 price, u16 tab, u16 unlocking item
    static constexpr float kOpenDelay = 0.5f;
    static constexpr float kPostDelay = 0.5f;

    // The amount shown and charged: the integer part of the single-precision
    // product.
    static int ChargedAmount(int price, float factor);
    // Money covers the amount charged. Mends a plainly wrong result: against
    // the unrounded product a player holding exactly the price shown (316
    // for 333 at 0.95) was refused with "not enough money".
    static bool Affordable(int money, int price, float factor);
    // The factor after the dojo's discount flags ("ns25", "ns50", "ns75",
    // "ns101": the last one set wins), which network mode ignores.
    static float PriceFactor(float base, bool network);
    // The first setting table of a mode (prices), the practice fight's base
    // and the menu it returns to (0 none).
    static uint32_t PriceTable(int mode);
    // The second setting table of a mode: its group of tab lists.
    static uint32_t GroupTableKey(int mode);
    static int FightBase(int mode);
    static int ReturnMenu(int mode);

    ~DojoShop();
    void Start(int mode, DojoController* owner, int p1, int p2);
    void End();
    void Update(float dt);
    void Draw();
    void ShowDiscount();
    void Describe();
    void Refill(int tab, int money, bool keepCursor);

    // The selected entry's id, -1 none.
    int SelectedId();
    // The tab shown; the mode's tabs are those its prices name.
    int CurrentTab() const { return tab_; }
    int TabCount();
    bool IsOwned(int id);
    bool IsAvailable(int id);
    bool PrerequisiteMet(int id);
    int PriceOf(int id);

    CSE* tutorialLayout = nullptr;
    DojoMoveDemo* demo = nullptr;
    CategoryMenu* menu = nullptr;
    DojoController* owner = nullptr;
    int32_t mode = 0;
    float priceFactor = 1.0f;
    SkillIcon* skillIcon = nullptr;
    SkillNotice* notice = nullptr;
    float openDelay = 0.0f;
    int32_t rememberedId = -1;
    int32_t lastId = -1;
    int32_t state = 0;
    float postDelay = 0.0f;
    uint8_t leavingForPractice = 0;

private:
    const uint8_t* PriceRecord(int id);
    // The ids of tab `tab` (the mode's group list of that number).
    GroupList TabList(int tab);
    void ClearNewMark();
    bool IsNew(int id);
    void DrawRowMarks();
    void Charge(int id);
    const char* EntryName(int id);
    void OpenQuestion(int id);
    int tab_ = 0;
    // This frame's update reached the idle step: the list may take the pad.
    bool listTakesPad_ = false;
};
