#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#include "host/ExecLink.h"
#include "host/GameData.h"
#include "host/Graphics.h"
#include "host/PlayerMoney.h"
#include "host/Stream.h"
#include "hostcore/control/ExecLinkControl.h"
#include "hostcore/control/GameDataControl.h"
#include "hostcore/control/StandIn.h"
#include "tests/support/ParamName.h"

namespace {

class GameImage : public ::testing::Test {
protected:
    // Runs before each image test. Records must be at least 400 bytes long for these writes, and
    // the index in the first and last words makes each record different, so records restored in
    // the wrong order would not compare equal.
    void SetUp() override {
        StandIn::Reset();
        // Every record with something in it: scattered words, a dense run, a lone zero.
        for (int i = 0; i < kGameRecordCount; ++i) {
            GameRecord* r = GameDataInstance.records[i];
            r->SetU32(0, 0x1000u + uint32_t(i));
            r->SetU32(r->Size() - 4, 0xCAFE0000u + uint32_t(i));
            // The cast keeps the low eight bits, so byte 256 becomes zero as well as byte 250,
            // which leaves 298 non-zero bytes from 100 to 399.
            for (size_t b = 100; b < 400; ++b) r->SetU8(b, uint8_t(b == 250 ? 0 : b));
        }
        before = Snapshot();
    }
    // Marks, cleared records and an armed serialiser failure would otherwise carry over into the
    // next test.
    void TearDown() override { StandIn::Reset(); }

