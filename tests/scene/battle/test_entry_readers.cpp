// Every reader of a battle pack entry takes the entry's size with its data
// and checks it: a short entry or one whose records are cut is reported as a
// damaged resource, and nothing past the entry is read.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/bytes/Bytes.h"
#include "hostcore/control/ConsoleControl.h"
#include "scene/battle/action/HeatSetupTable.h"
#include "scene/battle/ai/FighterAi.h"
#include "scene/battle/crowd/BattleCrowdPlacement.h"
#include "scene/battle/fighter/BattleMotionAppend.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/stage/BattleIntro.h"
#include "scene/battle/stage/BattleSound.h"
#include "scene/battle/stage/BattleStage.h"
#include "scene/battle/stage/BattleStageLayout.h"
#include "tests/scene/battle/battle_test_env.h"
#include "tests/scene/battle/test_scene_fixture.h"

namespace {

typedef std::vector<uint8_t> Bytes;

// Little-endian words, then `extra` bytes of 0x11.
Bytes Words(std::vector<uint32_t> words, size_t extra = 0) {
    // The whole buffer starts as 0x11 and the words are written over its front, so the tail keeps
    // the fill. Words({1}, 36) gives 40 bytes: a count of 1, then 36 bytes of 0x11.
    Bytes b(words.size() * 4 + extra, 0x11);
    for (size_t i = 0; i < words.size(); ++i) WriteU32LE(&b[4 * i], words[i]);
    return b;
}

// The fill must not be zero: the start point reader below counts a point only when its first word
// is non-zero.
Bytes Filled(size_t n) { return Bytes(n, 0x22); }

// An AI file: the header with these section row counts, then `rowBytes` bytes of rows.
Bytes AiFile(std::vector<uint32_t> counts, size_t rowBytes) {
    std::vector<uint32_t> header = {0xA1, 0};
    // Sections left out of `counts` get a row count of 0, so the header has the same length in
    // every AI case. A list longer than kSections would be cut here.
    counts.resize(FighterAi::kSections, 0);
    header.insert(header.end(), counts.begin(), counts.end());
    return Words(header, rowBytes);
}

// What each reader makes of an entry: the number of whole records it will
// read (or 1/0 for a reader that keeps one block).
struct Reader {
    const char* what;  // the name its reports carry
    // Loads the entry (null with size 0 when it is missing) and returns what was kept, so a case
    // can check the count and the damage report separately.
    std::function<uint32_t(const uint8_t*, uint32_t)> load;
};

const Reader kHeat = {"heat set-up table", [](const uint8_t* p, uint32_t n) {
                          HeatSetupTable t;
                          t.Load(p, n);
                          return t.Count();
                      }};
const Reader kAttacks = {"motion attack table", [](const uint8_t* p, uint32_t n) {
                             BattleMotionAppend t;
                             t.Load(p, n);
                             return uint32_t(t.count);
                         }};
const Reader kAi = {"AI file", [](const uint8_t* p, uint32_t n) {
                        FighterAi ai;
                        ai.Load(p, n);
                        // Three outcomes have to stay apart: 0 is a refused file, 1 an accepted
                        // file without rows, and anything above that is 1 plus the rows.
                        // AiRowsInTwoSections has two rows and so expects 3.
                        return ai.file.IsEmpty() ? 0u : 1u + uint32_t(ai.totalRows);
                    }};
const Reader kMusic = {"music table", [](const uint8_t* p, uint32_t n) {
                           BattleSound s;
                           // The voice entry is passed as missing. MusicOneRow expects no error at
                           // all, so a missing entry must not count as a damaged one; the voice,
                           // group and collision readers rely on the same rule.
                           s.Load(nullptr, 0, p, n);
                           return s.musicRows;
                       }};
const Reader kVoice = {"voice table", [](const uint8_t* p, uint32_t n) {
                           BattleSound s;
                           s.Load(p, n, nullptr, 0);
                           return s.voiceRows;
                       }};
const Reader kStartPoints = {"start points", [](const uint8_t* p, uint32_t n) {
                                 // The points land in a static table instead of a local object, so
                                 // the result has to be read back through StartPoints().
                                 Fighter::LoadStartPoints(p, n);
                                 // Points copied: the table is zero past them.
                                 uint32_t points = 0;
                                 // Only the first word of each point is tested. In
                                 // StartPointsPartPoint the 13th byte would make the second
                                 // point's word non-zero if it were copied, so the expected 1 also
                                 // shows that a part point is left out.
                                 for (uint32_t at = 0; at < Fighter::kStartPointBytes; at += Fighter::kStartPointSize)
                                     if (ReadU32LE(Fighter::StartPoints() + at) != 0) ++points;
                                 return points;
                             }};
const Reader kGroups = {"stage group table", [](const uint8_t* p, uint32_t n) {
                            BattleStage stage;
                            stage.Load(nullptr, 0, p, n);
                            return stage.tableRows;
                        }};
const Reader kCollision = {"stage collision", [](const uint8_t* p, uint32_t n) {
                               BattleStage stage;
                               stage.Load(p, n, nullptr, 0);
                               // Collision data has no record count to check here, so the result
                               // is the number of bytes kept: a one-byte entry gives 1 and no
                               // report.
                               return stage.collisionData.Size();
                           }};
const Reader kLayout = {"stage layout", [](const uint8_t* p, uint32_t n) {
                            BattleStageLayout layout;
                            return layout.Load(p, n) ? 1u : 0u;
                        }};
const Reader kCrowd = {"crowd placement", [](const uint8_t* p, uint32_t n) {
                           BattleCrowdPlacement placement;
                           placement.Load(p, n);
                           // Spots, guest spots and the models of every list are added together,
                           // so a section that was dropped or read twice changes the sum.
                           uint32_t records = placement.SpotCount() + placement.GuestSpotCount();
                           for (int l = 0; l < CrowdPlacementSet::kLists; ++l) records += placement.ModelCount(l);
                           return records;
                       }};
const Reader kIntroNames = {"intro names", [](const uint8_t* p, uint32_t n) {
                                BattleIntro intro;
                                intro.LoadNames(p, n);
                                return uint32_t(intro.nameCount);
                            }};

// `records` and `damaged` are independent: a damaged entry can still yield its whole records, as
// HeatCountPastTheEnd does with one record and a report.
struct EntryCase {
    const char* name;
    const Reader* reader;
    Bytes entry;
    uint32_t records;  // what the reader takes from it
    bool damaged;      // reported as a damaged resource
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in place of a dump
// of the struct's bytes.
void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.name; }

class EntryReaderTest : public ::testing::TestWithParam<EntryCase> {
protected:
    void SetUp() override {
        ResetBattleTestEnv();
        // The cases count errors exactly, so messages left from an earlier test or from the reset
        // must go first.
        Console::Clear();
    }
};

TEST_P(EntryReaderTest, TakesWhatTheEntryHoldsAndReportsDamage) {
    const EntryCase& c = GetParam();
    // A copy of exactly the entry's bytes: a read past them is a sanitizer fault.
    Bytes entry = c.entry;
    // data() of an empty vector may or may not be null, so the missing entry is passed as an
    // explicit null with size 0.
    EXPECT_EQ(c.reader->load(entry.empty() ? nullptr : entry.data(), uint32_t(entry.size())), c.records);
    if (c.damaged) {
        // This has to be an ASSERT: the next check indexes Errors()[0], which does not exist if
        // nothing was reported.
        ASSERT_EQ(Console::Errors().size(), 1u) << Console::Text();
        // A find result of 0 means the report begins with this text. The reason after "bytes" is
        // left open, since it differs between a short entry and a part record.
        EXPECT_EQ(Console::Errors()[0].find(std::string(c.reader->what) + ": pack entry of " +
                                            std::to_string(entry.size()) + " bytes"),
                  0u)
            << Console::Errors()[0];
    } else {
        EXPECT_TRUE(Console::Errors().empty()) << Console::Text();
    }
}

// A layout record with no base points, weapons or entry points: the smallest whole one.
Bytes SmallestLayout() {
    // The parts add up to 112 bytes: 28 of header, two zero counts (8), the 40-byte entry block
    // and nine zero words (36). LayoutLastCountCut takes one byte off the end, which must make the
    // whole layout fail.
    Bytes b(28, 0);
    Bytes lists = Words({0, 0});
    b.insert(b.end(), lists.begin(), lists.end());
    b.resize(b.size() + 40, 0);  // entry block
    Bytes rest = Words({0, 0, 0, 0, 0, 0, 0, 0, 0});
    b.insert(b.end(), rest.begin(), rest.end());
    return b;
}

Bytes CutEntry(Bytes b, size_t by) {
    // `by` must not exceed the size, because the unsigned subtraction would wrap to a huge length.
    b.resize(b.size() - by);
    return b;
}

// Readers differ in what they salvage. Heat keeps whole records: after the 4-byte count a record
// takes 36 bytes, so a count of 2 with 36 bytes gives 1 and a report. The attack table and the AI
// file are refused entirely: two 8-byte attack rows need 16 bytes, and 15 give 0. In
// AiCountsOverflow the row counts add up to 0x200000000, which is 0 in 32 bits, so a wrapped sum
// would pass for an empty file.
const EntryCase kEntries[] = {
    {"HeatMissing", &kHeat, {}, 0, false},
    {"HeatOneByte", &kHeat, Filled(1), 0, true},
    {"HeatThreeBytes", &kHeat, Filled(3), 0, true},
    {"HeatNoRecords", &kHeat, Words({0}), 0, false},
    {"HeatOneRecord", &kHeat, Words({1}, 36), 1, false},
    {"HeatRecordCut", &kHeat, Words({1}, 35), 0, true},
    {"HeatCountPastTheEnd", &kHeat, Words({2}, 36), 1, true},
    {"HeatHugeCount", &kHeat, Words({0xFFFFFFFFu}, 72), 2, true},

    {"AttacksOneByte", &kAttacks, Filled(1), 0, true},
    {"AttacksHeaderCut", &kAttacks, Words({0, 8}, 3), 0, true},
    {"AttacksNoRows", &kAttacks, Words({0, 8, 0}), 0, false},
    {"AttacksTwoRows", &kAttacks, Words({0, 8, 2, 0x10, 0, 0x20, 0, 0, 0, 0, 0}), 2, false},
    {"AttacksLastRowCut", &kAttacks, Words({0, 8, 2}, 15), 0, true},
    {"AttacksStrideTooSmall", &kAttacks, Words({0, 4, 2}, 8), 0, true},
    {"AttacksHugeStride", &kAttacks, Words({0, 0xFFFFFFF0u, 1}, 8), 0, true},

    {"AiThreeBytes", &kAi, Filled(3), 0, true},
    {"AiHeaderCut", &kAi, CutEntry(AiFile({}, 0), 1), 0, true},
    {"AiNoRows", &kAi, AiFile({}, 0), 1, false},
    {"AiRowsInTwoSections", &kAi, AiFile({1, 0, 1}, 128), 3, false},
    {"AiLastRowCut", &kAi, AiFile({1, 0, 1}, 127), 0, true},
    {"AiCountsOverflow", &kAi, AiFile({0xFFFFFFFFu, 0xFFFFFFFFu, 2}, 64), 0, true},

    {"MusicThreeBytes", &kMusic, Filled(3), 0, true},
    {"MusicOneRow", &kMusic, Filled(4), 1, false},
    {"MusicPartRow", &kMusic, Filled(7), 1, true},
    {"VoiceOneByte", &kVoice, Filled(1), 0, true},
    {"VoiceTwoRows", &kVoice, Filled(16), 2, false},
    {"VoicePartRow", &kVoice, Filled(15), 1, true},

    {"StartPointsTwoBytes", &kStartPoints, Filled(2), 0, true},
    {"StartPointsOne", &kStartPoints, Filled(12), 1, false},
    {"StartPointsPartPoint", &kStartPoints, Filled(13), 1, true},
    {"StartPointsWholeTable", &kStartPoints, Filled(Fighter::kStartPointBytes), 60, false},
    {"StartPointsLongerThanTheTable", &kStartPoints, Filled(Fighter::kStartPointBytes + 5), 60, false},

    {"GroupsThreeBytes", &kGroups, Filled(3), 0, true},
    {"GroupsOneRow", &kGroups, Words({1}, BattleStage::kGroupRowSize), 1, false},
    {"GroupsRowCut", &kGroups, Words({2}, 2 * BattleStage::kGroupRowSize - 1), 1, true},
    {"CollisionOneByte", &kCollision, Filled(1), 1, false},

    {"LayoutOneByte", &kLayout, Filled(1), 0, true},
    {"LayoutThreeBytes", &kLayout, Filled(3), 0, true},
    {"LayoutHeaderOnly", &kLayout, Bytes(28, 0), 0, true},
    {"LayoutSmallest", &kLayout, SmallestLayout(), 1, false},
    {"LayoutLastCountCut", &kLayout, CutEntry(SmallestLayout(), 1), 0, true},

    {"CrowdThreeBytes", &kCrowd, Filled(3), 0, true},
    {"CrowdEmptySections", &kCrowd, Words(std::vector<uint32_t>(24, 0)), 0, false},
    {"CrowdModelCut", &kCrowd, Words({0, 1}, 11), 0, true},
    {"CrowdOneSpotEach", &kCrowd,
     [] {
         // The finished list has 50 words against the 24 of CrowdEmptySections. The second word is
         // the count for one model; the two spot sections follow further down, which makes the
         // expected 3.
         std::vector<uint32_t> w = {50, 1, 7, 0x01010101, 0x01010101, 0, 0, 10};
         w.resize(w.size() + 15, 0);
         // The last 1 here is word 25, a spot count, and the eleven zero words added next are its
         // spot.
         w.insert(w.end(), {1, 0, 1});
         w.resize(w.size() + 11, 0);
         w.push_back(0);
         // Word 38 is the count of the other spot section, again followed by eleven words.
         w.push_back(1);
         w.resize(w.size() + 11, 0);
         return Words(w);
     }(),
     3, false},
    {"CrowdSpotsPastTheEnd", &kCrowd,
     CutEntry(Words([] {
                  std::vector<uint32_t> w(21, 0);
                  // A count of 2 at word 21 needs 22 words of spots. The cut takes the last of
                  // them, and the expected 0 means that not even the first, whole spot is kept.
                  w.push_back(2);
                  w.resize(w.size() + 22, 0);
                  return w;
              }()),
              4),
     0, true},

    {"IntroNamesOneByte", &kIntroNames, Bytes{'a'}, 0, false},  // a name without its comma
};

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Entries, EntryReaderTest, ::testing::ValuesIn(kEntries),
                         [](const ::testing::TestParamInfo<EntryCase>& i) { return std::string(i.param.name); });

