// The chain of states of one visit: owns the sequence engine, the visit's
// script ("SEQUENCE"), the current state and the event manager, and steps
// the current state whenever no script entry runs.
#pragma once
#include <cstdint>

#include "host/SeqModule.h"
#include "host/SequenceEngine.h"

class NightclubGame;
class NightclubState;
class NightclubEventManager;

// Initialize comes first, then Update once per frame, and Terminate at the end or through the
// destructor. States hold no link to their successor; they name it by id.
class NightclubStateManager {
public:
    static constexpr int kNoState = -1;
    // Requesting this id closes the chain: no state is made for it and IsIdle becomes true.
    static constexpr int kEndVisit = 10000;

    explicit NightclubStateManager(NightclubGame* owner);
    ~NightclubStateManager();

    void Initialize();
    void Terminate();
    void Update(float dt);
    void Draw();
    void Skip();
    bool IsIdle() const { return current_ == nullptr; }
    void Play(uint32_t labelKey, uint32_t entryKey);
    // Stores the id for Update to act on once the script entry has finished. A second request
    // before then replaces the first.
    void RequestState(int id) { pending_ = id; }
    int GetChoice() const;
    void SetChoices(int a, int b, int c, int d);
    bool IsGaugeVisible() const;
    bool IsSkippable() const;
    int GetGuideMode() const;
    bool IsEventRunning() const;
    void RequestFlush() { refresh_ = true; }
    int FigureStep(float dt);
    int CameraStep(int a, int b, float dt);
    // Deletes the current state immediately, so a state must use RequestState from its own Update
    // instead.
    void ChangeState(int id);

    SequenceEngine* GetEngine() { return &engine_; }
    SequenceCommandTable* GetCommandTable() { return engine_.GetCommandTable(); }
    NightclubEventManager* GetEventManager() { return events_; }
    NightclubState* GetCurrent() { return current_; }
    int GetCurrentId() const { return currentId_; }
    int GetPendingId() const { return pending_; }

private:
    void TakeCommands();

    NightclubGame* owner_;
    // Unpacked copy owned by the manager, freed in Terminate.
    uint8_t* script_;
    uint32_t scriptSize_;
    SequenceEngine engine_;
    int pending_;
    NightclubState* current_;
    int currentId_;
    NightclubEventManager* events_;
    bool refresh_;
    SeqModuleF module_;
};
