// The motion attack table: the record list under it, the lookup by motion key
// in signed key order, the packed records' bit stream and the frame
// conversion, and a damaged table (reported, nothing read past the copy).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/bytes/Bytes.h"
#include "hostcore/control/ConsoleControl.h"
#include "scene/battle/fighter/AttackData.h"
#include "scene/battle/fighter/BattleList.h"
#include "scene/battle/fighter/BattleMotionAppend.h"
#include "tests/scene/battle/attack_table_builder.h"
#include "tests/scene/battle/battle_test_env.h"
#include "tests/support/ParamName.h"

namespace {

using attack_table::Bytes;
using attack_table::Plain;
using attack_table::Record;
using attack_table::Row;
using attack_table::Table;

class AttackRecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetBattleTestEnv();
        Console::Clear();
    }

    // Decodes `record` alone in a table, from a copy the table owns.
    AttackData Decode(const Bytes& record, float endFrame = 80.0f) {
        Bytes table = Table({{0x100, record}});
        BattleMotionAppend list;
        list.Load(table.data(), uint32_t(table.size()));
        AttackData out;
        std::memset(&out, 0x5A, sizeof out);  // every field must be written
        list.DecodeAttackData(0x100, &out, endFrame);
        return out;
    }
};

// The smallest record: the six always-there fields and nothing else.
TEST_F(AttackRecordTest, RecordWithoutOptionalFieldsIs61BitsAndLeavesEverythingElseAbsent) {
    Record r(0, 0);
    r.Put(24, 0x800801).Put(8, 150).Put(5, 9).Put(4, 7).Put(10, 12).Put(10, 1022);
    ASSERT_EQ(r.StreamBits(), 61u);
    EXPECT_EQ(PackedAttackRecord::StreamBits(0, 0), 61u);
    EXPECT_EQ(PackedAttackRecord::Size(0, 0), 6u + 8u);

    const AttackData a = Decode(r.Build(), 80.0f);
    EXPECT_TRUE(Console::Errors().empty()) << Console::Text();
    EXPECT_EQ(a.flags, 0x800801);
    EXPECT_FLOAT_EQ(a.rate, 1.5f);
    EXPECT_EQ(a.kind, 9);
    EXPECT_EQ(a.scaleA, 0.0f);
    EXPECT_EQ(a.scaleB, 0.0f);
    EXPECT_EQ(a.blendTicks, 14);
    EXPECT_EQ(a.recoverFrame, 24);
    EXPECT_EQ(a.frameF, 80);  // the end of the motion
    const int32_t absent[] = {a.windowA[0],       a.windowA[1],   a.windowB[0],   a.windowB[1],   a.windowC[0],
                              a.windowC[1],       a.frameSetA[0], a.frameSetA[1], a.frameSetA[2], a.frameD,
                              a.frameSetB[0],     a.frameSetB[1], a.frameSetB[2], a.windowD[0],   a.windowD[1],
                              a.vanishStartFrame, a.frameSetC[0], a.frameSetC[1], a.frameSetC[2]};
    for (int32_t v : absent) EXPECT_EQ(v, AttackData::kNever);
    EXPECT_EQ(a.vanishIndex, 0);
    for (const AttackHit& h : a.hits) {
        EXPECT_EQ(h.part, 0);
        EXPECT_EQ(h.start, 0);
        EXPECT_EQ(h.end, 0);
    }
    for (const AttackEvent& e : a.sounds) EXPECT_EQ(e.code | e.frame, 0);
    for (const AttackEvent& e : a.effects) EXPECT_EQ(e.code | e.frame, 0);
    for (const AttackEvent& e : a.signals) EXPECT_EQ(e.code | e.frame, 0);
}

// Stored 10-bit frames are motion frames; decoded they are ticks.
struct FrameCase {
    uint32_t stored;
    float endFrame;
    int32_t ticks;
};

