// Bad inputs on the sample disc. Packs damaged as a person editing the file
// would: an entry emptied, cut short or given another first byte, or the
// header of a pack nested in an entry changed, the pack's checksum then
// repaired so that the damage reaches the scene's readers. Each run stops with
// an error naming the entry and its file, and ends cleanly (no crash at exit
// after the scene is unloaded). Then what else a runner may be given that it
// cannot use: values out of range, an unwritable standard output, a pipe.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "common/bytes/Bytes.h"
#include "common/bytes/Crc32.h"
#include "host/NameHash.h"
#include "host/PackReader.h"
#include "tests/hostcore/overlay/overlay_test_util.h"
#include "tests/support/ParamName.h"

namespace {

enum class Damage { kEmpty, kShort, kFirstByte };

struct DamageCase {
    const char* name;
    const char* pack;  // under res/
    int scene;
    uint32_t key;  // the entry damaged
    Damage damage;
    const char* error;  // the run's first error
};

std::string DiscDir() {
    const char* dir = std::getenv("HS_DISC_DIR");
    return dir && *dir ? dir : overlay_test::BuildDir() + "/disc";
}

// The pack with entry `key` damaged and the checksum made right again.
std::vector<uint8_t> Damaged(std::vector<uint8_t> pack, uint32_t key, Damage damage) {
    const uint32_t count = ReadU32LE(&pack[PackFormat::kOffEntryCount]);
    const uint32_t table = ReadU32LE(&pack[PackFormat::kOffEntryTable]);
    bool found = false;
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t* record = &pack[table + i * PackFormat::kEntryRecordSize];
        if (ReadU32LE(record) != key) continue;
        found = true;
        if (damage == Damage::kEmpty) WriteU32LE(record + 12, 0);
        if (damage == Damage::kShort) WriteU32LE(record + 12, 3);
        if (damage == Damage::kFirstByte) pack[ReadU32LE(record + 8)] ^= 0xFF;
    }
    EXPECT_TRUE(found) << "no entry " << key;
    const uint32_t total = ReadU32LE(&pack[PackFormat::kOffTotalSize]);
    WriteU32LE(&pack[PackFormat::kOffChecksum],
               Crc32(&pack[PackFormat::kHeaderSize], total - PackFormat::kHeaderSize,
                     Crc32(pack.data(), PackFormat::kOffChecksum)));
    return pack;
}

class DamagedPackRoad : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedPackRoad, StopsWithAnErrorNamingTheEntryAndEndsCleanly) {
    const DamageCase& c = GetParam();
    overlay_test::TempDir tmp;
    const std::string name = std::string("res/") + c.pack;
    const std::vector<uint8_t> pack = overlay_test::ReadBytes(DiscDir() + "/" + name);
    ASSERT_GT(pack.size(), PackFormat::kHeaderSize);
    ASSERT_TRUE(overlay_test::WriteBytes(tmp / "damaged.pack", Damaged(pack, c.key, c.damage)));
    const overlay_test::RunOutput r = overlay_test::RunHostcore(
        {"--disc", DiscDir(), "--scene", std::to_string(c.scene), "--frames", "120", "--disc-file",
         name + "=" + (tmp / "damaged.pack")});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("hostcore: stopped after an error: " + std::string(c.error)), std::string::npos) << r.err;
}

