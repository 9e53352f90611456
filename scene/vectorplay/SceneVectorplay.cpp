/*
 * Runs one movie-based minigame, from loading its archive, sound bank and movie list to recording
 * what was played. Initialize builds a start string that Play sends to the movie until the movie
 * acknowledges it, and the movie answers through a command handler that writes straight into this
 * scene's buffers and flags. StepState polls those fields each frame and moves between numbered
 * states, with a separate route for job games, and Draw shows the movie under the window of the
 * current state. Finalize records a game that was acknowledged and set up without failure, then
 * releases what Initialize took.
 */
#include "scene/vectorplay/SceneVectorplay.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "host/BackgroundServers.h"
#include "host/Console.h"
#include "host/Csv.h"
#include "host/DiskFile.h"
#include "host/Draw2D.h"
#include "host/FileIo.h"
#include "host/FrameClock.h"
#include "host/Graphics.h"
#include "host/InputState.h"
#include "host/LoadingScreen.h"
#include "host/MatrixStack.h"
#include "host/Memory.h"
#include "host/MessageWindow.h"
#include "host/NameHash.h"
#include "host/PackReader.h"
#include "host/Pad.h"
#include "host/PlayerMoney.h"
#include "host/PowerEvents.h"
#include "host/ResourceManager.h"
#include "host/RewardSystem.h"
#include "host/SceneManager.h"
#include "host/Sound.h"
#include "host/Trace.h"
#include "host/VectorGameState.h"
#include "host/OverlayModule.h"
#include "scene/common/StaticInit.h"
#include "scene/vectorplay/VectorplayFSCommandHandler.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
// The disc is read whole; a failing open is retried a bounded number of times.
constexpr int kArchiveAttempts = 50;
// Sound updates a bank may take to load before the scene gives up.
constexpr int kBankWaitLimit = 600;
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kSelectCue = 0xBCC3DE48u;
constexpr int kPowerBlackout = 30;

// Deleter for the movie reference. BuildMovie constructs the scene in memory from OperatorNew, so
// the destructor call and OperatorDelete have to stay paired here.
void DestroyMovieObject(QwSFScene* scene) {
    if (!scene) return;
    scene->~QwSFScene();
    OperatorDelete(scene);
}

void CopyCut(char* out, size_t size, const std::string& text) {
    // The size must be at least 1, since one byte is kept for the terminator. With a size of 256,
    // a text of 300 characters keeps its first 255 and the terminator lands at index 255.
    const size_t n = std::min(text.size(), size - 1);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

// A list cell names a file of the game's directory: no way out of it.
bool IsSafeMovieCell(const std::string& cell) {
    if (cell.empty() || cell[0] == '/' || cell[0] == '\\' || cell.find(':') != std::string::npos) return false;
    size_t at = 0;
    // Compares whole path parts, so "a/../b" is refused at its second part while "a..b" passes.
    // The `<=` lets the loop also look at the empty part after a trailing slash.
    while (at <= cell.size()) {
        const size_t end = std::min(cell.find_first_of("/\\", at), cell.size());
        if (cell.compare(at, end - at, "..") == 0) return false;
        at = end + 1;
    }
    return true;
}

// The caller owns the copy; ReleaseMovie frees the ones ListMovies stores. A failed allocation is
// passed on as null.
char* CopyString(const std::string& text) {
    char* out = static_cast<char*>(OperatorNewArray(text.size() + 1));
    if (out) std::memcpy(out, text.c_str(), text.size() + 1);
    return out;
}
}  // namespace

SceneVectorplay::SceneVectorplay() : guideLayout(new CSE) {}

SceneVectorplay::~SceneVectorplay() {
    for (CseRef& layout : jobLayouts) layout.reset();
    textures.reset();
    guideLayout.reset();
    movie.reset();
}