class FrameConversionTest : public AttackRecordTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(FrameConversionTest, StoredFrameBecomesTicks) {
    const FrameCase& c = GetParam();
    EXPECT_EQ(PackedAttackRecord::ConvertFrame(c.stored, c.endFrame), c.ticks);
    // The same through a whole record: windowA start, frameF, one hit's end
    // and one sound's frame all take the conversion.
    Record r(kAttackHasWindowA | kAttackHasOneHit, 0x1);
    r.Put(24, 0).Put(8, 100).Put(5, 0).Put(4, 0);
    r.Put(10, c.stored).Put(10, 3);                                 // windowA
    r.Put(10, 0);                                                   // recoverFrame
    r.Put(10, c.stored);                                            // frameF
    r.Put(10, 1).Put(10, c.stored).Put(5, 1).Put(2, 0).Put(2, 0);   // hit: start, end, part, strength, side
    r.Put(3, 0).Put(7, 0).Put(8, 0).Put(3, 0).Put(3, 0).Put(6, 0);  // mode .. staminaCost
    r.Put(8, 5).Put(10, c.stored);                                  // sound 0
    const AttackData a = Decode(r.Build(), c.endFrame);
    EXPECT_EQ(a.windowA[0], c.ticks);
    EXPECT_EQ(a.windowA[1], 6);
    EXPECT_EQ(a.frameF, c.ticks);
    EXPECT_EQ(a.hits[0].end, c.ticks);
    EXPECT_EQ(a.hits[0].start, 2);
    EXPECT_EQ(a.sounds[0].frame, c.ticks);
    EXPECT_EQ(a.sounds[1].frame, 0);  // unused events stay 0
}

const FrameCase kFrames[] = {
    {0, 80.0f, 0},     {1, 80.0f, 2},     {1020, 80.0f, 2040},   {1021, 80.0f, 10000}, {1023, 80.0f, 10000},
    {1022, 80.0f, 80}, {1022, 79.9f, 79}, {1022, 1000.0f, 1000}, {1022, 0.0f, 0},      {512, 80.0f, 1024},
};
INSTANTIATE_TEST_SUITE_P(Frames, FrameConversionTest, ::testing::ValuesIn(kFrames),
                         test_names::By<FrameCase>([](const FrameCase& c) {
                             return "Stored" + NamePart(c.stored) + "End" + NamePart(c.endFrame);
                         }));

// Every optional field present, in stream order, each with its own value.
TEST_F(AttackRecordTest, EveryOptionalFieldIsReadInStreamOrder) {
    const uint32_t all = 0x1FFF;
    Record r(all & ~uint32_t(kAttackHasOneHit | kAttackHasEightHits), 0);
    r.Put(24, 0x4).Put(8, 80).Put(5, 21);
    r.Put(10, 35);                          // scaleA: 3.5
    r.Put(10, 250);                         // scaleB: 0.25
    r.Put(4, 15);                           // blend: 30 ticks
    r.Put(10, 1).Put(10, 2);                // windowA
    r.Put(10, 3).Put(10, 4);                // windowB
    r.Put(10, 5).Put(10, 6);                // windowC
    r.Put(10, 7);                           // recoverFrame
    r.Put(10, 8).Put(10, 9).Put(10, 10);    // frameSetA
    r.Put(10, 11);                          // frameD
    r.Put(10, 12).Put(10, 13).Put(10, 14);  // frameSetB
    r.Put(10, 15).Put(10, 16);              // windowD
    r.Put(10, 17).Put(6, 63);               // vanish start, index (not converted)
    r.Put(10, 18).Put(10, 19).Put(10, 20);  // frameSetC
    r.Put(10, 21);                          // frameF
    EXPECT_EQ(r.StreamBits(), PackedAttackRecord::StreamBits(all & ~0x18u, 0));

    const AttackData a = Decode(r.Build());
    EXPECT_EQ(a.kind, 21);
    EXPECT_FLOAT_EQ(a.rate, 0.8f);
    EXPECT_FLOAT_EQ(a.scaleA, 3.5f);
    EXPECT_FLOAT_EQ(a.scaleB, 0.25f);
    EXPECT_EQ(a.blendTicks, 30);
    const int32_t got[] = {a.windowA[0], a.windowA[1],       a.windowB[0],   a.windowB[1],   a.windowC[0],
                           a.windowC[1], a.recoverFrame,     a.frameSetA[0], a.frameSetA[1], a.frameSetA[2],
                           a.frameD,     a.frameSetB[0],     a.frameSetB[1], a.frameSetB[2], a.windowD[0],
                           a.windowD[1], a.vanishStartFrame, a.frameSetC[0], a.frameSetC[1], a.frameSetC[2],
                           a.frameF};
    for (int i = 0; i < 21; ++i) EXPECT_EQ(got[i], 2 * (i + 1)) << "field " << i;
    EXPECT_EQ(a.vanishIndex, 63);
    EXPECT_EQ(a.comboInputFrame(), 16);
    EXPECT_EQ(a.skipInFrame(), 18);
    EXPECT_EQ(a.chainFrame(), 20);
    EXPECT_EQ(a.catchTakeFrame(), 36);
    EXPECT_EQ(a.weaponStrikeEndFrame(), 38);
    EXPECT_EQ(a.catchPushableFrame(), 42);
}

