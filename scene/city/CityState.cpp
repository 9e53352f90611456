/*
 * Builds the town's members, loads its data on entry, and saves and releases it on leaving. The
 * constructor only creates objects; Enter calls Load, which carves the arenas, attaches the packs,
 * then fills tables, layouts, characters, updaters, sounds and scripts before RestoreSession puts
 * the player back. Tables are found by key through two shared pack readers, so these must be
 * attached before anything calls FindPackEntry. Large models pass through the temporary heap,
 * which is reset between groups. A sessionKind of 1 selects the network variants, and Leave must
 * undo each of these choices under the same test.
 */
#include "scene/city/CityState.h"
#include "scene/city/ai/CityNetworkExchange.h"
#include "scene/city/ai/CityNetworkDataManager.h"
#include "scene/city/character/CCharacterItem.h"
#include "scene/city/character/CharacterIconManager.h"
#include "scene/city/character/CitizenChatManager.h"
#include "scene/city/event/CallObjects.h"
#include "host/ShopWindow.h"

#include <boost/shared_ptr.hpp>
#include <cstdio>

#include "host/Adhoc.h"
#include "common/bytes/Bytes.h"
#include "host/CityState.h"
#include "host/DrawList.h"
#include "host/Console.h"
#include "host/GameData.h"
#include "host/NetState.h"
#include "host/PlayRecords.h"
#include "host/Memory.h"
#include "host/MessageWindow.h"
#include "host/PlayerData.h"
#include "host/Motion.h"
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
#include "scene/city/event/CityEventHub.h"
#include "scene/city/character/CDossierNet.h"
#include "scene/city/ui/CityMissionClear.h"
#include "scene/city/character/ShadowModel.h"
#include "scene/city/character/CharacterTypeC.h"
#include "host/RouteGraph.h"
#include "scene/city/character/CitizenManager.h"
#include "scene/city/character/CompanionManager.h"
#include "host/CompanionData.h"
#include "scene/city/character/PlayerTypeBMale.h"
#include "scene/city/event/AreaTriggerTable.h"
#include "scene/city/event/CityAmbiencePlayer.h"
#include "scene/city/event/CrimeEventManager.h"
#include "scene/city/event/CityEventManagers.h"
#include "scene/city/event/MailTriggerManager.h"
#include "scene/city/event/PlaceLoader.h"
#include "host/MissionPanel.h"
#include "host/ScreenFader.h"
#include "scene/city/ui/CrimeWindows.h"
#include "scene/city/sequence/CitySequenceManager.h"
#include "scene/city/sequence/city_sequence_data.h"
#include "host/CityDataHolder.h"
#include "host/ExpSystem.h"
#include "host/GameMenu.h"
#include "host/SceneManager.h"
#include "host/SkillNotice.h"
#include "scene/city/ui/AreaNameBanner.h"
#include "scene/city/ui/CCityMap.h"
#include "scene/city/ui/CCityPostEffect.h"
#include "scene/city/ui/CSlideMoveIcon.h"
#include "scene/city/world/CUpdater.h"
#include "scene/city/world/CityActions.h"
#include "scene/city/ui/CXmlCreateScene.h"
#include "scene/city/ui/FogSettings.h"
#include "scene/city/world/BgMapManager.h"
#include "scene/city/world/CCameraManager.h"
#include "scene/city/world/CameraAdjust.h"
#include "scene/city/world/CityTables.h"
#include "scene/city/world/ObjectCollisionRegistry.h"
#include "scene/city/world/ScreenViewport.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {
namespace {
// This key is looked up in the common layout pack for a network session; the one below goes
// through FindPackEntry for a normal session.
constexpr uint32_t kDossierNetLayout = 0x5CAE84DDu;
constexpr uint32_t kDossierData = 0xE100C88Au;
// Indexed by player slot, so slot 0 wears costume 52 and slot 3 costume 53. Its four entries are
// one reason LoadCharacters limits the player count to 4.
constexpr int kNetworkCostumes[4] = {52, 51, 54, 53};

// The sequence manager stores a plain function and an untyped owner, so these handlers cast the
// owner back. Each must be registered in LoadScripts with an owner of exactly the type it casts
// to, since the compiler can't check the pairing.
void StartHandler(void* owner, CitySequenceManager*, bool) { static_cast<CityState*>(owner)->OnSequenceStart(); }
void CompanionStartHandler(void* owner, CitySequenceManager*, bool) {
    static_cast<CompanionManager*>(owner)->OnScriptStart();
}
void CompanionEndHandler(void* owner, CitySequenceManager*, bool skipped) {
    static_cast<CompanionManager*>(owner)->OnScriptEnd(skipped);
}
void EndHandler(void* owner, CitySequenceManager*, bool pending) {
    static_cast<CityState*>(owner)->OnSequenceEnd(pending);
}
void CrimeStartHandler(void* owner, CitySequenceManager* scripts, bool) {
    // Without a sequence manager the script counts as not being a monologue.
    static_cast<CrimeEventManager*>(owner)->OnScriptStart(scripts && (scripts->flags & CitySequenceManager::kFlagMonologue));
}
void CrimeEndHandler(void* owner, CitySequenceManager*, bool pending) {
    static_cast<CrimeEventManager*>(owner)->OnScriptEnd(pending);
}
void MailStartHandler(void* owner, CitySequenceManager*, bool) {
    static_cast<MailTriggerManager*>(owner)->OnSequenceStart();
}
void MailEndHandler(void* owner, CitySequenceManager*, bool pending) {
    static_cast<MailTriggerManager*>(owner)->OnSequenceEnd(pending);
}
void RepaymentStartHandler(void* owner, CitySequenceManager*, bool) {
    static_cast<RepaymentManager*>(owner)->OnScriptStart();
}
void RepaymentEndHandler(void* owner, CitySequenceManager*, bool pending) {
    static_cast<RepaymentManager*>(owner)->OnScriptEnd(pending);
}
void UiVisibilityHandler(void* owner, CitySequenceManager*, bool) {
    static_cast<CityState*>(owner)->UpdateUiVisibility();
}
}  // namespace

