// The vector-movie mini-game scene: one stake game, part-time job or
// gambling-den game played inside a vector movie. The scene lists and loads
// the game's movie, sends it the start string until it acknowledges,
// forwards the pad, offers the guide and the quit question, and records the
// movie's result when it ends (nothing when the movie never acknowledged).
#pragma once
#include <cstdint>
#include <string>

#include "host/Archive.h"
#include "host/JobWindow.h"
#include "host/Layout.h"
#include "host/OperationGuide.h"
#include "host/SFScene.h"
#include "host/ScreenFader.h"
#include "host/IScene.h"
#include "scene/vectorplay/VectorplayGameData.h"

class SceneVectorplay : public IScene {
public:
    SceneVectorplay();
    ~SceneVectorplay() override;
    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void BackgroundUpdate() override {}

    static void PowerCallback(int state, void* scene);
    static void DrawForRewardSystem(void* scene);
    void RequestState(int next) { requestedState = next; }
    void Leave();

    // Job window callbacks (the context is the scene).
    static void OnDifficultyChosen(int, void* scene, uint8_t difficulty, uint8_t ranked);
    static void OnWindowDone(int, void* scene);
    static void OnEmpty(int, void*) {}
    static void OnResultSound(int, void* scene);
    static void DifficultyText(int, void* scene, uint16_t* out, int capacity, int line);
    static void ResultText(int, void* scene, uint16_t* out, int capacity, int line);
    static void RankText(int, void* scene, uint16_t* out, int capacity, int line);

    // Job helpers (public for the job states and their tests).
    void FillDifficultyDescriptor();
    void BuildJobStart(int level, std::string* out);
    void FillResultDescriptor();
    void FillRankDescriptor();
    void CommitJob();
    bool IsMovieHeapUsed(int percent);
    void SendPadInput();

    static constexpr int kDescriptorSize = 512;
    static constexpr int kMaxMovies = 4;

    SFSceneRef movie;
    char* moviePaths[kMaxMovies] = {};
    char* movieNames[kMaxMovies] = {};
    int movieCount = 0;
    char errorText[256] = {};
    SfArchive archive;
    SfArchive* archiveRef = nullptr;
    int32_t gameNumber = 0;
    char startString[256] = {};
    char resultText[256] = {};
    char retryText[256] = {};
    char loopName[128] = {};
    int32_t loopHandle = -1;
    float loopFade = 0.0f;
    bool received = false;
    int32_t startSendsLeft = 0;
    int32_t ackFrames = 0;
    int32_t messageStep = 0;
    OperationGuide guide;
    OperateParam guidePages;
    CseRef guideLayout;
    uint8_t* guidePack = nullptr;
    uint8_t* initData = nullptr;
    uint32_t initSize = 0;
    int32_t state = 1, requestedState = 1, previousState = 1;
    int32_t step = 0;
    VectorplayGameData gameData;
    ScreenFader fader;
    TextureManagerRef textures;
    DifficultySelectWindow* difficultyWindow = nullptr;
    ResultWindow* resultWindow = nullptr;
    RankResultWindow* rankWindow = nullptr;
    uint8_t difficultyDesc[kDescriptorSize] = {};
    uint8_t resultDesc[kDescriptorSize] = {};
    uint8_t rankDesc[kDescriptorSize] = {};
    CseRef jobLayouts[4];
    uint8_t* jobPacks[4] = {};
    uint8_t difficulty = 0, ranked = 0, windowDone = 0;
    bool backgroundReady = false, quitEnabled = false, guideEnabled = false;
    int32_t powerCountdown = 0;
    bool powerBlack = false;
    float quitDelay = 0.0f;
    uint8_t* backgroundImage = nullptr;
    TextureEntry* backgroundTexture = nullptr;
    // Ours: the scene could not set the game up (no movie list, no bank);
    // it leaves at once and records nothing.
    bool failed = false;

private:
    void LoadResources();
    uint8_t* LoadLayoutPack(uint32_t fileKey, CseRef* layout);
    void ListMovies(const std::string& relDir);
    void BuildMovie();
    void ReleaseMovie();
    void ReleaseWindows();
    void StepState(float dt);
    void Play(float dt);
    void QuitQuestion();
    void DifficultyState(float dt);
    void ResultState(float dt);
    void RankState(float dt);
    void JobStart();
    void Draw();
    size_t RankRecord() const;
    int CurrentRank() const;
    int32_t RankRow(int item) const;
};
