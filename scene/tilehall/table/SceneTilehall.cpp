/*
 * Runs one mahjong game as a scene. Initialize unpacks textures, effect layouts and win tables,
 * hooks the records block up to the table layer, and creates the game main task from the request's
 * first argument. Update then waits a few frames, steps the task and draws it on every frame,
 * while SceneChange watches the task for a dropped link, the end of the game or a network error.
 * Finalize undoes the hooks and frees the buffers; the texture and layout references stay until
 * the destructor. The request has to be set before Initialize, which picks mode and music from it.
 */
#include "scene/tilehall/table/SceneTilehall.h"

#include <cstring>

#include "host/Adhoc.h"
#include "host/AdhocLobby.h"
#include "host/NetState.h"
#include "host/Console.h"
#include "host/GameData.h"
#include "host/PlayRecords.h"
#include "host/Graphics.h"
#include "host/Memory.h"
#include "host/NameHash.h"
#include "host/NetExchange.h"
#include "host/PackReader.h"
#include "host/ResourceManager.h"
#include "host/Sound.h"
#include "host/Trace.h"
#include "host/Types.h"
#include "host/OverlayModule.h"
#include "scene/common/StaticInit.h"
#include "scene/common/minigame/UtilDraw.h"
#include "scene/common/minigame/UtilFade.h"
#include "scene/common/minigame/UtilPad.h"
#include "scene/common/minigame/UtilSound.h"
#include "scene/tilehall/engine/mj_cpu.h"
#include "scene/tilehall/engine/mj_random.h"
#include "scene/tilehall/parlour/ParlourShell.h"
#include "scene/tilehall/parlour/mj_kit_tables.h"
#include "scene/tilehall/parlour/mj_net_game.h"
#include "scene/tilehall/parlour/mj_save_system.h"
#include "scene/tilehall/table/TableHelpers.h"
#include "scene/tilehall/table/TableDraw.h"

OVERLAY_STATIC_INIT_SOUND()

OVERLAY_SCENE_CONSTRUCTOR(SceneTilehall)
OVERLAY_SCENE_REQUEST(SceneTilehall)

namespace {

// The position in this list is the index into layouts_ and layoutTextures_, and GameMain_Create is
// handed layouts_ as an array, so reordering names changes which layout the game finds at an
// index. The order inside the pack does not matter, since entries are looked up by name hash.
const char* const kEffectEntries[MJ_EFFECT_LAYOUTS] = {
    "mj_tai_efe_agahai.cse",  "mj_tai_efe_agamoji.cse", "mj_tai_efe_agari.cse",      "mj_tai_efe_kyoku.cse",
    "mj_tai_efe_naki.cse",    "mj_tai_efe_ryukyoku.cse", "mj_tai_efe_richi.cse",     "mj_tai_efe_spryukyoku.cse",
    "mj_rank_efe.cse",        "mj_rank_bonus.cse",      "mj_tai_teban_mk.cse",       "mj_tai_efe_wareme.cse",
    "mj_tai_efe_shuuju.cse",  "mj_tai_tobi.cse",        "mj_tai_efe_sutehaiact.cse", "mj_tai_efe_kyouda.cse",
    "mj_manual.cse"};

// The closing nullptr ends the loop in Initialize that registers these names; new names go before
// it.
const char* const kTextureNames[] = {"mj_tai_bg.gim",        "mj_4444_obj_01.gim",  "mj_yaku_rank.gim",
                                     "mj_game_mah_pai01.gim", "mj_hanyou_obj_00.gim", "mj_kekka_obj.gim",
                                     "mj_tenkeisan_obj.gim", "mj_tai_keikoust.gim", "mj_tai_num_00.gim",
                                     "mj_cmark_nan.gim",     nullptr};

// This many bytes are copied into statsSnapshot_ and back, so the array in the header must be at
// least this long.
constexpr size_t kStatsSize = MiniGameRecords::kMahjongStatsSize;

// The scene's trace hook: load progress and the win tables' sizes go nowhere.
void SceneTrace(const char*, ...) {}

struct KindRow {
    int mode, track, nextScene, nextParam;
};
// Maps the request's first argument to game mode, music and the scene that follows. For example 3
// gives the league mode and then scene 134 with parameter 0, while 1 returns to scene 131 with
// parameter 1. Values other than 1 to 3 count as a free game.
KindRow KindOf(int param1) {
    switch (param1) {
    case 1: return {GAMEMAIN_NET_HOST, MJ_BGM_FREE, 131, 1};
    case 2: return {GAMEMAIN_NET_GUEST, MJ_BGM_FREE, 131, 2};
    case 3: return {GAMEMAIN_LEAGUE, MJ_BGM_RANKING, 134, 0};
    default: return {GAMEMAIN_FREE, MJ_BGM_FREE, 131, 0};
    }
}

}  // namespace