// Nothing is loaded here and no allocation is tested. Load tests the members it needs before using
// them, so a failed allocation is reported on entering the town.
CityState::CityState()
    : sessionKind(0),
      currentMode(0),
      requestedMode(kNoMode),
      previousMode(0),
      arenas(nullptr),
      player(nullptr),
      sequenceManager(nullptr),
      ambience(nullptr),
      doorSounds(nullptr),
      dossier(nullptr),
      commonReader(nullptr),
      areaReader(nullptr),
      resourceNames(nullptr),
      stub(nullptr),
      messageFile(nullptr),
      areaRefresh(1),
      drawSuppressed(0),
      modeStep(0),
      pendingNetworkExit(0),
      noticeSound(-1),
      chatVisible(0),
      blocking(0),
      actionWindowA(nullptr),
      actionWindowB(nullptr),
      mailIcon(nullptr),
      banner(nullptr),
      minimap(nullptr),
      updaters(nullptr),
      citizenAccess(nullptr),
      eventPlane(nullptr),
      readMail(nullptr),
      strayCats(nullptr),
      billiken(nullptr),
      companionPart(nullptr),
      guideMessage(nullptr),
      expUpdater(nullptr),
      cameraManager(nullptr),
      cameraAdjust(nullptr),
      registry(nullptr),
      placeSetup(nullptr),
      areaTriggers(nullptr),
      motionSpeed(nullptr),
      placeLoader(nullptr),
      bgMap(nullptr),
      motionLibrary(nullptr),
      frameEvents(nullptr),
      postEffect(nullptr),
      fader(nullptr),
      drawList(nullptr),
      effects(nullptr),
      citizenIds(nullptr),
      citizens(nullptr),
      companions(nullptr),
      eventHub(nullptr),
      routeGraph(nullptr),
      listTable(nullptr),
      restrictTable(nullptr),
      shadow(nullptr),
      missionPanel(nullptr),
      informationFilter(nullptr),
      crimeDialog(nullptr),
      timerWindow(nullptr),
      missionClear(nullptr),
      mailTriggers(nullptr),
      neighbours{},
      lastDt(0.0f),
      layoutReader_(nullptr),
      textureReader_(nullptr),
      loadFailed_(false) {
    // Members in the order the town builds them; the destructor goes back
    // through them, the arenas and the empty sub-system last.
    stub = SceneNew<CityStub>();
    cameraManager = SceneNew<CCameraManager>();
    cameraAdjust = SceneNew<CameraAdjust>();
    player = SceneNew<PlayerTypeBMale>();
    companions = SceneNew<CompanionManager>();
    citizens = SceneNew<CitizenManager>();
    sequenceManager = SceneNew<CitySequenceManager>();
    registry = SceneNew<ObjectCollisionRegistry>();
    actionWindowA = SceneNew<ActionWindow>();
    placeSetup = SceneNew<CXmlCreateScene>();
    banner = SceneNew<AreaNameBanner>();
    callObjects = SceneNew<::CallObjectHolder>();
    mailIcon = SceneNew<CSlideMoveIcon>();
    doorSounds = SceneNew<DoorSoundTable>();
    ambience = SceneNew<CityAmbiencePlayer>();
    resourceNames = SceneNew<CityResourceNames>();
    arenas = SceneNew<CityArenas>();
    commonReader = SceneNew<PackReader>();
    areaReader = SceneNew<PackReader>();
    layoutReader_ = SceneNew<PackReader>();
    textureReader_ = SceneNew<PackReader>();
    areaTriggers = SceneNew<AreaTriggerTable>();
    minimap = SceneNew<CCityMap>();
    motionSpeed = SceneNew<MotionSpeed>();
    placeLoader = SceneNew<PlaceLoader>();
    updaters = SceneNew<UpdaterList>();
    routeGraph = SceneNew<RouteGraph>();
    bgMap = SceneNew<BgMapManager>();
    chat = SceneNew<::CitizenChatManager>();
    eventHub = SceneNew<CityEventHub>();
    missionPanel = SceneNew<::MissionPanel>();
    informationFilter = SceneNew<InformationFilter>();
    // The reader has no pack attached yet, but it must already exist because the texture manager
    // is given its pointer.
    textureManager.Get() = Layout_CreateTextureManager(textureReader_);
    crimeDialog = SceneNew<CityDialogCrime>();
    motionLibrary = SceneNew<MotionLibrary>();
    timerWindow = SceneNew<TimerWindow>();
    iconManager = SceneNew<CharacterIconManager>();
    frameEvents = SceneNew<MotionFrameEventTable>();
    mailTriggers = SceneNew<MailTriggerManager>();
    shopWindow = SceneNew<::ShopWindow>();
    postEffect = SceneNew<CCityPostEffect>();
    listTable = SceneNew<ListTable>();
    restrictTable = SceneNew<TableHolder>();
    fader = SceneNew<::ScreenFader>();
    drawList = SceneNew<DrawList>();
    citizenAccess = SceneNew<ActionCitizenAccess>(this);
    eventPlane = SceneNew<ActionEventPlane>(this);
    // The mail icon must have been created by now, since the action receives its pointer here.
    readMail = SceneNew<ActionReadMail>(this, mailIcon);
    strayCats = SceneNew<ActionNyanko>(this);
    billiken = SceneNew<ActionBilliken>(this);
    companionPart = SceneNew<ActionCompanionPart>(this);
    guideMessage = SceneNew<ActionGuideMessage>(this);
    expUpdater = SceneNew<UpdaterExp>(this);
    actionWindowB = SceneNew<ActionWindow>();
    effects = SceneNew<CityEffects>();
    missionClear = SceneNew<CityMissionClear>();
    citizenIds = SceneNew<CitizenIdList>();
    shadow = SceneNew<ShadowModel>();
}

