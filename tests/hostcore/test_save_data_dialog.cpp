// The save-data dialog: saves every game record to the save directory and
// loads them back; a damaged save is reported and overwrites nothing.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/bytes/Bytes.h"
#include "host/GameData.h"
#include "host/SaveDataDialog.h"
#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/SaveDataDialogControl.h"
#include "hostcore/control/StandIn.h"
#include "tests/support/ParamName.h"
#include "tests/support/TestFiles.h"

namespace {

class SaveDataDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        StandIn::Reset();
        Console::Clear();
        // A directory of its own: the same test may run in another build at once.
        dir_ = tmp_.Path();
        ASSERT_FALSE(dir_.empty());
        SaveDataDialogControl::SetDirectory(dir_.string());
    }
    void TearDown() override {
        SaveDataDialogControl::SetDirectory("");
        Console::Clear();
        StandIn::Reset();
    }
    static void RunTask() {
        for (int i = 0; i < SaveDataDialogControl::kTaskFrames && GetSaveDataDialog()->IsBusy(); ++i)
            SaveDataDialogControl::FrameUpdate();
    }
    std::vector<uint8_t> SavedFile() const {
        std::ifstream f(dir_ / "GAMEDATA.SAV", std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
    }
    void WriteFile(const std::vector<uint8_t>& bytes) const {
        std::ofstream f(dir_ / "GAMEDATA.SAV", std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    test_files::TempDir tmp_;
    std::filesystem::path dir_;
};

TEST_F(SaveDataDialogTest, ASaveIsBusyForItsFramesThenLoadsBackIntoTheRecords) {
    ExtrasDataPtr->SetU8(5, 0x43);
    PlayerDataPtr->SetS32(8, 3);
    GetSaveDataDialog()->StartSave(1);
    EXPECT_TRUE(GetSaveDataDialog()->IsBusy());
    for (int i = 1; i < SaveDataDialogControl::kTaskFrames; ++i) {
        SaveDataDialogControl::FrameUpdate();
        EXPECT_TRUE(GetSaveDataDialog()->IsBusy());
    }
    SaveDataDialogControl::FrameUpdate();
    EXPECT_FALSE(GetSaveDataDialog()->IsBusy());
    EXPECT_EQ(SavedFile(), SaveDataDialogControl::LastSaved());
    ExtrasDataPtr->Clear();
    PlayerDataPtr->Clear();
    GetSaveDataDialog()->StartLoad();
    RunTask();
    EXPECT_EQ(GetSaveDataDialog()->LoadSucceeded(), 1);
    EXPECT_EQ(ExtrasDataPtr->U8(5), 0x43);
    EXPECT_EQ(PlayerDataPtr->S32(8), 3);
}

TEST_F(SaveDataDialogTest, ALoadWithoutASaveFailsQuietly) {
    GetSaveDataDialog()->StartLoad();
    RunTask();
    EXPECT_EQ(GetSaveDataDialog()->LoadSucceeded(), 0);
    EXPECT_TRUE(Console::Errors().empty());
}

TEST_F(SaveDataDialogTest, ATurnedDownNewGameSaveIsReportedAndWritesNothing) {
    GetSaveDataDialog()->SetNewGame(1);
    SaveDataDialogControl::SetNextSaveAccepted(false);
    GetSaveDataDialog()->StartSave(1);
    RunTask();
    EXPECT_EQ(GetSaveDataDialog()->NewGameAborted(), 1);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "GAMEDATA.SAV"));
    GetSaveDataDialog()->StartSave(1);
    RunTask();
    EXPECT_EQ(GetSaveDataDialog()->NewGameAborted(), 0) << "the next save is asked again";
}

// Changes every 13th byte of every record's contents, leaving the sizes.
void ScrambleRecords(std::vector<uint8_t>* image) {
    for (size_t at = 16; at + 4 <= image->size();) {
        const uint32_t size = ReadU32LE(image->data() + at);
        for (size_t k = 0; k < size && at + 4 + k < image->size(); k += 13) (*image)[at + 4 + k] ^= 0xA5;
        at += 4 + size;
    }
}

struct DamageCase {
    const char* name;
    void (*damage)(std::vector<uint8_t>* image);
    const char* why;
};

