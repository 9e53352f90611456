// Battle items through the host's item hooks and START's game menu: the
// usability answers, what a use changes at once and what waits for the menu
// to close, the factors the damage code reads, and the refusal of the menu.
#include <gtest/gtest.h>

#include "common/bytes/Bytes.h"
#include "host/GameData.h"
#include "host/GameMenu.h"
#include "host/ItemStore.h"
#include "host/ItemWindow.h"
#include "host/PlayerData.h"
#include "host/Sound.h"
#include "hostcore/control/GameMenuControl.h"
#include "hostcore/control/ItemWindowControl.h"
#include "hostcore/control/PadControl.h"
#include "hostcore/control/SoundControl.h"
#include "hostcore/control/TraceControl.h"
#include "scene/battle/BattlePadInput.h"
#include "scene/battle/BattleItemUse.h"
#include "scene/battle/BattlePauseInput.h"
#include "scene/battle/BattleStartInfo.h"
#include "scene/battle/BattleStatistics.h"
#include "scene/battle/fighter/FighterAbilities.h"
#include "scene/battle/fighter/FighterDamageLog.h"
#include "scene/battle/fighter/FighterHealth.h"
#include "scene/battle/fighter/FighterHeat.h"
#include "test_scene_fixture.h"

namespace {

// Runs battle items through a loaded battle and reads the effects off the fighters. The tests ask
// BattleItemUse directly or go through ItemSystem_UseFromMenu, which reaches it by the hooks it
// has registered. Healing acts at once on the chosen item fighter, while heat gathers in heatAdd
// until the game menu has closed. Buffs are kept as percentages and come out as factors for the
// damage code. kUnknownItem gets no record, so it is an item the host cannot describe.
enum { kHealthItem = 11, kHeatItem = 12, kBuffItem = 13, kRegionItem = 14, kKeyItem = 15, kUnknownItem = 99 };

// Packs an item's effect into its record: health in bytes 0 and 1, heat in bytes 2 and 3, both
// signed 16-bit little endian, then one byte for each raise. Bytes not written stay zero, and
// recovery is passed on as null when the item heals no region.
void PutItem(int id, int type, int health, int heat, std::initializer_list<int> raises = {},
             const int* recovery = nullptr) {
    uint8_t data[kItemDataSize] = {};
    WriteU16LE(data, uint16_t(int16_t(health)));
    WriteU16LE(data + 2, uint16_t(int16_t(heat)));
    // The raises follow the two words, so the buff item's 10 lands in byte 4 and its 20 in byte 9.
    // A list has to fit the kItemDataSize - 4 bytes left.
    int i = 4;
    for (int r : raises) data[i++] = uint8_t(r);
    ItemWindowControl::SetItemRecord(id, type, data, recovery);
}

class ItemTest : public BattleSceneTest {
protected:
    void SetUp() override {
        BattleSceneTest::SetUp();
        EnterLoaded();
        // An ASSERT in a helper only leaves that helper, so a failed load has to be caught here
        // before its pointers are used.
        ASSERT_FALSE(HasFailure());
        items_ = manager_->items;
        player_ = FighterAt(0);
        // A heat gauge that moves: every factor 1, a maximum of 900.
        uint8_t* t = manager_->parameterTable;
        for (size_t off = 0; off < 96; off += 4) WriteF32LE(t + off, 1.0f);
        for (size_t off : {156, 160, 164, 168}) WriteF32LE(t + off, 1.0f);
        WriteS32LE(t + 148, 900);
        player_->abilities->bonus[kAbilityHeat] = 1;
        // The gauge is set up again because the table and the heat bonus were changed after the
        // battle had loaded.
        player_->heat->SetUp(player_);
        PutItem(kHealthItem, 1, 50, 0);
        PutItem(kHeatItem, 3, 0, 200);
        PutItem(kBuffItem, 5, 0, 0, {10, 0, 0, 0, 0, 20});  // punches +10, guard +20
        const int heal[4] = {30, 0, 0, 0};
        PutItem(kRegionItem, 2, 0, 0, {}, heal);
        PutItem(kKeyItem, 11, 0, 0);
    }
    BattleItemUse* items_ = nullptr;
    Fighter* player_ = nullptr;
};

TEST_F(ItemTest, TheMenusGaugesReadTheItemFighterUntilTheBattleEnds) {
    player_->health->maximum = 500.0f;
    player_->health->current = 300.0f;
    player_->damage->regions[3].ratio = 0.456f;
    int health = 0, maximum = 0, percents[4] = {};
    ASSERT_TRUE(PlayerData_ReadGauges(PlayerDataPtr, &health, &maximum, percents));
    EXPECT_EQ(health, 300);
    EXPECT_EQ(maximum, 500);
    EXPECT_EQ(percents[2], 45);  // region 3, truncated
    EXPECT_EQ(percents[0], 0);

    items_->SetFighter(1);
    FighterAt(1)->health->current = 123.0f;
    PlayerData_ReadGauges(PlayerDataPtr, &health, nullptr, nullptr);
    EXPECT_EQ(health, 123);

    // At the battle's end the record's status is brought up to date and the
    // menu reads the record again.
    const int updates = PlayerDataPtr->S32(PlayerData::kStatusUpdates);
    items_->Unregister();
    EXPECT_EQ(PlayerDataPtr->S32(PlayerData::kStatusUpdates), updates + 1);
    // False tells that no battle answers, yet health is still filled, now from the record, as the
    // next line shows.
    EXPECT_FALSE(PlayerData_ReadGauges(PlayerDataPtr, &health, &maximum, percents));
    EXPECT_EQ(health, GetHealth(PlayerDataPtr));
    EXPECT_FALSE(ItemWindowControl::HasItemHooks());

    // A new battle sets both hooks through the item system's instance.
    const size_t asked = HostTrace::Count("ItemSystem_Instance");
    items_->Register();
    EXPECT_EQ(HostTrace::Count("ItemSystem_Instance"), asked + 1);
    const HostTrace::Value system(static_cast<const void*>(ItemSystem_Instance()));
    ASSERT_NE(system.i, 0);
    for (const char* op : {"ItemSystem_SetUsabilityCallback", "ItemSystem_SetUseCallback"}) {
        const TraceRecord* set = HostTrace::Last(op);
        ASSERT_NE(set, nullptr) << op;
        EXPECT_EQ(set->args[0].i, system.i) << op;
    }
    EXPECT_TRUE(ItemWindowControl::HasItemHooks());
}

// The answers are 0 for a usable item, 1 for heat or buffs already full, 2 for the type 11 item
// and 3 where nothing is left to heal or no record exists. UseFromMenu gives these codes too, but
// on 0 it also applies the item, so questions that must leave the state alone go to CanUse.
TEST_F(ItemTest, RefusalsFollowTheGaugesAndTheItemType) {
    ASSERT_TRUE(ItemWindowControl::HasItemHooks());
    FighterHealth* health = player_->health;
    health->Add(true, health->maximum);
    EXPECT_EQ(ItemSystem_UseFromMenu(kHealthItem), 3);  // full health
    health->Add(true, -100.0f);
    EXPECT_EQ(ItemSystem_UseFromMenu(kHealthItem), 0);

    player_->heat->value = player_->heat->maximum;
    EXPECT_EQ(ItemSystem_UseFromMenu(kHeatItem), 1);  // full heat gauge
    player_->heat->value = 0.0f;
    EXPECT_EQ(items_->CanUse(kHeatItem), 0);
    // An empty gauge with a pending amount equal to the maximum counts as full, so more heat is
    // refused even before the first has reached the gauge.
    items_->heatAdd = int(player_->heat->maximum);  // pending heat fills it too
    EXPECT_EQ(items_->CanUse(kHeatItem), 1);
    items_->heatAdd = 0;

    EXPECT_EQ(items_->CanUse(kKeyItem), 2);
    EXPECT_EQ(items_->CanUse(kUnknownItem), 3);
    EXPECT_EQ(items_->CanUse(kRegionItem), 3);  // no region damaged
    player_->damage->Book(1, true, 40.0f);
    EXPECT_EQ(items_->CanUse(kRegionItem), 0);

    EXPECT_EQ(items_->CanUse(kBuffItem), 0);
    // Only the buffs the record raises matter: punches at 50 and guard at 60 have both reached the
    // limit of 50, and the buffs still at 0 do not make the item usable.
    items_->buffs[BattleItemUse::kStrikeA] = 50;
    items_->buffs[BattleItemUse::kGuard] = 60;
    EXPECT_EQ(items_->CanUse(kBuffItem), 1);  // every raised buff full, no heat
}

TEST_F(ItemTest, HealthShowsAtOnceHeatAfterTheMenuCloses) {
    player_->health->Add(true, -100.0f);
    const float health = player_->health->current;
    player_->heat->value = 0.0f;

    PadControl::SetHeld(kPadStart);
    Frame();
    PadControl::SetHeld(0);
    ASSERT_TRUE(GetGameMenu()->IsOpen());
    EXPECT_EQ(manager_->pauseInput->menuOpen, 1);

    EXPECT_EQ(ItemSystem_UseFromMenu(kHealthItem), 0);
    EXPECT_EQ(ItemSystem_UseFromMenu(kHeatItem), 0);
    EXPECT_FLOAT_EQ(player_->health->current, health + 50.0f);
    EXPECT_FLOAT_EQ(player_->heat->value, 0.0f);
    EXPECT_EQ(items_->heatAdd, 200);
    Frame();
    EXPECT_FLOAT_EQ(player_->heat->value, 0.0f);  // still in the menu

    const uint32_t kHeldHigh = 0x100000;  // a pad bit above the sixteen buttons
    PadControl::SetHeld(kPadCross | kHeldHigh);  // the menu closes (the host's frame before the scene's)
    // The menu must close before the scene's frame runs, since that frame is the one that notices
    // it, masks the held buttons and pays the pending heat into the gauge.
    GameMenuControl::FrameUpdate();
    Frame();
    // Every button still held is masked until let go.
    EXPECT_EQ(manager_->padInput->mask, uint32_t(kPadCross) | kHeldHigh);
    PadControl::SetHeld(0);
    EXPECT_FALSE(GetGameMenu()->IsOpen());
    EXPECT_EQ(manager_->pauseInput->menuOpen, 0);
    EXPECT_GT(player_->heat->value, 0.0f);
    EXPECT_EQ(items_->heatAdd, 0);
    // Two items were used and this still reads 1, so it marks that items were used and does not
    // count them.
    EXPECT_EQ(items_->used, 1);
}

// The bag's slot and the store's count are separate numbers, and a use has to lower both. The
// presses share one bag and one fighter, so each builds on the one before: 2 items become 1, then
// 0, and the third press finds nothing to use.
TEST_F(ItemTest, CircleOnTheMenusItemPageUsesAndSpendsTheFirstItem) {
    ASSERT_NE(ItemStorePtr, nullptr);
    ItemBag bag = GetItemBag(ItemStorePtr, 0);
    bag.SetSlot(0, kHealthItem, 2);
    ItemStore::SetCount(ItemStorePtr, kHealthItem, 2);
    player_->health->Add(true, -100.0f);
    const float health = player_->health->current;
    PadControl::SetHeld(kPadStart);
    Frame();
    PadControl::SetHeld(0);
    ASSERT_TRUE(GetGameMenu()->IsOpen());

    const struct {
        const char* what;
        float health;
        int left;
        bool menusPress;
    } presses[] = {{"taken", health + 50.0f, 1, true},
                   {"taken again", health + 100.0f, 0, true},
                   {"bag empty", health + 100.0f, 0, false}};
    for (const auto& p : presses) {
        PadControl::SetHeld(kPadCircle);
        GameMenuControl::FrameUpdate();
        EXPECT_EQ((GetPad()->pressed & kPadCircle) == 0, p.menusPress) << p.what;  // not the fighter's
        PadControl::SetHeld(0);
        GameMenuControl::FrameUpdate();
        EXPECT_FLOAT_EQ(player_->health->current, p.health) << p.what;
        EXPECT_EQ(bag.SlotCount(0), p.left) << p.what;
        // The item's count, which the saved game keeps, follows the bag.
        EXPECT_EQ(ItemStore::GetCount(ItemStorePtr, kHealthItem), p.left) << p.what;
    }

    // A refused item stays in the bag and in the count.
    bag.SetSlot(0, kHealthItem, 1);
    ItemStore::SetCount(ItemStorePtr, kHealthItem, 1);
    // Full health leads to a refusal, which must come before anything is taken from the bag or the
    // count.
    player_->health->Add(true, player_->health->maximum);
    PadControl::SetHeld(kPadCircle);
    GameMenuControl::FrameUpdate();
    PadControl::SetHeld(0);
    EXPECT_EQ(bag.SlotCount(0), 1);
    EXPECT_EQ(ItemStore::GetCount(ItemStorePtr, kHealthItem), 1);
    EXPECT_TRUE(GetGameMenu()->IsOpen());
}

TEST_F(ItemTest, BuffsAndRegionHealingReachTheFighter) {
    EXPECT_EQ(ItemSystem_UseFromMenu(kBuffItem), 0);
    // Buffs turn into factors as percentages: 10 for punches gives 1 + 10 / 100 = 1.1, and guard
    // 20 lowers the damage taken to 1 - 20 / 100 = 0.8.
    EXPECT_FLOAT_EQ(items_->StrikeFactor(player_, true), 1.1f);
    EXPECT_FLOAT_EQ(items_->StrikeFactor(player_, false), 1.0f);
    EXPECT_FLOAT_EQ(items_->DamageTakenFactor(player_), 0.8f);
    EXPECT_FLOAT_EQ(items_->DamageTakenFactor(FighterAt(1)), 1.0f);  // only the item fighter
    // The stored buff may exceed the limit, because the cap is applied when it is read: 80 counts
    // as 50, so the factor is 0.5.
    items_->buffs[BattleItemUse::kGuard] = 80;
    EXPECT_FLOAT_EQ(items_->GetDamageFactor(), 0.5f);  // read clamped to 50

    player_->damage->Book(1, true, 40.0f);
    const float before = player_->damage->GetValueA(1);
    EXPECT_EQ(ItemSystem_UseFromMenu(kRegionItem), 0);
    EXPECT_FLOAT_EQ(player_->damage->GetValueA(1), before - 30.0f);
    items_->HealRegion(7, 100);  // outside 0..3: region 1
    EXPECT_FLOAT_EQ(player_->damage->GetValueA(1), 0.0f);

    // A region reduction shields the item fighter, not the opponents.
    items_->regionReduction[1] = 50;
    // Index 1 of the reductions is region 2: 50 percent off 40 books 20. The guard buff is still
    // at 80 and does not enter into this.
    const float playerBefore = player_->damage->GetValueA(2);
    const float opponentBefore = FighterAt(1)->damage->GetValueA(2);
    player_->damage->Book(2, true, 40.0f);
    FighterAt(1)->damage->Book(2, true, 40.0f);
    EXPECT_FLOAT_EQ(player_->damage->GetValueA(2) - playerBefore, 20.0f);
    EXPECT_FLOAT_EQ(FighterAt(1)->damage->GetValueA(2) - opponentBefore, 40.0f);
}

TEST_F(ItemTest, RecordBonusesCountOnlyForHumanFighters) {
    // Also percentages: 20 gives 1.2 for punches and 10 received gives 0.9. Slot 1's 50 would give
    // 1.5 if it were counted.
    manager_->startInfo->fighters[0].bonuses[0] = 20;  // punches
    manager_->startInfo->fighters[0].bonuses[5] = 10;  // damage received
    manager_->startInfo->fighters[1].bonuses[0] = 50;  // a computer fighter's
    EXPECT_FLOAT_EQ(items_->GetPunchFactor(player_), 1.2f);
    EXPECT_FLOAT_EQ(items_->GetFighterDamageFactor(player_), 0.9f);
    EXPECT_FLOAT_EQ(items_->GetPunchFactor(FighterAt(1)), 1.0f);
}

TEST_F(ItemTest, SetFighterTakesOnlyThePlayerMarkAndTheFourSlots) {
    // The order matters, since a refused slot leaves the earlier choice standing: 3 is set once
    // and then survives 4, -2 and -100 until 0 replaces it.
    const struct { int slot, kept; } cases[] = {{2, 2}, {-1, -1}, {3, 3}, {4, 3}, {-2, 3}, {-100, 3}, {0, 0}};
    for (const auto& c : cases) {
        items_->SetFighter(c.slot);
        EXPECT_EQ(items_->fighter, c.kept) << c.slot;
    }
}

TEST_F(ItemTest, StartInARefusingBattlePlaysTheRefusalAndOpensNothing) {
    manager_->startInfo->battleId = 35050;
    const size_t before = SoundControl::MenuCues().size();
    PadControl::SetHeld(kPadStart);
    Frame();
    PadControl::SetHeld(0);
    EXPECT_FALSE(GetGameMenu()->IsOpen());
    EXPECT_EQ(manager_->pauseInput->menuOpen, 0);
    ASSERT_GT(SoundControl::MenuCues().size(), before);
    EXPECT_EQ(SoundControl::MenuCues().back(), 0xC5493A16u);
}

TEST_F(ItemTest, UnusedItemsMarkTheStatistics) {
    // A request that pays: the statistics are kept.
    BattleSetupPtr->SetS32(BattleSetup::RecordOffset(0) + 56, 10);  // its experience reward
    BattleStatistics stats;
    stats.Fill();
    ASSERT_EQ(stats.filled, 1);
    EXPECT_EQ(stats.slots[9], 1);
    items_->used = 1;
    // Fill has to work the slot out anew: 1 while no item was used, 0 once one was.
    stats.Fill();
    EXPECT_EQ(stats.slots[9], 0);
}

}  // namespace
