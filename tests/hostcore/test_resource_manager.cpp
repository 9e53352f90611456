#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "hostcore/control/ConsoleControl.h"
#include "host/Bytes.h"
#include "host/Console.h"
#include "host/DiskFile.h"
#include "host/NameHash.h"
#include "host/PackReader.h"
#include "host/ResourceManager.h"
#include "hostcore_test_util.h"

using hostcore_test::ReadBytes;
using hostcore_test::TempDir;

namespace {

class ResourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        pack_ = hostcore_test::FixturePack();
        ASSERT_TRUE(reader_.Attach(pack_.data(), uint32_t(pack_.size())));
        lorem_ = ReadBytes(std::string(HS_TEST_SOURCES) + "/lorem.txt");
        ASSERT_FALSE(lorem_.empty());
        savedRoot_ = DiskFile::Root();
        GetResourceManager()->Clear();
        Console::Clear();
    }
    void TearDown() override {
        ResourceFreeTemp();
        GetResourceManager()->Clear();
        DiskFile::SetRoot(savedRoot_);
    }
    // The packed fixture entry, copied into a block of exactly `len` bytes.
    std::unique_ptr<uint8_t[]> PackedCopy(uint32_t len) const {
        std::unique_ptr<uint8_t[]> copy(new uint8_t[len ? len : 1]);
        std::memcpy(copy.get(), reader_.EntryDataByName("lorem.txt"), len);
        return copy;
    }
    uint32_t PackedSize() const { return reader_.EntrySizeByName("lorem.txt"); }

    std::vector<uint8_t> pack_;
    PackReader reader_;
    std::vector<uint8_t> lorem_;
    std::string savedRoot_;
};

TEST_F(ResourceTest, PackedEntryRoundTripsThroughPacktool) {
    const void* packed = reader_.EntryDataByName("lorem.txt");
    ASSERT_NE(packed, nullptr);
    EXPECT_EQ(ReadU32LE(static_cast<const uint8_t*>(packed)), PackedResource::kMagic);
    EXPECT_LT(PackedSize(), lorem_.size());  // it really was compressed
    ASSERT_EQ(ResourceUnpackedSize(packed, PackedSize()), lorem_.size());

    std::vector<uint8_t> out(lorem_.size());
    ASSERT_TRUE(ResourceUnpack(out.data(), uint32_t(out.size()), packed, PackedSize()));
    EXPECT_EQ(out, lorem_);

    const uint8_t* temp = static_cast<const uint8_t*>(ResourceUnpackTemp(packed, PackedSize()));
    ASSERT_NE(temp, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(temp, temp + lorem_.size()), lorem_);
    EXPECT_EQ(Console::Text(), "");
}

TEST_F(ResourceTest, PlainEntriesAreTakenAsTheyAre) {
    const void* plain = reader_.EntryDataByName("lorem_plain");
    uint32_t size = reader_.EntrySizeByName("lorem_plain");
    ASSERT_EQ(size, lorem_.size());
    EXPECT_EQ(ResourceUnpackedSize(plain, size), size);
    std::vector<uint8_t> out(size);
    ASSERT_TRUE(ResourceUnpack(out.data(), size, plain, size));
    EXPECT_EQ(out, lorem_);
    // Short plain data (less than a packed header) is plain too.
    const uint8_t two[2] = {'H', 'S'};
    EXPECT_EQ(ResourceUnpackedSize(two, 2), 2u);
}

TEST_F(ResourceTest, TempAreaHoldsSeveralResourcesUntilFreed) {
    const void* packed = reader_.EntryDataByName("lorem.txt");
    const void* plain = reader_.EntryDataByName("logo.gim");
    uint8_t* a = static_cast<uint8_t*>(ResourceUnpackTemp(packed, PackedSize()));
    uint8_t* b = static_cast<uint8_t*>(ResourceUnpackTemp(plain, reader_.EntrySizeByName("logo.gim")));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(static_cast<const void*>(b), plain);  // a writable copy, not the pack's bytes
    EXPECT_EQ(std::memcmp(a, lorem_.data(), lorem_.size()), 0);
    EXPECT_EQ(std::memcmp(b, "LOGO-IMAGE", 10), 0);
    ResourceFreeTemp();
    ResourceFreeTemp();  // twice is harmless
}

TEST_F(ResourceTest, EveryTruncatedPackedResourceIsAnError) {
    std::vector<uint8_t> out(lorem_.size(), 0xAB);
    for (uint32_t len = 4; len < PackedSize(); ++len) {
        Console::Clear();
        std::unique_ptr<uint8_t[]> copy = PackedCopy(len);
        EXPECT_EQ(ResourceUnpackedSize(copy.get(), len), 0u) << len;
        EXPECT_EQ(ResourceUnpackTemp(copy.get(), len), nullptr) << len;
        EXPECT_FALSE(ResourceUnpack(out.data(), uint32_t(out.size()), copy.get(), len)) << len;
        EXPECT_NE(Console::Text().find("packed resource"), std::string::npos) << len << Console::Text();
    }
    EXPECT_EQ(out, std::vector<uint8_t>(lorem_.size(), 0xAB));
}

struct HeaderCase {
    const char* name;
    uint32_t unpacked;  // 0: keep
    uint32_t packed;    // 0: keep
    int flipByte;       // stream byte to corrupt, -1 none
};

void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.name; }