const DamageCase kCases[] = {
    // The town: a nested pack copied into the town's memory.
    {"CityShadowModelsBadMagic", "city.pack", 1, 0x1738B614, Damage::kFirstByte,
     "PackReader: corrupt pack (bad magic) in copy of resource 0x1738B614 of res/city.pack"},
    {"CityLayoutsBadMagic", "city.pack", 1, 0xA6E41FAE, Damage::kFirstByte,
     "PackReader: corrupt pack (bad magic) in copy of resource 0xA6E41FAE of res/city.pack"},
    // The fight: packs and the kinds of data its members take.
    {"BattleStageEmpty", "battle.pack", 2, 0x40F65293, Damage::kEmpty,
     "battle: entry 0x40F65293 of res/battle.pack is empty"},
    {"BattleStageModelShort", "battle.pack", 2, 0x9C544403, Damage::kShort,
     "battle: entry 0x9C544403 of res/battle.pack is not a \"CSC_\" resource (3 bytes)"},
    {"BattlePackingHeaderDamaged", "battle.pack", 2, 0x9C544403, Damage::kFirstByte,
     "battle: entry 0x9C544403 of res/battle.pack is not a \"CSC_\" resource (31 bytes)"},
    {"BattleEffectsEmpty", "battle.pack", 2, 0xCCD801D9, Damage::kEmpty,
     "battle: entry 0xCCD801D9 of res/battle.pack is empty"},
    {"BattleEffectsOfAnotherKind", "battle.pack", 2, 0xCCD801D9, Damage::kFirstByte,
     "battle: entry 0xCCD801D9 of res/battle.pack is not a \"EFCT\" resource (352 bytes)"},
    // The dojo's menu resources.
    {"DojoSettingsEmpty", "dojo.pack", 8, 0x0A322FB1, Damage::kEmpty,
     "menu resources: file 0x0A322FB1 of res/dojo.pack is empty"},
    {"DojoSettingsBadMagic", "dojo.pack", 8, 0x0A322FB1, Damage::kFirstByte,
     "PackReader: corrupt pack (bad magic) in copy of resource 0x0A322FB1 of res/dojo.pack"},
    {"DojoMessagesDamaged", "dojo.pack", 8, 0x218F9CA6, Damage::kFirstByte,
     "MessageTable: the message file of slot 1 (copy of resource 0x218F9CA6 of res/dojo.pack) is damaged: not a "
     "message file"},
    // The motions the move demonstration plays are a pack.
    {"DojoMotionsEmpty", "dojo.pack", 8, 0xE4AAA44D, Damage::kEmpty,
     "menu resources: file 0xE4AAA44D of res/dojo.pack is empty"},
    {"DojoMotionsBadMagic", "dojo.pack", 8, 0xE4AAA44D, Damage::kFirstByte,
     "PackReader: corrupt pack (bad magic) in copy of resource 0xE4AAA44D of res/dojo.pack"},
    // The character editor's tables and packs.
    {"EditNgWordsEmpty", "edit.pack", 13, 0xFCBB5DB6, Damage::kEmpty, "edit: \"NGWORD\" of res/edit.pack is empty"},
    {"EditRandomSetsShort", "edit.pack", 13, 0xE9FDB2FD, Damage::kShort,
     "edit: \"RANDOM_SET\" of res/edit.pack is 3 bytes, shorter than its 8-byte header"},
    {"EditLayoutTexturesShort", "edit.pack", 13, 0x3A5FA0F4, Damage::kShort,
     "PackReader: corrupt pack (shorter than its header) in copy of resource 0x3A5FA0F4 of res/edit.pack"},
    // The mahjong table's resources.
    {"TilehallTablesEmpty", "tilehall.pack", 130, 0x933084DB, Damage::kEmpty,
     "SceneTilehall: \"DATA_BIN\" of res/tilehall.pack is empty"},
    {"TilehallTexturesShort", "tilehall.pack", 130, 0xB17CE3B1, Damage::kShort,
     "PackReader: corrupt pack (shorter than its header) in unpacked resource 0xB17CE3B1 of res/tilehall.pack"},
    // The parlour's scenes share the table's pack: its front menu, the rules
    // (two layouts) and the ranks (textures and tables alone).
    {"ParlourMenuTexturesEmpty", "tilehall.pack", 132, 0xB17CE3B1, Damage::kEmpty,
     "ParlourShell: \"DATA_TEXTURE\" of res/tilehall.pack is empty"},
    {"ParlourRulesLayoutsEmpty", "tilehall.pack", 131, 0x24D2964B, Damage::kEmpty,
     "ParlourShell: \"DATA_CSE\" of res/tilehall.pack is empty"},
    {"ParlourRanksTablesEmpty", "tilehall.pack", 134, 0x933084DB, Damage::kEmpty,
     "ParlourShell: \"DATA_BIN\" of res/tilehall.pack is empty"},
};
INSTANTIATE_TEST_SUITE_P(Cases, DamagedPackRoad, ::testing::ValuesIn(kCases),
                         test_names::By<DamageCase>([](const DamageCase& c) { return std::string(c.name); }));

