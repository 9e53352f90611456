#include <atomic>
#include <thread>

#include "hostcore/control/FileIoControl.h"
#include "hostcore/control/KernelControl.h"
#include "hostcore/control/PowerEventsControl.h"
#include "hostcore/control/VideoDecoderControl.h"
#include "movie_test_env.h"
#include "scene/movie/MoviePlayer.h"
#include "test_paths.h"

using movie::MoviePlayer;

constexpr int kChunk = 18;

class PlayerTest : public MovieDiscTest {
protected:
    void TearDown() override {
        player_.Close();
        EXPECT_EQ(KernelControl::LiveThreads(), 0);
        EXPECT_EQ(KernelControl::LiveSemaphores(), 0);
        EXPECT_EQ(VideoDecoderControl::LiveDecoders(), 0);
        EXPECT_EQ(FileIoControl::OpenFiles(), 0);
        EXPECT_EQ(PowerEventsControl::Registered(), 0);
        MovieDiscTest::TearDown();
    }
    // Opens, queues and starts the files, and waits until the last one is
    // read whole and playback was requested.
    void Play(const std::vector<std::string>& paths) {
        player_.Open(1024, 0x154000);
        for (const std::string& p : paths) player_.Enqueue(p.c_str(), 0, -1, -1);
        player_.Start(kChunk);
        ASSERT_TRUE(player_.IsPlaying());
        player_.SetMode(MoviePlayer::kPlay);
        ASSERT_TRUE(WaitFor([&] { return player_.GetMode() == MoviePlayer::kPlay; }));
        const int last = int(paths.size()) - 1;
        ASSERT_TRUE(WaitFor([&] { return player_.ReadingEntry() == last && player_.IsReadDone(); }));
        ASSERT_TRUE(player_.IsBuffered());
    }
    MoviePlayer player_;
};

TEST_F(PlayerTest, StartNeedsAnOpenIdlePlayer) {
    const std::string path = WriteMovie("a.pmf", "pictures 3\nperiod 3003\nstart 90000\n");
    player_.Enqueue(path.c_str(), 0, -1, -1);
    player_.Start(kChunk);
    EXPECT_FALSE(player_.IsPlaying());
    EXPECT_EQ(KernelControl::ThreadsStarted(), 0);

    Play({path});
    const int started = KernelControl::ThreadsStarted();
    player_.Start(kChunk);
    EXPECT_EQ(KernelControl::ThreadsStarted(), started);

    // A path that would not fit the queue's 64 bytes is refused, not cut.
    player_.Enqueue(("disc0:/PSP_GAME/USRDIR/psmf/" + std::string(40, 'x') + ".pmf").c_str(), 0, -1, -1);
    EXPECT_EQ(player_.QueueSize(), 1);
}

TEST_F(PlayerTest, MissingOrDamagedFileLeavesPlayerStoppedAndBlack) {
    WriteMovie("a.pmf", "pictures 3\n");
    {
        std::ofstream bad(root_ + "/psmf/bad.pmf", std::ios::binary);
        bad << std::string(4096, 'z');
    }
    for (const char* path : {"disc0:/PSP_GAME/USRDIR/psmf/none.pmf", "disc0:/PSP_GAME/USRDIR/psmf/bad.pmf"}) {
        SCOPED_TRACE(path);
        player_.Open(1024, 0x154000);
        player_.Enqueue(path, 0, -1, -1);
        player_.Start(kChunk);
        EXPECT_FALSE(player_.IsPlaying());
        HostTrace::Reset();
        EXPECT_EQ(player_.DecodeFrame(1), 0);
        EXPECT_FALSE(player_.IsFinished());
        EXPECT_EQ(VideoDecoderControl::PicturesDecoded(), 0);
        // Black straight into the draw target, around the renderer.
        const TraceRecord* colour = HostTrace::Last("ClearColorRaw");
        const TraceRecord* clear = HostTrace::Last("ClearRaw");
        ASSERT_NE(colour, nullptr);
        ASSERT_NE(clear, nullptr);
        EXPECT_EQ(colour->args[0].AsInt(), 0);
        EXPECT_EQ(clear->args[0].AsInt(), 7);
        EXPECT_EQ(HostTrace::Last("Graphics::ClearScreen"), nullptr);
    }
}

