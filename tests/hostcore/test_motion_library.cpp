// The motion library's stand-in: motions found by key with their lengths,
// from entries, packs in hostcore's format (other data holds none) and the lengths
// a test gives; Clear, the reset, and what the trace shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/bytes/Bytes.h"
#include "host/Motion.h"
#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/MotionControl.h"
#include "hostcore/control/StandIn.h"
#include "hostcore/control/TraceControl.h"
#include "hostcore/tools/packwriter/PackWriter.h"
#include "tests/support/ParamName.h"

namespace {

// The tag fills bytes 0 to 3 and the frame count bytes 4 to 7. A size under 8 has no room for the
// count, so it is left out rather than written past the end; bytes after it stay zero.
std::vector<uint8_t> MotionEntry(uint32_t frames, size_t size = 16) {
    std::vector<uint8_t> e(size, 0);
    const char tag[] = "MOT0";
    for (size_t i = 0; i < 4 && i < size; ++i) e[i] = uint8_t(tag[i]);
    if (size >= 8) WriteU32LE(&e[4], frames);
    return e;
}

// Frames of `key` in `library`, or -1 when it is not found.
int FramesOf(MotionLibrary* library, uint32_t key) {
    MotionRef m;
    const bool found = MotionLibrary::Find(library, &m, key);
    // Each lookup made through this helper also checks that the returned flag and the reference
    // agree, so a find that reports success with an empty reference fails here.
    EXPECT_EQ(found, bool(m));
    return m ? m->GetFrameCount() : -1;
}

class MotionLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        StandIn::Reset();
        Console::Clear();
    }
};

struct EntryCase {
    const char* name;
    std::vector<uint8_t> entry;
    int frames;
};

class MotionEntryTest : public MotionLibraryTest, public ::testing::WithParamInterface<EntryCase> {};

// The neighbouring key 0x52 was not added and must give -1: the default length is for entries that
// exist without a usable count, not for unknown keys.
TEST_P(MotionEntryTest, EntryGivesItsLengthOrTheDefault) {
    const EntryCase& c = GetParam();
    MotionLibrary library;
    library.AddEntry(0x51, c.entry.data(), uint32_t(c.entry.size()));
    EXPECT_EQ(FramesOf(&library, 0x51), c.frames);
    EXPECT_EQ(FramesOf(&library, 0x52), -1);
}

// A count of zero and a count not wholly present both fall back to the default. Seven bytes are
// one too few; eight are the least that carry a length.
const EntryCase kEntries[] = {
    {"FrameCount", MotionEntry(45), 45},
    {"SampleDiscEntry", MotionEntry(0), MotionControl::kDefaultFrames},
    {"JustTheTag", MotionEntry(45, 4), MotionControl::kDefaultFrames},
    {"CountCut", MotionEntry(45, 7), MotionControl::kDefaultFrames},
    {"EightBytes", MotionEntry(2, 8), 2},
};
INSTANTIATE_TEST_SUITE_P(Entries, MotionEntryTest, ::testing::ValuesIn(kEntries),
                         test_names::By<EntryCase>([](const EntryCase& c) { return std::string(c.name); }));

// An entry with a root movement: length, move a frame (thousandths), frames.
std::vector<uint8_t> RootEntry(uint32_t frames, int32_t step, int32_t moving, size_t size = 16) {
    // The entry is built at its full 16 bytes, because the writes at 8 and 12 need them, and cut
    // afterwards. A size of 12 therefore keeps the step but drops the moving frames, and 11 cuts
    // into the step itself.
    std::vector<uint8_t> e = MotionEntry(frames, 16);
    WriteU32LE(&e[8], uint32_t(step));
    WriteU32LE(&e[12], uint32_t(moving));
    e.resize(size);
    return e;
}

struct RootCase {
    const char* name;
    std::vector<uint8_t> entry;
    float frame;
    float offset;
};

class MotionRootTest : public MotionLibraryTest, public ::testing::WithParamInterface<RootCase> {};

// The expected offset is the step in thousandths times the frame, with the frame held between 0
// and the number of moving frames. That number becomes the motion's length when it is absent,
// zero, negative or greater than the length.
TEST_P(MotionRootTest, TheRootMovesByItsStepForItsFramesThenStays) {
    const RootCase& c = GetParam();
    MotionLibrary library;
    library.AddEntry(0x51, c.entry.data(), uint32_t(c.entry.size()));
    MotionRef m;
    ASSERT_TRUE(MotionLibrary::Find(&library, &m, 0x51));
    EXPECT_FLOAT_EQ(m->RootOffset(c.frame), c.offset);
}

