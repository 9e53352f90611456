// The follow camera of ordinary play (camera types 0, 1, 4, 5, 7 and 8): it
// frames a focus fighter and the focus's target side-on, picks its distance
// from the field of view so both stay in view, raises its pitch with the
// distance and turns smoothly around the pair. Actions vary the framing by
// the camera type and by a short focus, a hold behind a grapple technique
// and a slow ease-in of the eye.
#pragma once
#include <cstdint>

#include "scene/battle/camera/BattleCameraBase.h"

class BattleCameraNormal : public BattleCameraBase {
public:
    static constexpr float kFocusFrames = 36.0f;

    BattleCameraNormal();
    ~BattleCameraNormal() override;

    void Reset() override;
    void Start(int mode, int type, bool snap, Fighter* subject) override;
    void Update(float dt) override;

    void SetFocus(Fighter* fighter, int value);
    void SetEase(float factor, float growth);
    void SetZoomRates(float factor, float growth) { SetEase(factor, growth); }
    void StartHold(Fighter* fighter, bool lockYaw, bool keepInputYaw, float heading);
    // A stick-steering request. Kept for the actions that make it; the
    // framing does not read it yet.
    void SetStickFollow(Fighter* fighter, bool following, bool end, float stick);

    // The framing point of `fighter` into `out`: a body node the motion's
    // camera cue names (exact, true), else a point from the cue's or the
    // motion's camera flags.
    bool GetFocusPoint(const Fighter* fighter, Vector3* out) const;

    // The shared yaw (the player's throw aim reads it here).
    float GetYawFor(const Fighter* fighter) const;
    float GetInputYawFor(const Fighter* fighter) const;
    int PackYaw() const;

    Fighter* focus;
    Vector3 pointA, pointB;
    uint8_t exactA, exactB;
    Fighter* fighterA;
    Fighter* fighterB;
    bool spread;
    bool ground;
    Fighter* special;
    Vector3 specialPoint;
    float rawDistance;
    bool far;
    float farRatio;
    float sideHeading;
    bool flipped;
    bool scriptHold;
    float heightBoost;
    Fighter* decidedFocus;
    int32_t watchedSlot;
    float orbitReference;
    float orbitHeading;
    bool orbitSide;
    bool focusActive;
    Fighter* focusFighter;
    int32_t focusNode;
    int32_t focusNodeIndex;
    float focusFrames;
    float easeFactor;
    float easeGrowth;
    bool holdActive;
    Fighter* holdFighter;
    float inputYaw;
    float holdHeading;
    bool lockYaw;
    bool keepInputYaw;

    // The stick-steering request.
    uint8_t stickRequest;
    Fighter* stickFighter;
    float stickTimer;
    float stickValue;
    uint8_t stickFollowing;
    uint8_t stickEnd;

private:
    bool HoldsPlayer() const;
    void ChooseFocus();
    void CollectPoints();
    void ClassifyPair();
    void UpdateDistance(float dt, bool snap, int type);
    void UpdateTarget(float dt, bool snap, int type);
    void UpdateYaw(float dt, bool snap);
    void UpdateEye(float dt, bool snap, int type);
};