// A failure here sets `failed` and lets the rest of the setup run; the first StepState then leaves
// the scene. The resources, the start string and the movie list must be ready before BuildMovie,
// and the first state is requested at the end.
void SceneVectorplay::Initialize() {
    PowerEventsPtr->AddCallback(&SceneVectorplay::PowerCallback, this);
    archive.Reset();
    int code = -1;
    for (int attempt = 0; attempt < kArchiveAttempts && archive.State() != SfArchive::kOpen; ++attempt) {
        archive.Close();
        archive.Reset();
        code = archive.Open("scaleform.cpk", 1);
    }
    archiveRef = archive.State() == SfArchive::kOpen ? &archive : nullptr;
    if (!archiveRef) {
        HostPrintf("vectorplay: scaleform.cpk cannot be opened (0x%08X)\n", unsigned(code));
        failed = true;
    }
    messageStep = 2;
    gameNumber = VectorGameStatePtr->U8(VectorGameState::kGameNumber);
    HostTrace::Event("SceneVectorplay::Game", gameNumber);

    LoadResources();

    std::memset(resultText, 0, sizeof resultText);
    std::memset(retryText, 0, sizeof retryText);
    loopName[0] = '\0';
    errorText[0] = '\0';
    loopHandle = -1;
    loopFade = 0.0f;

    const ResourceManager* resources = GetResourceManager();
    const uint32_t initKey = HashName("vectorplay_init_data.bin");
    const void* data = resources->GetData(initKey);
    initSize = data ? resources->GetSize(initKey) : 0;
    if (initSize > 0) {
        initData = static_cast<uint8_t*>(OperatorNewArray(initSize));
        if (initData) SystemMemcpy(initData, data, initSize);
    }
    // Keeps pointer and size in agreement: with no resource, or no memory for the copy, gameData
    // gets null and 0.
    if (!initData) initSize = 0;
    gameData.SetInitData(initData, initSize);
    gameData.FillDefaultTables();
    gameData.Snapshot();
    // The start string is header, setup and tables in that order, built once the default tables
    // are filled. Play sends it as the argument of "init_minigame".
    std::string start;
    gameData.AppendHeader(gameNumber, start);
    gameData.AppendSetup(gameNumber, start);
    gameData.AppendTables(gameNumber, start);
    if (start.size() > 255) HostPrintf("vectorplay: the start string is cut at 255 of %d characters\n", int(start.size()));
    CopyCut(startString, sizeof startString, start);

    // Number of sends that may go unanswered before Play gives the game up. The counter below it,
    // `ackFrames`, delays the pad input after the acknowledgement.
    startSendsLeft = gameData.GetStartSends();
    ackFrames = 5;
    received = false;

    ReleaseMovie();
    char gameDir[128];
    std::snprintf(gameDir, sizeof gameDir, "%s%sscaleform/game%02d", GetDataDevice(), GetDataDirectory(),
                  int(gameNumber));
    const std::string dir = gameDir;
    // Drops the device and data prefix, because the archive and the sound bank are addressed from
    // "scaleform" on. Game 3 gives "scaleform/game03" here and "scaleform/game03/game03.sgd" for
    // the bank.
    const size_t rel = dir.find("scaleform");
    const std::string relDir = rel == std::string::npos ? dir : dir.substr(rel);
    char bank[256];
    std::snprintf(bank, sizeof bank, "%s/%s.sgd", relDir.c_str(), dir.substr(dir.rfind('/') + 1).c_str());
    const std::string bankPath = bank;

    SoundSystem* sound = GetSoundSystem();
    sound->LoadBank(kVectorplayBankKey, bankPath.c_str());
    int bankWait = 0;
    while (sound->GetBankState(kVectorplayBankKey) == SoundSystem::kBankLoading && bankWait++ < kBankWaitLimit) {
        sound->Update(float(FrameClockPtr->frameTicks), FrameClockPtr->frameSeconds);
        // The bank's reads and loads finish through the servers; the wait
        // goes on a display frame at a time.
        FileServer::Get()->Execute();
        LoadServer::Get()->Execute();
        WaitVblank();
    }
    if (sound->GetBankState(kVectorplayBankKey) < 0) {
        HostPrintf("vectorplay: the sound bank %s cannot be loaded\n", bankPath.c_str());
        failed = true;
    }

    LoadingScreen::Stop();
    Graphics::SetClearColor(ColorFromArgb(0));
    Graphics::SetDisplayMode(3);
    Graphics::SetClearColor(ColorFromArgb(kBlack));

    if (archiveRef) ListMovies(relDir);
    // A list that could not be read, or that names no movie, leaves no movie
    // to start: built without files it would never acknowledge nor give up,
    // and the scene would hang. Both leave at once (`failed`).
    if (movieCount == 0) {
        std::snprintf(errorText, sizeof errorText, "ERROR: while reading %s\n", gameDir);
        HostPrintf("%s", errorText);
        failed = true;
    } else {
        VectorFileData[0] = VectorFileData[1] = 0;
        BuildMovie();
    }

    // Job games begin with the difficulty choice. Another game that still needs its guide opens it
    // first and marks it as shown; closing the guide returns to the state the scene stood in
    // before. Otherwise the initial state stays.
    if (VectorGameState::IsJobGame(VectorGameStatePtr, gameNumber)) {
        RequestState(8);
    } else if (VectorGameState::NeedsGuide(VectorGameStatePtr, gameNumber)) {
        RequestState(2);
        VectorGameState::SetGuideShown(VectorGameStatePtr, gameNumber, 1);
    }
    // Hands this object to the reward system as a drawing callback, so Finalize has to clear it
    // before the scene goes away.
    GetRewardSystem()->SetSceneDraw(&SceneVectorplay::DrawForRewardSystem, this);
}

