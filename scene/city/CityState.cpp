#include "scene/city/CityState.h"

#include <cstdio>

#include "host/Adhoc.h"
#include "host/CityState.h"
#include "host/Console.h"
#include "host/GameData.h"
#include "host/NetState.h"
#include "host/PlayRecords.h"
#include "host/Memory.h"
#include "host/MessageWindow.h"
#include "host/NameHash.h"
#include "host/ObjectManager.h"
#include "host/ResourceManager.h"
#include "host/SceneSwitch.h"
#include "host/Sound.h"
#include "host/Trace.h"
#include "scene/city/CDossierCommon.h"
#include "scene/city/CityArenas.h"
#include "scene/city/CityResourceNames.h"
#include "scene/city/CityStub.h"
#include "scene/city/character/CDossierNet.h"
#include "scene/city/character/PlayerTypeBMale.h"
#include "scene/city/sequence/CitySequenceManager.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {
namespace {
constexpr uint32_t kDossierNetLayout = 0x5CAE84DDu;
constexpr uint32_t kDossierData = 0xE100C88Au;
constexpr int kNetworkCostumes[4] = {52, 51, 54, 53};

void StartHandler(void* owner, int) { static_cast<CityState*>(owner)->OnSequenceStart(); }
void EndHandler(void* owner, bool skipped) { static_cast<CityState*>(owner)->OnSequenceEnd(skipped); }
void UiVisibilityHandler(void* owner, bool) { static_cast<CityState*>(owner)->UpdateUiVisibility(); }
}  // namespace

CityState::CityState()
    : sessionKind(0),
      currentMode(0),
      requestedMode(kNoMode),
      previousMode(0),
      arenas(nullptr),
      player(nullptr),
      sequenceManager(nullptr),
      dossier(nullptr),
      commonReader(nullptr),
      areaReader(nullptr),
      resourceNames(nullptr),
      stub(nullptr),
      messageFile(nullptr),
      areaRefresh(1),
      drawSuppressed(0),
      modeStep(0),
      noticeSound(-1),
      minimapVisible(0),
      bannerVisible(0),
      chatVisible(0),
      layoutReader_(nullptr),
      textureReader_(nullptr),
      loadFailed_(false) {
    stub = SceneNew<CityStub>();
    player = SceneNew<PlayerTypeBMale>();
    sequenceManager = SceneNew<CitySequenceManager>();
    resourceNames = SceneNew<CityResourceNames>();
    arenas = SceneNew<CityArenas>();
    commonReader = SceneNew<PackReader>();
    areaReader = SceneNew<PackReader>();
    layoutReader_ = SceneNew<PackReader>();
    textureReader_ = SceneNew<PackReader>();
}

CityState::~CityState() {
    SceneDelete(dossier);
    SceneDelete(textureReader_);
    SceneDelete(layoutReader_);
    SceneDelete(areaReader);
    SceneDelete(commonReader);
    SceneDelete(resourceNames);
    SceneDelete(sequenceManager);
    SceneDelete(player);
    SceneDelete(arenas);
    SceneDelete(stub);
    textureManager.reset();
}

bool CityState::IsNetworkMode() { return NetStatePtr && NetState::IsNetworkMode(NetStatePtr); }

bool CityState::IsNetworkHost() { return IsNetworkMode() && NetState::OwnPlayer(NetStatePtr) == 0; }

const void* CityState::FindPackEntry(uint32_t key) const {
    if (areaReader) {
        if (const void* p = areaReader->EntryData(key)) return p;
    }
    return commonReader ? commonReader->EntryData(key) : nullptr;
}

const void* CityState::FindDistrictEntry(const char* name) const {
    char full[96];
    std::snprintf(full, sizeof full, "%s_%s", GetDistrictPrefix(-1), name ? name : "");
    return FindPackEntry(HashName(full));
}

void CityState::RebuildCollisionList(bool) {}

bool CityState::Failed() {
    loadFailed_ = true;
    GetTempHeap()->SetActive(0);
    GetTempHeap()->Reset();
    return false;
}

void CityState::Enter(int kind) {
    sessionKind = kind;
    loadFailed_ = false;
    HostTrace::Event("CityState::Enter", kind);
    if (!Load()) {
        HostTrace::Event("CityState::LoadFailed", kind);
        return;
    }
    // The menu map, the city record's sub-record and the network position
    // flags are not handed over yet (no game menu, no network data).
    RequestMode(kModeFreeRoam);
    // Does not start the character icons or the draw list yet.
    GetSceneSwitch()->Set(1);
    PlayRecords_Refresh(PlayRecordsPtr);
    if (arenas) arenas->SetOptions();
    PlayRecords_SetValue(PlayRecordsPtr, kPlayRecordsGallery, 7,
                         MiniGameRecordsPtr->S32(MiniGameRecords::kShootingGallery));
}

