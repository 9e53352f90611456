// The movie's host services: the vector-movie archive and the archive
// member of disc files, the streamed sound's clock, and the vector-movie
// player's fake (its sub-movies, states, load status and commands).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/Archive.h"
#include "host/DiskFile.h"
#include "host/FileIo.h"
#include "host/NameHash.h"
#include "host/SFScene.h"
#include "host/SoundStream.h"
#include "hostcore/control/DiskControl.h"
#include "hostcore/control/FileIoControl.h"
#include "hostcore/control/SFSceneControl.h"
#include "hostcore/control/SoundStreamControl.h"
#include "hostcore/control/StandIn.h"
#include "hostcore/tools/packwriter/PackWriter.h"
#include "hostcore_test_util.h"

namespace {

std::vector<uint8_t> MovieServiceBytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

class MovieServicesTest : public ::testing::Test {
protected:
    // The disc root is shared by all tests in the process, so the old one is saved before it is
    // redirected to the temporary directory, and TearDown puts it back. ASSERT in SetUp skips the
    // test body if a file can't be written.
    void SetUp() override {
        StandIn::Reset();
        savedRoot_ = DiskControl::Root();
        DiskControl::SetRoot(disc_.Path());
        std::vector<PackWriter::Entry> entries;
        // An entry carries only the hash of its path, so a file is found later only when it is
        // asked for with exactly this spelling.
        for (const auto& f : files_) entries.push_back({HashName(f.first), MovieServiceBytes(f.second)});
        const std::vector<uint8_t> pack = PackWriter::Build(entries);
        ASSERT_TRUE(hostcore_test::WriteBytes(disc_ / "scaleform.cpk", pack));
        ASSERT_TRUE(hostcore_test::WriteText(disc_ / "stream/s.sgb", "body"));
    }
    void TearDown() override {
        DiskControl::SetRoot(savedRoot_);
        StandIn::Reset();
    }
    // The tests count on these contents: a.swf has 3 frames and a command at frame 2, b.swf has 2
    // frames, and m.csv is 8 bytes long.
    const std::vector<std::pair<const char*, std::string>> files_ = {
        {"scaleform/m/a.swf", "frames 3\ncommand 2 SE se_hit\n"},
        {"scaleform/m/b.swf", "frames 2\n"},
        {"scaleform/m/m.csv", "1,2,text"},
    };
    hostcore_test::TempDir disc_;
    std::string savedRoot_;
};

TEST_F(MovieServicesTest, ArchiveFilesAreReadByPathThroughADiskFile) {
    SfArchive archive;
    ASSERT_EQ(archive.Open("scaleform.cpk", 1), 0);
    EXPECT_EQ(archive.State(), SfArchive::kOpen);
    DiskFile file;
    file.SetArchive(&archive);
    file.Reset(0);
    EXPECT_TRUE(file.Exists("scaleform/m/m.csv"));
    EXPECT_FALSE(file.Exists("scaleform/m/missing.csv"));
    EXPECT_FALSE(file.Exists("config/start_info.xml"));  // only the archive is looked at
    ASSERT_TRUE(file.ReadAll("scaleform/m/m.csv", 1));
    ASSERT_EQ(file.Size(), 8u);
    EXPECT_EQ(file.Data()[8], 0);  // the terminator behind the data
    file.Close(0);
    EXPECT_EQ(file.Size(), 0u);
    archive.Close();
    // The same name was found while the archive was open; after Close the look-up gives null.
    EXPECT_EQ(archive.FileData("scaleform/m/m.csv"), nullptr);
}

TEST_F(MovieServicesTest, ArchiveOpenReportsTheDiscsErrorOrADamagedFile) {
    SfArchive archive;
    EXPECT_EQ(archive.Open("nothing.cpk", 1), kFileErrorNotFound);
    // The failure is set for one open only, which is why the same call succeeds further down. The
    // code has its top bit set, so the cast to int makes it negative.
    FileIoControl::FailOpens(int(0x80010013), 1);
    EXPECT_EQ(archive.Open("scaleform.cpk", 1), int(0x80010013));
    EXPECT_EQ(archive.State(), SfArchive::kClosed);
    EXPECT_EQ(archive.Open("scaleform.cpk", 1), 0);  // the next attempt succeeds
    // The file exists but holds no bytes, so the open must report damage and not
    // kFileErrorNotFound.
    ASSERT_TRUE(hostcore_test::WriteText(disc_ / "empty.cpk", ""));
    EXPECT_EQ(archive.Open("empty.cpk", 1), SfArchive::kErrorDamaged);
    EXPECT_EQ(archive.State(), SfArchive::kClosed);
}

TEST_F(MovieServicesTest, SoundClockRunsWithTheFramesAndSpeedAndStopsAtItsLength) {
    SoundStream sound;
    // Each refusal has one cause: here the description has no length line, in the next call the
    // stream file does not exist.
    EXPECT_FALSE(sound.Open("no length\n", "stream/s.sgb"));
    EXPECT_FALSE(sound.Open("length 2.0\n", "stream/missing.sgb"));
    SoundStreamControl::SetReadyDelay(2);
    // SetUp wrote stream/s.sgb under the temporary root, so the full disc path with its device and
    // directories must lead to the same file as the short one.
    ASSERT_TRUE(sound.Open("stream s\nlength 0.5\n", "disc0:/PSP_GAME/USRDIR/stream/s.sgb"));
    EXPECT_EQ(SoundStreamControl::Live(), &sound);
    sound.Play(0);
    EXPECT_FALSE(sound.IsReady());
    // The ready delay of 2 uses up these two updates. The clock still stands at 0 after them and
    // moves first with the third.
    sound.Update();
    sound.Update();
    EXPECT_TRUE(sound.IsRunning());
    EXPECT_FLOAT_EQ(sound.GetTime(), 0.0f);
    sound.Update();  // a frame of 1/30 s
    EXPECT_NEAR(sound.GetTime(), 1.0f / 30.0f, 1e-6);
    sound.SetSpeed(1.5f);
    sound.Update();
    // One frame at speed 1 and one at 1.5 give (1 + 1.5) / 30 s; a change of speed does not
    // rescale the time already run.
    EXPECT_NEAR(sound.GetTime(), 2.5f / 30.0f, 1e-6);
    sound.SetPaused(1);
    sound.Update();
    EXPECT_NEAR(sound.GetTime(), 2.5f / 30.0f, 1e-6);
    sound.SetPaused(0);
    // Twenty frames at speed 1.5 would add 1.0 s to the 0.083 s already run, so the clock must be
    // held at the length of 0.5 s. The stream then no longer runs but is still active.
    for (int i = 0; i < 20; ++i) sound.Update();
    EXPECT_FLOAT_EQ(sound.GetTime(), 0.5f);
    EXPECT_FALSE(sound.IsRunning());
    EXPECT_TRUE(sound.IsActive());
    sound.Close();
    EXPECT_EQ(SoundStreamControl::Live(), nullptr);
}

// Records each command as "command:argument", with "-" for a null argument. The log pointer must
// be set before a command fires; the kit heap test leaves it null because it loads no sub-movie.
class CommandLog : public GFxFSCommandHandler {
public:
    void Callback(void*, const char* command, const char* argument) override {
        log->push_back(std::string(command) + ":" + (argument ? argument : "-"));
    }
    std::vector<std::string>* log = nullptr;
};

TEST_F(MovieServicesTest, VectorMoviePassesItsSubMoviesAndFiresTheirCommands) {
    SfArchive archive;
    ASSERT_EQ(archive.Open("scaleform.cpk", 1), 0);
    SFSceneControl::SetLoadDelay(1);
    QwSFScene movie;
    movie.archive = &archive;
    const char* paths[] = {"scaleform/m/a.swf", "scaleform/m/b.swf"};
    const char* names[] = {"a.gfx", "b.gfx"};
    movie.Load(paths, names, 2, -1);
    std::vector<std::string> log;
    // The movie frees the handler it holds, so the handler is built in a block from the kit heap
    // and not on the stack.
    void* memory = GfxAlloc(GfxHeapPtr, sizeof(CommandLog), 0);
    ASSERT_NE(memory, nullptr);
    CommandLog* handler = new (memory) CommandLog;
    handler->log = &log;
    movie.SetCommandHandler(handler);

    EXPECT_EQ(movie.GetLoadStatus(), 1);
    EXPECT_EQ(movie.Display(), 0);  // still loading
    EXPECT_EQ(movie.Display(), 1);  // the first sub-movie
    EXPECT_EQ(movie.SubMovieIndex(), 0);
    // The result is the frame count of a.swf, "frames 3".
    EXPECT_EQ(movie.BeginSubMovie(0), 3);
    EXPECT_EQ(movie.GetLoadStatus(), 2);
    movie.Advance(0, 0, 1.0f);
    movie.Advance(0, 0, 1.0f);
    // The whole log is compared, so the command must have fired exactly once in the two steps.
    EXPECT_EQ(log, std::vector<std::string>{"SE:se_hit"});
    movie.Advance(0, 0, 1.0f);
    EXPECT_EQ(movie.GetState(), 4);  // at its end, holding
    EXPECT_EQ(movie.GetFrame(), 3);
    // The first sub-movie is at its end, so this call moves on to the second: the state goes from
    // 4 back to 3.
    EXPECT_EQ(movie.Display(), 1);
    EXPECT_EQ(movie.GetState(), 3);
    EXPECT_EQ(movie.GetLoadStatus(), 5);  // the last one
    movie.SeekFrame(1, 1, false);
    EXPECT_EQ(movie.GetFrame(), 1);
    movie.SeekFrame(2, 2, true);  // past its end
    EXPECT_EQ(movie.GetState(), 4);
    // No sub-movie is left to follow, so Display gives 0 and the state becomes 5.
    EXPECT_EQ(movie.Display(), 0);
    EXPECT_EQ(movie.GetState(), 5);
}

TEST_F(MovieServicesTest, AnExhaustedKitHeapGivesNoHandlerAndTheMovieFreesTheOneItHas) {
    SFSceneControl::SetKitHeapExhausted(true);
    EXPECT_EQ(GfxAlloc(GfxHeapPtr, 16, 0), nullptr);
    SFSceneControl::SetKitHeapExhausted(false);
    {
        // The inner scope destroys the movie before the blocks are counted again: one block while
        // it holds the handler, none after.
        QwSFScene movie;
        movie.SetCommandHandler(new (GfxAlloc(GfxHeapPtr, sizeof(CommandLog), 0)) CommandLog);
        EXPECT_EQ(SFSceneControl::KitBlocks(), 1);
    }
    EXPECT_EQ(SFSceneControl::KitBlocks(), 0);
}

}  // namespace
