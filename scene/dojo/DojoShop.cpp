/*
 * Runs the purchase screen for skills, punches, kicks and style upgrades; `mode` selects the price
 * table, tab lists, name keys and player record calls. Start builds the menu and fills in names
 * and prices, Refill turns one tab's ids into rows, and Update carries a press through question,
 * charge, notice and refilled list. A bought punch or kick first leads to a practice fight and is
 * learned when the shop is started again with that technique. Update sets listTakesPad_ and Draw
 * uses it up, so Update comes first in each frame. End releases what Start made.
 */
#include "scene/dojo/DojoShop.h"

#include <algorithm>

#include "common/bytes/Bytes.h"
#include "host/BattleRecords.h"
#include "host/GameData.h"
#include "host/GameFlags.h"
#include "host/GuideOverlay.h"
#include "host/ItemStore.h"
#include "host/Layout.h"
#include "host/ListBox.h"
#include "host/MenuPage.h"
#include "host/MessageWindow.h"
#include "host/NameHash.h"
#include "host/NetState.h"
#include "host/Pad.h"
#include "host/PlayerData.h"
#include "host/PlayerMoney.h"
#include "host/SkillNotice.h"
#include "host/Sound.h"
#include "host/StyleTable.h"
#include "host/TabWindow.h"
#include "host/TextCodes.h"
#include "host/Trace.h"
#include "scene/common/StaticInit.h"
#include "scene/dojo/DojoController.h"
#include "scene/dojo/DojoMenus.h"
#include "scene/dojo/DojoMoveDemo.h"
#include "scene/dojo/DojoResources.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
bool DojoShopNetworkMode() { return NetState::IsNetworkMode(NetStatePtr); }
DojoPanels* DojoShopPanels() {
    DojoResources* r = DojoResources::Current();
    return r ? r->GetPanels() : nullptr;
}
constexpr uint32_t kNotice = 0x3C58D5DDu;
// The name label prefixes (4 digits) of the modes.
constexpr uint32_t kSkillPrefix = 0xBDA27388u;
constexpr uint32_t kFreeSkillPrefix = 0x40F84D79u;
constexpr uint32_t kPunchPrefix = 0x6C7E2CB9u;
constexpr uint32_t kKickPrefix = 0x2C4AE25Cu;
// The price as the shop shows it: digits grouped by thousands ("12,000").
void PriceText(char (&out)[32], int amount) {
    uint16_t wide[32];
    const int n = FormatNumberText(wide, 32, amount, 1, 0);
    // The loop runs to n inclusive so that the terminator is copied too. An int needs at most 14
    // characters with sign and commas, well inside the 32.
    for (int c = 0; c <= n; ++c) out[c] = char(wide[c]);  // digits, ',' and '-' only
}
}  // namespace

// The fraction is cut off: 1990 at a factor of 0.95 is 1890.5 and costs 1890. The displayed price,
// the affordability test and Charge have to agree on this rounding.
int DojoShop::ChargedAmount(int price, float factor) { return int(float(price) * factor); }

bool DojoShop::Affordable(int money, int price, float factor) { return money >= ChargedAmount(price, factor); }

float DojoShop::PriceFactor(float base, bool network) {
    float d = 1.0f;
    if (!network) {
        static const char* const kFlags[] = {"ns25", "ns50", "ns75", "ns101"};
        // The flags do not add up; the last one set in the list decides. With only "ns75" set, i
        // is 3 and d is 0.85. The result is the lower of d and the base factor, so a base of 0.9
        // would give way to 0.85. In network mode the flags are not looked at.
        for (int i = 1; i <= 4; ++i)
            if (GameFlagTest(HashName(kFlags[i - 1]))) d = 1.0f - float(i) * 0.05f;
    }
    return d < base ? d : base;
}

uint32_t DojoShop::PriceTable(int mode) {
    switch (mode) {
        case kSkills: return 0x74F970EAu;
        case kPunch: return 0xA0717BBFu;
        case kKick: return 0x79F98975u;
        case kStyleUp: return 0x5C8C9480u;
        default: return 0;
    }
}
uint32_t DojoShop::GroupTableKey(int mode) {
    switch (mode) {
        case kSkills: return 0xA3D27458u;
        case kPunch: return 0xB9BDE587u;
        case kKick: return 0x30D3814Du;
        case kStyleUp: return 0x52D7ADCAu;
        default: return 0;
    }
}
// The base is added to the technique's id to get the fight number: punch 1 gives 30000, kick 1
// gives 30025. The other modes have no practice fight.
int DojoShop::FightBase(int mode) { return mode == kPunch ? 29999 : mode == kKick ? 30024 : 0; }
int DojoShop::ReturnMenu(int mode) {
    return mode == kPunch ? DojoMenuId::kPunch : mode == kKick ? DojoMenuId::kKick : 0;
}