class ResourceCorrupt : public ResourceTest, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(ResourceCorrupt, GivesNothingAndLeavesTheBufferAlone) {
    const HeaderCase& c = GetParam();
    std::unique_ptr<uint8_t[]> copy = PackedCopy(PackedSize());
    if (c.unpacked) WriteU32LE(copy.get() + 4, c.unpacked);
    if (c.packed) WriteU32LE(copy.get() + 8, c.packed);
    if (c.flipByte >= 0) copy[PackedResource::kHeaderSize + c.flipByte] ^= 0x5A;
    uint32_t claimed = ResourceUnpackedSize(copy.get(), PackedSize());
    std::vector<uint8_t> out(claimed ? claimed : lorem_.size(), 0xAB);
    EXPECT_EQ(ResourceUnpackTemp(copy.get(), PackedSize()), nullptr);
    EXPECT_FALSE(ResourceUnpack(out.data(), uint32_t(out.size()), copy.get(), PackedSize()));
    EXPECT_EQ(out, std::vector<uint8_t>(out.size(), 0xAB));
    EXPECT_NE(Console::Text().find("Resource"), std::string::npos);
}

const HeaderCase kHeaderCases[] = {
    {"PackedSizePastTheData", 0, 0x7FFFFFFF, -1},
    {"UnpackedSizeAllOnes", 0xFFFFFFFF, 0, -1},
    {"UnpackedSizeAboveLimit", PackedResource::kMaxUnpackedSize + 1, 0, -1},
    {"UnpackedSizeTooSmall", 100, 0, -1},
    {"UnpackedSizeTooLarge", 5000, 0, -1},
    {"StreamHeaderCorrupt", 0, 0, 0},
    {"StreamBodyCorrupt", 0, 0, 20},
    {"PackedSizeShort", 0, 30, -1},
};
INSTANTIATE_TEST_SUITE_P(Cases, ResourceCorrupt, ::testing::ValuesIn(kHeaderCases),
                         [](const ::testing::TestParamInfo<HeaderCase>& info) { return std::string(info.param.name); });

TEST_F(ResourceTest, UnpackRefusesAMismatchedBufferOrNoData) {
    const void* packed = reader_.EntryDataByName("lorem.txt");
    std::vector<uint8_t> out(lorem_.size() + 1);
    EXPECT_FALSE(ResourceUnpack(out.data(), uint32_t(out.size()), packed, PackedSize()));
    EXPECT_FALSE(ResourceUnpack(out.data(), uint32_t(lorem_.size() - 1), packed, PackedSize()));
    EXPECT_FALSE(ResourceUnpack(nullptr, uint32_t(lorem_.size()), packed, PackedSize()));
    EXPECT_NE(Console::Text().find("ResourceUnpack: buffer of"), std::string::npos);
    Console::Clear();
    EXPECT_EQ(ResourceUnpackedSize(nullptr, 10), 0u);
    EXPECT_EQ(ResourceUnpackTemp(packed, 0), nullptr);
    EXPECT_FALSE(ResourceUnpack(out.data(), 1, nullptr, 0));
    EXPECT_NE(Console::Text().find("no resource"), std::string::npos);
}

TEST_F(ResourceTest, LoadPackAddsEveryEntryUnderItsKey) {
    DiskFile::SetRoot(HS_TEST_FIXTURES);
    ResourceManager* rm = GetResourceManager();
    ASSERT_TRUE(rm->LoadPack("resources.pack"));
    EXPECT_EQ(rm->Count(), 7u);  // "shared" is in two groups: one key
    EXPECT_EQ(std::string(static_cast<const char*>(rm->GetDataByName("logo.gim")), rm->GetSizeByName("logo.gim")),
              "LOGO-IMAGE");
    EXPECT_EQ(rm->GetSize(0xC8440F4C), 5u);
    EXPECT_NE(rm->GetDataByName("empty"), nullptr);
    EXPECT_EQ(rm->GetSizeByName("empty"), 0u);
    EXPECT_EQ(rm->GetData(HashName("missing")), nullptr);
    EXPECT_EQ(rm->GetSize(HashName("missing")), 0u);
    // The manager keeps its own copies: the disc file is not needed any more.
    const void* packed = rm->GetDataByName("lorem.txt");
    EXPECT_EQ(ResourceUnpackedSize(packed, rm->GetSizeByName("lorem.txt")), lorem_.size());
}

TEST_F(ResourceTest, LoadPackOfABadFileAddsNothing) {
    TempDir disc;
    std::vector<uint8_t> truncated(pack_.begin(), pack_.end() - 1);
    ASSERT_TRUE(hostcore_test::WriteBytes(disc / "truncated.pack", truncated));
    DiskFile::SetRoot(disc.Path());
    ResourceManager* rm = GetResourceManager();
    rm->Add(1, "x", 1);
    for (const char* path : {"truncated.pack", "missing.pack", "../resources.pack"}) {
        Console::Clear();
        EXPECT_FALSE(rm->LoadPack(path)) << path;
        EXPECT_NE(Console::Text().find(std::string("ResourceManager: cannot load pack \"") + path + "\""),
                  std::string::npos)
            << Console::Text();
    }
    EXPECT_EQ(rm->Count(), 1u);
}

TEST_F(ResourceTest, AddReplacesAndCopies) {
    ResourceManager* rm = GetResourceManager();
    std::string text = "first";
    rm->Add(7, text.data(), uint32_t(text.size()));
    text[0] = 'X';
    EXPECT_EQ(std::string(static_cast<const char*>(rm->GetData(7)), rm->GetSize(7)), "first");
    rm->Add(7, "second!", 7);
    EXPECT_EQ(std::string(static_cast<const char*>(rm->GetData(7)), rm->GetSize(7)), "second!");
    rm->Clear();
    EXPECT_EQ(rm->GetData(7), nullptr);
}

}  // namespace
