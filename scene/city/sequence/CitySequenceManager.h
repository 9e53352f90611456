// The town's owner of hostcore's sequence engine: a main engine that plays
// the town's scripts and a data engine that only runs the event tables of
// the sequence data; every town command class and hostcore's script
// modules registered on them; scripts started by id, event or label; the
// engines stepped once a frame; monologues skipped on any input; start and
// end listeners told in order.
#pragma once
#include <cstdint>

#include "host/SequenceEngine.h"

class CCitySequenceCharManager;
class CityAmbiencePlayer;
class CallObjectHolder;
class SeqModuleA;
class SeqModuleB;
class SeqModuleC;
class SeqModuleD;
class SeqModuleE;
class SeqModuleF;
class SeqModuleG;
class SeqModuleH;
class SeqModuleI;
class SeqModuleJ;
class SeqModuleK;
class SeqModuleL;
class SeqModuleM;
class SeqModuleN;
class SeqModuleO;

namespace city {
class CCitySequenceBgm;
class CCitySequenceCharMove;
class CCitySequenceCompanion;
class CCitySequenceData;
class CCitySequenceMail;
class CCitySequenceMotion;
class CCitySequenceMovePlace;
class CCitySequenceObjectCall;
class CCitySequencePlayer;
class CCitySequenceShop;
class CCitySequenceTalk;
class CitySequenceCallNetBattle;
class CitySequenceEffect;
class CitySequenceEvent;
class CitySequenceManager;
class SequenceCamera;

typedef void (*SequenceListenerFn)(void* argument, CitySequenceManager* manager, bool flag);

// Up to 30 {callback, argument} pairs, told in the order they were added; a
// 31st and later pair is dropped without a message.
class SequenceListenerList {
public:
    static constexpr int kMax = 30;
    void Add(SequenceListenerFn fn, void* argument);
    void Notify(CitySequenceManager* manager, bool flag);
    void Clear() { count = 0; }
    struct Entry {
        SequenceListenerFn fn;
        void* argument;
    } entries[kMax] = {};
    int count = 0;
};

// The category of a place id: 0 street, 1..4 the underground, billiards and
// special interiors, 5 any other place, 6 the back casino of district 1.
int GetPlaceCategory(int placeId);
bool IsSpecialPlace(int placeId);

class CitySequenceManager {
public:
    enum Flag : uint32_t {
        kFlagStartedByScript = 1,  // the running script came through StartScript
        kFlagEncounter = 2,        // the town's mode-5 action runs
        kFlagMonologue = 4,        // the running script ends on any input
        kFlagReady = 8,
        kFlagNetSync = 16,
        kFlagEventKind3 = 32,
        kFlagPoseSwap = 64,
    };
    // The street-fight hand-over's label.
    static constexpr uint32_t kEncounterLabel = 0x0E5768AFu;
    static constexpr int kRegistryCapacity = 20;
    static constexpr int kSkipCue = 13;
    static constexpr int kMaxEndHooks = 8;

    CitySequenceManager();
    ~CitySequenceManager();

    void Initialize();
    void Finalize();
    void Update(float dt);
    void Draw();

    int StartScriptById(int scriptId, int label);
    int StartEvent(int eventId, int label, bool force);
    int StartScript(int scriptId, int labelKey);
    int StartEventOrScript(int id, int label);
    int StartMonologue(int id);
    int FindEventValue(int id, int label);
    bool IsIdle() const;
    bool IsSceneChangePending(bool includeBattle) const;
    bool IsBattlePending() const;
    int GetTalkValue() const;
    bool TestVariable(int key) const;
    void Skip();
    void RegisterPlayer();
    // The running script's skip flag, with alsoSoft its soft-skip flag too.
    bool IsSkipRequested(bool alsoSoft) const;
    bool GetDisplayFlag() const { return displayFlag != 0; }
    // A script kept to start later (the town's restore), and its start.
    void SetPendingScript(int scriptId, int label);
    int RunPendingScript();
    // 1 when the trigger's script starts here (ready, idle, and an event or script by that id).
    int AcceptTrigger(int scriptId, int label);
    // Whether a trigger could run here, asked while another script runs:
    // the manager takes scripts and knows the event or script by that id.
    bool AcceptsTrigger(int scriptId, int label) const;

    void ClearListeners();
    void AddStartListener(SequenceListenerFn fn, void* argument) { startListeners.Add(fn, argument); }
    void AddEndListener(SequenceListenerFn fn, void* argument) { endListeners.Add(fn, argument); }
    // Hooks called with their object when a script has ended (after the end listeners).
    bool AddEndHook(void (*hook)(void* object), void* object);

    CCitySequenceData* Data() const { return data; }
    CCitySequenceTalk* Talk() const { return talk; }
    CCitySequenceCharManager* Registry() const { return registry; }
    SequenceEngine* MainEngine() const { return mainEngine; }
    SequenceEngine* DataEngine() const { return dataEngine; }
    // The ambience player scripts change (the BGM task's); null until set.
    void SetAmbiencePlayer(CityAmbiencePlayer* player);
    // The call objects the object-call commands install.
    void SetCallObjectHolder(::CallObjectHolder* holder);

    int state;
    SequenceEngine* mainEngine;
    SequenceEngine* dataEngine;
    CCitySequenceMotion* motion;
    CCitySequenceCharMove* charMove;
    CCitySequenceCharManager* registry;
    CCitySequenceTalk* talk;
    CCitySequenceData* data;
    SeqModuleA* moduleA;
    SeqModuleG* moduleG;
    CCitySequenceShop* shop;
    SeqModuleE* moduleE;
    SeqModuleI* moduleI;
    SeqModuleJ* moduleJ;
    SeqModuleK* moduleK;
    CCitySequenceMovePlace* movePlace;
    SeqModuleL* moduleL;
    CCitySequenceObjectCall* objectCall;
    SeqModuleB* moduleB;
    SeqModuleH* moduleH;
    SeqModuleD* moduleD;
    SeqModuleC* moduleC;
    SeqModuleM* moduleM;
    CCitySequencePlayer* player;
    CCitySequenceBgm* bgm;
    CCitySequenceMail* mail;
    CCitySequenceCompanion* companion;
    SequenceCamera* camera;
    CitySequenceEvent* event;
    SeqModuleN* moduleN;
    SeqModuleO* moduleO;
    CitySequenceCallNetBattle* netBattle;
    CitySequenceEffect* effect;
    SeqModuleF* moduleF;
    SequenceListenerList startListeners;
    SequenceListenerList endListeners;
    int lastStartScriptId;
    int lastStartQueryLabel;
    int currentScriptId;
    int currentLabel;
    // What the running script was started with (script id, label, argument):
    // an event's query label, not the label its lookup chose, so that the
    // other players find the citizen and the event by it.
    int32_t currentTrigger[3] = {};
    uint32_t flags;
    // The display record's flag: while it is set the background map hides
    // its marks. No command of the town's scripts sets it, so it stays clear
    // and the marks follow the manager's idleness alone.
    uint8_t displayFlag;

private:
    void SkipMonologue();
    void StepState();
    void SetState(int next);
    void SetTextVariables(int scriptId);

    CityAmbiencePlayer* ambience;
    ::CallObjectHolder* callObjects = nullptr;
    int pendingScript_;
    int pendingLabel_;
    struct Hook {
        void (*fn)(void*);
        void* object;
    } hooks_[kMaxEndHooks];
    int hookCount_;
};
}  // namespace city
