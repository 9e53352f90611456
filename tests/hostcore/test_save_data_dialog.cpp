// The save-data dialog: saves every game record to the save directory and
// loads them back; a damaged save is reported and overwrites nothing.
#include <gtest/gtest.h>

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

namespace {

class SaveDataDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        StandIn::Reset();
        Console::Clear();
        dir_ = std::filesystem::temp_directory_path() /
               ("hs_save_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        SaveDataDialogControl::SetDirectory(dir_.string());
    }
    void TearDown() override {
        SaveDataDialogControl::SetDirectory("");
        std::filesystem::remove_all(dir_);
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
    {"record size", [](std::vector<uint8_t>* i) { WriteU32LE(i->data() + 12, 0x7FFFFFF0); }, "has"},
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

}  // namespace
