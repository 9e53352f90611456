/*
 * Loads the textures, layouts and sounds of the shooting game, lends them to the game and utility
 * modules as raw pointers or shared managers, and drives the game frame by frame. Initialize
 * unpacks the three packs and hands the results over; Update steps the game, the music watchdog
 * and the fade, then draws. Finalize takes the borrowed pointers back before it frees the buffers,
 * so its order matters as much as that of loading.
 */
#include "scene/targetrange/SceneTargetrange.h"

#include <boost/shared_ptr.hpp>
#include <cstring>

#include "host/Console.h"
#include "host/Graphics.h"
#include "host/Memory.h"
#include "host/NameHash.h"
#include "host/PackReader.h"
#include "host/ResourceManager.h"
#include "host/SceneManager.h"
#include "host/Sound.h"
#include "host/OverlayModule.h"
#include "scene/common/StaticInit.h"
#include "scene/common/minigame/UtilFade.h"

OVERLAY_STATIC_INIT_SOUND()

OVERLAY_SCENE_CONSTRUCTOR(SceneTargetrange)

namespace {

const char* const kBaseTextures[] = {
    "gs_efe_blk_0_0.gim", "gs_efe_blk_0_1.gim", "gs_efe_blk_0_2.gim", "gs_efe_blk_0_3.gim", "gs_efe_blk_0_4.gim",
    "gs_enemy_00.gim",    "gs_enemy_01.gim",    "gs_enemy_02.gim",    "gs_enemy_03.gim",    "gs_enemy_04.gim",
    "gs_enemy_05.gim",    "gs_enemy_06.gim",    "gs_enemy_side.gim",  "gs_enemy_std.gim",   "gs_item_00.gim",
    "gs_num.gim",         "gs_font_l.gim",      "gs_tama_num.gim",    "gs_btif.gim",        "gs_reload.gim"};

const char* const kLayoutEntries[GS_CSE_LAYOUTS] = {
    "gs_title.cse",       "gs_gunsite.cse", "gs_battle_if.cse",     "gs_efe_hit_0.cse",
    "gs_results.cse",     "gs_name.cse",    "gs_ranking.cse",       "gs_gameover.cse",
    "gs_damage.cse",      "gs_common_menu.cse", "gs_manual.cse",    "gs_st3_doorblk.cse",
    "gs_end_0.cse",       "gs_menu_bar.cse", "gs_atk_efe.cse",      "gs_wait.cse"};

// The position here is also the index into soundData_ and soundSizes_; entry 0 is the one
// registered as a sound bank, both at load and when music is restored.
const char* const kSoundEntries[4] = {"game12.sgd", "gs_bgm_OP.sgd", "gs_bgm_battle.sgd", "gs_amb.sgd"};

constexpr int kBankGame12 = 27;  // "sound/game12.sgd" in the shared bank table

}  // namespace

SceneTargetrange::SceneTargetrange() { std::memset(static_cast<void*>(&game_), 0, sizeof game_); }

// The layout slots let go of their texture managers before the base textures do, the same order in
// which the members would be destroyed.
SceneTargetrange::~SceneTargetrange() {
    stageTextures_.reset();
    for (GsCseSlot& s : bgLayouts_) s = GsCseSlot();
    for (GsCseSlot& s : layouts_) s = GsCseSlot();
    baseTextures_.reset();
}

