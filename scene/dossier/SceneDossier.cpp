/*
 * Runs the enemy dossier viewer, with a stage background unless the enemy counts as a boss.
 * Initialize picks one of three asset sets, reads its packs into two arenas, builds the model on
 * them and loads the textures last. Update starts the model once the scene change is over, and
 * updates and draws it in every frame in which it exists. The model and the background id list
 * point into arena memory, so Finalize takes the model down before it releases the arenas.
 */
#include "scene/dossier/SceneDossier.h"

#include <algorithm>
#include <cstring>

#include "common/bytes/Bytes.h"
#include "host/BattleSetup.h"
#include "host/Console.h"
#include "host/FrameClock.h"
#include "host/GameData.h"
#include "host/NameHash.h"
#include "host/PackReader.h"
#include "host/PlayRecords.h"
#include "host/ResourceManager.h"
#include "host/SceneManager.h"
#include "host/OverlayModule.h"
#include "scene/common/StaticInit.h"
#include "scene/common/SceneMemory.h"

namespace {
struct AssetSet {
    const char* layoutPack;
    const char* background;  // null: no background layout
    const char* texturePack;
};
// Indexed by the set Initialize picks: 0 for bosses, 1 for stages below kSecondDistrictStage, 2
// for the remaining stages.
const AssetSet kSets[3] = {
    {"boss_cse.pack", nullptr, "boss_tex.pack"},
    {"vesmor_cse.pack", "10_17_storybattle_bg.cse", "vesmor_tex.pack"},
    {"trevask_cse.pack", "10_17_storybattle_bg_TREVASK.cse", "trevask_tex.pack"},
};
struct Keys {
    uint32_t layoutPack[3], background[3], texturePack[3];
    uint32_t dossierPack, backgroundIds;
};
Keys g_keys;

void ComputeKeys() {
    for (int i = 0; i < 3; ++i) {
        g_keys.layoutPack[i] = HashName(kSets[i].layoutPack);
        // 0 marks a set without a background. Only the boss set has none, and Initialize skips the
        // background load for bosses, so that 0 is not looked up.
        g_keys.background[i] = kSets[i].background ? HashName(kSets[i].background) : 0;
        g_keys.texturePack[i] = HashName(kSets[i].texturePack);
    }
    g_keys.dossierPack = HashName("dossier_csv");
    g_keys.backgroundIds = HashName("bg_id.bin");
}
// The id list opens with eight bytes, the first four holding the count; the 16-bit ids follow.
constexpr uint32_t kIdsHeader = 8;
}  // namespace

// Initialize uses g_keys as it finds them, so ComputeKeys has to run before the scene does.
OVERLAY_STATIC_INIT_PLAIN_EX(ComputeKeys)

SceneDossier::~SceneDossier() { Finalize(); }

// With copy set, the file goes into arena 1 byte for byte; otherwise the reader gives the size
// needed and writes its output there. The size is stored only on success, so callers test the
// returned pointer first.
const void* SceneDossier::ReadPack(uint32_t key, bool copy, uint32_t* size) {
    ResourceManager* rm = GetResourceManager();
    const void* data = rm->GetData(key);
    const uint32_t bytes = rm->GetSize(key);
    FileReader* reader = rm->GetFileReader();
    const uint32_t n = copy ? bytes : reader->BufferSize(data, bytes);
    void* buffer = (data && n) ? resources->arenas[1].Alloc(n, 4) : nullptr;
    if (!buffer) {
        HostPrintf("dossier: file 0x%08X is missing or does not fit\n", unsigned(key));
        return nullptr;
    }
    if (copy)
        std::memcpy(buffer, data, n);
    else if (!reader->Read(data, bytes, buffer, n))
        return nullptr;
    *size = n;
    return buffer;
}

void* SceneDossier::ReadTexturePack(uint32_t key, uint32_t* size) {
    ResourceManager* rm = GetResourceManager();
    const void* data = rm->GetData(key);
    const uint32_t bytes = rm->GetSize(key);
    FileReader* reader = rm->GetFileReader();
    const uint32_t n = reader->BufferSize(data, bytes);
    // Arena 0 is the large one kept for textures; the layout and dossier packs share arena 1.
    void* buffer = (data && n) ? resources->arenas[0].Alloc(n, 4) : nullptr;
    if (!buffer || !reader->Read(data, bytes, buffer, n)) {
        HostPrintf("dossier: texture pack 0x%08X is missing or does not fit\n", unsigned(key));
        return nullptr;
    }
    *size = n;
    return buffer;
}

