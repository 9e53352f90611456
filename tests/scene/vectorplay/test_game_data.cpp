// Start strings and results of the stake and gambling-den games.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/bytes/Bytes.h"
#include "host/PlayRecords.h"
#include "host/PlayerMoney.h"
#include "host/VectorGameState.h"
#include "hostcore/control/StandIn.h"
#include "hostcore/control/TraceControl.h"
#include "scene/vectorplay/VectorplayGameData.h"

namespace {
namespace VG = VectorGameState;

// Checks both directions of the text exchanged with the games: the start string put together from
// the player's money, the stake and the settings, and the result string parsed into the mirror,
// the play records and the token count. The settings are a plain byte block that the tests fill at
// fixed offsets. The data object reads it through the pointer given in SetUp, so values written
// later still count and the vector must not be resized. StartWith has to come before a start
// string is built or a result is parsed.
class GameDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        StandIn::Reset();
        HostTrace::Reset();
        init.assign(1516, 0);
        data.SetInitData(init.data(), uint32_t(init.size()));
    }
    void TearDown() override { StandIn::Reset(); }
    // There is no bounds check: offset + 4 must stay within the 1516 bytes of the block.
    void SetInit(size_t offset, int32_t value) { WriteS32LE(init.data() + offset, value); }
    // Stake and selector go into the shared state first, because the default tables and the
    // snapshot are made from what is there.
    void StartWith(int stake, int selector) {
        VectorGameStatePtr->SetS32(VG::kStake, stake);
        VectorGameStatePtr->SetS32(VG::kSelector, selector);
        data.FillDefaultTables();
        data.Snapshot();
    }
    // The three parts are appended to one string, in the order in which they stand in it. The call
    // can also change the shared state, as the clamped selector of game 2 shows.
    std::string Start(int game) {
        std::string out;
        data.AppendHeader(game, out);
        data.AppendSetup(game, out);
        data.AppendTables(game, out);
        return out;
    }
    // The won values are 16-bit and lie two bytes apart; i must be below kWonValueCount.
    int16_t Won(int i) const { return int16_t(data.MirrorS16(VG::kWonValues + 2 * size_t(i))); }

    std::vector<uint8_t> init;
    VectorplayGameData data;
};

TEST_F(GameDataTest, StartStrings) {
    SetInit(136, 500);
    SetInit(136 + 4, 300);
    SetInit(4, 7);
    SetInit(8, 70);
    SetInit(12, 9);
    SetInit(16, 90);
    SetMoney(PlayerDataPtr, 1000);
    SetDenTokens(PlayerDataPtr, 40);
    // In games 1 to 3 the first number is how often the money covers the stake, rounded down: 1000
    // / 100 = 10 and 1000 / 300 = 3. A stake of 0 gives 0 plays instead of a division by zero.
    // Game 8 begins with the den tokens, 40.
    struct Case {
        int game, stake, selector;
        const char* expected;
    } cases[] = {
        {2, 100, 1, "10@1000@100|10,9,8||1|"},
        {3, 0, 300, "0@1000@0|0,8|"},
        {3, 300, 0, "3@1000@300|0,0|"},
        // Limits B, A of the stake: free play takes +8 and +4.
        {8, 0, 0, "40|70@7@1@100|0@0@0@0|"},
        {8, 5, 0, "40|90@9@1@100|0@0@0@0|"},
        // A negative stake buys no plays (not a huge unsigned count).
        {1, -7, 0, "0@1000@-7|-1@1,-1@2,-1@3|0@0@0,0@0@0,0@0@0,0@0@0,0@0@0,0@0@0,0@0@0,0@0@0,0@0@0,0@0@0|"},
    };
    for (const Case& c : cases) {
        // Clears what the previous case left in the shared state, which is why money and tokens
        // are set again. The settings belong to the fixture and survive.
        StandIn::Reset();
        SetMoney(PlayerDataPtr, 1000);
        SetDenTokens(PlayerDataPtr, 40);
        StartWith(c.stake, c.selector);
        EXPECT_EQ(Start(c.game), c.expected) << "game " << c.game << " stake " << c.stake;
    }
    // Game 2's selector is kept within 0..1 in the record.
    StandIn::Reset();
    StartWith(0, 5);
    // The selector 5 appears as 1 in the last field. Both calls give the same text, since clamping
    // a 1 again changes nothing.
    EXPECT_EQ(Start(2).substr(Start(2).size() - 2), "1|");
    EXPECT_EQ(VectorGameStatePtr->S32(VG::kSelector), 1);
}