// End sets these pointers to null, so after it the deletes have nothing left to do.
DojoShop::~DojoShop() {
    delete menu;
    delete skillIcon;
    delete demo;
    delete tutorialLayout;
}

// The mode's price record of `id` (s32 id, s32 price, u16 tab, u16
// unlocking item), null when the table has none.
const uint8_t* DojoShop::PriceRecord(int id) {
    DojoResources* r = DojoResources::Current();
    if (!r) return nullptr;
    const uint32_t key = PriceTable(mode);
    const uint8_t* entry = static_cast<const uint8_t*>(r->GetSetting(key));
    const uint32_t size = r->GetSettingSize(key);
    if (!entry || size < 8) return nullptr;
    const uint32_t n = ReadU32LE(entry);
    // A table that claims more records than its size can hold is refused whole. Dividing the size
    // avoids an overflow in n times the record size.
    if (n > (size - 8) / uint32_t(kPriceRecord)) return nullptr;
    for (uint32_t i = 0; i < n; ++i) {
        const uint8_t* rec = entry + 8 + i * kPriceRecord;
        if (ReadS32LE(rec) == id) return rec;
    }
    return nullptr;
}

// -1 means that the mode's table has no such id, and Refill leaves out entries with a negative
// price. A price of 0 is a valid one.
int DojoShop::PriceOf(int id) {
    const uint8_t* rec = PriceRecord(id);
    return rec ? ReadS32LE(rec + 4) : -1;
}

GroupList DojoShop::TabList(int tab) {
    DojoResources* r = DojoResources::Current();
    if (!r) return GroupList();
    const uint32_t key = GroupTableKey(mode);
    return GroupTable::Find(r->GetSetting(key), r->GetSettingSize(key), mode).List(tab);
}

// The result is at least 1, even without resources or a group table, so Start always gives the tab
// window a tab 0 to select.
int DojoShop::TabCount() {
    DojoResources* r = DojoResources::Current();
    if (!r) return 1;
    const uint32_t key = GroupTableKey(mode);
    const int lists = GroupTable::Find(r->GetSetting(key), r->GetSettingSize(key), mode).ListCount();
    return lists > 1 ? lists : 1;
}