void SceneVectorplay::LoadResources() {
    guide.Reset();
    textures.reset(new QwTextureManager(nullptr));
    guidePack = LoadLayoutPack(HashName("OPERATE"), &guideLayout);
    const ResourceManager* resources = GetResourceManager();
    const uint32_t paramKey = HashName("OPERATE_PARAM");
    if (const void* param = resources->GetData(paramKey)) {
        // The prefixes run against the game numbers: game 8 takes "BH3_", 9 takes "BH2_" and 10
        // takes "BH1_". Other games pass 0.
        const uint32_t prefix =
            gameNumber == 8 ? HashName("BH3_") : gameNumber == 9 ? HashName("BH2_") : gameNumber == 10 ? HashName("BH1_") : 0;
        guidePages.Load(param, resources->GetSize(paramKey), prefix);
        // The guide gets the address of the member `guidePages` for its page and text callbacks,
        // so both must live equally long.
        guide.SetUserData(&guidePages);
        guide.SetPageCallback(&OperateParam::PageCallback);
        guide.SetTextCallback(&OperateParam::TextCallback);
        guide.SetLayout(guideLayout, 1);
    } else {
        guide.SetLayout(guideLayout, 0);
    }
    if (!VectorGameState::IsJobGame(VectorGameStatePtr, gameNumber)) return;
    static const char* const kJobPacks[4] = {"41_93_arbeit_rankinfo2.bin", "41_99_arbeit_result.bin",
                                             "41_91_arbeit_rankinfo.bin", "41_92_arbeit_rankup.bin"};
    // The job windows are constructed in memory from OperatorNew; ReleaseWindows undoes this with
    // Term, the destructor and OperatorDelete. Games that are not job games return above and leave
    // these windows unbuilt.
    difficultyWindow = new (OperatorNew(sizeof(DifficultySelectWindow))) DifficultySelectWindow;
    jobPacks[0] = LoadLayoutPack(HashName(kJobPacks[0]), &jobLayouts[0]);
    resultWindow = new (OperatorNew(sizeof(ResultWindow))) ResultWindow;
    jobPacks[1] = LoadLayoutPack(HashName(kJobPacks[1]), &jobLayouts[1]);
    rankWindow = new (OperatorNew(sizeof(RankResultWindow))) RankResultWindow;
    jobPacks[2] = LoadLayoutPack(HashName(kJobPacks[2]), &jobLayouts[2]);
    jobPacks[3] = LoadLayoutPack(HashName(kJobPacks[3]), &jobLayouts[3]);
    const uint32_t bgKey = HashName("BACKGROUND");
    const uint32_t bgSize = resources->GetSize(bgKey);
    if (const void* bg = resources->GetData(bgKey)) {
        // The texture is made from this 64-byte aligned copy, not from the resource itself. The
        // scene owns the copy and keeps it until ReleaseWindows.
        backgroundImage = static_cast<uint8_t*>(AllocAligned(bgSize, 64, 1));
        if (backgroundImage) {
            std::memcpy(backgroundImage, bg, bgSize);
            backgroundTexture = textures->AddFromMemory(backgroundImage, bgSize, HashName("BG_TEX"));
            if (backgroundTexture) backgroundTexture->LoadImage(backgroundImage, bgSize);
        }
    }
}

