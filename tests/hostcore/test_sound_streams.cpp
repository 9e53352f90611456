// Music and ambience streams come from the disc or the mounted vector-movie
// archive: each way of starting or loading a stream by path takes one that is
// there and says, by name, one that is not, leaving nothing playing or loaded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/Archive.h"
#include "host/NameHash.h"
#include "host/Sound.h"
#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/DiskControl.h"
#include "hostcore/control/StandIn.h"
#include "hostcore/tools/packwriter/PackWriter.h"
#include "hostcore_test_util.h"
#include "sound_disc_fixture.h"
#include "tests/support/ParamName.h"

namespace stream_test {

enum class Form { kPlay, kPlaySlot, kLoadSlot };
enum class Where { kDisc, kArchive, kNowhere };

struct StreamCase {
    Form form;
    Where where;
};

const char* FormName(Form f) { return f == Form::kPlay ? "Play" : f == Form::kPlaySlot ? "PlayInSlot" : "LoadSlot"; }
const char* WhereName(Where w) {
    return w == Where::kDisc ? "OnTheDisc" : w == Where::kArchive ? "InTheArchive" : "Absent";
}

class SoundStreamTest : public hostcore_test::SoundDiscTest<::testing::TestWithParam<StreamCase>> {
protected:
    void SetUp() override { MakeDisc("sound/amb_disc.sgd", "scaleform/g/bgm.sgd"); }
};

TEST_P(SoundStreamTest, AStreamThereStartsAndOneAbsentIsAnErrorNamingIt) {
    const StreamCase& c = GetParam();
    SfArchive archive;
    ASSERT_EQ(archive.Open("scaleform.cpk", 1), 0);
    const char* path = c.where == Where::kDisc      ? "sound/amb_disc.sgd"
                       : c.where == Where::kArchive ? "scaleform/g/bgm.sgd"
                                                    : "sound/amb_nowhere.sgd";
    const bool there = c.where != Where::kNowhere;
    StreamPlayer* player = GetStreamPlayer();
    switch (c.form) {
        case Form::kPlay:
            player->Play(path, 60, 0);
            EXPECT_EQ(player->IsPlaying(), there);
            break;
        case Form::kPlaySlot:
            player->Play(0, path, 30);
            EXPECT_EQ(player->IsPlaying(), there);
            break;
        case Form::kLoadSlot:
            player->LoadSlot(2, path, 0);
            EXPECT_EQ(player->IsSlotLoaded(2), there);
            player->PlaySlot(2, 0, 0, 0);
            EXPECT_EQ(player->IsPlaying(), there);
            break;
    }
    if (there) {
        EXPECT_TRUE(Console::Errors().empty()) << Console::Errors().front();
    } else {
        ASSERT_EQ(Console::Errors().size(), 1u);
        EXPECT_EQ(Console::Errors()[0], "StreamPlayer: stream \"sound/amb_nowhere.sgd\" is not on the disc");
    }
}

std::vector<StreamCase> AllCases() {
    std::vector<StreamCase> cases;
    for (Form f : {Form::kPlay, Form::kPlaySlot, Form::kLoadSlot})
        for (Where w : {Where::kDisc, Where::kArchive, Where::kNowhere}) cases.push_back({f, w});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Forms, SoundStreamTest, ::testing::ValuesIn(AllCases()),
                         test_names::By<StreamCase>([](const StreamCase& c) {
                             return std::string(FormName(c.form)) + WhereName(c.where);
                         }));

// A slot that held a stream holds nothing once an absent one is loaded into
// it (the old stream does not play on under the new name); a null path is
// said, never read.
TEST_F(SoundStreamTest, AnAbsentStreamEmptiesItsSlotAndANullPathIsSaid) {
    StreamPlayer* player = GetStreamPlayer();
    player->LoadSlot(1, "sound/amb_disc.sgd", 0);
    ASSERT_TRUE(player->IsSlotLoaded(1));
    player->LoadSlot(1, "sound/amb_nowhere.sgd", 0);
    EXPECT_FALSE(player->IsSlotLoaded(1));
    player->Play(static_cast<const char*>(nullptr), 60, 0);
    player->LoadSlot(0, nullptr, 0);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_FALSE(player->IsSlotLoaded(0));
    ASSERT_EQ(Console::Errors().size(), 3u);
    EXPECT_EQ(Console::Errors()[0], "StreamPlayer: stream \"sound/amb_nowhere.sgd\" is not on the disc");
    EXPECT_EQ(Console::Errors()[1], "StreamPlayer: stream \"\" is not on the disc");
    EXPECT_EQ(Console::Errors()[2], "StreamPlayer: stream \"\" is not on the disc");
}

}  // namespace stream_test