// p1 is the technique brought back from a practice fight, or negative for a fresh visit; p2 is the
// list's top row at the time of leaving. The entries' names and prices must be filled in before
// Refill, which builds the rows from them.
void DojoShop::Start(int mode_, DojoController* owner_, int p1, int p2) {
    mode = mode_;
    owner = owner_;
    leavingForPractice = 0;
    const bool techniques = mode == kPunch || mode == kKick;
    if (techniques) {
        demo = new DojoMoveDemo;
        demo->Init();
    }
    priceFactor = PriceFactor(GetShopPriceFactor(BalanceTablePtr), DojoShopNetworkMode());
    DojoResources* r = DojoResources::Current();
    // The layout is built only while the explanation is still due. Update makes the same test
    // before it enters the explanation states.
    if (!DojoShopNetworkMode() && !DojoExplained::Test(DojoExplained::kShopTutorial)) {
        tutorialLayout = new CSE;
        if (r) r->BuildLayout(tutorialLayout, HashName("30_16_sys_tuto_08.cse"));
    }
    // The notice is obtained from GetSkillNotice and handed back with ReleaseSkillNotice in End;
    // the shop does not delete it.
    notice = GetSkillNotice();
    CseRef noticeLayout(new CSE);
    if (r) r->BuildLayout(noticeLayout.get(), kNotice);
    notice->SetLayout(noticeLayout);

    menu = new CategoryMenu;
    const void* lineup = r ? r->GetSetting(kLineup) : nullptr;
    // The stand-in's menu takes a layout in its fourth place; the mode's group
    // table goes there without a size, so the menu does not read it (the
    // shop reads its tab lists through GroupTable).
    menu->SetTables(lineup, r ? r->GetSetting(kSortTable) : nullptr, r ? r->GetSetting(PriceTable(mode)) : nullptr,
                    r ? r->GetSetting(GroupTableKey(mode)) : nullptr, r ? r->GetSettingSize(kLineup) : 0);
    // The practice fight's technique comes back through the scene request;
    // one this shop does not sell (a request it did not make) opens it afresh
    // rather than show, teach or name a technique of no list.
    if (p1 >= 0) {
        CategoryMenu sold;
        sold.SetTables(lineup, r ? r->GetSetting(kSortTable) : nullptr, r ? r->GetSetting(PriceTable(mode)) : nullptr,
                       nullptr, r ? r->GetSettingSize(kLineup) : 0);
        sold.SetCategory(mode);
        if (!sold.FindEntry(p1)) p1 = -1;
    }
    // A fresh visit starts the panel and the demonstration on technique 1.
    const int t = p1 >= 0 ? p1 : 1;
    if (mode == kSkills) {
        skillIcon = new SkillIcon;
        skillIcon->Init(1);
    } else if (mode == kPunch) {
        // Punches go through SetTechniqueEntry, which shifts the number by 22, while kicks use
        // theirs directly: punch 7 is panel value 29, kick 7 is value 7.
        if (DojoPanels* panels = DojoShopPanels()) panels->SetTechniqueEntry(t, true);
        demo->Load(false, t);
    } else if (mode == kKick) {
        if (DojoPanels* panels = DojoShopPanels()) panels->SetTechnique(t, true);
        demo->Load(true, t);
    }
    menu->SetCategory(mode);
    for (int i = 0; i < menu->EntryCount(); ++i) {
        int32_t* e = menu->EntryAt(i);
        const int id = e[0];
        // An entry is three words: id, name key and price. The name key is the mode's prefix with
        // a four-digit number appended, so skill 12 ends in 0012; free skills count from
        // kFreeSkillBase. Style upgrades get their key from the style id.
        if (mode == kStyleUp)
            e[1] = int32_t(GetStyleUpgradeNameKey(id));
        else if (id < kFreeSkillBase)
            e[1] = int32_t(NameHashAppendNumber(mode == kSkills  ? kSkillPrefix
                                                : mode == kPunch ? kPunchPrefix
                                                                 : kKickPrefix,
                                                uint32_t(id), 4));
        else
            e[1] = int32_t(NameHashAppendNumber(kFreeSkillPrefix, uint32_t(id - kFreeSkillBase), 4));
        e[2] = PriceOf(id);
    }
    tab_ = 0;
    // The rows are priced against the player's money and prerequisites before
    // the menu opens; opening keeps them as they are.
    Refill(tab_, GetMoney(PlayerDataPtr), false);
    menu->Open();
    // Every tab shows the one list, filled with that tab's entries.
    TabWindow* tabs = GetTabWindow();
    tabs->Reset();
    for (int tab = 0, n = TabCount(); tab < n; ++tab) tabs->SetTabControl(0, menu->GetList());
    // Tab 0 matches tab_, so the first Update sees no tab change and does not refill the list,
    // which would lose a restored cursor.
    tabs->SelectTab(0, 0);
    ListBox* list = menu->GetList();
    if (p1 < 0) {
        if (DojoPanels* panels = DojoShopPanels()) panels->SetTechniqueState(1);
        openDelay = 0.0f;
    } else {
        openDelay = kOpenDelay;
        rememberedId = p1;
        list->SetTopRow(p2);
        // The cursor is found by id, not by a stored row number. Until the result of the fight has
        // been handled in Update, the list stays inactive.
        for (int row = 0; row < list->GetItems()->Count(); ++row)
            if (list->GetItems()->At(row)->GetValue() == p1) list->SetCursor(row);
        list->SetActive(0);
        // The technique is made available before Describe runs; otherwise Describe would pass -1
        // and hide the panel and the demonstration.
        if (techniques && GameFlagTest(HashName("dojo_kaigan")))
            SetTechniqueAvailable(PlayerDataPtr, mode == kKick ? 1 : 0, p1, 1);
        Describe();
    }
    // lastId and the callback come last, so the row and cursor changes above do not reach Describe
    // through the callback.
    lastId = SelectedId();
    list->SetCursorCallback([](void* context, ListBox*, ListBoxItem*) { static_cast<DojoShop*>(context)->Describe(); },
                            this);
}

// -1 stands for no menu or no selected row; ids in use are not negative.
int DojoShop::SelectedId() {
    if (!menu) return -1;
    ListBoxItem* item = menu->GetList()->GetSelectedItem();
    return item ? item->GetValue() : -1;
}

// Skill ids count from 1 but the player record's skill indices from 0: skill 12 is index 11 and
// free skill 1003 is index 2. The id kFreeSkillBase itself names no skill and is never owned.
// Techniques and styles pass their id unchanged.
bool DojoShop::IsOwned(int id) {
    GameRecord* p = PlayerDataPtr;
    switch (mode) {
        case kSkills: return id < kFreeSkillBase ? HasSkill(p, id - 1) : id > kFreeSkillBase && HasFreeSkill(p, id - 1001);
        case kPunch: return HasTechnique(p, 0, id);
        case kKick: return HasTechnique(p, 1, id);
        case kStyleUp: return HasStyleUpgrade(p, id);
        default: return false;
    }
}