// Copies a resource, loads the layout from its "csedata" entry and returns the copy, which the
// caller owns and must free. Null means that the resource is absent or empty, or that memory ran
// out; the layout object exists even then. A copy that the reader cannot attach is still returned,
// with nothing loaded from it.
uint8_t* SceneVectorplay::LoadLayoutPack(uint32_t fileKey, CseRef* layout) {
    if (!*layout) layout->reset(new CSE);
    const ResourceManager* resources = GetResourceManager();
    const void* data = resources->GetData(fileKey);
    const uint32_t size = data ? resources->GetSize(fileKey) : 0;
    if (!data || size == 0) return nullptr;
    uint8_t* copy = static_cast<uint8_t*>(OperatorNewArray(size));
    if (!copy) return nullptr;
    std::memcpy(copy, data, size);
    PackReader reader;
    if (reader.Attach(copy, size)) {
        const uint32_t cseKey = HashName("csedata");
        (*layout)->Load(reader.EntryData(cseKey), reader.EntrySize(cseKey), &textures);
        // The layout's load leaves textures waiting for their images. Each is filled from the
        // entry of the same pack whose key is the hash of the texture's name, until none is
        // pending.
        while (TextureEntry* entry = textures->NextPending()) {
            const uint32_t key = HashName(entry->Name());
            entry->LoadImage(reader.EntryData(key), reader.EntrySize(key));
        }
    }
    return copy;
}

// Reads the game's _cpklist.txt from the archive, taking one movie per row from column 0, up to
// kMaxMovies. A list that is absent or empty leaves `movieCount` at 0, which Initialize treats as
// a failed setup.
void SceneVectorplay::ListMovies(const std::string& relDir) {
    CCsv* table = new (OperatorNew(sizeof(CCsv))) CCsv;
    DiskFile file;
    char list[256];
    std::snprintf(list, sizeof list, "%s/_cpklist.txt", relDir.c_str());
    const std::string listPath = list;
    file.Reset(0);
    file.SetArchive(archiveRef);
    const bool read = file.Exists(listPath.c_str()) && file.ReadAll(listPath.c_str(), 1);
    if (read && file.Size() > 0) {
        table->Parse(file.Data(), uint32_t(file.Size()));
        if (table->GetColumnCount() >= 1)
            for (int row = 0; row < table->GetRowCount() && movieCount < kMaxMovies; ++row) {
                const CsvCell* cell = table->GetCell(0, row);
                if (!cell || cell->text.empty()) continue;
                if (!IsSafeMovieCell(cell->text)) {
                    HostPrintf("vectorplay: the movie list names \"%s\" outside the game; skipped\n", cell->text.c_str());
                    continue;
                }
                char joined[512];
                std::snprintf(joined, sizeof joined, "%s/%s", relDir.c_str(), cell->text.c_str());
                const std::string path = joined;
                // The movie's name is the last path part with its extension replaced. In game 3, a
                // cell "sub/main.swf" gives the path "scaleform/game03/sub/main.swf" and the name
                // "main.gfx"; a cell "main" also gives "main.gfx".
                std::string name = path.substr(path.rfind('/') + 1);
                const size_t dot = name.rfind('.');
                name = (dot == std::string::npos ? name : name.substr(0, dot)) + ".gfx";
                moviePaths[movieCount] = CopyString(path);
                movieNames[movieCount] = CopyString(name);
                ++movieCount;
            }
    }
    table->Clear();
    file.Close(0);
    table->~CCsv();
    OperatorDelete(table);
}

