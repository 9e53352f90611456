// The town's root object: owns the town's sub-systems, enters and leaves the
// town, runs its mode machine and its per-frame update and draw.
#pragma once
#include <cstdint>

#include "host/Camera.h"
#include "host/HandleStore.h"
#include "host/Layout.h"
#include "host/PackReader.h"
#include "scene/common/SceneSingleton.h"

class GameMenu;
class CallObjectHolder;
class ShopWindow;
class CSlideMoveIcon;
class CCityPostEffect;
class CityAmbiencePlayer;
class CityArenas;
class DoorSoundTable;
class CityResourceNames;
class MissionPanel;
class ScreenFader;
class CityStub;
class CityEventHub;
class CitizenChatManager;
class DrawList;
class MotionLibrary;
class RouteGraph;

namespace city {
class ActionBilliken;
class ActionCitizenAccess;
class ActionCompanionPart;
class ActionEventPlane;
class ActionGuideMessage;
class ActionNyanko;
class ActionReadMail;
class ActionWindow;
class AreaNameBanner;
class AreaTriggerTable;
class CCityMap;
class CityDialogCrime;
class CharacterIconManager;
class InformationFilter;
class MailTriggerManager;
class TimerWindow;
class CityMissionClear;
class UpdaterExp;
class UpdaterList;
class BgMapManager;
class CameraAdjust;
class CCameraManager;
class CDossierBase;
class CharacterBase;
class ShadowModel;
class CitizenIdList;
class CitizenManager;
class CompanionManager;
struct ListTable;
struct TableHolder;
class CityEffects;
class CitySequenceManager;
class CityNetworkDataManager;
class CXmlCreateScene;
class MotionFrameEventTable;
class MotionSpeed;
class ObjectCollisionRegistry;
class PlaceLoader;
class PlayerTypeBMale;

class CityState : public SceneSingleton<CityState> {
public:
    // Modes of the mode machine.
    enum Mode {
        kModeFreeRoam = 0,
        kModeNetworkExit = 1,
        kModeScript = 2,
        kModeMovePlace = 4,
        kModeEncounter = 5,
        kModeRewards = 6,
        kModeLeave = 8,
        kModeEvent = 9,
        kModeCompanionChange = 11,
        kModeCompanionParting = 12,
        kModeCompanionEvent = 13,
        kModeMailNotice = 14,
    };
    static constexpr int kNoMode = -1;
    // The key of the town's voice banks.
    static constexpr const char* kVoiceBank = "sound/voice_city_all.sgd";
    // Set by the story when the town should save at the next quiet frame.
    static constexpr uint32_t kAutoSaveFlag = 0xBAAFB49Du;
    // The companions' scripts (key, label).
    static constexpr uint32_t kPartingScript = 0x7E431579u, kPartingLabel = 0x373B2A39u;
    static constexpr uint32_t kCompanionEventScript = 0x9B893388u, kCompanionEventLabel = 0xB70F6990u,
                              kCompanionEventListedLabel = 0x2033F333u;
    static constexpr int kMailCue = 43;
    static constexpr uint32_t kMailIconLayout = 0x5F6F3F9Au;
    static constexpr uint32_t kExpDisplayLayout = 0x589B1F58u;
    static constexpr uint32_t kSkillNoticeLayout = 0x3C58D5DDu;
    // The play records' table that gets the shooting gallery's word (slot 7).
    static constexpr size_t kPlayRecordsGallery = 704;

    static void Destroy() { DestroyInstance(); }

    // Entering and leaving (a failed load is reported; the town then only
    // clears the screen until it is left).
    void Enter(int kind);
    void Leave();
    bool LoadFailed() const { return loadFailed_; }

    const void* FindPackEntry(uint32_t key) const;
    // The same with the entry's size (0 when absent).
    const void* FindPackEntry(uint32_t key, uint32_t* size) const;
    const void* FindDistrictEntry(const char* name) const;
    const void* FindDistrictEntry(const char* name, uint32_t* size) const;
    // Empties the collision registry and registers the player and the
    // citizen manager's characters.
    void RebuildCollisionList(bool clearTarget);
    // At most 10 characters around `character` (roles 0x8C) into neighbours.
    int QueryNeighbours(CharacterBase* character, float range);
    void RefreshCitizens();
    static bool IsNetworkMode();
    // The network role test: hostcore's balance switch, on for the session's host.
    static bool IsNetworkHost();

    // The mode machine.
    void RequestMode(int mode);
    void ApplyRequestedMode();
    bool IsModeInterruptible() const;
    bool IsBusy() const;
    bool IsFreeRoam() const { return !IsBusy(); }
    // The overhead plates hide: modes 11-13 (current or pending), a town
    // script running or the scene change it left pending, the place loader busy.
    bool IsUiSuppressed() const;
    // The player's network state record (null without a player controller).
    CityNetworkDataManager* PlayerNetData() const;
    bool CanOpenMenu() const;
    // START opens the game menu's top page, SELECT its map page (in place 0).
    void OpenMenuByPad(::GameMenu* menu);
    // The game menu's map page gets the route graph, the minimap and the
    // district's move points (cleared on leaving).
    void AttachMenuMap();
    void DetachMenuMap();
    void OnSequenceStart();
    // `pending`: the script left a scene change (or a battle) pending.
    void OnSequenceEnd(bool pending);
    int EffectiveMode() const { return requestedMode != kNoMode ? requestedMode : currentMode; }

