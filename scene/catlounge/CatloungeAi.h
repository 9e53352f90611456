// The behaviour of the cafe's walking cats: a small random state machine
// (rest, two idles, two action sequences, walk, run) over the cafe's route
// graph, with a cat voice when a walk or run starts.
#pragma once
#include "host/RouteGraph.h"
#include "host/Types.h"

class CatloungeCharacter;

// The percent chance of a cat voice when a walk or run starts (the scene
// sets it from its cat count, 30..100).
extern int CatVoiceChance;

class CatloungeAiBase {
public:
    virtual ~CatloungeAiBase() = default;
    virtual void Attach(CatloungeCharacter* character) = 0;
    virtual void Detach() = 0;
    virtual void Update(float dt) = 0;

    CatloungeCharacter* owner = nullptr;
};

class CatloungeAiNeko : public CatloungeAiBase {
public:
    enum State { kRest, kIdleA, kIdleB, kAction, kWalk, kRun, kPick };
    // Indices into the cafe's cat-motion list.
    enum MotionIndex {
        kRestMotion = 0,
        kIdleAMotion = 1,
        kIdleBMotion = 2,
        kCloseMotion = 3,
        kWalkMotion = 5,
        kRunMotion = 6,
        kActionA = 7,  // lead-in, hold, lead-out: 7, 8, 9
        kActionB = 10  // 10, 11, 12
    };
    static constexpr int kVoiceCue = 59;

    ~CatloungeAiNeko() override;
    void Attach(CatloungeCharacter* character) override;
    void Detach() override;
    void Update(float dt) override;
    void SetRoute(const RouteGraph* graph);
    // kPick picks at random: after a run only walk or rest; walk and run
    // only with mayWalk.
    void SetState(int state);

    PathFinder* walker = nullptr;
    Vector3 goal = {0, 0, 0};
    float heading = 0.0f;
    float speed = 0.0f;
    int state = kRest;
    int step = 0;
    float elapsed = 0.0f;
    float duration = 0.0f;
    bool mayWalk = false;

private:
    void Play(int index, bool loop);
    bool MotionFinished() const;
    void Idle(int motion);
    void Action();
    void Move(int motion, int baseSpeed, int speedRange, float rateDivisor, float dt);
    void VoiceRoll();
    void FollowRoute(float dt);
};
