/*
 * Exercises the scene allocation helpers, the singleton base, the overlay copy of pack entries and
 * the record-count arithmetic. Static counters in Probe show which constructors, destructors and
 * unload steps ran, while MemoryControl reports how many blocks are live and makes chosen
 * allocations fail. The fixture zeroes the counters and notes the live count before a test, then
 * requires the same count afterwards, so a test has to give back what it took. The parameterised
 * copy tests build on the same fixture and also read the console to see whether a refusal was
 * reported.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/MemoryControl.h"
#include "hostcore/control/StandIn.h"
#include "scene/common/EntryCopy.h"
#include "scene/common/SceneMemory.h"
#include "scene/common/SceneSingleton.h"

namespace {

// Counts its constructions and destructions, and records the unload step.
struct Probe {
    // Lonely and BothBases add to these counters too, so a test that mixed the types could not
    // tell whose construction or destruction it counted.
    static int made, destroyed, unloaded;
    // Array elements are made without arguments, so the default of 7 shows that their constructor
    // really ran.
    explicit Probe(int v = 7) : value(v) { ++made; }
    ~Probe() { ++destroyed; }
    void Unload() { ++unloaded; }
    int value;
};
int Probe::made, Probe::destroyed, Probe::unloaded;

// A singleton whose constructor and destructor only the helpers reach.
class Lonely : public SceneSingleton<Lonely> {
public:
    int value = 3;

private:
    // The leading :: matters: an unqualified friend declaration would introduce a new struct
    // inside this unnamed namespace and leave the real helper without access.
    friend struct ::SceneMemoryAccess;
    Lonely() { ++Probe::made; }
    ~Lonely() { ++Probe::destroyed; }
};

class SceneMemoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        StandIn::Reset();
        Probe::made = Probe::destroyed = Probe::unloaded = 0;
        // Read after the reset, so whatever the reset leaves live belongs to the baseline and not
        // to the test.
        liveObjects_ = MemoryControl::LiveObjects();
    }
    void TearDown() override {
        // Has to come before the count below: the singleton outlives the test body that made it,
        // and its block would look like a leak.
        Lonely::DestroyInstance();
        // Cancels failures that a test armed but did not use up.
        MemoryControl::FailNextAllocations(0);
        EXPECT_EQ(MemoryControl::LiveObjects(), liveObjects_);
    }
    size_t liveObjects_ = 0;
};

// An object held through its second base gives back its whole block.
struct FirstBase {
    virtual ~FirstBase() {}
    int a = 1;
};
struct SecondBase {
    // Virtual, so destroying through a SecondBase pointer reaches ~BothBases and its counter.
    virtual ~SecondBase() {}
    int b = 2;
};
struct BothBases : FirstBase, SecondBase {
    ~BothBases() override { ++Probe::destroyed; }
};

TEST_F(SceneMemoryTest, AnObjectHeldThroughItsSecondBaseIsFreedWhole) {
    SecondBase* p = SceneNew<BothBases>();
    ASSERT_NE(p, nullptr);
    // Secures the premise of the test: the SecondBase part lies at another address than the whole
    // object, so SceneDelete receives a pointer that is not the start of the block. The live count
    // in TearDown then shows whether the block was given back.
    ASSERT_NE(static_cast<void*>(p), static_cast<void*>(static_cast<BothBases*>(p)));
    SceneDelete(p);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(Probe::destroyed, 1);
}

TEST_F(SceneMemoryTest, NewObjectsLiveOnTheObjectHeapAndDeleteForgetsThem) {
    Probe* p = SceneNew<Probe>(42);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->value, 42);
    EXPECT_EQ(MemoryControl::LiveObjects(), liveObjects_ + 1);
    // The member function is run on the object as part of the delete. SceneDelete also nulls the
    // caller's own pointer, which is why the repeated calls further down find nothing to do.
    SceneDelete(p, &Probe::Unload);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(Probe::unloaded, 1);
    EXPECT_EQ(Probe::destroyed, 1);
    // Nothing there: nothing unloaded, nothing freed.
    SceneDelete(p, &Probe::Unload);
    SceneDelete(p);
    EXPECT_EQ(Probe::unloaded, 1);
    EXPECT_EQ(Probe::destroyed, 1);
}

TEST_F(SceneMemoryTest, AFailedAllocationIsReportedAndConstructsNothing) {
    Console::Clear();
    // One armed failure for each of the three requests below: the single object, the array and the
    // raw bytes.
    MemoryControl::FailNextAllocations(3);
    EXPECT_EQ(SceneNew<Probe>(), nullptr);
    EXPECT_EQ(SceneNewArray<Probe>(4), nullptr);
    EXPECT_EQ(SceneNewBytes(720), nullptr);
    // No constructor may run when there is no memory to run it on, neither for the single object
    // nor for the four elements.
    EXPECT_EQ(Probe::made, 0);
    EXPECT_NE(Console::Text().find("scene: no memory for 720 bytes"), std::string::npos) << Console::Text();
    EXPECT_NE(Console::Text().find("scene: no memory for " + std::to_string(sizeof(Probe)) + " bytes"),
              std::string::npos);
}

TEST_F(SceneMemoryTest, ArraysAreMadeAndDestroyedWhole) {
    Probe* a = SceneNewArray<Probe>(4);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(Probe::made, 4);
    EXPECT_EQ(a[3].value, 7);
    // The four elements share one block, so the count rises by 1 and not by 4.
    EXPECT_EQ(MemoryControl::LiveObjects(), liveObjects_ + 1);
    // The caller passes the length again; all 4 destructors have to run before the block goes.
    SceneDeleteArray(a, 4);
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(Probe::destroyed, 4);
}

TEST_F(SceneMemoryTest, SingletonIsMadeOnceAndCurrentNeverMakesIt) {
    EXPECT_EQ(Lonely::Current(), nullptr);
    Lonely* first = Lonely::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Lonely::Instance(), first);
    EXPECT_EQ(Lonely::Current(), first);
    EXPECT_EQ(Probe::made, 1);
    Lonely::DestroyInstance();
    EXPECT_EQ(Lonely::Current(), nullptr);
    EXPECT_EQ(Probe::destroyed, 1);
    Lonely::DestroyInstance();  // twice is harmless
    EXPECT_EQ(Probe::destroyed, 1);
}

TEST_F(SceneMemoryTest, SingletonWithoutMemoryIsNullAndTriedAgain) {
    // Only the first Instance call meets the failure. The null result is not remembered, so the
    // second call allocates afresh and succeeds.
    MemoryControl::FailNextAllocations(1);
    EXPECT_EQ(Lonely::Instance(), nullptr);
    EXPECT_EQ(Probe::made, 0);
    ASSERT_NE(Lonely::Instance(), nullptr);
    EXPECT_EQ(Lonely::Current()->value, 3);
}

// --- pack entries copied into overlay memory ---

struct CopyCase {
    // Becomes the end of the test's name, so gtest needs it unique and made of letters, digits and
    // underscores.
    const char* name;
    uint32_t size;     // of the entry given (0: missing)
    uint32_t minSize;  // the reader's smallest valid entry
    bool copied;
    // A missing entry is refused silently; one that exists but is shorter than minSize is refused
    // with a message.
    bool reported;
};

// Through the base fixture each row also checks for leaks: the local copy is destroyed when the
// test body ends, before TearDown counts the blocks.
class EntryCopyTest : public SceneMemoryTest, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(EntryCopyTest, CopiesOnlyWhatIsLargeEnough) {
    const CopyCase& c = GetParam();
    Console::Clear();
    std::vector<uint8_t> entry(c.size + 8, 0xAB);  // bytes past the entry are not its own
    for (uint32_t i = 0; i < c.size; ++i) entry[i] = uint8_t(i);
    EntryCopy copy;
    EXPECT_EQ(copy.Load(c.size ? entry.data() : nullptr, c.size, "probe table", c.minSize), c.copied);
    EXPECT_EQ(copy.IsEmpty(), !c.copied);
    EXPECT_EQ(copy.Size(), c.copied ? c.size : 0u);
    if (c.copied) {
        // The data must sit in memory of the copy's own, not point into the pack entry.
        EXPECT_NE(copy.Data(), entry.data());
        for (uint32_t i = 0; i < c.size; ++i) EXPECT_EQ(copy.Data()[i], uint8_t(i));
    }
    EXPECT_EQ(Console::Errors().size(), c.reported ? 1u : 0u) << Console::Text();
    if (c.reported) {
        EXPECT_EQ(Console::Errors()[0], "probe table: pack entry of " + std::to_string(c.size) + " bytes is too short");
    }
}

// The rows meet the limit from both sides: 11 bytes of 12 are refused and reported, 12 of 12 are
// copied.
INSTANTIATE_TEST_SUITE_P(
    Entries, EntryCopyTest,
    ::testing::Values(CopyCase{"Missing", 0, 12, false, false}, CopyCase{"OneByteOfTwelve", 1, 12, false, true},
                      CopyCase{"ThreeBytesOfTwelve", 3, 12, false, true}, CopyCase{"OneShort", 11, 12, false, true},
                      CopyCase{"Exact", 12, 12, true, false}, CopyCase{"Longer", 100, 12, true, false},
                      CopyCase{"AnySize", 1, 1, true, false}),
    [](const ::testing::TestParamInfo<CopyCase>& i) { return std::string(i.param.name); });

TEST_F(SceneMemoryTest, EntryCopyOfTextIsTerminatedAndReloadFreesTheOldCopy) {
    const char text[] = {'a', ',', 'b'};  // no terminator in the entry
    EntryCopy copy;
    // The last argument asks for a terminator behind the copied bytes. It is not counted: Size
    // stays 3 for the text "a,b".
    ASSERT_TRUE(copy.Load(text, 3, "names", 1, true));
    EXPECT_STREQ(reinterpret_cast<const char*>(copy.Data()), "a,b");
    EXPECT_EQ(copy.Size(), 3u);
    EXPECT_EQ(MemoryControl::LiveObjects(), liveObjects_ + 1);
    // A second load replaces the first copy, so the live count stays one above the baseline
    // instead of reaching two.
    ASSERT_TRUE(copy.Load(text, 1, "names", 1, true));
    EXPECT_STREQ(reinterpret_cast<const char*>(copy.Data()), "a");
    EXPECT_EQ(MemoryControl::LiveObjects(), liveObjects_ + 1);
    // A load that fails still drops the earlier copy; the old "a" does not stay readable.
    EXPECT_FALSE(copy.Load(nullptr, 0, "names"));
    EXPECT_TRUE(copy.IsEmpty());
}

TEST_F(SceneMemoryTest, EntryCopyWithoutMemoryStaysEmpty) {
    const uint8_t bytes[4] = {1, 2, 3, 4};
    EntryCopy copy;
    MemoryControl::FailNextAllocations(1);
    EXPECT_FALSE(copy.Load(bytes, 4, "probe"));
    EXPECT_TRUE(copy.IsEmpty());
    EXPECT_EQ(copy.Size(), 0u);
}

TEST_F(SceneMemoryTest, RecordCountsTakeOnlyWhatTheEntryHolds) {
    Console::Clear();
    EXPECT_EQ(WholeRecords("t", 24, 8), 3u);
    EXPECT_TRUE(Console::Errors().empty());
    // 27 bytes hold 3 records of 8 with 3 left over, which gives the first error; 3 bytes hold no
    // record of 4 and give the second.
    EXPECT_EQ(WholeRecords("t", 27, 8), 3u);
    EXPECT_EQ(WholeRecords("t", 3, 4), 0u);
    // A 4-byte count and two records of 36 make exactly 76 bytes, so nothing is reported here.
    EXPECT_EQ(RecordsThatFit("t", 4 + 72, 4, 2, 36), 2u);
    EXPECT_EQ(Console::Errors().size(), 2u);
    // One byte less leaves 71 after the count, room for a single whole record, so the claimed 2
    // becomes 1.
    EXPECT_EQ(RecordsThatFit("t", 4 + 71, 4, 2, 36), 1u);
    // Even the largest 32-bit count is cut to the space there is: (40 - 4) / 36 = 1.
    EXPECT_EQ(RecordsThatFit("t", 40, 4, 0xFFFFFFFFu, 36), 1u);
    EXPECT_EQ(RecordsThatFit("t", 3, 4, 1, 36), 0u);  // the count itself runs past the end
    ASSERT_EQ(Console::Errors().size(), 5u);
    EXPECT_EQ(Console::Errors()[1], "t: pack entry of 3 bytes ends in a part record");
    EXPECT_EQ(Console::Errors()[2], "t: pack entry of 75 bytes claims more records than it holds");
}

}  // namespace