bool DojoShop::IsAvailable(int id) {
    GameRecord* p = PlayerDataPtr;
    bool available = false;
    switch (mode) {
        case kSkills:
            available = id < kFreeSkillBase ? IsSkillAvailable(p, id - 1)
                                            : id > kFreeSkillBase && IsFreeSkillAvailable(p, id - 1001);
            break;
        case kPunch: available = IsTechniqueAvailable(p, 0, id); break;
        case kKick: available = IsTechniqueAvailable(p, 1, id); break;
        case kStyleUp: available = HasStyle(p, id) && GetStyleLevel(p, id) > 4; break;
        default: break;
    }
    if (available) return true;
    // Failing the player record, holding the item named in the price record also opens the entry
    // for sale. Item 0 means that there is none.
    const uint8_t* rec = PriceRecord(id);
    const int item = rec ? ReadU16LE(rec + 10) : 0;
    return item != 0 && ItemStore::GetCount(ItemStorePtr, item) > 0;
}

// Only free skills after the first can have a prerequisite. When a record and the one before it
// share byte 1, they form a chain: the later skill is sold only once the earlier one is owned. A
// skill that the player record does not mark available is not held back here; IsAvailable decides
// about it.
bool DojoShop::PrerequisiteMet(int id) {
    if (mode != kSkills || id <= kFreeSkillBase + 1) return true;
    const int n = id - kFreeSkillBase;
    if (!IsFreeSkillAvailable(PlayerDataPtr, id - 1001)) return true;
    const uint8_t* current = GetFreeSkillRecord(GetStyleTable(), n);
    const uint8_t* previous = GetFreeSkillRecord(GetStyleTable(), n - 1);
    if (!current || !previous || current[1] != previous[1]) return true;
    return HasFreeSkill(PlayerDataPtr, previous[0] - 1);
}

// Builds the rows of one tab in three kinds: owned (name, no price), for sale (name and price,
// enabled only if affordable and its prerequisite is met) and unavailable (question marks,
// disabled). The cursor and top row are read before Clear so that keepCursor can put them back
// after a purchase.
void DojoShop::Refill(int tab, int money, bool keepCursor) {
    ListBox* list = menu->GetList();
    const int cursor = list->cursorRow;
    const int top = list->TopRow();
    ListBoxItems* items = list->GetItems();
    items->Clear();
    const GroupList ids = TabList(tab);
    const bool twoColumns = menu->GetFrame()->GetBody()->Query() >= 2;
    for (int i = 0; i < ids.Count(); ++i) {
        const int id = ids.At(i);
        const int32_t* e = menu->FindEntry(id);
        // Ids without an entry or a price get no row, so a row number is not an index into the
        // tab's ids. Other methods read the id from the row's value.
        if (!e || e[2] < 0) continue;
        const int price = e[2];
        char priceText[32] = "";
        ListBoxItem* item = nullptr;
        if (IsOwned(id)) {
            item = items->AddEmptyItem();
            item->SetText(MessageTable::GetText(uint32_t(e[1])));
        } else if (IsAvailable(id)) {
            PriceText(priceText, ChargedAmount(price, priceFactor));
            item = items->AddEmptyItem();
            item->SetText(MessageTable::GetText(uint32_t(e[1])));
            item->SetEnabled(Affordable(money, price, priceFactor) && PrerequisiteMet(id));
        } else {
            // Unavailable skills are left out altogether except on tab 3, which lists them as
            // question marks.
            if (mode == kSkills && tab != 3) continue;
            item = items->AddEmptyItem();
            item->SetText(MessageTable::GetTextByLabel("CMN_QUESTION"));
            WideSnprintf(priceText, sizeof priceText, "%s", {MessageTable::GetTextByLabel("CMN_QUESTION")});
            item->SetEnabled(0);
        }
        item->SetValue(id);
        // With two columns, cell 1 holds the price and cell 2 the id; otherwise cell 1 carries the
        // id. An owned row has an empty price text.
        if (twoColumns && price > 0) {
            item->GetCells()->At(1)->SetText(priceText);
            item->GetCells()->At(2)->SetValue(id);
        } else {
            item->GetCells()->At(1)->SetValue(id);
        }
    }
    // An empty tab leaves the list inactive.
    list->SetActive(items->Count() != 0);
    // Only the fresh fill calls Describe directly. A caller that keeps the cursor but has changed
    // what the text should say calls Describe itself, as state 2 in Update does.
    if (keepCursor) {
        list->SetTopRow(top);
        list->SetCursor(cursor);
    } else {
        Describe();
    }
}