// The default request is a free game, used when no request is set. The task and table blocks are
// cleared as raw bytes, so their types must remain ones for which all-zero bytes are a valid
// start.
SceneTilehall::SceneTilehall() : request_{kSceneId, {0, 0, 0}} {
    std::memset(static_cast<void*>(&main_), 0, sizeof main_);
    std::memset(static_cast<void*>(&table_), 0, sizeof table_);
    std::memset(statsSnapshot_, 0, sizeof statsSnapshot_);
}

SceneTilehall::~SceneTilehall() {
    for (TextureManagerRef& t : layoutTextures_) t.reset();
    for (CseRef& l : layouts_) l.reset();
    textures_.reset();
    FreeWinTables();  // only when Finalize did not run
}

// A null request leaves the current one in place.
void SceneTilehall::SetSceneRequest(const SceneRequest* request) {
    if (request) request_ = *request;
}

// A scripted match is played as a free game whatever the request says, matching what Initialize
// passes to GameMain_Create.
int SceneTilehall::GameKindMode() const { return eventMatch_ ? GAMEMAIN_FREE : KindOf(request_.arg[0]).mode; }

// Copies one pack entry into a new buffer of exactly `size` bytes. Both failures return before
// *out is written, so the caller's pointer keeps its old value and nothing needs freeing here. On
// success the caller owns the buffer.
bool SceneTilehall::LoadWinTable(const PackReader& bin, const char* name, uint8_t** out, uint32_t size) {
    const uint32_t key = HashName(name);
    const void* entry = bin.EntryData(key);
    const uint32_t entrySize = bin.EntrySize(key);
    if (!entry || entrySize == 0) {
        HostPrintf("SceneTilehall: \"%s\" is missing from DATA_BIN\n", name);
        return false;
    }
    uint8_t* buffer = static_cast<uint8_t*>(OperatorNewArray(size));
    if (!buffer) {
        HostPrintf("SceneTilehall: no memory for \"%s\"\n", name);
        return false;
    }
    // The tables are exactly their buffers' sizes; a longer entry is cut.
    std::memset(buffer, 0, size);
    // A shorter entry still succeeds: with size 10000 and an entry of 9000 bytes, the last 1000
    // stay zero from the clearing above.
    std::memcpy(buffer, entry, entrySize < size ? entrySize : size);
    *out = buffer;
    SceneTrace("%s %u\n", name, entrySize);
    return true;
}

// The engine is given null tables first, so it never holds pointers to freed memory. Clearing both
// members lets the destructor call this again after Finalize without freeing a buffer twice.
void SceneTilehall::FreeWinTables() {
    mahjong_set_atbl(nullptr, nullptr);
    OperatorDeleteArray(winTable1_);
    OperatorDeleteArray(winTable2_);
    winTable1_ = winTable2_ = nullptr;
}