    // Copies the bytes out rather than keeping pointers, so a snapshot stays as it was while the
    // records change.
    static std::vector<std::vector<uint8_t>> Snapshot() {
        std::vector<std::vector<uint8_t>> out;
        for (GameRecord* r : GameDataInstance.records) out.emplace_back(r->Data(), r->Data() + r->Size());
        return out;
    }
    // A part's image in a buffer of `capacity`; its size, or -1 when the serialiser failed.
    static long Image(int part, std::vector<uint8_t>* out, uint32_t capacity) {
        // The buffer keeps its full capacity and a zeroed tail after writing, so two images can be
        // compared as whole vectors; the caller needs the returned size to know where the data
        // ends.
        out->assign(capacity, 0);
        OutputStreamRef stream(new QwByteArrayOutputStream(out->data(), capacity));
        StreamWriter writer(stream);
        const bool ok = part == 1 ? GameDataInstance.SerializePart1(&writer) : GameDataInstance.SerializePart2(&writer);
        return ok ? long(writer.Written()) : -1;
    }
    std::vector<std::vector<uint8_t>> before;
};

TEST_F(GameImage, BothPartsFitTheirPlacesAndReadBackToEqualRecords) {
    std::vector<uint8_t> one, two;
    const long size1 = Image(1, &one, ExecLinkFormat::kPart1Size);
    const long size2 = Image(2, &two, ExecLinkFormat::kPart2Size);
    // Must stop here on failure, since a size of -1 would turn into a huge uint32_t in the reads
    // below.
    ASSERT_GT(size1, 0);
    ASSERT_GT(size2, 0);
    // Byte-stable: the same records make the same image.
    std::vector<uint8_t> again;
    Image(1, &again, ExecLinkFormat::kPart1Size);
    EXPECT_EQ(again, one);

    // Wiping the records first means that a match can come only from the images, and the snapshot
    // spans all records, so both parts have to be read before comparing.
    for (GameRecord* r : GameDataInstance.records) r->Clear();
    ASSERT_TRUE(GameDataInstance.DeserializePart1(one.data(), uint32_t(size1)));
    ASSERT_TRUE(GameDataInstance.DeserializePart2(two.data(), uint32_t(size2)));
    EXPECT_TRUE(Snapshot() == before);
}

TEST_F(GameImage, AnImageThatDoesNotFitOrIsRefusedFails) {
    std::vector<uint8_t> out;
    EXPECT_EQ(Image(1, &out, 200), -1);
    // Arms a single failure: the next part 2 image gives -1 and the one after it succeeds.
    GameDataControl::FailSerialization(2);
    EXPECT_EQ(Image(2, &out, ExecLinkFormat::kPart2Size), -1);
    EXPECT_GT(Image(2, &out, ExecLinkFormat::kPart2Size), 0) << "fails once";
    // A record full of bytes does not fit the hand-over.
    GameRecord* r = GameDataInstance.records[kSystemData];
    // Setting the low bit makes each byte non-zero, so there are no zero runs to shorten the
    // image.
    for (size_t b = 0; b < r->Size(); ++b) r->SetU8(b, uint8_t(b | 1));
    EXPECT_EQ(Image(1, &out, ExecLinkFormat::kPart1Size), -1);
}

TEST_F(GameImage, ADamagedImageChangesNoRecord) {
    std::vector<uint8_t> image;
    const long size = Image(1, &image, ExecLinkFormat::kPart1Size);
    // Fatal because -1 cast to size_t would ask resize for an enormous buffer.
    ASSERT_GT(size, 0);
    image.resize(size_t(size));
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    // Losing just the last byte shows up only at the end of the image, so the reader has to check
    // everything before it writes to a record.
    cases.push_back({"truncated", std::vector<uint8_t>(image.begin(), image.end() - 1)});
    cases.push_back({"half", std::vector<uint8_t>(image.begin(), image.begin() + long(image.size() / 2))});
    std::vector<uint8_t> bad = image;
    // The edits below follow the head of the image: record id at byte 0, 32-bit size at 1, then
    // the first run's two 16-bit fields at 5 and 7. Each starts from a fresh copy, so a case
    // carries one kind of damage.
    bad[0] = 5;  // another record first
    cases.push_back({"record id", bad});
    bad = image;
    WriteU32LE(bad.data() + 1, 12);  // another size
    cases.push_back({"record size", bad});
    bad = image;
    WriteU16LE(bad.data() + 5, 0xFFFF);  // a zero run past the record
    WriteU16LE(bad.data() + 7, 0xFFFF);
    cases.push_back({"run past the record", bad});
    bad = image;
    WriteU16LE(bad.data() + 5, 0);
    WriteU16LE(bad.data() + 7, 0);
    cases.push_back({"empty run", bad});
    // An empty vector's data() may be null, so the reader has to go by the size before it reads a
    // byte.
    cases.push_back({"empty", {}});
    for (Case& c : cases) {
        // The image was taken before these marks, so a refused read that had already restored the
        // word at offset 8 would differ from the snapshot.
        for (GameRecord* r : GameDataInstance.records) r->SetU32(8, 0x77777777);
        const auto marked = Snapshot();
        EXPECT_FALSE(GameDataInstance.DeserializePart1(c.bytes.data(), uint32_t(c.bytes.size()))) << c.what;
        EXPECT_TRUE(Snapshot() == marked) << c.what;
    }
    // The other part's image is not this part's.
    std::vector<uint8_t> two;
    const long size2 = Image(2, &two, ExecLinkFormat::kPart2Size);
    EXPECT_FALSE(GameDataInstance.DeserializePart1(two.data(), uint32_t(size2)));
}

TEST(ExecLinkRecord, ThePictureNumberCountsThroughTheThreePictures) {
    StandIn::Reset();
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        seen.push_back(ExecLinkRecord::GetInfoPicture(ExecLinkPtr));
        ExecLinkRecord::AfterInfoPicture(ExecLinkPtr);
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 0}));
    // An out-of-range number goes back to 0; plain (7 + 1) % 3 would give 2 instead.
    ExecLinkPtr->SetS32(ExecLinkRecord::kInfoPicture, 7);
    ExecLinkRecord::AfterInfoPicture(ExecLinkPtr);
    EXPECT_EQ(ExecLinkRecord::GetInfoPicture(ExecLinkPtr), 0);
}

// Before the slot scene: the game's boot program and the purse go into the
// boot block; a longer path left from before leaves no tail, and the inputs
// a game set before stay.
TEST(ExecLinkRecord, ThePreparationNamesTheBootProgramAndBringsThePurse) {
    StandIn::Reset();
    using namespace ExecLinkFormat::Param;
    uint8_t* block = ExecLinkRecord::BootBlock(ExecLinkPtr);
    // Fills the field with no terminator at all, so the string comparison below also depends on
    // the preparation writing its own.
    std::memset(block + kBootBinFilePath, 'x', kBootBinFilePathSize);
    WriteS32LE(block + kMedal1, 40);
    WriteS32LE(block + kSetting, 5);
    SetMoney(PlayerDataPtr, 12345);
    ExecLinkRecord::Prepare(ExecLinkPtr);
    EXPECT_STREQ(reinterpret_cast<const char*>(block + kBootBinFilePath), "disc0:/PSP_GAME/SYSDIR/BOOT.BIN");
    // sizeof counts the terminator: the path has 31 characters, so the check starts at byte 32,
    // just past what the string comparison covered.
    for (uint32_t i = sizeof ExecLinkRecord::kGameBootProgram; i < kBootBinFilePathSize; ++i)
        ASSERT_EQ(block[kBootBinFilePath + i], 0) << "byte " << i;
    EXPECT_EQ(ReadS32LE(block + kMoney1), 12345);
    EXPECT_EQ(ReadS32LE(block + kMedal1), 40);
    EXPECT_EQ(ReadS32LE(block + kSetting), 5);
    EXPECT_EQ(GetMoney(PlayerDataPtr), 12345) << "the purse goes back only with the results";
}

