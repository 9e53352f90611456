/*
 * Checks how a battle request, or a debug XML file when no request is valid, becomes the four
 * fighter slots and battle settings of a BattleStartInfo. A test writes the request, the fighter
 * records and the player's values into the shared game records, calls Build, and then reads the
 * slots, the manager's markers and the console text. Everything a build should see has to be
 * written before Build, and Rebuild follows an earlier Build. On the debug path the file is parsed
 * and checked as a whole first, and only a correct one is written into the set-up record and the
 * player. The game records, the console, the manager and the disc root are global, so the fixture
 * sets them up anew around each test.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>

#include "host/Adhoc.h"
#include "host/BattleSetup.h"
#include "host/CityState.h"
#include "host/CompanionData.h"
#include "host/Console.h"
#include "host/DiskFile.h"
#include "host/GameData.h"
#include "host/PlayerData.h"
#include "host/SystemData.h"
#include "hostcore/control/AdhocControl.h"
#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/DiskControl.h"
#include "hostcore/control/GameDataControl.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/BattleMath.h"
#include "scene/battle/BattleStartInfo.h"
#include "test_paths.h"
#include "tests/support/ParamName.h"

namespace {
using namespace BattleSetup;

// A fresh game state and manager for every test; the debug file is read from
// an empty disc unless a test writes one.
class StartInfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The game records and the console outlive a test, so both are emptied before anything
        // else; otherwise text or values of an earlier test could satisfy a check here.
        GameDataControl::Reset();
        Console::Clear();
        BattleManager::DestroyInstance();
        manager = BattleManager::Instance();
        info = new BattleStartInfo();
        manager->startInfo = info;
        // Each test gets a directory named after itself. The name of a parameterized test contains
        // a slash, so this can be a nested path, which create_directories below makes in full.
        disc =
            ::testing::TempDir() + "start_info_disc_" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::error_code ec;
        // Removes what an earlier run left behind, so that a test which writes no file really
        // finds none. A path that does not exist is no error for remove_all.
        std::filesystem::remove_all(disc, ec);
        if (!ec) std::filesystem::create_directories(disc + "/config", ec);
        ASSERT_FALSE(ec) << disc << ": " << ec.message();
        DiskControl::SetRoot(disc);
    }
    void TearDown() override {
        // The manager lets go of the start info before it is deleted, so it holds no dangling
        // pointer while it is being destroyed.
        manager->startInfo = nullptr;
        delete info;
        BattleManager::DestroyInstance();
        BattleRandomUnlock();
        DiskControl::SetRoot("");
    }

    GameRecord* setup() { return BattleSetupPtr; }

    void WriteDebugFile(const std::string& text) {
        // Binary mode keeps the bytes exactly as given, which matters to the tests that depend on
        // the file's size or on odd bytes.
        FILE* f = std::fopen((disc + "/config/start_info.xml").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }

    // A set-up fighter record with an id and a side.
    void PutRecord(int index, int fighterId, bool enemy, int wave = 0, int delay = 0) {
        StartFighter r;
        // Clear comes first so that the fields not set below hold no leftovers when the whole
        // record is written out.
        r.Clear();
        r.fighterId = fighterId;
        r.recordId = 500 + index;
        r.health = 300.0f;
        r.enemy = enemy ? 1 : 0;
        r.ai = enemy ? 1 : 0;
        r.aiFile = 7;
        r.entryWave = wave;
        r.entryDelay = delay;
        r.voice = -1;
        // Serializes the fighter straight into the set-up record's bytes, the same bytes from
        // which Build fills the slots.
        r.Write(setup()->Bytes(RecordOffset(index), kRecordSize));
    }

    // Marks the request as valid, which keeps Build away from the debug file. The count includes
    // the player in a normal battle: a count of 4 uses the records 0 to 2.
    void ValidRequest(int fighterCount) {
        setup()->SetU8(kRequestValid, 1);
        setup()->SetS32(kBattleId, 10101);
        setup()->SetS32(kStage, 7);
        setup()->SetS32(kFighterCount, fighterCount);
    }

    // Health and maximum together decide the health ratio that Build stores: 80 of 160 gives 0.5.
    void SetPlayer(int health, int maxHealth) {
        SetHealth(PlayerDataPtr, health);
        PlayerDataPtr->SetS32(PlayerData::kMaxHealth, maxHealth);
    }

    BattleManager* manager = nullptr;
    BattleStartInfo* info = nullptr;
    std::string disc;
};

TEST(StartFighter, ReadsAndWritesTheRecordLayoutAtItsOffsets) {
    uint8_t raw[StartFighter::kSize];
    // Neighbouring bytes all differ, so a field that is read or written at a shifted offset, or a
    // byte that is dropped, shows up when the record is compared after the round trip.
    for (size_t i = 0; i < sizeof(raw); ++i) raw[i] = uint8_t(i * 7 + 3);
    WriteS32LE(raw + 16, 42);     // aiFile
    WriteF32LE(raw + 76, 1.25f);  // scaleBody[0]
    WriteS32LE(raw + 88, 3);      // styleId
    WriteS32LE(raw + 124, 11);    // vanish[0]
    WriteS32LE(raw + 160, 9);     // gauges[0]
    WriteS32LE(raw + 176, 77);    // freeSkillIds[0]
    WriteS32LE(raw + 228, 1234);  // editId
    // The voice is a signed byte, so 255 must be read as -1.
    raw[232] = 0xFF;              // voice
    StartFighter f;
    f.Read(raw);
    EXPECT_EQ(f.aiFile, 42);
    EXPECT_FLOAT_EQ(f.scaleBody[0], 1.25f);
    EXPECT_EQ(f.styleId, 3);
    EXPECT_EQ(f.vanish[0], 11);
    EXPECT_EQ(f.gauges[0], 9);
    EXPECT_EQ(f.freeSkillIds[0], 77);
    EXPECT_EQ(f.editId, 1234);
    EXPECT_EQ(f.voice, -1);
    uint8_t back[StartFighter::kSize];
    // A fill of its own keeps a byte that Write skips from matching by whatever was on the stack.
    std::memset(back, 0xEE, sizeof(back));
    f.Write(back);
    EXPECT_EQ(0, std::memcmp(raw, back, sizeof(raw)));
}

// The set-up record's fields: those the battle names by offset sit at their
// numbers, and no two fields share a byte.
TEST(BattleSetupLayout, NamedOffsetsHoldAndNoFieldsOverlap) {
    // One field of the set-up record. Where named is not -1, the offset is fixed and must equal
    // that number; the other fields may sit anywhere as long as they overlap nothing.
    struct Field {
        const char* name;
        size_t offset, size;
        long named;  // -1: the stand-in's own place
    };
    const Field fields[] = {
        {"request valid", kRequestValid, 1, -1},
        {"mode word", kModeWord, 4, 4},
        {"special id", kSpecialId, 4, -1},
        {"sound key", kSoundKey, 4, -1},
        {"vs mode", kVsMode, 4, -1},
        {"stage", kStage, 4, -1},
        {"set-up words", kSetupWords, 12, -1},
        {"time", kTime, 4, -1},
        {"situation", kExtSituation, 4, -1},
        {"fighter count", kFighterCount, 4, -1},
        {"intro", kIntro, 4, -1},
        {"happening intro", kHappenIntro, 4, -1},
        {"prompt time", kIntroPromptTime, 4, -1},
        {"endless", kEndless, 1, -1},
        {"ranking", kRanking, 1, -1},
        {"target", kTarget, 1, -1},
        {"ranks", kRanks, 16, -1},
        {"practice word", 84, 4, 84},
        {"word 88", kWord88, 4, 88},
        {"byte 93", kByte93, 1, 93},
        {"limits", kLimits, 24, -1},
        {"ad hoc seed", kAdhocSeed, 4, -1},
        {"ad hoc mode", kAdhocMode, 4, -1},
        {"placement", kAdhocPlacement, 4, -1},
        {"ad hoc value", kAdhocValue, 4, -1},
        {"costume fighter", kCostumeFighter, 4, 140},
        {"endless maximum", kEndlessMax, 4, 148},
        {"request flags", kRequestFlags, 4, -1},
        {"request origin", kRequestOrigin, 4, -1},
        {"no pause", kRequestNoPause, 1, -1},
        {"current battle", kCurrentBattle, 4, -1},
        {"battle running", kBattleRunning, 1, -1},
        {"battle id", kBattleId, 4, -1},
        {"ad hoc", kAdhoc, 1, 208},
        {"shared enemies", kSharedEnemies, 1, 209},
        {"network end", kNetworkEnd, 1, 210},
        {"special entry", kSpecialEntry, 1, 211},
        {"ad hoc entry", kAdhocEntry, 4, 212},
        {"names", kAdhocNames, 4 * kAdhocNameSize, 224},
        {"entry order", kEntryOrder, 16, -1},
        {"word 368", kWord368, 4, 368},
        {"record offset", kRecordOffsetWord, 4, 372},
        {"records", kRecords, kRecordCount * kRecordSize, 380},
        {"continue", kContinue, 1, 10686},
        {"death match", kByte10687, 1, 10687},
        {"byte 10688", kByte10688, 1, 10688},
    };
    for (const Field& f : fields) {
        if (f.named >= 0) {
            EXPECT_EQ(f.offset, size_t(f.named)) << f.name;
        }
        // The end of a field may equal the record's size but not pass it.
        EXPECT_LE(f.offset + f.size, BattleSetupPtr->Size()) << f.name;
        for (const Field& g : fields) {
            if (&f == &g) continue;
            // Two byte ranges are apart when one ends at or before the start of the other. The
            // word at 84 ends at 88, so word 88 may follow it directly.
            EXPECT_TRUE(f.offset + f.size <= g.offset || g.offset + g.size <= f.offset) << f.name << " / " << g.name;
        }
    }
}

TEST_F(StartInfoTest, NormalBattleFillsSlotsOneToThreeAndThePlayerSlotZero) {
    // Four fighters are the player and three records, so record 3 with id 999 must not appear in
    // any slot.
    ValidRequest(4);
    PutRecord(0, 201, true);
    PutRecord(1, 202, true);
    PutRecord(2, 203, true);
    PutRecord(3, 999, true);  // beyond the request's fighters
    SetPlayer(80, 160);
    SetStyle(PlayerDataPtr, 2);
    PlayerDataPtr->SetS32(PlayerData::kStyleLevels + 4 * 2, 5);
    // Gauges are four-byte words, so 4 bytes past the start is gauge 1.
    PlayerDataPtr->SetS32(PlayerData::kGauges + 4, 33);

    info->Build(false);

    EXPECT_EQ(info->fighterCount, 4);
    const StartFighter& p = info->fighters[0];
    EXPECT_EQ(p.fighterId, 101);
    EXPECT_EQ(p.recordId, 1);
    EXPECT_FLOAT_EQ(p.health, 80.0f);
    EXPECT_EQ(p.enemy, 0);
    EXPECT_EQ(p.aiFile, 0);
    EXPECT_EQ(p.styleId, 2);
    EXPECT_EQ(p.styleLevel, 5);
    EXPECT_EQ(p.gauges[1], 33);
    EXPECT_EQ(p.voice, -1);
    EXPECT_FLOAT_EQ(p.scaleBody[2], 1.0f);
    EXPECT_FLOAT_EQ(info->playerHealthRatio, 0.5f);
    EXPECT_EQ(info->fighters[1].fighterId, 201);
    EXPECT_EQ(info->fighters[2].fighterId, 202);
    EXPECT_EQ(info->fighters[3].fighterId, 203);
    EXPECT_EQ(info->fighters[3].aiFile, 7);
    // The request left the mode at 0, which stands for one against one. The slots hold one player
    // and three enemies, so it becomes 4 and the mismatch is printed.
    EXPECT_EQ(info->vsMode, 4);  // 1 vs 3, corrected from 0
    EXPECT_EQ(info->battleId, 10101);
    const std::string& out = Console::Text();
    EXPECT_NE(out.find("\n----- battle -----\n\n"), std::string::npos);
    EXPECT_NE(out.find("BattleId=10101\n"), std::string::npos);
    EXPECT_NE(out.find("Field=007\n"), std::string::npos);
    EXPECT_NE(out.find("IntroId=0\nRegCharacter=4\nP1: id=  101 style=2 level=5 enemy=no \n"), std::string::npos);
    EXPECT_NE(out.find("P2: id=  201 style=0 level=0 enemy=yes :com\n"), std::string::npos);
    EXPECT_NE(out.find("vs_mode=1_vs_1\n"), std::string::npos);  // as requested, before the correction
    EXPECT_EQ(out.find("BossId="), std::string::npos);
    EXPECT_NE(out.find("err!! vs_mode char_cnt differ! player=1 enemy=3"), std::string::npos);
    // This is the other message, the one for a slot without a fighter; none may appear when all
    // four slots are filled.
    EXPECT_EQ(out.find("nerr!!"), std::string::npos);
}

TEST_F(StartInfoTest, Byte10687FillsFromSlotZeroAndEmptyLeadingSlotsAreReported) {
    ValidRequest(2);
    // With this byte set there is no separate player slot: record 0 goes to slot 0 and record 1 to
    // slot 1. Record 0 has fighter id 0, so slot 0 stays empty and is reported, while slot 1 is
    // not.
    setup()->SetU8(kByte10687, 1);
    PutRecord(0, 0, false);
    PutRecord(1, 301, true);
    info->Build(false);
    EXPECT_EQ(info->fighters[0].fighterId, 0);
    EXPECT_EQ(info->fighters[1].fighterId, 301);
    EXPECT_NE(Console::Text().find("*\n*\n*\nnerr!! start_info.fighter[ 0 ].Id=0\n*\n*\n*\n"), std::string::npos);
    EXPECT_EQ(Console::Text().find("fighter[ 1 ]"), std::string::npos);
}

// How the player's fighter id is chosen. A word140 above 0 wins, as 100 plus the word: 7 gives 107
// even with costume 35. At 0 or below the costume decides: costumes 0 and 5 give 101, costumes 6,
// 9 and 12 give 100 plus their number, and 35 gives 3501.
struct CostumeCase {
    int word140, costume, expected;
};

class CostumeTest : public StartInfoTest, public ::testing::WithParamInterface<CostumeCase> {};

TEST_P(CostumeTest, PlayerFighterIdFollowsTheCostume) {
    ValidRequest(2);
    PutRecord(0, 201, true);
    setup()->SetS32(kCostumeFighter, GetParam().word140);
    CityStatePtr->SetS32(CityState::kCostume, GetParam().costume);
    info->Build(false);
    EXPECT_EQ(info->fighters[0].fighterId, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, CostumeTest,
                         ::testing::Values(CostumeCase{0, 0, 101}, CostumeCase{0, 5, 101}, CostumeCase{0, 6, 106},
                                           CostumeCase{0, 35, 3501}, CostumeCase{0, 12, 112}, CostumeCase{7, 35, 107},
                                           CostumeCase{-3, 9, 109}),
                         [](const auto& i) {
                             return "Word" + NamePart(i.param.word140) + "Costume" + NamePart(i.param.costume);
                         });

// Request flags 8 and 16 both make a boss battle. There the special ids 1 to 11 and 21 to 32 are
// kept and others become 21, so 12, 20 and 33 all turn into 21. Without a flag the id passes
// through unchanged, as 12 does in the last case.
struct BossCase {
    int specialId;
    uint32_t requestFlag;
    int expected;
};

class BossRuleTest : public StartInfoTest, public ::testing::WithParamInterface<BossCase> {};

TEST_P(BossRuleTest, BossIdsOutsideTheKnownRangesBecome21) {
    ValidRequest(2);
    PutRecord(0, 201, true);
    setup()->SetS32(kSpecialId, GetParam().specialId);
    setup()->SetU32(kRequestFlags, GetParam().requestFlag);
    info->Build(false);
    EXPECT_EQ(info->specialId, GetParam().expected);
    EXPECT_EQ(info->bossBattle, GetParam().requestFlag ? 1 : 0);
    // The console line must carry the corrected id, and it must be missing altogether when the
    // battle has no boss.
    const bool reported =
        Console::Text().find("BossId=" + std::to_string(GetParam().expected) + "\n") != std::string::npos;
    EXPECT_EQ(reported, GetParam().requestFlag != 0);
}

INSTANTIATE_TEST_SUITE_P(Table, BossRuleTest,
                         ::testing::Values(BossCase{12, 8, 21}, BossCase{0, 8, 21}, BossCase{20, 16, 21},
                                           BossCase{33, 16, 21}, BossCase{-1, 8, 21}, BossCase{1, 8, 1},
                                           BossCase{11, 16, 11}, BossCase{21, 8, 21}, BossCase{32, 8, 32},
                                           BossCase{12, 0, 12}),
                         [](const auto& i) {
                             return "Special" + NamePart(i.param.specialId) + "Flag" + NamePart(i.param.requestFlag);
                         });

TEST_F(StartInfoTest, RetryKeepsTheFirstHealthRatioAndTakesTheContinueValues) {
    ValidRequest(2);
    PutRecord(0, 201, true);
    // Half of the maximum gives the ratio 0.5, which the retry has to remember.
    SetPlayer(50, 100);
    PlayerDataPtr->SetS32(PlayerData::kGauges, 4);
    SystemDataPtr->SetS32(SystemData::kDifficulty, 1);
    info->Build(false);
    EXPECT_EQ(info->difficulty, 1);

    // The fight changed the player's record; the retry starts as the first try did.
    SetPlayer(10, 200);
    PlayerDataPtr->SetS32(PlayerData::kGauges, 40);
    // These values stand in the manager, not in the player's record, and differ from anything the
    // first build used, so finding them in the slot shows where Rebuild took them from.
    for (int i = 0; i < 5; ++i) manager->continueValues.styleParts[i] = 60 + i;
    manager->continueValues.vanish[0] = 70;
    manager->continueValues.vanish[1] = 71;
    manager->continueValues.difficulty = 3;
    info->Rebuild();

    // The first ratio is applied to the new maximum: 0.5 x 200 = 100. The gauges come from the
    // first build too, 4 and not 40.
    EXPECT_FLOAT_EQ(info->fighters[0].health, 100.0f);
    EXPECT_FLOAT_EQ(info->playerHealthRatio, 0.5f);
    EXPECT_EQ(info->fighters[0].gauges[0], 4);
    EXPECT_EQ(info->fighters[0].styleParts[0], 60);
    EXPECT_EQ(info->fighters[0].styleParts[4], 64);
    EXPECT_EQ(info->fighters[0].vanish[1], 71);
    EXPECT_EQ(info->difficulty, 3);
    EXPECT_EQ(info->fighters[1].fighterId, 201);
}

TEST_F(StartInfoTest, RequestKindsSetTheManagerMarkers) {
    ValidRequest(2);
    PutRecord(0, 201, true);
    // Both an intro and a happening intro are requested here, and the built info must end with the
    // happening intro at 0.
    setup()->SetS32(kIntro, 801);
    setup()->SetS32(kHappenIntro, 5);
    setup()->SetU8(kRanking, 1);
    // The ranks are four words, so 8 bytes in is the third of them, ranks[2].
    setup()->SetS32(kRanks + 8, 17);
    setup()->SetU8(kTarget, 3);
    // The limits are two triples of words. Offset 12 is the start of the second triple and 16 its
    // second word, and values there are enough to mark a limit battle while the first triple stays
    // 0.
    setup()->SetS32(kLimits + 12, 4);  // second triple only
    setup()->SetS32(kLimits + 16, 5);
    setup()->SetU32(kRequestFlags, 128);
    // The companion's id becomes the support character of the battle, here with its state at 1.
    CompanionDataPtr->SetS32(CompanionData::kId, 88);
    CompanionDataPtr->SetS32(CompanionData::kState, 1);
    info->Build(false);
    EXPECT_EQ(info->happenIntro, 0);
    EXPECT_EQ(manager->rankingBattle, 1);
    EXPECT_EQ(info->ranks[2], 17);
    EXPECT_EQ(manager->targetBattle, 1);
    EXPECT_EQ(info->hitman, 3);
    EXPECT_EQ(manager->limitBattle, 1);
    EXPECT_EQ(info->limits[0][0], 0);
    EXPECT_EQ(info->limits[1][0], 4);
    EXPECT_EQ(info->limits[1][1], 5);
    EXPECT_EQ(info->supportChar, 88);
    // Kinds that the request does not name must leave their markers at 0, so the kinds do not
    // spill into each other.
    EXPECT_EQ(manager->endless, 0);
    EXPECT_EQ(manager->adhoc, 0);
}

TEST_F(StartInfoTest, EndlessBattleCountsEntrantsFromTheRecordsBehindTheSlots) {
    ValidRequest(2);
    setup()->SetU8(kEndless, 1);
    setup()->SetS32(kEndlessMax, 4);
    // Wave and delay carry the record's number, 10 + r and 20 + r, so a wrong record is recognized
    // by its values.
    for (int r = 0; r < 4; ++r) PutRecord(r, 201 + r, true, 10 + r, 20 + r);
    info->Build(false);
    EXPECT_EQ(manager->endless, 1);
    // Record 0 already fights in slot 1. Of the four enemies three are left, and they start at
    // record 1.
    EXPECT_EQ(info->endlessRemaining, 3);
    EXPECT_EQ(info->nextRecord, 1);
    int wave = 0, delay = 0;
    // Entrants are counted from the next record: entrant 0 is record 1, hence wave 11 and delay
    // 21. Entrant 3 would be a fourth newcomer where three are left, so it is refused.
    ASSERT_TRUE(info->GetEntrantValues(0, &wave, &delay));
    EXPECT_EQ(wave, 11);
    EXPECT_EQ(delay, 21);
    EXPECT_FALSE(info->GetEntrantValues(3, &wave, &delay));
    // The first argument is the slot and the second the entrant: entrant 2 is record 1 + 2 = 3,
    // which holds fighter 204.
    ASSERT_TRUE(info->LoadEntrant(2, 2));
    EXPECT_EQ(info->fighters[2].fighterId, 204);
    EXPECT_NE(Console::Text().find("endless=on  enemy_max=4\n"), std::string::npos);
}

TEST_F(StartInfoTest, AdhocEntrantsFollowThePeersNumberingWithinTheRecords) {
    ValidRequest(2);
    setup()->SetU8(kEndless, 1);
    setup()->SetS32(kEndlessMax, 4);
    for (int r = 0; r < 4; ++r) PutRecord(r, 201 + r, true, 10 + r, 20 + r);
    info->Build(false);
    AdhocSession* session = GetAdhocSession();
    // The session is set up after Build, so the slots come from the request alone and the peer's
    // numbers affect just the entrant calls below.
    AdhocControl::SetConnection(session, true);
    AdhocControl::SetResultExchange(session, true);
    AdhocExchange* exchange = session->GetResultExchange();
    // The peer gives record 3 for entrant 0, then one number past the last record and one below
    // zero, to try both ends of the range.
    AdhocControl::SetEntrantRecords(exchange, {3, 40, -7});
    AdhocControl::SetWaves(exchange, {{2, 90}});

    // Without both bytes (ad hoc, shared enemies) the local numbering holds.
    EXPECT_EQ(info->EntrantRecord(0), 1);
    setup()->SetU8(kSharedEnemies, 1);
    EXPECT_EQ(info->EntrantRecord(0), 1);
    setup()->SetU8(kAdhoc, 1);
    // With both bytes set, the peer's list replaces the local count: entrant 0 is now record 3
    // instead of record 1.
    EXPECT_EQ(info->EntrantRecord(0), 3);
    ASSERT_TRUE(info->LoadEntrant(1, 0));
    EXPECT_EQ(info->fighters[1].fighterId, 204);
    int wave = 0, delay = 0;
    ASSERT_TRUE(info->GetEntrantValues(0, &wave, &delay));
    // Wave and delay come from the peer as well, 2 and 90, not the 13 and 23 stored in record 3.
    // The peer sent one pair, so entrant 1 has none and the call fails.
    EXPECT_EQ(wave, 2);
    EXPECT_EQ(delay, 90);
    EXPECT_FALSE(info->GetEntrantValues(1, &wave, &delay));
    // A record number from the peer outside the 32 records is refused.
    EXPECT_FALSE(info->LoadEntrant(1, 1));
    // Entrant 2 has the negative record number and entrant 5 lies past the end of the peer's list.
    // Each refusal must leave the fighter already in slot 1 as it was.
    EXPECT_FALSE(info->LoadEntrant(1, 2));
    EXPECT_FALSE(info->LoadEntrant(1, 5));
    EXPECT_EQ(info->fighters[1].fighterId, 204);
    // The session is shared and not part of the fixture's clean-up, so its connection is taken
    // down here before another test runs.
    AdhocControl::ResetSession(session);
}

// A requested versus mode against the fighters really present. The counts give 0 for one against
// one, 3 and 4 for one against two or three, 5 for two against one and 6 for two against two.
// Modes 1 and 2 are kept even when the counts disagree, though the mismatch is still printed.
struct VsCase {
    int vsMode;
    bool secondPlayer;
    int records;
    int expected;
    bool reported;
};

class VsModeTest : public StartInfoTest, public ::testing::WithParamInterface<VsCase> {};

TEST_P(VsModeTest, MismatchesAreReportedAndCorrectedExceptModesOneAndTwo) {
    const VsCase& c = GetParam();
    ValidRequest(c.records + 1);
    setup()->SetS32(kVsMode, c.vsMode);
    // For a second player, record 0 joins the player's side. Two records then make two against
    // one, so a requested 6 becomes 5.
    for (int r = 0; r < c.records; ++r) PutRecord(r, 201 + r, !(r == 0 && c.secondPlayer));
    info->Build(false);
    EXPECT_EQ(info->vsMode, c.expected);
    EXPECT_EQ(Console::Text().find("vs_mode char_cnt differ!") != std::string::npos, c.reported);
}

INSTANTIATE_TEST_SUITE_P(Table, VsModeTest,
                         ::testing::Values(VsCase{0, false, 1, 0, false}, VsCase{3, false, 2, 3, false},
                                           VsCase{0, false, 2, 3, true}, VsCase{1, false, 3, 1, true},
                                           VsCase{2, false, 1, 2, true}, VsCase{6, true, 2, 5, true},
                                           VsCase{0, true, 3, 6, true}, VsCase{9, false, 1, 0, true}),
                         [](const auto& i) {
                             return "Mode" + NamePart(i.param.vsMode) + (i.param.secondPlayer ? "TwoPlayers" : "") +
                                    NamePart(i.param.records) + "Records";
                         });

TEST_F(StartInfoTest, AdhocNamesFromPeersAreTerminatedWithinTheirBytes) {
    ValidRequest(2);
    setup()->SetU8(kAdhoc, 1);
    setup()->SetS32(kAdhocMode, 1);
    setup()->SetS32(kAdhocEntry, 2);
    setup()->SetS32(kAdhocSeed, 4321);
    // Four names of 22 bytes are filled without a single terminator. Each must be cut to 21
    // characters plus its zero; otherwise one name would run on into the next.
    std::memset(setup()->Bytes(kAdhocNames, 88), 'x', 88);
    PutRecord(0, 101, false);
    PutRecord(1, 102, true);
    info->Build(false);
    EXPECT_EQ(manager->adhoc, 1);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(std::strlen(info->adhocNames[i]), 21u);
    // In an ad hoc battle slot 0 comes from record 0 and not from the player's own data.
    EXPECT_EQ(info->fighters[0].fighterId, 101);
    EXPECT_EQ(info->fighters[1].fighterId, 102);
    // The seed in the request has to reach the battle's random generator unchanged.
    EXPECT_EQ(g_battleRandom.seed, 4321);
    EXPECT_NE(Console::Text().find("adhoc=on\n"), std::string::npos);
}

// Record numbers that come from the request or a peer never reach past the
// 32 records or the 4 slots.
struct HostileCase {
    const char* name;
    bool adhoc;
    int adhocMode;
    int adhocEntry;
    int word372;
    int fighterCount;
    int round;
    int expectedCount;
};

class HostileIndexTest : public StartInfoTest, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileIndexTest, NothingIsReadOrWrittenOutsideTheRecords) {
    const HostileCase& c = GetParam();
    ValidRequest(c.fighterCount);
    setup()->SetU8(kAdhoc, c.adhoc ? 1 : 0);
    setup()->SetS32(kAdhocMode, c.adhocMode);
    setup()->SetS32(kAdhocEntry, c.adhocEntry);
    setup()->SetS32(kRecordOffsetWord, c.word372);
    manager->round = c.round;
    // All 32 records hold known ids, 201 to 232, so any record within the range gives an id that
    // the check below accepts.
    for (int r = 0; r < kRecordCount; ++r) PutRecord(r, 201 + r, true);
    info->Build(false);
    EXPECT_EQ(info->fighterCount, c.expectedCount);
    // A slot is either empty, the player with 101, or filled from one of the records above; bytes
    // read from elsewhere would hardly look like that.
    for (const StartFighter& f : info->fighters)
        EXPECT_TRUE(f.fighterId == 0 || f.fighterId == 101 || f.fighterId > 200);
}

// The inputs that select records are driven past both ends, up to the largest int, where adding
// anything would overflow. Round 40 would start at record 80 with two records per round. The
// fighter count is held to the four slots: 1000 gives 4 and -7 gives 0.
INSTANTIATE_TEST_SUITE_P(Table, HostileIndexTest,
                         ::testing::Values(HostileCase{"offset372", true, 1, 1, 100000, 4, 0, 4},
                                           HostileCase{"negative372", true, 2, 0, -50, 3, 0, 3},
                                           HostileCase{"overflow372", true, 1, 0, 0x7FFFFFFF, 4, 0, 4},
                                           HostileCase{"round", true, 0, 0, 0, 2, 40, 2},
                                           HostileCase{"hugeCount", false, 0, 0, 0, 1000, 0, 4},
                                           HostileCase{"negativeCount", false, 0, 0, 0, -7, 0, 0}),
                         [](const ::testing::TestParamInfo<HostileCase>& i) { return std::string(i.param.name); });

TEST_F(StartInfoTest, HostileEndlessCountsStayWithinTheRecords) {
    ValidRequest(4);
    setup()->SetU8(kEndless, 1);
    setup()->SetS32(kEndlessMax, 100000);
    for (int r = 0; r < kRecordCount; ++r) PutRecord(r, 201 + r, true, 1, 1);
    info->Build(false);
    // The player and the records 0 to 2 fill the four slots, so newcomers start at record 3 and 32
    // - 3 = 29 remain. The maximum shrinks from 100000 to the 3 + 29 = 32 enemies that exist.
    EXPECT_EQ(info->nextRecord, 3);
    EXPECT_EQ(info->endlessRemaining, kRecordCount - 3);
    EXPECT_EQ(info->endlessMax, 3 + kRecordCount - 3);
    int wave, delay;
    // The last valid entrant is 28, which is record 3 + 28 = 31. Entrant 29 would be record 32,
    // one past the end.
    EXPECT_TRUE(info->GetEntrantValues(kRecordCount - 4, &wave, &delay));
    EXPECT_FALSE(info->GetEntrantValues(kRecordCount - 3, &wave, &delay));
    EXPECT_FALSE(info->LoadEntrant(0, 1000000));
    // Slots run from 0 to 3, so 4 and -1 are refused even though entrant 0 itself is valid.
    EXPECT_FALSE(info->LoadEntrant(4, 0));
    EXPECT_FALSE(info->LoadEntrant(-1, 0));
    EXPECT_EQ(info->EntrantRecord(2), 5);
}

// --- the debug start file ---

const char* kSampleFile = R"(<?xml version="1.0"?>
<start_info>
  <battle_id>777</battle_id>
  <stage_id>3</stage_id>
  <fighter_id>1 2050 0 0</fighter_id>
  <hp>400 250 0 0</hp>
  <ai>0 1 0 0</ai>
  <ai_type>0 12 0 0</ai_type>
  <enemy>0 1 0 0</enemy>
  <scale_body>1.0 1.5 1.0 1.0</scale_body>
  <style_id>1 2 0 0</style_id>
  <style_lv>3 4 0 0</style_lv>
  <style_parts_2P>5 6 7 8 9</style_parts_2P>
  <vanish_2P>10 11</vanish_2P>
  <free_skill>1 2 3 4 5 6 7</free_skill>
  <unknown_value>99</unknown_value>
  <time>90</time>
  <support_char>910</support_char>
  <boss_battle>1</boss_battle>
  <battle_spc_id>0</battle_spc_id>
</start_info>
)";

TEST_F(StartInfoTest, DebugFileStartsAPlayerAgainstOneEnemy) {
    // No test on this path calls ValidRequest; the set-up stays without a valid request, and that
    // makes Build turn to the file.
    WriteDebugFile(kSampleFile);
    info->Build(false);

    EXPECT_EQ(info->battleId, 777);
    EXPECT_EQ(info->stage, 3);
    EXPECT_EQ(info->time, 90);
    EXPECT_EQ(info->fighterCount, 2);
    EXPECT_EQ(info->vsMode, 0);
    EXPECT_EQ(info->supportChar, 910);
    EXPECT_EQ(info->bossBattle, 1);
    // The file asks for a boss battle with special id 0, which is no boss, so the same correction
    // to 21 applies as for a request.
    EXPECT_EQ(info->specialId, 21);

    const StartFighter& p = info->fighters[0];
    EXPECT_EQ(p.fighterId, 1);
    EXPECT_FLOAT_EQ(p.health, 400.0f);
    EXPECT_EQ(p.teamMark, 1);
    // The debug path also writes to the player's record, so style and health are checked there as
    // well as in the slot.
    EXPECT_EQ(GetStyle(PlayerDataPtr), 1);
    EXPECT_EQ(GetHealth(PlayerDataPtr), 400);

    const StartFighter& e = info->fighters[1];
    EXPECT_EQ(e.fighterId, 2050);
    EXPECT_EQ(e.enemy, 1);
    EXPECT_EQ(e.ai, 1);
    EXPECT_EQ(e.aiFile, 12);
    EXPECT_EQ(e.values[3], 100);
    EXPECT_EQ(e.expReward, 500);
    EXPECT_EQ(e.moneyReward, 10000);
    EXPECT_FLOAT_EQ(e.scaleBody[1], 1.5f);
    EXPECT_EQ(e.styleParts[4], 9);
    EXPECT_EQ(e.vanish[1], 11);
    EXPECT_EQ(e.freeSkills[6], 1);
    EXPECT_EQ(e.voice, -1);

    // The seven free skills of the file go to the player, the last one being 7. The enemy's entry
    // checked above holds 1 instead.
    EXPECT_EQ(GetFreeSkill(PlayerDataPtr, 6), 7);
    EXPECT_EQ(setup()->S32(kEntryOrder + 12), 3);
    EXPECT_EQ(setup()->U8(kAdhocNames + 22), 'B');
    // The debug start fills the set-up record but does not mark it as a valid request.
    EXPECT_EQ(setup()->U8(kRequestValid), 0);
}

TEST_F(StartInfoTest, DebugEndlessWritesEntrantRecordsUpToTheLastRecord) {
    WriteDebugFile(R"(<start_info>
      <fighter_id>1 2050 0 0</fighter_id><hp>300 200 0 0</hp><enemy>0 1 0 0</enemy>
      <endless_battle>1</endless_battle><endless_battle_max>5</endless_battle_max>
    </start_info>)");
    info->Build(false);
    EXPECT_EQ(info->endlessMax, 5);
    // One of the five enemies is already in slot 1, so four are left, and they are written to the
    // records 1 to 4.
    EXPECT_EQ(info->endlessRemaining, 4);
    StartFighter r;
    for (int i = 1; i <= 4; ++i) {
        r.Read(setup()->Bytes(RecordOffset(i), kRecordSize));
        EXPECT_EQ(r.fighterId, 2);
        EXPECT_EQ(r.entryWave, 1);
        EXPECT_EQ(r.entryDelay, 10);
        // The mark for the last entrant belongs on record 4 alone; set earlier it would name the
        // wrong newcomer as the last.
        EXPECT_EQ(r.lastEntrant, i == 4 ? 1 : 0);
    }
}

TEST_F(StartInfoTest, DebugEndlessBeyondTheRecordsStopsAtTheLastOne) {
    WriteDebugFile(R"(<start_info>
      <fighter_id>1 2050 0 0</fighter_id><hp>300 200 0 0</hp><enemy>0 1 0 0</enemy>
      <endless_battle>1</endless_battle><endless_battle_max>5000</endless_battle_max>
    </start_info>)");
    info->Build(false);
    StartFighter r;
    // Of the 5000 enemies asked for, only as many are written as there are records, so the mark
    // for the last entrant moves to record 31. One enemy has entered already, which leaves 31.
    r.Read(setup()->Bytes(RecordOffset(kRecordCount - 1), kRecordSize));
    EXPECT_EQ(r.fighterId, 2);
    EXPECT_EQ(r.lastEntrant, 1);
    EXPECT_EQ(info->endlessRemaining, kRecordCount - 1);
}

TEST_F(StartInfoTest, DebugAdhocDuelWritesTheRoundRecords) {
    WriteDebugFile(R"(<start_info>
      <fighter_id>1 2050 0 0</fighter_id><hp>300 200 0 0</hp><enemy>0 1 0 0</enemy>
      <adhoc>1</adhoc><adhoc_mode>0</adhoc_mode>
    </start_info>)");
    info->Build(false);
    EXPECT_EQ(setup()->S32(kFighterCount), 2);
    StartFighter r;
    // The records 0 and 1 hold the pair from the file. The next eight are four further pairs, with
    // the even record on the player's side and the odd one as the enemy.
    for (int i = 2; i < 10; ++i) {
        r.Read(setup()->Bytes(RecordOffset(i), kRecordSize));
        EXPECT_EQ(r.fighterId, 2);
        EXPECT_EQ(r.enemy, i % 2 == 1 ? 1 : 0);
    }
    // Slot 0 is no player slot in an ad hoc battle: the records fill from slot 0.
    EXPECT_EQ(info->fighters[0].fighterId, 1);
    EXPECT_EQ(info->fighters[1].fighterId, 2050);
}

// Fighter ids and sides as the file lists them, and the versus mode that follows. Ad hoc mode 2
// turns one against two into 1 and one against three into 2, where ad hoc mode 0 gives 3 and 4. A
// lone fighter counts as mode 0.
struct DebugVsCase {
    const char* ids;
    const char* enemies;
    int adhocMode;
    int expected;
};

class DebugVsModeTest : public StartInfoTest, public ::testing::WithParamInterface<DebugVsCase> {};

TEST_P(DebugVsModeTest, VersusModeFollowsTheCounts) {
    const DebugVsCase& c = GetParam();
    // Every slot gets health, because a listed fighter without any is an error and the file would
    // then start nothing.
    WriteDebugFile(std::string("<start_info><fighter_id>") + c.ids + "</fighter_id><hp>9 9 9 9</hp><enemy>" +
                   c.enemies + "</enemy><adhoc_mode>" + std::to_string(c.adhocMode) + "</adhoc_mode></start_info>");
    info->Build(false);
    EXPECT_EQ(setup()->S32(kVsMode), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DebugVsModeTest,
    ::testing::Values(DebugVsCase{"1 2 0 0", "0 1 0 0", 0, 0}, DebugVsCase{"1 2 3 0", "0 1 1 0", 0, 3},
                      DebugVsCase{"1 2 3 0", "0 1 1 0", 2, 1}, DebugVsCase{"1 2 3 0", "0 0 1 0", 0, 5},
                      DebugVsCase{"1 2 3 4", "0 1 1 1", 0, 4}, DebugVsCase{"1 2 3 4", "0 1 1 1", 2, 2},
                      DebugVsCase{"1 2 3 4", "0 0 1 1", 0, 6}, DebugVsCase{"1 0 0 0", "0 0 0 0", 0, 0}),
    [](const auto& i) {
        return "Ids" + WordsPart(i.param.ids) + "Enemies" + WordsPart(i.param.enemies) + "Adhoc" +
               NamePart(i.param.adhocMode);
    });

// A start file that is not right is an error of the run: one message naming
// the file and the fault, no fighters, and nothing written to the set-up
// record or the player.
struct BadFileCase {
    // The name becomes part of the test's name, so it has to be unique and made of letters and
    // digits.
    const char* name;
    const char* text;  // null: no file
    // A part of the expected message, not the whole of it, so an entry may give just the start of
    // the element at fault.
    const char* fault;
};

// GoogleTest finds this by argument lookup and prints the case's name; without it a failure would
// show the raw bytes of three pointers.
void PrintTo(const BadFileCase& c, std::ostream* os) { *os << c.name; }

class BadDebugFileTest : public StartInfoTest, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(BadDebugFileTest, IsAnErrorThatStartsNothing) {
    if (GetParam().text) WriteDebugFile(GetParam().text);
    // Marks in the set-up record and the player that must survive. They show that the file is
    // checked completely before anything is written.
    setup()->SetS32(kBattleId, 4242);
    SetHealth(PlayerDataPtr, 77);
    info->Build(false);
    ASSERT_EQ(Console::Errors().size(), 1u) << Console::Text();
    const std::string& error = Console::Errors()[0];
    // Position 0 means that the message starts with the file's path; the fault may follow anywhere
    // after it.
    EXPECT_EQ(error.find("config/start_info.xml: "), 0u) << error;
    EXPECT_NE(error.find(GetParam().fault), std::string::npos) << error;
    EXPECT_NE(Console::Text().find("error: config/start_info.xml"), std::string::npos);
    // The parsed values must be cleared too, including those that stood correctly before the
    // fault.
    for (int k = 0; k < BattleStartInfo::kSlotCount; ++k) EXPECT_EQ(info->debugValues.fighterId[k], 0) << k;
    EXPECT_EQ(info->debugValues.time, 0);
    EXPECT_EQ(info->fighterCount, 0);
    EXPECT_EQ(setup()->S32(kBattleId), 4242);
    EXPECT_EQ(GetHealth(PlayerDataPtr), 77);
}

// Wraps one faulty element in an otherwise valid file with two fighters that both have health, so
// the fault under test is the only one. The pieces are joined as adjacent string literals, so the
// argument has to be a literal too.
#define HS_START(body) "<start_info><fighter_id>101 2001 0 0</fighter_id><hp>100 100 0 0</hp>" body "</start_info>"
// Values that look right can be wrong by a single character: 9O and 6O end in the capital letter
// O, not in a zero. Several entries sit directly beyond a limit, such as time 1000, fighter 40000,
// edit id 10 and intro 812, and guard it from being moved by one.
const BadFileCase kBadFiles[] = {
    {"Missing", nullptr, "cannot be read"},
    {"Empty", "", "is empty"},
    {"NotXml", "\x01\xff\xfe not xml at all", "not well-formed XML"},
    {"Truncated", "<start_info><battle_id>5</battle_id><fighter_id>1 2", "not well-formed XML"},
    {"OtherRoot", "<other><battle_id>5</battle_id></other>", "no <start_info>"},
    {"NoElements", "<start_info></start_info>", "no <start_info>"},
    {"NoFighter", "<start_info><time>90</time></start_info>", "names no fighter"},
    {"AllFightersZero", "<start_info><fighter_id>0 0 0 0</fighter_id></start_info>", "names no fighter"},
    {"LetterInANumber", HS_START("<time>9O</time>"), "<time>9O</time> is not a number"},
    {"WordForANumber", HS_START("<battle_id>five</battle_id>"), "<battle_id>five</battle_id>"},
    {"FractionForAnInt", HS_START("<stage_id>1.5</stage_id>"), "<stage_id>1.5</stage_id>"},
    {"BadSecondValue", HS_START("<ai_type>0 6O 0 0</ai_type>"), "<ai_type>0 6O 0 0</ai_type>"},
    {"BadFighterId", "<start_info><fighter_id>101 x 0 0</fighter_id></start_info>", "<fighter_id>101 x 0 0"},
    {"PastTheInt", HS_START("<battle_id>99999999999999</battle_id>"),
     "<battle_id>99999999999999</battle_id> is not a number"},
    {"NegativeTime", HS_START("<time>-5</time>"), "<time>-5</time> is out of its range"},
    {"TimePastTheClock", HS_START("<time>1000</time>"), "<time>1000</time> is out of its range"},
    {"TimePastAMillisecondCount", HS_START("<time>2147484</time>"), "<time>2147484</time> is out of its range"},
    {"NegativeFighter", "<start_info><fighter_id>101 -2 0 0</fighter_id></start_info>", "<fighter_id>"},
    {"AdhocModeTooLarge", HS_START("<adhoc_mode>4</adhoc_mode>"), "<adhoc_mode>4</adhoc_mode> is out of its range"},
    {"AiFileNumberTooLarge", HS_START("<ai_type>0 1000 0 0</ai_type>"), "<ai_type>"},
    {"StylePastTheTable", HS_START("<style_id>0 999</style_id>"), "<style_id>0 999</style_id> is out of its range"},
    {"StyleLevelPastTheTable", HS_START("<style_lv>255</style_lv>"), "<style_lv>255</style_lv> is out of its range"},
    {"VanishNegative", HS_START("<vanish_1P>-1 0</vanish_1P>"), "<vanish_1P>-1 0</vanish_1P> is out of its range"},
    {"VanishPastItsName", HS_START("<vanish_4P>0 99999</vanish_4P>"), "<vanish_4P>0 99999</vanish_4P> is out"},
    {"FloatNotANumber", HS_START("<scale_body>1.0 nan 1 1</scale_body>"), "is not a finite number"},
    {"FloatPastTheFloat", HS_START("<scale_body>1e39</scale_body>"), "<scale_body>1e39</scale_body> is not a number"},
    {"ScaleNegative", HS_START("<scale_body>1 -5</scale_body>"), "<scale_body>1 -5</scale_body> is out of its range"},
    {"ScaleZero", HS_START("<scale_body>0</scale_body>"), "<scale_body>0</scale_body> is out of its range"},
    {"ScaleGiant", HS_START("<scale_body>1e30</scale_body>"), "<scale_body>1e30</scale_body> is out of its range"},
    {"StagePastTheSets", HS_START("<stage_id>99999</stage_id>"), "<stage_id>99999</stage_id> is out of its range"},
    {"StageNegative", HS_START("<stage_id>-1</stage_id>"), "<stage_id>-1</stage_id> is out of its range"},
    // Ids outside the tables that take them: past the last model, past the
    // saved edit characters, no boss, an intro played as another, no guest.
    {"FighterPastTheModels", "<start_info><fighter_id>101 99999 0 0</fighter_id><hp>1 1</hp></start_info>",
     "<fighter_id>101 99999 0 0</fighter_id> is out of its range"},
    {"FighterPastTheLastModel", "<start_info><fighter_id>40000</fighter_id><hp>1</hp></start_info>", "<fighter_id>"},
    {"EditIdPastTheSavedCharacters", HS_START("<edit_id>0 10</edit_id>"), "<edit_id>0 10</edit_id> is out"},
    {"EditIdNegative", HS_START("<edit_id>-1</edit_id>"), "<edit_id>-1</edit_id> is out"},
    {"SpecialIdNoBoss", HS_START("<battle_spc_id>99999</battle_spc_id>"), "<battle_spc_id>99999</battle_spc_id> is"},
    {"SpecialIdBetweenTheBosses", HS_START("<battle_spc_id>12</battle_spc_id>"), "<battle_spc_id>12</battle_spc_id>"},
    {"IntroNotPlayed", HS_START("<intro>99999</intro>"), "<intro>99999</intro> is out of its range"},
    {"IntroBetweenTheCutIns", HS_START("<intro>812</intro>"), "<intro>812</intro>"},
    {"IntroNegative", HS_START("<intro>-1</intro>"), "<intro>-1</intro>"},
    {"SupportCharNoGuest", HS_START("<support_char>99999</support_char>"), "<support_char>99999</support_char>"},
    // A fighter that takes part starts with health; an empty slot needs none.
    {"NoHealthForAFighter", "<start_info><fighter_id>101 2001 0 0</fighter_id><hp>100 0 5 0</hp></start_info>",
     "<hp> gives fighter 2P (id 2001) no health"},
    {"NoHpAtAll", "<start_info><fighter_id>101 2001 0 0</fighter_id></start_info>", "fighter 1P (id 101) no health"},
    {"NoValue", HS_START("<time></time>"), "<time> holds no value"},
    {"GivenTwice", HS_START("<time>90</time><time>30</time>"), "<time> is given twice"},
    {"TooManyValues", "<start_info><fighter_id>1 2 3 4 5</fighter_id></start_info>", "holds 5 values, at most 4"},
};
#undef HS_START

INSTANTIATE_TEST_SUITE_P(Files, BadDebugFileTest, ::testing::ValuesIn(kBadFiles),
                         [](const ::testing::TestParamInfo<BadFileCase>& i) { return std::string(i.param.name); });

// An element with attributes enough to take the parser minutes: past the
// size any start file has, refused before it is parsed; one just within the
// size parses at once.
TEST_F(StartInfoTest, AFileFarPastAnyStartFileIsRefusedUnparsed) {
    auto withAttributes = [](size_t bytes) {
        std::string text = "<start_info><fighter_id";
        // Stops within 100 bytes of the wanted size, and the closing text takes 40, so the result
        // ends a little below it. The number in each attribute name keeps the names distinct,
        // since XML forbids an attribute given twice.
        for (int i = 0; text.size() + 100 < bytes; ++i) text += " a" + std::to_string(i) + "=\"\"";
        return text + ">101</fighter_id><hp>1</hp></start_info>";
    };
    WriteDebugFile(withAttributes(BattleStartInfo::kMaxDebugFileSize + 1000));
    info->Build(false);
    // The whole list is compared, so the size must be the one complaint; a parser message beside
    // it would mean that the file was parsed after all.
    EXPECT_EQ(Console::Errors(),
              std::vector<std::string>{"config/start_info.xml: the file is larger than 16384 bytes"});
    // Without this the error of the first file would still be listed when the second one is
    // checked.
    Console::Clear();
    WriteDebugFile(withAttributes(BattleStartInfo::kMaxDebugFileSize));
    info->Build(false);
    EXPECT_TRUE(Console::Errors().empty()) << Console::Text();
    EXPECT_EQ(info->debugValues.fighterId[0], 101);
}

TEST_F(StartInfoTest, DebugFileReadsEveryWellFormedValue) {
    WriteDebugFile(R"(<start_info>
      <fighter_id>1 2050 3000 4000</fighter_id>
      <hp>2147483647 1 1 1</hp>
      <style_parts_1P>1,2</style_parts_1P>
      <battle_id>0x10</battle_id>
      <time> 0 </time>
      <enemy>0 1 1 1</enemy>
      <scale_body>+1.5 2e-1</scale_body>
      <unknown_value>not read</unknown_value>
    </start_info>)");
    info->Build(false);
    EXPECT_TRUE(Console::Errors().empty()) << Console::Text();
    EXPECT_EQ(info->debugValues.fighterId[3], 4000);
    EXPECT_EQ(info->debugValues.hp[0], INT32_MAX);
    // The health passes through a float, where 2147483647 becomes 2147483648, one more than an int
    // can hold. The way back must end at the largest int and not wrap to a negative number.
    EXPECT_EQ(GetHealth(PlayerDataPtr), INT32_MAX);  // its float rounds past the int
    // A short list leaves its other slots 0.
    EXPECT_EQ(info->debugValues.styleParts[0][1], 2);
    EXPECT_EQ(info->debugValues.styleParts[0][2], 0);
    // Numbers may be hexadecimal, 0x10 being 16. The list above is split at a comma, and the time
    // has spaces around it.
    EXPECT_EQ(info->debugValues.battleId, 16);
    EXPECT_EQ(info->debugValues.time, 0);
    EXPECT_FLOAT_EQ(info->debugValues.scaleBody[0], 1.5f);
    EXPECT_FLOAT_EQ(info->debugValues.scaleBody[1], 0.2f);
    EXPECT_EQ(info->fighterCount, 4);
    EXPECT_EQ(info->fighters[3].fighterId, 4000);
}

TEST_F(StartInfoTest, DebugFileTakesTheIdsAtTheEndsOfTheirTables) {
    // Ids at the very edges of the accepted ranges, the counterpart to the bad files: special id
    // 11 passes where 12 fails, and intro 811 where 812 fails. Zero is accepted in all three.
    struct Ends {
        const char* spc;
        const char* intro;
        const char* guest;
    };
    for (const Ends& e : {Ends{"1", "0", "11"}, Ends{"11", "800", "910"}, Ends{"21", "801", "0"},
                          Ends{"32", "811", "434"}, Ends{"0", "832", "111"}}) {
        SCOPED_TRACE(std::string(e.spc) + " " + e.intro + " " + e.guest);
        const std::string text = std::string("<start_info><fighter_id>1 39999 0 0</fighter_id><hp>5 5 0 0</hp>") +
                                 "<edit_id>9 0 0 0</edit_id><battle_spc_id>" + e.spc + "</battle_spc_id><intro>" +
                                 e.intro + "</intro><support_char>" + e.guest + "</support_char></start_info>";
        // A new object for each pass, so no value of an earlier pass can make a check succeed. The
        // text is parsed from memory, without a file.
        BattleDebugValues v;
        ASSERT_TRUE(BattleStartInfo::ParseDebugText(reinterpret_cast<const uint8_t*>(text.data()), text.size(), &v))
            << Console::Text();
        EXPECT_EQ(v.fighterId[1], 39999);
        EXPECT_EQ(v.editId[0], 9);
        EXPECT_EQ(v.specialId, std::atoi(e.spc));
        EXPECT_EQ(v.intro, std::atoi(e.intro));
        EXPECT_EQ(v.supportChar, std::atoi(e.guest));
    }
}

TEST_F(StartInfoTest, ParseDebugFileSaysWhetherTheFileIsRight) {
    WriteDebugFile("<start_info><fighter_id>101 2001 0 0</fighter_id><hp>9 9</hp><time>90</time></start_info>");
    // The first file is correct and leaves values behind; the second must clear those as well, not
    // just its own.
    EXPECT_TRUE(info->ParseDebugFile());
    EXPECT_EQ(info->debugValues.time, 90);
    WriteDebugFile("<start_info><fighter_id>101 2001 0 0</fighter_id><hp>9 9</hp><time>9O</time></start_info>");
    EXPECT_FALSE(info->ParseDebugFile());
    // Nothing the file held before the fault is kept.
    EXPECT_EQ(info->debugValues.fighterId[0], 0);
    EXPECT_EQ(info->debugValues.time, 0);
}

TEST_F(StartInfoTest, TheSampleDiscStartFileIsAPlayerAgainstOneEnemy) {
    // Replaces the empty disc of the fixture with the one in the test data; TearDown resets the
    // root afterwards.
    DiskControl::SetRoot(std::string(HS_DATA_DIR) + "/battle");
    info->Build(false);
    EXPECT_EQ(info->fighterCount, 2);
    EXPECT_EQ(info->fighters[0].fighterId, 101);
    EXPECT_EQ(info->fighters[0].enemy, 0);
    EXPECT_EQ(info->fighters[1].fighterId, 2001);
    EXPECT_EQ(info->fighters[1].enemy, 1);
    EXPECT_EQ(info->fighters[1].ai, 1);
    EXPECT_EQ(info->time, 90);
    EXPECT_EQ(info->vsMode, 0);
    // Both the versus mismatch and the empty slot message contain this text, so one search rules
    // out the two of them.
    EXPECT_EQ(Console::Text().find("err!!"), std::string::npos) << Console::Text();
}

TEST_F(StartInfoTest, AdhocDuelRoundsTakeTheirPairOfRecords) {
    ValidRequest(2);
    setup()->SetU8(kAdhoc, 1);
    setup()->SetS32(kAdhocMode, 0);
    for (int r = 0; r < 8; ++r) PutRecord(r, 201 + r, r % 2 == 1);
    // Each round uses two records, so round 2 starts at record 2 x 2 = 4 and takes 4 and 5, the
    // fighters 205 and 206. The slots behind the pair stay empty.
    manager->round = 2;
    info->Build(false);
    EXPECT_EQ(info->fighters[0].fighterId, 205);
    EXPECT_EQ(info->fighters[1].fighterId, 206);
    EXPECT_EQ(info->fighters[2].fighterId, 0);
    // Position 1 leaves room for just the line break before the heading, so nothing may be printed
    // ahead of it.
    EXPECT_EQ(Console::Text().find("----- battle -----"), 1u);
}

}  // namespace
