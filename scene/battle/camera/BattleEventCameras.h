// Short-lived cameras that take over from the follow camera while a special
// move plays: a boss's dash crash (type 6), the kneel-and-beg scene (2), the
// fist-fight exchange (9) and its finish (10), and the vanish evasion (3).
// Each writes eye, target and yaw into the shared camera state; most end by
// starting the follow camera with a snap once their fighters leave the move.
#pragma once
#include <cstdint>

#include "scene/battle/camera/BattleCameraBase.h"

class BattleCameraDashCrash : public BattleCameraBase {
public:
    void Reset() override;
    void Start(int mode, int type, bool snap, Fighter* subject) override;
    void Update(float dt) override;

    Fighter* attacker = nullptr;
    Fighter* victim = nullptr;
};

class BattleCameraDogeza : public BattleCameraBase {
public:
    static constexpr float kStartDistance = 2.0f;
    static constexpr float kFarDistance = 25.0f;
    static constexpr float kPullBackPerFrame = 0.031f;
    static constexpr float kOpeningFrames = 120.0f;

    void Reset() override;
    void Start(int mode, int type, bool snap, Fighter* subject) override;
    void Update(float dt) override;

    // The begging starts: running from 0, snapped onto the beggar once.
    void Begin();
    bool IsZoomedOut() const { return distance >= kFarDistance; }
    bool IsLongRunning() const { return elapsed >= kOpeningFrames; }
    bool IsPulledBack() const { return IsZoomedOut(); }
    bool IsOpeningDone() const { return IsLongRunning(); }

    Fighter* fighterA = nullptr;  // the winner
    Fighter* fighterB = nullptr;  // the beggar
    bool begun = false;
    float distance = 0.0f;
    float elapsed = 0.0f;
};

class BattleCameraNaguriai : public BattleCameraBase {
public:
    void Reset() override;
    void Start(int mode, int type, bool snap, Fighter* subject) override;
    void Update(float dt) override;

    Fighter* fighterA = nullptr;
    Fighter* fighterB = nullptr;
    float heading = 0.0f;
    bool side = false;
    bool zoom = false;    // written by the fist fight
    uint8_t variant = 0;  // the winning strike is the variant strike
};

class BattleCameraNaguriaiFinish : public BattleCameraBase {
public:
    static constexpr float kDescentFrames = 240.0f;

    void Reset() override;
    void Start(int mode, int type, bool snap, Fighter* subject) override;
    void Update(float dt) override;

    Fighter* fighterA = nullptr;  // the subject's opponent
    Fighter* fighterB = nullptr;  // the subject
    float heading = 0.0f;
    bool side = false;
    bool secondShot = false;
    bool secondShotSet = false;
    float elapsed = 0.0f;
    bool lowEye = false;  // written by the fist fight
};

class BattleCameraVanish : public BattleCameraBase {
public:
    static constexpr float kHoldFrames = 60.0f;

    void Reset() override;
    void Start(int mode, int type, bool snap, Fighter* subject) override;
    void Update(float dt) override;

    Fighter* fighterA = nullptr;  // the subject's opponent
    Fighter* fighterB = nullptr;  // the subject
    bool side = false;
    int32_t targetNode = 3;
    Vector3 offset{0.0f, 0.0f, 0.0f};
    float eyeRate = 0.0f;
    float timer = 0.0f;
};
