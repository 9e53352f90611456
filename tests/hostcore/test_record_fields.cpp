// The game records by name: the lines a prepared game is made from, and the
// records as the runner's --records-out writes them.
#include <gtest/gtest.h>

#include <string>

#include "host/GameData.h"
#include "host/PlayerMoney.h"
#include "hostcore/control/GameDataControl.h"
#include "hostcore/control/RecordFieldsControl.h"
#include "hostcore/control/StandIn.h"
#include "tests/support/ParamName.h"

namespace {

// One line that must be accepted and the memory it must leave. `offset` names the aligned 32-bit
// word holding the field, not the field itself, so `word` shows where inside it a byte or
// half-word landed.
struct GoodLine {
    const char* name;
    const char* line;
    GameRecordId record;
    size_t offset;
    uint32_t word;  // the word at `offset` afterwards
};

// Narrow fields show up shifted within their word. counts[3] is two bytes wide, so it sits at byte
// 6, and 7 reads back from offset 4 as 0x70000. The u8 at 16383 is the top byte of the word at
// 16380, hence 0x01000000.
const GoodLine kGoodLines[] = {
    {"NamedWord", "PlayerData.money = 250000", kPlayerData, PlayerMoney::kMoney, 250000},
    {"Negative", "PlayerData.chips = -5", kPlayerData, CasinoChips::kChips, uint32_t(-5)},
    {"Hex", "  CasinoSession.max_bet=0x3E8  # a comment", kCasinoSession, 12, 1000},
    {"NamedByte", "CasinoSession.flags_b = 255", kCasinoSession, 4, 0xFF00},
    {"ListEntry", "ItemStore.counts[3] = 7", kItemStore, 4, 0x70000},
    {"StridedList", "ItemStore.bag_counts[1] = 2", kItemStore, 4096 + 4, 0x20000},
    {"Raw", "MiniGameRecords@1092:s32 = 30000", kMiniGameRecords, 1092, 30000},
    {"RawFloat", "CityState@84:f32 = 1.5", kCityState, 84, 0x3FC00000},
    {"LastByte", "ExtrasData@16383:u8 = 1", kExtrasData, 16380, 0x01000000},
};

class RecordLineTest : public ::testing::TestWithParam<GoodLine> {
protected:
    // The test counts non-zero bytes over whole records, so it depends on each case starting from
    // zeroed ones.
    void SetUp() override { StandIn::Reset(); }
};

TEST_P(RecordLineTest, WritesItsFieldAndNothingElse) {
    const GoodLine& c = GetParam();
    std::string why;
    ASSERT_TRUE(RecordFields::ApplyLine(c.line, &why)) << why;
    const GameRecord* r = GameDataInstance.records[c.record];
    EXPECT_EQ(r->U32(c.offset), c.word);
    // Counting over every record catches a write that also strays into a neighbour field or
    // another record.
    size_t nonZero = 0;
    for (int id = 0; id < kGameRecordCount; ++id)
        for (size_t at = 0; at < GameDataInstance.records[id]->Size(); ++at) nonZero += GameDataInstance.records[id]->U8(at) != 0;
    // A field contributes as many non-zero bytes as its value has: 250000 is 0x0003D090, so three,
    // while -5 is 0xFFFFFFFB, so four.
    size_t expected = 0;
    for (uint32_t w = c.word; w; w >>= 8) expected += (w & 0xFF) != 0;
    EXPECT_EQ(nonZero, expected);
}

// The name column becomes the last part of the test's name, so entries must be unique and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Lines, RecordLineTest, ::testing::ValuesIn(kGoodLines),
                         test_names::By<GoodLine>([](const GoodLine& c) { return std::string(c.name); }));

// `why` is a part of the message rather than the whole of it, so wording around it may change
// without breaking a case.
struct BadFieldLine {
    const char* name;
    const char* line;
    const char* why;
};

// Several cases sit just past a limit: index 1024 of a list ending at 1023, 256 for a u8, and
// 2147483648, one above the largest s32. The u32 at 16381 would end at byte 16385 of a 16384-byte
// record.
const BadFieldLine kBadLines[] = {
    {"NoEquals", "PlayerData.money 5", "no '=' in the line"},
    {"UnknownRecord", "Player.money = 5", "no record named 'Player'"},
    {"UnknownField", "PlayerData.cash = 5", "PlayerData has no field named 'cash'"},
    {"ListWithoutIndex", "ItemStore.counts = 5", "counts is a list: give an index"},
    {"IndexPastTheList", "ItemStore.counts[1024] = 5", "index '1024' is outside counts[0..1023]"},
    {"NegativeIndex", "ItemStore.counts[-1] = 5", "index '-1' is outside counts[0..1023]"},
    {"UnclosedIndex", "ItemStore.counts[3 = 5", "has no closing ']'"},
    {"ByteTooLarge", "CasinoSession.flags_a = 256", "'256' is not a u8 value"},
    {"WordTooLarge", "PlayerData.money = 2147483648", "'2147483648' is not a s32 value"},
    {"NotANumber", "PlayerData.money = lots", "'lots' is not a s32 value"},
    {"NoValue", "PlayerData.money =", "'' is not a s32 value"},
    {"RawPastTheRecord", "PlayerData@16381:u32 = 1", "offset '16381' is outside the 16384-byte record"},
    {"RawNoKind", "PlayerData@8 = 1", "does not end in :u8"},
    {"RawUnknownKind", "PlayerData@8:i64 = 1", "does not end in :u8"},
    {"FloatNotFinite", "CityState@84:f32 = inf", "'inf' is not a f32 value"},
};

