// Sound banks come from the disc or the mounted vector-movie archive: each of
// LoadBank's three forms loads a bank that is there and says, by name, one
// that is not, leaving it unloaded.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/Archive.h"
#include "host/NameHash.h"
#include "host/Sound.h"
#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/DiskControl.h"
#include "hostcore/control/SoundControl.h"
#include "hostcore/control/StandIn.h"
#include "hostcore/tools/packwriter/PackWriter.h"
#include "hostcore_test_util.h"
#include "sound_disc_fixture.h"
#include "tests/support/ParamName.h"

namespace {

enum class Form { kPath, kSharedKey, kExplicitKey };
enum class Where { kDisc, kArchive, kNowhere };

struct BankCase {
    Form form;
    Where where;
};

const char* FormName(Form f) { return f == Form::kPath ? "Path" : f == Form::kSharedKey ? "SharedKey" : "ExplicitKey"; }
const char* WhereName(Where w) {
    return w == Where::kDisc ? "OnTheDisc" : w == Where::kArchive ? "InTheArchive" : "Absent";
}

// SetUp puts one bank on the disc and another in the archive, under different paths, so a case's
// path alone decides where its bank must be found.
class SoundBankTest : public hostcore_test::SoundDiscTest<::testing::TestWithParam<BankCase>> {
protected:
    void SetUp() override { MakeDisc("sound/se_disc.sgd", "scaleform/g/g.sgd"); }
    // Looks for the key in the list of loaded banks, so a test has to work out the key its form of
    // LoadBank files the bank under.
    static bool Loaded(uint32_t key) {
        const std::vector<uint32_t>& banks = SoundControl::LoadedBanks();
        return std::find(banks.begin(), banks.end(), key) != banks.end();
    }
};

TEST_P(SoundBankTest, ABankThereLoadsAndOneAbsentIsAnErrorNamingIt) {
    const BankCase& c = GetParam();
    // Opened before any load, since the archive cases reach their bank through it.
    SfArchive archive;
    ASSERT_EQ(archive.Open("scaleform.cpk", 1), 0);
    const char* path = c.where == Where::kDisc      ? "sound/se_disc.sgd"
                       : c.where == Where::kArchive ? "scaleform/g/g.sgd"
                                                    : "sound/se_nowhere.sgd";
    const bool there = c.where != Where::kNowhere;
    // Each form keys its bank differently: the path's own hash, the hash of a name given apart
    // from the path, or the number passed in.
    uint32_t key = 0;
    SoundSystem* sound = GetSoundSystem();
    switch (c.form) {
        case Form::kPath:
            sound->LoadBank(path);
            key = HashName(path);
            break;
        case Form::kSharedKey:
            sound->LoadBank("VOICE_SLOT", path);
            key = HashName("VOICE_SLOT");
            break;
        case Form::kExplicitKey:
            key = 0x1234u;
            sound->LoadBank(key, path);
            // A loaded bank's state is 1 and an absent one's is kBankFailed, so a failed load
            // still leaves a state to read under its key.
            EXPECT_EQ(sound->GetBankState(key), there ? 1 : SoundSystem::kBankFailed);
            break;
    }
    EXPECT_EQ(Loaded(key), there);
    if (there) {
        // The streamed front() is evaluated only when the check fails, and then the list has an
        // entry.
        EXPECT_TRUE(Console::Errors().empty()) << Console::Errors().front();
    } else {
        // Exactly one error is expected, and the ASSERT stops the test before the next line could
        // index an empty list.
        ASSERT_EQ(Console::Errors().size(), 1u);
        EXPECT_EQ(Console::Errors()[0], "SoundSystem: bank \"sound/se_nowhere.sgd\" is not on the disc");
    }
}

// Pairs every form with every place, three by three, giving nine cases.
std::vector<BankCase> AllCases() {
    std::vector<BankCase> cases;
    for (Form f : {Form::kPath, Form::kSharedKey, Form::kExplicitKey})
        for (Where w : {Where::kDisc, Where::kArchive, Where::kNowhere}) cases.push_back({f, w});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Forms, SoundBankTest, ::testing::ValuesIn(AllCases()),
                         test_names::By<BankCase>([](const BankCase& c) {
                             // The two parts join into the case's name, so kPath with kArchive
                             // runs as PathInTheArchive. Names must be unique within the suite,
                             // which holds because no pair repeats.
                             return std::string(FormName(c.form)) + WhereName(c.where);
                         }));

// Several files under one key: a missing one is said while the key keeps the
// file that loaded; a null path is said too, never read.
TEST_F(SoundBankTest, ASharedKeyKeepsTheFilesThatLoadedAndANullPathIsSaid) {
    SoundSystem* sound = GetSoundSystem();
    sound->LoadBank("VOICE_SLOT", "sound/se_disc.sgd");
    sound->LoadBank("VOICE_SLOT", "sound/se_nowhere.sgd");
    EXPECT_TRUE(Loaded(HashName("VOICE_SLOT")));
    sound->LoadBank(static_cast<const char*>(nullptr));
    sound->LoadBank("OTHER_SLOT", nullptr);
    EXPECT_FALSE(Loaded(HashName("OTHER_SLOT")));
    // One error comes from the missing file and one from each null path. Entry 1 is therefore the
    // first null path, which is reported as an empty name.
    ASSERT_EQ(Console::Errors().size(), 3u);
    EXPECT_EQ(Console::Errors()[1], "SoundSystem: bank \"\" is not on the disc");
}

}  // namespace