// A hit entry as the stream carries it: start, end, part, strength, side,
// mode, damage, heat, level, slot, cost.
void PutHit(Record& r, uint32_t seed) {
    r.Put(10, seed).Put(10, seed + 1).Put(5, 17 + seed % 12).Put(2, 2).Put(2, 1);
    r.Put(3, 6).Put(7, 100 + seed).Put(8, 200 + seed).Put(3, 5).Put(3, 4).Put(6, 40 + seed);
}

void ExpectHit(const AttackHit& h, uint32_t seed) {
    EXPECT_EQ(h.start, int32_t(2 * seed));
    EXPECT_EQ(h.end, int32_t(2 * seed + 2));
    EXPECT_EQ(h.part, int32_t(17 + seed % 12));
    EXPECT_EQ(h.hitStrength, 2);
    EXPECT_EQ(h.hitSide, 1);
    EXPECT_EQ(h.mode, 6);
    EXPECT_EQ(h.hitDamage, int32_t(100 + seed));
    EXPECT_EQ(h.heat, int32_t(10 * (200 + seed)));
    EXPECT_EQ(h.hitLevel, 5);
    EXPECT_EQ(h.damageSlot, 4);
    EXPECT_EQ(h.staminaCost, int32_t(40 + seed));
}

struct HitsCase {
    const char* name;
    uint32_t presence;
    int hits;
};

class HitEntriesTest : public AttackRecordTest, public ::testing::WithParamInterface<HitsCase> {};

// The events after the hits land only if exactly the present entries were
// read (59 bits each, the sum of their widths).
TEST_P(HitEntriesTest, ReadsThePresentEntriesThenTheEvents) {
    const HitsCase& c = GetParam();
    const uint32_t events = 0x1 | 0x8000 | (1u << 19) | (1u << 31);
    Record r(c.presence, events);
    r.Put(24, 0).Put(8, 100).Put(5, 0).Put(4, 0).Put(10, 0).Put(10, 0);
    for (int i = 0; i < c.hits; ++i) PutHit(r, uint32_t(i + 1));
    r.Put(8, 255).Put(10, 4);      // sound 0
    r.Put(8, 7).Put(10, 5);        // sound 15
    r.Put(15, 0x7FFF).Put(10, 6);  // effect 3
    r.Put(5, 31).Put(10, 1022);    // signal 7
    EXPECT_EQ(r.StreamBits(), PackedAttackRecord::StreamBits(c.presence, events));

    const AttackData a = Decode(r.Build(), 60.0f);
    for (int i = 0; i < c.hits; ++i) ExpectHit(a.hits[i], uint32_t(i + 1));
    for (int i = c.hits; i < AttackData::kHits; ++i) EXPECT_EQ(a.hits[i].part, 0) << i;
    EXPECT_EQ(a.sounds[0].code, 255);
    EXPECT_EQ(a.sounds[0].frame, 8);
    EXPECT_EQ(a.sounds[15].code, 7);
    EXPECT_EQ(a.sounds[15].frame, 10);
    EXPECT_EQ(a.effects[3].code, 0x7FFF);
    EXPECT_EQ(a.effects[3].frame, 12);
    EXPECT_EQ(a.signals[7].code, 31);
    EXPECT_EQ(a.signals[7].frame, 60);
    EXPECT_EQ(a.sounds[1].code, 0);
    EXPECT_EQ(a.effects[0].code, 0);
    EXPECT_EQ(a.signals[0].code, 0);
}