// The return boot: block B into the record, the purse less the visit's spend.
struct ReturnCase {
    const char* what;
    // The expected purse is purse - (money1 - money2), held between 0 and PlayerMoney::kMax.
    // Money1 is the amount taken along and money2 the amount left.
    int purse, money1, money2, purseAfter;
};
class ExecLinkReturn : public ::testing::TestWithParam<ReturnCase> {};
TEST_P(ExecLinkReturn, TheBlockComesBackAndThePurseTakesTheSpend) {
    const ReturnCase& c = GetParam();
    StandIn::Reset();
    using namespace ExecLinkFormat::Param;
    SetMoney(PlayerDataPtr, c.purse);
    std::vector<uint8_t> b(ExecLinkFormat::kParamSize, 0);
    WriteU32LE(b.data() + kSize, 356);
    WriteS32LE(b.data() + kMoney1, c.money1);
    WriteS32LE(b.data() + kMoney2, c.money2);
    WriteS32LE(b.data() + kMedal2, 73);
    // The purse has to be set before this call, because the spend is taken from its current value
    // and not from money1.
    ExecLinkControl::TakeReturnedBlock(b.data());
    EXPECT_EQ(std::memcmp(ExecLinkRecord::BootBlock(ExecLinkPtr), b.data(), b.size()), 0);
    EXPECT_EQ(GetMoney(PlayerDataPtr), c.purseAfter);
}
// With 120000 in the purse and 20000 going down to 19000, the spend is 1000 and 119000 remains.
// Spending 5000 from 500 stops at 0, and a return of 300 against 0 adds to the purse. In the last
// row the difference is -4294967295, which in 32 bits would wrap to 1 and leave 6 instead of the
// cap, so the sum needs a wider type.
const ReturnCase kReturns[] = {
    {"one rental", 5000, 5000, 4000, 4000},
    {"nothing rented", 5000, 5000, 5000, 5000},
    {"inputs set apart from the purse", 120000, 20000, 19000, 119000},
    {"a spend beyond the purse", 500, 5000, 0, 0},
    {"money handed back", 100, 0, 300, 400},
    {"figures at the ends of their words", 7, INT32_MIN, INT32_MAX, PlayerMoney::kMax},
};
INSTANTIATE_TEST_SUITE_P(Cases, ExecLinkReturn, ::testing::ValuesIn(kReturns),
                         test_names::By<ReturnCase>([](const ReturnCase& c) { return c.what; }));

TEST(ExecLinkBlocks, CopiesLandInVideoMemoryAndAreCappedAtTheBlocks) {
    StandIn::Reset();
    ExecLinkState* link = ExecLinkInstance();
    // One hundred bytes too many, so the copy has to be cut and the recorded size must be the
    // capped one.
    std::vector<uint8_t> big(ExecLinkFormat::kPayloadSize + 100, 0x5A);
    ExecLinkPutBlockA(link, big.data(), uint32_t(big.size()));
    EXPECT_EQ(link->sizeA, ExecLinkFormat::kPayloadSize);
    const uint8_t* vram = reinterpret_cast<const uint8_t*>(Graphics::GetVramAddress());
    EXPECT_EQ(vram[ExecLinkFormat::kBlockAOffset + ExecLinkFormat::kPayloadSize - 1], 0x5A);
    // Relies on this byte being zero before the copy; an uncapped copy would leave 0x5A here.
    EXPECT_EQ(vram[ExecLinkFormat::kBlockAOffset + ExecLinkFormat::kPayloadSize], 0) << "nothing past block A";
    const uint8_t param[4] = {1, 2, 3, 4};
    ExecLinkPutBlockB(link, param, 4);
    EXPECT_EQ(link->sizeB, 4u);
    EXPECT_EQ(std::memcmp(vram + ExecLinkFormat::kBlockBOffset, param, 4), 0);
    // Within one process the loader only checks: an unknown path is refused.
    EXPECT_LT(ExecLinkBoot(link, "disc0:/nowhere.prx"), 0);
}

}  // namespace
