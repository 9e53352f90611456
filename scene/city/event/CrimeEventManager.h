// Street crimes: on a place change a chance counter (or a requested crime)
// starts a crime at one of the place's crime points; its characters appear,
// the objective banner names it and a countdown may run. The scripts set a
// success or failure flag; the manager turns that into the result dialog and
// rewards or a failure message. A running crime is kept in hostcore's
// crime-event record while the player is elsewhere.
#pragma once
#include <cstdint>

#include "scene/city/event/CityEventHub.h"
#include "scene/city/event/EncountManager.h"

class MissionPanel;

namespace city {
class CityDialogCrime;
class InformationFilter;
class TimerWindow;

// "CEDB": 68-byte crime records sorted by key.
class CrimeEventDataBase : public BinaryHeader {
public:
    static constexpr uint32_t kMagic = 0x42444543u;  // "CEDB"
    static constexpr uint32_t kRecordSize = 68;
    // Counts that run past `size` leave the table empty.
    bool Attach(const void* data, uint32_t size);
    uint32_t GetKey(int index) const override;
    const uint8_t* Find(uint32_t key) const;
};

class CrimeEventManager : public ICityEvent {
public:
    static constexpr uint32_t kPointsKey = 0x54AF476Fu;
    static constexpr uint32_t kDataKey = 0xB0CD1FC1u;
    static constexpr uint32_t kSuccessFlag = 0x21E58DC8u, kFailureFlag = 0x638F6128u, kHideTimerFlag = 0xA1B49EE3u;
    static constexpr uint32_t kWaitScriptsFlag = 0x9EE71AB5u;
    static constexpr uint32_t kInfoLayout = 0x84CD3D8Bu;
    static constexpr int kBaseInterval = 30;
    enum State {
        kIdle = 0,
        kStarted = 1,
        kInfoShown = 2,
        kInfoClosing = 3,
        kRunning = 4,
        kRunningHidden = 5,
        kSolved = 6,
        kFailed = 7,
        kRestart = 8,
        kReward = 9,
        kLeftPlace = 10,
        kWaitResult = 11,
    };
    // The crime block: nine words kept whole in the crime-event record.
    struct Block {
        int32_t state;
        int32_t subState;
        uint32_t crimeKey;
        uint32_t npcNumber;
        int32_t crimePlace;
        int32_t crimePoint;
        int32_t stage;
        float timeLeft;
        float timeLimit;
    };

    CrimeEventManager();
    ~CrimeEventManager() override;
    void Enter(const void* eventPack) override;
    void Leave() override {}
    bool OnPlaceEntered(int placeId) override;
    void Update(float dt) override;

    void SetCrimeInfo(const void* pack, uint32_t key) {
        infoPack = pack;
        infoKey = key;
    }
    void SetLastPlace(int id) { lastPlace = id; }

    void Abort();
    void ClearCrimeFlags();
    void SaveCrime();
    void RestoreCrime();
    void HideTimer();
    void OnScriptStart(bool monologue);
    void OnScriptEnd(bool sceneChangePending);
    const uint8_t* GetCurrentPoint() const;
    bool IsHoldingPlayer() const;
    bool AllowsInterruption() const;

    // The building blocks, open for the town's tests.
    int CollectCandidates(int placeId, uint32_t* points, uint32_t* keys, int max) const;
    bool ChooseCrime(int placeId, uint32_t* point, uint32_t* key);
    void StartCrime(int placeId, uint32_t point, uint32_t key);
    void ShowCrimeBanner(uint32_t key);
    void SpawnCrimeCharacters(int placeId, uint32_t point, uint32_t number);
    void ResetCounter(int n);

    Block block{};
    const uint8_t* rewardRecord = nullptr;
    CrimeEventDataBase* data = nullptr;
    EncountPoint* points = nullptr;
    ChanceCounter* counter = nullptr;
    int lastPlace = -1;
    // The town's objective banner, taken from the city state with the windows.
    ::MissionPanel* banner = nullptr;
    TimerWindow* timer = nullptr;
    InformationFilter* info = nullptr;
    CityDialogCrime* dialog = nullptr;
    bool paused = false;
    int lastPoint = -1;
    const void* infoPack = nullptr;
    uint32_t infoKey = 0;
    float infoTimer = 0.0f;
    int interval = 0;
    // The crime keys behind the points, bounded by the entry's size.
    const uint8_t* crimeKeys = nullptr;
    uint32_t crimeKeyCount = 0;

private:
    const uint8_t* Record() const;
    bool RunState(float dt);
    bool Running(float dt, bool withWindow);
    void ShowStageMessage(int n);
    bool IsCrimeDisturbed() const;
    void ShowFailure(const uint8_t* r);
    void FillDialog(const uint8_t* r);
    void Freeze(bool on);
    bool Fading() const;
};
}  // namespace city