CityState::~CityState() {
    SceneDelete(shadow);
    SceneDelete(citizenIds);
    SceneDelete(missionClear);
    SceneDelete(effects);
    SceneDelete(actionWindowB);
    SceneDelete(expUpdater);
    SceneDelete(guideMessage);
    SceneDelete(companionPart);
    SceneDelete(billiken);
    SceneDelete(strayCats);
    SceneDelete(readMail);
    SceneDelete(eventPlane);
    SceneDelete(citizenAccess);
    SceneDelete(drawList);
    SceneDelete(fader);
    SceneDelete(restrictTable);
    SceneDelete(listTable);
    SceneDelete(postEffect);
    SceneDelete(shopWindow);
    SceneDelete(mailTriggers);
    SceneDelete(frameEvents);
    SceneDelete(iconManager);
    SceneDelete(timerWindow);
    SceneDelete(motionLibrary);
    SceneDelete(crimeDialog);
    SceneDelete(informationFilter);
    SceneDelete(missionPanel);
    SceneDelete(eventHub);
    SceneDelete(chat);
    SceneDelete(bgMap);
    SceneDelete(routeGraph);
    SceneDelete(updaters);
    SceneDelete(placeLoader);
    SceneDelete(motionSpeed);
    SceneDelete(minimap);
    SceneDelete(areaTriggers);
    // The dossier is made by Load, not by the constructor, because its class depends on the
    // session kind.
    SceneDelete(dossier);
    SceneDelete(textureReader_);
    SceneDelete(layoutReader_);
    SceneDelete(areaReader);
    SceneDelete(commonReader);
    SceneDelete(resourceNames);
    SceneDelete(ambience);
    SceneDelete(doorSounds);
    SceneDelete(mailIcon);
    SceneDelete(callObjects);
    SceneDelete(banner);
    SceneDelete(placeSetup);
    SceneDelete(actionWindowA);
    SceneDelete(registry);
    SceneDelete(sequenceManager);
    SceneDelete(citizens);
    SceneDelete(companions);
    SceneDelete(player);
    SceneDelete(cameraAdjust);
    SceneDelete(cameraManager);
    // Destroying the arenas gives back any blocks still held, so this comes after the readers and
    // the other members whose data lay in those blocks.
    SceneDelete(arenas);
    SceneDelete(stub);
    textureManager.Get().reset();
}

bool CityState::IsNetworkMode() { return NetStatePtr && NetState::IsNetworkMode(NetStatePtr); }

// The host is recognised by the balance setting: it is the player for whom NetState applies the
// balance.
bool CityState::IsNetworkHost() { return NetStatePtr && NetState::AppliesBalance(NetStatePtr, nullptr); }

const void* CityState::FindPackEntry(uint32_t key) const { return FindPackEntry(key, nullptr); }

// Searches the area pack before the common pack, so an area entry hides a common one with the same
// key. A key found in neither gives null with size 0, and callers pass that pair straight on.
const void* CityState::FindPackEntry(uint32_t key, uint32_t* size) const {
    if (size) *size = 0;
    for (const PackReader* reader : {areaReader, commonReader}) {
        if (!reader) continue;
        if (const void* p = reader->EntryData(key)) {
            if (size) *size = reader->EntrySize(key);
            return p;
        }
    }
    return nullptr;
}

const void* CityState::FindDistrictEntry(const char* name) const { return FindDistrictEntry(name, nullptr); }

// Joins the district prefix and the name with an underscore and looks up the hash of the result.
// With a prefix "abc", "citizen_area.bin" is searched as "abc_citizen_area.bin"; a null name
// leaves just "abc_".
const void* CityState::FindDistrictEntry(const char* name, uint32_t* size) const {
    char full[96];
    std::snprintf(full, sizeof full, "%s_%s", GetDistrictPrefix(-1), name ? name : "");
    return FindPackEntry(HashName(full), size);
}

// `clearTarget`: the icon manager's candidate may be among the characters gone.
void CityState::RebuildCollisionList(bool clearTarget) {
    if (clearTarget && iconManager) iconManager->candidate = nullptr;
    if (!registry) return;
    // The list is rebuilt from nothing, so characters that have gone drop out and those still
    // present aren't entered twice.
    registry->Clear();
    registry->Register(player);
    if (citizens) citizens->RegisterCollisions();
}

void CityState::RefreshCitizens() {
    if (citizens) citizens->Reset();
}

// Results go into the town's one neighbours array, so each query overwrites the previous one and a
// caller must finish with it first. With no registry or no character it returns 0 and leaves the
// array as it was.
int CityState::QueryNeighbours(CharacterBase* character, float range) {
    if (!registry || !character) return 0;
    return registry->QueryNeighbours(character, neighbours, 10, 140, nullptr, 0, range);
}

// Common exit for a failed Load: it records the failure, switches the temporary heap off and
// empties it, and returns false so that callers can write "return Failed()". Arena blocks already
// carved are kept until Leave or the destructor.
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
    // After a failed load the rest of the entry is skipped: no mode is requested and no network
    // exchange starts, while loadFailed_ stays set.
    if (!Load()) {
        HostTrace::Event("CityState::LoadFailed", kind);
        return;
    }
    ::CitySubRecord::OnEnter(CityStatePtr);
    AttachMenuMap();
    RequestMode(kModeFreeRoam);
    if (sessionKind == 1) {
        if (CityNetworkDataManager* net = PlayerNetData())
            for (int pos : {5, 4, 3}) net->ClearPositionFlag(pos);
        pendingNetworkExit = 0;
        CityNetworkExchange::Start();
    }
    // Used without a null test because Load has already refused to succeed without it; the same
    // holds for the draw list below.
    iconManager->Enter();
    GetSceneSwitch()->Set(1);
    drawList->Reserve(300);
    drawList->SetRange(1000.0f, 10, 1000);
    PlayRecords_Refresh(PlayRecordsPtr);
    if (arenas) arenas->SetOptions();
    // Leave reads this flag to decide whether a pending scene has to be released, so every
    // successful entry starts with it cleared.
    GetGameMenu()->flags &= ~uint32_t(GameMenu::kOpen);
    PlayRecords_SetValue(PlayRecordsPtr, kPlayRecordsGallery, 7,
                         MiniGameRecordsPtr->S32(MiniGameRecords::kShootingGallery));
    // Leave calls LeaveCity under the same test, which keeps the two calls paired.
    if (PlayerData::TestMode(PlayerDataPtr, 0)) {
        PlayerData::EnterCity(PlayerDataPtr);
        PlayerData::Refresh(PlayerDataPtr);
    }
}

