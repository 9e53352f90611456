// The motion cues: a record fires when its time is passed, once, in file
// order; a damaged MOTION_APPEND is refused whole.
#include <gtest/gtest.h>

#include "common/bytes/Bytes.h"
#include "host/NameHash.h"
#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/MainHeapControl.h"
#include "hostcore/control/ResourceControl.h"
#include "hostcore/control/TraceControl.h"
#include "hostcore/control/SoundControl.h"
#include "scene/nightclub/state/event/NightclubMotionSe.h"
#include "tests/scene/nightclub/event/club_event_env.h"
#include "tests/support/ParamName.h"

namespace {
using club_event_test::EventFixture;

// One cue as a test writes it. Build stores it in 12 bytes: the time as a float, the hash of the
// kind, then the cue number.
struct Record {
    float time;
    const char* kind;
    uint32_t cue;
};
struct Motion {
    uint32_t key;
    std::vector<Record> records;
};

// MOTION_APPEND of the motions (sorted by the caller).
std::vector<uint8_t> Build(const std::vector<Motion>& motions) {
    // The layout is a motion count, one 12-byte index entry per motion (key, record count, first
    // record), then the records of all motions in one run.
    std::vector<uint8_t> out(4);
    WriteU32LE(out.data(), uint32_t(motions.size()));
    // Records are gathered apart and appended at the end, because the whole index has to come
    // before the first record.
    std::vector<uint8_t> records;
    // Counts records, not bytes, across all motions: motions with 1 and 4 records get first values
    // 0 and 1.
    uint32_t first = 0;
    for (const Motion& m : motions) {
        uint8_t e[12];
        WriteU32LE(e, m.key);
        WriteU32LE(e + 4, uint32_t(m.records.size()));
        WriteU32LE(e + 8, first);
        out.insert(out.end(), e, e + 12);
        for (const Record& r : m.records) {
            uint8_t b[12];
            WriteF32LE(b, r.time);
            WriteU32LE(b + 4, HashName(r.kind));
            WriteU32LE(b + 8, r.cue);
            records.insert(records.end(), b, b + 12);
        }
        first += uint32_t(m.records.size());
    }
    out.insert(out.end(), records.begin(), records.end());
    return out;
}

class MotionSeTest : public EventFixture {
protected:
    void SetUp() override {
        EventFixture::SetUp();
        Begin(club_test::Visit{}, 1000);
    }
};

TEST_F(MotionSeTest, FiresTheRecordsPassedSinceTheLastUpdateInFileOrder) {
    NightclubMotionAppendTable table(&game);
    // Keys 0x90000000 (negative) sorts before 5 as signed.
    ASSERT_TRUE(table.LoadFrom(
        Build({{0x90000000u, {{1.0f, "PLAY_SE", 9}}},
               {5, {{0.0f, "PLAY_SE", 1}, {2.0f, "PLAY_SE", 2}, {2.0f, "STOP_SE", 3}, {2.0f, "PLAY_SE", 4}}}})
            .data(),
        uint32_t(Build({{0x90000000u, {{1.0f, "PLAY_SE", 9}}},
                        {5, {{0.0f, "PLAY_SE", 1}, {2.0f, "PLAY_SE", 2}, {2.0f, "STOP_SE", 3}, {2.0f, "PLAY_SE", 4}}}})
                     .size())));
    // As a signed number this key is -1879048192, so it belongs before 5. An order check on
    // unsigned values would see 2415919104 ahead of 5 and refuse the file.
    ASSERT_NE(table.Find(0x90000000u), nullptr);
    NightclubMotionSeTrack track(&game);
    track.Attach(&table);
    track.Start(5, 0.0f);
    // Each update covers the times after the previous one up to and including the new one. From 0
    // to 1.5 that leaves out the record at 0.0 and does not reach those at 2.0.
    track.Update(1.5f);
    EXPECT_TRUE(SoundControl::MenuCues().empty()) << "a record at the start time does not fire";
    track.Update(2.0f);
    EXPECT_EQ(SoundControl::MenuCues(), (std::vector<uint32_t>{2, 4})) << "the stop is no play";
    // Going back to 1.0 moves the track's position as well, so the step to 1.9 covers only 1.0 to
    // 1.9. The later step to 2.5 then passes 2.0 again and adds two plays, making four.
    track.Update(1.0f);
    track.Update(1.9f);
    EXPECT_EQ(SoundControl::MenuCues().size(), 2u) << "back in time fires nothing";
    track.Update(2.5f);
    EXPECT_EQ(SoundControl::MenuCues().size(), 4u) << "passing the records' time again fires them again";
    // Key 6 is not in the table. Starting it must also drop motion 5, or its records at 2.0 would
    // fire again on the way to 5.0.
    track.Start(6, 0.0f);
    track.Update(5.0f);
    EXPECT_EQ(SoundControl::MenuCues().size(), 4u) << "a motion without an entry";
}

// The loaded file is unpacked into a main-heap block of its size, freed on unload.
TEST_F(MotionSeTest, TheLoadedFileLivesInAMainHeapBlock) {
    // One motion with one record makes 4 + 12 + 12 = 28 bytes, the size the allocation must ask
    // for.
    const std::vector<uint8_t> file = Build({{5, {{1.0f, "PLAY_SE", 1}}}});
    ResourceControl::Add(HashName("MOTION_APPEND"), file.data(), uint32_t(file.size()));
    const size_t before = MainHeapControl::Blocks();
    NightclubMotionAppendTable table(&game);
    table.Load();
    const TraceRecord* alloc = HostTrace::Last("MainHeap::Alloc");
    ASSERT_NE(alloc, nullptr);
    EXPECT_EQ(alloc->args[0].AsInt(), int64_t(file.size()));
    EXPECT_EQ(MainHeapControl::Blocks(), before + 1);
    EXPECT_NE(table.Find(5), nullptr);
    table.Unload();
    EXPECT_EQ(MainHeapControl::Blocks(), before);
    // After the unload a lookup must give null rather than a pointer into the freed block.
    EXPECT_EQ(table.Find(5), nullptr);
}

// One way to damage a good file. Each case uses either the cut or the changed word and sets the
// other to SIZE_MAX; value counts only when a word is changed.
struct DamagedCase {
    const char* name;
    size_t cut;     // bytes kept (SIZE_MAX: all)
    size_t offset;  // word changed (SIZE_MAX: none)
    uint32_t value;
};

class MotionAppendDamaged : public MotionSeTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(MotionAppendDamaged, IsRefusedWhole) {
    // The intact file is 52 bytes: the count at 0, index entries at 4 and 16, records at 28 and
    // 40. The offsets in the case table rest on this layout, so changing these motions means
    // recomputing them.
    std::vector<uint8_t> data = Build({{1, {{1.0f, "PLAY_SE", 9}}}, {2, {{1.0f, "PLAY_SE", 8}}}});
    if (GetParam().cut != SIZE_MAX) data.resize(GetParam().cut);
    if (GetParam().offset != SIZE_MAX) WriteU32LE(&data[GetParam().offset], GetParam().value);
    NightclubMotionAppendTable table(&game);
    EXPECT_FALSE(table.LoadFrom(data.data(), uint32_t(data.size())));
    EXPECT_EQ(table.Count(), 0u);
    // Motion 1 must be missing even when only the second entry or record is damaged, so nothing is
    // kept from the good part.
    EXPECT_EQ(table.Find(1), nullptr);
    ASSERT_EQ(Console::Errors().size(), 1u);
}

// Worked on the 52-byte file: 1000 entries would need 12004 bytes; a cut at 40 drops the second
// record; first record 2 lies past records 0 and 1; a count of 3 exceeds the 2 present; and key 0
// after key 1 breaks the ascending order.
const DamagedCase kDamaged[] = {
    {"an index past the file", SIZE_MAX, 0, 1000},
    {"records cut off", 40, SIZE_MAX, 0},
    {"a first record past the records", SIZE_MAX, 4 + 12 + 8, 2},
    {"a record count past the records", SIZE_MAX, 4 + 4, 3},
    {"keys out of order", SIZE_MAX, 4 + 12, 0},
};
INSTANTIATE_TEST_SUITE_P(Files, MotionAppendDamaged, ::testing::ValuesIn(kDamaged),
                         test_names::By<DamagedCase>([](const DamagedCase& c) { return c.name; }));
}  // namespace
