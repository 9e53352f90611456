// The save-data sequencer against the stand-in's save utility and dialogs.
#include "OsFixture.h"
#include "console/Control.h"
#include "console/Display.h"
#include "console/Utility.h"
#include "SswWriter.h"
#include "zekos/src/os2d.h"
#include "zekos/src/ossavedata.h"
#include "zekos/src/osutility.h"
#include "zekutl/src/utlsavedata.h"
#include "zekutl/src/utlssw.h"

namespace {

// Drives save and load requests through the sequencer one frame at a time, with forced utility
// results and prepared dialog answers in place of a player. A test fills a request, starts it,
// steps frames until the sequencer reports its end and then reads the result. A finished request
// is closed before the next one starts. The request points at the fixture's data, so both must
// stay alive while the operation runs.
class SequencerTest : public OsTest {
protected:
    std::vector<uint8_t> data = std::vector<uint8_t>(64, 7);
    // The sequencer comes last because it works on the save, dialog and screen layers set up
    // before it; TearDown ends it before the screen controller for the same reason.
    void SetUp() override {
        OsTest::SetUp();
        console::control::SetSaveDirectory((dir / "save").string());
        osUtilityInit(nullptr);
        osDialogInit(nullptr);
        osSavedataInit();
        osSaveSetGameName("QTVR40817");
        utlSswInit(nullptr);
        utlSavedataInit();
    }
    void TearDown() override {
        utlSavedataTerm();
        utlSswTerm();
        OsTest::TearDown();
    }
    // Zeroing the request leaves its screen sets empty, so a test opens only the sets it fills in.
    // Kind 3 saves and kind 2 loads.
    UtlSavedataRequest Request(int kind, int check) {
        UtlSavedataRequest r{};
        r.data = data.data();
        r.dataSize = uint32_t(data.size());
        r.kind = kind;
        r.saveKind = 0;
        r.check = check;
        return r;
    }
    // One frame: the sequencer's step, then the vertical blank.
    static void Frame() {
        utlSavedataUpdate(1);
        console::DisplayWaitVblankStart();
    }
    // Saves in the stand-in's store.
    int Saves() const {
        // The error code form of the iterator yields an empty range when the directory does not
        // exist, so the count is then 0 instead of an exception.
        int n = 0;
        std::error_code ec;
        for (auto& e : std::filesystem::directory_iterator(dir / "save", ec))
            n += e.path().filename().string().rfind("QTVR40817", 0) == 0 &&
                 std::filesystem::exists(e.path() / "DATA.BIN");
        return n;
    }
    // The limit keeps a sequence that hangs from blocking the test run. A return of 2000 means the
    // end was not seen in time, which is why callers check for less.
    int RunToEnd() {
        int updates = 0;
        while (!utlSavedataIsEnd() && updates < 2000) Frame(), ++updates;
        return updates;
    }
};

TEST_F(SequencerTest, TheOperationStartsOnTheNinthUpdate) {
    UtlSavedataRequest r = Request(3, 0);
    ASSERT_EQ(utlSavedataStart(&r), 1);
    // Eight updates must pass with the utility still idle; the ninth starts it.
    for (int i = 1; i <= 8; ++i) {
        Frame();
        ASSERT_FALSE(osSavedataIsBusy()) << i;
    }
    Frame();
    EXPECT_TRUE(osSavedataIsBusy());
    EXPECT_LT(RunToEnd(), 2000);
    EXPECT_EQ(utlSavedataGetResult(), 0);
}

TEST_F(SequencerTest, KindsWithoutASequenceAreRefused) {
    for (int kind : {1, 9, -1}) {
        UtlSavedataRequest r = Request(kind, 0);
        EXPECT_EQ(utlSavedataStart(&r), 0) << kind;
    }
}

TEST_F(SequencerTest, TooLittleSpaceAnsweredNoEndsWithTheNoSpaceCode) {
    UtlSavedataRequest r = Request(3, 1);
    // The forced result and the answer are set before the start, since nothing else can step in
    // while the frames run. Answer 2 is "no", answer 1 "yes".
    console::control::SaveForceResult(kSavedataNoSpace);
    console::control::DialogAnswer(2);
    ASSERT_EQ(utlSavedataStart(&r), 1);
    EXPECT_LT(RunToEnd(), 2000);
    EXPECT_EQ(utlSavedataGetResult(), kSavedataNoSpace);
    EXPECT_FALSE(console::control::LastDialogText().empty());
}

TEST_F(SequencerTest, ABrokenSaveDeletedOnYesIsLoadedAgain) {
    // Save first, then the load finds it broken; "yes" deletes it and the load runs again.
    UtlSavedataRequest save = Request(3, 0);
    ASSERT_EQ(utlSavedataStart(&save), 1);
    RunToEnd();
    ASSERT_EQ(utlSavedataGetResult(), 0);
    // One save has to exist here, or the count of 0 at the end would prove no deletion.
    ASSERT_EQ(Saves(), 1);
    utlSavedataClose();
    UtlSavedataRequest load = Request(2, 1);
    console::control::SaveForceResult(kSavedataBroken);
    console::control::DialogAnswer(1);
    ASSERT_EQ(utlSavedataStart(&load), 1);
    EXPECT_LT(RunToEnd(), 2000);
    // The forced failure serves one operation only. The second load really looks for the save,
    // which the "yes" has deleted, and so ends with the code for no data.
    EXPECT_EQ(utlSavedataGetResult(), console::kSavedataErrorNoData);
    EXPECT_EQ(Saves(), 0);
}

}  // namespace

namespace {
// The request's screen sets open in the draw group and at the depth it names,
// in the sequencer's screen group.
TEST_F(SequencerTest, ScreenSetsOpenInTheRequestsDrawGroupAtItsDepth) {
    std::vector<uint8_t> movie;
    std::string error;
    ASSERT_TRUE(reeltools::SswCompile("movie version 6 width 480 height 272 rate 60\nframe\n", ".", &movie, &error))
        << error;
    Os2dGroup* group = os2dCreateGroup(8, 0);
    ASSERT_NE(group, nullptr);
    os2dAddGroup(group);
    // 0xFEFF has its top bit set, so a depth held as a signed 16-bit value would compare unequal.
    for (uint16_t depth : {uint16_t(0xFEFF), uint16_t(0x2000)}) {
        UtlSavedataRequest r = Request(3, 0);
        // Slot 0 opens as "sdsave" and slot 2 as "sddelete"; slot 1, left empty, would be
        // "sdload".
        r.screens[0] = {movie.data(), int32_t(movie.size())};
        r.screens[2] = {movie.data(), int32_t(movie.size())};
        r.screenParam = group;
        r.screenOption = depth;
        ASSERT_EQ(utlSavedataStart(&r), 1);
        for (const char* name : {"sdsave", "sddelete"}) {
            SswScreen* s = utlSswFind(name);
            ASSERT_NE(s, nullptr) << name;
            EXPECT_EQ(s->openGroup, group) << name;
            EXPECT_EQ(s->depth, depth) << name;
            EXPECT_TRUE(s->groups & kSavedataScreenGroup) << name;
        }
        EXPECT_EQ(utlSswFind("sdload"), nullptr) << "an empty set opens nothing";
        RunToEnd();
        EXPECT_EQ(utlSavedataGetResult(), 0);
        utlSavedataClose();
    }
    // Both rounds have closed their screens by now, so none of them still names the group when it
    // goes.
    os2dRemoveGroup(group);
    os2dDeleteGroup(group);
}
}  // namespace