void SceneVectorplay::BuildMovie() {
    void* memory = OperatorNew(sizeof(QwSFScene));
    if (!memory) return;
    // From here the reference owns the scene and destroys it through DestroyMovieObject.
    movie = SFSceneRef(new (memory) QwSFScene, &DestroyMovieObject);
    QwSFScene* scene = movie.get();
    scene->archive = archiveRef;
    scene->Load(moviePaths, movieNames, movieCount, 0);
    scene->SetPlayOption(1);
    scene->SetPaused(true);
    void* handlerMemory = GfxAlloc(GfxHeapPtr, sizeof(VectorplayFSCommandHandler), 0);
    if (!handlerMemory) return;  // the movie's commands are lost: the start is never acknowledged
    VectorplayFSCommandHandler* handler = new (handlerMemory) VectorplayFSCommandHandler;
    GfxRefCountBase::Construct(handler);
    GfxState::Setup(handler, 1);
    // The handler receives the addresses of this scene's own fields, and that is how the movie's
    // commands reach the state machine: Play and StepState poll the two texts and the flags. The
    // scene must therefore outlive the movie, which ReleaseMovie drops first in Finalize.
    handler->SetResultBuffer(resultText, int(sizeof resultText));
    handler->SetRetryBuffer(retryText, int(sizeof retryText));
    handler->SetReceivedFlag(&received);
    handler->SetLoopRecord(loopName, int(sizeof loopName), &loopHandle, &loopFade);
    handler->SetBackgroundFlag(&backgroundReady);
    handler->SetGuideFlag(&guideEnabled);
    handler->SetQuitFlag(&quitEnabled);
    scene->SetCommandHandler(handler);
}

// The movie goes before the path and name strings that were given to its Load. Initialize and
// Finalize both call this, so the pointers are nulled against a second free, and the zero count
// makes ListMovies fill from index 0 again.
void SceneVectorplay::ReleaseMovie() {
    movie.reset();
    for (int i = 0; i < kMaxMovies; ++i) {
        OperatorDeleteArray(moviePaths[i]);
        OperatorDeleteArray(movieNames[i]);
        moviePaths[i] = movieNames[i] = nullptr;
    }
    movieCount = 0;
}

// State 5 has no case in StepState, so nothing more is stepped while the scene manager ends the
// scene.
void SceneVectorplay::Leave() {
    GetSceneManager()->EndScene(3);
    RequestState(5);
}

bool SceneVectorplay::IsMovieHeapUsed(int percent) {
    if (!movie) return false;
    const uint64_t size = movie->GetHeapSize();
    // Free space above the heap size counts as 0 used instead of wrapping round. With size 1000
    // and 80 free, 920 are used, and 92000 >= 90000 makes the 90 percent test true. A size of 0
    // gives false.
    const uint64_t used = size - std::min<uint64_t>(size, movie->GetHeapFree());
    return size > 0 && used * 100 >= size * uint64_t(percent);
}

void SceneVectorplay::PowerCallback(int kind, void* context) {
    HostPrintf("SceneVectorplay::PowerCallback state %d\n", kind);
    // Kind 0 alone starts the blackout; Update counts it down and Draw paints it.
    if (kind == 0 && context) static_cast<SceneVectorplay*>(context)->powerCountdown = kPowerBlackout;
}

void SceneVectorplay::DrawForRewardSystem(void* scene) {
    if (scene) static_cast<SceneVectorplay*>(scene)->Draw();
}

void SceneVectorplay::Update() {
    // The frame that takes the last count is still a black one: 30 in all.
    powerBlack = powerCountdown > 0;
    if (powerCountdown > 0) {
        --powerCountdown;
        if (movie) movie->OnResume();
    }
    // Stepping comes before drawing, so a state taken up in this frame is also the one drawn.
    StepState(FrameClockPtr->frameSeconds);
    Draw();
}