TEST_F(PlayerTest, HoldFrameRedrawsWithoutFetching) {
    Play({WriteMovie("a.pmf", "pictures 4\nperiod 3003\nstart 90000\n")});
    HostTrace::Reset();
    EXPECT_EQ(player_.DecodeFrame(1), 0);
    // The picture is added over the frame with the fixed weights white and none.
    const TraceRecord* blend = HostTrace::Last("Graphics::SetBlendFuncFixed");
    ASSERT_NE(blend, nullptr);
    EXPECT_EQ(uint32_t(blend->args[3].i), 0xFFFFFFFFu);
    EXPECT_EQ(uint32_t(blend->args[4].i), 0u);
    // Drawn in white from the picture the decoder wrote, flushed before the draw.
    std::vector<std::string> order;
    for (const TraceRecord& r : HostTrace::Calls())
        if (r.op == "Graphics::SetColor" || r.op == "Graphics::SetTextureImage" || r.op == "Graphics::TextureFlush" ||
            r.op == "Graphics::DrawSprite")
            order.push_back(std::string(r.op));
    const std::vector<std::string> want = {"Graphics::SetColor", "Graphics::SetTextureImage", "Graphics::TextureFlush",
                                           "Graphics::DrawSprite"};
    EXPECT_EQ(order, want);
    const TraceRecord* colour = HostTrace::Last("Graphics::SetColor");
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(uint32_t(colour->args[0].i), 0xFFFFFFFFu);
    EXPECT_EQ(player_.DecodeFrame(1), 0);
    EXPECT_EQ(player_.GetElapsed(), 3003u);
    EXPECT_EQ(player_.DecodeFrame(0), 0);
    EXPECT_EQ(VideoDecoderControl::PicturesDecoded(), 2);
    EXPECT_EQ(player_.GetElapsed(), 3003u);
    // Catching up decodes two units in one frame.
    EXPECT_EQ(player_.DecodeFrame(2), 0);
    EXPECT_EQ(VideoDecoderControl::PicturesDecoded(), 4);
    EXPECT_EQ(player_.GetElapsed(), 3u * 3003u);
}

TEST_F(PlayerTest, StampsDriveTheClockAcrossQueuedFiles) {
    // Picture 2 carries no stamp: one frame of 3003 ticks is assumed, not the
    // file's own period.
    const std::string a = WriteMovie("a.pmf", "pictures 4\nperiod 6000\nstart 90000\nunstamped 2\n");
    const std::string b = WriteMovie("b.pmf", "pictures 3\nperiod 3003\nstart 45000\n");
    Play({a, b});
    const uint32_t expected[] = {0, 6000, 9003, 18000, 0, 3003, 6006};
    for (uint32_t elapsed : expected) {
        SCOPED_TRACE(elapsed);
        EXPECT_EQ(player_.DecodeFrame(1), 0);
        EXPECT_EQ(player_.GetElapsed(), elapsed);
        EXPECT_FALSE(player_.IsFinished());
    }
    // The second file's own length once its first stamp was seen.
    EXPECT_EQ(player_.GetDuration(), 3u * 3003u);
    // Seven pictures in seven frames: no gap at the change of files.
    EXPECT_EQ(VideoDecoderControl::PicturesDecoded(), 7);
    EXPECT_EQ(player_.DecodeFrame(1), 0);
    EXPECT_TRUE(player_.IsFinished());
    EXPECT_EQ(player_.GetMode(), MoviePlayer::kEnded);
    EXPECT_EQ(player_.DecodeFrame(1), 1);
}

// The scene's play request may come before or after the control thread finds
// the next file missing: either way playback ends and stays ended.
TEST_F(PlayerTest, NextFileThatDoesNotOpenEndsPlayback) {
    for (bool playAfterTheEnd : {false, true}) {
        SCOPED_TRACE(playAfterTheEnd);
        Play({WriteMovie("a.pmf", "pictures 2\n")});
        player_.Close();
        player_.Open(1024, 0x154000);
        player_.Enqueue("disc0:/PSP_GAME/USRDIR/psmf/a.pmf", 0, -1, -1);
        player_.Enqueue("disc0:/PSP_GAME/USRDIR/psmf/gone.pmf", 0, -1, -1);
        player_.Start(kChunk);
        if (playAfterTheEnd) {
            ASSERT_TRUE(WaitFor([&] { return player_.IsFinished(); }));
        }
        player_.SetMode(MoviePlayer::kPlay);
        EXPECT_TRUE(WaitFor([&] { return player_.IsFinished(); }));
        // Passes of the control thread with the request pending.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_TRUE(player_.IsFinished());
        EXPECT_EQ(player_.DecodeFrame(1), 1);
        player_.Close();
    }
}

