// The small screens a town script calls up (a shop entrance's window, the
// lucky-charm exchange, the stray cats' prize list) and the holder that
// starts one once its files are in memory, runs it and ends it.
#pragma once
#include <cstdint>

class ShopWindow;

class AbstractCallObject {
public:
    virtual ~AbstractCallObject() = default;
    virtual void Start() = 0;
    virtual void End() = 0;
    virtual void Update(float dt) = 0;
    virtual void Draw() = 0;
    virtual bool IsActive() const { return active != 0; }

    uint8_t active = 0;
};

// Runs the town's shop window (null: it ends at its first update).
class ShopEntrance : public AbstractCallObject {
public:
    explicit ShopEntrance(ShopWindow* w) : window(w) {}
    void Start() override;
    void End() override;
    void Update(float dt) override;
    void Draw() override;

    ShopWindow* window;
};

namespace city {
class NyankoPrizeMenu;

class COBilliken : public AbstractCallObject {
public:
    static constexpr int kCharm = 840, kCharmPiece = 841, kPiecesPerReward = 4;
    static constexpr int kFirstReward = 800, kRewardKinds = 24;
    static constexpr uint32_t kGrantedFlag = 0x7CE1034Au;
    void Start() override { running = 1; }
    void End() override {}
    // The whole exchange in the first update.
    void Update(float dt) override;
    void Draw() override {}
    bool IsActive() const override { return running != 0; }

    uint8_t running = 0;
};

class CONyankoPrizeList : public AbstractCallObject {
public:
    ~CONyankoPrizeList() override;
    void Start() override;
    void End() override;
    void Update(float dt) override;
    void Draw() override;
    bool IsActive() const override;

    NyankoPrizeMenu* display = nullptr;
};
}  // namespace city

class CallObjectHolder {
public:
    static constexpr uint32_t kShopEntrance = 0x8985B83Cu, kBilliken = 0x71FE2C36u, kNyankoPrizes = 0xA4B76AD2u;

    CallObjectHolder() = default;
    ~CallObjectHolder() { Release(); }
    CallObjectHolder(const CallObjectHolder&) = delete;
    CallObjectHolder& operator=(const CallObjectHolder&) = delete;

    void Set(AbstractCallObject* next);
    void Release();
    // Drops the object without ending it (entering the town). The start
    // mark goes with it: left set, the next object handed over would be
    // updated and drawn without ever being started.
    void Forget() { object = nullptr, started = 0; }
    void Update(float dt);
    void Draw();
    bool IsRunning() const;

    AbstractCallObject* object = nullptr;
    uint8_t started = 0;
};

// Waits for a load in progress, then a new object of `id` (null for an id
// it does not know); `shop` is the town's shop window.
AbstractCallObject* CreateCallObject(uint32_t id, ShopWindow* shop);
// Queues the shop archive's files for the three call objects.
void PreloadCallObject(uint32_t id);
