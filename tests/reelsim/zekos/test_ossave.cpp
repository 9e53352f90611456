/*
 * Checks save blocks first as plain bytes, then through a whole save and load. Block lays out a
 * 24-byte header and data, osSaveSetCheck seals it, and osSaveVerify answers with a pointer to the
 * data or null. SaveUtilityTest steps the save utility frame by frame over a store in the test's
 * own directory. The game name is shared state: block names and save directory names are built
 * from it, so it has to be set before a save.
 */
#include <cstring>

#include "OsFixture.h"
#include "console/Control.h"
#include "console/Display.h"
#include "tests/support/ParamName.h"
#include "zekos/src/ossavedata.h"
#include "zekos/src/osutility.h"

namespace {

TEST(SaveChecksumTest, AbcFromTheSeedIsTheStandardValue) {
    const uint8_t abc[3] = {'a', 'b', 'c'};
    // Low half: 0x5020 + 97 + 98 + 99 = 0x5146. High half: the running sums added up, 20609 +
    // 20707 + 20806 = 62122 = 0xF2AA.
    EXPECT_EQ(osSaveChecksum(abc, 3, 0x5020), 0xF2AA5146u);
    EXPECT_EQ(osSaveChecksum(abc, 3, 1), 0x024D0127u) << "the published Adler-32 of \"abc\"";
    EXPECT_EQ(osSaveChecksum(nullptr, 0, 0x5020), 0x5020u);
}

TEST(SaveChecksumTest, LongBlocksFoldTheirSums) {
    // 100000 bytes of 255 push the second sum far past 32 bits unless it is folded on the way, so
    // a checksum that folds only at the end fails here.
    std::vector<uint8_t> big(100000, 0xFF);
    // Reference: fold after every byte.
    uint32_t a = 0x5020, b = 0;
    for (uint8_t c : big) a = (a + c) % 65521, b = (b + a) % 65521;
    EXPECT_EQ(osSaveChecksum(big.data(), uint32_t(big.size()), 0x5020), b << 16 | a);
}

// Builds a sealed block: name in the first 16 bytes, check fields, data from byte 24.
// osSaveSetCheck comes last because the checksum depends on the data already in place.
std::vector<uint8_t> Block(const std::string& data) {
    std::vector<uint8_t> b(24 + data.size(), 0);
    std::memcpy(b.data(), osSaveGetName(0), 16);
    std::memcpy(b.data() + 24, data.data(), data.size());
    osSaveSetCheck(b.data(), uint32_t(b.size()));
    return b;
}

TEST(SaveVerifyTest, AcceptsAnIntactBlockAndTheEmptyOne) {
    auto b = Block("medals 1234");
    EXPECT_EQ(osSaveVerify(b.data(), uint32_t(b.size())), b.data() + 24);
    auto empty = Block("");
    // With no data the checksum is just its seed.
    EXPECT_EQ(empty[20] | empty[21] << 8, 0x5020);
    EXPECT_EQ(osSaveVerify(empty.data(), 24), empty.data() + 24);
}

struct Damage {
    const char* name;
    size_t at;     // byte changed (SIZE_MAX: none)
    uint32_t cut;  // bytes dropped from the end of what was read
};

class SaveVerifyDamageTest : public ::testing::TestWithParam<Damage> {};

TEST_P(SaveVerifyDamageTest, IsRefused) {
    auto b = Block("the machine state of one visit");
    if (GetParam().at != SIZE_MAX) b[GetParam().at] ^= 0x01;
    EXPECT_EQ(osSaveVerify(b.data(), uint32_t(b.size()) - GetParam().cut), nullptr);
}

// The data is 30 bytes long and the block 54, so byte 53 is the last; a cut of 30 leaves the bare
// header and a cut of 40 leaves 14 bytes.
INSTANTIATE_TEST_SUITE_P(Blocks, SaveVerifyDamageTest,
                         ::testing::Values(Damage{"first data byte", 24, 0}, Damage{"last data byte", 24 + 29, 0},
                                           Damage{"stored checksum", 20, 0},
                                           Damage{"stored size above what was read", SIZE_MAX, 1},
                                           Damage{"header only read", SIZE_MAX, 30},
                                           Damage{"shorter than a header", SIZE_MAX, 40}),
                         test_names::By<Damage>([](const Damage& d) { return std::string(d.name); }));

TEST(SaveIdentityTest, GameNameFillsTheBlockNames) {
    osSaveSetGameName("QTVR40817");
    EXPECT_STREQ(osSaveGetGameName(), "QTVR40817");
    EXPECT_STREQ(osSaveGetName(0), "QTVR40817-SIM");
    EXPECT_STREQ(osSaveGetName(1), "QTVR40817-EXTRA");
    EXPECT_STREQ(osSaveGetName(2), "QTVR40817-UTL");
    EXPECT_STREQ(osSaveGetFileName(), "DATA.BIN");
    EXPECT_STREQ(osSaveGetNameBase(2), "du");
    EXPECT_EQ(osSaveGetHeaderSize(), 24u);
}

struct DetailCase {
    int64_t balance;
    const char* text;
};

class SaveDetailTest : public OsTest, public ::testing::WithParamInterface<DetailCase> {};

TEST_P(SaveDetailTest, GroupsTheBalanceByThousands) {
    char* t = osSavedataMakeDetail(3, 12, GetParam().balance);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(std::string(t), std::string("登録店舗数:3件\nダイアリー記録件数:12件\n総収支:") + GetParam().text + "円");
    // The text is the caller's to give back, and only after the comparison has read it.
    osSavedataFreeDetail(t);
}

// Balances above 99,999,999 are shown as that figure, which is why 123456789 does not appear in
// full.
INSTANTIATE_TEST_SUITE_P(Balances, SaveDetailTest,
                         ::testing::Values(DetailCase{-1234567, "-1,234,567"}, DetailCase{123456789, "99,999,999"},
                                           DetailCase{0, "0"}, DetailCase{-999, "-999"}, DetailCase{1000, "1,000"}),
                         test_names::By<DetailCase>([](const DetailCase& c) { return NamePart(double(c.balance)); }));

// The wrapper over the directory-backed save store.
struct SaveUtilityTest : OsTest {
    std::vector<uint8_t> buffer = std::vector<uint8_t>(4096);
    // -1 until a start is accepted, 0 while the utility runs, 1 once it has finished.
    int done = -1;