void SceneTilehall::Initialize() {
    TempHeap* temp = GetTempHeap();
    temp->SetActive(1);
    ResourceManager* rm = GetResourceManager();
    mj_UseKitTables();
    // The table's three resources, when the disc has them, are needed whole.
    static const char* const kResources[] = {"DATA_TEXTURE", "DATA_CSE", "DATA_BIN"};
    ParlourShell_RefuseEmpty("SceneTilehall", kResources, 3);
    mj_TableDraw_ReserveRuns();

    textures_ = Layout_CreateTextureManager(nullptr);
    // This unpacked copy is temporary: the shared set and each effect layout's own set load from
    // it, so ResourceFreeTemp may only come after the layout loop.
    const void* texturePack = ResourceUnpackTemp(rm->GetDataByName("DATA_TEXTURE"), rm->GetSizeByName("DATA_TEXTURE"));
    // The textures are a pack: one that is not is refused (the reader names it).
    if (texturePack &&
        !PackReader().Attach(texturePack,
                             ResourceUnpackedSize(rm->GetDataByName("DATA_TEXTURE"), rm->GetSizeByName("DATA_TEXTURE"))))
        texturePack = nullptr;
    // The common set names its textures before the pack fills them.
    for (const char* const* name = kTextureNames; *name; ++name) textures_->AddByName(*name, HashName(*name));
    LoadCseTexturePack(texturePack, textures_, 4);

    // Unlike the texture pack, this buffer is kept in a member until Finalize frees it.
    cseBuffer_ = ResourceUnpackAlloc(rm->GetDataByName("DATA_CSE"), rm->GetSizeByName("DATA_CSE"));
    {
        PackReader cse;
        if (cseBuffer_)
            cse.Attach(cseBuffer_, ResourceUnpackedSize(rm->GetDataByName("DATA_CSE"), rm->GetSizeByName("DATA_CSE")));
        for (int i = 0; i < MJ_EFFECT_LAYOUTS; ++i) {
            layouts_[i].reset(new CSE());
            layoutTextures_[i] = Layout_CreateTextureManager(nullptr);
            const uint32_t key = HashName(kEffectEntries[i]);
            layouts_[i]->Load(cse.EntryData(key), cse.EntrySize(key), &layoutTextures_[i]);
            LoadCseTexturePack(texturePack, layoutTextures_[i], 4);
        }
    }
    ResourceFreeTemp();

    binBuffer_ = ResourceUnpackAlloc(rm->GetDataByName("DATA_BIN"), rm->GetSizeByName("DATA_BIN"));
    {
        PackReader bin;
        if (binBuffer_)
            bin.Attach(binBuffer_, ResourceUnpackedSize(rm->GetDataByName("DATA_BIN"), rm->GetSizeByName("DATA_BIN")));
        // The tables are used as a pair. If the first fails the second is not tried, and if only
        // the second fails the else branch frees the first, so the engine gets both or neither.
        const bool ok = LoadWinTable(bin, "atbl1.bin", &winTable1_, kWinTable1Size) &&
                        LoadWinTable(bin, "atbl2.bin", &winTable2_, kWinTable2Size);
        if (ok) {
            mahjong_set_atbl(winTable1_, winTable2_);
            HostTrace::Event("SceneTilehall::WinTables", kWinTable1Size, kWinTable2Size);
        } else {
            FreeWinTables();  // the computer players then value without the tables
        }
    }

    Util_ResetFade();
    Util_SetTextureManager(textures_);
    temp->SetActive(0);

    SoundSystem* sound = GetSoundSystem();
    sound->LoadBank(kSoundBankNames[kBankMahjong], "sound/se_ming_mahjong.sgd");
    sound->LoadBank(kSoundBankNames[kBankVoiceMahjong], "sound/voice_ming_mahjong_all.sgd");

    // The table layer writes the seats' names into the block; seating keeps
    // the display seat there for the table dump.
    mj_Tilehall_SetNameSlots(MiniGameRecordsPtr->Bytes(MiniGameRecords::kMahjongNameSlots,
                                                       4 * MiniGameRecords::kMahjongNameSlotSize));
    mj_Tilehall_SetDisplaySeatSlot(MiniGameRecordsPtr->Bytes(MiniGameRecords::kMahjongDisplaySeat, 4));

    // A scripted match must leave the player's statistics as they were: they are copied here
    // before play and written back in Finalize.
    eventMatch_ = MiniGameRecords::IsScriptedMahjong(MiniGameRecordsPtr);
    if (eventMatch_) {
        std::memcpy(statsSnapshot_, MiniGameRecordsPtr->Bytes(MiniGameRecords::kMahjongStats, kStatsSize), kStatsSize);
        Util_PlayBgm(MJ_BGM_FREE);
        GameMain_Create(&main_, GAMEMAIN_FREE, &table_, layouts_);
    } else {
        const KindRow kind = KindOf(request_.arg[0]);
        // The network menu opens the session before the table; a table
        // opened as host or guest without it (the runner's start over the
        // link) opens it here. A session already open is left as it is.
        if ((kind.mode == GAMEMAIN_NET_HOST || kind.mode == GAMEMAIN_NET_GUEST) && GetNetLink()->inUse &&
            !mj_MahjongNetGame_IsInitialized()) {
            MahjongNetGame::Initialize();
            MahjongNetGame::SetNickname();
        }
        Util_PlayBgm(kind.track);
        GameMain_Create(&main_, kind.mode, &table_, layouts_);
    }
    // Update advances the state from here: 1 is the wait before play, 2 is play.
    loading_ = 1;
    settle_ = 0;
    partsLookedUp_ = false;
}