void SceneVectorplay::StepState(float dt) {
    // A requested state is taken up here, at the start of a step, so the case that asked for it
    // still finishes under the old state. Both step counters return to 0, which is why each state
    // can treat 0 as its entry; values set after a request last just until this point.
    if (requestedState != 0) {
        previousState = state;
        state = requestedState;
        requestedState = 0;
        messageStep = 0;
        step = 0;
        HostTrace::Event("SceneVectorplay::State", state);
    }
    if (powerCountdown != 0)
        dt = 0.0f;
    else
        fader.Update();
    // Ours: a game that could not be set up leaves at once, recording nothing.
    if (failed && state != 5) {
        received = false;
        Leave();
        return;
    }
    SePlayer* se = GetSePlayer();
    // Plain games play in state 1 and job games in state 10. States 2 and 3 interrupt either with
    // the guide or the quit question and can return to `previousState`; 4 shows a message and
    // leaves. Job games also use 8 for the difficulty, 6 for a guide that leads to the start in 9,
    // 11 to wait for the result text, and 12 and 13 for the result and rank windows.
    switch (state) {
    case 1:
        Play(dt);
        break;
    case 2:
        if (step == 0) {
            guide.Open();
            step = 1;
        }
        guide.Update(dt);
        guide.HandleInput(GetInputState());
        if (!guide.IsOpen()) {
            se->FadeAll(128, 0.5f);
            RequestState(previousState);
        }
        break;
    case 3:
        QuitQuestion();
        break;
    case 4:
        if (messageStep == 0) {
            GetMessageWindow()->OpenQuestion(0, 0, 0, 0, MessageTable::GetTextByLabel("MR0_0007"), 1);
            messageStep = 1;
        } else if (messageStep == 1 && !GetMessageWindow()->IsBusy()) {
            RequestState(5);
            messageStep = 2;
            Leave();
        }
        break;
    case 6:
        if (step == 0) {
            fader.FadeFromTo(ColorFromArgb(kBlack), ColorFromArgb(0), 1.0f);
            guide.Open();
            step = 1;
        } else if (step == 1) {
            if (!fader.IsFading()) step = 2;
        } else if (step == 2) {
            guide.Update(dt);
            guide.HandleInput(GetInputState());
            if (!guide.IsOpen()) {
                RequestState(9);
                step = 3;
            }
        }
        break;
    case 8:
        DifficultyState(dt);
        break;
    case 9:
        JobStart();
        break;
    case 10:
        if (step != 0) break;
        // The result is tested first, so a finished job game goes on even if START is pressed in
        // the same frame. The text is left in place because state 11 tests it again.
        if (resultText[0] != '\0') {
            RequestState(11);
        } else if (Pad::IsPressed(kPadStart) && quitEnabled) {
            RequestState(3);
        } else if (Pad::IsPressed(kPadSelect) && guideEnabled) {
            se->PlayByKey(kSelectCue);
            RequestState(2);
        } else if (received) {
            SendPadInput();
        }
        break;
    case 11:
        // Spends one step before looking at the text, even when it is already there. The quit
        // question also leads here after asking the movie for its result.
        if (step == 0) {
            step = 1;
        } else if (step == 1 && resultText[0] != '\0') {
            RequestState(12);
            step = 2;
        }
        break;
    case 12:
        ResultState(dt);
        break;
    case 13:
        RankState(dt);
        break;
    default:
        break;
    }
}

// Handles the start first, then at most one event per frame: a retry text comes before a result, a
// result before the quit and guide buttons, and pad input comes last.
void SceneVectorplay::Play(float dt) {
    SePlayer* se = GetSePlayer();
    if (!received) {
        if (movie && movie->GetState() == 3) {
            movie->SendToMovie("init_minigame", startString);
            // The movie may acknowledge within the send: a start acknowledged
            // by the last send is not given up (that would drop a game the
            // movie has begun and leave its play unrecorded).
            if (--startSendsLeft <= 0 && !received) {
                RequestState(4);
                se->FadeAll(0, 0.5f);
                received = false;
            }
        }
    }
    // Pad input waits for `ackFrames` to fall below 0. From 5 it reads 4, 3, 2, 1, 0 over five
    // acknowledged frames, and the sixth makes it -1 and already sends input. Quit and guide are
    // enabled from the first of these frames.
    if (received && ackFrames >= 0) {
        quitEnabled = guideEnabled = true;
        --ackFrames;
    }
    if (VectorplayGameData::IsGamblingGame(gameNumber)) {
        // Runs after the block above and overrides it: gambling games keep quitting off until 1.2
        // seconds have been counted, about 72 frames at 60 per second. The middle branch then
        // enables quitting once and jumps to 2.4, so later changes to the flag are left alone.
        if (quitDelay < 1.2f) {
            quitEnabled = false;
            if (ackFrames <= 0) quitDelay += dt;
        } else if (quitDelay < 2.4f) {
            quitEnabled = true;
            quitDelay = 2.4f;
        }
    }
    if (retryText[0] != '\0') {
        // A retry normally goes on in the same movie, with game 5 first keeping its category
        // bests. Once 90 percent of the movie's heap is used, the play ends through state 4
        // instead, and the retry text is parsed as the result so that it still counts.
        if (IsMovieHeapUsed(90)) {
            RequestState(4);
            se->FadeAll(0, 0.5f);
            gameData.ParseResult(gameNumber, retryText);
        } else if (gameNumber == 5) {
            gameData.KeepCategoryBests(retryText);
        }
        std::memset(retryText, 0, sizeof retryText);
    } else if (resultText[0] != '\0') {
        // Parsed before the buffer is cleared. `received` stays set through Leave, which lets
        // Finalize record the play.
        gameData.ParseResult(gameNumber, resultText);
        HostTrace::Event("SceneVectorplay::Result", resultText);
        std::memset(resultText, 0, sizeof resultText);
        Leave();
    } else if (Pad::IsPressed(kPadStart) && quitEnabled) {
        RequestState(3);
        se->FadeAll(0, 0.5f);
    } else if (Pad::IsPressed(kPadSelect) && guideEnabled) {
        RequestState(2);
        se->FadeAll(0, 0.5f);
        se->PlayByKey(kSelectCue);
    } else if (received && ackFrames < 0) {
        SendPadInput();
    }
}