// An archive a scene reads whole, damaged, or a pack nested in one of its
// entries: the reader's report named no file. It names the archive now (and
// the entry a scene's copy came from).
TEST(DamagedArchiveRoad, StopsWithAnErrorNamingTheArchive) {
    struct Case {
        const char* name;
        const char* file;
        std::vector<std::string> scene;
        size_t cutTo;  // 0: the first byte flipped; 1: every nested pack's version changed
        const char* error;
    };
    const Case cases[] = {
        {"vector movies, not a pack", "scaleform.cpk", {"10", "1"}, 0,
         "PackReader: corrupt pack (bad magic) in file scaleform.cpk"},
        {"vector movies, cut short", "scaleform.cpk", {"200", "1"}, 100,
         "PackReader: corrupt pack (total size outside the data) in file scaleform.cpk"},
        {"a job's nested pack", "res/arbeit.pack", {"101"}, 1,
         "PackReader: corrupt pack (unknown version) in copy of entry 0x000000CF of file res/arbeit.pack"},
    };
    for (const Case& c : cases) {
        overlay_test::TempDir tmp;
        std::vector<uint8_t> bytes = overlay_test::ReadBytes(DiscDir() + "/" + c.file);
        ASSERT_GT(bytes.size(), 100u) << c.name;
        if (c.cutTo == 1) {
            const uint32_t count = ReadU32LE(&bytes[PackFormat::kOffEntryCount]);
            const uint32_t table = ReadU32LE(&bytes[PackFormat::kOffEntryTable]);
            for (uint32_t i = 0; i < count; ++i) {
                const uint32_t at = ReadU32LE(&bytes[table + i * PackFormat::kEntryRecordSize + 8]);
                if (ReadU32LE(&bytes[at]) == PackFormat::kMagic) WriteU32LE(&bytes[at + PackFormat::kOffVersion], 99);
            }
            const uint32_t total = ReadU32LE(&bytes[PackFormat::kOffTotalSize]);
            WriteU32LE(&bytes[PackFormat::kOffChecksum],
                       Crc32(&bytes[PackFormat::kHeaderSize], total - PackFormat::kHeaderSize,
                             Crc32(bytes.data(), PackFormat::kOffChecksum)));
        } else if (c.cutTo) {
            bytes.resize(c.cutTo);
        } else {
            bytes[0] ^= 0xFF;
        }
        ASSERT_TRUE(overlay_test::WriteBytes(tmp / "damaged", bytes));
        std::vector<std::string> args{"--disc", DiscDir(), "--frames", "120", "--disc-file",
                                      std::string(c.file) + "=" + (tmp / "damaged"), "--scene"};
        args.insert(args.end(), c.scene.begin(), c.scene.end());
        const overlay_test::RunOutput r = overlay_test::RunHostcore(args);
        EXPECT_EQ(r.status, 1) << c.name << ": " << r.err;
        EXPECT_NE(r.err.find("hostcore: stopped after an error: " + std::string(c.error)), std::string::npos)
            << c.name << ": " << r.err;
    }
}

// A piece a scene needs, taken off the disc: a whole file (from a copy of the
// disc made of hard links) or one entry of a pack (its key moved aside, the
// checksum repaired, given with --disc-file). The run stops with an error
// naming the piece, never plays on without it.
struct MissingCase {
    const char* name;
    const char* file;   // the disc file taken off, or the pack the entry leaves
    const char* entry;  // the entry's name, or null for the whole file
    std::vector<std::string> scene;
    const char* error;
};

// `pack` with entry `key` given another key (one its group does not hold, in
// the same place of the order), the checksum made right again.
std::vector<uint8_t> WithoutEntry(std::vector<uint8_t> pack, uint32_t key) {
    const uint32_t count = ReadU32LE(&pack[PackFormat::kOffEntryCount]);
    const uint32_t table = ReadU32LE(&pack[PackFormat::kOffEntryTable]);
    bool found = false;
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t* record = &pack[table + i * PackFormat::kEntryRecordSize];
        if (ReadU32LE(record) != key) continue;
        found = true;
        const bool last = i + 1 == count;
        EXPECT_TRUE(last || ReadU32LE(record + PackFormat::kEntryRecordSize) != key + 1) << "no room after " << key;
        WriteU32LE(record, key + 1);
    }
    EXPECT_TRUE(found) << "no entry " << key;
    const uint32_t total = ReadU32LE(&pack[PackFormat::kOffTotalSize]);
    WriteU32LE(&pack[PackFormat::kOffChecksum],
               Crc32(&pack[PackFormat::kHeaderSize], total - PackFormat::kHeaderSize,
                     Crc32(pack.data(), PackFormat::kOffChecksum)));
    return pack;
}