bool CityState::Load() {
    if (!stub || !player || !sequenceManager || !resourceNames || !arenas || !commonReader || !areaReader ||
        !layoutReader_ || !textureReader_) {
        HostError("city: no memory for the town's members");
        return Failed();
    }
    GetTempHeap()->SetActive(1);
    SceneDelete(dossier);
    if (sessionKind == 1)
        dossier = SceneNew<CDossierNet>();
    else
        dossier = SceneNew<CDossierCommon>();
    if (!dossier) {
        HostError("city: no memory for the enemy information object");
        return Failed();
    }
    // The post effect, the collision registry, the camera manager, the screen
    // viewport and the area triggers are not built yet.
    if (!arenas->Carve(sessionKind == 1 ? 4 : 1)) return Failed();
    resourceNames->SetArenas(arenas);

    uint32_t size = 0;
    const void* common = resourceNames->CommonData(&size);
    if (!common || !commonReader->Attach(common, size)) return Failed();
    const void* area = resourceNames->AreaData(&size);
    if (!area || !areaReader->Attach(area, size)) return Failed();

    // The minimap's files are loaded; the minimap itself is not built yet.
    void* minimapTexture = nullptr;
    if (!resourceNames->MinimapModels() || !resourceNames->MinimapTexture("MINIMAP_TEXTURE", &minimapTexture, &size))
        return Failed();

    // The tables of the citizens, motions, cameras, stray cats and mail are not read yet.
    messageFile = resourceNames->StringTable();
    if (!messageFile) return Failed();
    MessageTable::AttachFile(1, messageFile);
    if (!LoadLayouts() || !LoadCharacters()) return Failed();
    // The updaters are not built yet.
    GetTempHeap()->SetActive(0);

    LoadPlaceAndSounds();
    if (stub) stub->Init(resourceNames);
    GetTempHeap()->Reset();
    // The event hub is not built yet.

    ResourceManager* rm = GetResourceManager();
    rm->SetArchive("city.cpk");
    QueueCityFiles();
    rm->StartLoad();
    rm->WaitLoad();

    if (!LoadScripts()) return Failed();
    // The background map is not built yet; no citizens to reset.
    RestoreSession();
    // Distance fog is not built yet.
    return true;
}

bool CityState::LoadLayouts() {
    uint32_t size = 0;
    const void* layouts = resourceNames->CommonLayouts(&size);
    if (!layouts || !layoutReader_->Attach(layouts, size)) return false;
    const void* textures = resourceNames->CommonTextures(&size);
    if (!textures || !textureReader_->Attach(textures, size)) return false;
    textureManager = Layout_CreateTextureManager(textureReader_);
    // Only the enemy information object is built of the town's layouts; the
    // banner, icons, displays, dialogs, windows and the mission panel are not yet.
    if (sessionKind == 1)
        dossier->LoadNetwork(layoutReader_->EntryData(kDossierNetLayout), layoutReader_->EntrySize(kDossierNetLayout),
                             textureManager);
    else
        dossier->Load(layouts, FindPackEntry(kDossierData), textureManager);
    resourceNames->LoadPendingTextures(textures, textureManager);
    return true;
}

bool CityState::LoadCharacters() {
    // Motions: the file is read; hostcore's motion library is not filled yet.
    resourceNames->ResetTemp();
    if (!resourceNames->Motions()) return false;
    resourceNames->ResetTemp();
    // The effect models are read; the character effects are not built yet.
    if (!resourceNames->EffectModels() || !resourceNames->EffectTextures()) return false;

    ObjectManager* objects = GetObjectManager();
    if (sessionKind != 1) {
        const int costume = ::CityState::GetCostume(CityStatePtr);
        const void* model = resourceNames->PlayerModel(costume);
        const void* texture = resourceNames->PlayerTexture();
        if (!model || !texture) return false;
        objects->CreatePlayerModel(model, texture, costume, 0);
        player->SetModelIndex(0);
    } else {
        NetGameState* net = GetNetGameState();
        const bool active = net && net->NetworkMode() != 0;
        int count = active ? net->PeerCount() : 1;
        const int own = active ? NetState::OwnPlayer(NetStatePtr) : 0;
        if (count < 1) count = 1;
        if (count > 4) count = 4;
        for (int i = 0; i < count; ++i) {
            const int costume = kNetworkCostumes[i];
            const void* model = resourceNames->PlayerModelOf(costume, i == 0);
            const void* texture = resourceNames->PlayerTextureOf(costume, i == 0);
            if (!model || !texture) return false;
            objects->CreatePlayerModel(model, texture, costume, i);
        }
        player->SetModelIndex(own + 5);
    }
    player->Setup(0);
    // The non-player sets are read one after the other; hostcore's figure
    // sets are not filled yet.
    typedef const void* (CityResourceNames::*Accessor)(uint32_t*);
    const Accessor sets[3][2] = {{&CityResourceNames::NpcModelsW, &CityResourceNames::NpcTexturesW},
                                 {&CityResourceNames::NpcModelsS, &CityResourceNames::NpcTexturesS},
                                 {&CityResourceNames::NpcModelsE, &CityResourceNames::NpcTexturesE}};
    for (const auto& set : sets) {
        resourceNames->ResetTemp();
        if (!(resourceNames->*set[0])(nullptr) || !(resourceNames->*set[1])(nullptr)) return false;
    }
    resourceNames->ResetTemp();
    // The drop shadow's files are read; the shadow model is not built yet.
    if (!resourceNames->ShadowModels() || !resourceNames->ShadowTextures()) return false;
    // No companions or citizens are built yet.
    return true;
}