    // The frame.
    void Update(float dt);
    void UpdateFrame(float dt);
    void UpdateWorld(float dt);
    void RefreshArea(float dt);
    void BackgroundUpdate(float dt);
    void Draw();
    void ReloadArea();
    void UpdateUiVisibility();

    int sessionKind;
    int currentMode;
    int requestedMode;
    int previousMode;
    CityArenas* arenas;
    PlayerTypeBMale* player;
    CitySequenceManager* sequenceManager;
    CityAmbiencePlayer* ambience;
    DoorSoundTable* doorSounds;
    CDossierBase* dossier;
    // The current camera's data as the encounter presentation got it: the
    // page keeps reading it while it runs.
    float encounterCamera[::Camera::kDataFloats] = {};
    PackReader* commonReader;
    PackReader* areaReader;
    CityResourceNames* resourceNames;
    CityStub* stub;
    HandleStore<LayoutTexturesPtr> textureManager;
    const void* messageFile;
    uint8_t areaRefresh;
    uint8_t drawSuppressed;
    int modeStep;
    // Set when the network session is to be left for its mode screen.
    uint8_t pendingNetworkExit;
    int noticeSound;
    // The chat balloons are drawn while set (no script, no network battle screen).
    uint8_t chatVisible;
    // Non-zero holds the mail prompt back.
    int blocking;
    ActionWindow* actionWindowA;
    ActionWindow* actionWindowB;
    CSlideMoveIcon* mailIcon;
    AreaNameBanner* banner;
    CCityMap* minimap;
    UpdaterList* updaters;
    ActionCitizenAccess* citizenAccess;
    ActionEventPlane* eventPlane;
    ActionReadMail* readMail;
    ActionNyanko* strayCats;
    ActionBilliken* billiken;
    ActionCompanionPart* companionPart;
    ActionGuideMessage* guideMessage;
    UpdaterExp* expUpdater;
    // The experience display's layout, lent to hostcore's display.
    HandleStore<CseRef> expLayout;
    CCameraManager* cameraManager;
    CameraAdjust* cameraAdjust;
    ObjectCollisionRegistry* registry;
    CXmlCreateScene* placeSetup;
    AreaTriggerTable* areaTriggers;
    MotionSpeed* motionSpeed;
    PlaceLoader* placeLoader;
    BgMapManager* bgMap;
    MotionLibrary* motionLibrary;
    MotionFrameEventTable* frameEvents;
    CCityPostEffect* postEffect;
    // The town's own fader: stepped and drawn by its frame, darkens the
    // companion changes (the place moves and the events fade hostcore's shared one).
    ::ScreenFader* fader;
    DrawList* drawList;
    CityEffects* effects;
    CitizenIdList* citizenIds;
    CitizenManager* citizens;
    CompanionManager* companions;
    CityEventHub* eventHub;
    RouteGraph* routeGraph;
    ListTable* listTable;
    TableHolder* restrictTable;
    ShadowModel* shadow;
    // The crime events' windows and the mail triggers.
    ::MissionPanel* missionPanel;
    InformationFilter* informationFilter;
    CityDialogCrime* crimeDialog;
    TimerWindow* timerWindow;
    // The result banner (network towns only load and run it).
    CityMissionClear* missionClear;
    MailTriggerManager* mailTriggers;
    CharacterIconManager* iconManager;
    ::CallObjectHolder* callObjects;
    // The shop window the shop entrance runs (null: no shop).
    ::ShopWindow* shopWindow;
    ::CitizenChatManager* chat;
    CharacterBase* neighbours[10];
    float lastDt;

private:
    friend struct ::SceneMemoryAccess;
    CityState();
    ~CityState();

    bool Load();
    bool LoadLayouts();
    bool LoadCharacters();
    void LoadTables();
    // The district's citizen routes and restriction table (at entry and after an area reload).
    void LoadDistrictRoutes();
    bool LoadMotions();
    bool LoadNpcSets();
    // The map pack installed this frame puts its camera area into the cameras.
    void LoadPendingMap(float dt);
    void UpdateMap(float dt);
    bool LoadScripts();
    void LoadUpdaters();
    bool AddScripts(const void* pack, uint32_t size);
    void RestoreSession();
    void StartPendingScript();
    void LeaveScene(float dt);
    // The handlers of the special modes; each ends with the free-roam frame.
    void CheckNetworkExit(float dt);
    void GrantRewards(float dt);
    void ChangeCompanion(float dt);
    void PartCompanion(float dt);
    void RunCompanionEvent(float dt);
    void NoticeMail(float dt);
    // Fade the screen to (dark) or from opaque black in 0.2 s.
    void FadeBlack(bool dark);
    // The mode-0 trigger that holds first (kNoMode: none).
    int FreeRoamTrigger() const;
    void CheckAutoSave();
    void CheckNetworkLink();
    // Anything still plays under the town's three sound-bank keys.
    static bool TownSoundsPlaying();
    void LoadPlaceAndSounds();
    void ReleasePlaceAndSounds();
    bool Failed();

    PackReader* layoutReader_;
    PackReader* textureReader_;
    bool loadFailed_;
};
}  // namespace city