const RootCase kRoots[] = {
    {"NoRootData", MotionEntry(10), 5.0f, 0.0f},
    {"Moving", RootEntry(10, 500, 4), 3.0f, 1.5f},
    {"StopsAfterItsFrames", RootEntry(10, 500, 4), 9.0f, 2.0f},
    {"BeforeTheStart", RootEntry(10, 500, 4), -1.0f, 0.0f},
    {"WholeMotionWhenNoFramesGiven", RootEntry(10, 500, 0), 20.0f, 5.0f},
    {"FramesPastTheEndStopAtIt", RootEntry(10, 500, 40), 20.0f, 5.0f},
    {"NegativeFramesAreTheWholeMotion", RootEntry(10, 500, -3), 10.0f, 5.0f},
    {"Backward", RootEntry(10, -250, 2), 6.0f, -0.5f},
    {"StepWithoutFrames", RootEntry(10, 1000, 4, 12), 10.0f, 10.0f},
    {"StepCut", RootEntry(10, 1000, 4, 11), 10.0f, 0.0f},
};
INSTANTIATE_TEST_SUITE_P(Roots, MotionRootTest, ::testing::ValuesIn(kRoots),
                         test_names::By<RootCase>([](const RootCase& c) { return std::string(c.name); }));

// An entry with a root movement and a limb's reach: node key, reach
// (thousandths), start, full and end frames.
std::vector<uint8_t> LimbEntry(uint32_t node, int32_t reach, int32_t start, int32_t full, int32_t end,
                               size_t size = 36) {
    // The root part is the same in every entry: 0.25 a frame for 4 frames. The limb's five values
    // follow from byte 16, and the cut comes last so that 35 bytes leave the end frame incomplete.
    std::vector<uint8_t> e = RootEntry(20, 250, 4, 36);
    WriteU32LE(&e[16], node);
    WriteU32LE(&e[20], uint32_t(reach));
    WriteU32LE(&e[24], uint32_t(start));
    WriteU32LE(&e[28], uint32_t(full));
    WriteU32LE(&e[32], uint32_t(end));
    e.resize(size);
    return e;
}

struct LimbCase {
    const char* name;
    std::vector<uint8_t> entry;
    float frame;
    float reach;  // how far the limb is out then
};

class MotionLimbTest : public MotionLibraryTest, public ::testing::WithParamInterface<LimbCase> {};

// The limb goes out from its start frame to its full reach, then back by its
// end frame; it never changes the root's own movement.
TEST_P(MotionLimbTest, TheLimbReachesOutAndBackOverItsFrames) {
    const LimbCase& c = GetParam();
    MotionLibrary library;
    library.AddEntry(0x51, c.entry.data(), uint32_t(c.entry.size()));
    MotionRef m;
    ASSERT_TRUE(MotionLibrary::Find(&library, &m, 0x51));
    EXPECT_FLOAT_EQ(MotionData::LimbOffset(m->GetLimbReach(), c.frame), c.reach);
    // Two frames at 0.25 give 0.5 in each case, whatever the limb does and even when its data is
    // cut or absent.
    EXPECT_FLOAT_EQ(m->RootOffset(2.0f), 0.5f);
}

// With start 2, full 6 and end 12, frame 4 is halfway out, 6 * 2/4 = 3, and frame 9 halfway back,
// 6 * 3/6 = 3. The full frame is held between start and end: -5 counts as 2, so frame 7 gives 6 *
// 5/10 = 3, and 40 counts as 12, so frame 11 gives 6 * 9/10 = 5.4. A zero node key, an end not
// after the start or a cut entry gives no reach.
const LimbCase kLimbs[] = {
    {"BeforeItsStart", LimbEntry(7, 6000, 2, 6, 12), 1.0f, 0.0f},
    {"AtItsStart", LimbEntry(7, 6000, 2, 6, 12), 2.0f, 0.0f},
    {"GoingOut", LimbEntry(7, 6000, 2, 6, 12), 4.0f, 3.0f},
    {"FullyOut", LimbEntry(7, 6000, 2, 6, 12), 6.0f, 6.0f},
    {"ComingBack", LimbEntry(7, 6000, 2, 6, 12), 9.0f, 3.0f},
    {"BackAtItsEnd", LimbEntry(7, 6000, 2, 6, 12), 12.0f, 0.0f},
    {"FullAtOnceWhenFullIsItsStart", LimbEntry(7, 6000, 2, 2, 12), 2.5f, 5.7f},
    {"FullBeforeItsStartIsItsStart", LimbEntry(7, 6000, 2, -5, 12), 7.0f, 3.0f},
    {"FullPastItsEndHoldsTheRiseToTheEnd", LimbEntry(7, 6000, 2, 40, 12), 11.0f, 5.4f},
    {"Backward", LimbEntry(7, -2000, 0, 4, 8), 2.0f, -1.0f},
    {"EndNotAfterStartReachesNothing", LimbEntry(7, 6000, 6, 6, 6), 6.0f, 0.0f},
    {"NoNodeReachesNothing", LimbEntry(0, 6000, 2, 6, 12), 6.0f, 0.0f},
    {"CutShortOfItsEndFrame", LimbEntry(7, 6000, 2, 6, 12, 35), 6.0f, 0.0f},
    {"RootOnly", RootEntry(20, 250, 4), 6.0f, 0.0f},
};
INSTANTIATE_TEST_SUITE_P(Limbs, MotionLimbTest, ::testing::ValuesIn(kLimbs),
                         test_names::By<LimbCase>([](const LimbCase& c) { return std::string(c.name); }));

