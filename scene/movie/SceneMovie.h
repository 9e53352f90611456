// The movie scene: a movie is a chain of segments, vector sub-movies played by
// hostcore's vector-movie player out of "scaleform.cpk" and video files
// streamed from the disc by the scene's own player, under one streamed sound
// that is the movie's clock. It shows subtitles and a control panel (pause,
// fast forward, skip), survives a suspension or a pulled disc by reloading
// at the interrupted segment, and ends itself when the movie is over.
#pragma once
#include <atomic>
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <string>
#include <vector>

#include "host/Archive.h"
#include "host/Csv.h"
#include "host/Layout.h"
#include "host/LayoutPack.h"
#include "host/PackReader.h"
#include "host/SFScene.h"
#include "host/SoundStream.h"
#include "host/IScene.h"
#include "scene/movie/MoviePlayer.h"
#include "scene/movie/MovieText.h"

namespace movie {

// The movie's command handler: it receives the vector movie's commands and
// acts on none.
class MovieFSCommandHandler : public GFxFSCommandHandler {
public:
    void Callback(void* view, const char* command, const char* argument) override;
};

enum MovieControlMode {
    kControlNone = 0,
    kControlWaitSound = 1,
    kControlPlay = 2,
    kControlPause = 3,
    kControlFastForward = 4,
    kControlSkip = 5,
};

// The icon packs the panel's layouts are built from: the layout entries
// ("ICON_RES") and their textures ("ICON_TEX"), copied from the scene's
// resources.
class IconPackHolder {
public:
    IconPackHolder() = default;
    ~IconPackHolder() { Release(); }
    IconPackHolder(const IconPackHolder&) = delete;
    IconPackHolder& operator=(const IconPackHolder&) = delete;

    bool Load(const char* resourceName, const char* textureName, bool copy);
    void Release();
    // The bound layout pack; null when either resource is missing.
    const LayoutPack* Pack() const { return pack_; }

private:
    static bool GetResource(const char* name, bool copy, std::vector<uint8_t>* out);
    LayoutPack* pack_ = nullptr;
    std::vector<uint8_t> resourceData_, textureData_;
};

}  // namespace movie

class SceneMovie : public IScene {
public:
    static constexpr int kMaxEntries = movie::kMaxListRows;
    static constexpr int kNoItem = 5;
    static constexpr int kStallFrames = 60;
    static constexpr int kLeaveFrames = 3;

    SceneMovie();
    ~SceneMovie() override;
    void Initialize() override;
    void Finalize() override;
    void Update() override;

    int LoadMovie(bool blackFrames);
    void ReleaseMovie();
    static void PowerCallback(int kind, void* context);

    // Control panel.
    void LoadLayouts();
    void ReleaseLayouts();
    void UpdateLayouts(float dt);
    void DrawLayouts();
    void UpdateIndicators(float dt);
    void HighlightItem(int item, int kind);
    bool IsItemAnimationDone(int item);
    void SetPanelShown(bool shown);
    void SetPanelTimer(float seconds) { panelTimer = seconds; }
    void PlayPanelOut();
    void PanelStep(float dt);
    // The vector movie and the sound paused or running at `speed`, `item` lit.
    void SetPlayback(bool pause, float speed, int item);

    // The sound's place on the 30-per-second movie clock.
    uint32_t SoundFrame() const;
    bool IsVideoSegment() const { return videoSegment >= 0 && videoSegment == curSegment; }
    bool IsVideoPlaying() { return IsVideoSegment() && player.IsBuffered() && !player.IsFinished(); }

    SFSceneRef vectorMovie;
    CCsv subtitles;
    std::vector<char> subtitleText;
    std::vector<uint8_t> fontData;
    uint32_t subtitleTime = 0;
    SfArchive archive;
    SfArchive* archivePtr = nullptr;
    int32_t movieNumber = 0;
    std::vector<std::string> vectorNames, vectorFiles;
    movie::SegmentTable segments;
    char workBuffer[256] = {};
    bool paused = false, syncWait = false, noAutoVideo = false, nextVideoSearched = false, discPresent = true;
    int32_t leaveCounter = -1;
    uint32_t segStart = 0, segEnd = 0, segFrame = 0;
    uint32_t segmentFrames[kMaxEntries] = {};
    int32_t curVectorOrdinal = 0;
    int32_t curSegment = 0;
    int32_t videoSegment = -1;

    // Panel.
    int32_t controlMode = movie::kControlNone;
    bool panelShown = false;
    int32_t pendingItem = kNoItem;
    float panelTimer = 0.0f;
    float hintTimer = 0.0f;
    int32_t stallCounter = kStallFrames;
    CseRef layouts[2];
    CSENode* hintNode = nullptr;
    CSENode* panelNodes[5] = {};
    movie::IconPackHolder* icons = nullptr;
    bool skipEnabled = false;

    SoundStream sound;
    std::vector<char> soundHeader;
    bool loaded = false;
    movie::MoviePlayer player;
    bool resumeInVideo = false;
    CCsv* movieList = nullptr;
    std::vector<uint8_t> movieListText;

private:
    void UpdateState();
    void Draw();
    void TearDown();
    void StartVideo(int segment);
    bool ReadArchiveFile(const std::string& path, std::vector<char>* out);
    void SegmentEvent(const char* kind);
};

// Set by SceneMovie::PowerCallback (kinds 1 and 3) from the power-event
// thread; read and cleared by the scene.
extern std::atomic<bool> MovieSuspended;