// The disc under `to`, every file a hard link (a copy where links cannot be made).
void LinkDisc(const std::filesystem::path& from, const std::filesystem::path& to) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::create_hard_links, ec);
    if (ec) {
        fs::remove_all(to);
        fs::copy(from, to, fs::copy_options::recursive);
    }
}

class MissingPieceRoad : public ::testing::TestWithParam<MissingCase> {};

TEST_P(MissingPieceRoad, StopsWithAnErrorNamingThePiece) {
    const MissingCase& c = GetParam();
    overlay_test::TempDir tmp;
    std::vector<std::string> args{"--frames", "300", "--scene"};
    args.insert(args.end(), c.scene.begin(), c.scene.end());
    if (c.entry) {
        const std::vector<uint8_t> pack = overlay_test::ReadBytes(DiscDir() + "/" + c.file);
        ASSERT_GT(pack.size(), PackFormat::kHeaderSize);
        ASSERT_TRUE(overlay_test::WriteBytes(tmp / "without.pack", WithoutEntry(pack, HashName(c.entry))));
        args.insert(args.end(), {"--disc", DiscDir(), "--disc-file", std::string(c.file) + "=" + (tmp / "without.pack")});
    } else {
        const std::string disc = tmp / "disc";
        LinkDisc(DiscDir(), disc);
        ASSERT_TRUE(std::filesystem::remove(disc + "/" + c.file)) << c.file;
        args.insert(args.end(), {"--disc", disc});
    }
    const overlay_test::RunOutput r = overlay_test::RunHostcore(args);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("hostcore: stopped after an error: " + std::string(c.error)), std::string::npos) << r.err;
}

const MissingCase kMissing[] = {
    {"FighterMotionSets", "res/fighter_motions.pack", nullptr, {"2"},
     "Figure: motion sets res/fighter_motions.pack are not on this disc"},
    {"FloorStaffBank", "sound/game11.sgd", nullptr, {"141"},
     "SoundSystem: bank \"sound/game11.sgd\" is not on the disc"},
    // The banks loaded by path, and several files under one key.
    {"TownEffectsBank", "sound/se_city.sgd", nullptr, {"1"},
     "SoundSystem: bank \"sound/se_city.sgd\" is not on the disc"},
    {"PlayerVoiceBank", "sound/voice_btl_065.sgd", nullptr, {"2"},
     "SoundSystem: bank \"sound/voice_btl_065.sgd\" is not on the disc"},
    {"ClubHelperVoiceBank", "sound/voice_cab_n_help.sgd", nullptr, {"3"},
     "SoundSystem: bank \"sound/voice_cab_n_help.sgd\" is not on the disc"},
    // A stream: the town's zone ambience, loaded into its slot at start.
    {"TownZoneAmbienceStream", "sound/haichi_fuzoku.sgd", nullptr, {"1"},
     "StreamPlayer: stream \"sound/haichi_fuzoku.sgd\" is not on the disc"},
    {"MovieStreamBody", "stream/movie201.sgb", nullptr, {"200", "201"},
     "SoundStream: \"disc0:/PSP_GAME/USRDIR/stream/movie201.sgb\" is not on this disc"},
    {"RamenPreloadedFile", "res/arbeit.pack", "arbeit/0074.bin", {"101"},
     "ResourceManager: \"arbeit/0074.bin\" is not on this disc"},
    {"PoleDanceViewerFile", "res/arbeit.pack", "arbeit/0241.bin", {"106"},
     "ResourceManager: \"arbeit/0241.bin\" is not on this disc"},
    {"VectorGameBank", "scaleform.cpk", "scaleform/game05/game05.sgd", {"10", "5"},
     "SoundSystem: bank \"scaleform/game05/game05.sgd\" is not on the disc"},
    {"VectorGameMovie", "scaleform.cpk", "scaleform/game07/game07_main.swf", {"10", "7"},
     "QwSFScene: \"scaleform/game07/game07_main.swf\" is not on this disc"},
};
INSTANTIATE_TEST_SUITE_P(Cases, MissingPieceRoad, ::testing::ValuesIn(kMissing),
                         test_names::By<MissingCase>([](const MissingCase& c) { return std::string(c.name); }));

// A pack nested in the passages' pack, its header damaged and both checksums
// left to match (the outer one covers the damage): each damage stops the
// passage with an error naming the nested pack. A huge total size with an
// entry table past the real end once read past the copy and crashed.
struct NestedDamageCase {
    const char* name;
    uint32_t key;  // the nested pack's entry in res/passageway.pack
    int passage;
    std::vector<std::pair<uint32_t, uint32_t>> fields;  // header offset, value
    const char* error;
};