void CityState::LoadPlaceAndSounds() {
    // The place file and the door sounds are not opened yet (no call-object manager).
    SoundSystem* sound = GetSoundSystem();
    sound->LoadBank("sound/se_city.sgd");
    // Both voice files answer to one key, the one the leave and reload checks ask.
    sound->LoadBank(kVoiceBank, "sound/voice_city_common.sgd");
    sound->LoadBank(kVoiceBank, ::CityState::GetDistrict(CityStatePtr) == 0 ? "sound/voice_city_vesmor.sgd"
                                                                            : "sound/voice_city_trevask.sgd");
}

bool CityState::AddScripts(const void* pack, uint32_t size) {
    PackReader reader;
    if (!pack || !reader.Attach(pack, size)) return false;
    for (uint32_t i = 0; i < reader.EntryCount(); ++i) {
        if (!sequenceManager->data.AddScript(reader.EntryKeyAt(i), reader.EntryDataAt(i), reader.EntrySizeAt(i))) {
            HostError("city: the sequence data is full (%d scripts)", CCitySequenceData::kMaxScripts);
            return false;
        }
    }
    return true;
}

bool CityState::LoadScripts() {
    sequenceManager->Start();
    // The shop call object is not built yet.
    sequenceManager->data.Clear();
    uint32_t size = 0;
    if (sessionKind != 1) {
        const void* main = resourceNames->MainSequences(&size);
        if (!AddScripts(main, size)) return false;
    }
    const void* town = resourceNames->CitySequences(&size);
    if (!AddScripts(town, size)) return false;
    const void* common = resourceNames->CommonSequences(&size);
    if (!AddScripts(common, size)) return false;
    sequenceManager->ClearCallbacks();
    // Of the listeners only the town's own are registered: the player,
    // crime, chat, mail, companion, repayment and stray-cat ones are not built yet.
    sequenceManager->AddStartCallback(&StartHandler, this);
    sequenceManager->AddEndCallback(&UiVisibilityHandler, this);
    sequenceManager->AddEndCallback(&EndHandler, this);
    return true;
}

void CityState::RestoreSession() {
    // Placed sounds, the place loader, crimes and saved citizen scripts are not restored yet.
    GameRecord* city = CityStatePtr;
    if (city->U8(::CityState::kReturnPosition)) {
        GetPlayerPosition(city, &player->position);
        // Companions are not restored yet (no companion manager).
        city->SetU8(::CityState::kReturnPosition, 0);
    }
    StartPendingScript();
}

void CityState::StartPendingScript() {
    GameRecord* city = CityStatePtr;
    uint32_t script = 0, label = 0;
    ::CityState::GetPendingScript(city, &script, &label);
    if (script != 0) {
        sequenceManager->StartScriptById(script, label);
        ::CityState::SetPendingScript(city, 0, 0);
    }
}

void CityState::Leave() {
    HostTrace::Event("CityState::Leave", sessionKind);
    // The character effects, the draw list, the icons and the menu map are not built yet.
    if (stub) stub->Term();
    GameRecord* city = CityStatePtr;
    // Crimes are not saved or ended yet (no crime event manager).
    city->SetU8(::CityState::kReturnPosition, ::CityState::GetAreaState(city) == 3 ? 1 : 0);
    if (messageFile) MessageTable::DetachFile(1);
    messageFile = nullptr;
    textureManager.reset();
    city->SetS32(::CityState::kLeaveWord, 0);
    if (player) {
        SetPlayerPosition(city, &player->position);
        SetPlayerAngle(city, player->angle);
    }
    if (dossier) dossier->Release();
    if (sequenceManager) sequenceManager->Stop();
    GetSoundSystem()->UnloadBanks();
    GetObjectManager()->ReleaseModelData();
    if (resourceNames) resourceNames->Release();
    for (PackReader* r : {commonReader, areaReader, layoutReader_, textureReader_})
        if (r) r->Detach();
    if (arenas) arenas->Release();
    GetTempHeap()->Reset();
}
}  // namespace city
