// The movie scene: which movie plays, the segment chain against the sound's
// clock, the start of the sound, fast forward, interruptions and subtitles.
#include <gtest/gtest.h>

#include "host/FileIo.h"
#include "host/HostServices.h"
#include "hostcore/control/OverlayControl.h"
#include "hostcore/control/FileIoControl.h"
#include "hostcore/control/PowerEventsControl.h"
#include "tests/scene/movie/movie_scene_env.h"

namespace {

TEST_F(MovieSceneTest, TheLaterOfTwoRowsWithOneNumberPlays) {
    SetList("number,directory\n1,other\n1,clip\n");
    WriteClip({"a", "b"});
    Start();
    ASSERT_TRUE(scene->loaded);
    ASSERT_NE(Movie(), nullptr);
    // Paths under clip show that the second row replaced the first; the directory named by the
    // first row is never loaded from.
    EXPECT_EQ(SFSceneControl::LoadedPaths(Movie()), (std::vector<std::string>{"scaleform/clip/a.swf", "scaleform/clip/b.swf"}));
}

TEST_F(MovieSceneTest, AnUnknownNumberEndsTheSceneAtItsFirstUpdateWithoutPlaying) {
    WriteClip({"a"});
    // Scene 200 with movie number 7, which the list does not contain.
    Start(200, 7);
    EXPECT_FALSE(scene->loaded);
    EXPECT_EQ(HostTrace::Count("QwSFScene::Load"), 0u);
    EXPECT_EQ(HostTrace::Count("SoundStream::Play"), 0u);
    // Starting only records the failure; the request to end comes from the update, so one frame
    // has to run first.
    Frame();
    EXPECT_EQ(SceneManagerControl::EndRequests(), 1);
    EXPECT_EQ(SceneManagerControl::Transition(), 3);
}

struct ArchiveCase {
    const char* name;
    int code, failures;
    bool plays;
};
class MovieArchiveTest : public MovieSceneTest, public ::testing::WithParamInterface<ArchiveCase> {};

TEST_P(MovieArchiveTest, OpensTheArchiveRetryingOnlyTransientErrors) {
    WriteClip({"a"});
    FileIoControl::FailOpens(GetParam().code, GetParam().failures);
    Start();
    EXPECT_EQ(scene->loaded, GetParam().plays);
    // Each attempt is traced: 3 busy answers and the open that succeeds make 4, while a missing
    // archive is tried once.
    EXPECT_EQ(HostTrace::Count("SfArchive::Open"), size_t(GetParam().plays ? GetParam().failures + 1 : 1));
    Frame();
    EXPECT_EQ(SceneManagerControl::EndRequests(), GetParam().plays ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Errors, MovieArchiveTest,
                         ::testing::Values(ArchiveCase{"DriveBusyRetried", int(0x80010013), 3, true},
                                           ArchiveCase{"NotFoundEndsTheScene", kFileErrorNotFound, 1, false}),
                         [](const ::testing::TestParamInfo<ArchiveCase>& info) { return info.param.name; });

TEST_F(MovieSceneTest, WithoutKitMemoryTheMovieRunsWithoutAHandler) {
    WriteClip({"a"}, 20);
    // Has to be set before Start, which is when the handler would be allocated.
    SFSceneControl::SetKitHeapExhausted(true);
    Start();
    ASSERT_NE(Movie(), nullptr);
    EXPECT_EQ(SFSceneControl::Handler(Movie()), nullptr);
    // The movie must reach its end by itself, so nothing in the scene may depend on the handler
    // being there.
    ASSERT_TRUE(RunUntil([&] { return SceneManagerControl::EndRequests() > 0; }));
}

TEST_F(MovieSceneTest, TheHandlerTakesTheMoviesCommandsAndActsOnNone) {
    WriteClip({"a"}, 20);
    Start();
    ASSERT_NE(SFSceneControl::Handler(Movie()), nullptr);
    EXPECT_EQ(SFSceneControl::Handler(Movie())->stateType, 8);
    const size_t calls = HostTrace::Calls().size();
    SFSceneControl::Fire(Movie(), "SE", "se_hit");
    SFSceneControl::Fire(Movie(), "ENABLEQUIT", nullptr);
    // An unchanged number of traced calls shows that neither command reached the host, including
    // the one fired without an argument.
    EXPECT_EQ(HostTrace::Calls().size(), calls);
}

TEST_F(MovieSceneTest, Scenes4And200PlayTheSameMovie) {
    const SceneTableEntry* four = FindSceneEntry(4);
    const SceneTableEntry* movie = FindSceneEntry(200);
    ASSERT_TRUE(four && movie);
    EXPECT_EQ(four->overlayId, movie->overlayId);
    EXPECT_STREQ(four->className, movie->className);
    WriteClip({"a", "b"});
    for (int id : {4, 200}) {
        SCOPED_TRACE(id);
        Start(id, 1);
        EXPECT_EQ(scene->movieNumber, 1);
        ASSERT_NE(Movie(), nullptr);
        EXPECT_EQ(SFSceneControl::SubMovieCount(Movie()), 2);
        scene->Finalize();
        delete scene;
        // The pointer is cleared so that nothing reaches the deleted scene; the next Start
        // provides a new one.
        scene = nullptr;
    }
}

TEST_F(MovieSceneTest, PlaysVectorVideoVectorInOrderAndEndsOnce) {
    // Names ending in .pmf become video segments and the others sub-movies of the vector movie.
    // The two numbers give the vector segments 30 frames and the video 30 pictures.
    WriteClip({"a", "v.pmf", "b"}, 30, 30);
    Start();
    ASSERT_TRUE(RunUntil([&] { return SceneManagerControl::EndRequests() > 0; }));
    // Runs on past the first end request, to show that the scene does not send another.
    Frames(5);
    EXPECT_EQ(Segments(), (std::vector<std::string>{"0 vector", "1 video", "2 vector"}));
    EXPECT_EQ(SceneManagerControl::EndRequests(), 1);
    EXPECT_TRUE(SceneManagerControl::Pending().empty());
    EXPECT_EQ(scene->vectorMovie, nullptr);  // released on the way out
}

TEST_F(MovieSceneTest, AMovieStartingWithVideoStartsItsSoundOnlyOnceTheVectorMovieIsLoaded) {
    WriteClip({"v.pmf", "a"}, 30, 30);
    // Makes the vector movie load more slowly than the video buffers, so the two conditions for
    // starting the sound are met at different times.
    SFSceneControl::SetLoadDelay(40);
    Start();
    ASSERT_TRUE(scene->syncWait);
    ASSERT_TRUE(RunUntil([&] { return scene->player.IsBuffered(); }));
    // Gives the scene one update in which it could react to the buffered video.
    Frame();
    // The video is buffered but the vector movie still loads: no sound yet.
    EXPECT_TRUE(scene->syncWait);
    EXPECT_TRUE(SoundStreamControl::IsPaused(Sound()));
    EXPECT_EQ(Movie()->GetLoadStatus(), 1);
    ASSERT_TRUE(RunUntil([&] { return !scene->syncWait; }));
    EXPECT_EQ(Movie()->GetLoadStatus(), 2);
    EXPECT_FALSE(SoundStreamControl::IsPaused(Sound()));
    EXPECT_EQ(scene->controlMode, movie::kControlPlay);
    // Both start together: the video's length counts from the sound's start.
    EXPECT_EQ(scene->segmentFrames[0], 30u * 3003u / 3000u);
    // The first segment starts at frame 0, so its end equals its length.
    EXPECT_EQ(scene->segEnd, scene->segmentFrames[0]);
    EXPECT_EQ(Segments().front(), "0 video");
}

TEST_F(MovieSceneTest, FastForwardRunsTheSoundFasterAndTheVideoAtMostTwoPicturesAFrame) {
    WriteClip({"a", "v.pmf", "b"}, 20, 120);
    Start();
    ASSERT_TRUE(Playing());
    Press(kPadR);
    EXPECT_EQ(scene->controlMode, movie::kControlFastForward);
    EXPECT_FLOAT_EQ(SoundStreamControl::Speed(Sound()), 1.5f);
    // In the vector segment the movie is moved to the sound's frame.
    Frames(6);
    // Six frames at 1.5 times the speed cover about 9 of the segment's 20 frames, but the
    // comparison holds only while the vector segment lasts.
    if (!scene->IsVideoSegment()) {
        // The movie counts from the start of its segment and the sound from the start of the whole
        // movie, hence the subtraction.
        EXPECT_EQ(uint32_t(Movie()->GetFrame()), scene->SoundFrame() - scene->segStart);
    }
    // The first picture leaves the elapsed time at 0, so a positive value means the video is
    // really advancing.
    ASSERT_TRUE(RunUntil([&] { return scene->IsVideoPlaying() && scene->player.GetElapsed() > 0; }));
    const int before = VideoDecoderControl::PicturesDecoded();
    for (int i = 0; i < 30 && scene->IsVideoPlaying(); ++i) {
        const int decoded = VideoDecoderControl::PicturesDecoded();
        Frame();
        EXPECT_LE(VideoDecoderControl::PicturesDecoded() - decoded, 2);
    }
    // Faster than the one picture a frame of normal play.
    EXPECT_GT(VideoDecoderControl::PicturesDecoded() - before, 35);
}

struct InterruptCase {
    const char* name;
    // Segments count videos as well, while the ordinal below counts only the sub-movies. In a, b,
    // v.pmf, c the video is segment 2, and sub-movie 2 is c, the one that follows it.
    int segment;          // interrupted in this segment
    int resumeOrdinal;    // the sub-movie the reload starts with
    const char* resumed;  // the first segment event after the reload
};

class MovieInterruptTest : public MovieSceneTest, public ::testing::WithParamInterface<InterruptCase> {};

TEST_P(MovieInterruptTest, ResumesWhereItStopped) {
    const InterruptCase& c = GetParam();
    WriteClip({"a", "b", "v.pmf", "c"}, 30, 40);
    Start();
    // Waits until the segment is well under way, so that its start differs from the frame at which
    // the interruption falls.
    ASSERT_TRUE(RunUntil([&] { return scene->curSegment == c.segment && scene->segFrame > 5; }));
    const uint32_t segStart = scene->segStart;
    // The number of events so far is also the index of the first one after the reload.
    const size_t eventsBefore = Segments().size();
    PowerEventsControl::Dispatch(1);
    Frame();  // torn down
    EXPECT_EQ(scene->vectorMovie, nullptr);
    EXPECT_EQ(MovieResumeSegment, c.resumeOrdinal);
    // The start of the segment is kept and not the frame reached, so the interrupted segment plays
    // again from its beginning.
    EXPECT_EQ(MovieResumeFrame, int32_t(segStart));
    // Tearing down and reloading take separate frames; the movie is null between them.
    Frame();  // reloaded
    ASSERT_NE(Movie(), nullptr);
    EXPECT_EQ(SFSceneControl::LoadStart(Movie()), c.resumeOrdinal);
    const TraceRecord* from = HostTrace::Last("SoundStream::PlayFrom");
    ASSERT_NE(from, nullptr);
    // The sound restarts at the same frame as the segment, which keeps the two in step after the
    // reload.
    EXPECT_EQ(from->args[0].i, int64_t(segStart));
    ASSERT_TRUE(RunUntil([&] { return Segments().size() > eventsBefore; }));
    EXPECT_EQ(Segments()[eventsBefore], c.resumed);
    ASSERT_TRUE(RunUntil([&] { return SceneManagerControl::EndRequests() > 0; }));
    // The numbering still follows the full list after a reload, so c remains segment 3.
    EXPECT_EQ(Segments().back(), "3 vector");
}

INSTANTIATE_TEST_SUITE_P(Segments, MovieInterruptTest,
                         ::testing::Values(InterruptCase{"InAVectorSegment", 1, 1, "1 vector"},
                                           // The video plays again from its start, then the sub-movie after it.
                                           InterruptCase{"InALaterVideoSegment", 2, 2, "2 video"}),
                         [](const ::testing::TestParamInfo<InterruptCase>& info) { return info.param.name; });

TEST_F(MovieSceneTest, SubtitleTimeNeverGoesBack) {
    // Each subtitle row gives its first frame, its end and its text, so the text changes from
    // early to later at frame 40.
    WriteClip({"a"}, 200, 0, 60.0f, "0,40,early,\n40,100,later,\n");
    Start();
    ASSERT_TRUE(Playing());
    // Frame 50 lies inside the second row, past the change at 40.
    ASSERT_TRUE(RunUntil([&] { return scene->SoundFrame() >= 50; }));
    Frame();
    ASSERT_STREQ(std::string(HostTrace::Last("TextRenderer::DrawTextPlain")->args[0].Text()).c_str(), "later");
    const uint32_t reached = scene->subtitleTime;
    SoundStreamControl::SetTime(Sound(), 0.5f);  // frame 15: the clock went back
    Frame();
    // Had the time followed the clock back to frame 15, the first row would be drawn again; it
    // stays at the highest frame reached.
    EXPECT_EQ(scene->subtitleTime, reached);
    EXPECT_EQ(std::string(HostTrace::Last("TextRenderer::DrawTextPlain")->args[0].Text()), "later");
}

TEST_F(MovieSceneTest, SubtitlesOptionOffDrawsNone) {
    SystemData::SetOption(1, 0);
    WriteClip({"a"}, 100, 0, 60.0f, "0,90,shown only with the option,\n");
    Start();
    ASSERT_TRUE(Playing());
    // These 30 frames fall within the row's 0 to 90, so only the option can account for the
    // missing text.
    Frames(30);
    EXPECT_EQ(HostTrace::Count("TextRenderer::DrawTextPlain"), 0u);
}

}  // namespace