const char* DojoShop::EntryName(int id) {
    if (mode == kStyleUp) return MessageTable::GetTextByLabel(GetStyleNameOf(id));  // GetStyleName (id)
    if (mode == kSkills && id >= kFreeSkillBase)
        return GetMessageTextNumbered(kFreeSkillPrefix, id - kFreeSkillBase, 4);
    return GetMessageTextNumbered(mode == kSkills ? kSkillPrefix : mode == kPunch ? kPunchPrefix : kKickPrefix, id, 4);
}

// Brings the guide text, or the technique panel and demonstration, in line with the selected row.
// It runs as the cursor callback and after a fresh fill. Without a selected row it returns early
// and leaves lastId as it was.
void DojoShop::Describe() {
    const int id = SelectedId();
    GuideOverlay* guide = GetGuideOverlay();
    if (id < 0) {
        guide->SetPartText(0, MessageTable::GetTextByLabel("DB1_0013"));
        return;
    }
    const bool owned = IsOwned(id);
    const bool available = IsAvailable(id);
    switch (mode) {
        case kSkills:
            // Description texts are numbered 100 above the skill: skill 12 uses 112, free skill
            // 1003 uses 1003 - 900 = 103. An unavailable skill, or one whose prerequisite is
            // missing, gets the same text as an empty list.
            if (id >= kFreeSkillBase)
                guide->SetPartText(0, owned || (available && PrerequisiteMet(id))
                                          ? GetMessageTextNumbered(kFreeSkillPrefix, id - 900, 4)
                                          : MessageTable::GetTextByLabel("DB1_0013"));
            else
                guide->SetPartText(0, owned || available ? GetMessageTextNumbered(0x961D5CC4u, id + 100, 4)
                                                         : MessageTable::GetTextByLabel("DB1_0013"));
            break;
        case kPunch:
            // -1 empties the technique window, and the same value makes the demonstration hide
            // itself.
            if (DojoPanels* panels = DojoShopPanels()) panels->SetTechniqueEntry(available ? id : -1, false);
            if (demo) demo->Load(false, available ? id : -1);
            break;
        case kKick:
            if (DojoPanels* panels = DojoShopPanels()) panels->SetTechnique(available ? id : -1, false);
            if (demo) demo->Load(true, available ? id : -1);
            break;
        case kStyleUp:
            guide->SetPartText(0, MessageTable::GetTextByLabel(owned       ? "DB1_0017"
                                                               : available ? "DB1_0019"
                                                                           : "DB1_0018"));
            break;
        default: break;
    }
    // The mark cleared belongs to the row just left, because lastId changes only afterwards.
    // Moving from id 3 to id 5 clears 3 and leaves 5 marked as new for now.
    ClearNewMark();
    lastId = id;
}

void DojoShop::ClearNewMark() {
    if (lastId < 0) return;
    GameRecord* p = PlayerDataPtr;
    switch (mode) {
        case kSkills:
            if (lastId < kFreeSkillBase)
                SetSkillNew(p, lastId - 1, 0);
            else if (lastId > kFreeSkillBase)
                SetFreeSkillNew(p, lastId - 1001, 0);
            break;
        case kPunch: SetTechniqueNew(p, 0, lastId, 0); break;
        case kKick: SetTechniqueNew(p, 1, lastId, 0); break;
        case kStyleUp: ClearStyleUpgradeNew(p, lastId); break;
        default: break;
    }
}

void DojoShop::ShowDiscount() {
    // Adding 0.5 rounds to the nearest percent. A factor of 0.85 may come out slightly under 15 in
    // float, and plain truncation would then show 14.
    const int p = int((1.0f - priceFactor) * 100.0f + 0.5f);
    if (p == 0) return;
    char text[32];
    WideSnprintf(text, sizeof text, MessageTable::GetTextByLabel("DA1_0010"), {p});
    GuideOverlay* guide = GetGuideOverlay();
    guide->SetPartVisible(5);
    guide->SetPartText(5, text);
}

void DojoShop::Charge(int id) {
    const int price = PriceOf(id);
    // Casting to int cuts toward zero for negative values too, so the amount taken equals
    // ChargedAmount: -1890.5 becomes -1890.
    AddMoney(PlayerDataPtr, int(float(-price) * priceFactor));
    HostTrace::Event("Dojo::Charge", id, GetMoney(PlayerDataPtr));
}