// Brings the town up in order of dependence: memory, packs, tables, layouts, characters, updaters,
// sounds, scripts and finally the saved session. Each step uses what the earlier ones attached, so
// moving one up can leave it looking in a pack that isn't attached yet. The failures tested here
// leave through Failed.
bool CityState::Load() {
    // The members named here are tested once, together, so that the loading steps can use them
    // without testing again. A new member that those steps dereference belongs in this list too.
    if (!stub || !player || !sequenceManager || !ambience || !doorSounds || !resourceNames || !arenas || !commonReader || !areaReader ||
        !layoutReader_ || !textureReader_ || !cameraManager || !cameraAdjust || !registry || !placeSetup ||
        !areaTriggers || !motionSpeed || !placeLoader || !bgMap || !motionLibrary || !frameEvents || !postEffect ||
        !drawList || !effects || !citizenIds || !shadow || !citizens || !routeGraph || !listTable || !restrictTable ||
        !actionWindowA || !actionWindowB || !mailIcon || !banner || !minimap || !updaters || !citizenAccess ||
        !eventPlane || !readMail || !strayCats || !billiken || !companionPart || !guideMessage || !expUpdater ||
        !informationFilter || !crimeDialog || !timerWindow || !missionClear || !mailTriggers || !iconManager || !chat ||
        !callObjects || !missionPanel || !fader) {
        HostError("city: no memory for the town's members");
        return Failed();
    }
    GetTempHeap()->SetActive(1);
    // A dossier left from an earlier visit goes first, since the new session may be of the other
    // kind and need the other class.
    SceneDelete(dossier);
    if (sessionKind == 1)
        dossier = SceneNew<CDossierNet>();
    else
        dossier = SceneNew<CDossierCommon>();
    if (!dossier) {
        HostError("city: no memory for the enemy information object");
        return Failed();
    }
    postEffect->Init();
    postEffect->EnableAmbientEffect();
    // Made anew on each entry because Leave drops the texture manager of the previous visit.
    textureManager.Get() = Layout_CreateTextureManager(textureReader_);
    registry->Init(7, 150, -2500.0f, -2500.0f, 5000.0f);
    // The factor scales only the player arenas. At 1 they get 65536 bytes for models and 32768 for
    // textures; at 4, for up to four network players, 262144 and 131072. Carving has to come
    // before the first file is copied into an arena.
    if (!arenas->Carve(sessionKind == 1 ? 4 : 1)) return Failed();
    resourceNames->SetArenas(arenas);
    cameraManager->SetFollowTarget(player);

    uint32_t size = 0;
    const void* common = resourceNames->CommonData(&size);
    // The reader is given the copy's size, which bounds it. Both packs must be attached before
    // LoadTables, because FindPackEntry searches them.
    if (!common || !commonReader->Attach(common, size)) return Failed();
    const void* area = resourceNames->AreaData(&size);
    if (!area || !areaReader->Attach(area, size)) return Failed();
    // The returned instance isn't used here; Leave makes the matching Destroy call.
    ScreenViewport::Instance();
    areaTriggers->Allocate(100);

    void* minimapTexture = nullptr;
    const void* minimapModels = resourceNames->MinimapModels();
    if (!minimapModels || !resourceNames->MinimapTexture("MINIMAP_TEXTURE", &minimapTexture, &size)) return Failed();
    // The route graph passed along gets its data only in LoadTables below, so at this point the
    // map receives the object before its contents.
    minimap->Load(minimapModels, minimapTexture, size, routeGraph);

    LoadTables();
    uint32_t mailSize = 0;
    const void* mailTable = FindPackEntry(MailTriggerManager::kTableKey, &mailSize);
    mailTriggers->Load(mailTable, mailSize);
    messageFile = resourceNames->StringTable();
    if (!messageFile) return Failed();
    // The message file is attached as number 1, and Leave detaches the same number when
    // messageFile is set.
    MessageTable::AttachFile(1, messageFile);
    // Layouts come first, and if they fail the characters aren't loaded at all.
    if (!LoadLayouts() || !LoadCharacters()) return Failed();
    LoadUpdaters();
    GetTempHeap()->SetActive(0);

    LoadPlaceAndSounds();
    if (stub) stub->Init(resourceNames);
    GetTempHeap()->Reset();
    eventHub->Enter(resourceNames);

    ResourceManager* rm = GetResourceManager();
    rm->SetArchive("city.cpk");
    QueueCityFiles();
    rm->StartLoad();
    // The queued town files are waited for before LoadScripts asks the resource manager for the
    // sequence files.
    rm->WaitLoad();

    if (!LoadScripts()) return Failed();
    bgMap->Init(this);
    citizens->Reset();
    if (sessionKind == 1) NetCityLink::SetPack(GetNetCityLink(), commonReader);
    RestoreSession();
    // The citizens are reset a second time because RestoreSession has meanwhile entered the saved
    // place and may have brought back script states and a companion.
    citizens->Reset();
    FogSettings::Instance()->SetEnabled(true);
    return true;
}