void SceneDossier::Initialize() {
    SceneManager* scenes = GetSceneManager();
    const SceneRequest* request = scenes->GetSceneParameter();
    if (!request) return;

    resources = SceneNew<DossierResources>();
    if (!resources) return;
    resources->Init();
    PackReader reader;

    const int32_t enemy = request->GetEnemyId(1);
    if (enemy == 0) {
        scenes->EndScene(3);
        return;
    }
    boss = (enemy >= kFirstBossId && enemy <= kLastBossId) || DefendRanking::IsBoss(PlayRecordsPtr, enemy);
    const int32_t stage = BattleSetupPtr->S32(BattleSetup::kStage);
    const int set = boss ? 0 : stage < kSecondDistrictStage ? 1 : 2;

    uint32_t dossierSize = 0;
    const void* dossier = ReadPack(g_keys.dossierPack, true, &dossierSize);
    if (dossier && reader.Attach(dossier, dossierSize)) {
        const uint8_t* ids = static_cast<const uint8_t*>(reader.EntryData(g_keys.backgroundIds));
        const uint32_t idsSize = reader.EntrySize(g_keys.backgroundIds);
        // Only ids inside the entry are listed.
        const uint32_t count = (ids && idsSize >= kIdsHeader) ? ReadU32LE(ids) : 0;
        // The stored count is capped by what the entry can hold: with 20 bytes and a count of 10,
        // (20 - 8) / 2 leaves 6 ids.
        backgroundCount_ = count ? std::min(count, (idsSize - kIdsHeader) / 2) : 0;
        backgroundIds = backgroundCount_ ? ids + kIdsHeader : nullptr;
    }

    uint32_t layoutSize = 0;
    const void* layoutPack = ReadPack(g_keys.layoutPack[set], false, &layoutSize);
    // The one reader serves each pack in turn. backgroundIds is still used after this, which works
    // because the dossier copy stays in its arena.
    reader.Detach();
    if (layoutPack) reader.Attach(layoutPack, layoutSize);

    textures = Layout_CreateTextureManager(nullptr);
    if (void* memory = OperatorNew(sizeof(SceneDossierDossier))) model = new (memory) SceneDossierDossier();
    if (model) model->Setup(layoutPack, dossier, textures, boss);

    if (!boss) {
        const uint32_t key = g_keys.background[set];
        background.Load(reader.EntryData(key), reader.EntrySize(key), &textures);
        ShowBackground(stage);
    }

    uint32_t textureSize = 0;
    void* texturePack = ReadTexturePack(g_keys.texturePack[set], &textureSize);
    reader.Detach();
    if (texturePack && reader.Attach(texturePack, textureSize)) Layout_LoadPendingTextures(textures.get(), &reader);

    camera.SetPerspective(0.7853982f, 1.7647059f, 1.0f, 1000.0f);
}

void SceneDossier::ShowBackground(int32_t stage) {
    if (!backgroundIds) return;
    // A stage outside the list falls back to the first entry: with 4 ids, stage 3 picks entry 3,
    // while stage 4 or -1 picks entry 0.
    const uint32_t shown = (stage >= 0 && uint32_t(stage) < backgroundCount_) ? uint32_t(stage) : 0;
    for (uint32_t i = 0; i < backgroundCount_; ++i)
        if (CSENode* node = background.GetNodeById(ReadU16LE(backgroundIds + 2 * i))) node->SetVisible(1);
    if (CSENode* node = background.GetNodeById(ReadU16LE(backgroundIds + 2 * shown))) node->SetVisible(0);
}

void SceneDossier::Finalize() {
    if (model) {
        model->Term();
        // The model was built by placement new on OperatorNew memory, so its destructor is called
        // by hand and the memory returned separately.
        model->~SceneDossierDossier();
        OperatorDelete(model);
        model = nullptr;
    }
    SceneDelete(resources);
}

void SceneDossier::Update() {
    const float t = FrameClockPtr->frameSeconds;
    // The first call only moves on to waiting, so Start comes on the second call at the earliest,
    // or later if scenes are still changing.
    if (state == kNew) {
        state = kWaiting;
    } else if (state == kWaiting && !GetSceneManager()->IsChanging() && model) {
        model->Start(&camera, 0);
        state = kRunning;
    }
    // Nothing was set up (no request, or no enemy): no model to drive.
    if (!model) return;
    // Drawn ahead of the model so that the dossier lies over it.
    if (!boss) {
        background.Update(t);
        background.Draw();
    }
    model->Update(t);
    model->Draw();
    model->DrawPanel();
    if (DossierCameraSway* sway = DossierCameraSway::GetInstance()) sway->Update(t);
}

OVERLAY_SCENE_CONSTRUCTOR(SceneDossier)