void DojoShop::OpenQuestion(int id) {
    char priceText[32];
    PriceText(priceText, ChargedAmount(PriceOf(id), priceFactor));
    const bool technique = mode == kPunch || mode == kKick;
    const char* format = MessageTable::GetTextByLabel(technique ? "DR2_30204" : "DR2_30202");
    // The leading 0 is the window id under which Update handles the answer. Ids 1 and 2 are plain
    // messages, and 3 asks whether to change style.
    GetMessageWindow()->OpenQuestionFormatted(0, 0, 0, 0, format, EntryName(id), priceText);
}

// The early returns set the priority: return from a fight, departure for one, open window, running
// notice, window answer, and only then the list or the steps after a purchase. In `state`, 0 is
// the list, 1 and 2 hand over a skill or style upgrade, 3 offers the style, 4 to 6 run the
// explanation and 7 leaves the dojo.
void DojoShop::Update(float dt) {
    ListBox* list = menu->GetList();
    DojoPanels* panels = DojoShopPanels();
    listTakesPad_ = false;
    if (openDelay > 0.0f) {
        openDelay -= dt;
        menu->GetFrame()->Update(dt);
        if (panels) panels->Update(dt);
        if (openDelay <= 0.0f) {
            // A 0 here teaches the technique and refills the list so that its row turns owned;
            // other values only bring up a message. No money moves at this point, since Charge ran
            // before the fight.
            if (BattleSetupPtr->S32(4) == 0) {
                const int set = mode == kPunch ? 0 : 1;
                notice->ShowTechnique(set, rememberedId);
                LearnTechnique(PlayerDataPtr, set, rememberedId, 1);
                Refill(tab_, GetMoney(PlayerDataPtr), true);
            } else {
                GetMessageWindow()->OpenMessageFormatted(
                    2, 0, 0, MessageTable::GetTextByLabel("DR2_30205"),
                    GetMessageTextNumbered(mode == kPunch ? kPunchPrefix : kKickPrefix, rememberedId, 4), nullptr);
            }
            list->SetActive(list->GetItems()->Count() != 0);
        }
        return;
    }
    if (leavingForPractice) {
        // The fight is requested only when guide counter 0 has come to rest. Punch 5 asks for
        // fight 30004, and the id and top row go along so that Start can restore the list.
        if (!GetGuideOverlay()->IsCounterBusy(0)) {
            const int id = SelectedId();
            owner->RequestBattle(id + FightBase(mode), ReturnMenu(mode), id, list->TopRow());
        }
        return;
    }
    MessageWindow* window = GetMessageWindow();
    if (window->IsBusy()) return;
    if (notice->IsBusy(1)) {
        notice->Update(dt);
        // With the flag set, the end of the notice closes the menu, and the exit is requested from
        // the next Update on.
        if (!notice->IsBusy(1) && GameFlagTest(HashName("dojo_kaigan"))) {
            state = 7;
            menu->Close();
        }
        return;
    }
    if (state == 7) owner->RequestExit();

    switch (window->GetId()) {
        case 0:
            // Choice 0 accepts. The money is taken at once, but the goods come later: skills and
            // style upgrades after postDelay in state 1 or 2, punches and kicks after the practice
            // fight.
            if (window->GetChoice() == 0) {
                const int id = SelectedId();
                window->Close();
                Charge(id);
                if (mode == kSkills) {
                    state = 1;
                    postDelay = kPostDelay;
                } else if (mode == kStyleUp) {
                    state = 2;
                    postDelay = kPostDelay;
                } else {
                    leavingForPractice = 1;
                    // The refill prices the other rows against the reduced money and keeps the
                    // cursor, because the fight request reads the selected id.
                    Refill(tab_, GetMoney(PlayerDataPtr), true);
                }
                return;
            }
            window->Close();
            break;
        case 1:
        case 2: window->Close(); break;
        case 3: {
            window->Close();
            if (window->GetChoice() == 0) {
                const int id = SelectedId();
                SetStyle(PlayerDataPtr, id);
                ApplyStyle(PlayerDataPtr, id);
                PlayerData::Refresh(PlayerDataPtr);
            }
            break;
        }
        default: break;
    }

    if (state == 0) {
        const int money = GetMoney(PlayerDataPtr);
        menu->GetFrame()->Update(dt);
        GetTabWindow()->Update(dt);
        const int tab = GetTabWindow()->GetCurrentTab();
        if (tab != tab_) {
            tab_ = tab;
            Refill(tab_, money, false);
            // Describe does not touch lastId on an empty tab, so it is set here as well; -1 then
            // makes ClearNewMark do nothing.
            ClearNewMark();
            lastId = SelectedId();
        }
        if (panels) panels->Update(dt);
        const int id = SelectedId();
        if (Pad::IsPressed(DojoButton::kCircle) && id >= 0) {
            // A press on an owned, unavailable or chained row is ignored without a message. Too
            // little money does bring one up.
            if (IsOwned(id) || !IsAvailable(id) || !PrerequisiteMet(id)) return;
            if (Affordable(money, PriceOf(id), priceFactor))
                OpenQuestion(id);
            else
                window->OpenMessage(1, 0, 0, MessageTable::GetTextByLabel("DR2_30201"), 1);
            return;
        }
        // Nothing was asked this frame: the list may take the pad.
        listTakesPad_ = true;
        if (menu->IsWaiting() && Pad::IsPressed(DojoButton::kCross)) {
            GetSePlayer()->PlayByKey(DojoCue::kClose);
            menu->Close();
        } else if (menu->IsClosed()) {
            owner->OpenMenu(DojoMenuId::kTop, -1, -1);
            owner->RequestPop();
        }
        if (demo) demo->Update(dt);
        return;
    }

    postDelay -= dt;
    // Both the delay and the guide counter must have finished. The selected row is still the
    // bought one, because the list does not get the pad in these states.
    if (postDelay > 0.0f || GetGuideOverlay()->IsCounterBusy(0)) return;
    const int id = SelectedId();
    CSENode* node = tutorialLayout ? tutorialLayout->GetNodeAt(0) : nullptr;
    switch (state) {
        case 1:
            if (id < kFreeSkillBase) {
                notice->ShowDojoSkill(id);
                SetSkillLearned(PlayerDataPtr, id - 1, 1);
            } else {
                notice->ShowFreeSkill(id - kFreeSkillBase);
                SetFreeSkillLearned(PlayerDataPtr, id - 1001, 1);
            }
            Refill(tab_, GetMoney(PlayerDataPtr), true);
            state = 0;
            // State 4 does not start until the skill notice has ended, since Update returns early
            // while the notice is busy. Setting the bit here makes the explanation appear only
            // once.
            if (!DojoShopNetworkMode() && !DojoExplained::Test(DojoExplained::kShopTutorial)) {
                DojoExplained::Set(DojoExplained::kShopTutorial);
                state = 4;
            }
            break;
        case 2:
            notice->ShowStyleUpgrade(id);
            SetStyleUpgrade(PlayerDataPtr, id, 1);
            Refill(tab_, GetMoney(PlayerDataPtr), true);
            // The refill kept the cursor, so the text is renewed here to describe the upgrade as
            // owned.
            Describe();
            state = 3;
            break;
        case 3:
            // The offer is made only if another style is in use; the answer arrives under window
            // id 3.
            if (GetStyle(PlayerDataPtr) != id) {
                window->OpenQuestionFormatted(3, 0, 0, 0, MessageTable::GetTextByLabel("BF1_0022"),
                                              MessageTable::GetTextByLabel(GetStyleNameOf(id)), nullptr);
            }
            state = 0;
            break;
        case 4:
            if (node) {
                node->PlayAnimation(HashName("in"));
                node->SetFrame(0.0f);
            }
            GetSePlayer()->PlayByKey(DojoCue::kOpen);
            state = 5;
            break;
        case 5:
            if (tutorialLayout) tutorialLayout->Update(dt);
            // The press counts only once the "in" animation has ended. Without a layout the press
            // alone moves on, and state 6 then finishes at once.
            if ((!node || node->IsAnimationFinished()) && Pad::IsPressed(DojoButton::kSelect)) {
                GetSePlayer()->PlayByKey(DojoCue::kClose);
                if (node) node->PlayAnimation(HashName("out"));
                state = 6;
            }
            break;
        case 6:
            if (tutorialLayout) tutorialLayout->Update(dt);
            if (!node || node->IsAnimationFinished()) state = 0;
            break;
        default: break;
    }
    ClearNewMark();
    // In the two-column list cell 1 is the price, so the row just bought stops showing one.
    if (ListBoxItem* item = list->GetSelectedItem()) item->GetCells()->At(1)->SetText("");
}