// Attaches the layout and texture packs, then loads each window's layout by key from the first.
// The layouts only request their textures from the shared sheets; the images are supplied by one
// LoadPendingTextures call near the end, so a layout loaded after that call would miss them.
bool CityState::LoadLayouts() {
    uint32_t size = 0;
    const void* layouts = resourceNames->CommonLayouts(&size);
    if (!layouts || !layoutReader_->Attach(layouts, size)) return false;
    const void* textures = resourceNames->CommonTextures(&size);
    if (!textures || !textureReader_->Attach(textures, size)) return false;
    LayoutTexturesPtr& sheets = textureManager.Get();
    banner->Load(layoutReader_->EntryData(AreaNameBanner::kLayoutKey), layoutReader_->EntrySize(AreaNameBanner::kLayoutKey),
                 &sheets, CityDataHolder::Find(GetCityDataHolder(), AreaNameBanner::kAreaDataKey));
    mailIcon->Load(layoutReader_->EntryData(kMailIconLayout), layoutReader_->EntrySize(kMailIconLayout), &sheets);
    // The network dossier receives one entry of the pack with its size, while the normal one
    // receives the whole layout pack and a separate data entry. Leave releases either through the
    // same interface.
    if (sessionKind == 1)
        dossier->LoadNetwork(layoutReader_->EntryData(kDossierNetLayout), layoutReader_->EntrySize(kDossierNetLayout),
                             sheets);
    else
        dossier->Load(layouts, FindPackEntry(kDossierData), sheets);
    // A reference to the member, so the layout made here stays with the town until Leave resets
    // it. The experience display is given the same layout.
    CseRef& exp = expLayout.Get();
    exp.reset(new CSE);
    exp->Load(layoutReader_->EntryData(kExpDisplayLayout), layoutReader_->EntrySize(kExpDisplayLayout), &sheets);
    GetExpDisplay()->SetLayout(exp);
    GetExpSystem()->display = GetExpDisplay();
    // No town member keeps this layout; it is handed to the skill notice, and in a normal session
    // Leave replaces it there with an empty reference.
    CseRef skillLayout(new CSE);
    skillLayout->Load(layoutReader_->EntryData(kSkillNoticeLayout), layoutReader_->EntrySize(kSkillNoticeLayout),
                      &sheets);
    GetSkillNotice()->SetLayout(skillLayout);
    crimeDialog->Load(layoutReader_->EntryData(CityDialogCrime::kLayoutKey),
                      layoutReader_->EntrySize(CityDialogCrime::kLayoutKey), &sheets);
    timerWindow->Load(layoutReader_->EntryData(TimerWindow::kLayoutKey), layoutReader_->EntrySize(TimerWindow::kLayoutKey),
                      &sheets);
    uint32_t chatSize = 0;
    const void* chatTable = FindPackEntry(::CitizenChatManager::kTableKey, &chatSize);
    chat->Load(2, chatTable, chatSize, layoutReader_->EntryData(::CitizenChatManager::kLayoutKey),
               layoutReader_->EntrySize(::CitizenChatManager::kLayoutKey), sheets);
    // Only network sessions load this window, and Leave unloads it under the same test.
    if (sessionKind == 1)
        missionClear->Load(layoutReader_->EntryData(CityMissionClear::kLayoutKey),
                           layoutReader_->EntrySize(CityMissionClear::kLayoutKey), &sheets);
    missionPanel->Setup();
    // Runs after the layouts above have made their requests, because it fills in the images of
    // textures already asked for.
    resourceNames->LoadPendingTextures(textures, sheets);
    for (ActionWindow* window : {actionWindowA, actionWindowB}) {
        window->Load();
        window->SetHoldFrames(0);
        window->SetIndex(-1);
    }
    return true;
}

// Registers the town's per-frame actions. A normal session gets eight; in network mode mail
// reading, stray cats, billiken and the guide message are left out, which leaves four. Both fit
// the 15 places reserved.
void CityState::LoadUpdaters() {
    placeLoader->SetOwner(this);
    updaters->Bind(this, actionWindowA);
    updaters->Reserve(15);
    updaters->Add(citizenAccess);
    updaters->Add(eventPlane);
    const bool network = IsNetworkMode();
    if (!network) {
        updaters->Add(readMail);
        updaters->Add(strayCats);
        updaters->Add(billiken);
    }
    updaters->Add(companionPart);
    if (!network) updaters->Add(guideMessage);
    expUpdater->Init();
    updaters->Add(expUpdater);
}

// Hands each table from the packs to the object that uses it. No lookup is treated as a failure:
// an absent table is passed on as null with size 0. The size variable is reused, so each table
// must be handed over before the next lookup overwrites it.
void CityState::LoadTables() {
    uint32_t size = 0;
    uint32_t rewardSize = 0;
    const void* catSpots = FindPackEntry(ActionNyanko::kSpotKey, &size);
    const void* catRewards = FindPackEntry(ActionNyanko::kRewardKey, &rewardSize);
    // Two tables go in with one call, so the second lookup needs a size variable of its own.
    strayCats->Setup(catSpots, size, catRewards, rewardSize);
    const void* entry = FindPackEntry(CitizenIdList::kEntryKey, &size);
    citizenIds->Set(entry, size);
    entry = FindPackEntry(MotionFrameEventTable::kEntryKey, &size);
    frameEvents->Set(entry, size);
    entry = FindPackEntry(MotionSpeed::kEntryKey, &size);
    motionSpeed->Set(entry, size);
    LoadDistrictRoutes();
    entry = FindPackEntry(CameraAdjust::kSpeedEntryKey, &size);
    cameraAdjust->Setup(player, entry, size);
    entry = FindPackEntry(CitizenManager::kWalkMotionTableKey, &size);
    citizens->SetWalkMotionTable(entry, size);
    entry = FindPackEntry(ListTable::kEntryKey, &size);
    listTable->Bind(entry, size);
    // The motion table belongs to the class and not to one character, so it outlives a visit and
    // is cleared before the new one is set.
    CharacterTypeC::ClearMotionTable();
    entry = FindPackEntry(CharacterTypeC::kTableEntryKey, &size);
    CharacterTypeC::SetMotionTable(entry, size);
}

void CityState::LoadDistrictRoutes() {
    uint32_t size = 0, routeSize = 0;
    const void* area = FindDistrictEntry("citizen_area.bin", &size);
    const void* route = FindDistrictEntry("citizen_route.bin", &routeSize);
    // Cleared before loading so that no nodes or routes of the previous district remain. The area
    // and route files are loaded together and therefore keep separate sizes.
    routeGraph->Clear();
    routeGraph->Load(area, size, route, routeSize);
    const void* restriction = FindDistrictEntry("citizen_restrict.bin", &size);
    restrictTable->Bind(restriction, size);
}