// While a scene change is under way the game, its fade and the wait stand still, but the picture
// is still drawn. The fade goes on last so that it covers the table.
void SceneTilehall::Update() {
    SceneManager* mgr = GetSceneManager();
    Util_UpdateButtonHold();
    if (!mgr->IsChanging()) {
        if (loading_ == 1) {
            // The wait takes three frames outside a scene change: settle_ goes 0 to 1, then 1 to
            // 2, and the third frame switches loading_ to 2. The game's first step therefore comes
            // on the fourth.
            if (settle_ < 2) {
                ++settle_;
            } else {
                settle_ = 0;
                loading_ = 2;
            }
        } else if (loading_ == 2) {
            // The checks run before the step, so an end reached in this frame's step is acted on
            // in the next frame, and a finished task is not stepped again.
            SceneChange();
            if (!GameMain_IsFinished(&main_)) GameMain_Step(&main_);
        }
        Util_LayerHook(0);
        Util_LayerHook(1);
        Util_UpdateFade();
    }
    Graphics::SetClearColor(ColorFromArgb(0xff000000u));
    Graphics::ClearScreen(23);
    GameMain_Draw(&main_);
    Util_DrawFade();
    // The game's first step asks for every effect part, and the host makes
    // a part at its first ask: the three frames of the wait ask for them
    // (~70 parts, ~280 instructions each).
    if (loading_ != 0 && !partsLookedUp_) partsLookedUp_ = LookUpEffectParts(&main_, 25);
}

// The order of the checks matters: a dropped link is handled before a finished game, so it ends
// the scene without pushing the follow-up scene.
void SceneTilehall::SceneChange() {
    SceneManager* mgr = GetSceneManager();
    if (mgr->IsChanging()) return;
    if (GameMain_IsNetDropped(&main_)) {
        EndNetworkMode(1);
        ResetMahjongNetData(MiniGameRecordsPtr);
        mgr->EndScene(3);
        return;
    }
    if (GameMain_IsFinished(&main_)) {
        // A scripted match pushes no scene of its own and just ends this one.
        if (!eventMatch_) {
            const KindRow kind = KindOf(request_.arg[0]);
            const SceneRequest next = {kind.nextScene, {kind.nextParam, 0, 0}};
            mgr->PushScene(&next);
        }
        mgr->EndScene(3);
        return;
    }
    // A network error alone does not end the scene: networking is switched off, the network data
    // reset, and the task goes on being stepped.
    if (GameMain_HasNetError(&main_)) {
        NetState::SetActive(NetStatePtr, 0);
        ResetMahjongNetData(MiniGameRecordsPtr);
    }
}

void SceneTilehall::Finalize() {
    if (eventMatch_)
        std::memcpy(MiniGameRecordsPtr->Bytes(MiniGameRecords::kMahjongStats, kStatsSize), statsSnapshot_, kStatsSize);
    Util_StopBgm();
    ResourceFree(cseBuffer_);
    ResourceFree(binBuffer_);
    cseBuffer_ = binBuffer_ = nullptr;
    FreeWinTables();
    // Both slots point into the records block; clearing them keeps the table layer from writing
    // there once the scene is over.
    mj_Tilehall_SetNameSlots(nullptr);
    mj_Tilehall_SetDisplaySeatSlot(nullptr);
    Util_ReleaseTextureManager();
}
