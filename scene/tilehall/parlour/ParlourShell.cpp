/*
 * Brings a parlour scene's resources in and out and gives its frame the shared clear and link
 * check. Load unpacks the texture pack into temporary memory, fills the scene's own texture set
 * and one set per layout from it, and then unpacks the packs that stay allocated. The scene
 * finishes its set-up between Load and Start, which bracket the time the temporary heap is active.
 * Release undoes the kit's side and frees the kept packs, leaving the texture references to the
 * scene.
 */
#include "scene/tilehall/parlour/ParlourShell.h"

#include "host/Console.h"
#include "host/GameData.h"
#include "host/Graphics.h"
#include "host/Memory.h"
#include "host/NameHash.h"
#include "host/NetExchange.h"
#include "host/NetState.h"
#include "host/PackReader.h"
#include "host/ResourceManager.h"
#include "scene/common/minigame/UtilDraw.h"
#include "scene/common/minigame/UtilFade.h"
#include "scene/common/minigame/UtilSound.h"
#include "scene/tilehall/parlour/MhScene.h"
#include "scene/tilehall/parlour/mj_conv_sjis_utf.h"
#include "scene/tilehall/parlour/mj_kit_tables.h"
#include "scene/tilehall/parlour/mj_net_game.h"

// A resource that is absent is passed over, as is one with a size; only one that is found with
// size 0 is reported. The loop goes on after a report, so several empty ones each get their own
// message.
void ParlourShell_RefuseEmpty(const char* who, const char* const* names, int count) {
    const ResourceManager* rm = GetResourceManager();
    for (int i = 0; i < count; ++i) {
        if (!rm->GetDataByName(names[i]) || rm->GetSizeByName(names[i]) != 0) continue;
        const char* pack = rm->GetOriginByName(names[i]);
        HostError("%s: \"%s\" of %s is empty", who, names[i], pack ? pack : "the scene's pack");
    }
}

void ParlourShell_Load(ParlourResources* r, const char* const* textureNames, int textureCount, LayoutSlot* layouts,
                       const char* const* layoutNames, int layoutCount) {
    GetTempHeap()->SetActive(1);
    ResourceManager* rm = GetResourceManager();
    mj_UseKitTables();
    // The layouts' pack only when the scene has layouts.
    static const char* const kResources[] = {"DATA_TEXTURE", "DATA_BIN", "DATA_CSE"};
    // DATA_CSE stands last in the list, so a count of 2 leaves it out for a scene without layouts.
    ParlourShell_RefuseEmpty("ParlourShell", kResources, layoutCount > 0 ? 3 : 2);

    r->textures = Layout_CreateTextureManager(nullptr);
    for (int i = 0; i < textureCount; ++i) r->textures->AddByName(textureNames[i], HashName(textureNames[i]));
    const void* texturePack = ResourceUnpackTemp(rm->GetDataByName("DATA_TEXTURE"), rm->GetSizeByName("DATA_TEXTURE"));
    LoadCseTexturePack(texturePack, r->textures, 4);

    r->layouts = layouts;
    r->layoutCount = layoutCount;
    if (layoutCount > 0) {
        r->cseBuffer = ResourceUnpackAlloc(rm->GetDataByName("DATA_CSE"), rm->GetSizeByName("DATA_CSE"));
        PackReader cse;
        // If unpacking gave null the reader stays unattached, and the loop below still creates
        // every slot's CSE and texture set.
        if (r->cseBuffer)
            cse.Attach(r->cseBuffer,
                       ResourceUnpackedSize(rm->GetDataByName("DATA_CSE"), rm->GetSizeByName("DATA_CSE")));
        for (int i = 0; i < layoutCount; ++i) {
            layouts[i].cse.reset(new CSE());
            layouts[i].textures = Layout_CreateTextureManager(nullptr);
            const uint32_t key = HashName(layoutNames[i]);
            layouts[i].cse->Load(cse.EntryData(key), cse.EntrySize(key), &layouts[i].textures);
            LoadCseTexturePack(texturePack, layouts[i].textures, 4);
        }
    }
    // The layouts' texture sets read the temporary pack too: released only
    // once the last of them has taken its textures.
    ResourceFreeTemp();

    // Kept allocated until ParlourShell_Release, like the layout pack; the reader on it lasts just
    // for this block.
    r->binBuffer = ResourceUnpackAlloc(rm->GetDataByName("DATA_BIN"), rm->GetSizeByName("DATA_BIN"));
    {
        PackReader bin;
        if (r->binBuffer)
            bin.Attach(r->binBuffer,
                       ResourceUnpackedSize(rm->GetDataByName("DATA_BIN"), rm->GetSizeByName("DATA_BIN")));
        mj_ConvSjisUtf_Init(&bin);
    }
    Util_ResetFade();
    Util_SetTextureManager(r->textures);
}

void ParlourShell_Start() {
    GetTempHeap()->SetActive(0);
    Util_PlayBgm(MJ_BGM_MENU);
}

// r->textures and the layout slots are not touched here: the menu scenes drop them in their
// destructors. The buffer pointers are set to null so that none is left pointing at freed memory.
void ParlourShell_Release(ParlourResources* r) {
    Util_StopBgm();
    Util_ReleaseTextureManager();
    ResourceFree(r->cseBuffer);
    ResourceFree(r->binBuffer);
    r->cseBuffer = r->binBuffer = nullptr;
    mj_ConvSjisUtf_Term();
}

void ParlourShell_ClearScreen() {
    Graphics::SetClearColor(ColorFromArgb(0xFFA00000u));
    Graphics::ClearScreen(23);
}

bool ParlourShell_NetLinkLost() {
    // This runs the session's update as well as asking about it, so it belongs once in a frame.
    // Results other than 1 count as no failure.
    if (MahjongNetGame::Update() != 1) return false;
    NetState::SetActive(NetStatePtr, 0);
    ResetMahjongNetData(MiniGameRecordsPtr);
    return true;
}