class DamagedNestedPackRoad : public ::testing::TestWithParam<NestedDamageCase> {};

TEST_P(DamagedNestedPackRoad, StopsWithAnErrorNamingTheNestedPack) {
    const NestedDamageCase& c = GetParam();
    overlay_test::TempDir tmp;
    std::vector<uint8_t> pack = overlay_test::ReadBytes(DiscDir() + "/res/passageway.pack");
    ASSERT_GT(pack.size(), PackFormat::kHeaderSize);
    const uint32_t count = ReadU32LE(&pack[PackFormat::kOffEntryCount]);
    const uint32_t table = ReadU32LE(&pack[PackFormat::kOffEntryTable]);
    uint32_t at = 0;
    for (uint32_t i = 0; i < count; ++i)
        if (ReadU32LE(&pack[table + i * PackFormat::kEntryRecordSize]) == c.key)
            at = ReadU32LE(&pack[table + i * PackFormat::kEntryRecordSize + 8]);
    ASSERT_NE(at, 0u) << "no entry " << c.key;
    ASSERT_EQ(ReadU32LE(&pack[at]), PackFormat::kMagic) << "entry " << c.key << " is not a pack";
    for (const auto& f : c.fields) WriteU32LE(&pack[at + f.first], f.second);
    const uint32_t total = ReadU32LE(&pack[PackFormat::kOffTotalSize]);
    WriteU32LE(&pack[PackFormat::kOffChecksum], Crc32(&pack[PackFormat::kHeaderSize], total - PackFormat::kHeaderSize,
                                                      Crc32(pack.data(), PackFormat::kOffChecksum)));
    ASSERT_TRUE(overlay_test::WriteBytes(tmp / "damaged.pack", pack));
    const overlay_test::RunOutput r = overlay_test::RunHostcore(
        {"--disc", DiscDir(), "--scene", "15", std::to_string(c.passage), "--frames", "120", "--disc-file",
         "res/passageway.pack=" + (tmp / "damaged.pack")});
    EXPECT_EQ(r.status, 1) << r.err;
    char key[11];
    std::snprintf(key, sizeof key, "0x%08X", c.key);
    EXPECT_NE(r.err.find(std::string("hostcore: stopped after an error: PackReader: corrupt pack (") + c.error +
                         ") in copy of resource " + key + " of res/passageway.pack"),
              std::string::npos)
        << r.err;
}

constexpr uint32_t kQteTextures = 0x141D4901, kMotions = 0x5453DA73, kFirstTalk = 0x7286CAF0;
using PackFormat::kOffEntryCount;
using PackFormat::kOffEntryTable;
using PackFormat::kOffGroupCount;
using PackFormat::kOffGroupTable;
using PackFormat::kOffMagic;
using PackFormat::kOffTotalSize;
using PackFormat::kOffVersion;

const NestedDamageCase kNestedCases[] = {
    {"TexturesHugeTotalSize", kQteTextures, 1, {{kOffTotalSize, 0xFFFFFFF0}}, "total size outside the data"},
    {"TexturesHugeTotalSizeAndEntryTableFarOff",
     kQteTextures,
     1,
     {{kOffTotalSize, 0xFFFFFFFF}, {kOffEntryTable, 0x3141CBCA}},
     "total size outside the data"},
    {"TexturesNotAPack", kQteTextures, 8, {{kOffMagic, 0x4B415049}}, "bad magic"},
    {"TexturesEntryTablePastTheEnd", kQteTextures, 8, {{kOffEntryTable, 0x10000}}, "entry table outside the pack"},
    {"MotionsHugeTotalSize", kMotions, 1, {{kOffTotalSize, 0x7FFFFFFF}}, "total size outside the data"},
    {"MotionsNotAPack", kMotions, 1, {{kOffMagic, 0}}, "bad magic"},
    {"MotionsUnknownVersion", kMotions, 1, {{kOffVersion, 0xFFFFFFF0}}, "unknown version"},
    {"MotionsHugeEntryCount", kMotions, 8, {{kOffEntryCount, 0xFFFFFFF0}}, "entry table outside the pack"},
    {"MotionsHugeGroupCount", kMotions, 8, {{kOffGroupCount, 0x10000000}}, "group table outside the pack"},
    {"MotionsGroupTablePastTheEnd", kMotions, 1, {{kOffGroupTable, 0xFFFFFFF0}}, "group table outside the pack"},
    // The talk is opened before the passage reaches it.
    {"TalkHugeTotalSize", kFirstTalk, 0, {{kOffTotalSize, 0xFFFFFFF0}}, "total size outside the data"},
    {"TalkNotAPack", kFirstTalk, 0, {{kOffMagic, 0x12345678}}, "bad magic"},
};
INSTANTIATE_TEST_SUITE_P(Cases, DamagedNestedPackRoad, ::testing::ValuesIn(kNestedCases),
                         test_names::By<NestedDamageCase>([](const NestedDamageCase& c) { return std::string(c.name); }));

