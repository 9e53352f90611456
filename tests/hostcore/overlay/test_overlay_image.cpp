// The image format and the loader's refusal of bad images: every refused
// image is turned away before any of its code runs.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <random>

#include "host/DiskFile.h"
#include "host/SceneManager.h"
#include "hostcore/control/DiskControl.h"
#include "hostcore/control/OverlayControl.h"
#include "hostcore/control/SceneManagerControl.h"
#include "hostcore/control/TraceControl.h"
#include "overlay_test_util.h"
#include "host/OverlayHeader.h"

namespace {
using overlay_test::CountOps;
using Bytes = std::vector<uint8_t>;

// Offsets of the parts of a checked image.
struct Layout {
    // Byte offsets from the start of the image, not addresses: the init table, the record pointers
    // behind it, then the 12-byte destructor records.
    size_t table, pointers, records;
    uint32_t inits, globals;
    // The module alone, without its padding, so that a case can alter it and have a new image
    // built around it.
    Bytes payload;
};

// Wants an intact image. A failed parse is recorded as a test failure but does not end the
// function, so the offsets mean something only after a successful parse.
Layout LayoutOf(const Bytes& image) {
    OverlayImage parsed;
    std::string error;
    EXPECT_TRUE(ParseOverlayImage(image.data(), image.size(), &parsed, &error)) << error;
    Layout l;
    // The header stores load addresses, and image byte 0 sits at kOverlayBaseAddress. An address
    // of base + 32 is therefore offset 32.
    l.table = parsed.header.staticInitStart - kOverlayBaseAddress;
    // The end of the init table is also where the record pointers begin; nothing lies between
    // them.
    l.pointers = parsed.header.staticInitEnd - kOverlayBaseAddress;
    // One 4-byte pointer for each record comes first. In the small image of the format test below,
    // pointers at 44 and two records put the records at 44 + 8 = 52.
    l.records = l.pointers + 4 * parsed.header.globalDestructorCount;
    l.inits = parsed.header.staticInitCount;
    l.globals = parsed.header.globalDestructorCount;
    l.payload.assign(image.begin() + long(parsed.payloadOffset),
                     image.begin() + long(parsed.payloadOffset + parsed.payloadSize));
    return l;
}

TEST(OverlayImageFormat, HeaderAddressesAndRecordsFollowTheModule) {
    const Bytes payload = {1, 2, 3, 4, 5};  // padded to 8
    const Bytes image = BuildOverlayImage(7, payload.data(), uint32_t(payload.size()), 3, 2);
    // Header, module length, checksum, padded module, init table, record pointers, records: 76
    // bytes in all.
    ASSERT_EQ(image.size(), 16u + 4u + 4u + 8u + 3u * 4u + 2u * 4u + 2u * 12u);
    EXPECT_EQ(ReadU32LE(image.data()), 7u);
    EXPECT_EQ(ReadU16LE(image.data() + 4), 3u);
    EXPECT_EQ(ReadU16LE(image.data() + 6), 2u);
    // The module starts at 24 and takes 8 bytes with its padding, so the table starts at 32; three
    // entries of 4 bytes end it at 44.
    EXPECT_EQ(ReadU32LE(image.data() + 8), 0x08BF12E0u + 32u);
    EXPECT_EQ(ReadU32LE(image.data() + 12), 0x08BF12E0u + 44u);
    // The stored length is the real 5, not the padded 8, so the padding never counts as part of
    // the module.
    EXPECT_EQ(ReadU32LE(image.data() + 16), 5u);
    EXPECT_EQ(ReadU32LE(image.data() + 20), 0x470B99F4u);              // CRC-32 of 01 02 03 04 05
    EXPECT_EQ(ReadU32LE(image.data() + 32 + 8), 2u);                   // third initialiser: module entry 2
    EXPECT_EQ(ReadU32LE(image.data() + 48), 0x08BF12E0u + 52u + 12u);  // second record pointer
    // The records start at 52 and are 12 bytes each, which puts the second at 64. It holds a zero
    // word, the object's index and the destructor's index, and the two indices are equal.
    const uint8_t* second = image.data() + 64;
    EXPECT_EQ(ReadU32LE(second), 0u);
    EXPECT_EQ(ReadU32LE(second + 4), 1u);
    EXPECT_EQ(ReadU32LE(second + 8), 1u);

    OverlayImage parsed;
    std::string error;
    ASSERT_TRUE(ParseOverlayImage(image.data(), image.size(), &parsed, &error)) << error;
    EXPECT_EQ(parsed.staticInits, (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_EQ(parsed.payloadSize, 5u);
    ASSERT_EQ(parsed.destructors.size(), 2u);
    EXPECT_EQ(parsed.destructors[1].object, 1u);
}

TEST(OverlayImageFormat, BuiltTestImageMatchesItsOverlay) {
    const Bytes image = overlay_test::TestImage("testalpha");
    ASSERT_FALSE(image.empty());
    Layout l = LayoutOf(image);
    EXPECT_EQ(ReadU32LE(image.data()), 90u);
    EXPECT_EQ(l.globals, 2u);
    // The literal is split because a hex escape takes every hex digit that follows: written in one
    // piece, the E of ELF would be read as part of the escape.
    EXPECT_EQ(std::string(l.payload.begin(), l.payload.begin() + 4),
              "\x7F"
              "ELF");
}

struct CorruptCase {
    // Also becomes the test's name, so it must be unique in the table and made of letters and
    // digits only.
    const char* name;
    // Edits the image in place or replaces it whole. The layout describes the image as it was
    // before the damage.
    std::function<void(Bytes&, const Layout&)> corrupt;
    const char* message;  // part of the refusal; {n}, {n+1}, {n-1}: the module's initialiser count and its neighbours
};

// The message with the module's initialiser count put in (it grows with scene/common).
std::string Expected(std::string message, uint32_t n) {
    // The marks can be replaced in any order, since the braces keep {n} from matching inside
    // {n+1}. With n = 12, "{n+1}" becomes "13". An n of 0 would wrap {n-1} around to 4294967295.
    const std::pair<const char*, uint32_t> marks[] = {{"{n+1}", n + 1}, {"{n-1}", n - 1}, {"{n}", n}};
    // Each search starts again from the front until the mark is gone. It ends because the digits
    // put in never contain a mark.
    for (const auto& mark : marks)
        for (size_t at; (at = message.find(mark.first)) != std::string::npos;)
            message.replace(at, std::strlen(mark.first), std::to_string(mark.second));
    return message;
}

// GoogleTest prints a parameter through this operator; without it a failure would show the raw
// bytes of the struct.
std::ostream& operator<<(std::ostream& os, const CorruptCase& c) { return os << c.name; }

// Builds a whole new image around the layout's module, with a checksum that fits it. Damage made
// this way gets past the checksum and reaches the checks behind it. The table and the records are
// built to the counts given here, so a wrong count agrees with the image and disagrees only with
// the module.
Bytes Rebuilt(const Layout& l, uint32_t id, uint32_t inits, uint32_t globals) {
    return BuildOverlayImage(id, l.payload.data(), uint32_t(l.payload.size()), uint16_t(inits), uint16_t(globals));
}

// The module's program headers as the dynamic loader reads them.
struct ProgramHeaders {
    size_t end = 0;          // offset just past the table
    size_t loadedEnd = 0;    // end of the file range of the loaded segment that ends last
    size_t loadedStart = 0;  // start of that segment
};

// Reads the few ELF fields the cases need, for 32-bit and 64-bit modules alike, which is why each
// offset comes in a pair. A module too short for its ELF header gives all zeros, so callers assert
// on the result before relying on it.
ProgramHeaders ProgramHeadersOf(const Bytes& elf) {
    ProgramHeaders h;
    // Byte 4 of an ELF file is its class: 2 means 64-bit.
    const bool is64 = elf.size() > 4 && elf[4] == 2;
    if (elf.size() < (is64 ? 64u : 52u)) return h;
    // Reads an offset or size of the module's own width: 8 bytes as two little-endian halves, or 4
    // bytes. It checks no bounds, so the caller must keep the position inside the module.
    auto word = [&](size_t at) {
        return size_t(is64 ? ReadU32LE(&elf[at]) | uint64_t(ReadU32LE(&elf[at + 4])) << 32 : ReadU32LE(&elf[at]));
    };
    const size_t phoff = word(is64 ? 32 : 28);
    const size_t entry = ReadU16LE(&elf[is64 ? 54 : 42]), count = ReadU16LE(&elf[is64 ? 56 : 44]);
    // For example, a table at 64 with 9 entries of 56 bytes ends at 64 + 504 = 568.
    h.end = phoff + entry * count;
    // Only entries that lie wholly inside the module are read, so a table running past the end is
    // not followed there.
    for (size_t i = 0; i < count && phoff + entry * (i + 1) <= elf.size(); ++i) {
        const size_t ph = phoff + entry * i;
        const size_t offset = word(ph + (is64 ? 8 : 4)), filesz = word(ph + (is64 ? 32 : 16));
        // A segment with no bytes in the file, such as pure zero-filled data, cannot be cut short
        // and is skipped. Of the others, the one reaching furthest wins.
        if (ReadU32LE(&elf[ph]) == 1 /* PT_LOAD */ && filesz > 0 && offset + filesz > h.loadedEnd) {
            h.loadedStart = offset;
            h.loadedEnd = offset + filesz;
        }
    }
    return h;
}

// Each message names the check expected to trip, so a case has to leave everything checked earlier
// intact. Changing module bytes in place trips the checksum; going through Rebuilt is how a case
// gets to the checks after it.
const CorruptCase kCorruptCases[] = {
    {"WrongOverlayId", [](Bytes& b, const Layout&) { WriteU32LE(b.data(), 91); },
     "it holds overlay 91, scene 9000 needs overlay 90 (testalpha)"},
    {"Empty", [](Bytes& b, const Layout&) { b.clear(); }, "image too short for its header (0 bytes)"},
    {"HeaderOnly", [](Bytes& b, const Layout&) { b.resize(16); }, "image too short for its header"},
    {"TruncatedInModule", [](Bytes& b, const Layout&) { b.resize(b.size() / 2); }, "runs past the end of the image"},
    {"TruncatedInRecords", [](Bytes& b, const Layout&) { b.pop_back(); }, "image truncated"},
    {"TruncatedBeforeTable", [](Bytes& b, const Layout& l) { b.resize(l.table); }, "lies outside the image"},
    {"BytesBehindTheRecords", [](Bytes& b, const Layout&) { b.insert(b.end(), 4, 0); },
     "4 bytes behind its last record"},
    {"NoModule", [](Bytes& b, const Layout&) { WriteU32LE(b.data() + 16, 0); }, "image holds no module"},
    {"ModuleLengthHuge", [](Bytes& b, const Layout&) { WriteU32LE(b.data() + 16, 0xFFFFFFF0u); },
     "runs past the end of the image"},
    {"InitCountAboveTable", [](Bytes& b, const Layout& l) { WriteU16LE(b.data() + 4, uint16_t(l.inits + 1)); },
     "does not match the table"},
    {"TableOutsideImage",
     [](Bytes& b, const Layout& l) {
         // Start and end move together, keeping the length at 4 bytes per initialiser. The count
         // still matches and only the position is wrong.
         WriteU32LE(b.data() + 8, uint32_t(kOverlayBaseAddress + b.size() + 64));
         WriteU32LE(b.data() + 12, uint32_t(kOverlayBaseAddress + b.size() + 64 + 4 * l.inits));
     },
     "lies outside the image"},
    {"TableBelowOverlayBase",
     [](Bytes& b, const Layout& l) {
         // An address below the base has no offset in the image: an unsigned subtraction would
         // wrap to a huge number. The table's length is again kept right.
         WriteU32LE(b.data() + 8, 0x100);
         WriteU32LE(b.data() + 12, 0x100 + 4 * l.inits);
     },
     "lies outside the image"},
    {"TableEndBeforeStart", [](Bytes& b, const Layout&) { WriteU32LE(b.data() + 12, kOverlayBaseAddress); },
     "lies outside the image"},
    {"TableInsideTheModule",
     [](Bytes& b, const Layout& l) {
         // Offset 64 is inside the image but also inside the module, which starts at
         // kOverlayPayloadOffset, so being in bounds is not enough.
         WriteU32LE(b.data() + 8, uint32_t(kOverlayBaseAddress + 64));
         WriteU32LE(b.data() + 12, uint32_t(kOverlayBaseAddress + 64 + 4 * l.inits));
     },
     "does not follow the module"},
    {"TableEntryOutOfRange", [](Bytes& b, const Layout& l) { WriteU32LE(b.data() + l.table, 99); },
     "entry 0 (99) is out of range or repeated"},
    {"TableEntryRepeated", [](Bytes& b, const Layout& l) { WriteU32LE(b.data() + l.table + 4, 0); },
     "entry 1 (0) is out of range or repeated"},
    {"RecordPointerOutsideImage",
     [](Bytes& b, const Layout& l) {
         WriteU32LE(b.data() + l.pointers, uint32_t(kOverlayBaseAddress + b.size() + 12));
     },
     "does not point at a record"},
    {"RecordPointerIntoModule",
     [](Bytes& b, const Layout& l) {
         // In bounds, yet not in the area where the records lie.
         WriteU32LE(b.data() + l.pointers, uint32_t(kOverlayBaseAddress + kOverlayPayloadOffset));
     },
     "does not point at a record"},
    {"RecordPointerMisaligned",
     [](Bytes& b, const Layout& l) {
         // Records are 12 bytes apart, so 4 bytes in is the middle of the first one, not the start
         // of any.
         WriteU32LE(b.data() + l.pointers, uint32_t(kOverlayBaseAddress + l.records + 4));
     },
     "does not point at a record"},
    {"RecordListedTwice",
     [](Bytes& b, const Layout& l) {
         // The second pointer gets the first record's address. Each pointer is valid alone; only
         // the pair is wrong.
         WriteU32LE(b.data() + l.pointers + 4, uint32_t(kOverlayBaseAddress + l.records));
     },
     "is listed twice"},
    {"RecordWithoutLeadingZero", [](Bytes& b, const Layout& l) { WriteU32LE(b.data() + l.records, 1); },
     "does not start with 0"},
    {"RecordObjectOutOfRange",
     [](Bytes& b, const Layout& l) {
         // The module has two objects, 0 and 1. Both fields get 7 so that they still agree with
         // each other and only the range is wrong.
         WriteU32LE(b.data() + l.records + 4, 7);
         WriteU32LE(b.data() + l.records + 8, 7);
     },
     "names a bad or repeated object"},
    {"RecordPairsObjectWithOtherDestructor", [](Bytes& b, const Layout& l) { WriteU32LE(b.data() + l.records + 8, 1); },
     "names a bad or repeated object"},
    {"TwoRecordsForOneObject",
     [](Bytes& b, const Layout& l) {
         // Turns the second record into a well-formed one for object 0, which the first record
         // already names.
         WriteU32LE(b.data() + l.records + 12 + 4, 0);
         WriteU32LE(b.data() + l.records + 12 + 8, 0);
     },
     "names a bad or repeated object"},
    {"HeaderCountsOneInitialiserTooMany", [](Bytes& b, const Layout& l) { b = Rebuilt(l, 90, l.inits + 1, l.globals); },
     "the header counts {n+1} static initialisers, its module has {n}"},
    {"HeaderCountsOneInitialiserTooFew", [](Bytes& b, const Layout& l) { b = Rebuilt(l, 90, l.inits - 1, l.globals); },
     "the header counts {n-1} static initialisers, its module has {n}"},
    {"HeaderCountsNoGlobalObjects", [](Bytes& b, const Layout& l) { b = Rebuilt(l, 90, l.inits, 0); },
     "the header counts 0 global-destructor records, its module has 2"},
    {"ModuleChanged", [](Bytes& b, const Layout& l) { b[kOverlayPayloadOffset + l.payload.size() / 2] ^= 0x10; },
     "its module is damaged: checksum"},
    {"ChecksumChanged", [](Bytes& b, const Layout&) { b[kOverlayChecksumOffset] ^= 0x01; },
     "its module is damaged: checksum"},
    {"ModuleNotAnElfFile",
     [](Bytes& b, const Layout& l) {
         // Works on a copy because the layout is const. The 64 bytes cleared cover the whole ELF
         // header, the 64-bit one included.
         Layout zeroed = l;
         std::fill(zeroed.payload.begin(), zeroed.payload.begin() + 64, 0);
         b = Rebuilt(zeroed, 90, l.inits, l.globals);
     },
     "its module is not a shared object of this host"},
    {"ProgramHeadersOutsideTheModule",
     [](Bytes& b, const Layout& l) {
         Layout cut = l;
         // One byte short of the table's end is the smallest cut that leaves the program headers
         // incomplete, while the ELF header stays whole.
         cut.payload.resize(ProgramHeadersOf(l.payload).end - 1);
         b = Rebuilt(cut, 90, l.inits, l.globals);
     },
     "its module's program headers lie outside it"},
    // Cut inside the loaded segment that ends last (whatever debug sections
    // follow it), the checksum made to match: only the segment check is left.
    {"ModuleCutShort",
     [](Bytes& b, const Layout& l) {
         const ProgramHeaders h = ProgramHeadersOf(l.payload);
         // A failed ASSERT leaves only this lambda, with the image still undamaged.
         ASSERT_GT(h.loadedEnd, h.loadedStart);
         ASSERT_LE(h.loadedEnd, l.payload.size());
         Layout cut = l;
         // The middle of the segment: one from 4096 to 8192 is cut at 6144.
         cut.payload.resize(h.loadedStart + (h.loadedEnd - h.loadedStart) / 2);
         // The program headers must survive the cut, or the check on them would refuse the image
         // first.
         ASSERT_GE(cut.payload.size(), h.end);
         b = Rebuilt(cut, 90, l.inits, l.globals);
     },
     "its module is damaged: segment"},
    {"AllZero", [](Bytes& b, const Layout&) { std::fill(b.begin(), b.end(), 0); }, "image holds no module"},
    {"Garbage",
     [](Bytes& b, const Layout&) {
         // The seed is fixed because the expected message depends on which check these particular
         // bytes trip first.
         std::mt19937 random(12345);
         for (uint8_t& c : b) c = uint8_t(random());
     },
     "runs past the end of the image"},
};

// Gives each test its own temporary disc holding only testalpha's good pack, so the image a test
// writes is the only thing that can be at fault.
class CorruptImageTest : public ::testing::TestWithParam<CorruptCase> {
protected:
    void SetUp() override {
        ASSERT_FALSE(disc_.Path().empty());
        // testalpha ships a pack: the good image needs it beside it.
        ASSERT_TRUE(overlay_test::WriteBytes(
            disc_ / "res/testalpha.pack", overlay_test::ReadBytes(overlay_test::TestDisc() + "/res/testalpha.pack")));
        DiskControl::SetRoot(disc_.Path());
        // The tests expect counts of exactly zero, so calls traced by an earlier test must be
        // gone.
        HostTrace::Reset();
        SceneManagerControl::Reset();
    }
    void TearDown() override {
        std::string error;
        // Runs whether or not an image is loaded, and expects success in both cases. The temporary
        // disc is removed only afterwards, with the fixture.
        EXPECT_TRUE(OverlayLoader::Unload(&error)) << error;
        DiskControl::SetRoot("");
    }
    overlay_test::TempDir disc_;
};

TEST_P(CorruptImageTest, IsRefusedBeforeAnyOfItRuns) {
    Bytes image = overlay_test::TestImage("testalpha");
    ASSERT_FALSE(image.empty());
    // Taken before the damage, since most damaged images would no longer parse.
    const Layout layout = LayoutOf(image);
    GetParam().corrupt(image, layout);
    ASSERT_TRUE(overlay_test::WriteBytes(disc_ / "overlay/testalpha.ovl", image));

    std::string error;
    EXPECT_EQ(OverlayLoader::Load(9000, &error), nullptr);
    // rfind with position 0 matches only at the front, so this tests for a prefix.
    EXPECT_EQ(error.rfind("overlay image overlay/testalpha.ovl refused: ", 0), 0u) << error;
    EXPECT_NE(error.find(Expected(GetParam().message, layout.inits)), std::string::npos) << error;
    // The overlay's own code traces its steps under this prefix, static initialisers included, so
    // zero means none of them ran.
    EXPECT_EQ(CountOps("TestOverlay::"), 0u) << "the image ran";
    EXPECT_EQ(CountOps("OverlayLoader::RunStaticInitialisers"), 0u);
    EXPECT_FALSE(OverlayLoader::IsLoaded());

    // Nothing is left behind: the good image loads next.
    ASSERT_TRUE(overlay_test::WriteBytes(disc_ / "overlay/testalpha.ovl", overlay_test::TestImage("testalpha")));
    // Left loaded on purpose: TearDown unloads it.
    EXPECT_NE(OverlayLoader::Load(9000, &error), nullptr) << error;
}

INSTANTIATE_TEST_SUITE_P(Cases, CorruptImageTest, ::testing::ValuesIn(kCorruptCases),
                         [](const ::testing::TestParamInfo<CorruptCase>& info) { return info.param.name; });

// Single bit flips across the module (half of them in its ELF and program
// headers, where the dynamic loader would trust a damaged field): every
// image is refused by its checksum before any of it is mapped.
TEST_F(CorruptImageTest, EveryBitFlipInTheModuleIsRefused) {
    // Shares the fixture but has no parameter, so GetParam must not be called here.
    const Bytes good = overlay_test::TestImage("testalpha");
    ASSERT_FALSE(good.empty());
    const Layout layout = LayoutOf(good);
    const size_t headers = ProgramHeadersOf(layout.payload).end;
    // Zero would mean the headers could not be read, and the remainder below would divide by zero.
    ASSERT_GT(headers, 0u);
    ASSERT_LT(headers, layout.payload.size());
    std::mt19937 random(20261213);
    for (int i = 0; i < 60; ++i) {
        // Even rounds stay within the headers; odd rounds draw from the whole module, headers
        // included.
        const size_t span = i % 2 == 0 ? headers : layout.payload.size();
        const size_t at = random() % span;
        const int bit = int(random() % 8);
        // A fresh copy each round keeps the damage to one bit; flips in a shared image would add
        // up, and a repeated one would cancel itself.
        Bytes image = good;
        image[kOverlayPayloadOffset + at] ^= uint8_t(1 << bit);
        ASSERT_TRUE(overlay_test::WriteBytes(disc_ / "overlay/testalpha.ovl", image));
        std::string error;
        EXPECT_EQ(OverlayLoader::Load(9000, &error), nullptr) << "byte " << at << " bit " << bit;
        // The reason is part of the prefix, so a refusal by any other check fails the test.
        EXPECT_EQ(error.rfind("overlay image overlay/testalpha.ovl refused: its module is damaged: checksum", 0), 0u)
            << "byte " << at << " bit " << bit << ": " << error;
        EXPECT_FALSE(OverlayLoader::IsLoaded());
    }
    EXPECT_EQ(CountOps("TestOverlay::"), 0u) << "an image ran";
}

// The loader's checks on an image in memory, before anything is mapped.
TEST(OverlayImageCheck, TheBuiltImagePassesAndADamagedOneIsRefusedInMemory) {
    Bytes image = overlay_test::TestImage("testalpha");
    ASSERT_FALSE(image.empty());
    std::string error;
    OverlayImage parsed;
    ASSERT_TRUE(OverlayLoader::CheckImage(image.data(), image.size(), &parsed, &error)) << error;
    EXPECT_EQ(parsed.header.overlayId, 90u);
    image[kOverlayPayloadOffset + 40] ^= 0x80;
    // The parsed result is optional: null is passed when only the verdict and the error matter.
    EXPECT_FALSE(OverlayLoader::CheckImage(image.data(), image.size(), nullptr, &error));
    EXPECT_NE(error.find("checksum"), std::string::npos) << error;
}
}  // namespace