// Copies the motion pack to the temporary heap and enters its motions in the library one by one.
// LoadCharacters resets that heap straight afterwards, so nothing may rely on the pack's memory
// after this returns.
bool CityState::LoadMotions() {
    resourceNames->ResetTemp();
    uint32_t size = 0;
    const void* motions = resourceNames->Motions(&size);
    if (!motions) return false;
    // Every entry of the pack is one motion under its key.
    PackReader reader;
    // The size test comes first because reading the magic number takes four bytes; only then is
    // the pack attached within its full size.
    if (size < 4 || ReadU32LE(static_cast<const uint8_t*>(motions)) != PackFormat::kMagic ||
        !reader.Attach(motions, size)) {
        HostError("city: \"city_motion.pack\" is not a pack of motions");
        return false;
    }
    for (uint32_t i = 0; i < reader.EntryCount(); ++i)
        motionLibrary->AddEntry(reader.EntryKeyAt(i), reader.EntryDataAt(i), reader.EntrySizeAt(i));
    return true;
}

// Loads motions, effects, player models, citizen sets and the shadow in turn. Models that pass
// through the temporary heap are handed to their owner before the next reset reclaims the space,
// so a pointer from one group must not be used after the reset that opens the next.
bool CityState::LoadCharacters() {
    if (!LoadMotions()) return false;
    resourceNames->ResetTemp();
    const void* iconModels = resourceNames->EffectModels();
    const void* iconTextures = resourceNames->EffectTextures();
    if (!iconModels || !iconTextures) return false;
    CCharacterItem::Load(CCharacterItem::Create(), iconModels, iconTextures);
    uint32_t modelSize = 0, textureSize = 0;
    const void* charModels = resourceNames->CharEffectModels(&modelSize);
    const void* charTextures = resourceNames->CharEffectTextures(&textureSize);
    // Unlike the icon files above, these two don't stop the load when absent; the effects then
    // receive null and size 0.
    effects->Load(charModels, modelSize, charTextures, textureSize);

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
        // Outside an active network game there is one player. The peer count is kept within 1 to
        // 4, so 0 becomes 1 and 6 becomes 4, matching the costume table and the arenas carved for
        // four players.
        int count = active ? net->PeerCount() : 1;
        const int own = active ? NetState::OwnPlayer(NetStatePtr) : 0;
        if (count < 1) count = 1;
        if (count > 4) count = 4;
        for (int i = 0; i < count; ++i) {
            const int costume = kNetworkCostumes[i];
            // Only the first player clears the arena. Clearing it for a later one would throw away
            // the models already handed to the object manager.
            const void* model = resourceNames->PlayerModelOf(costume, i == 0);
            const void* texture = resourceNames->PlayerTextureOf(costume, i == 0);
            if (!model || !texture) return false;
            objects->CreatePlayerModel(model, texture, costume, i);
        }
        // The own player's model index is offset by 5 in a network session, so player 2 uses index
        // 7; a normal session uses index 0.
        player->SetModelIndex(own + 5);
    }
    // Called after the models exist and the player's model index has been set.
    player->Initialize(nullptr);
    if (!LoadNpcSets()) return false;
    resourceNames->ResetTemp();
    const void* shadowModel = resourceNames->ShadowModels();
    const void* shadowTexture = resourceNames->ShadowTextures();
    if (!shadowModel || !shadowTexture) return false;
    shadow->Load(shadowModel, shadowTexture);
    // Network peers as companion slots come with the network controllers.
    companions->ClearAll();
    citizens->Initialize();
    return true;
}

// Walks a small table that pairs two file accessors with the object manager's loader for that set.
// Keeping the three together in one row means models and textures can't end up with another set's
// loader.
bool CityState::LoadNpcSets() {
    typedef const void* (CityResourceNames::*Accessor)(uint32_t*);
    typedef void (ObjectManager::*Loader)(const void*, const void*);
    const struct {
        Accessor models, textures;
        Loader load;
    } sets[3] = {{&CityResourceNames::NpcModelsW, &CityResourceNames::NpcTexturesW, &ObjectManager::LoadNpcSetW},
                 {&CityResourceNames::NpcModelsS, &CityResourceNames::NpcTexturesS, &ObjectManager::LoadNpcSetS},
                 {&CityResourceNames::NpcModelsE, &CityResourceNames::NpcTexturesE, &ObjectManager::LoadNpcSetE}};
    for (const auto& set : sets) {
        // Resetting before each set means the heap holds the models and textures of one set at a
        // time. The loader must be done with them when the loop comes round.
        resourceNames->ResetTemp();
        const void* models = (resourceNames->*set.models)(nullptr);
        const void* textures = (resourceNames->*set.textures)(nullptr);
        if (!models || !textures) return false;
        (GetObjectManager()->*set.load)(models, textures);
    }
    return true;
}

// The place's ambience and door sounds; the banks stay until the town is left.
void CityState::ReleasePlaceAndSounds() {
    if (ambience) ambience->Term();
    if (doorSounds) doorSounds->Reset();
}

void CityState::LoadPlaceAndSounds() {
    char name[64];
    uint32_t size = 0;
    std::snprintf(name, sizeof name, "Place_%s_000.plce", GetDistrictPrefix(-1));
    const void* place = FindPackEntry(HashName(name), &size);
    ambience->Init();
    ambience->OpenPlaceFile(place, size);
    // A district without a door-sound file has no door sounds.
    std::snprintf(name, sizeof name, "%s_door_se.bin", GetDistrictPrefix(-1));
    const void* doors = FindPackEntry(HashName(name), &size);
    // With no door file the size is forced to 0 along with the null pointer.
    doorSounds->Attach(doors, doors ? size : 0);
    // Comes after the place file has been opened, since entering the place starts its sounds.
    ambience->OnPlaceEntered(::CityState::GetPlace(CityStatePtr));
    SoundSystem* sound = GetSoundSystem();
    sound->LoadBank("sound/se_city.sgd");
    // Both voice files answer to one key, the one the leave and reload checks ask.
    sound->LoadBank(kVoiceBank, "sound/voice_city_common.sgd");
    // District 0 takes the first voice file and any other district the second.
    sound->LoadBank(kVoiceBank, ::CityState::GetDistrict(CityStatePtr) == 0 ? "sound/voice_city_vesmor.sgd"
                                                                            : "sound/voice_city_trevask.sgd");
}