bool DojoShop::IsNew(int id) {
    GameRecord* p = PlayerDataPtr;
    switch (mode) {
        case kSkills: return id < kFreeSkillBase ? IsSkillNew(p, id - 1) : id > kFreeSkillBase && IsFreeSkillNew(p, id - 1001);
        case kPunch: return IsTechniqueNew(p, 0, id);
        case kKick: return IsTechniqueNew(p, 1, id);
        case kStyleUp: return IsStyleUpgradeNew(p, id);
        default: return false;
    }
}

void DojoShop::DrawRowMarks() {
    ListBox* list = menu->GetList();
    ListBoxItems* items = list->GetItems();
    DojoPanels* panels = DojoShopPanels();
    const int top = list->TopRow();
    // The range stops at the last item: with top row 10, 8 visible rows and 13 items, rows 10 to
    // 12 are drawn.
    const int end = std::min(top + list->GetLayout()->VisibleRows(), items->Count());
    const MenuFrame* frame = menu->GetFrame();
    const int16_t* m = frame->GetMetrics();
    const int textX = frame->ToDrawX(m[0]), iconX = frame->ToDrawX(m[2]), textDy = m[1], iconDy = m[3];
    const int alpha = list->Alpha();
    // The list's opacity goes into the top byte over white, so an alpha of 128 gives 0x80FFFFFF
    // and the marks fade with the list.
    const ColorArgb white = ColorFromArgb(uint32_t(alpha) << 24 | 0x00FFFFFFu);
    for (int r = top; r < end; ++r) {
        const int id = items->At(r)->GetValue();
        const int y = frame->RowToDrawY(list->GetRowY(r));
        const int fade = list->GetRowFade(r);
        const bool owned = IsOwned(id), available = !owned && IsAvailable(id);
        if (mode == kSkills && id < kFreeSkillBase) {
            if (owned) {
                if (panels) panels->DrawMark(1, iconX, y + iconDy, fade, alpha);
            } else if (available) {
                const uint8_t* values = GetStyleTable() ? GetStyleTable()->GetSkillValues() : nullptr;
                // The id indexes the value table directly, unlike the player record, which takes
                // id - 1. Byte 4 of the row selects the icon; an id outside the table falls back
                // to 0.
                const int kind = values && id >= 0 && id < StyleTable::kSkillCount
                                     ? values[size_t(id) * StyleTable::kSkillRowSize + 4]
                                     : 0;
                skillIcon->Draw(1, kind, iconX, y + iconDy, 1.0f, 1.0f, fade, alpha);
                if (IsNew(id)) GetMarkIcon()->Draw(white, textX, y + textDy);
            } else if (panels) {
                panels->DrawMark(3, iconX, y + iconDy, fade, alpha);
            }
        } else if (owned) {
            if (panels) panels->DrawMark(1, iconX, y + iconDy, fade, alpha);
        } else if (available && IsNew(id)) {
            GetMarkIcon()->Draw(white, textX, y + textDy);
        }
    }
}