// Values a runner is given that the game does not take: scene arguments
// outside what --list-scenes gives, a start file that is not XML or names an
// AI file no disc can have, a pad waiting for an event no scene records.
// Each is refused with a message naming it (a bad command line or pad: exit
// 2; a bad disc file: exit 1), not run on.
struct RefusedCase {
    const char* name;
    std::vector<std::string> args;  // START: the start file below, PAD: the pad below
    std::pair<std::string, std::string> startEdit;  // the sample start file with this text replaced
    std::string pad;
    int status;
    std::string said;
};

class RefusedRoad : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedRoad, SaysWhatIsRefusedAndStops) {
    const RefusedCase& c = GetParam();
    overlay_test::TempDir tmp;
    std::vector<std::string> args = {"--disc", DiscDir(), "--frames", "60"};
    for (const std::string& a : c.args) {
        if (a == "START") {
            std::string text = overlay_test::ReadText(DiscDir() + "/config/start_info.xml");
            const size_t at = text.find(c.startEdit.first);
            ASSERT_NE(at, std::string::npos) << c.startEdit.first;
            text.replace(at, c.startEdit.first.size(), c.startEdit.second);
            ASSERT_TRUE(overlay_test::WriteText(tmp / "start_info.xml", text));
            args.push_back("config/start_info.xml=" + (tmp / "start_info.xml"));
        } else if (a == "PAD") {
            ASSERT_TRUE(overlay_test::WriteText(tmp / "road.pad", c.pad));
            args.push_back(tmp / "road.pad");
        } else {
            args.push_back(a);
        }
    }
    const overlay_test::RunOutput r = overlay_test::RunHostcore(args);
    EXPECT_EQ(r.status, c.status) << r.err;
    std::string said = c.said;
    const size_t pad = said.find("PAD");
    if (pad != std::string::npos) said.replace(pad, 3, tmp / "road.pad");
    EXPECT_NE(r.err.find(said), std::string::npos) << r.err;
    if (c.status == 2) {
        EXPECT_TRUE(r.out.empty()) << "a scene ran: " << r.out[0];
    }
}