// Loading through a pack must keep the bytes after the frame count. At frame 10 the first motion
// has stopped after 4 frames, 4 * 0.5 = 2.0, and the second has no step at all.
TEST_F(MotionLibraryTest, APacksEntriesCarryTheirRootMovement) {
    const std::vector<uint8_t> pack = PackWriter::Build({{0x51, RootEntry(10, 500, 4)}, {0x52, MotionEntry(10)}});
    MotionLibrary library;
    library.LoadPack(pack.data(), uint32_t(pack.size()), 0, -1);
    MotionRef a, b;
    ASSERT_TRUE(MotionLibrary::Find(&library, &a, 0x51));
    ASSERT_TRUE(MotionLibrary::Find(&library, &b, 0x52));
    EXPECT_FLOAT_EQ(a->RootOffset(10.0f), 2.0f);
    EXPECT_FLOAT_EQ(b->RootOffset(10.0f), 0.0f);
}

TEST_F(MotionLibraryTest, MissingEntryAndNoLibraryFindNothing) {
    MotionLibrary library;
    // No data with a size, and data with a size of zero, both add nothing, not even a motion of
    // default length.
    library.AddEntry(0x51, nullptr, 16);
    const uint8_t byte = 1;
    library.AddEntry(0x52, &byte, 0);
    EXPECT_EQ(FramesOf(&library, 0x51), -1);
    EXPECT_EQ(FramesOf(&library, 0x52), -1);
    EXPECT_EQ(FramesOf(nullptr, 0x51), -1);
    // The reference starts out filled so that the failed find has something to drop; a caller
    // reusing a reference cannot go on with the previous motion by mistake.
    MotionRef held(new MotionData(1, 1));
    EXPECT_FALSE(MotionLibrary::Find(&library, &held, 0x51));
    EXPECT_FALSE(held);  // emptied
}

// An entry without a frame count is still a motion and gets the default length, while a key the
// pack does not list gives -1. A well-formed pack reports no error.
TEST_F(MotionLibraryTest, PackInHostFormatGivesOneMotionPerEntry) {
    const std::vector<uint8_t> pack = PackWriter::Build({{0x10, MotionEntry(12)}, {0x20, MotionEntry(0)}});
    MotionLibrary library;
    library.LoadPack(pack.data(), uint32_t(pack.size()), 0, -1);
    EXPECT_EQ(FramesOf(&library, 0x10), 12);
    EXPECT_EQ(FramesOf(&library, 0x20), MotionControl::kDefaultFrames);
    EXPECT_EQ(FramesOf(&library, 0x30), -1);
    EXPECT_TRUE(Console::Errors().empty()) << Console::Text();
}

// Only a pack lists motions: data in no pack format answers no key, so a
// motion missing from the disc is seen as missing.
TEST_F(MotionLibraryTest, DataThatIsNoPackHoldsNoMotion) {
    const std::vector<uint8_t> placeholder = {'M', 'P', 'A', 'K', 0, 0, 0, 0};
    MotionLibrary library;
    library.LoadPack(placeholder.data(), uint32_t(placeholder.size()), 0, -1);
    // The first four bytes are kept as a little-endian tag, so 'M', 'P', 'A', 'K' reads as
    // 0x4B41504D, even though the data yields no motions.
    EXPECT_EQ(MotionControl::PackTags(&library), (std::vector<uint32_t>{0x4B41504Du}));
    EXPECT_EQ(FramesOf(&library, 0x1234), -1);

    const std::vector<uint8_t> pack = PackWriter::Build({{0x1234, MotionEntry(0)}});
    // The same library then takes a real pack, so the earlier data does not block later loads.
    library.LoadPack(pack.data(), uint32_t(pack.size()), 0, -1);
    MotionRef a, b;
    ASSERT_TRUE(MotionLibrary::Find(&library, &a, 0x1234));
    ASSERT_TRUE(MotionLibrary::Find(&library, &b, 0x1234));
    EXPECT_EQ(a, b);  // one motion data per key
    EXPECT_EQ(a->GetKey(), 0x1234u);
    EXPECT_EQ(a->GetFrameCount(), MotionControl::kDefaultFrames);
    EXPECT_EQ(FramesOf(&library, 0x9999), -1);
}