void DojoShop::Draw() {
    ListBox* list = menu->GetList();
    // The menu's pass draws its window (once the frame's update has opened
    // it) and steps its opening and closing. It also hands the list the pad,
    // which only an idle frame may do: with a question or notice up, or a
    // purchase under way, a press is not a move on the list.
    list->locked = listTakesPad_ ? 0 : 1;
    menu->Update();
    // Lock and flag are both reset, so the list gets the pad again only after an Update that
    // allows it.
    list->locked = 0;
    listTakesPad_ = false;
    list->Draw();
    // The marks are drawn after the list so that they lie on top of its rows.
    DrawRowMarks();
    if (mode == kPunch || mode == kKick) {
        if (DojoPanels* panels = DojoShopPanels()) panels->DrawTechnique();
    }
    if (demo) demo->Draw();
    notice->Draw();
    // State 4 is left out because the "in" animation is started there; the layout first shows in
    // state 5.
    if ((state == 5 || state == 6) && tutorialLayout) tutorialLayout->Draw();
}

void DojoShop::End() {
    // The last selected row was never left, so its new mark has to be cleared here, while lastId
    // and mode still apply.
    ClearNewMark();
    if (notice) {
        notice->Reset();
        ReleaseSkillNotice();
        notice = nullptr;
    }
    menu->Term();
    delete menu;
    menu = nullptr;
    // Start gave the tab window this menu's list for every tab, so it is reset along with the
    // menu.
    GetTabWindow()->Reset();
    if (skillIcon) {
        skillIcon->Term();
        delete skillIcon;
        skillIcon = nullptr;
    }
    if (demo) {
        demo->Term();
        delete demo;
        demo = nullptr;
    }
    delete tutorialLayout;
    tutorialLayout = nullptr;
    // Re-derive the five technique slots of the current style.
    const int s = GetStyle(PlayerDataPtr);
    for (int slot = 0; slot < 5; ++slot) {
        // With style 10 each slot takes its style from the thousands of its own part number, so
        // part 3012 gives style 3. With other styles all five slots use the current style.
        const int style = s == 10 ? GetStylePart(PlayerDataPtr, slot) / 1000 : s;
        SetStylePart(PlayerDataPtr, slot, GetStyleSlotTechnique(GetStyleTable(), style, slot));
    }
}