const DamageCase kDamages[] = {
    {"empty", [](std::vector<uint8_t>* i) { i->clear(); }, "shorter than its header"},
    {"header cut", [](std::vector<uint8_t>* i) { i->resize(7); }, "shorter than its header"},
    {"truncated record", [](std::vector<uint8_t>* i) { i->resize(i->size() - 9); }, "cut short"},
    {"bad magic", [](std::vector<uint8_t>* i) { (*i)[0] ^= 0xFF; }, "not a save image"},
    {"bad version", [](std::vector<uint8_t>* i) { WriteU32LE(i->data() + 4, 7); }, "version"},
    {"record count", [](std::vector<uint8_t>* i) { WriteU32LE(i->data() + 8, 25); }, "record count"},
    {"record size", [](std::vector<uint8_t>* i) { WriteU32LE(i->data() + 16, 0x7FFFFFF0); }, "has"},
    // Sizes intact, contents changed.
    {"record bit flip", [](std::vector<uint8_t>* i) { i->back() ^= 0x10; }, "checksum"},
    {"record bytes", [](std::vector<uint8_t>* i) { ScrambleRecords(i); }, "checksum"},
    {"checksum field", [](std::vector<uint8_t>* i) { (*i)[12] ^= 1; }, "checksum"},
    {"trailing bytes", [](std::vector<uint8_t>* i) { i->push_back(0); }, "after the last record"},
    {"oversized", [](std::vector<uint8_t>* i) { i->resize(5u * 1024u * 1024u); }, "larger than"},
};

class DamagedSaveTest : public SaveDataDialogTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedSaveTest, IsReportedAndOverwritesNothing) {
    ExtrasDataPtr->SetU8(5, 0x11);
    GetSaveDataDialog()->StartSave(0);
    RunTask();
    std::vector<uint8_t> image = SavedFile();
    GetParam().damage(&image);
    WriteFile(image);
    ExtrasDataPtr->SetU8(5, 0x22);
    GetSaveDataDialog()->StartLoad();
    RunTask();
    EXPECT_EQ(GetSaveDataDialog()->LoadSucceeded(), 0);
    EXPECT_EQ(ExtrasDataPtr->U8(5), 0x22) << "nothing overwritten";
    ASSERT_EQ(Console::Errors().size(), 1u);
    EXPECT_NE(Console::Errors()[0].find(GetParam().why), std::string::npos) << Console::Errors()[0];
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedSaveTest, ::testing::ValuesIn(kDamages),
                         test_names::By<DamageCase>([](const DamageCase& c) { return std::string(c.name); }));

// The save replaces the old file with a new one: a second name of the old
// file (what an interrupted write in place would have damaged) keeps the old
// bytes.
TEST_F(SaveDataDialogTest, ASaveReplacesTheOldFileInsteadOfWritingIntoIt) {
    GetSaveDataDialog()->StartSave(0);
    RunTask();
    const std::vector<uint8_t> first = SavedFile();
    std::filesystem::create_hard_link(dir_ / "GAMEDATA.SAV", dir_ / "old.SAV");
    ExtrasDataPtr->SetU8(5, 0x5A);
    GetSaveDataDialog()->StartSave(0);
    RunTask();
    EXPECT_TRUE(Console::Errors().empty());
    EXPECT_EQ(SavedFile(), SaveDataDialogControl::LastSaved());
    EXPECT_NE(SavedFile(), first);
    std::ifstream old(dir_ / "old.SAV", std::ios::binary);
    EXPECT_EQ(std::vector<uint8_t>(std::istreambuf_iterator<char>(old), {}), first);
    for (const auto& e : std::filesystem::directory_iterator(dir_))
        EXPECT_TRUE(e.path().filename() == "GAMEDATA.SAV" || e.path().filename() == "old.SAV") << e.path();
}

// A write that runs out of room (a file-size limit stands in for a full
// disk): the save is reported as not written, the old save keeps its bytes
// and no part-written file is left beside it.
TEST_F(SaveDataDialogTest, AFailedWriteKeepsTheOldSaveAndSaysSo) {
    GetSaveDataDialog()->StartSave(0);
    RunTask();
    const std::vector<uint8_t> first = SavedFile();
    ASSERT_GT(first.size(), 64u);
    ExtrasDataPtr->SetU8(5, 0x5A);

    struct rlimit old;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    GetSaveDataDialog()->StartSave(0);
    RunTask();
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    ASSERT_EQ(Console::Errors().size(), 1u);
    EXPECT_NE(Console::Errors()[0].find("cannot be written"), std::string::npos) << Console::Errors()[0];
    EXPECT_EQ(SavedFile(), first);
    for (const auto& e : std::filesystem::directory_iterator(dir_))
        EXPECT_EQ(e.path().filename(), "GAMEDATA.SAV");
}

