// A passage state: the script of one back-alley passage. It loads the
// player and the men one after the other, walks the player by pad or on
// rails to marks in the alley, plays talks, camera cuts and the timed
// prompt, queues the requests that follow the passage and ends the scene.
//
// The frame and the building blocks every script shares live here; each
// passage class gives its men, their placement and its phase table.
#pragma once
#include <cstdint>

#include "host/SceneManager.h"
#include "host/Types.h"
#include "scene/passageway/character/PassagewayEventCharacter.h"
#include "scene/passageway/character/PassagewayPlayerCharacter.h"

class PassagewayResource;

class PassagewayState {
public:
    // Frames the loading chain waits for one character before it gives up.
    static constexpr int kLoadFrameLimit = 600;

    PassagewayState(PassagewayResource* resource, PassagewayEventCharacter* men, int menCount);
    virtual ~PassagewayState();
    virtual void Enter();
    virtual void Exit();
    virtual void Update(float dt);

    int GetPhase() const { return phase; }
    PassagewayPlayerCharacter* GetPlayer() { return &player; }
    PassagewayEventCharacter* GetMan(int i) { return i >= 0 && i < menCount ? &men[i] : nullptr; }

    PassagewayResource* resource;

protected:
    // One frame of the phase script (phase 0 is the loading chain, run by
    // the base). `d` is the characters' animation time, dt unless set.
    virtual void Script(float dt, float t0, float t1, float* d) = 0;
    // Man i is ready: its place, facing or loop motion.
    virtual void PlaceMan(int i) = 0;
    virtual int ManKind(int i) const = 0;
    // After the last man: the state's requests and EndLoading where it has them.
    virtual void OnLoaded() = 0;
    // Which of the frame's optional parts the state has.
    virtual bool HasClock() const { return false; }
    virtual bool HasSequence() const { return false; }
    virtual bool HasPrompt() const { return false; }

    // The building blocks of the scripts.
    uint16_t PadWalk(float dt);
    uint16_t RailWalk(PassagewayWalkerCharacter* walker, bool letterbox, float dt);
    uint16_t GroupMark(const char* name);
    void FacePlayer(int man);
    void LoopMotion(PassagewayCharacter* c, const char* name);
    void OneShot(PassagewayCharacter* c, const char* name);
    void Push(int sceneId, int argument);
    void Leave(bool letterbox, float dt, int nextPhase, float* d);
    void Done(bool letterbox, float dt, float* d);
    static void Cue(const char* name, float at, float t0, float t1);
    void EndLoading();
    int Passage() const;

    int phase;
    int loadStep;
    PassagewayPlayerCharacter player;
    PassagewayEventCharacter* men;
    int menCount;
    float elapsed;

private:
    void RunLoadingChain(float dt);
    int loadFrames;
    bool abandoned;
};

// The two prompt passages' shared script parts.
class PassagewayPromptState : public PassagewayState {
protected:
    struct PromptPlan {
        const char* cut;
        const char* playerMotion;
        const char* attackerMotion;
        int attacker;
        int frozenMen[2];
        int frozenCount;
        const char* winCut;
        const char* winMotions[2];
        int winFight;
        const char* lossCut;
        const char* lossMotions[2];
        int lossFight;
    };
    PassagewayPromptState(PassagewayResource* resource, PassagewayEventCharacter* men, int menCount)
        : PassagewayState(resource, men, menCount) {}
    bool HasClock() const override { return true; }
    bool HasPrompt() const override { return true; }
    void StartPrompt(const PromptPlan& plan);
    // Reads the prompt (an unanswered one is failed first) and plays the
    // outcome; true when it was won.
    bool Outcome(const PromptPlan& plan);
    bool CutEnded();
    struct TimedCue {
        const char* name;
        float at;  // seconds
    };
    static void PlayCues(const TimedCue* cues, int count, float t0, float t1);
    struct PromptCues {
        const TimedCue* start;
        int startCount;
        const TimedCue* won;
        int wonCount;
        const TimedCue* lost;
        int lostCount;
    };
    // The prompt's three phases from `first`: the prompt started; its cut
    // with the start cues, then the outcome; the outcome's cut with its
    // cues, then phase `after`.
    void RunPrompt(const PromptPlan& plan, const PromptCues& cues, int first, int after, float dt, float t0,
                   float t1);

    bool won = false;
};