TEST(EntryReaders, ReadersKeepTheirOwnCopy) {
    ResetBattleTestEnv();
    Bytes heat = Words({1, 0xCAFE}, 32);
    // Placements start after the count and the key, at byte 8, and take 8 bytes each. Values are
    // signed hundredths: 150 reads as 1.5 and -9000 as -90.
    WriteS16LE(&heat[8 + 8 * 2], 150);        // placement 2: x = 1.5
    WriteS16LE(&heat[8 + 8 * 2 + 6], -9000);  // yaw -90
    HeatSetupTable table;
    table.Load(heat.data(), uint32_t(heat.size()));
    // Zeroes the source in place, so a table that had only kept the pointer would now find no
    // records.
    heat.assign(heat.size(), 0);
    Vector3 at;
    float yaw;
    ASSERT_TRUE(table.Find(0xCAFE, 2, &at, &yaw));
    EXPECT_FLOAT_EQ(at.x, 1.5f);
    EXPECT_FLOAT_EQ(yaw, -90.0f);
    // The 32 bytes after the key hold four placements, so 3 is the last valid index and 4 must
    // fail.
    EXPECT_FALSE(table.Find(0xCAFE, 4, &at, &yaw));
    EXPECT_FALSE(table.Find(0xBEEF, 0, &at, &yaw));
    // `at.x` was 1.5 after the successful lookup; 0 here shows that a failed Find clears its
    // output.
    EXPECT_EQ(at.x, 0.0f);

    Bytes attacks = Words({0, 8, 2, 0x10, 0, 0x20, 0, 0, 0, 0, 0});
    BattleMotionAppend list;
    list.Load(attacks.data(), uint32_t(attacks.size()));
    attacks.assign(attacks.size(), 0);
    EXPECT_EQ(list.FindIndex(0x20), 1);
    EXPECT_EQ(list.FindIndex(0x30), -1);
    // With two rows, index 9 is out of range and falls back to row 0, whose key is 0x10. The
    // source is already zero, so the key can only come from the list's own copy.
    EXPECT_EQ(ReadU32LE(list.GetRecord(9)), 0x10u);  // outside: the first row
}

