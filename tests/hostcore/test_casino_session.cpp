#include <gtest/gtest.h>

#include "host/CasinoSession.h"
#include "host/GameData.h"
#include "host/PlayRecords.h"
#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/GameDataControl.h"

namespace {

class CasinoSessionRecord : public ::testing::Test {
protected:
    void SetUp() override { GameDataControl::Reset(); }
    void TearDown() override { GameDataControl::Reset(); }
};

// The counter writes the limits and the tables read them back at the same
// bytes; the word before and the two bytes after the flags are left alone.
TEST_F(CasinoSessionRecord, TableLimitsSitBehindTheFlagBytes) {
    CasinoSessionPtr->SetU32(0, 0xDEADBEEF);
    CasinoSessionPtr->SetU16(6, 0x1234);
    const int32_t limits[CasinoSession::kLimitCount] = {100, 5000, 50, 100, 200, 1};
    CasinoSession::SetTableLimits(CasinoSessionPtr, limits);
    EXPECT_EQ(CasinoSessionPtr->S32(8), 100);
    EXPECT_EQ(CasinoSessionPtr->S32(12), 5000);
    EXPECT_EQ(CasinoSessionPtr->S32(28), 1);
    EXPECT_EQ(CasinoSessionPtr->U32(0), 0xDEADBEEFu);
    EXPECT_EQ(CasinoSessionPtr->U16(6), 0x1234u);
    int32_t back[CasinoSession::kLimitCount] = {};
    CasinoSession::GetTableLimits(CasinoSessionPtr, back);
    for (size_t i = 0; i < CasinoSession::kLimitCount; ++i) EXPECT_EQ(back[i], limits[i]) << "word " << i;
}

// A first visit is taken once; the bit of another game is not touched.
TEST_F(CasinoSessionRecord, FirstVisitIsTakenOncePerGameBit) {
    CasinoSession::SetFlag(CasinoSessionPtr, CasinoSession::kFlagsA, CasinoSession::kHighTablesOpen);
    EXPECT_TRUE(
        CasinoSession::TakeFirstVisit(CasinoSessionPtr, CasinoSession::kFlagsA, CasinoSession::kBlackjackGuideShown));
    EXPECT_FALSE(
        CasinoSession::TakeFirstVisit(CasinoSessionPtr, CasinoSession::kFlagsA, CasinoSession::kBlackjackGuideShown));
    EXPECT_EQ(CasinoSessionPtr->U8(4), 0x21);
    EXPECT_FALSE(CasinoSession::TestFlag(CasinoSessionPtr, CasinoSession::kFlagsA, CasinoSession::kBaccaratGuideShown));
    EXPECT_TRUE(
        CasinoSession::TakeFirstVisit(CasinoSessionPtr, CasinoSession::kFlagsB, CasinoSession::kPokerGuideShown));
    EXPECT_EQ(CasinoSessionPtr->U8(5), 0x20);
    EXPECT_EQ(CasinoSessionPtr->U8(4), 0x21);
}

// A play counter counts within its own word; an id outside the table is
// reported and changes nothing.
TEST_F(CasinoSessionRecord, PlayCountersCountByGame) {
    Console::Clear();
    PlayRecords_AddCount(PlayRecordsPtr, CasinoPlayRecord::kBlackjack, 1);
    PlayRecords_AddCount(PlayRecordsPtr, CasinoPlayRecord::kBlackjack, 1);
    PlayRecords_AddCount(PlayRecordsPtr, CasinoPlayRecord::kBaccarat, 1);
    EXPECT_EQ(PlayRecords_GetCount(PlayRecordsPtr, CasinoPlayRecord::kBlackjack), 2);
    EXPECT_EQ(PlayRecords_GetCount(PlayRecordsPtr, CasinoPlayRecord::kBaccarat), 1);
    EXPECT_EQ(PlayRecords_GetCount(PlayRecordsPtr, CasinoPlayRecord::kSpeed), 0);
    PlayRecords_AddCount(PlayRecordsPtr, PlayRecordCounters::kCount, 1);
    EXPECT_EQ(Console::Errors().size(), 1u);
    PlayRecordsPtr->SetS32(PlayRecordCounters::kCounters + 4 * CasinoPlayRecord::kPoker, 2147483647);
    PlayRecords_AddCount(PlayRecordsPtr, CasinoPlayRecord::kPoker, 1);
    EXPECT_EQ(PlayRecords_GetCount(PlayRecordsPtr, CasinoPlayRecord::kPoker), 2147483647);
}

}  // namespace
