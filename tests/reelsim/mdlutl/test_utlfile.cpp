// Start-up reads of the record applications.
#include "RecordFixture.h"
#include "console/Control.h"
#include "console/Kernel.h"
#include "mdlutl/src/utlfile.h"
#include "zekos/src/os2d.h"
#include "zekos/src/osfile.h"
#include "zekos/src/ossync.h"

namespace {

class StartupReadTest : public RecordTest {
protected:
    void SetUp() override {
        RecordTest::SetUp();
        osUmdInit(true);
        osFsInit(1);
        ASSERT_NE(osFileInit(nullptr), nullptr);
        osSyncInit(nullptr);
        osGraphSetup();
        osVramInit(512, 272, 16);
        ASSERT_EQ(os2dInit(0, nullptr), 1);
    }
    void TearDown() override {
        os2dTerm();
        RecordTest::TearDown();
    }
};

TEST_F(StartupReadTest, NoFilesShowTheTwoFadesOnly) {
    int frames = 0;
    EXPECT_EQ(utlFileReadAll(nullptr, 0, &frames), 0);
    // The fader's way in (30 frames, the one that ends it, the one that sees
    // it idle), the frame that finds the thread done, and its way out.
    EXPECT_EQ(frames, 64);
}

// The colour mode changes with the display off: off first, on again (by the
// display lists' set-up) for the two empty frames, and on at the end.
TEST_F(StartupReadTest, TheColourModeChangesWithTheDisplayOff) {
    for (bool full : {true, false}) {
        const size_t before = console::control::DisplaySwitches().size();
        utlSetColourMode(full);
        const std::vector<int> all = console::control::DisplaySwitches();
        EXPECT_EQ(std::vector<int>(all.begin() + long(before), all.end()), (std::vector<int>{0, 1, 1})) << full;
    }
}

TEST_F(StartupReadTest, AFileThatStaysUnreadableIsGivenUpAndReported) {
    WriteFile(Slot() / "utl" / "present.bin", Bytes("payload"));
    const FilePair pairs[] = {{1, "utl/present.bin"}, {2, "utl/missing.bin"}};
    FileEntry entries[2];
    utlFileListInit(entries, pairs, 2);
    // The opens one read of a missing file tries (devices and retries of the file layer).
    void* probe = nullptr;
    int probeSize = 0;
    osFileLoadAlloc("utl/absent.bin", &probe, &probeSize, 0);
    const int opensPerRead = console::control::OpenCount("absent.bin");
    ASSERT_GT(opensPerRead, 0);
    console::control::ClearThreadLog();
    // The reader's retries take no frames of their own: the fades and the
    // frame that finds it done, however long the host takes.
    int frames = 0;
    EXPECT_EQ(utlFileReadAll(entries, 2, &frames), 1);
    EXPECT_EQ(frames, 64);
    ASSERT_NE(entries[0].data, nullptr);
    EXPECT_EQ(entries[0].size, 7u);
    EXPECT_EQ(entries[1].data, nullptr);
    EXPECT_EQ(console::control::OpenCount("missing.bin"), kFileReadAttempts * opensPerRead);
    EXPECT_EQ(console::control::ThreadLog(),
              (std::vector<std::string>{"start mdlutl file read", "end mdlutl file read"}));
    EXPECT_EQ(console::control::ThreadPriority("mdlutl file read"), console::kStartThreadPriority + 1);
    utlFileListFree(entries, 2);
    EXPECT_EQ(entries[0].data, nullptr);
}

bool g_autoLoadJobRan = false;
void AutoLoadJobMarks() { g_autoLoadJobRan = true; }

TEST_F(StartupReadTest, TheAutomaticLoadRunsItsJobOnAThreadOfItsOwn) {
    g_autoLoadJobRan = false;
    console::control::ClearThreadLog();
    EXPECT_GE(utlAutoLoadRun(AutoLoadJobMarks, nullptr, 0, true), 2);
    EXPECT_TRUE(g_autoLoadJobRan);
    EXPECT_EQ(console::control::ThreadLog(),
              (std::vector<std::string>{"start mdlutl ms auto load", "end mdlutl ms auto load"}));
    EXPECT_EQ(console::control::ThreadAttribute("mdlutl ms auto load"), console::kThreadVectorUnit);
    EXPECT_EQ(console::control::ThreadPriority("mdlutl ms auto load"), console::kStartThreadPriority + 1);
}

}  // namespace