TEST_F(PlayerTest, RewindWhilePausedResumesInstead) {
    Play({WriteMovie("a.pmf", "pictures 4\nperiod 3003\nstart 90000\n")});
    player_.DecodeFrame(1);
    player_.DecodeFrame(1);
    player_.SetMode(MoviePlayer::kPaused);
    ASSERT_TRUE(WaitFor([&] { return player_.GetMode() == MoviePlayer::kPaused; }));
    EXPECT_EQ(player_.DecodeFrame(1), 0);
    EXPECT_EQ(VideoDecoderControl::PicturesDecoded(), 2);
    const int started = KernelControl::ThreadsStarted();
    player_.SetMode(MoviePlayer::kStopped);
    ASSERT_TRUE(WaitFor([&] { return player_.GetMode() == MoviePlayer::kPlay; }));
    EXPECT_EQ(KernelControl::ThreadsStarted(), started);
    player_.DecodeFrame(1);
    EXPECT_EQ(player_.GetElapsed(), 2u * 3003u);
}

// How the scene changes files while playing: rewind, new queue, Start (which
// does nothing while playing); the rewind opens the new file. The four calls
// are not one step for the control thread: its rewind may run before the
// queue is replaced, or while it is empty. Each order must still end with the
// new file rewound and playable.
TEST_F(PlayerTest, ARewindOpensTheReplacedEntryWhateverTheOrder) {
    enum Order { kAsTheSceneCalls, kRewoundBeforeTheQueueChanged, kRewindingWhileTheQueueIsEmpty };
    for (Order order : {kAsTheSceneCalls, kRewoundBeforeTheQueueChanged, kRewindingWhileTheQueueIsEmpty}) {
        SCOPED_TRACE(order);
        const std::string a = WriteMovie("a.pmf", "pictures 4\nperiod 3003\nstart 90000\n");
        const std::string b = WriteMovie("b.pmf", "pictures 6\nperiod 3003\nstart 9000\n");
        Play({a});
        player_.DecodeFrame(1);
        if (order == kAsTheSceneCalls) {
            player_.SetMode(MoviePlayer::kStopped);
            player_.ClearQueue();
        } else if (order == kRewoundBeforeTheQueueChanged) {
            player_.SetMode(MoviePlayer::kStopped);
            ASSERT_TRUE(
                WaitFor([&] { return player_.GetMode() == MoviePlayer::kStopped && !player_.IsControlBusy(); }));
            ASSERT_EQ(player_.GetDuration(), 4u * 3003u);  // the old file, rewound
            player_.ClearQueue();
        } else {
            player_.ClearQueue();
            player_.SetMode(MoviePlayer::kStopped);
            ASSERT_TRUE(WaitFor([&] { return player_.IsControlBusy(); }));
            // The rewind waits for the queue instead of ending playback on it.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            EXPECT_TRUE(player_.IsControlBusy());
            EXPECT_FALSE(player_.IsFinished());
        }
        player_.Enqueue(b.c_str(), 0, -1, -1);
        player_.Start(kChunk);
        ASSERT_TRUE(WaitFor([&] {
            return player_.GetMode() == MoviePlayer::kStopped && !player_.IsControlBusy() &&
                   player_.GetDuration() == 6u * 3003u;
        }));
        player_.SetMode(MoviePlayer::kPlay);
        ASSERT_TRUE(WaitFor([&] { return player_.GetMode() == MoviePlayer::kPlay && player_.IsReadDone(); }));
        for (int i = 0; i < 6; ++i) EXPECT_EQ(player_.DecodeFrame(1), 0);
        EXPECT_EQ(player_.GetElapsed(), 5u * 3003u);
        player_.DecodeFrame(1);
        EXPECT_TRUE(player_.IsFinished());
        player_.Close();
    }
}

