// The club's events and its one script command, "nightclubevent NAME": a
// NAME filed as an event starts it and keeps the script waiting until it has
// finished; any other NAME is an immediate action and the script goes on.
#pragma once
#include <cstdint>
#include <map>

#include "host/SequenceEngine.h"

class NightclubGame;
class NightclubEvent;

// Keeps the script waiting while the manager's running slot holds an event.
class QSEQSequenceWait_Event : public QSEQSequenceWait {
public:
    explicit QSEQSequenceWait_Event(NightclubEvent* const* running) : running_(running) {}
    bool Update(float) override { return *running_ != nullptr; }
    const char* GetName() override { return "QSEQSequenceWait_Event"; }

private:
    NightclubEvent* const* running_;
};

class NightclubEventManager {
public:
    // Guide modes read by the game object for the HUD's operation guides.
    enum GuideMode { kGuideNone = 0, kGuideNormal = 1, kGuideHeat = 2, kGuideBattle = 3 };

    explicit NightclubEventManager(NightclubGame* owner);
    ~NightclubEventManager();

    void RegisterEvents();
    void RegisterCommand(SequenceCommandTable* table);
    void Update(float dt);
    void Draw();
    void Terminate();
    bool IsEventRunning() const { return running_ != nullptr; }
    int GetGuideMode() const { return guideMode_; }
    // The event filed under `key`, null when none.
    NightclubEvent* Find(uint32_t key) const;
    NightclubEvent* Running() const { return running_; }

    static void OnCommand(SequenceWaitRef* result, int count, const SequenceArgument* args, int*, void* owner);
    SequenceWaitRef Dispatch(uint32_t key);

private:
    // Ordered by the key as a signed 32-bit integer.
    struct SignedLess {
        bool operator()(uint32_t a, uint32_t b) const { return int32_t(a) < int32_t(b); }
    };
    void File(const char* name, NightclubEvent* event);
    void EndEvent();
    bool RunImmediate(uint32_t key);

    NightclubGame* owner_;
    std::map<uint32_t, NightclubEvent*, SignedLess> events_;
    NightclubEvent* running_;
    int guideMode_;
};
