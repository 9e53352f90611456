/*
 * Checks that PackReader binds to a well-formed pack, finds its entries by key, name, group and
 * index, and refuses damaged bytes. Most tests start from the fixture pack, which is loaded afresh
 * for each of them; the damage tests copy it, overwrite fields at the PackFormat offsets and hand
 * the copy to Attach. A refused Attach has to leave the reader with no entries, even if it held a
 * good pack before. Console is cleared beforehand, so the errors counted afterwards are the
 * reader's own.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "common/bytes/Bytes.h"
#include "host/Console.h"
#include "host/NameHash.h"
#include "host/PackReader.h"
#include "hostcore/control/ConsoleControl.h"
#include "hostcore_test_util.h"

using namespace PackFormat;

namespace {

// Tells a missing entry from an empty one: null data gives "<absent>", an empty entry gives "".
// The length comes from the entry's size, so the data needs no terminator.
std::string EntryText(const PackReader& r, const char* name) {
    const void* d = r.EntryDataByName(name);
    return d ? std::string(static_cast<const char*>(d), r.EntrySizeByName(name)) : std::string("<absent>");
}

// A pack copied into a heap block of exactly its size, so that any read past
// the end is caught by the address sanitizer.
struct ExactCopy {
    // Copies the first `size` bytes, which must not be more than `bytes` holds; a smaller size
    // makes a truncated pack. For size 0 one byte is allocated and nothing is copied, so the
    // pointer is still not null.
    explicit ExactCopy(const std::vector<uint8_t>& bytes, size_t size)
        : data(new uint8_t[size ? size : 1]), size(uint32_t(size)) {
        if (size) std::memcpy(data.get(), bytes.data(), size);
    }
    std::unique_ptr<uint8_t[]> data;
    uint32_t size;
};

class PackReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        pack_ = hostcore_test::FixturePack();
        // A fatal failure here keeps the test body from running on a pack without content.
        ASSERT_GT(pack_.size(), kHeaderSize) << "fixture pack missing";
        Console::Clear();
    }
    std::vector<uint8_t> pack_;
};

TEST_F(PackReaderTest, FindsEntriesByKeyNameAndGroup) {
    PackReader r;
    EXPECT_FALSE(r.IsAttached());
    ASSERT_TRUE(r.Attach(pack_.data(), uint32_t(pack_.size())));
    EXPECT_EQ(Console::Text(), "");
    EXPECT_EQ(EntryText(r, "logo.gim"), "LOGO-IMAGE");
    // This entry is looked up by its key alone, with no name to hash.
    EXPECT_EQ(std::string(static_cast<const char*>(r.EntryData(0xC8440F4C)), r.EntrySize(0xC8440F4C)), "keyed");
    EXPECT_EQ(EntryText(r, "missing"), "<absent>");
    // Size 0 is also what an empty entry gives, so only the data pointer tells a missing entry
    // from an empty one.
    EXPECT_EQ(r.EntrySizeByName("missing"), 0u);

    // "shared" is in both groups: each group has its own; the whole-pack
    // look-up gives the first group of the table.
    const uint32_t shared = HashName("shared");
    const uint32_t texture = HashName("TEXTURE"), param = HashName("PARAM");
    EXPECT_EQ(
        std::string(static_cast<const char*>(r.GroupEntryData(texture, shared)), r.GroupEntrySize(texture, shared)),
        "texture side");
    EXPECT_EQ(std::string(static_cast<const char*>(r.GroupEntryData(param, shared)), r.GroupEntrySize(param, shared)),
              "param side");
    EXPECT_EQ(r.EntryData(shared), r.GroupEntryData(r.GroupKeyAt(0), shared));
    // A group look-up does not fall back to other groups: "record" is in the pack but not in this
    // group. A group that does not exist gives null as well.
    EXPECT_EQ(r.GroupEntryData(texture, HashName("record")), nullptr);
    EXPECT_EQ(r.GroupEntryData(HashName("SOUND"), shared), nullptr);

    // An empty entry is present, with size 0.
    EXPECT_NE(r.EntryDataByName("empty"), nullptr);
    EXPECT_EQ(r.EntrySizeByName("empty"), 0u);
}

TEST_F(PackReaderTest, WalksEntriesByIndexWithinBounds) {
    PackReader r(pack_.data(), uint32_t(pack_.size()));
    ASSERT_TRUE(r.IsAttached());
    ASSERT_EQ(r.EntryCount(), 8u);
    ASSERT_EQ(r.GroupCount(), 2u);
    for (uint32_t i = 0; i < r.EntryCount(); ++i) {
        // The way from index to keys and back must end at the same entry. The group key is needed
        // for this, because "shared" occurs in two groups and its key alone would find the first
        // one.
        EXPECT_EQ(r.GroupEntryData(r.EntryGroupKeyAt(i), r.EntryKeyAt(i)), r.EntryDataAt(i));
        EXPECT_EQ(r.GroupEntrySize(r.EntryGroupKeyAt(i), r.EntryKeyAt(i)), r.EntrySizeAt(i));
    }
    // With 8 entries the valid indexes are 0 to 7, so 8 is the first one outside. A key of 0 does
    // not prove a bad index, since 0 can be a real group key; the null data pointer does.
    EXPECT_EQ(r.EntryKeyAt(8), 0u);
    EXPECT_EQ(r.EntryDataAt(8), nullptr);
    // The largest index catches a bounds check that adds to it: 0xFFFFFFFF + 1 wraps to 0 and
    // would seem to be in range.
    EXPECT_EQ(r.EntrySizeAt(0xFFFFFFFF), 0u);
    EXPECT_EQ(r.GroupKeyAt(2), 0u);
    EXPECT_EQ(r.EntryGroupKeyAt(8), 0u);
}

TEST_F(PackReaderTest, PointerOnlyAttachUsesThePacksOwnSize) {
    std::vector<uint8_t> padded = pack_;
    // The 64 filler bytes lie behind the pack and must not disturb the reader. Without a length,
    // Attach has only the header's total size to go by, so the caller must really hold that many
    // bytes.
    padded.resize(pack_.size() + 64, 0xEE);
    PackReader r(padded.data());
    ASSERT_TRUE(r.IsAttached());
    EXPECT_EQ(EntryText(r, "logo.gim"), "LOGO-IMAGE");
    std::vector<uint8_t> bad = pack_;
    WriteU32LE(&bad[kOffTotalSize], uint32_t(pack_.size() - 1));  // the last entry ends past it
    EXPECT_FALSE(r.Attach(bad.data()));
    bad[0] = 'X';
    EXPECT_FALSE(r.Attach(bad.data()));
    EXPECT_FALSE(r.Attach(nullptr));
}

TEST_F(PackReaderTest, DetachForgetsThePack) {
    PackReader r(pack_.data(), uint32_t(pack_.size()));
    r.Detach();
    EXPECT_FALSE(r.IsAttached());
    EXPECT_EQ(r.EntryCount(), 0u);
    EXPECT_EQ(r.EntryDataByName("logo.gim"), nullptr);
}

TEST_F(PackReaderTest, EveryTruncationIsRefused) {
    // Runs from no bytes at all to one byte short of the whole. A cut pack is either shorter than
    // its header or shorter than the total size the header states.
    for (size_t len = 0; len < pack_.size(); ++len) {
        ExactCopy copy(pack_, len);
        PackReader r;
        EXPECT_FALSE(r.Attach(copy.data.get(), copy.size)) << len;
        EXPECT_EQ(r.EntryDataByName("logo.gim"), nullptr);
    }
}

// One corruption of the fixture pack and the report it must give.
struct Corruption {
    // Becomes the test's name, so it may hold only letters and digits and must be unique among the
    // cases.
    const char* name;
    // Edits the bytes in place. The cases keep the vector's size, so the damage is in the fields
    // alone.
    std::function<void(std::vector<uint8_t>&)> apply;
    const char* report;
};

void PrintTo(const Corruption& c, std::ostream* os) { *os << c.name; }

// Reads the table's start from the pack's own header, so it must be called before that field is
// damaged. As the cases below use it, a record has its key at +0, its group's key at +4, the data
// offset at +8 and the size at +12.
uint32_t EntryRecordOffset(const std::vector<uint8_t>& p, uint32_t i) {
    return ReadU32LE(&p[kOffEntryTable]) + i * kEntryRecordSize;
}
// In a group record the cases use the key at +0 and the number of entries at +8.
uint32_t GroupRecordOffset(const std::vector<uint8_t>& p, uint32_t g) {
    return ReadU32LE(&p[kOffGroupTable]) + g * kGroupRecordSize;
}

class PackReaderCorrupt : public PackReaderTest, public ::testing::WithParamInterface<Corruption> {};

TEST_P(PackReaderCorrupt, IsReportedAndLeavesTheReaderUnbound) {
    std::vector<uint8_t> bytes = pack_;
    GetParam().apply(bytes);
    // Copied after the damage is done, into a block of exact size, so that a damaged offset or
    // count that is followed too far is caught.
    ExactCopy copy(bytes, bytes.size());
    PackReader r;
    ASSERT_TRUE(r.Attach(pack_.data(), uint32_t(pack_.size())));  // a good pack first: a failed Attach unbinds
    EXPECT_FALSE(r.Attach(copy.data.get(), copy.size));
    EXPECT_FALSE(r.IsAttached());
    EXPECT_EQ(r.EntryCount(), 0u);
    EXPECT_EQ(r.EntryDataByName("logo.gim"), nullptr);
    EXPECT_EQ(r.EntryDataAt(0), nullptr);
    // An error of the run: the pack was given, so the scene needed it.
    ASSERT_EQ(Console::Errors().size(), 1u) << Console::Text();
    // The whole message is compared, so a case fails if another check stops the pack first. The
    // count is asserted before this line because indexing an empty list would be invalid.
    EXPECT_EQ(Console::Errors()[0], std::string("PackReader: corrupt pack (") + GetParam().report + ")");
}

// Each case must trip the check it names before any other. The huge values also test the
// arithmetic: a size of 0xFFFFFFF0 added to the entry's offset passes 32 bits and would wrap to a
// small number, and so would the huge counts times the record size.
INSTANTIATE_TEST_SUITE_P(
    Cases, PackReaderCorrupt,
    ::testing::Values(
        Corruption{"BadMagic", [](std::vector<uint8_t>& p) { p[1] = 'Q'; }, "bad magic"},
        Corruption{"UnknownVersion", [](std::vector<uint8_t>& p) { WriteU32LE(&p[kOffVersion], 99); },
                   "unknown version"},
        Corruption{"TotalSizePastTheData",
                   [](std::vector<uint8_t>& p) { WriteU32LE(&p[kOffTotalSize], uint32_t(p.size() + 1)); },
                   "total size outside the data"},
        Corruption{"HugeGroupCount", [](std::vector<uint8_t>& p) { WriteU32LE(&p[kOffGroupCount], 0x20000000); },
                   "group table outside the pack"},
        Corruption{"HugeEntryCount", [](std::vector<uint8_t>& p) { WriteU32LE(&p[kOffEntryCount], 0xFFFFFFFF); },
                   "entry table outside the pack"},
        Corruption{"EntryTablePastTheEnd",
                   [](std::vector<uint8_t>& p) { WriteU32LE(&p[kOffEntryTable], uint32_t(p.size() - 8)); },
                   "entry table outside the pack"},
        Corruption{"EntryOffsetPastTheEnd",
                   [](std::vector<uint8_t>& p) { WriteU32LE(&p[EntryRecordOffset(p, 2) + 8], uint32_t(p.size())); },
                   "entry data outside the pack"},
        Corruption{"EntrySizePastTheEnd",
                   [](std::vector<uint8_t>& p) { WriteU32LE(&p[EntryRecordOffset(p, 7) + 12], 0xFFFFFFF0); },
                   "entry data outside the pack"},
        Corruption{"GroupRunPastTheEntries",
                   [](std::vector<uint8_t>& p) { WriteU32LE(&p[GroupRecordOffset(p, 1) + 8], 100); },
                   "group outside the entry table"},
        Corruption{"GroupsLeaveAGap",
                   [](std::vector<uint8_t>& p) {
                       // Group 0 gives up its last entry while group 1 still starts where it did,
                       // so one entry lies between the two runs. The runs must follow each other
                       // without a gap.
                       uint32_t g = GroupRecordOffset(p, 0);
                       WriteU32LE(&p[g + 8], ReadU32LE(&p[g + 8]) - 1);
                   },
                   "group outside the entry table"},
        Corruption{"EntriesOutsideEveryGroup",
                   [](std::vector<uint8_t>& p) {
                       // The same cut on the last group leaves no gap between runs, but entry 7
                       // then belongs to no group, which has its own report.
                       uint32_t g = GroupRecordOffset(p, 1);
                       WriteU32LE(&p[g + 8], ReadU32LE(&p[g + 8]) - 1);
                   },
                   "entries outside every group"},
        Corruption{"EntryNamesAnotherGroup",
                   [](std::vector<uint8_t>& p) { WriteU32LE(&p[EntryRecordOffset(p, 0) + 4], 1); },
                   "entry outside its group"},
        Corruption{"EntryKeysOutOfOrder",
                   [](std::vector<uint8_t>& p) {
                       // Entry 1 gets the key of entry 0, so the keys are equal, not descending:
                       // keys within a group must strictly rise, and a duplicate counts as out of
                       // order.
                       WriteU32LE(&p[EntryRecordOffset(p, 1)], ReadU32LE(&p[EntryRecordOffset(p, 0)]));
                   },
                   "entry keys out of order"},
        Corruption{"GroupKeysOutOfOrder",
                   [](std::vector<uint8_t>& p) {
                       WriteU32LE(&p[GroupRecordOffset(p, 1)], ReadU32LE(&p[GroupRecordOffset(p, 0)]));
                   },
                   "group keys out of order"}),
    [](const ::testing::TestParamInfo<Corruption>& info) { return std::string(info.param.name); });

// Null data is refused without a report, whatever length is given, while data that is too short is
// an error.
TEST(PackReader, RefusesNullAndTinyInput) {
    Console::Clear();
    PackReader r;
    EXPECT_FALSE(r.Attach(nullptr, 100));
    EXPECT_FALSE(r.Attach(nullptr));
    EXPECT_TRUE(Console::Errors().empty()) << "no data is the scene's empty resource";
    // The array has the full header size and the right magic, but Attach is told of 4 bytes, so
    // only the length can be the reason for the refusal.
    uint8_t header[kHeaderSize] = {'H', 'P', 'A', 'K'};
    EXPECT_FALSE(r.Attach(header, 4));
    ASSERT_EQ(Console::Errors().size(), 1u);
    EXPECT_NE(Console::Errors()[0].find("shorter than its header"), std::string::npos);
}

TEST(PackReader, AcceptsAnEmptyPack) {
    uint8_t p[kHeaderSize] = {};
    WriteU32LE(p + kOffMagic, kMagic);
    WriteU32LE(p + kOffVersion, kVersion);
    WriteU32LE(p + kOffTotalSize, kHeaderSize);
    // Both tables start at the end of the pack. That is allowed because the zeroed header leaves
    // both counts at 0, so the tables take no bytes.
    WriteU32LE(p + kOffGroupTable, kHeaderSize);
    WriteU32LE(p + kOffEntryTable, kHeaderSize);
    PackReader r;
    ASSERT_TRUE(r.Attach(p, sizeof p));
    EXPECT_EQ(r.EntryCount(), 0u);
    EXPECT_EQ(r.EntryData(0), nullptr);
}

}  // namespace