    void SetUp() override {
        OsTest::SetUp();
        console::control::SetSaveDirectory((dir / "savedata").string());
        osUtilityInit(nullptr);
        osSavedataInit();
        osSaveSetGameName("QTVR40817");
    }
    SavedataRequest Request(uint32_t op, int number) {
        SavedataRequest r{};
        r.dataBuffer = buffer.data();
        r.dataBufferSize = uint32_t(buffer.size());
        r.operation = op;
        r.kind = 0;
        r.saveNumber = number;
        return r;
    }
    // One frame: the wrapper's step, then the vertical blank.
    static void Frame() {
        osSavedataUpdate(1);
        console::DisplayWaitVblankStart();
    }
    // Steps the utility frame by frame until it has shut down.
    void Run(SavedataRequest& r) {
        // The start takes pointers that later frames write through, so the request and done must
        // outlive the run. The loop below stops after ten frames, so a stuck utility fails the
        // test instead of hanging it.
        ASSERT_EQ(osSavedataStart(&r, &done), 1);
        EXPECT_EQ(done, 0);
        EXPECT_TRUE(osSavedataIsBusy());
        for (int i = 0; i < 10 && !done; ++i) Frame();
        EXPECT_EQ(done, 1);
        EXPECT_EQ(osUtilityGetActive(), kUtilityNone);
    }
};

TEST_F(SaveUtilityTest, ASavedBlockLoadsBackWithItsNumber) {
    auto block = Block("saved medals");
    std::memcpy(buffer.data(), block.data(), block.size());
    SavedataRequest save = Request(3, 4);
    save.dataSize = uint32_t(block.size());
    Run(save);
    EXPECT_EQ(save.result, 0);
    EXPECT_TRUE(std::filesystem::exists(dir / "savedata" / "QTVR40817d104" / "DATA.BIN"));

    // Cleared so that the verify below can only pass on bytes the load brought back.
    std::fill(buffer.begin(), buffer.end(), 0);
    SavedataRequest load = Request(4, -1);  // list-load: the user picks the one save there is
    Run(load);
    EXPECT_EQ(load.result, 0);
    EXPECT_EQ(load.saveNumber, 4);
    EXPECT_EQ(load.dataSize, block.size());
    EXPECT_NE(osSaveVerify(buffer.data(), load.dataSize), nullptr);
}

TEST_F(SaveUtilityTest, ALoadTheUserCancelsGivesResult1AndNumberMinus1) {
    console::control::SaveAnswerCancel();
    SavedataRequest load = Request(2, 0);
    Run(load);
    // rawResult keeps the utility's own code; result folds it to 0 for done, 1 for cancelled or 2
    // for an error.
    EXPECT_EQ(load.rawResult, 1);
    EXPECT_EQ(load.result, 1);
    EXPECT_EQ(load.saveNumber, -1);
}

TEST_F(SaveUtilityTest, AnErrorOfTheUtilityGivesResult2) {
    SavedataRequest load = Request(0, 0);  // nothing saved yet
    Run(load);
    EXPECT_LT(load.rawResult, 0);
    EXPECT_EQ(load.result, 2);
    EXPECT_EQ(load.saveNumber, -1);
}

TEST_F(SaveUtilityTest, OnlyOneUtilityRunsAtATime) {
    SavedataRequest a = Request(8, 0), b = Request(8, 0);
    a.dataSize = 3000;
    ASSERT_EQ(osSavedataStart(&a, &done), 1);
    int otherDone = -1;
    EXPECT_EQ(osSavedataStart(&b, &otherDone), 0);
    EXPECT_EQ(otherDone, -1) << "a refused start changes nothing";
    EXPECT_TRUE(osSavedataIsBusy());
    for (int i = 0; i < 10 && !done; ++i) Frame();
    EXPECT_FALSE(osSavedataIsBusy());
    EXPECT_EQ(a.result, 0);
    // 3000 bytes do not fit into 2 KB, so more than 2 must be reported.
    EXPECT_GT(osSavedataGetUsedKB(), 2u) << "the sizes operation reports what the save needs";
}

TEST(SaveMessageTest, NoSpaceNamesTheKindAndTheKilobytes) {
    char buf[1024];
    // No length is passed, so the buffer has to be large enough for the whole message.
    osSavedataMsgNoSpace(buf, 1, 480);
    EXPECT_EQ(std::string(buf),
              "メモリースティック™の空き容量が不足しています。\nホールコンサルティングの作成には480KB以上の空き容量"
              "が必要です。\nデータ削除機能を起動してよろしいですか？");
}

}  // namespace