const HitsCase kHits[] = {
    {"None", 0, 0},
    {"OneWith0x8", kAttackHasOneHit, 1},
    {"EightWith0x10", kAttackHasEightHits, 8},
    {"EightWithBoth", kAttackHasOneHit | kAttackHasEightHits, 8},
};
INSTANTIATE_TEST_SUITE_P(Hits, HitEntriesTest, ::testing::ValuesIn(kHits),
                         test_names::By<HitsCase>([](const HitsCase& c) { return std::string(c.name); }));

TEST(AttackRecords, HitPartVariantsMapOntoParts) {
    const int cases[][2] = {{0, 0}, {1, 1}, {12, 12}, {16, 16}, {17, 1}, {28, 12}};
    for (const auto& c : cases) EXPECT_EQ(NormalizeHitPart(c[0]), c[1]) << c[0];
}

// Lookup: rows sorted by key as signed numbers.
class MotionLookupTest : public AttackRecordTest {
protected:
    void SetUp() override {
        AttackRecordTest::SetUp();
        // Signed order: the keys with the top bit set come first.
        table_ = Table({{0x80000000u, Plain(0, 10)},
                        {0xFFFFFFFFu, Plain(0, 20)},
                        {0x00000001u, Plain(0, 30)},
                        {0x12345678u, Plain(0, 40)},
                        {0x7FFFFFFFu, Plain(0, 50)}});
        list_.Load(table_.data(), uint32_t(table_.size()));
        ASSERT_EQ(list_.count, 5);
    }
    Bytes table_;
    BattleMotionAppend list_;
};

TEST_F(MotionLookupTest, FindsEveryKeyInSignedOrder) {
    EXPECT_EQ(list_.FindIndex(0x80000000u), 0);
    EXPECT_EQ(list_.FindIndex(0xFFFFFFFFu), 1);
    EXPECT_EQ(list_.FindIndex(0x00000001u), 2);
    EXPECT_EQ(list_.FindIndex(0x12345678u), 3);
    EXPECT_EQ(list_.FindIndex(0x7FFFFFFFu), 4);
    for (uint32_t missing : {0u, 2u, 0x80000001u, 0xFFFFFFFEu, 0x7FFFFFFEu}) EXPECT_EQ(list_.FindIndex(missing), -1);
    EXPECT_TRUE(Console::Errors().empty()) << Console::Text();
}

TEST_F(MotionLookupTest, EachKeyDecodesItsOwnRecordAndAMissingKeyTheFirstRows) {
    AttackData a;
    list_.DecodeAttackData(0x12345678u, &a, 80.0f);
    EXPECT_FLOAT_EQ(a.rate, 0.4f);
    list_.DecodeAttackData(0xFFFFFFFFu, &a, 80.0f);
    EXPECT_FLOAT_EQ(a.rate, 0.2f);
    list_.DecodeAttackData(0xABCDu, &a, 80.0f);
    EXPECT_FLOAT_EQ(a.rate, 0.1f);
}

TEST_F(AttackRecordTest, EmptyTableFindsNothingAndDecodesAnAllAbsentRecord) {
    Bytes table = Table({});
    BattleMotionAppend list;
    list.Load(table.data(), uint32_t(table.size()));
    EXPECT_EQ(list.FindIndex(0), -1);
    EXPECT_EQ(list.GetRecord(0), nullptr);
    AttackData a;
    std::memset(&a, 0x5A, sizeof a);
    list.DecodeAttackData(0, &a, 80.0f);
    EXPECT_EQ(a.rate, 0.0f);
    EXPECT_EQ(a.windowA[0], AttackData::kNever);
    EXPECT_EQ(a.hits[7].start, 0);
    // Never loaded: the same.
    BattleMotionAppend none;
    none.DecodeAttackData(5, &a, 80.0f);
    EXPECT_EQ(a.flags, 0);
    EXPECT_EQ(a.frameSetC[2], AttackData::kNever);
    EXPECT_TRUE(Console::Errors().empty()) << Console::Text();
}