// Adds the entries of one pack to the sequence data. A damaged entry is reported and left out
// while the rest still go in; only a pack that is absent or won't open makes the function return
// false.
bool CityState::AddScripts(const void* pack, uint32_t size) {
    PackReader reader;
    if (!pack || !reader.Attach(pack, size)) return false;
    CCitySequenceData* data = sequenceManager->Data();
    for (uint32_t i = 0; i < reader.EntryCount(); ++i) {
        const void* script = reader.EntryDataAt(i);
        // A damaged entry is refused here, never started.
        if (!SequenceEngine::CheckScript(script, reader.EntrySizeAt(i))) {
            HostError("city: script 0x%08X of the sequence data is damaged", reader.EntryKeyAt(i));
            continue;
        }
        // Script ids are signed, so a key such as 0xFFFFFFFF becomes id -1. StartPendingScript
        // makes the same conversion, which keeps the two sides matching.
        data->AddScript(int32_t(reader.EntryKeyAt(i)), script);
    }
    return true;
}

// Prepares the sequence manager, fills it with scripts and connects the listeners. The ambience
// player and call objects are set before Initialize, and the script data is tested after it
// because it may not exist.
bool CityState::LoadScripts() {
    sequenceManager->SetAmbiencePlayer(ambience);
    sequenceManager->SetCallObjectHolder(callObjects);
    sequenceManager->Initialize();
    if (!sequenceManager->Data()) return false;
    callObjects->Forget();
    // Scripts of an earlier visit are dropped here; their memory was given back with the arenas.
    sequenceManager->Data()->Clear();
    uint32_t size = 0;
    // A network session goes without the main sequences and has only the town's and the common
    // ones.
    if (sessionKind != 1) {
        const void* main = resourceNames->MainSequences(&size);
        if (!AddScripts(main, size)) return false;
    }
    const void* town = resourceNames->CitySequences(&size);
    if (!AddScripts(town, size)) return false;
    const void* common = resourceNames->CommonSequences(&size);
    if (!AddScripts(common, size)) return false;
    // The old listeners go first, otherwise entering the town again would register each of them a
    // second time.
    sequenceManager->ClearListeners();
    sequenceManager->AddStartListener(&PlayerTypeBMale::OnSequenceStart, player);
    sequenceManager->AddStartListener(&CrimeStartHandler, eventHub->crimes);
    sequenceManager->AddStartListener(&::CitizenChatManager::StartListener, chat);
    sequenceManager->AddStartListener(&MailStartHandler, mailTriggers);
    sequenceManager->AddStartListener(&CompanionStartHandler, companions);
    sequenceManager->AddStartListener(&StartHandler, this);
    sequenceManager->AddStartListener(&RepaymentStartHandler, eventHub->repayments);
    sequenceManager->AddEndListener(&PlayerTypeBMale::OnSequenceEnd, player);
    sequenceManager->AddEndListener(&CrimeEndHandler, eventHub->crimes);
    sequenceManager->AddEndListener(&::CitizenChatManager::EndListener, chat);
    sequenceManager->AddEndListener(&MailEndHandler, mailTriggers);
    sequenceManager->AddEndListener(&CompanionEndHandler, companions);
    // The town listens twice when a sequence ends: once to update what the interface shows, and
    // once for its own end handling.
    sequenceManager->AddEndListener(&UiVisibilityHandler, this);
    sequenceManager->AddEndListener(&EndHandler, this);
    sequenceManager->AddEndListener(&RepaymentEndHandler, eventHub->repayments);
    sequenceManager->AddEndListener(&ActionNyanko::OnScriptEnd, strayCats);
    return true;
}

void CityState::RestoreSession() {
    // The current place's sounds started with the place file (LoadPlaceAndSounds).
    GameRecord* city = CityStatePtr;
    placeLoader->SetOwner(this);
    // The saved crime is taken back before the place loads: the quick entry
    // clears hostcore's saved crime first (and saves a running one again on a
    // street), so restoring after it would lose a crime left running when the
    // town was last left. Only the main street takes it back.
    if (::CityState::GetPlace(city) == 0) eventHub->crimes->RestoreCrime();
    placeLoader->EnterQuick(::CityState::GetPlace(city));
    // Script states are restored only in place 0, the one place where Leave saves them.
    if (::CityState::GetPlace(city) == 0) citizens->RestoreScriptStates();
    // Leave sets this mark when the area was settled. It is cleared once used, so the saved
    // position applies to a single return.
    if (city->U8(::CityState::kReturnPosition)) {
        GetPlayerPosition(PlayerDataPtr, &player->Position());
        // A session's guest (the balance switch off) leaves the companions
        // to the host.
        if (!IsNetworkMode() || IsNetworkHost()) {
            GameRecord* record = CompanionDataPtr;
            const int current = CompanionData::GetCurrent(record);
            const int category = GetPlaceCategory(::CityState::GetPlace(city));
            // In a place of category 1 to 4 the companion is dismissed unless flag 2 is set. With
            // current companion 5, category 2 and the flag clear send it away; category 0, or the
            // flag set, bring companion 5 back.
            if (category >= 1 && category <= 4 && !CompanionData::TestFlag(record, 2)) {
                companions->Dismiss();
            } else if (current >= 0) {
                companions->AddById(current, CompanionData::TestFlag(record, 3));
                // The id read earlier is stored again after the companion is added, so the record
                // names this companion whatever AddById did to it.
                CompanionData::SetCurrent(record, current);
                citizens->RegisterCompanions();
            }
        }
        city->SetU8(::CityState::kReturnPosition, 0);
    }
    // Comes last, so the script starts with the place entered and the player and companion already
    // restored.
    StartPendingScript();
}