void SceneTargetrange::Initialize() {
    HostPrintf("SceneTargetrange::Initialize() called \n");
    TempHeap* temp = GetTempHeap();
    temp->SetActive(1);
    ResourceManager* rm = GetResourceManager();

    baseTextures_ = Layout_CreateTextureManager(nullptr);
    stageTextures_ = Layout_CreateTextureManager(nullptr);

    // This pack lives in temporary storage until ResourceFreeTemp, so every LoadCseTexturePack
    // call has to come before that line.
    const void* texturePack = ResourceUnpackTemp(rm->GetDataByName("DATA_TEXTURE"), rm->GetSizeByName("DATA_TEXTURE"));
    for (const char* name : kBaseTextures) baseTextures_->AddByName(name, HashName(name));
    if (texturePack) LoadCseTexturePack(texturePack, baseTextures_, 4);

    // Unlike the texture pack, this buffer stays allocated until Finalize, after the layouts have
    // been loaded from it.
    cseBuffer_ = ResourceUnpackAlloc(rm->GetDataByName("DATA_CSE"), rm->GetSizeByName("DATA_CSE"));
    {
        PackReader cse;
        if (cseBuffer_)
            cse.Attach(cseBuffer_, ResourceUnpackedSize(rm->GetDataByName("DATA_CSE"), rm->GetSizeByName("DATA_CSE")));
        // A missing entry still gets a CSE object and a texture manager, loaded with null and size
        // 0, so slot numbers keep matching kLayoutEntries.
        for (int i = 0; i < GS_CSE_LAYOUTS; ++i) {
            layouts_[i].cse.reset(new CSE());
            layouts_[i].textures = Layout_CreateTextureManager(nullptr);
            const uint32_t key = HashName(kLayoutEntries[i]);
            const void* data = cse.IsAttached() ? cse.EntryData(key) : nullptr;
            const uint32_t size = data ? cse.EntrySize(key) : 0;
            // The entry's address printed with %d is undefined (and differs run to
            // run): the line gives 1 for a found entry, 0 for a missing one.
            HostPrintf("GetData %d GetSize %d \n", data ? 1 : 0, int(size));
            layouts_[i].cse->Load(data, size, &layouts_[i].textures);
            if (texturePack) LoadCseTexturePack(texturePack, layouts_[i].textures, 4);
        }
    }
    ResourceFreeTemp();

    soundPack_ = ResourceUnpackAlloc(rm->GetDataByName("DATA_SOUND"), rm->GetSizeByName("DATA_SOUND"));
    {
        PackReader sound;
        if (soundPack_)
            sound.Attach(soundPack_,
                         ResourceUnpackedSize(rm->GetDataByName("DATA_SOUND"), rm->GetSizeByName("DATA_SOUND")));
        for (int i = 0; i < 4; ++i) {
            const uint32_t key = HashName(kSoundEntries[i]);
            const uint32_t size = sound.IsAttached() ? sound.EntrySize(key) : 0;
            // A missing entry leaves its slot at null and size 0, and the remaining sounds still
            // load.
            if (size == 0) continue;
            // The scene owns this copy, which makes it independent of the pack it came from;
            // Finalize frees it.
            soundData_[i] = static_cast<uint8_t*>(OperatorNewArray(size));
            if (!soundData_[i]) continue;
            std::memset(soundData_[i], 0, size);
            std::memcpy(soundData_[i], sound.EntryData(key), size);
            soundSizes_[i] = size;
        }
    }

    gs_Util_Reset();
    gs_Fade_Init();
    gs_Util_SetBaseTextures(baseTextures_);
    gs_Util_InstallDrawCallbacks();
    gs_Util_SetStageTextures(stageTextures_);
    gs_Util_InstallSoundTables();
    gs_Util_SetGameData(&game_.stage, &game_.course);

    temp->SetActive(0);
    SoundSystem* system = GetSoundSystem();
    system->UnloadBanks();
    system->AddBankFromMemory(HashName(kSoundBankNames[kBankGame12]), soundData_[0], 0);
    gs_Util_SetMusicData(soundData_, soundSizes_);

    gs_TargetrangeGame_Init(&game_);
    gs_TargetrangeGame_SetLayouts(&game_, layouts_);
    gs_TargetrangeGame_SetBgLayouts(&game_, bgLayouts_);
}

// The position is sampled on each call while music plays, but the check runs on every 121st: the
// countdown returns 120 times on its way from 120 to 0, and the next call reloads it and looks at
// the player.
void SceneTargetrange::UpdateSound() {
    StreamPlayer* player = GetStreamPlayer();
    // Sampling stops with the music, so after an unexpected stop this still holds the last known
    // position to resume from.
    if (player->IsPlaying()) musicPosition_ = player->GetPosition(0);
    if (musicCheck_ > 0) {
        --musicCheck_;
        return;
    }
    musicCheck_ = kMusicCheckFrames;
    if (player->IsPlaying()) return;
    HostPrintf("UpdateSound bgm not play\n");
    const int current = gs_Util_GetCurrentMusic();
    HostPrintf("UpdateSound curBgm %d\n", current);
    if (current < 0) return;  // a stop the game asked for
    HostPrintf("UpdateSound restore\n");
    SoundSystem* system = GetSoundSystem();
    system->UnloadBanks();
    system->AddBankFromMemory(HashName(kSoundBankNames[kBankGame12]), soundData_[0], 0);
    gs_Util_RestartMusic(current, musicPosition_);
}

void SceneTargetrange::Update() {
    SceneManager* mgr = GetSceneManager();
    // During a scene change the game, watchdog and fade stand still, but drawing goes on, so the
    // last state stays on screen.
    if (!mgr->IsChanging()) {
        if (gs_TargetrangeGame_IsExitRequested(&game_)) {
            mgr->EndScene(3);
        } else {
            gs_TargetrangeGame_Update(&game_);
            UpdateSound();
            Util_UpdateFade();
        }
    }
    Graphics::SetClearColor(ColorFromArgb(0xFF402000u));
    Graphics::ClearScreen(23);
    gs_TargetrangeGame_Draw(&game_);
    gs_Fade_Draw();
}

void SceneTargetrange::Finalize() {
    gs_TargetrangeGame_Release(&game_);
    gs_Util_StopAllSe();
    gs_Util_StopMusic();
    // The sound system may still read the banks and the stream its buffers:
    // both let go of them before they are freed.
    GetSoundSystem()->UnloadBanks();
    GetStreamPlayer()->CloseAll();
    // The utility module was given these two arrays in Initialize and must forget them before
    // their contents are freed.
    gs_Util_SetMusicData(nullptr, nullptr);
    for (int i = 0; i < 4; ++i) {
        OperatorDeleteArray(soundData_[i]);
        // Initialize skips missing entries without writing their slots, so stale pointers or sizes
        // would survive into another run if they were not cleared here.
        soundData_[i] = nullptr;
        soundSizes_[i] = 0;
    }
    ResourceFree(soundPack_);
    soundPack_ = nullptr;
    ResourceFree(cseBuffer_);
    cseBuffer_ = nullptr;
    gs_Util_ReleaseBaseTextures();
    gs_Util_ReleaseStageTextures();
}