void SceneVectorplay::QuitQuestion() {
    MessageWindow* window = GetMessageWindow();
    SePlayer* se = GetSePlayer();
    if (messageStep == 0) {
        window->Prepare();
        window->OpenQuestion(0, 0, 0, 0, MessageTable::GetTextByLabel("MR0_0007"), 1);
        messageStep = 1;
    } else if (messageStep == 1 && !window->IsBusy()) {
        if (window->GetChoice() == 0) {
            // Choice 0 ends the game, but the movie still has to deliver its result. A plain game
            // returns to state 1 with quit and guide off, where Play picks the text up; a job game
            // waits in state 11. Another choice resumes the state that was interrupted.
            if (movie) movie->SendToMovie("get_result", "");
            if (previousState == 1) {
                se->StopAll(30);
                RequestState(1);
                quitEnabled = guideEnabled = false;
            } else {
                RequestState(11);
                se->FadeAll(128, 0.5f);
            }
        } else {
            RequestState(previousState);
            se->FadeAll(128, 0.5f);
        }
        window->Close();
        messageStep = 2;
    }
}

// "trig" messages are sent on a press and "press" messages while a button is held. Right wins over
// left and up over down, but the two axes are independent, so a diagonal sends two arrow messages.
void SceneVectorplay::SendPadInput() {
    if (!movie) return;
    QwSFScene* m = movie.get();
    if (Pad::IsPressed(kPadCircle)) m->SendToMovie("trig", "circle");
    if (Pad::IsPressed(kPadCross)) m->SendToMovie("trig", "cross");
    if (!movie) return;  // an answer may have ended the movie
    if (Pad::IsPressedWithStick(kPadRight))
        m->SendToMovie("trig_arrow", "right");
    else if (Pad::IsPressedWithStick(kPadLeft))
        m->SendToMovie("trig_arrow", "left");
    if (Pad::IsPressedWithStick(kPadUp))
        m->SendToMovie("trig_arrow", "up");
    else if (Pad::IsPressedWithStick(kPadDown))
        m->SendToMovie("trig_arrow", "down");
    if (Pad::IsHeld(kPadCircle)) m->SendToMovie("press_button", "circle");
    if (Pad::IsHeldWithStick(kPadRight))
        m->SendToMovie("press_arrow", "right");
    else if (Pad::IsHeldWithStick(kPadLeft))
        m->SendToMovie("press_arrow", "left");
    if (Pad::IsHeldWithStick(kPadUp))
        m->SendToMovie("press_arrow", "up");
    else if (Pad::IsHeldWithStick(kPadDown))
        m->SendToMovie("press_arrow", "down");
}

void SceneVectorplay::Draw() {
    // In these states the movie is advanced by 0, so its picture stays visible but frozen behind
    // the window. State 11 is not among them, because the movie must run on to deliver its result.
    const bool hold = state == 2 || state == 3 || state == 4 || state == 5 || state == 6 || state == 12 ||
                      state == 13 || powerCountdown != 0 || powerBlack;
    if (movie) {
        Graphics::ResetState();
        Graphics::ClearScreen(7);
        MatrixStack::SetMode(2);
        Graphics::SetAmbientColor(ColorFromArgb(0xFF0000FFu));
        movie->Advance(0, 0, hold ? 0.0f : 1.0f);
        movie->Display();
    }
    VectorViewOffset[0] = VectorViewOffset[1] = 0.0f;
    if (movie) Graphics::ResetState();
    if (state == 8 && backgroundTexture) DrawTexture(0xFFFFFFFFu, backgroundTexture, 0.0f, 0.0f);
    if (state == 2 || state == 6) guide.Draw();
    if (state == 8 && step != 0 && difficultyWindow) difficultyWindow->Draw();
    if (state == 12 && resultWindow) resultWindow->Draw();
    if (state == 13 && rankWindow) rankWindow->Draw();
    fader.Draw();
    // Drawn last so that it covers the windows and the fader too; 480 by 272 is the full screen.
    if (powerCountdown >= 1 || powerBlack) DrawFilledRect(0.0f, 0.0f, 480.0f, 272.0f, kBlack);
}

