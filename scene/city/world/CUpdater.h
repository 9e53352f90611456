// The town's per-frame updaters: small objects the city state runs in a
// fixed order, most of them offering one action on the shared prompt. The
// first that shows or uses the prompt in a frame claims it; later ones leave
// it alone.
#pragma once
#include <cstdint>

namespace city {
class ActionWindow;
class CityState;

struct ActionContext {
    // The place a place change started this frame goes to (0 none).
    int pendingPlace = 0;
    bool claimed = false;
};

class CUpdater {
public:
    virtual ~CUpdater() = default;
    virtual void Update(ActionContext* context, float dt) = 0;
    virtual void Draw() {}
};

class UpdaterList {
public:
    UpdaterList() = default;
    ~UpdaterList() { Release(); }
    UpdaterList(const UpdaterList&) = delete;
    UpdaterList& operator=(const UpdaterList&) = delete;

    // The prompt the list slides out when nobody claimed it, and the city
    // state whose busy state holds every prompt back.
    void Bind(CityState* city, ActionWindow* window) {
        owner = city;
        prompt = window;
    }
    bool Reserve(int capacity);
    bool Add(CUpdater* updater);
    void SetEnabled(CUpdater* updater, bool enabled);
    void SetAllEnabled(bool enabled);
    void Update(float dt);
    void Draw();
    bool Release();

    struct Item {
        CUpdater* updater;
        bool enabled;
    };
    Item* items = nullptr;
    int capacity = 0;
    int count = 0;
    ActionContext context;
    CityState* owner = nullptr;
    ActionWindow* prompt = nullptr;
};

// Experience for game flags: each record grants its points once, when its
// flag is first seen set; the points go to the experience system while no
// script runs.
class UpdaterExp : public CUpdater {
public:
    static constexpr uint32_t kEntryKey = 0x38F75C29u;
    static constexpr uint32_t kRecordSize = 8;
    explicit UpdaterExp(CityState* city) : owner(city) {}
    // The records of the city's table entry (none when absent or empty).
    void Init();
    void Init(const void* entry, uint32_t size);
    void Update(ActionContext* context, float dt) override;

    CityState* owner;
    const uint8_t* records = nullptr;
    int recordCount = 0;
    int pending = 0;
};
}  // namespace city
