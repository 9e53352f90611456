/*
 * Runs the floor-staff game as a scene. Initialize unpacks the texture, layout and data packs,
 * fills the layout slots, installs the drawing, fade and sound hooks, and only then initializes
 * the game record, which works on those slots. Update advances the game first, then the layouts
 * and the fade, and draws on every call. Finalize removes the fade hook and frees the unpacked
 * buffers, while the layout slots last until the destructor.
 */
#include "scene/floorstaff/SceneFloorstaff.h"

#include <cstring>

#include "host/Console.h"
#include "host/FrameClock.h"
#include "host/Graphics.h"
#include "host/Memory.h"
#include "host/NameHash.h"
#include "host/PackReader.h"
#include "host/ResourceManager.h"
#include "host/Sound.h"
#include "host/Trace.h"
#include "scene/common/ConvSjisUtf.h"
#include "host/OverlayModule.h"
#include "scene/common/SoundBankTable.h"
#include "scene/common/StaticInit.h"
#include "scene/common/gallery/gs_util.h"
#include "scene/common/minigame/UtilFade.h"
#include "scene/common/minigame/UtilMisc.h"
#include "scene/common/minigame/UtilSound.h"
#include "scene/floorstaff/ck_layer.h"

OVERLAY_STATIC_INIT_SOUND()

OVERLAY_SCENE_CONSTRUCTOR(SceneFloorstaff)
OVERLAY_SCENE_REQUEST(SceneFloorstaff)

namespace {

const char* const kBaseTextures[] = {
    "41_00_23.gim",        "button_white.gim",    "ck_bauge.gim",        "ck_text_00.gim",      "ck_text_01.gim",
    "ck_time_bar.gim",     "ck_cha_00_00.gim",    "ck_cha_01_00.gim",    "ck_cha_00_01.gim",    "ck_cha_00_02.gim",
    "ck_cha_01_01.gim",    "ck_cha_01_02.gim",    "ck_cha_02_00.gim",    "ck_order_img_00.gim", "ck_order_img_01.gim",
    "ck_order_img_02.gim", "ck_order_img_03.gim", "ck_order_img_04.gim", "ck_order_img_05.gim"};

// Several slots may name the same entry: 8 to 12 all use ck_miss_icon.cse, and 2 and 13 both use
// ck_bg_00.cse. Each slot still loads its own CSE object, so the copies can be animated
// separately.
const char* LayoutEntry(int slot) {
    static const char* const kFirst[32] = {
        "ck_but_if.cse",     "ck_money_if.cse",  "ck_bg_00.cse",      "ck_serve_if_00.cse", "ck_result_if.cse",
        "ck_level_menu.cse", "ck_menu_bar.cse",  "ck_scr_mask.cse",   "ck_miss_icon.cse",   "ck_miss_icon.cse",
        "ck_miss_icon.cse",  "ck_miss_icon.cse", "ck_miss_icon.cse",  "ck_bg_00.cse",       "ck_bg_01.cse",
        "ck_serve_txt.cse",  "ck_strat.cse",     "ck_kaitou_end.cse", "ck_count.cse",       "ck_norma_efe.cse",
        "ck_combo.cse",      "ck_wipe_00.cse",   "ck_end.cse",        "ck_manual.cse",      "ck_common_menu.cse",
        "ck_menu_class.cse", "ck_wipe_01.cse",   "ck_but_info.cse",   "ck_rank_up.cse",     "ck_rank_clear.cse",
        "ck_peak.cse",       "ck_end2.cse"};
    return slot < 32 ? kFirst[slot] : "ck_efe_timebar.cse";  // 32..71: the press marks
}

constexpr int kBankGame11 = 26;  // "sound/game11.sgd" in the shared bank table

}  // namespace

SceneFloorstaff::SceneFloorstaff() {
    // Gives the record defined contents before Initialize, since Game() can hand it out earlier.
    std::memset(static_cast<void*>(&game_), 0, sizeof game_);
    for (FloorstaffLayoutSlot& s : layouts_) CseSlot_Construct(&s);
}

SceneFloorstaff::~SceneFloorstaff() {
    // Pairs with CseSlot_Construct in the constructor; the slots are released before the base
    // textures.
    for (FloorstaffLayoutSlot& s : layouts_) CseSlot_Destroy(&s);
    baseTextures_.reset();
}

// A null request becomes a zeroed one, which selects the variant that is not raised.
void SceneFloorstaff::SetSceneRequest(const SceneRequest* request) { request_ = request ? *request : SceneRequest{}; }