TEST_F(GameDataTest, NegativeMoneyBuysNoPlays) {
    SetMoney(PlayerDataPtr, 0);
    StartWith(-50, 0);
    std::string out;
    data.AppendHeader(5, out);
    // The plays come out as 0, while the negative stake itself goes into the text with its sign.
    EXPECT_EQ(data.GetPlays(), 0);
    EXPECT_EQ(out, "0@0@-50|");
}

TEST_F(GameDataTest, StakeGameResults) {
    // Three different prizes, one for each win flag of game 1, so that a won value tells which
    // setting it came from.
    SetInit(20, 301);
    SetInit(24, 302);
    SetInit(28, 303);
    StartWith(100, 0);
    // Filled with 9 so that the zeros expected after the parse must have been written by it, even
    // though the result has a single field.
    for (int i = 0; i < VG::kWonValueCount; ++i) data.SetMirrorS16(VG::kWonValues + 2 * size_t(i), 9);
    // The copy begins behind the won values, which do change, and so covers only bytes that a
    // result without table fields must leave alone.
    const std::vector<uint8_t> before(data.mirror + 44, data.mirror + sizeof data.mirror);
    data.ParseResult(1, "3");
    EXPECT_EQ(data.GetPlays(), 3);
    for (int i = 0; i < VG::kWonValueCount; ++i) EXPECT_EQ(Won(i), 0) << i;
    EXPECT_EQ(PlayRecords_GetCount(PlayRecordsPtr, 7), 3);
    EXPECT_EQ(std::vector<uint8_t>(data.mirror + 44, data.mirror + sizeof data.mirror), before);  // tables untouched

    // Flags 0 and 2 win; table entry 2's byte +3 reaches 15.
    data.ParseResult(1, "2|1,0,4|1@2@3,4@5@6,7@15@9|11@12@13");
    // A flag of 4 wins just like a flag of 1, and each winning flag pays the prize of its own
    // place: 301, nothing, 303.
    EXPECT_EQ(Won(0), 301);
    EXPECT_EQ(Won(1), 0);
    EXPECT_EQ(Won(2), 303);
    // Entries are 4 bytes long and not stored in text order: 4@5@6 puts 4 into the first two
    // bytes, 5 into byte 3 and 6 into byte 2.
    EXPECT_EQ(data.MirrorS16(VG::kGame1Table + 4), 4);
    EXPECT_EQ(data.MirrorU8(VG::kGame1Table + 4 + 3), 5);
    EXPECT_EQ(data.MirrorU8(VG::kGame1Table + 4 + 2), 6);
    EXPECT_EQ(data.MirrorU8(VG::kGame1Latest + 3), 12);
    EXPECT_EQ(PlayRecords_GetValue(PlayRecordsPtr, 8), 1);

    // More than 20 values asked: 20 kept, the record counted once.
    SetInit(136, 500);
    SetInit(140, 300);
    // 15 + 10 = 25 values are asked for: the fifteen of 500 fit, and of the ten of 300 only five
    // do.
    data.ParseResult(3, "1|15,10");
    for (int i = 0; i < 15; ++i) EXPECT_EQ(Won(i), 500) << i;
    for (int i = 15; i < 20; ++i) EXPECT_EQ(Won(i), 300) << i;
    EXPECT_EQ(PlayRecords_GetValue(PlayRecordsPtr, 10), 1);
    EXPECT_EQ(PlayRecords_GetCount(PlayRecordsPtr, 10), 1);
}

