/*
 * Plays a movie as a chain of vector sub-movies and videos, timed by the streamed sound while it
 * is active. Initialize opens the archive and calls LoadMovie; after that Update runs UpdateState,
 * which decides on leaving, reloading or tearing down, and then Draw, which moves along the chain.
 * curSegment, videoSegment and the frame range from segStart to segEnd are the state they share. A
 * power event raises MovieSuspended; TearDown then keeps the place in MovieResumeSegment and
 * MovieResumeFrame, and LoadMovie starts again from there.
 */
#include "scene/movie/SceneMovie.h"

#include <algorithm>
#include <boost/shared_ptr.hpp>
#include <cstdarg>
#include <cstring>
#include <new>

#include "host/Console.h"
#include "host/DiscDrive.h"
#include "host/DiskFile.h"
#include "host/Draw2D.h"
#include "host/FileIo.h"
#include "host/FrameClock.h"
#include "host/Graphics.h"
#include "host/HostServices.h"
#include "host/Kernel.h"
#include "host/LoadingScreen.h"
#include "host/MatrixStack.h"
#include "host/Memory.h"
#include "host/PowerEvents.h"
#include "host/ResourceManager.h"
#include "host/SceneManager.h"
#include "host/Sound.h"
#include "host/SystemData.h"
#include "host/Trace.h"
#include "host/UtilityService.h"
#include "host/OverlayModule.h"
#include "scene/common/StaticInit.h"
#include "scene/movie/SubtitleLayer.h"

OVERLAY_STATIC_INIT_PLAIN()

std::atomic<bool> MovieSuspended{false};