void SceneFloorstaff::Initialize() {
    HostPrintf("SceneFloorstaff::Initialize() called \n");
    TempHeap* temp = GetTempHeap();
    temp->SetActive(1);
    ResourceManager* rm = GetResourceManager();

    baseTextures_ = Layout_CreateTextureManager(nullptr);
    // This unpacked pack is temporary but is read again for each layout below, so ResourceFreeTemp
    // may run only after the layout loop.
    const void* texturePack = ResourceUnpackTemp(rm->GetDataByName("DATA_TEXTURE"), rm->GetSizeByName("DATA_TEXTURE"));
    for (const char* name : kBaseTextures) baseTextures_->AddByName(name, HashName(name));
    if (texturePack) LoadCseTexturePack(texturePack, baseTextures_, 4);

    // Unlike the texture pack, this buffer is kept in a member until Finalize; the reader below is
    // only a local view for looking up entries.
    cseBuffer_ = ResourceUnpackAlloc(rm->GetDataByName("DATA_CSE"), rm->GetSizeByName("DATA_CSE"));
    {
        PackReader cse;
        if (cseBuffer_)
            cse.Attach(cseBuffer_, ResourceUnpackedSize(rm->GetDataByName("DATA_CSE"), rm->GetSizeByName("DATA_CSE")));
        for (int i = 0; i < CK_LAYOUT_SLOTS; ++i) {
            layouts_[i].cse.reset(new CSE());
            layouts_[i].textures = Layout_CreateTextureManager(nullptr);
            const uint32_t key = HashName(LayoutEntry(i));
            // A missing entry, or a pack that failed to unpack, gives null data and size 0. Load
            // is still called, so each slot ends up with a CSE object and a texture manager.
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

    binBuffer_ = ResourceUnpackAlloc(rm->GetDataByName("DATA_BIN"), rm->GetSizeByName("DATA_BIN"));
    {
        PackReader bin;
        if (binBuffer_)
            bin.Attach(binBuffer_, ResourceUnpackedSize(rm->GetDataByName("DATA_BIN"), rm->GetSizeByName("DATA_BIN")));
        // Null is passed when the data pack could not be unpacked, so the converter's setup runs
        // in either case.
        ck_Util_InitConvSjisUtf(bin.IsAttached() ? &bin : nullptr);
    }
    ResourceFreeTemp();

    gs_Util_Reset();
    gs_Fade_Init();
    ck_SetBaseTextures(baseTextures_);
    FloorstaffDraw_InstallCallbacks();
    // The shared fade code paints through this game's rectangle fill; Finalize must take the hook
    // back out when the scene ends.
    Util_SetFadeFill(FloorstaffDraw_FillRect);
    ck_InstallSoundTables();

    temp->SetActive(0);
    GetSoundSystem()->LoadBank(HashName(kSoundBankNames[kBankGame11]), kSoundBankNames[kBankGame11]);

    FloorstaffGame_Init(&game_, layouts_, CK_LAYOUT_SLOTS);
    // After Init, which clears the whole record.
    game_.raised = request_.arg[0] != 0 ? 1 : 0;
    HostTrace::Event("Floorstaff::Start", game_.raised, game_.startRank);
}

void SceneFloorstaff::Update() {
    SceneManager* mgr = GetSceneManager();
    // During a scene change neither the game, the layouts nor the fade advances, but the drawing
    // below still runs.
    if (!mgr->IsChanging()) {
        // Tested before the update, so a game that finishes in one frame is still drawn in that
        // frame and the scene ends on the next call that is not in a change.
        if (FloorstaffGame_IsFinished(&game_)) {
            mgr->EndScene(3);
        } else {
            // The game updates even while suspended. As the window flag is read afterwards,
            // opening the window freezes the other layouts and the fade in that same frame, and
            // closing it releases them just as promptly.
            FloorstaffGame_Update(&game_);
            // Behind the suspend window everything else stands still.
            if (game_.suspend.open) {
                Util_CseUpdate(layouts_[CK_L_COMMON_MENU].cse);
            } else {
                // All 72 every frame: the step is read once, not per layout.
                const float seconds = FrameClockPtr->frameSeconds;
                for (FloorstaffLayoutSlot& s : layouts_)
                    if (s.cse) s.cse->Update(seconds);
                Util_UpdateFade();
            }
        }
    }
    // The value is alpha, red, green, blue: opaque, with red 0x40, green 0x20 and blue 0.
    Graphics::SetClearColor(ColorFromArgb(0xFF402000u));
    Graphics::ClearScreen(23);
    FloorstaffGame_Draw(&game_);
    // Drawn last so that the fade covers the whole game picture.
    Util_DrawFade();
}

// Undoes what Initialize set up outside the scene's own members. The layout slots and
// baseTextures_ are not reset here; the destructor does that.
void SceneFloorstaff::Finalize() {
    Util_SetFadeFill(nullptr);
    Util_StopBgm();
    ResourceFree(binBuffer_);
    binBuffer_ = nullptr;
    ResourceFree(cseBuffer_);
    cseBuffer_ = nullptr;
    Util_FreeConvSjisUtf();
    ck_ReleaseBaseTextures();
}