void CityState::StartPendingScript() {
    GameRecord* city = CityStatePtr;
    uint32_t script = 0, label = 0;
    ::CityState::GetPendingScript(city, &script, &label);
    // Script 0 means nothing is pending. A script that is started is cleared from the record, so
    // it doesn't run again on the next entry.
    if (script != 0) {
        // A script left without a label is a monologue: its data section
        // picks where it starts, and any button skips it.
        if (label == 0)
            sequenceManager->StartMonologue(int32_t(script));
        else
            sequenceManager->StartScriptById(int32_t(script), int32_t(label));
        ::CityState::SetPendingScript(city, 0, 0);
    }
}

// Saves what the next visit needs, then releases in an order that lets users go before what they
// use: characters before models, readers before arenas. The null tests let it pass over members
// that were never made.
void CityState::Leave() {
    HostTrace::Event("CityState::Leave", sessionKind);
    if (PlayerData::TestMode(PlayerDataPtr, 0)) PlayerData::LeaveCity(PlayerDataPtr);
    if (effects) effects->Unload();
    if (drawList) drawList->Clear();
    if (iconManager) iconManager->Leave();
    DetachMenuMap();
    // With scene 4 pending the crime is aborted before the settled test below, so SaveCrime then
    // meets a crime already ended.
    if (GetSceneManager()->IsPendingScene(4) && eventHub) eventHub->crimes->Abort();
    if (stub) stub->Term();
    GameRecord* city = CityStatePtr;
    // A crime running in a settled area waits in hostcore's record for the
    // next visit; leaving during an area move ends it.
    const bool settled = ::CityState::GetAreaState(city) == 3;
    // Written for RestoreSession: only a visit that ends in area state 3 has its position and
    // companion taken up again.
    city->SetU8(::CityState::kReturnPosition, settled ? 1 : 0);
    if (eventHub) {
        if (settled)
            eventHub->crimes->SaveCrime();
        else
            eventHub->crimes->Abort();
        // Reset only after the crime has been saved or aborted, since this wipes the block for
        // either case.
        eventHub->crimes->block = CrimeEventManager::Block{};
    }
    // The string table lies in an arena, so it is detached before the arenas are released further
    // down.
    if (messageFile) MessageTable::DetachFile(1);
    messageFile = nullptr;
    textureManager.Get().reset();
    if (mailTriggers) mailTriggers->Release();
    if (eventHub) eventHub->Leave();
    if (bgMap) bgMap->Release();
    ::CitySubRecord::OnLeave(city);
    if (registry) registry->Clear();
    city->SetS32(::CityState::kLeaveWord, 0);
    if (player) {
        // Position and angle are read here because the player is finalized later in this function.
        SetPlayerPosition(PlayerDataPtr, &player->Position());
        SetPlayerAngle(PlayerDataPtr, player->Yaw());
    }
    if (citizens && ::CityState::GetPlace(city) == 0) citizens->SaveScriptStates();
    if (dossier) dossier->Release();
    if (postEffect) {
        postEffect->DisableAmbientEffect();
        postEffect->Term();
    }
    if (sessionKind == 1) {
        if (missionClear) missionClear->Unload();
    } else {
        GetSkillNotice()->SetLayout(CseRef());
    }
    if (missionPanel) missionPanel->Release();
    if (mailIcon) mailIcon->Unload();
    ReleaseExpDisplay();
    ReleaseSkillNotice();
    // The experience system outlives the town, so its pointer is cleared once the display has been
    // released.
    GetExpSystem()->display = nullptr;
    expLayout.Get().reset();
    if (informationFilter) informationFilter->Unload();
    if (motionSpeed) motionSpeed->Release();
    QwTextureManager::Clear(GetTextureManager());
    if (callObjects) callObjects->Release();
    if (sequenceManager) sequenceManager->Finalize();
    if (cameraAdjust) cameraAdjust->Release();
    if (minimap) minimap->Term();
    for (ActionWindow* window : {actionWindowA, actionWindowB})
        if (window) window->Unload();
    if (chat) chat->Release();
    if (updaters) updaters->Release();
    if (areaTriggers) areaTriggers->Free();
    if (ambience) ambience->Term();
    if (doorSounds) doorSounds->Reset();
    // Drops the effect and voice banks, which ReleasePlaceAndSounds leaves loaded between places.
    GetSoundSystem()->UnloadBanks();
    if (cameraManager) cameraManager->Leave();
    // The camera pointer is shared by the whole class, so it is cleared by hand when the camera
    // manager leaves; the same goes for the items below.
    CharacterBase::SetCamera(nullptr);
    CCharacterItem::SetCamera(nullptr);
    if (shadow) shadow->Finalize();
    if (player) player->Finalize();
    if (companions) companions->Release();
    if (citizens) citizens->Finalize();
    // Model data goes only after the shadow, player, companions and citizens have been finalized,
    // since they draw with it.
    GetObjectManager()->ReleaseModelData();
    GetObjectManager()->ReleaseCityModels();
    ScreenViewport::Destroy();
    // Every item is a clone of the set's prototypes: the set goes after the
    // characters that held items.
    CCharacterItem::Destroy();
    if (registry) registry->Release();
    if (motionLibrary) motionLibrary->Clear();
    if (resourceNames) resourceNames->Release();
    // The packs lie in arena blocks, so the readers let go of them before the release below frees
    // that memory.
    for (PackReader* r : {commonReader, areaReader, layoutReader_, textureReader_})
        if (r) r->Detach();
    if (arenas) arenas->Release();
    GetTempHeap()->Reset();
    GameMenu* menu = GetGameMenu();
    // Enter clears this flag, so finding it set means the menu was opened during this visit; its
    // pending scene is then released and the flag cleared.
    if (menu->flags & GameMenu::kOpen) {
        GetSceneManager()->ReleasePending();
        menu->flags &= ~uint32_t(GameMenu::kOpen);
    }
}
}  // namespace city
