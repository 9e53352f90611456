// The town's script layer as the town core uses it: the sequence data (the
// scripts of the sequence packs), hostcore's sequence engine running one of
// them, the start and end callbacks, and the record of the scene requests a
// finished script left.
#pragma once
#include <cstdint>

#include "host/SequenceEngine.h"

namespace city {

// What the scene call objects of the last script queued.
struct SequenceCallRecord {
    uint8_t sceneQueued = 0;        // any request is pending
    uint8_t battleQueued = 0;       // a request for scene 2
    uint8_t sceneChangeQueued = 0;  // a request for any other scene
    void Clear() { sceneQueued = battleQueued = sceneChangeQueued = 0; }
};

// The scripts by key. Does not hold the events of the script packs yet:
// a script is found by its key and started at a label inside it.
class CCitySequenceData {
public:
    static constexpr int kMaxScripts = 64;
    void Clear() { count_ = 0; }
    // False when the table is full.
    bool AddScript(uint32_t key, const void* data, uint32_t size);
    bool Find(uint32_t key, const void** data, uint32_t* size) const;
    int Count() const { return count_; }

private:
    struct Script {
        uint32_t key;
        const void* data;
        uint32_t size;
    };
    Script scripts_[kMaxScripts];
    int count_ = 0;
};

class CitySequenceManager {
public:
    typedef void (*StartFn)(void* owner, int);
    typedef void (*EndFn)(void* owner, bool skipped);
    static constexpr int kMaxCallbacks = 30;
    // Flag bits.
    static constexpr uint32_t kFlagScriptStarted = 1;
    static constexpr uint32_t kFlagEncounter = 2;
    static constexpr uint32_t kFlagGuide = 4;
    static constexpr uint32_t kFlagAccepts = 8;
    // Command names the town runs (HashName of the script word).
    static const uint32_t kCommandScene;      // "scene ID A B C": the scene call object
    static const uint32_t kCommandEncounter;  // "encounter GROUP APPROACH ENEMY_A ENEMY_B"

    CitySequenceManager();
    ~CitySequenceManager();

    // Makes the engine and accepts scripts. Does not make the second engine
    // (text and event displays) yet.
    void Start();
    void Stop();
    // Runs the script and its commands; a finished script runs the end callbacks.
    void Update(float dt);
    // Does not draw the running script's text yet.
    void Draw() {}
    bool IsIdle() const;
    bool IsSkipRequested(bool alsoSoft) const;
    int StartScript(uint32_t scriptKey, uint32_t labelKey);
    int StartScriptById(uint32_t scriptKey, uint32_t label);

    void ClearCallbacks();
    bool AddStartCallback(StartFn fn, void* owner);
    bool AddEndCallback(EndFn fn, void* owner);

    CCitySequenceData data;
    SequenceCallRecord callRecord;
    int state;
    uint32_t currentLabel;
    uint32_t flags;
    uint32_t scriptKey;
    // Set while the script's own display covers the town (the map marks
    // hide); nothing sets it until the second engine exists.
    uint8_t displayFlag = 0;

private:
    void RunCommand(const SequenceCommand& c);
    void Finished();

    SequenceEngine* engine_;
    struct StartEntry {
        StartFn fn;
        void* owner;
    } starts_[kMaxCallbacks];
    struct EndEntry {
        EndFn fn;
        void* owner;
    } ends_[kMaxCallbacks];
    int startCount_;
    int endCount_;
};
}  // namespace city