const RefusedCase kRefusedCases[] = {
    {"PassagePastTheLast", {"--scene", "15", "9"}, {}, "", 2,
     "hostcore: scene argument 1: 9 is outside 0 to 8 for scene 15 (PASSAGE: 0 to 8)"},
    {"RankingListPastTheLast", {"--scene", "152", "7"}, {}, "", 2,
     "hostcore: scene argument 1: 7 is outside 0 to 2 for scene 152 (LIST: 0 to 2)"},
    // A caption the hideout never asks for: the disc has no text for it.
    {"ProfileBookCaptionPastTheLast", {"--scene", "211", "0", "4"}, {}, "", 2,
     "hostcore: scene argument 2: 4 is outside 0 to 3 for scene 211 (TITLE CAPTION:"},
    // Past the disc's last vector game: refused, not opened to fail on its bank.
    {"VectorGamePastTheLast", {"--scene", "10", "11"}, {}, "", 2,
     "hostcore: scene argument 1: 11 is outside 0 to 10 for scene 10 (GAME STAKE:"},
    // Values the scenes took without a word: a battle id no table has, a
    // menu the hideout replaces with its top menu, a level the massage cuts
    // to its last, an enemy id no enemy has.
    {"BattleIdNegative", {"--scene", "2", "-1"}, {}, "", 2,
     "hostcore: scene argument 1: -1 is outside 0 to 2147483647 for scene 2 (BATTLE:"},
    {"HideoutMenuPastTheLast", {"--scene", "7", "99", "0"}, {}, "", 2,
     "hostcore: scene argument 1: 99 is outside 0 to 18 for scene 7 (MENU FLAG:"},
    {"HideoutMenuOfAnotherScene", {"--scene", "7", "13"}, {}, "", 2,
     "hostcore: scene argument 1: 13 is not one of the values scene 7 takes (MENU FLAG:"},
    {"MassageLevelPastTheLast", {"--scene", "105", "999999"}, {}, "", 2,
     "hostcore: scene argument 1: 999999 is outside 0 to 7 for scene 105 (LEVEL: the first level (0 to 7))"},
    {"DossierEnemyNegative", {"--scene", "153", "-1"}, {}, "", 2,
     "hostcore: scene argument 1: -1 is outside 0 to 32767 for scene 153 (ENEMY:"},
    // The network's games alone: no opponent for the ranking's fight, no
    // member to answer the table's host.
    {"RankingFightWithoutAPartner", {"--scene", "1010", "4"}, {}, "", 2,
     "hostcore: scene 1010 4 (the ranking and its fight) is played with a partner: link two runners with --adhoc"},
    {"MahjongNetworkHostWithoutAPartner", {"--scene", "130", "1"}, {}, "", 2,
     "hostcore: scene 130 1 (a network mahjong host) plays with a partner: link two runners with --adhoc"},
    {"MahjongNetworkGuestWithoutAPartner", {"--scene", "138", "2"}, {}, "", 2,
     "hostcore: scene 138 2 (a network mahjong guest) plays with a partner"},
    {"StartFileDeclarationMistyped", {"--scene", "2", "--disc-file", "START"}, {"<?xml", "}?xml"}, "", 1,
     "hostcore: stopped after an error: config/start_info.xml: the file is not well-formed XML"},
    {"StartFileAiTypeHuge", {"--scene", "2", "--disc-file", "START"}, {"<ai_type>0 35", "<ai_type>0 99999"}, "", 1,
     "hostcore: stopped after an error: config/start_info.xml: <ai_type>0 99999 0 0</ai_type> is out of its range"},
    {"StartFileAiTypeNegative", {"--scene", "2", "--disc-file", "START"}, {"<ai_type>0 35", "<ai_type>0 -7"}, "", 1,
     "hostcore: stopped after an error: config/start_info.xml: <ai_type>0 -7 0 0</ai_type> is out of its range"},
    // A second element replaced the first without a word.
    {"StartFileTimeGivenTwice", {"--scene", "2", "--disc-file", "START"}, {"<time>90</time>", "<time>90</time><time>30</time>"},
     "", 1, "hostcore: stopped after an error: config/start_info.xml: <time> is given twice"},
    // A bit no button has pressed nothing.
    {"PadButtonThePadLacks", {"--scene", "2", "--pad", "PAD"}, {}, "0 0x80000000\n", 2,
     "hostcore: --pad: PAD: pad script line 1: '0x80000000' holds buttons the pad does not have"},
    {"PadCueOnAnEventNoSceneRecords", {"--scene", "2", "--pad", "PAD"}, {},
     "0 0\n30 on BattleFlow::Stat\n31 0x4000\n", 2,
     "hostcore: --pad: PAD: pad script line 2: no scene records the event 'BattleFlow::Stat'"},
    {"PadAlternativeOnAnEventNoSceneRecords", {"--scene", "2", "--pad", "PAD"}, {},
     "30 on BattleFlow::State\n40 or Battle::Nothing 1\n", 2,
     "hostcore: --pad: PAD: pad script line 2: no scene records the event 'Battle::Nothing'"},
};
INSTANTIATE_TEST_SUITE_P(Cases, RefusedRoad, ::testing::ValuesIn(kRefusedCases),
                         test_names::By<RefusedCase>([](const RefusedCase& c) { return std::string(c.name); }));

// A damaged movie file: the movie scene waited for a movie that never
// started, to the run's limit of 36,000 frames, and exited 0 with no line.
// It is a damaged resource: the run stops at once, naming the file.
struct DamagedMovieCase {
    const char* name;
    size_t keep;    // bytes kept (SIZE_MAX: all)
    size_t flipAt;  // a byte flipped (SIZE_MAX: none)
    const char* said;
};

class DamagedMovieRoad : public ::testing::TestWithParam<DamagedMovieCase> {};

