// The town's happenings behind one hub: a watch over event characters and
// seven event managers (crimes, street encounters, repayments, the
// event-point marker, club visits, the slot corner and job offers), a clock
// of whole play seconds with periodic callbacks, and event bits and an
// event value kept in the crime-event record between visits.
#pragma once
#include <cstdint>
#include <vector>

class CityResourceNames;

namespace city {
class EncountManager;
class EventPointMarker;

// The header of the events' binary tables: a magic, a record count at 8 and
// records from 16, sorted by their first word.
class BinaryHeader {
public:
    static constexpr uint32_t kHeaderSize = 16;
    virtual ~BinaryHeader() {}
    // Null data: null, nothing changes. Otherwise the data is kept (also on a
    // wrong magic) and the records' address comes back when the magic holds.
    const void* Attach(const void* data, uint32_t magic);
    // 0 out of range, without data or with the wrong magic.
    virtual uint32_t GetKey(int index) const = 0;
    // -1 when absent.
    int IndexOf(uint32_t key) const;
    uint32_t Count() const;
    bool Matches() const { return records_ != nullptr; }

    const uint8_t* data = nullptr;

protected:
    const uint8_t* records_ = nullptr;
};

// The event pack's entry of `key` with its size (null and 0 when absent).
const void* EventPackEntry(const void* pack, uint32_t key, uint32_t* size);

class ICityEvent {
public:
    virtual ~ICityEvent() {}
    virtual void Enter(const void* eventPack) = 0;
    virtual void Leave() = 0;
    virtual bool OnPlaceEntered(int placeId) = 0;
    virtual void Update(float dt) = 0;
    virtual bool IsOnStreet() const;

    int placeId = 0;
};

// An event due after about `base` opportunities, drawn fairly: each roll
// succeeds with 1/remaining and a failure shortens the odds.
struct ChanceCounter {
    void Reset(int newBase, float factor);
    static int Scale(int base, float factor);
    bool Roll(unsigned tries);

    int remaining = 0;
    int base = 0;
};

struct PeriodicCallback {
    void (*callback)(void* user);
    int intervalSeconds;
    void* user;
};

class CrimeEventManager;
class RepaymentManager;
class CityNightclubManager;
class CitySlotManager;
class CityArbeitManager;
}  // namespace city

// Watches for event characters with a script in a place (they hold crimes,
// encounters and repayments back) and shows the skill notices of flagged
// skills the player does not hold yet.
class CityEventWatch {
public:
    void Enter(const void*) {}
    void Leave() {}
    // State 1 while an event character belongs to the place.
    void OnPlaceEntered(int placeId);
    void Update(float dt);
    // An event character of place P, or one within `radius` of (x, z); with
    // x 0 the reference is the centre of camera area P. Resets the state.
    bool IsEventCharacterActive(int placeId, float radius, float x, float z);
    void SetState(int s) { state = s; }

    int state = 0;
    uint8_t noticeShown = 0;
};

class CityEventHub {
public:
    static constexpr uint32_t kCrimeInfoLayout = 0x84CD3D8Bu;
    static constexpr uint32_t kEventsOffFlag = 0x684C12E8u;
    static constexpr uint32_t kCrimesOffFlag = 0x155A47B8u;
    static constexpr uint32_t kEncountersOffFlag = 0x10BD48E8u;
    static constexpr uint32_t kMarkerFlag = 0x38705BAEu;

    CityEventHub();
    ~CityEventHub();

    void Enter(CityResourceNames* names);
    void Leave();
    // After a district reload inside the scene: the managers take the new
    // district's event data; the slot manager, the play clock and the
    // callbacks carry on.
    void Reenter(CityResourceNames* names);
    void Update(float dt);
    void Draw2D() {}
    void Draw3D();
    bool OnPlaceEntered(int placeId);
    // 2 / 4: a point character of the place with a marked event; 8: a crime
    // character of the place.
    int PlaceEventFlags(int placeId);
    bool IsEnabled() const;
    // A town event of kind 3 or 4 runs while the script's event mode has
    // switched on the event bit of that number (the end of every script
    // then hands back to the town-event mode, not to free roam).
    bool HasEventOfKind(int kind) const;
    bool TestEventBit(int bit) const;
    void SetEventBit(int bit);
    void ClearEventBit(int bit);
    void SetEventValue(int value);
    // Money, experience and an item for a solved crime or a repayment.
    void GrantReward(int exp, int money, int rewardId);
    int GetEventValue() const { return eventValue; }
    // Refused for an interval of 0.
    bool AddPeriodicCallback(void (*callback)(void*), int intervalSeconds, void* user);
    void TickClock(float dt);

    int playSeconds = 0;
    float secondFraction = 0.0f;
    std::vector<city::PeriodicCallback> callbacks;
    CityEventWatch* watch = nullptr;
    city::CrimeEventManager* crimes = nullptr;
    city::EncountManager* encounters = nullptr;
    city::RepaymentManager* repayments = nullptr;
    city::EventPointMarker* marker = nullptr;
    city::CityNightclubManager* nightclub = nullptr;
    city::CitySlotManager* slot = nullptr;
    city::CityArbeitManager* jobs = nullptr;
    const void* crimeInfoData = nullptr;
    uint32_t eventBits = 0;
    int placeFlags = 0;
    int eventValue = 0;
};
