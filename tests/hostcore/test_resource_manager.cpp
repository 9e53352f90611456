/*
 * Exercises the path a resource takes from a pack on disc to the bytes a scene uses: loading
 * copies pack entries into a keyed store, the unpack calls turn them into plain data in a caller's
 * buffer, a temporary area or an owned block, and a reader may then open a pack nested inside.
 * Damaged input is fed in at each stage, and the tests check both that nothing is delivered and
 * that the report names the source. The store, console log, disc root and temporary area are
 * global, so the fixtures reset them and tests clear the console before counting errors.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "common/bytes/Bytes.h"
#include "host/Console.h"
#include "host/DiskFile.h"
#include "host/NameHash.h"
#include "host/PackReader.h"
#include "host/ResourceManager.h"
#include "host/Trace.h"
#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/DiskControl.h"
#include "hostcore/control/ResourceControl.h"
#include "hostcore/control/StandIn.h"
#include "hostcore/tools/packwriter/PackWriter.h"
#include "hostcore_test_util.h"
#include "test_paths.h"

using hostcore_test::ReadBytes;
using hostcore_test::TempDir;

namespace {

// Holds the fixture pack in memory with a reader attached to it, plus the unpacked text to compare
// against. Tests that damage data work on copies, because reader_ was attached to the bytes of
// pack_.
class ResourceTest : public ::testing::Test {
protected:
    // The disc root is saved before a test can change it, and the store and console start empty so
    // that exact counts and messages can be checked.
    void SetUp() override {
        pack_ = hostcore_test::FixturePack();
        ASSERT_TRUE(reader_.Attach(pack_.data(), uint32_t(pack_.size())));
        lorem_ = ReadBytes(std::string(HS_TEST_SOURCES) + "/lorem.txt");
        ASSERT_FALSE(lorem_.empty());
        savedRoot_ = DiskControl::Root();
        ResourceControl::Clear();
        Console::Clear();
    }
    // GoogleTest runs this even when an assertion ended the test early, so the next test does not
    // inherit a root pointing at a deleted temporary directory.
    void TearDown() override {
        ResourceFreeTemp();
        ResourceControl::Clear();
        DiskControl::SetRoot(savedRoot_);
    }
    // The packed fixture entry, copied into a block of exactly `len` bytes.
    std::unique_ptr<uint8_t[]> PackedCopy(uint32_t len) const {
        // The exact size lets a memory checker catch a read of even one byte past `len`. `len`
        // must not exceed PackedSize(), since that many bytes are copied from the entry.
        std::unique_ptr<uint8_t[]> copy(new uint8_t[len ? len : 1]);
        std::memcpy(copy.get(), reader_.EntryDataByName("lorem.txt"), len);
        return copy;
    }
    // The stored size, header included; lorem_.size() is the unpacked size.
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
    // This size is what a caller must allocate: ResourceUnpack accepts only a buffer of exactly
    // that length.
    ASSERT_EQ(ResourceUnpackedSize(packed, PackedSize()), lorem_.size());

    std::vector<uint8_t> out(lorem_.size());
    ASSERT_TRUE(ResourceUnpack(out.data(), uint32_t(out.size()), packed, PackedSize()));
    EXPECT_EQ(out, lorem_);

    // The temporary variant finds its own room, so it returns a pointer rather than a success
    // flag. TearDown releases it.
    const uint8_t* temp = static_cast<const uint8_t*>(ResourceUnpackTemp(packed, PackedSize()));
    ASSERT_NE(temp, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(temp, temp + lorem_.size()), lorem_);
    // Success must be silent: the whole log is compared, not only its errors.
    EXPECT_EQ(Console::Text(), "");
}

TEST_F(ResourceTest, PlainEntriesAreTakenAsTheyAre) {
    const void* plain = reader_.EntryDataByName("lorem_plain");
    uint32_t size = reader_.EntrySizeByName("lorem_plain");
    ASSERT_EQ(size, lorem_.size());
    // Data without the packed magic counts as plain, so its unpacked size is simply the size
    // passed in and unpacking is a copy.
    EXPECT_EQ(ResourceUnpackedSize(plain, size), size);
    std::vector<uint8_t> out(size);
    ASSERT_TRUE(ResourceUnpack(out.data(), size, plain, size));
    EXPECT_EQ(out, lorem_);
    // Short plain data (less than a packed header) is plain too.
    const uint8_t two[2] = {'H', 'S'};
    // These are the first two letters of the magic "HSZ1". Two bytes cannot hold the full mark, so
    // they must not be reported as a broken packed resource.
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
    // The first block is checked only after the second was made, which shows that a later unpack
    // neither moves nor overwrites an earlier one.
    EXPECT_EQ(std::memcmp(a, lorem_.data(), lorem_.size()), 0);
    EXPECT_EQ(std::memcmp(b, "LOGO-IMAGE", 10), 0);
    // Both pointers are dead from here on.
    ResourceFreeTemp();
    ResourceFreeTemp();  // twice is harmless
}

TEST_F(ResourceTest, EveryTruncatedPackedResourceIsAnError) {
    // The 0xAB fill makes any partial write visible. One comparison after the loop is enough,
    // because no length may touch the buffer.
    std::vector<uint8_t> out(lorem_.size(), 0xAB);
    // Starts at 4 because fewer bytes cannot hold the magic and would be taken as plain data. From
    // 4 on the data is recognised as packed, so each missing byte must be an error.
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

// One way to damage a good packed entry. Zero means "leave the field", so a case cannot ask for a
// size of zero.
struct HeaderCase {
    const char* name;
    uint32_t unpacked;  // 0: keep
    uint32_t packed;    // 0: keep
    int flipByte;       // stream byte to corrupt, -1 none
};

// GoogleTest finds this by argument type and prints the case's name on failure instead of the raw
// bytes of the struct. It has to stay in the same namespace as HeaderCase.
void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.name; }

class ResourceCorrupt : public ResourceTest, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(ResourceCorrupt, GivesNothingAndLeavesTheBufferAlone) {
    const HeaderCase& c = GetParam();
    std::unique_ptr<uint8_t[]> copy = PackedCopy(PackedSize());
    // The packed header keeps the unpacked size at byte 4 and the packed size at byte 8, after the
    // magic.
    if (c.unpacked) WriteU32LE(copy.get() + 4, c.unpacked);
    if (c.packed) WriteU32LE(copy.get() + 8, c.packed);
    // The index counts from the start of the compressed stream, so the header stays intact. XOR
    // with a non-zero value always changes the byte.
    if (c.flipByte >= 0) copy[PackedResource::kHeaderSize + c.flipByte] ^= 0x5A;
    uint32_t claimed = ResourceUnpackedSize(copy.get(), PackedSize());
    // The buffer matches the claimed size where there is one, so the call is not refused merely
    // for a wrong buffer length and reaches the deeper checks. A rejected header gives 0 and falls
    // back to the true size; were 0xFFFFFFFF passed through instead, this would try to allocate
    // almost 4 GiB.
    std::vector<uint8_t> out(claimed ? claimed : lorem_.size(), 0xAB);
    EXPECT_EQ(ResourceUnpackTemp(copy.get(), PackedSize()), nullptr);
    EXPECT_FALSE(ResourceUnpack(out.data(), uint32_t(out.size()), copy.get(), PackedSize()));
    EXPECT_EQ(out, std::vector<uint8_t>(out.size(), 0xAB));
    // Different cases fail in different checks, so only the common start of the messages is looked
    // for.
    EXPECT_NE(Console::Text().find("Resource"), std::string::npos);
}

// The 100 and 5000 cases are wrong only while lorem.txt is neither of those lengths. Both pass as
// headers, so the mismatch has to show when the stream is unpacked.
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
// Each case's name ends up in the test name, so it must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, ResourceCorrupt, ::testing::ValuesIn(kHeaderCases),
                         [](const ::testing::TestParamInfo<HeaderCase>& info) { return std::string(info.param.name); });

TEST_F(ResourceTest, UnpackRefusesAMismatchedBufferOrNoData) {
    const void* packed = reader_.EntryDataByName("lorem.txt");
    std::vector<uint8_t> out(lorem_.size() + 1);
    // The length must match exactly: one byte too many is refused just like one too few.
    EXPECT_FALSE(ResourceUnpack(out.data(), uint32_t(out.size()), packed, PackedSize()));
    EXPECT_FALSE(ResourceUnpack(out.data(), uint32_t(lorem_.size() - 1), packed, PackedSize()));
    EXPECT_FALSE(ResourceUnpack(nullptr, uint32_t(lorem_.size()), packed, PackedSize()));
    EXPECT_NE(Console::Text().find("ResourceUnpack: buffer of"), std::string::npos);
    Console::Clear();
    EXPECT_EQ(ResourceUnpackedSize(nullptr, 10), 0u);
    // A size of zero counts as no resource, even with a valid pointer.
    EXPECT_EQ(ResourceUnpackTemp(packed, 0), nullptr);
    EXPECT_FALSE(ResourceUnpack(out.data(), 1, nullptr, 0));
    EXPECT_NE(Console::Text().find("no resource"), std::string::npos);
}

TEST_F(ResourceTest, LoadPackAddsEveryEntryUnderItsKey) {
    DiskControl::SetRoot(HS_TEST_FIXTURES);
    ResourceManager* rm = GetResourceManager();
    ASSERT_TRUE(ResourceControl::LoadPack("resources.pack"));
    EXPECT_EQ(ResourceControl::Count(), 7u);  // "shared" is in two groups: one key
    EXPECT_EQ(std::string(static_cast<const char*>(rm->GetDataByName("logo.gim")), rm->GetSizeByName("logo.gim")),
              "LOGO-IMAGE");
    // Looked up by number alone: the store is keyed by 32-bit values, and the ByName calls are
    // another way to reach the same entries.
    EXPECT_EQ(rm->GetSize(0xC8440F4C), 5u);
    // An empty entry has a non-null pointer and size 0, while a missing one has a null pointer and
    // size 0. Only the pointer tells them apart.
    EXPECT_NE(rm->GetDataByName("empty"), nullptr);
    EXPECT_EQ(rm->GetSizeByName("empty"), 0u);
    EXPECT_EQ(rm->GetData(HashName("missing")), nullptr);
    EXPECT_EQ(rm->GetSize(HashName("missing")), 0u);
    // The manager keeps its own copies: the disc file is not needed any more.
    const void* packed = rm->GetDataByName("lorem.txt");
    // The store holds the entry still packed. Loading does not unpack it; the scene does that
    // through the unpack calls.
    EXPECT_EQ(ResourceUnpackedSize(packed, rm->GetSizeByName("lorem.txt")), lorem_.size());
    // Asking for the missing name above must not have logged an error.
    EXPECT_TRUE(Console::Errors().empty());
}

TEST_F(ResourceTest, LoadPackOfABadFileIsAnErrorAndAddsNothing) {
    TempDir disc;
    // With one byte gone the header still claims the full length, which now lies beyond the data.
    std::vector<uint8_t> truncated(pack_.begin(), pack_.end() - 1);
    ASSERT_TRUE(hostcore_test::WriteBytes(disc / "truncated.pack", truncated));
    // Writing a file below it makes "dir.pack" a directory, a path that exists but cannot be read
    // as a file.
    ASSERT_TRUE(hostcore_test::WriteText(disc / "dir.pack/x", "x"));
    DiskControl::SetRoot(disc.Path());
    // Present before the failed loads and counted after them, so a load that cleared or added to
    // the store would show.
    ResourceControl::Add(1, "x", 1);
    const std::pair<const char*, const char*> cases[] = {
        {"truncated.pack", "it is not a valid pack (total size outside the data)"},
        {"missing.pack", "the file cannot be read"},
        {"dir.pack", "the file cannot be read"},
        {"../resources.pack", "the file cannot be read"},
    };
    for (const auto& c : cases) {
        Console::Clear();
        EXPECT_FALSE(ResourceControl::LoadPack(c.first)) << c.first;
        // Exactly one error per failure: a second report from a lower layer would break this.
        ASSERT_EQ(Console::Errors().size(), 1u) << c.first << Console::Text();
        EXPECT_EQ(Console::Errors()[0],
                  std::string("ResourceManager: cannot load pack \"") + c.first + "\": " + c.second);
    }
    EXPECT_EQ(ResourceControl::Count(), 1u);
}

// Damage that keeps the pack's structure: only the checksum tells.
TEST_F(ResourceTest, LoadPackRefusesAPackWhoseBytesChanged) {
    TempDir disc;
    DiskControl::SetRoot(disc.Path());
    const std::string logo = "LOGO-IMAGE";
    // Finds the logo's bytes inside the pack. If they were absent the result would equal the
    // pack's size, which the next check rejects.
    const size_t at = std::search(pack_.begin(), pack_.end(), logo.begin(), logo.end()) - pack_.begin();
    ASSERT_LT(at, pack_.size());
    const uint32_t entryTable = ReadU32LE(&pack_[PackFormat::kOffEntryTable]);
    // The lambdas capture nothing so that they convert to plain function pointers; the positions
    // they need therefore come in as arguments. Swapping 'L' and 'O' keeps the same set of bytes,
    // which a simple sum would miss, and t + 12 is the size field of the first entry.
    const struct {
        const char* name;
        void (*damage)(std::vector<uint8_t>& p, size_t logoAt, uint32_t entryTable);
    } cases[] = {
        {"swapped", [](std::vector<uint8_t>& p, size_t a, uint32_t) { std::swap(p[a], p[a + 1]); }},
        {"zeroed", [](std::vector<uint8_t>& p, size_t a,
                      uint32_t) { std::fill(p.begin() + long(a), p.begin() + long(a) + 10, uint8_t(0)); }},
        {"zero size", [](std::vector<uint8_t>& p, size_t, uint32_t t) { WriteU32LE(&p[t + 12], 0); }},
        {"checksum", [](std::vector<uint8_t>& p, size_t, uint32_t) { p[PackFormat::kOffChecksum] ^= 1; }},
    };
    const size_t before = ResourceControl::Count();
    for (const auto& c : cases) {
        // Damage starts from a good copy each time, so the cases do not add up.
        std::vector<uint8_t> damaged = pack_;
        c.damage(damaged, at, entryTable);
        ASSERT_TRUE(hostcore_test::WriteBytes(disc / "damaged.pack", damaged));
        Console::Clear();
        EXPECT_FALSE(ResourceControl::LoadPack("damaged.pack")) << c.name;
        ASSERT_EQ(Console::Errors().size(), 1u) << c.name << Console::Text();
        // The checksum message is expected in all cases: a structural message here would mean the
        // damage had been found by another check.
        EXPECT_EQ(Console::Errors()[0],
                  "ResourceManager: cannot load pack \"damaged.pack\": it is not a valid pack "
                  "(checksum mismatch: its bytes are damaged)")
            << c.name;
        EXPECT_EQ(ResourceControl::Count(), before) << c.name;
    }
}

TEST_F(ResourceTest, AddReplacesAndCopies) {
    ResourceManager* rm = GetResourceManager();
    std::string text = "first";
    ResourceControl::Add(7, text.data(), uint32_t(text.size()));
    // Changing the source after Add proves that the store kept its own copy.
    text[0] = 'X';
    EXPECT_EQ(std::string(static_cast<const char*>(rm->GetData(7)), rm->GetSize(7)), "first");
    // The same key again replaces both bytes and length, here from 5 to 7, instead of being
    // refused or kept beside the old one.
    ResourceControl::Add(7, "second!", 7);
    EXPECT_EQ(std::string(static_cast<const char*>(rm->GetData(7)), rm->GetSize(7)), "second!");
    ResourceControl::Clear();
    EXPECT_EQ(rm->GetData(7), nullptr);
}

// Resources the scene asks for that do not open: the run gets an error that
// names the resource and its pack; an absent one is not an error.
class ResourceErrorTest : public ResourceTest {
protected:
    // Fixed numbers rather than hashed names, so the expected messages can spell the key out as
    // 0x0000A001.
    static constexpr uint32_t kNested = 0x0000A001, kPacked = 0x0000A002, kPlain = 0x0000A003;

    // res/test.pack on a fresh disc with the given entries, loaded.
    void LoadDisc(std::vector<PackWriter::Entry> entries) {
        // A failed assertion in a helper leaves only the helper, so the calling test runs on with
        // an incomplete store. The third field of an entry, when true, has the writer compress it.
        ASSERT_TRUE(hostcore_test::WriteBytes(disc_ / "res/test.pack", PackWriter::Build(std::move(entries))));
        DiskControl::SetRoot(disc_.Path());
        ASSERT_TRUE(ResourceControl::LoadPack("res/test.pack"));
        // Anything logged while loading is dropped so that tests can count errors from zero.
        Console::Clear();
    }
    static std::vector<uint8_t> Text(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }
    static std::vector<uint8_t> CorruptStream() {
        std::vector<uint8_t> packed = PackWriter::Compress(Text(std::string(200, 'a')));
        // Only the stream is damaged. The magic and both sizes still hold, so the fault cannot be
        // found before unpacking.
        packed[PackedResource::kHeaderSize + 4] ^= 0x5A;
        return packed;
    }

    TempDir disc_;
};

TEST_F(ResourceErrorTest, AGoodNestedPackAndPackedEntryOpenWithoutErrors) {
    LoadDisc({{kNested, PackWriter::Build({{1, Text("inner")}})}, {kPacked, Text("hello"), true}});
    ResourceManager* rm = GetResourceManager();
    PackReader nested;
    ASSERT_TRUE(nested.Attach(rm->GetData(kNested), rm->GetSize(kNested)));
    EXPECT_EQ(nested.EntrySize(1), 5u);
    const char* text = static_cast<const char*>(ResourceUnpackTemp(rm->GetData(kPacked), rm->GetSize(kPacked)));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text, 5), "hello");
    // The control for the failure tests below: the same route with good data logs no error.
    EXPECT_TRUE(Console::Errors().empty()) << Console::Text();
}

TEST_F(ResourceErrorTest, ACorruptNestedPackIsAnErrorNamingItsKeyAndFile) {
    std::vector<uint8_t> inner = PackWriter::Build({{1, Text("inner")}});
    // The pack has one entry but now claims nine, so its entry table would run past the end. The
    // outer pack is built afterwards around the damaged bytes, and therefore loads without
    // complaint.
    WriteU32LE(&inner[PackFormat::kOffEntryCount], 9);
    LoadDisc({{kNested, inner}});
    PackReader nested;
    EXPECT_FALSE(nested.Attach(GetResourceManager()->GetData(kNested), GetResourceManager()->GetSize(kNested)));
    ASSERT_EQ(Console::Errors().size(), 1u) << Console::Text();
    EXPECT_EQ(Console::Errors()[0],
              "PackReader: corrupt pack (entry table outside the pack) in resource 0x0000A001 of res/test.pack");
    // The full log carries the "error: " prefix, whereas Errors() returns the message without it.
    EXPECT_NE(Console::Text().find("error: PackReader: corrupt pack"), std::string::npos);
}

// A pack nested in a resource that reaches the scene through hostcore's
// unpacking, into hostcore's block or a copy in the scene's own memory,
// packed on the disc or plain: a fault names the resource and its file.
TEST_F(ResourceErrorTest, ANestedPackInsideAnUnpackedOrCopiedResourceNamesWhereItCameFrom) {
    // These 32 characters are long enough for a pack header. Shorter text would be refused for its
    // length before its magic was looked at.
    const std::string text = "not a pack at all, packed or not";
    LoadDisc({{kPacked, Text(text), true}, {kPlain, Text(text)}});
    ResourceManager* rm = GetResourceManager();
    // Reused by both copying cases, so the second must replace the remembered origin: the report
    // has to name A003, not the earlier A002.
    std::vector<uint8_t> copy(text.size());
    const struct {
        uint32_t key;
        bool temp;
        const char* where;
    } cases[] = {{kPacked, true, "unpacked resource 0x0000A002 of res/test.pack"},
                 {kPacked, false, "copy of resource 0x0000A002 of res/test.pack"},
                 {kPlain, false, "copy of resource 0x0000A003 of res/test.pack"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        Console::Clear();
        void* bytes = copy.data();
        if (c.temp)
            bytes = ResourceUnpackTemp(rm->GetData(c.key), rm->GetSize(c.key));
        else
            ASSERT_TRUE(ResourceUnpack(bytes, uint32_t(copy.size()), rm->GetData(c.key), rm->GetSize(c.key)));
        ASSERT_NE(bytes, nullptr);
        PackReader nested;
        EXPECT_FALSE(nested.Attach(bytes, uint32_t(text.size())));
        ASSERT_EQ(Console::Errors().size(), 1u) << Console::Text();
        // "unpacked resource" stands for a block hostcore allocated and "copy of resource" for the
        // caller's own memory; the key and file must survive either route.
        EXPECT_EQ(Console::Errors()[0], std::string("PackReader: corrupt pack (bad magic) in ") + c.where);
    }
}

TEST_F(ResourceErrorTest, ACorruptPackedEntryIsAnErrorForEveryUnpackCall) {
    // No compress flag here: the bytes are already in packed form and are stored as given.
    LoadDisc({{kPacked, CorruptStream()}});
    ResourceManager* rm = GetResourceManager();
    const void* data = rm->GetData(kPacked);
    const uint32_t size = rm->GetSize(kPacked);
    std::vector<uint8_t> out(200);
    EXPECT_EQ(ResourceUnpackTemp(data, size), nullptr);
    EXPECT_FALSE(ResourceUnpack(out.data(), 200, data, size));
    // Each call reports under its own name, in call order, so one bad resource used twice gives
    // two errors.
    EXPECT_EQ(Console::Errors(),
              (std::vector<std::string>{
                  "ResourceUnpackTemp: packed resource is corrupt (resource 0x0000A002 of res/test.pack)",
                  "ResourceUnpack: packed resource is corrupt (resource 0x0000A002 of res/test.pack)"}));
    // A header that does not hold: the size query reports it too.
    std::vector<uint8_t> shortHeader = {'H', 'S', 'Z', '1', 0, 0};
    // Six bytes hold the whole magic but not the header, so this is a broken packed resource, not
    // plain data. It was added directly rather than loaded, so its message has no file name.
    ResourceControl::Add(kPlain, shortHeader.data(), uint32_t(shortHeader.size()));
    Console::Clear();
    EXPECT_EQ(ResourceUnpackedSize(rm->GetData(kPlain), rm->GetSize(kPlain)), 0u);
    ASSERT_EQ(Console::Errors().size(), 1u);
    EXPECT_EQ(Console::Errors()[0],
              "ResourceUnpackedSize: packed resource of 6 bytes is shorter than its header (resource 0x0000A003)");
}

// A damaged pack nested in a resource of a disc pack: the report names the
// disc file, the resource and the entry's key.
TEST_F(ResourceErrorTest, AnEntryInsideAResourceIsNamedByItsKey) {
    LoadDisc({{kNested, PackWriter::Build({{1, Text("an entry that is not a pack either")}})}});
    ResourceManager* rm = GetResourceManager();
    PackReader outer;
    // The reader for the intermediate pack opens without error, because it does not judge what its
    // entries contain.
    ASSERT_TRUE(outer.Attach(rm->GetData(kNested), rm->GetSize(kNested)));
    PackReader inner;
    EXPECT_FALSE(inner.Attach(outer.EntryData(1), outer.EntrySize(1)));
    ASSERT_EQ(Console::Errors().size(), 1u) << Console::Text();
    EXPECT_EQ(Console::Errors()[0],
              "PackReader: corrupt pack (bad magic) in entry 0x00000001 of resource 0x0000A001 of res/test.pack");
    // Inside the entry, the offset is the entry's own.
    Console::Clear();
    // The entry is 34 bytes long, so 31 are left from here, one fewer than a pack header. The
    // length is checked before the magic, which is why the message differs from the one above.
    EXPECT_FALSE(inner.Attach(static_cast<const uint8_t*>(outer.EntryData(1)) + 3, outer.EntrySize(1) - 3));
    ASSERT_EQ(Console::Errors().size(), 1u) << Console::Text();
    EXPECT_EQ(Console::Errors()[0],
              "PackReader: corrupt pack (shorter than its header) in entry 0x00000001 of resource 0x0000A001 of "
              "res/test.pack at +3");
}

// A pack a scene opens by its pointer alone: its header's claims are held to
// what holds it (the resource, the entry of one, a copy, an unpack area), for
// every damaged field; a huge total size once let the look-ups read past the
// resource. Each holder is of exactly its size, so a read past it is caught.
TEST_F(ResourceErrorTest, ANestedPackOpenedByItsPointerIsBoundedByWhatHoldsIt) {
    const std::vector<uint8_t> good = PackWriter::Build({{1, Text("inner one")}, {2, Text("inner two")}});
    const uint32_t size = uint32_t(good.size());
    // The intact row writes the version the pack already has and serves as the control. The last
    // row starts its table inside the pack but leaves only 8 bytes, too few for even one entry.
    // The very large counts guard against 32-bit wrap-around: 0x20000000 times 8 is exactly 2^32,
    // which would look like an empty table.
    const struct {
        const char* name;
        uint32_t field;
        uint32_t value;
        const char* report;  // "" for a pack that opens
    } damages[] = {
        {"intact", PackFormat::kOffVersion, PackFormat::kVersion, ""},
        {"bad magic", PackFormat::kOffMagic, 0x4B415049, "bad magic"},
        {"version", PackFormat::kOffVersion, 3, "unknown version"},
        {"huge total size", PackFormat::kOffTotalSize, 0xFFFFFFF0, "total size outside the data"},
        {"total size one past", PackFormat::kOffTotalSize, size + 1, "total size outside the data"},
        {"total size below the header", PackFormat::kOffTotalSize, 5, "total size outside the data"},
        {"huge group count", PackFormat::kOffGroupCount, 0x20000000, "group table outside the pack"},
        {"group table past the end", PackFormat::kOffGroupTable, size, "group table outside the pack"},
        {"huge entry count", PackFormat::kOffEntryCount, 0xFFFFFFFF, "entry table outside the pack"},
        {"entry table past the end", PackFormat::kOffEntryTable, size - 8, "entry table outside the pack"},
    };
    std::vector<PackWriter::Entry> disc;
    // Every damage gets a key in three ranges, told apart by the leading digit: 0xB003, 0xC003 and
    // 0xD003 carry the same damaged pack, held in three ways.
    for (uint32_t d = 0; d < sizeof damages / sizeof damages[0]; ++d) {
        std::vector<uint8_t> inner = good;
        WriteU32LE(&inner[damages[d].field], damages[d].value);
        disc.push_back({0xB000 + d, inner});                                            // a resource
        disc.push_back({0xC000 + d, inner, true});                                      // packed on the disc
        disc.push_back({0xD000 + d, PackWriter::Build({{7, Text("x")}, {9, inner}})});  // an entry of one
    }
    LoadDisc(disc);
    ResourceManager* rm = GetResourceManager();
    for (uint32_t d = 0; d < sizeof damages / sizeof damages[0]; ++d) {
        const auto& damage = damages[d];
        // Room for "0x", eight digits and the closing zero. For damage 3 the strings are
        // 0x0000B003, 0x0000C003 and 0x0000D003.
        char key[3][11];
        for (int k = 0; k < 3; ++k) std::snprintf(key[k], sizeof key[k], "0x%08X", 0xB000 + 0x1000 * k + d);
        // Must stay alive while the holders are tried, since one of them is a pointer obtained
        // from it.
        PackReader outer(rm->GetData(0xD000 + d), rm->GetSize(0xD000 + d));
        ASSERT_TRUE(outer.IsAttached());
        std::vector<uint8_t> copy(size);
        ASSERT_TRUE(ResourceUnpack(copy.data(), size, rm->GetData(0xC000 + d), rm->GetSize(0xC000 + d)));
        // This block belongs to the test and is given back at the end of the round.
        void* alloc = ResourceUnpackAlloc(rm->GetData(0xC000 + d), rm->GetSize(0xC000 + d));
        const struct {
            const void* pack;
            std::string where;
        } holders[] = {
            {rm->GetData(0xB000 + d), std::string("resource ") + key[0] + " of res/test.pack"},
            {outer.EntryData(9), std::string("entry 0x00000009 of resource ") + key[2] + " of res/test.pack"},
            {copy.data(), std::string("copy of resource ") + key[1] + " of res/test.pack"},
            {ResourceUnpackTemp(rm->GetData(0xC000 + d), rm->GetSize(0xC000 + d)),
             std::string("unpacked resource ") + key[1] + " of res/test.pack"},
            {alloc, std::string("unpacked resource ") + key[1] + " of res/test.pack"},
        };
        for (const auto& h : holders) {
            SCOPED_TRACE(std::string(damage.name) + " in " + h.where);
            ASSERT_NE(h.pack, nullptr);
            Console::Clear();
            // No size is passed, so the limit has to come from what hostcore knows about the
            // memory the pointer lies in, not from the header's own total size.
            PackReader nested(h.pack);
            // The intact pack must open from every holder, otherwise the refusals would prove
            // nothing. Reading the second entry shows that its tables are usable.
            if (!*damage.report) {
                ASSERT_TRUE(nested.IsAttached()) << Console::Text();
                EXPECT_EQ(std::string(static_cast<const char*>(nested.EntryData(2)), nested.EntrySize(2)), "inner two");
                continue;
            }
            EXPECT_FALSE(nested.IsAttached());
            // A reader that failed to attach answers look-ups with null instead of following the
            // damaged tables.
            EXPECT_EQ(nested.EntryData(2), nullptr);
            ASSERT_EQ(Console::Errors().size(), 1u) << Console::Text();
            EXPECT_EQ(Console::Errors()[0],
                      std::string("PackReader: corrupt pack (") + damage.report + ") in " + h.where);
        }
        ResourceFree(alloc);
        // Freed each round so the unpacked areas do not pile up over the damages. The pointers in
        // `holders` are not used after this.
        ResourceFreeTemp();
    }
}

TEST_F(ResourceErrorTest, AnAbsentResourceIsNotAnError) {
    // The second key has its top bit set, which checks below that keys are printed as unsigned
    // numbers.
    LoadDisc({{kPlain, Text("plain")}, {0xFEDCBA98u, Text("high")}});
    ResourceManager* rm = GetResourceManager();
    PackReader nested;
    // A missing key gives a null pointer and size 0. Passing these straight on must fail quietly,
    // so a scene can probe for optional resources.
    EXPECT_FALSE(nested.Attach(rm->GetData(0x1234), rm->GetSize(0x1234)));
    EXPECT_EQ(ResourceUnpackTemp(rm->GetData(0x1234), rm->GetSize(0x1234)), nullptr);
    EXPECT_EQ(ResourceUnpackedSize(nullptr, 0), 0u);
    EXPECT_TRUE(Console::Errors().empty()) << Console::Text();
    // Memory hostcore did not hand out is described as nothing.
    uint8_t local[4] = {};
    EXPECT_EQ(ResourceControl::Describe(local), "");
    EXPECT_EQ(ResourceControl::Describe(nullptr), "");
    EXPECT_EQ(ResourceControl::Describe(rm->GetData(kPlain)), "resource 0x0000A003 of res/test.pack");
    EXPECT_EQ(ResourceControl::Describe(rm->GetData(0xFEDCBA98u)), "resource 0xFEDCBA98 of res/test.pack");
}

}  // namespace

namespace {

TEST_F(ResourceTest, UnpackAllocGivesABlockOfItsOwnUntilFreed) {
    void* packed = ResourceUnpackAlloc(reader_.EntryDataByName("lorem.txt"), PackedSize());
    const std::vector<uint8_t> plain = {1, 2, 3};
    // Plain data gets a block of its own too, so the caller can free the result the same way
    // whether or not it was packed.
    void* copy = ResourceUnpackAlloc(plain.data(), uint32_t(plain.size()));
    ASSERT_NE(packed, nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(0, std::memcmp(packed, lorem_.data(), lorem_.size()));
    EXPECT_EQ(0, std::memcmp(copy, plain.data(), plain.size()));
    ResourceFreeTemp();  // the temporary area is another matter
    // Freeing the temporary area must neither release these blocks nor change the count; each one
    // needs its own ResourceFree.
    EXPECT_EQ(2u, ResourceControl::LiveAllocBlocks());
    EXPECT_EQ(0, std::memcmp(packed, lorem_.data(), lorem_.size()));
    ResourceFree(packed);
    ResourceFree(copy);
    // Null is accepted and leaves the count alone, so a caller may pass on the result of a failed
    // allocation.
    ResourceFree(nullptr);
    EXPECT_EQ(0u, ResourceControl::LiveAllocBlocks());
}

// The trace forgets a freed block's address: whatever the heap puts there
// next gets an id of its own, so ids do not follow the allocator's reuse.
TEST_F(ResourceTest, AFreedBlocksAddressGetsANewTraceId) {
    const std::vector<uint8_t> plain = {1, 2, 3};
    void* block = ResourceUnpackAlloc(plain.data(), uint32_t(plain.size()));
    void* temp = ResourceUnpackTemp(plain.data(), uint32_t(plain.size()));
    ASSERT_NE(block, nullptr);
    ASSERT_NE(temp, nullptr);
    auto id = [](const void* p) { return HostTrace::Value(p).i; };
    const int64_t blockId = id(block), tempId = id(temp);
    // While a block lives, its address keeps the same id; otherwise the inequalities below would
    // hold for any address.
    EXPECT_EQ(blockId, id(block));
    ResourceFree(block);
    ResourceFreeTemp();
    // Only the address is handed over here; the test does not read the freed block. Without the
    // forgetting, the old id would come back.
    EXPECT_NE(blockId, id(block));
    EXPECT_NE(tempId, id(temp));
}

TEST_F(ResourceTest, UnpackAllocOfNothingOrACorruptResourceGivesNull) {
    EXPECT_EQ(nullptr, ResourceUnpackAlloc(nullptr, 0));
    std::unique_ptr<uint8_t[]> cut = PackedCopy(PackedSize() - 1);
    // The size field is set to the uncut length while one byte fewer is present, so the claim
    // reaches past the block.
    WriteU32LE(cut.get() + 8, PackedSize());  // claims more than is there
    EXPECT_EQ(nullptr, ResourceUnpackAlloc(cut.get(), PackedSize() - 1));
    // A failed call must not leave its block behind, as the caller received no pointer to free.
    EXPECT_EQ(0u, ResourceControl::LiveAllocBlocks());
    Console::Clear();
}

}  // namespace

namespace {
// A scene that starts a load and only polls IsLoaded sees it done at the next
// frame (the files are resident); a name the manager lacks is taken off with a
// message; a queue never started is left for the scene to wait for.
TEST(ResourceFrameLoad, AStartedLoadIsDoneByTheNextFrameAndAnUnstartedOneWaits) {
    StandIn::Reset();
    const char kHeld[] = "held.bin";
    ResourceControl::Add(HashName(kHeld), "DATA", 4);
    ResourceManager* rm = GetResourceManager();
    // Queued under a second key, so the data held as "held.bin" must also be found as "alias.bin"
    // once the load is done.
    rm->QueueFile(kHeld, HashName("alias.bin"));
    rm->QueueFile("missing.bin");
    // A frame passes before StartLoad to show that frames alone do not start a queue.
    StandIn::BeginFrame(0);
    EXPECT_FALSE(rm->IsLoaded()) << "not started: left queued";
    rm->StartLoad();
    // Starting does not finish the load at once: within the same frame the scene still sees it
    // pending, and the next BeginFrame completes it.
    EXPECT_FALSE(rm->IsLoaded());
    StandIn::BeginFrame(1);
    // True although one file was missing. If that name stayed queued, a scene that only polls
    // would wait for ever.
    EXPECT_TRUE(rm->IsLoaded());
    EXPECT_NE(rm->GetDataByName("alias.bin"), nullptr) << "the alias resolves as WaitLoad's would";
    EXPECT_NE(Console::Text().find("\"missing.bin\" is not on this disc"), std::string::npos);
    EXPECT_EQ(rm->WaitLoad(), 0) << "nothing left to wait for";
    // Clears the added resource and the frame state, as this test has no fixture to do it.
    StandIn::Reset();
}
}  // namespace
