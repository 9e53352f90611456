#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/GameData.h"
#include "host/ItemStore.h"
#include "host/NetExchange.h"
#include "host/PlayRecords.h"
#include "host/PlayerData.h"
#include "host/PlayerMoney.h"
#include "hostcore/control/GameDataControl.h"
#include "hostcore/control/StandIn.h"
#include "hostcore/control/TraceControl.h"

namespace {

TEST(GameRecord, FieldsAreLittleEndianAtTheirByteOffsets) {
    GameRecord r(16);
    r.SetU32(0, 0x11223344);
    r.SetS16(4, -2);
    r.SetU16(6, 0xBEEF);
    r.SetF32(8, 1.0f);
    r.SetU8(15, 0x7F);
    const uint8_t expect[16] = {0x44, 0x33, 0x22, 0x11, 0xFE, 0xFF, 0xEF, 0xBE, 0x00, 0x00, 0x80, 0x3F, 0, 0, 0, 0x7F};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(r.Data()[i], expect[i]) << "byte " << i;
    EXPECT_EQ(r.U32(0), 0x11223344u);
    EXPECT_EQ(r.U16(1), 0x2233u);  // fields need no alignment
    EXPECT_EQ(r.S16(4), -2);
    EXPECT_EQ(r.S32(4), int32_t(0xBEEFFFFE));
    EXPECT_FLOAT_EQ(r.F32(8), 1.0f);
    EXPECT_EQ(r.U8(15), 0x7F);
    EXPECT_EQ(r.Bytes(12, 4), r.Data() + 12);
    r.Clear();
    EXPECT_EQ(r.U32(12), 0u);
}

TEST(GameRecordDeathTest, AccessOutsideTheRecordStops) {
    GameRecord r(8);
    EXPECT_DEATH(r.U32(5), "outside a 8-byte record");
    EXPECT_DEATH(r.SetU8(8, 1), "outside");
    EXPECT_DEATH(r.Bytes(4, SIZE_MAX), "outside");
}

TEST(GameData, RecordPointersNameTheBlockSlots) {
    EXPECT_EQ(BattleSetupPtr, GameDataInstance.records[kBattleSetup]);
    EXPECT_EQ(ExtrasDataPtr, GameDataInstance.records[kExtrasData]);
    BattleSetupPtr->SetU32(0, 5);
    GameDataControl::Reset();
    EXPECT_EQ(BattleSetupPtr->U32(0), 0u);
}

// The block is a plain global: a slot a scene points at its own record is
// reported while held and pointed back at hostcore's record when the overlay goes.
TEST(GameData, ASlotPointedElsewhereIsHeldUntilTheOverlayGoes) {
    GameRecord* own = GameDataInstance.records[kMailData];
    GameRecord mine(64);
    GameDataInstance.records[kMailData] = &mine;
    std::vector<const void*> held;
    for (const StandIn::HeldPointer& h : StandIn::HeldPointers())
        if (std::string(h.module) == "GameData") held.push_back(h.pointer);
    EXPECT_EQ(held, (std::vector<const void*>{&mine}));
    StandIn::OverlayUnloaded();
    EXPECT_EQ(MailDataPtr, own);
    for (const StandIn::HeldPointer& h : StandIn::HeldPointers()) EXPECT_STRNE(h.module, "GameData");
}

// The player record is laid out by several modules: money paid at the
// parlours must not land on the player's skills, styles or session.
TEST(GameData, MoneyKeepsOffThePlayersOtherFields) {
    StandIn::Reset();
    GameRecord* player = PlayerDataPtr;
    for (int i = 0; i < PlayerData::kSkillSlotCount; ++i)
        player->SetS32(PlayerData::kSkillSlots + 4 * size_t(i), 100 + i);
    for (int i = 0; i < PlayerData::kStyleValueCount; ++i)
        player->SetS32(PlayerData::kStyleValues + 4 * size_t(i), 200 + i);
    player->SetS32(PlayerData::kSessionWord, 7);
    player->SetS32(PlayerData::kFreeSkillIds, 9);
    SetMoney(player, 123456);
    EXPECT_EQ(GetMoney(player), 123456);
    for (int i = 0; i < PlayerData::kSkillSlotCount; ++i) EXPECT_EQ(PlayerData::GetSkillSlot(player, i), 100 + i);
    for (int i = 0; i < PlayerData::kStyleValueCount; ++i) EXPECT_EQ(PlayerData::GetStyleValue(player, i), 200 + i);
    EXPECT_EQ(player->S32(PlayerData::kSessionWord), 7);
    EXPECT_EQ(player->S32(PlayerData::kFreeSkillIds), 9);
}

// The title's new game sets the game data up with start mode 1: a player
// without health yet starts at full health; a player who has health (a game
// already set up) and the other start modes keep theirs.
TEST(GameData, ANewGamesPlayerStartsAtFullHealth) {
    struct Case {
        int mode, health, maximum;  // before
        int wantHealth, wantMaximum;
    };
    const Case cases[] = {{1, 0, 0, 300, 300}, {1, 120, 300, 120, 300}, {2, 0, 0, 0, 0}, {3, 0, 0, 0, 0}};
    for (const Case& c : cases) {
        StandIn::Reset();
        PlayerDataPtr->SetS32(PlayerData::kHealth, c.health);
        PlayerDataPtr->SetS32(PlayerData::kMaxHealth, c.maximum);
        GameDataInstance.SetStartMode(&c.mode);
        EXPECT_EQ(GetHealth(PlayerDataPtr), c.wantHealth) << "mode " << c.mode << ", health " << c.health;
        EXPECT_EQ(GetMaxHealth(PlayerDataPtr), c.wantMaximum) << "mode " << c.mode << ", health " << c.health;
    }
    StandIn::Reset();
}

}  // namespace