// The battle gives each reader the size of the entry it was handed: a damaged
// entry of the sample packs is an error of the run, not a quiet zero.
TEST_F(BattleSceneTest, DamagedEntriesOfTheBattlePacksAreReported) {
    const uint32_t kStagePack = 0x40F65293, kHeatSetupEntry = 0xF7065112;
    const uint32_t kDataPack = 0xF710B6F1, kMusicTableEntry = 0x882A0A35;
    // Each pack is given a single, damaged entry. The packs must be in place before Enter(), which
    // loads the battle from them.
    AddResource(kStagePack, MakePack({{kHeatSetupEntry, Filled(3)}}));
    AddResource(kDataPack, MakePack({{kMusicTableEntry, Filled(7)}}));
    Console::Clear();
    Enter();
    ASSERT_NE(manager_, nullptr);
    // Exactly two errors: entries absent from these packs add no report. The checks below also fix
    // the order, heat table before music table.
    ASSERT_EQ(Console::Errors().size(), 2u) << Console::Text();
    EXPECT_EQ(Console::Errors()[0], "heat set-up table: pack entry of 3 bytes is too short");
    EXPECT_EQ(Console::Errors()[1], "music table: pack entry of 7 bytes ends in a part record");
    EXPECT_EQ(manager_->heatSetup->Count(), 0u);
    // Seven bytes hold one whole 4-byte row and three left over, so the row is kept even though
    // the entry is reported.
    EXPECT_EQ(manager_->sound->musicRows, 1u);
}

}  // namespace
