// The free-roam actions: each looks at the player's surroundings, offers
// its prompt on the shared action window and on the button starts a town
// script, opens a menu or changes the city mode.
#pragma once
#include <cstdint>

#include "host/Types.h"
#include "scene/city/world/ActionNyanko.h"
#include "scene/city/world/CUpdater.h"

class CSlideMoveIcon;

namespace city {
class CharacterBase;
class EventPointMarker;

// Buttons of the actions.
constexpr uint32_t kActionCircle = 0x2000u, kActionTriangle = 0x1000u;
// The town's system script and the prompt variant that means "no prompt".
constexpr uint32_t kSystemScript = 0x2403A7F6u;
constexpr int kNoPromptVariant = 7;

// One row per access kind of a citizen's script.
struct AccessKind {
    int variant;
    bool turnPlayer;
    bool turnCitizen;
};
const AccessKind& GetAccessKind(int index);

class ActionCitizenAccess : public CUpdater {
public:
    static constexpr int kMaxCandidates = 20, kSlots = 3, kCooldown = 30;
    explicit ActionCitizenAccess(CityState* city) : owner(city) {}
    void Update(ActionContext* context, float dt) override;
    // The index-th nearest citizen in front of the player that may be talked
    // to (0..2), or null.
    CharacterBase* GetTalkCandidate(int index);
    // Drops the citizens found so far (they may be gone after a place change).
    void ForgetTarget();

    struct Slot {
        float distance;
        CharacterBase* character;
    };
    CityState* owner;
    CharacterBase* candidates[kMaxCandidates] = {};
    int candidateCount = 0;
    Slot nearest[kSlots] = {};
    int cooldown = 0;

private:
    static void SortNearest(const CharacterBase* player, CharacterBase* const* from, int count, Slot* out);
    void FilterFacing(const CharacterBase* player, Slot* slots, float maxAngle) const;
    void TryAccess(const Slot& slot, ActionContext* context);
    int KindOf(const CharacterBase* citizen, bool* hasEvent) const;
};

// The area triggers the event plane acts on, as the trigger table's
// evaluation hands them: kind 0..9, its name, its sound name (null none),
// its prompt kind and, for place triggers, the place id.
struct EventTrigger {
    int kind;
    const char* name;
    const char* sound;
    int promptKind;
    int placeId;
};

class ActionEventPlane : public CUpdater {
public:
    explicit ActionEventPlane(CityState* city) : owner(city) {}
    void Update(ActionContext* context, float dt) override;
    // One trigger of the player's position.
    void HandleTrigger(const EventTrigger& t, ActionContext* context);
    static int PromptVariant(int promptKind);

    CityState* owner;
    bool enabled = true;

private:
    bool Idle() const;
    static bool TriggerAllowed();
    void Show(int variant, ActionContext* context);
    void ScriptTrigger(const EventTrigger& t, ActionContext* context);
    // The door's stream, when one was asked for: started, or the zone's switched off.
    void PlaceSound(const EventTrigger& t);
    void PlaceTrigger(const EventTrigger& t, ActionContext* context);
    void GotoTrigger(const EventTrigger& t, ActionContext* context);
    void ExitTrigger(const EventTrigger& t, ActionContext* context);
    void SelectSound(const EventTrigger& t);
};

class ActionReadMail : public CUpdater {
public:
    static constexpr float kShowSeconds = 3.5f;
    ActionReadMail(CityState* city, CSlideMoveIcon* icon) : owner(city), mailIcon(icon) {}
    void Update(ActionContext* context, float dt) override;

    CityState* owner;
    CSlideMoveIcon* mailIcon;
    int chime = -1;
    float timer = 0.0f;

private:
    void Dismiss();
};

// The lucky-charm statue: within its reach for 2 s the prompt offers a talk
// that tells the player's counters.
class ActionBilliken : public CUpdater {
public:
    static constexpr float kDelay = 2.0f;
    static constexpr int kNearCue = 39;
    explicit ActionBilliken(CityState* city) : owner(city) {}
    void Update(ActionContext* context, float dt) override;

    CityState* owner;
    int state = 0;
    float timer = 0.0f;

private:
    // The event hub's statue spot (its event-point marker); null without a hub.
    EventPointMarker* Spot() const;
    void Reset();
    void Talk(int flag);
};

// The companion's parting: after 3 s standing still with a companion, the
// second window offers it on TRIANGLE.
class ActionCompanionPart : public CUpdater {
public:
    static constexpr float kDelay = 3.0f;
    explicit ActionCompanionPart(CityState* city) : owner(city) {}
    void Update(ActionContext* context, float dt) override;

    CityState* owner;
    float timer = 0.0f;
    float previous = 0.0f;

private:
    bool CanOffer(const ActionContext* context) const;
};

// The idle guide: after 10 s without input a monologue of the system script.
class ActionGuideMessage : public CUpdater {
public:
    static constexpr float kIdleSeconds = 10.0f;
    explicit ActionGuideMessage(CityState* city) : owner(city) {}
    void Update(ActionContext* context, float dt) override;

    CityState* owner;
    float timer = 0.0f;
};

}  // namespace city