struct NotAFileCase {
    const char* name;
    void (*make)(const std::filesystem::path& path);
    const char* why;
};

const NotAFileCase kNotAFile[] = {
    {"directory", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }, "is a directory"},
    {"pipe", [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "not a regular file"},
};

class NotAFileTest : public SaveDataDialogTest, public ::testing::WithParamInterface<NotAFileCase> {};

// Neither read (a pipe would block the run) nor replaced by a save.
TEST_P(NotAFileTest, IsRefusedByALoadAndKeptByASave) {
    const std::filesystem::path path = dir_ / "GAMEDATA.SAV";
    GetParam().make(path);
    ExtrasDataPtr->SetU8(5, 0x22);
    GetSaveDataDialog()->StartLoad();
    RunTask();
    EXPECT_EQ(GetSaveDataDialog()->LoadSucceeded(), 0);
    EXPECT_EQ(ExtrasDataPtr->U8(5), 0x22);
    ASSERT_EQ(Console::Errors().size(), 1u);
    EXPECT_NE(Console::Errors()[0].find(GetParam().why), std::string::npos) << Console::Errors()[0];
    Console::Clear();
    const auto type = std::filesystem::status(path).type();
    GetSaveDataDialog()->StartSave(0);
    RunTask();
    ASSERT_EQ(Console::Errors().size(), 1u);
    EXPECT_NE(Console::Errors()[0].find("cannot be written"), std::string::npos) << Console::Errors()[0];
    EXPECT_EQ(std::filesystem::status(path).type(), type);
}

INSTANTIATE_TEST_SUITE_P(Kinds, NotAFileTest, ::testing::ValuesIn(kNotAFile),
                         test_names::By<NotAFileCase>([](const NotAFileCase& c) { return std::string(c.name); }));

}  // namespace

namespace {

// A run killed between making its temporary and the rename leaves
// ".hs-write.GAMEDATA.SAV.XXXXXX.partial" behind: the next start removes
// those, and only those; a user's own files beside the save stay, whatever
// their names.
TEST_F(SaveDataDialogTest, TheNextStartRemovesTheTemporariesOfAKilledSaveAndNothingElse) {
    for (const char* name : {".hs-write.GAMEDATA.SAV.a1B2c3.partial", ".hs-write.GAMEDATA.SAV.zzzzzz.partial"})
        std::ofstream(dir_ / name) << "half";
    const std::vector<std::string> kept = {
        ".hs-write.GAMEDATA.SAV.a1B2c.partial", ".hs-write.GAMEDATA.SAV.a1B2c3.partial~",
        ".hs-write.OTHER.SAV.a1B2c3.partial",   "GAMEDATA.SAV.a1B2c3",
        "GAMEDATA.SAV.backup",                  "GAMEDATA.SAV.bak",
        "GAMEDATA.SAV.old001",                  "OTHER.SAV.a1B2c3"};
    for (const std::string& name : kept) std::ofstream(dir_ / name) << "kept";
    std::filesystem::create_directory(dir_ / ".hs-write.GAMEDATA.SAV.dir123.partial");
    SaveDataDialogControl::SetDirectory(dir_.string());
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(dir_)) left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    std::vector<std::string> expected = kept;
    expected.push_back(".hs-write.GAMEDATA.SAV.dir123.partial");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);
}

// A GAMEDATA.SAV the game would refuse (damaged, or a file of another kind)
// was replaced by the next save with nothing kept and nothing said: it is
// kept as GAMEDATA.SAV.refused (then .2) and the run says so; through a
// link, the file the link names is kept. A save the game reads is replaced.
struct RefusedSaveCase {
    const char* name;
    bool damaged;  // bits of a real save flipped; a text file otherwise
    bool linked;   // GAMEDATA.SAV a link to the file
};
const RefusedSaveCase kRefusedSaves[] = {
    {"FlippedBits", true, false}, {"TextFile", false, false}, {"LinkToATextFile", false, true}};
class RefusedSaveTest : public SaveDataDialogTest, public ::testing::WithParamInterface<RefusedSaveCase> {};