TEST_F(PlayerTest, StopDuringAFillEndsTheReaderAfterIt) {
    // Enough packets that the reader is still reading when it is held.
    const std::string a = WriteMovie("a.pmf", "pictures 400\npayload 2000 16\n");
    player_.Open(1024, 0x154000);
    player_.Enqueue(a.c_str(), 0, -1, -1);
    FileIoControl::HoldReads(2);  // Start's header reads pass; the first fill is held
    player_.Start(kChunk);
    ASSERT_TRUE(player_.IsPlaying());
    ASSERT_TRUE(WaitFor([] { return FileIoControl::ReadsStarted() == 3; }));
    std::atomic<bool> suspended{false};
    std::thread suspender([&] {
        player_.Suspend();
        suspended = true;
    });
    // The control thread is gone; the reader's fill is still under way.
    ASSERT_TRUE(WaitFor([] { return KernelControl::LiveThreads() == 1; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(suspended.load());
    FileIoControl::ReleaseReads();
    suspender.join();
    EXPECT_TRUE(player_.IsReadDone());
    EXPECT_EQ(FileIoControl::ReadsStarted(), 3);  // no fill after the stop
    EXPECT_FALSE(player_.IsPlaying());
    EXPECT_EQ(KernelControl::LiveThreads(), 0);
}

TEST_F(PlayerTest, CloseDuringARewindStartsNoThread) {
    const std::string a = WriteMovie("a.pmf", "pictures 400\npayload 2000 16\n");
    player_.Open(1024, 0x154000);
    player_.Enqueue(a.c_str(), 0, -1, -1);
    FileIoControl::HoldReads(2);
    player_.Start(kChunk);
    player_.SetMode(MoviePlayer::kPlay);
    ASSERT_TRUE(WaitFor([&] { return player_.GetMode() == MoviePlayer::kPlay; }));
    player_.SetMode(MoviePlayer::kStopped);
    ASSERT_TRUE(WaitFor([&] { return player_.IsControlBusy(); }));  // waiting for the held reader
    const int started = KernelControl::ThreadsStarted();
    std::thread releaser([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        FileIoControl::ReleaseReads();
    });
    player_.Close();
    releaser.join();
    EXPECT_EQ(KernelControl::ThreadsStarted(), started);
    EXPECT_EQ(KernelControl::LiveThreads(), 0);
    EXPECT_FALSE(player_.IsOpen());
}

TEST_F(PlayerTest, PowerEventSuspendsPlayback) {
    Play({WriteMovie("a.pmf", "pictures 3\n")});
    PowerEventsControl::Dispatch(2);
    EXPECT_TRUE(player_.IsPlaying());
    PowerEventsControl::Dispatch(1);
    EXPECT_FALSE(player_.IsPlaying());
    EXPECT_EQ(KernelControl::LiveThreads(), 0);
    EXPECT_EQ(FileIoControl::OpenFiles(), 0);
}

TEST(SampleDiscVideo, PlaysToItsEnd) {
    StandIn::Reset();
    DiskControl::SetRoot(HS_DISC_DIR);
    MoviePlayer player;
    player.Open(1024, 0x154000);
    player.Enqueue("disc0:/PSP_GAME/USRDIR/psmf/ev_sample01.pmf", 0, -1, -1);
    player.Start(kChunk);
    ASSERT_TRUE(player.IsPlaying());
    EXPECT_EQ(player.GetDuration(), 90u * 3003u);
    ASSERT_TRUE(WaitFor([&] { return player.IsBuffered(); }));
    player.SetMode(MoviePlayer::kPlay);
    ASSERT_TRUE(WaitFor([&] { return player.GetMode() == MoviePlayer::kPlay; }));
    uint32_t last = 0;
    int frames = 0;
    // Frames that find the ring starved show nothing new; the bound only
    // keeps a broken player from spinning.
    for (; frames < 2000 && !player.IsFinished(); ++frames) {
        player.DecodeFrame(1);
        EXPECT_GE(player.GetElapsed(), last);
        last = player.GetElapsed();
        if (!player.IsReadDone()) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    EXPECT_TRUE(player.IsFinished());
    EXPECT_EQ(VideoDecoderControl::PicturesDecoded(), 90);
    EXPECT_EQ(last, 89u * 3003u);
    player.Close();
    DiskControl::SetRoot("");
    StandIn::Reset();
}