namespace {
// A path from its format (the movie list names the directory: disc data,
// passed as an argument only).
__attribute__((format(printf, 1, 2))) std::string PathOf(const char* format, ...) {
    // vsnprintf ends the text inside the buffer, so a longer path is cut to 511 characters.
    char path[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(path, sizeof path, format, args);
    va_end(args);
    return path;
}
constexpr int kSubtitleVram = 0x110000;
constexpr int kPictureVram = 0x154000;
constexpr int kRingPackets = 1024;
constexpr int kChunkPackets = 18;
constexpr uint32_t kMovieBudget = 0x300000;
constexpr uint32_t kTicksPerFrame = 3000;  // 90 kHz stamps on the 30-per-second clock
// Mend of a hang: retrying the archive until it opens would hold the scene for
// good when "scaleform.cpk" is missing or damaged. It is retried only on the
// disc's transient errors, and not for ever; then the scene ends itself.
constexpr int kArchiveAttempts = 50;
// Mend of a hang: looping until a vector movie exists never ends while power
// events keep coming or the movie's memory cannot be had. After this many
// passes the load is left to the next update, which tries again.
constexpr int kLoadPasses = 8;
constexpr uint32_t kBlack = 0xFF000000u;

bool HasPmf(const std::string& path) { return path.find("pmf") != std::string::npos; }

// Ends and swaps the current frame and opens no new one, so a caller that goes on drawing must
// call BeginFrame itself.
void BlackFrame() {
    Graphics::SetClearColor(ColorFromArgb(kBlack));
    Graphics::ClearScreen(23);
    Graphics::EndFrame();
    Graphics::SwapBuffers();
}

// The deleter given to the shared pointer in LoadMovie. The object is built there by placement new
// in OperatorNew memory, so a plain delete would not match; the destructor and the release are
// called separately.
void DestroyMovieObject(QwSFScene* scene) {
    if (!scene) return;
    scene->~QwSFScene();
    OperatorDelete(scene);
}
}  // namespace

namespace movie {
void MovieFSCommandHandler::Callback(void*, const char* command, const char*) {
    // The movie's sound-effect command is recognised and, as the game does,
    // not acted on: the streamed sound carries the movie's sound.
    if (command && std::strcmp(command, "SE") == 0) return;
}
}  // namespace movie

SceneMovie::SceneMovie() {}

SceneMovie::~SceneMovie() {
    // The vector movie holds a pointer to `archive`. Members are destroyed in reverse order of
    // declaration, which would take the archive first, so the movie is let go here by hand.
    vectorMovie.reset();
    delete movieList;
    movieList = nullptr;
    delete icons;
    icons = nullptr;
}

// Whole sixtieths of a second, halved: 1.05 s gives 63 and then frame 31.
uint32_t SceneMovie::SoundFrame() const { return uint32_t(sound.GetTime() * 60.0f) / 2u; }

void SceneMovie::SegmentEvent(const char* kind) {
    HostTrace::Event("SceneMovie::Segment", curSegment, kind, int(segStart), int(segEnd));
}

// On success `out` holds the file plus a closing zero, so its size is one more than the file's and
// callers pass size() - 1 to the parsers. On failure, or with no open archive, it is left empty.
bool SceneMovie::ReadArchiveFile(const std::string& path, std::vector<char>* out) {
    out->clear();
    DiskFile file;
    file.SetArchive(archivePtr);
    file.Reset(0);
    bool ok = archivePtr && file.Exists(path.c_str()) && file.ReadAll(path.c_str(), 1);
    if (ok) {
        const char* data = reinterpret_cast<const char*>(file.Data());
        out->assign(data, data + file.Size());
        out->push_back('\0');
    }
    file.Close(0);
    return ok;
}

// Only raises the flag, since it runs outside the scene's own thread. The scene polls the flag and
// does the closing and releasing itself, in LoadMovie and TearDown.
void SceneMovie::PowerCallback(int kind, void*) {
    if (kind == 1 || kind == 3) MovieSuspended.store(true);
}

void SceneMovie::Initialize() {
    movie::SubtitleLayer::GetInstance().Setup(kSubtitleVram, 0, 1, 1);
    player.Open(kRingPackets, kPictureVram);
    resumeInVideo = false;

    archive.Reset();
    int code = 0;
    for (int attempt = 0; attempt < kArchiveAttempts; ++attempt) {
        archive.Close();
        archive.Reset();
        code = archive.Open("scaleform.cpk", 1);
        if (code >= 0 || !movie::DiscReader::IsTransient(code)) break;
        DelayThread(1000);
    }
    // From here on a null archivePtr means there is no archive: ReadArchiveFile fails and `loaded`
    // stays false.
    archivePtr = archive.State() == SfArchive::kOpen ? &archive : nullptr;
    if (!archivePtr) HostPrintf("movie: scaleform.cpk cannot be opened (0x%08X)\n", unsigned(code));

    const SceneRequest* request = GetSceneManager()->GetSceneParameter();
    movieNumber = request ? request->arg[0] : 0;
    std::memset(workBuffer, 0, sizeof workBuffer);
    // Cleared before the callback is registered below, so a flag left by an earlier run cannot
    // interrupt the first load, while an event that arrives after registration is kept until
    // LoadMovie begins.
    MovieSuspended.store(false);
    controlMode = movie::kControlNone;
    panelShown = false;
    pendingItem = kNoItem;
    panelTimer = 0.0f;
    paused = syncWait = noAutoVideo = nextVideoSearched = false;
    discPresent = true;
    // -1 asks LoadMovie for a start from the beginning; 0 or more is the vector sub-movie to
    // resume at.
    MovieResumeSegment = -1;
    segStart = segEnd = segFrame = 0;
    subtitleTime = 0;
    hintTimer = 0.0f;
    soundHeader.clear();
    vectorNames.clear();
    vectorFiles.clear();
    segments = movie::SegmentTable();
    std::fill(std::begin(segmentFrames), std::end(segmentFrames), 0u);
    curVectorOrdinal = 0;
    curSegment = 0;
    videoSegment = -1;
    stallCounter = kStallFrames;

    LoadLayouts();

    const ResourceManager* resources = GetResourceManager();
    if (!movieList) {
        const uint8_t* data = static_cast<const uint8_t*>(resources->GetDataByName("movie_list.csv"));
        const uint32_t size = resources->GetSizeByName("movie_list.csv");
        // A missing resource gives an empty text, and the list is then parsed from null with size
        // 0. LoadMovie finds no directory in such a list and answers 0.
        movieListText.assign(data, data + (data ? size : 0));
        movieList = new CCsv;
        movieList->Parse(movieListText.empty() ? nullptr : movieListText.data(), uint32_t(movieListText.size()));
    }

    const uint8_t* font = static_cast<const uint8_t*>(resources->GetDataByName("font_subtitles.pspf"));
    if (font) {
        // The renderer is given a pointer into fontData, so this copy has to stay unchanged until
        // Finalize takes the font away.
        fontData.assign(font, font + resources->GetSizeByName("font_subtitles.pspf"));
        GetTextRenderer()->SetFont(fontData.data());
    }
    subtitles.Clear();

    PowerEventsPtr->AddCallback(&SceneMovie::PowerCallback, this);
    GetSoundSystem()->SelectMovieMode(1);
    UtilityService::EnterMovie();
    GetSoundSystem()->SetMovieState(1);
    GetSceneManager()->BeginLoading();

    VectorFileData[0] = GetResourceManager()->GetSharedWord1();
    VectorFileData[1] = GetResourceManager()->GetSharedWord2();

    // False makes UpdateState end the scene. LoadMovie also answers 1 when its passes ran out
    // without a movie, so that case counts as loaded and UpdateState tries again.
    loaded = archivePtr && LoadMovie(false) != 0;

    LoadingScreen::Stop();
    Graphics::SetClearColor(ColorFromArgb(0));
    Graphics::SetDisplayMode(3);
    Graphics::SetClearColor(ColorFromArgb(kBlack));
    LoadingScreen::Start(0);
    skipEnabled = SystemData::GetOption(3) != 0;
}

void SceneMovie::StartVideo(int segment) {
    player.ClearQueue();
    player.Enqueue(segments.segmentPaths[segment].c_str(), 0, -1, -1);
    player.Start(kChunkPackets);
}

// Each pass releases what is left, reads the texts, starts the next video, opens the sound and
// builds the vector movie. The suspension flag is tested again before the steps that open or start
// something, because it can rise at any moment; a pass that was interrupted undoes its work and
// the loop goes round again. Answers 0 only when the movie has no directory in the list.
int SceneMovie::LoadMovie(bool blackFrames) {
    if (vectorMovie) return 1;
    if (blackFrames) {
        GraphicsSync(0, 0);
        BlackFrame();
        LoadingScreen::Start(0);
    }
    for (int pass = 0; pass < kLoadPasses && !vectorMovie; ++pass) {
        ReleaseMovie();
        const char* directory = movieList ? movie::FindMovieDirectory(*movieList, movieNumber) : nullptr;
        if (!directory) {
            HostPrintf("movie: movie %d is not in movie_list.csv\n", movieNumber);
            return 0;
        }
        const std::string base = PathOf("%s%sscaleform/%s", GetDataDevice(), GetDataDirectory(), directory);
        // `rel` is the path inside the archive and `name` its last part. The directory "a/b" gives
        // "scaleform/a/b" and "b", hence "scaleform/a/b/b.csv" for the subtitles and "psmf/b.txt"
        // for the segments.
        const std::string rel = base.substr(base.find("scaleform"));
        const std::string name = base.substr(base.rfind('/') + 1);

        subtitles.Clear();
        subtitleText.clear();
        if (ReadArchiveFile(PathOf("%s/%s.csv", rel.c_str(), name.c_str()), &subtitleText))
            subtitles.Parse(subtitleText.data(), uint32_t(subtitleText.size() - 1));

        std::vector<char> text;
        segments = movie::SegmentTable();
        CCsv list;
        if (ReadArchiveFile(PathOf("psmf/%s.txt", name.c_str()), &text)) {
            list.Parse(text.data(), uint32_t(text.size() - 1));
            const int found = movie::BuildSegments(list, curSegment, &segments);
            // TearDown sets videoSegment to -1, so a reload searches again from the interrupted
            // curSegment. A value found by an earlier pass of this loop is kept.
            if (videoSegment < 0) videoSegment = found;
        }
        // Initialize has opened the player for a first start; on a resume it was closed by
        // TearDown or by the block below and must be opened again before anything is queued.
        if (!MovieSuspended.load() && MovieResumeSegment >= 0) player.Open(kRingPackets, kPictureVram);
        if (!MovieSuspended.load() && videoSegment >= 0) {
            player.ClearQueue();
            if (!MovieSuspended.load()) player.Enqueue(segments.segmentPaths[videoSegment].c_str(), 0, -1, -1);
            if (!MovieSuspended.load()) player.Start(kChunkPackets);
        }
        if (MovieSuspended.load()) {
            player.Close();
            // Raises -1 to 0, so that the next pass takes the resume path above and reopens the
            // player just closed.
            MovieResumeSegment = std::max(0, MovieResumeSegment);
        }

        list.Clear();
        vectorNames.clear();
        vectorFiles.clear();
        if (ReadArchiveFile(PathOf("%s/_cpklist.txt", rel.c_str()), &text)) {
            list.Parse(text.data(), uint32_t(text.size() - 1));
            movie::BuildVectorFiles(list, rel, &vectorNames, &vectorFiles);
        }

        HostServices::MovieLoaded();
        GetSoundSystem()->SetMovieState(1);

        if (!MovieSuspended.load()) {
            if (!ReadArchiveFile(PathOf("%s/%s.sgh", rel.c_str(), name.c_str()), &soundHeader)) soundHeader.clear();
            const std::string body = PathOf("%s%sstream/%s.sgb", GetDataDevice(), GetDataDirectory(), name.c_str());
            sound.Open(soundHeader.empty() ? nullptr : soundHeader.data(), body.c_str());
        }

        if (!MovieSuspended.load()) {
            DelayThread(1000);
            void* memory = OperatorNew(sizeof(QwSFScene));
            if (memory) vectorMovie = SFSceneRef(new (memory) QwSFScene, &DestroyMovieObject);
            if (vectorMovie) {
                QwSFScene* scene = vectorMovie.get();
                scene->SetMemoryBudget(kMovieBudget, kMovieBudget, 0);
                scene->SetWorkBuffer(workBuffer, int(sizeof workBuffer));
                scene->archive = archivePtr;
                std::vector<const char*> paths, files;
                // The pointers refer to the strings in vectorNames and vectorFiles, which stay as
                // they are until ReleaseMovie, where the movie is let go before them.
                for (size_t i = 0; i < vectorNames.size(); ++i) {
                    paths.push_back(vectorNames[i].c_str());
                    files.push_back(vectorFiles[i].c_str());
                }
                // Despite its name, MovieResumeSegment counts vector sub-movies, not places in the
                // whole chain.
                scene->Load(paths.data(), files.data(), int(paths.size()), MovieResumeSegment);
                scene->SetPlayOption(0);
                void* handlerMemory = GfxAlloc(GfxHeapPtr, sizeof(movie::MovieFSCommandHandler), 0);
                if (handlerMemory) {
                    movie::MovieFSCommandHandler* handler = new (handlerMemory) movie::MovieFSCommandHandler;
                    GfxRefCountBase::Construct(handler);
                    GfxState::Setup(handler, 1);
                    scene->SetCommandHandler(handler);
                }
            } else {
                HostPrintf("movie: no memory for the vector movie\n");
            }
        }

        if (MovieSuspended.load()) {
            player.Close();
            // Also clears the flag and leaves vectorMovie null, which is what sends the loop into
            // another pass.
            ReleaseMovie();
        }

        if (vectorMovie) {
            if (MovieResumeSegment < 0) {
                segStart = segEnd = segFrame = 0;
                sound.Play(0);
            } else {
                // The sound resumes at the start of the interrupted segment: frame 900 is 30
                // seconds. segStart and segEnd both get this frame because a new segment begins at
                // the old segEnd.
                const uint32_t r = uint32_t(MovieResumeFrame);
                segFrame = 0;
                segStart = segEnd = r;
                sound.PlayFrom(r, float(r) * 0.033333335f, 0);
            }
            // An active sound is held paused until Draw finds the sound and the pictures ready, so
            // that they start together. Without one there is nothing to wait for.
            if (sound.IsActive()) {
                sound.SetPaused(1);
                syncWait = true;
                paused = true;
                controlMode = movie::kControlWaitSound;
            } else {
                controlMode = movie::kControlPlay;
            }
            panelShown = false;
            pendingItem = kNoItem;
            panelTimer = 0.0f;
        }
        WaitVblank();
    }
    if (blackFrames) {
        LoadingScreen::Stop();
        Graphics::BeginFrame();
    }
    return 1;
}

// The vector movie goes first, then the names it was loaded with; likewise the sound is closed
// before its header is cleared. The flag is cleared last, so an event during the release is taken
// as handled by it.
void SceneMovie::ReleaseMovie() {
    vectorMovie.reset();
    vectorNames.clear();
    vectorFiles.clear();
    segments = movie::SegmentTable();
    sound.Close();
    soundHeader.clear();
    subtitleTime = 0;
    HostServices::MovieReleased();
    MovieSuspended.store(false);
}

// The state goes first: when it starts the leave counter, Draw already leaves out the movie in the
// same frame.
void SceneMovie::Update() {
    UpdateState();
    Draw();
}

void SceneMovie::UpdateState() {
    SceneManager* scenes = GetSceneManager();
    if (!loaded) {
        if (!scenes->IsChanging()) {
            ReleaseMovie();
            scenes->EndScene(3);
        }
        return;
    }
    if (leaveCounter >= 0) {
        // The counter stands still while a scene change is running. The test is for equality, so
        // the scene is ended once even if further updates come and the count goes past
        // kLeaveFrames.
        if (!scenes->IsChanging() && ++leaveCounter == kLeaveFrames) {
            ReleaseMovie();
            scenes->EndScene(3);
        }
        return;
    }

    sound.Update();
    const float dt = FrameClockPtr->frameSeconds;
    UpdateIndicators(dt);
    UpdateLayouts(dt);
    if (vectorMovie && !syncWait) PanelStep(dt);

    // The panel changes only controlMode for the video; here the player's own mode is brought in
    // line with it, and only when it differs.
    if (IsVideoSegment() && player.IsBuffered() && !player.IsFinished()) {
        const int mode = player.GetMode();
        if ((controlMode == movie::kControlPlay || controlMode == movie::kControlFastForward) && mode != 0)
            player.SetMode(0);
        else if (controlMode == movie::kControlPause && mode != 2)
            player.SetMode(2);
    }

    // A pulled disc is treated like a suspension. While it is out, TearDown runs every update, but
    // once the movie is gone it has little left to do but close the player. When the disc is back,
    // the missing vectorMovie leads to LoadMovie.
    discPresent = DiscPresent() != 0;
    if (!MovieSuspended.load() && discPresent) {
        if (vectorMovie) {
            QwSFScene* scene = vectorMovie.get();
            // The range test guards the index. The difference is unsigned, so it is below 3 only
            // from two frames before the end up to the end itself: 298 to 300 in a segment of 300
            // frames.
            const bool lastFrames = curSegment >= 0 && curSegment < kMaxEntries && scene->GetLoadStatus() == 5 &&
                                    segmentFrames[curSegment] - segFrame < 3u;
            if (scene->GetState() == 5 || lastFrames) leaveCounter = 0;
        } else {
            LoadMovie(true);
        }
        return;
    }
    TearDown();
}

void SceneMovie::TearDown() {
    player.Close();
    if (vectorMovie) {
        sound.SetSpeed(1.0f);
        sound.Halt(0.0f);
        noAutoVideo = false;
        curVectorOrdinal = vectorMovie->SubMovieIndex();
        if (IsVideoSegment()) {
            // The vector movie cannot start inside a video, so it is loaded at the sub-movie that
            // follows. This must be read before ReleaseMovie resets the segment table.
            const int next = curSegment + 1 < kMaxEntries ? segments.segmentToVector[curSegment + 1] : -1;
            // Mend: a video at the end of the chain has no vector sub-movie
            // after it, and its -1 would restart the whole movie from the
            // start; it resumes at the last vector sub-movie instead.
            curVectorOrdinal = next >= 0 ? next : std::max(0, segments.vectorCount - 1);
            // Makes Draw enter the video's length once it is buffered. Segment 0 is left out
            // because the sound wait in Draw does that for it, and doing both would add the length
            // to segEnd twice.
            if (curSegment != 0) resumeInVideo = true;
        } else {
            // Keeps Draw from jumping to the following video before the reloaded sub-movie has
            // been displayed once.
            noAutoVideo = true;
        }
        videoSegment = -1;
        MovieResumeSegment = curVectorOrdinal;
        MovieResumeFrame = int32_t(segStart);
        HostTrace::Event("SceneMovie::Interrupted", curSegment, curVectorOrdinal, int(segStart));
    }
    if (vectorMovie || MovieSuspended.load()) {
        GraphicsSync(0, 0);
        // Two black frames are swapped in, so that with two screen buffers neither shows an old
        // picture during the release.
        BlackFrame();
        Graphics::BeginFrame();
        BlackFrame();
        LoadingScreen::Start(0);
        ReleaseMovie();
        LoadingScreen::Stop();
        Graphics::BeginFrame();
    }
}

void SceneMovie::Draw() {
    Graphics::ResetState();
    Graphics::ClearScreen(7);
    MatrixStack::SetMode(2);
    if (vectorMovie && leaveCounter < 0) {
        QwSFScene* scene = vectorMovie.get();
        Graphics::SetAmbientColor(ColorFromArgb(0xFF303030));
        int shown = 0;
        if (IsVideoSegment()) {
            if (resumeInVideo && player.IsBuffered()) {
                segmentFrames[curSegment] = player.GetDuration() / kTicksPerFrame;
                segStart = segEnd;
                segEnd += segmentFrames[curSegment];
                resumeInVideo = false;
                SegmentEvent("video");
            }
            if (player.IsFinished()) {
                // Done once per finished video: curSegment steps past it and the next video is
                // started early, to buffer while the vector segments before it play. With video,
                // vector, video, the end of segment 0 gives curSegment 1 and videoSegment 2.
                if (!nextVideoSearched) {
                    if (curSegment + 1 < kMaxEntries) curSegment += 1;
                    videoSegment = -1;
                    for (int j = curSegment; j < segments.segmentCount; ++j) {
                        if (!HasPmf(segments.segmentPaths[j])) continue;
                        videoSegment = j;
                        player.SetMode(1);
                        StartVideo(j);
                        break;
                    }
                    nextVideoSearched = true;
                }
                if (player.IsFinished()) {
                    scene->Advance(0, 0, 0.0f);
                    shown = scene->Display();
                }
            }
        } else {
            // With a sound the step is small, as the seek further down brings the sub-movie to the
            // sound's frame. Without a sound it runs by this step alone.
            if (!syncWait) scene->Advance(0, 0, paused ? 0.0f : (sound.IsActive() ? 0.1f : 1.0f));
            if (!MovieSuspended.load()) {
                // The move from a vector segment to the video right after it. Until that video is
                // buffered neither branch displays the sub-movie, and the current segment stays in
                // force.
                if (segEnd != 0 && scene->GetLoadStatus() == 2 && scene->GetState() == 4 &&
                    videoSegment == curSegment + 1 && !noAutoVideo) {
                    if (player.IsBuffered()) {
                        curSegment = videoSegment;
                        segmentFrames[curSegment] = player.GetDuration() / kTicksPerFrame;
                        segStart = segEnd;
                        segEnd += segmentFrames[curSegment];
                        SegmentEvent("video");
                    }
                } else {
                    shown = scene->Display();
                }
            }
        }

        if (shown) {
            noAutoVideo = false;
            nextVideoSearched = false;
            if (!syncWait) scene->Advance(1, 0, 0.0f);
            if (scene->GetState() == 3) {
                // A new sub-movie begins. Its ordinal is turned into its place in the chain, and
                // its frames are put after the last segment's: 300 frames and then 150 give the
                // ranges 0 to 300 and 300 to 450.
                curVectorOrdinal = scene->SubMovieIndex();
                if (curVectorOrdinal >= 0 && curVectorOrdinal < kMaxEntries) {
                    curSegment = segments.vectorToSegment[curVectorOrdinal];
                    segmentFrames[curSegment] = uint32_t(scene->BeginSubMovie(curSegment));
                    segStart = segEnd;
                    segEnd += segmentFrames[curSegment];
                    SegmentEvent("vector");
                }
            }
        }

        Graphics::ResetState();
        if (IsVideoPlaying()) {
            WaitVblank();
            int count = 1;
            // Decodes as many pictures as the video is behind the sound, two at most. With
            // segStart 300, sound frame 312 and segFrame 10 it is two behind and decodes 2; at
            // sound frame 310 it decodes none and waits. The test against segStart comes first
            // because the subtraction is unsigned. Without a sound it is one picture each time.
            if (sound.IsActive()) {
                const uint32_t f = SoundFrame();
                const uint32_t ahead = f < segStart ? 0 : f - segStart;
                count = f < segStart || ahead <= segFrame ? 0 : (ahead - segFrame == 1 ? 1 : 2);
            }
            player.DecodeFrame(count);  // its error only means a black picture this frame
        }

        const int state = scene->GetState();
        if (state == 3 || state == 4) {
            const bool videoPlaying = IsVideoPlaying();
            segFrame = videoPlaying ? player.GetElapsed() / kTicksPerFrame : uint32_t(scene->GetFrame());
            if (!syncWait) {
                const uint32_t t = sound.IsActive() ? SoundFrame() : segStart + segFrame;
                // The subtitle time does not run backwards within a load, even when the sound or
                // segment frame drops a little; ReleaseMovie sets it back to 0.
                subtitleTime = std::max(subtitleTime, t);
                movie::DrawSubtitle(&subtitles, subtitleTime, 1, nullptr, nullptr, SystemData::GetOption(1) != 0);
            }
            if (sound.IsActive()) {
                if (syncWait) {
                    const int status = scene->GetLoadStatus();
                    bool start = false;
                    // The held sound may start only when it is ready and the video, if one is
                    // queued, is buffered.
                    if (sound.IsReady() && (videoSegment == -1 || player.IsBuffered())) {
                        // The movie opens with a video, so no earlier step has entered its length;
                        // it becomes the first frame range here, just before the sound starts.
                        if (videoSegment == 0) {
                            if (status == 2) {
                                segmentFrames[0] = player.GetDuration() / kTicksPerFrame;
                                segStart = segEnd;
                                segEnd += segmentFrames[0];
                                SegmentEvent("video");
                                start = true;
                            } else {
                                scene->Display();
                            }
                        } else if (videoSegment != curSegment) {
                            start = true;
                        } else if (status == 2) {
                            start = true;
                        } else {
                            scene->Display();
                        }
                    }
                    if (start) {
                        sound.SetPaused(0);
                        syncWait = false;
                        paused = false;
                        controlMode = movie::kControlPlay;
                    }
                } else if (!videoPlaying && sound.IsRunning()) {
                    const uint32_t f = SoundFrame();
                    if (f >= segStart && f - segStart != segFrame) {
                        const uint32_t d = f - segStart;
                        const uint32_t length = segmentFrames[curSegment];
                        const int to = int(std::min(d, length));
                        scene->SeekFrame(to, to, d > length);
                        segFrame = uint32_t(scene->GetFrame());
                    }
                }
            }
        }
    }
    // Drawn after the movie so that the panel lies over it, and also while there is no movie.
    DrawLayouts();
    VectorViewOffset[0] = VectorViewOffset[1] = 0.0f;
}

void SceneMovie::Finalize() {
    movie::SubtitleLayer::GetInstance().Release();
    // Has to come before the archive is closed below, since the vector movie points to it.
    ReleaseMovie();
    if (movieList) movieList->Clear();
    delete movieList;
    movieList = nullptr;
    movieListText.clear();
    Graphics::SetClearColor(ColorFromArgb(0));
    Graphics::SetDisplayMode(1);
    GetSoundSystem()->SetMovieState(0);
    UtilityService::LeaveMovie();
    // The same function and object as in AddCallback; this stops events from reaching the scene
    // after it has ended.
    PowerEventsPtr->RemoveCallback(&SceneMovie::PowerCallback, this);
    // The font is taken from the renderer before fontData, which it points into, is cleared.
    GetTextRenderer()->ClearFont(2);
    subtitles.Clear();
    subtitleText.clear();
    fontData.clear();
    ReleaseLayouts();
    archive.Close();
    archivePtr = nullptr;
    player.Close();
    VectorFileData[0] = VectorFileData[1] = 0;
    GetSceneManager()->EndLoading();
}

OVERLAY_SCENE_CONSTRUCTOR(SceneMovie)