TEST_P(RefusedSaveTest, ASaveKeepsTheFileItReplacesAsideAndSaysSo) {
    const RefusedSaveCase& c = GetParam();
    GetSaveDataDialog()->StartSave(1);
    RunTask();
    std::vector<uint8_t> old = SavedFile();
    if (c.damaged) {
        for (size_t i = 0; i < 20; ++i) old[(i * 131 + 20) % old.size()] ^= uint8_t(1u << (i % 8));
    } else {
        const std::string text = "my notes, not a save\n";
        old.assign(text.begin(), text.end());
    }
    test_files::TempDir elsewhere;
    const std::filesystem::path file = c.linked ? std::filesystem::path(elsewhere / "notes.txt") : dir_ / "GAMEDATA.SAV";
    std::filesystem::remove(dir_ / "GAMEDATA.SAV");
    {
        std::ofstream f(file, std::ios::binary);
        f.write(reinterpret_cast<const char*>(old.data()), std::streamsize(old.size()));
    }
    if (c.linked) std::filesystem::create_symlink(file, dir_ / "GAMEDATA.SAV");
    for (int round = 1; round <= 2; ++round) {
        PlayerDataPtr->SetS32(8, 40 + round);
        testing::internal::CaptureStderr();
        GetSaveDataDialog()->StartSave(1);
        RunTask();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(GetSaveDataDialog()->Succeeded(), 1);
        EXPECT_TRUE(Console::Errors().empty());
        if (round == 2) {
            EXPECT_EQ(said, "") << "a save the game reads is replaced";
            break;
        }
        const std::filesystem::path kept = dir_ / "GAMEDATA.SAV.refused";
        EXPECT_NE(said.find("save data " + (dir_ / "GAMEDATA.SAV").string()), std::string::npos) << said;
        EXPECT_NE(said.find("; kept as " + kept.string() + " before the new save replaces it\n"), std::string::npos)
            << said;
        std::ifstream f(kept, std::ios::binary);
        EXPECT_EQ(std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {}), old);
        EXPECT_EQ(SavedFile(), SaveDataDialogControl::LastSaved());
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, RefusedSaveTest, ::testing::ValuesIn(kRefusedSaves),
                         test_names::By<RefusedSaveCase>([](const RefusedSaveCase& c) { return std::string(c.name); }));

// Two runs saving into one folder: the one starting must not take the other's
// temporary while it is being written (its save then failed, "No such file or
// directory"). A writer locks its temporary; only an unlocked one is a stray.
TEST_F(SaveDataDialogTest, TheStartSparesTheTemporaryOfAWriterStillAtWork) {
    const std::filesystem::path live = dir_ / ".hs-write.GAMEDATA.SAV.Live12.partial";
    std::ofstream(live) << "half";
    const int writer = ::open(live.c_str(), O_RDONLY);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::flock(writer, LOCK_EX), 0);
    SaveDataDialogControl::SetDirectory(dir_.string());
    EXPECT_TRUE(std::filesystem::exists(live));
    ::close(writer);  // the writer is gone: its file is a stray
    SaveDataDialogControl::SetDirectory(dir_.string());
    EXPECT_FALSE(std::filesystem::exists(live));
}

}  // namespace

namespace {

// A save file that is a link to a file elsewhere: the save goes to the file
// it names and the link stays, so the next load reads the new game.
TEST_F(SaveDataDialogTest, ASaveThroughALinkWritesItsTargetAndKeepsTheLink) {
    test_files::TempDir elsewhere;
    const std::filesystem::path target = elsewhere / "kept.sav";
    GetSaveDataDialog()->StartSave(1);
    RunTask();
    std::filesystem::rename(dir_ / "GAMEDATA.SAV", target);
    std::filesystem::create_symlink(target, dir_ / "GAMEDATA.SAV");
    PlayerDataPtr->SetS32(8, 41);
    GetSaveDataDialog()->StartSave(1);
    RunTask();
    EXPECT_EQ(GetSaveDataDialog()->Succeeded(), 1);
    EXPECT_TRUE(std::filesystem::is_symlink(dir_ / "GAMEDATA.SAV"));
    std::ifstream f(target, std::ios::binary);
    EXPECT_EQ(std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {}), SaveDataDialogControl::LastSaved());
    std::vector<std::string> beside;
    for (const auto& e : std::filesystem::directory_iterator(elsewhere.Path()))
        beside.push_back(e.path().filename().string());
    EXPECT_EQ(beside, (std::vector<std::string>{"kept.sav"})) << "no temporary is left beside the target";
}

}  // namespace
