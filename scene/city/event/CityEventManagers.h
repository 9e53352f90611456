// The hub's smaller event managers: repayment meetings with debtors, the
// club's invitations and late visits, the slot machine's setting and the
// rotating job offers. They talk to the town's scripts through game flags.
#pragma once
#include <cstdint>

#include "scene/city/event/CityEventHub.h"
#include "scene/city/event/EncountManager.h"

namespace city {
// "RMDB": 20-byte repayments sorted by key, then 28-byte steps.
class RepaymentDataBase : public BinaryHeader {
public:
    static constexpr uint32_t kMagic = 0x42444D52u;  // "RMDB"
    static constexpr uint32_t kRecordSize = 20;
    static constexpr uint32_t kStepSize = 28;
    struct Payment {
        int exp;
        int money;
        int rewardId;
        uint32_t tableKey;
        int recordId;
    };
    // Records or steps that run past `size` leave the table empty.
    bool Attach(const void* data, uint32_t size);
    void Detach();
    uint32_t GetKey(int index) const override;
    const uint8_t* GetRecord(int index) const;
    const uint8_t* GetStep(uint32_t index) const;
    // The payment due for `progress` against the stored `threshold`.
    bool FindStep(uint32_t key, int progress, int threshold, Payment* out, int* next, bool* isLast) const;
    static int PickValue(const uint8_t* step);

    const uint8_t* steps = nullptr;
    uint32_t stepCount = 0;
};

class RepaymentManager : public ICityEvent {
public:
    static constexpr uint32_t kTableKey = 0x1A962C44u;
    static constexpr int kNoRequest = 5;

    RepaymentManager();
    ~RepaymentManager() override;
    void Enter(const void* eventPack) override;
    void Leave() override;
    bool OnPlaceEntered(int placeId) override;
    void Update(float dt) override;
    void Accept() { accepted = 1; }
    bool IsAccepted() const { return accepted != 0; }
    void Abort();
    // A script starting asks nothing of the repayments.
    void OnScriptStart() {}
    void OnScriptEnd(bool sceneChangePending);

    RepaymentDataBase table;
    RepaymentDataBase::Payment payment{};
    int state = 0;
    int requestedState = kNoRequest;
    int subState = 0;
    uint32_t repaymentKey = 0;
    int nextThreshold = 0;
    uint8_t accepted = 0;
    uint8_t isLast = 0;
    EncountPoint points;
    int entryIndex = -1;

private:
    void Request(int s) { requestedState = s; }
    bool SpawnDebtor(int place, uint32_t point);
    bool FindEntryStep(int entry);
};

class CityNightclubManager : public ICityEvent {
public:
    static constexpr int kHostesses = 7;
    static constexpr uint32_t kClubTimeFlag = 0x8990F95Eu;
    static constexpr float kTimerCap = 3600.0f;

    void Enter(const void*) override { lateVisitTimer = mailTimer = 0.0f; }
    void Leave() override {}
    bool OnPlaceEntered(int id) override {
        placeId = id;
        return true;
    }
    void Update(float dt) override;
    void OnDistrictReload();
    static int HostessDistrict(int index);
    // The seventh hostess invites with 117 like the others with 111 + index.
    static int LateVisitId(int index) { return index >= 0 && index < kHostesses ? 111 + index : -1; }
    bool HasKnownHostessHere() const;
    bool IsHostessFlagSet() const;

    float lateVisitTimer = 0.0f;
    float mailTimer = 0.0f;

private:
    void UpdateLateVisit(float dt);
    void UpdateLateVariant();
    void UpdateMailFlags(float dt);
    void UpdateClubTimer(float dt);
};

class CitySlotManager : public ICityEvent {
public:
    void Enter(const void*) override { DrawSetting(); }
    void Leave() override {}
    bool OnPlaceEntered(int id) override {
        placeId = id;
        return true;
    }
    void Update(float) override {}
    static void OnMinute(void* user);
    int DrawSetting();
};

class CityArbeitManager : public ICityEvent {
public:
    static constexpr float kTimerCap = 600.0f;
    void Enter(const void*) override { timer = 0.0f; }
    void Leave() override {}
    bool OnPlaceEntered(int id) override {
        placeId = id;
        return true;
    }
    void Update(float dt) override;
    bool IsOfferEnabled() const;
    void UpdateOffer(float dt);
    static void ClearOfferFlags();

    float timer = 0.0f;
};
}  // namespace city