TEST_F(GameDataTest, NumbersAndMissingFields) {
    StartWith(0, 0);
    // Leading blanks and a sign are accepted and reading stops at the first character that is no
    // digit. Without digits the number is 0, and one too large is held at INT32_MAX instead of
    // wrapping.
    struct Case {
        const char* text;
        int32_t plays;
    } numbers[] = {{"x12", 0}, {"  -4|", -4}, {"+7@1", 7}, {"", 0}, {"99999999999", INT32_MAX}};
    for (const auto& c : numbers) {
        data.ParseResult(5, c.text);
        EXPECT_EQ(data.GetPlays(), c.plays) << c.text;
    }
    std::string field;
    EXPECT_FALSE(vectorplay::ReadField("1|2|", 2, &field));  // ends right after the separator
    EXPECT_FALSE(vectorplay::ReadField("1|2", 2, &field));
    // An empty field between two separators exists and reads as empty text, unlike the place after
    // a final separator.
    EXPECT_TRUE(vectorplay::ReadField("1||3", 1, &field));
    EXPECT_EQ(field, "");
    // A missing table field leaves the table as it was.
    data.SetMirrorS16(VG::kGame5Table, 77);
    data.ParseResult(5, "1|0,1");
    EXPECT_EQ(data.MirrorS16(VG::kGame5Table), 77);
    // An entry whose pieces run out keeps what it read and ends the list.
    data.ParseResult(5, "1|0|5@6@7,8@9,10@11@12");
    // Entries here are three 16-bit numbers, 6 bytes apart. The 8 and 9 of entry 1 land at +6 and
    // +8; entry 2, 10@11@12, is not read any more, so +12 stays 0.
    EXPECT_EQ(data.MirrorS16(VG::kGame5Table + 6), 8);
    EXPECT_EQ(data.MirrorS16(VG::kGame5Table + 8), 9);
    EXPECT_EQ(data.MirrorS16(VG::kGame5Table + 12), 0);
}

TEST_F(GameDataTest, DenResultSetsTokensCountsPlaysAndAddsTheTotalAtTheEnd) {
    StartWith(0, 0);
    data.ParseResult(8, "1200|5|300");
    EXPECT_EQ(data.tokens, 1200);
    // Field 1 is 5 and the count becomes 6, one more than the field says.
    EXPECT_EQ(PlayRecords_GetCount(PlayRecordsPtr, 23), 6);
    // Until CommitGambling the new tokens and the total of 300 are held in the data object; the
    // player and the record still show 0.
    EXPECT_EQ(GetDenTokens(PlayerDataPtr), 0);
    EXPECT_EQ(PlayRecords_GetValue(PlayRecordsPtr, 23), 0);
    data.CommitGambling(8);
    EXPECT_EQ(GetDenTokens(PlayerDataPtr), 1200);
    EXPECT_EQ(PlayRecords_GetValue(PlayRecordsPtr, 23), 300);
    // Without fields 1 and 2: no count, no total.
    data.ParseResult(10, "50");
    // The tokens are replaced, not added up: 50, not 1250.
    EXPECT_EQ(data.tokens, 50);
    EXPECT_EQ(data.wonTotal, 0);
    EXPECT_EQ(PlayRecords_GetCount(PlayRecordsPtr, 25), 0);
}

TEST_F(GameDataTest, CategoryBestsSurviveRetriesAndCompleteTheGame) {
    StartWith(0, 0);
    data.KeepCategoryBests("0|0|0|0|5@0@2");
    data.KeepCategoryBests("0|0|0|0|3@0@0");
    // Each category keeps its highest value: 5@0@2 followed by 3@0@0 leaves 5, 0 and 2. The index
    // counts the calls.
    EXPECT_EQ(data.bests[0], 5);
    EXPECT_EQ(data.bests[2], 2);
    EXPECT_EQ(data.index, 2);
    // The last field brings the missing category to 4. With 5, 4 and 2 none is left at 0, so the
    // game counts as complete, and the flags become 1 whatever the values were.
    data.ParseResult(5, "1|0|0|0|0@4@0");
    EXPECT_EQ(HostTrace::Count("HonourRecord::OnVectorGameComplete"), 1u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(data.MirrorS16(VG::kCategoryFlags + 2 * size_t(i)), 1);
}
}  // namespace