TEST_F(AttackRecordTest, TableKeepsItsOwnCopyAndReleaseForgetsIt) {
    Bytes table = Table({{7, Plain(1, 100)}});
    BattleMotionAppend list;
    list.Load(table.data(), uint32_t(table.size()));
    table.assign(table.size(), 0xEE);
    AttackData a;
    list.DecodeAttackData(7, &a, 20.0f);
    EXPECT_EQ(a.flags, 1);
    EXPECT_FLOAT_EQ(a.rate, 1.0f);
    list.Reset();  // a retry keeps the table
    EXPECT_EQ(list.FindIndex(7), 0);
    list.Release();
    EXPECT_EQ(list.count, 0);
    EXPECT_TRUE(list.data.IsEmpty());
    EXPECT_EQ(list.FindIndex(7), -1);
}

// A damaged table: each fault reported once, its rows or records absent, and
// (under the sanitizers) nothing read past the table's exact copy.
struct DamageCase {
    const char* name;
    std::function<Bytes()> table;
    int32_t rows;           // rows the table keeps
    const char* report;     // the problem reported, or null
    uint32_t decodedFlags;  // flags of key 0x10's record
    int32_t windowA;        // its windowA start
};

class DamagedTableTest : public AttackRecordTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedTableTest, ReportedOnceAndNothingReadPastTheBlock) {
    const DamageCase& c = GetParam();
    Bytes table = c.table();
    BattleMotionAppend list;
    list.Load(table.empty() ? nullptr : table.data(), uint32_t(table.size()));
    EXPECT_EQ(list.count, c.rows);
    if (c.report) {
        ASSERT_EQ(Console::Errors().size(), 1u) << Console::Text();
        EXPECT_EQ(Console::Errors()[0],
                  "motion attack table: pack entry of " + std::to_string(table.size()) + " bytes " + c.report);
    } else {
        EXPECT_TRUE(Console::Errors().empty()) << Console::Text();
    }
    AttackData a;
    list.DecodeAttackData(0x10, &a, 80.0f);
    list.DecodeAttackData(0x20, &a, 80.0f);
    list.DecodeAttackData(0x10, &a, 80.0f);
    EXPECT_EQ(uint32_t(a.flags), c.decodedFlags);
    EXPECT_EQ(a.windowA[0], c.windowA);
    // Decoding reports nothing more.
    EXPECT_EQ(Console::Errors().size(), c.report ? 1u : 0u);
}

Bytes Cut(Bytes b, size_t by) {
    b.resize(b.size() - by);
    return b;
}

// Two rows whose records (17 bytes each) both have windowA: 0x10 then 0x20.
Bytes TwoRows() {
    Record r(kAttackHasWindowA, 0);
    r.Put(24, 0xABCDEF).Put(8, 100).Put(5, 0).Put(4, 0).Put(10, 9).Put(10, 9).Put(10, 0).Put(10, 0);
    return Table({{0x10, r.Build()}, {0x20, r.Build()}});
}

Bytes WithOffset(Bytes b, int row, uint32_t offset) {
    WriteU32LE(&b[12 + 8 * row + 4], offset);
    return b;
}

Bytes WithWord(Bytes b, size_t at, uint32_t v) {
    WriteU32LE(&b[at], v);
    return b;
}