TEST_P(DamagedMovieRoad, StopsWithAnErrorNamingTheMovie) {
    const DamagedMovieCase& c = GetParam();
    overlay_test::TempDir tmp;
    std::vector<uint8_t> bytes = overlay_test::ReadBytes(DiscDir() + "/psmf/ev_sample01.pmf");
    ASSERT_GT(bytes.size(), 4096u);
    if (c.keep < bytes.size()) bytes.resize(c.keep);
    if (c.flipAt < bytes.size()) bytes[c.flipAt] ^= 0xFF;
    ASSERT_TRUE(overlay_test::WriteBytes(tmp / "movie.pmf", bytes));
    const overlay_test::RunOutput r = overlay_test::RunHostcore(
        {"--disc", DiscDir(), "--scene", "200", "1", "--disc-file", "psmf/ev_sample01.pmf=" + (tmp / "movie.pmf")});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find(std::string("hostcore: stopped after an error: MoviePlayer: "
                                     "disc0:/PSP_GAME/USRDIR/psmf/ev_sample01.pmf ") +
                         c.said),
              std::string::npos)
        << r.err;
}

const DamagedMovieCase kDamagedMovies[] = {
    {"Empty", 0, SIZE_MAX, "is not a movie (empty, cut short or a damaged header)"},
    {"CutInItsHeader", 100, SIZE_MAX, "is not a movie (empty, cut short or a damaged header)"},
    {"MagicFlipped", SIZE_MAX, 0, "is not a movie (empty, cut short or a damaged header)"},
    {"CutInItsData", 3000, SIZE_MAX, "is not a whole movie: its data runs past the file's end"},
};
INSTANTIATE_TEST_SUITE_P(Cases, DamagedMovieRoad, ::testing::ValuesIn(kDamagedMovies),
                         test_names::By<DamagedMovieCase>([](const DamagedMovieCase& c) { return std::string(c.name); }));

// Output to a full disk: the runner, the simulator and packtool's listing
// fail with the reason instead of exiting 0 with their output lost.
TEST(FullOutputRoad, AStandardOutputThatCannotBeWrittenFailsTheRun) {
    const std::string build = overlay_test::BuildDir();
    const struct {
        std::string program;
        std::vector<std::string> args;
        const char* name;
    } runs[] = {
        {build + "/hostcore/hostcore", {"--disc", DiscDir(), "--scene", "15", "0", "--frames", "30"}, "hostcore"},
        {build + "/reelsim/reelsim", {"--disc", DiscDir(), "--frames", "30"}, "reelsim"},
        {build + "/hostcore/tools/packtool/packtool", {"--list", DiscDir() + "/res/passageway.pack"}, "packtool"},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.name);
        std::vector<std::string> args = {"-c", "exec \"$0\" \"$@\" >/dev/full", run.program};
        args.insert(args.end(), run.args.begin(), run.args.end());
        const overlay_test::RunOutput r = overlay_test::RunProgram("/bin/sh", args);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find(std::string(run.name) + ": cannot write the standard output"), std::string::npos)
            << r.err;
    }
}

// The town's scripted peers from a pipe nobody writes to, or a folder: refused
// at once (exit 2), not waited for.
TEST(TownPeersRoad, APipeOrAFolderIsRefusedAtOnce) {
    overlay_test::TempDir tmp;
    ASSERT_EQ(::mkfifo((tmp / "fifo").c_str(), 0600), 0);
    const struct {
        std::string path;
        const char* said;
    } cases[] = {{tmp / "fifo", "' is a pipe or socket, not a file"}, {tmp.Path(), "' is a directory, not a file"}};
    for (const auto& c : cases) {
        const overlay_test::RunOutput r =
            overlay_test::RunHostcore({"--disc", DiscDir(), "--scene", "1", "--town-peers", c.path});
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_NE(r.err.find("hostcore: --town-peers: '" + c.path + c.said), std::string::npos) << r.err;
    }
}

// Under a file-size limit the overlay's image cannot be written to memory:
// the run says so and fails, instead of dying from the limit's signal.
TEST(FileSizeLimitRoad, ALoadPastTheLimitIsAnErrorSaidInWords) {
    const overlay_test::RunOutput r = overlay_test::RunProgram(
        "/bin/sh", {"-c", "ulimit -f 100 && exec \"$0\" --disc \"$1\" --scene 2 --frames 30",
                    overlay_test::BuildDir() + "/hostcore/hostcore", DiscDir()});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("overlay image overlay/battle.ovl refused: cannot write a memory file: File too large"),
              std::string::npos)
        << r.err;
}

}  // namespace