TEST_F(MotionLibraryTest, LengthsGivenForOneLibraryOrForEvery) {
    MotionLibrary one, other;
    MotionControl::SetLength(&one, 0x10, 25);
    // A null library gives the length to every library. Key 0x10 is set both ways to show which
    // one wins.
    MotionControl::SetLength(nullptr, 0x20, 40);
    MotionControl::SetLength(nullptr, 0x10, 99);
    EXPECT_EQ(FramesOf(&one, 0x10), 25);  // the library's own comes first
    EXPECT_EQ(FramesOf(&other, 0x10), 99);
    EXPECT_EQ(FramesOf(&other, 0x20), 40);
    MotionControl::SetLength(&one, 0x10, 26);  // replaced for later finds
    EXPECT_EQ(FramesOf(&one, 0x10), 26);

    // The default is changed just before the reset so that the entry without a count below would
    // show 3 if the reset had kept it.
    MotionControl::SetDefaultLength(3);
    StandIn::Reset();  // forgets the lengths given for every library, and the default
    MotionLibrary fresh;
    // Key 0x20 had length 40 for every library; after the reset it is unknown, not merely back at
    // the default.
    EXPECT_EQ(FramesOf(&fresh, 0x20), -1);
    const std::vector<uint8_t> entry = MotionEntry(0);
    fresh.AddEntry(0x30, entry.data(), uint32_t(entry.size()));
    EXPECT_EQ(FramesOf(&fresh, 0x30), MotionControl::kDefaultFrames);
    EXPECT_EQ(FramesOf(&one, 0x10), 26);  // a library's own motions are its own
}

// Clearing empties the library's motions, entry keys and pack tags, but a reference taken earlier
// keeps its motion data alive and readable.
TEST_F(MotionLibraryTest, ClearForgetsMotionsButHeldDataStays) {
    const std::vector<uint8_t> placeholder = {'M', 'C', 'O', 'M'};
    const std::vector<uint8_t> entry = MotionEntry(8);
    MotionLibrary library;
    library.LoadPack(placeholder.data(), uint32_t(placeholder.size()), 0, -1);
    library.AddEntry(0x10, entry.data(), uint32_t(entry.size()));
    MotionRef held;
    ASSERT_TRUE(MotionLibrary::Find(&library, &held, 0x10));
    library.Clear();
    EXPECT_EQ(HostTrace::Count("MotionLibrary::Clear"), 1u);
    EXPECT_TRUE(MotionControl::PackTags(&library).empty());
    EXPECT_TRUE(MotionControl::EntryKeys(&library).empty());
    EXPECT_EQ(FramesOf(&library, 0x10), -1);
    EXPECT_EQ(FramesOf(&library, 0x77), -1);  // the placeholder is gone too
    EXPECT_EQ(held->GetFrameCount(), 8);
}

TEST_F(MotionLibraryTest, FindIsRecordedWithTheLengthFound) {
    MotionLibrary library;
    MotionControl::SetLength(&library, 0x10, 12);
    MotionRef m;
    MotionLibrary::Find(&library, &m, 0x10);
    MotionLibrary::Find(&library, &m, 0x11);
    // This has to stop the test on failure: the lines after it use the last record and index two
    // back from the end, which needs both records to exist.
    ASSERT_EQ(HostTrace::Count("MotionLibrary::Find"), 2u);
    const TraceRecord* last = HostTrace::Last("MotionLibrary::Find");
    // Argument 1 is the key asked for and argument 2 the length found, with -1 for a miss, so
    // failed lookups are recorded too.
    EXPECT_EQ(last->args[1].AsInt(), 0x11);
    EXPECT_EQ(last->args[2].AsInt(), -1);
    // The first find is the record before the last, which holds only while no other traced call
    // comes between or after the two finds.
    EXPECT_EQ(HostTrace::Calls()[HostTrace::Calls().size() - 2].args[2].AsInt(), 12);
}

}  // namespace