const DamageCase kDamage[] = {
    {"Whole", TwoRows, 2, nullptr, 0xABCDEF, 18},
    {"Missing", [] { return Bytes(); }, 0, nullptr, 0, AttackData::kNever},
    {"HeaderCut", [] { return Cut(TwoRows(), TwoRows().size() - 11); }, 0, "is too short", 0, AttackData::kNever},
    {"StrideTooSmall", [] { return WithWord(TwoRows(), 4, 7); }, 0, "has rows too short for what is read of them", 0,
     AttackData::kNever},
    // The records sit after all the rows: with rows cut, none can be found.
    {"RowsPastTheEnd", [] { return WithWord(TwoRows(), 8, 9); }, 0, "claims more records than it holds", 0,
     AttackData::kNever},
    {"HugeCount", [] { return WithWord(TwoRows(), 8, 0xFFFFFFFFu); }, 0, "claims more records than it holds", 0,
     AttackData::kNever},
    {"HugeStride", [] { return WithWord(TwoRows(), 4, 0x80000000u); }, 0, "claims more records than it holds", 0,
     AttackData::kNever},
    // Both rows point past the records: one report, both records absent.
    {"OffsetsPastTheEnd", [] { return WithOffset(WithOffset(TwoRows(), 0, 0x7FFFFFF0u), 1, 0xFFFFFFFFu); }, 2,
     "has an attack record past its end", 0, AttackData::kNever},
    // A record header running past the end: read as far as it goes (here
    // zero bits, the second record's tail).
    {"HeaderPastTheEnd", [] { return WithOffset(TwoRows(), 0, 2 * 17 - 2); }, 2, "has an attack record past its end", 0,
     AttackData::kNever},
    // Keys out of signed order: reported, kept (the search may miss them).
    {"RowsOutOfOrder", [] { return WithWord(WithWord(TwoRows(), 12, 0x30), 20, 0x80000000u); }, 2,
     "has rows out of key order", 0xABCDEF, 18},
    // Both rows on the last record (17 bytes), its stream cut after windowA:
    // what was read stays, the rest reads as zero bits.
    {"LastRecordCut", [] { return Cut(WithOffset(TwoRows(), 0, 17), 3); }, 2, "has an attack record past its end",
     0xABCDEF, 18},
    {"LastRecordCutInItsFlags", [] { return Cut(WithOffset(TwoRows(), 0, 17), 10); }, 2,
     "has an attack record past its end", 0xAB0000, 0},
};
INSTANTIATE_TEST_SUITE_P(Damage, DamagedTableTest, ::testing::ValuesIn(kDamage),
                         test_names::By<DamageCase>([](const DamageCase& c) { return std::string(c.name); }));

// The generic list: rows by index, and rows read as text.
TEST(BattleListTest, RowsAndTextsStayInsideTheTable) {
    ResetBattleTestEnv();
    Console::Clear();
    Bytes block(12, 0);
    WriteU32LE(&block[4], 4);
    WriteU32LE(&block[8], 3);
    const char rows[] = {'a', 'b', 'c', 0, 0, 'x', 0, 0, 'w', 'x', 'y', 'z'};  // the last has no end
    block.insert(block.end(), rows, rows + sizeof rows);
    BattleList list;
    list.Load(block.data(), uint32_t(block.size()));
    block.assign(block.size(), 0);
    ASSERT_EQ(list.count, 3);
    EXPECT_EQ(list.stride, 4);
    EXPECT_STREQ(list.GetText(0), "abc");
    EXPECT_EQ(list.GetText(1), nullptr);    // empty text
    EXPECT_STREQ(list.GetText(2), "wxyz");  // ends with the block
    EXPECT_EQ(list.GetText(3), nullptr);
    EXPECT_EQ(list.GetText(-1), nullptr);
    EXPECT_EQ(list.GetRecord(1)[1], 'x');
    EXPECT_EQ(list.GetRecord(3), list.GetRecord(0));  // outside: the first row
    EXPECT_EQ(list.GetRecord(-7), list.GetRecord(0));
    list.Release();
    EXPECT_EQ(list.GetRecord(0), nullptr);
    EXPECT_EQ(list.GetText(0), nullptr);
    EXPECT_TRUE(Console::Errors().empty()) << Console::Text();
}

TEST(BattleListTest, ReloadReplacesTheRows) {
    ResetBattleTestEnv();
    Bytes two = Table({{1, {}}, {2, {}}});
    Bytes one = Table({{3, {}}}, 12);
    BattleList list;
    list.Load(two.data(), uint32_t(two.size()));
    EXPECT_EQ(list.count, 2);
    list.Load(one.data(), uint32_t(one.size()));
    EXPECT_EQ(list.count, 1);
    EXPECT_EQ(list.stride, 12);
    EXPECT_EQ(ReadU32LE(list.GetRecord(0)), 3u);
    list.Load(nullptr, 0);
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.GetRecord(0), nullptr);
}

}  // namespace