// Results are recorded before anything they need is released: gameData still holds its init data
// during the commit. The movie goes before the archive it was given.
void SceneVectorplay::Finalize() {
    PowerEventsPtr->RemoveCallback(&SceneVectorplay::PowerCallback, this);
    ReleaseMovie();
    if (received && !failed) {
        gameData.Commit();
        if (VectorGameState::IsJobGame(VectorGameStatePtr, gameNumber)) {
            CommitJob();
        } else if (VectorplayGameData::IsGamblingGame(gameNumber)) {
            gameData.CommitGambling(gameNumber);
        } else {
            const int64_t stake = VectorGameStatePtr->S32(VectorGameState::kStake);
            if (stake != 0) {
                // The product is formed in 64 bits and limited to INT32_MAX either way, so its
                // negation fits an int. Three plays at a stake of 100 change the money by -300.
                int64_t charge = int64_t(gameData.GetPlays()) * stake;
                charge = std::max<int64_t>(-INT32_MAX, std::min<int64_t>(INT32_MAX, charge));
                AddMoney(PlayerDataPtr, int(-charge));
            }
        }
        // Ours: what the play won goes to the town's reward hand-out.
        int slot = 0;
        for (int i = 0; i < VectorGameState::kWonValueCount; ++i) {
            const int won = VectorGameStatePtr->S16(VectorGameState::kWonValues + 2 * size_t(i));
            // Moves on to the next empty reward slot, passing one filled in the turn before. With
            // rewards 50, 0, 0 and won values 0, 20, 30, the 20 goes to slot 1 and the 30 to slot
            // 2. Once no slot is empty, further winnings are not entered.
            while (slot < VectorGameState::kRewardCount &&
                   VectorGameStatePtr->S32(VectorGameState::kRewards + 4 * size_t(slot)) != 0)
                ++slot;
            if (won > 0 && slot < VectorGameState::kRewardCount)
                VectorGameStatePtr->SetS32(VectorGameState::kRewards + 4 * size_t(slot), won);
        }
        HostTrace::Event("SceneVectorplay::Committed", gameNumber);
    }
    archive.Close();
    archiveRef = nullptr;
    GetSoundSystem()->UnloadBanks();
    Graphics::SetClearColor(ColorFromArgb(0));
    Graphics::SetDisplayMode(1);
    ReleaseWindows();
    OperatorDeleteArray(initData);
    initData = nullptr;
    // gameData was handed this buffer in Initialize, so its pointer and size are cleared along
    // with it.
    gameData.SetInitData(nullptr, 0);
    GetRewardSystem()->SetSceneDraw(nullptr, nullptr);
}

void SceneVectorplay::ReleaseWindows() {
    // The texture pointer is just dropped, not deleted, since the texture was added to the
    // `textures` manager; the image memory belongs to this scene and is freed.
    backgroundTexture = nullptr;
    FreeAligned(backgroundImage);
    backgroundImage = nullptr;
    JobWindow* windows[3] = {rankWindow, resultWindow, difficultyWindow};
    for (JobWindow* w : windows) {
        if (!w) continue;
        w->Term();
        // Destroys each window through its base class, so JobWindow's destructor has to be virtual
        // for the derived part to run. The windows go before the layout packs below.
        w->~JobWindow();
        OperatorDelete(w);
    }
    rankWindow = nullptr;
    resultWindow = nullptr;
    difficultyWindow = nullptr;
    for (uint8_t*& pack : jobPacks) {
        OperatorDeleteArray(pack);
        pack = nullptr;
    }
    OperatorDeleteArray(guidePack);
    guidePack = nullptr;
}

OVERLAY_SCENE_CONSTRUCTOR(SceneVectorplay)