class RecordBadLineTest : public ::testing::TestWithParam<BadFieldLine> {
protected:
    void SetUp() override { StandIn::Reset(); }
};

TEST_P(RecordBadLineTest, IsRefusedWithWhyAndWritesNothing) {
    std::string why;
    EXPECT_FALSE(RecordFields::ApplyLine(GetParam().line, &why));
    EXPECT_NE(why.find(GetParam().why), std::string::npos) << why;
    // A refused line must not leave a half-done write, so every record is scanned. The assertion
    // stops at the first stray word and names its record and offset.
    for (int id = 0; id < kGameRecordCount; ++id)
        for (size_t at = 0; at < GameDataInstance.records[id]->Size(); at += 4)
            ASSERT_EQ(GameDataInstance.records[id]->U32(at), 0u) << RecordFields::RecordName(id) << " " << at;
}

INSTANTIATE_TEST_SUITE_P(Lines, RecordBadLineTest, ::testing::ValuesIn(kBadLines),
                         test_names::By<BadFieldLine>([](const BadFieldLine& c) { return std::string(c.name); }));

// Such lines count as success, so a caller can feed a whole file line by line without filtering
// it. The "\r" covers lines of a CRLF file split at the newline.
TEST(RecordFieldsTest, BlankLinesAndCommentsDoNothing) {
    std::string why;
    EXPECT_TRUE(RecordFields::ApplyLine("", &why));
    EXPECT_TRUE(RecordFields::ApplyLine("   \t\r", &why));
    EXPECT_TRUE(RecordFields::ApplyLine("# PlayerData.money = 5", &why));
}

// Named fields by name, list fields by their non-zero entries, and the rest
// as raw words with the named bytes masked out.
TEST(RecordFieldsTest, JsonNamesFieldsAndKeepsTheOtherWordsRaw) {
    StandIn::Reset();
    PlayerDataPtr->SetS32(PlayerMoney::kMoney, 250000);
    // Entries of counts are two bytes wide, so byte 24 is counts[12].
    ItemStorePtr->SetU16(2 * 12, 3);
    CasinoSessionPtr->SetU32(4, 0x11220301);  // flags_a 1, flags_b 3 (named), bytes 6 and 7 raw
    // Offset 400 belongs to no named field of this record, so it has to come out under "words".
    PlayerDataPtr->SetU32(400, 9);
    const std::string json = RecordFields::RecordsJson();
    EXPECT_EQ(json.front(), '{');
    // Named single fields are written even when zero and in a fixed order, while an untouched list
    // is an empty object.
    EXPECT_NE(json.find("\"money\": 250000, \"chips\": 0, \"den_tokens\": 0, \"track_exp\": 0, \"growth_points\": 0, "
                        "\"first_time\": 0, \"style_exp\": {}, \"words\": {\"400\": 9}}"),
              std::string::npos);
    EXPECT_NE(json.find("\"counts\": {\"12\": 3}, \"bag_items\": {}"), std::string::npos);
    EXPECT_NE(json.find("\"CasinoSession\": {\"flags_a\": 1, \"flags_b\": 3,"), std::string::npos);
    // The word at 4 mixes named and unnamed bytes. Its low half is already told by the two flags,
    // so it is cleared here and no byte is reported twice.
    EXPECT_NE(json.find("\"words\": {\"4\": 287440896}"), std::string::npos);  // 0x11220000
    // A record with nothing named or set still appears, and the closing brace after it pins it as
    // the last one.
    EXPECT_NE(json.find("\"ExtrasData\": {\"words\": {}}\n}\n"), std::string::npos);
    for (int id = 0; id < kGameRecordCount; ++id)
        EXPECT_NE(json.find(std::string("\"") + RecordFields::RecordName(id) + "\": {"), std::string::npos);
    // The records are global, so the values set here would otherwise stay for the next test.
    StandIn::Reset();
}
}  // namespace