namespace {

// Every record of the mini-game block has its own bytes: the table, in
// order, never runs one record into the next, and all fit the block.
TEST(MiniGameRecords, RecordsOfTheBlockOverlapNothing) {
    namespace M = MiniGameRecords;
    struct Span {
        const char* name;
        size_t offset, size;
    };
    const Span spans[] = {
        {"shooting gallery", M::kShootingGallery, 4},
        {"mahjong statistics", M::kMahjongStats, M::kMahjongStatsSize},
        {"floor-staff block", M::kFloorstaffRank, M::kFloorstaffFirstPlay + 4 - M::kFloorstaffRank},
        {"shooting best score", M::kShootingBestScore, 4},
        {"shooting best time", M::kShootingBestMinutes, 8},
        {"shooting score table", M::kShootingScores, 72},
        {"shooting time table", M::kShootingTimeMinutes, 108},
        {"shooting kills", M::kShootingKills, 4},
        {"shooting show-manual flag", M::kShootingShowManual, 4},
        {"mahjong league", M::kMahjongLeague, M::kMahjongLeagueSize},
        {"event match", M::kMahjongEventMatch, 4},
        {"event placing", M::kMahjongEventPlace, 4},
        {"name slots", M::kMahjongNameSlots, 4 * M::kMahjongNameSlotSize},
        {"display seat", M::kMahjongDisplaySeat, 4},
        {"menu cursor", M::kMahjongMenuCursor, 4},
        {"mahjong rule set", M::kMahjongRuleSet, M::kMahjongRuleSetSize},
        {"mahjong network area", NetExchange::kMahjongAreaOffset, NetExchange::kMahjongAreaSize},
    };
    for (size_t i = 1; i < sizeof spans / sizeof spans[0]; ++i)
        EXPECT_LE(spans[i - 1].offset + spans[i - 1].size, spans[i].offset)
            << spans[i - 1].name << " runs into " << spans[i].name;
    EXPECT_EQ(M::kMahjongEnd, M::kMahjongRuleSet + M::kMahjongRuleSetSize);
    const Span& last = spans[sizeof spans / sizeof spans[0] - 1];
    EXPECT_LE(last.offset + last.size, GameDataControl::RecordSize(kMiniGameRecords));
}

}  // namespace

// A bag slot's state word is the slot whole: written back into a cleared or
// refilled slot it gives the slot as it was; -1 empties a slot; a slot
// outside the bag reads -1 and takes nothing; each bag keeps its own slots.
TEST(ItemBagSlotState, AStateWrittenBackGivesTheSlotAsItWas) {
    struct Case {
        int item, count;
        int32_t state;
    };
    const Case cases[] = {{12, 3, 12 | 3 << 16}, {1023, 99, 1023 | 99 << 16}, {40, 0, -1}, {0, 0, -1}};
    GetItemBag(ItemStorePtr, 0).ClearSlot(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " of item " << c.item);
        ItemBag bag = GetItemBag(ItemStorePtr, 2);
        bag.SetSlot(5, c.item, c.count);
        const int32_t state = bag.GetSlotState(5);
        EXPECT_EQ(state, c.state);
        EXPECT_EQ(ItemBag_GetSlotState(ItemStorePtr, 2, 5), c.state) << "the unrecorded reading agrees";
        bag.SetSlot(5, 77, 8);
        bag.SetSlotState(5, state);
        EXPECT_EQ(bag.GetSlotState(5), c.state);
        EXPECT_EQ(bag.SlotCount(5), c.count);
        if (c.count > 0) {
            EXPECT_EQ(bag.SlotItem(5), c.item);
        }
        EXPECT_EQ(GetItemBag(ItemStorePtr, 0).GetSlotState(5), -1) << "bag 0 is another bag";
    }
    ItemBag bag = GetItemBag(ItemStorePtr, 2);
    bag.SetSlot(0, 12, 3);
    for (int slot : {-1, ItemStore::kBagSlots}) {
        EXPECT_EQ(bag.GetSlotState(slot), -1);
        bag.SetSlotState(slot, 40 | 1 << 16);
        EXPECT_EQ(bag.GetSlotState(0), 12 | 3 << 16) << "slot " << slot << " wrote into slot 0";
    }
    EXPECT_EQ(bag.GetSlotCount(), ItemStore::kBagSlots);
    bag.ClearSlot(0);
}
