// The follow camera: the battle's first camera. It runs camera types 0, 1, 4,
// 5, 7 and 8 with the type as its mode.
#pragma once
#include "scene/battle/camera/BattleCameraBase.h"

class BattleCameraNormal : public BattleCameraBase {
public:
    BattleCameraNormal();
    ~BattleCameraNormal() override;

    void Start(int a, unsigned type, int c, Fighter* fighter) override;
    void Update(float ticks) override;

    // The yaw against which a fighter's stick is read (the camera's own).
    float GetYawFor(const Fighter* fighter) const;
    // The yaw packed as degrees / 180 x 32767 in 16 bits.
    int PackYaw() const;
    void SetFocus(Fighter* fighter, int value);
    void SetZoomRates(float a, float b);
    void SetStickFollow(Fighter* fighter, bool following, bool end, float stick);

    // Focus.
    uint8_t focusOn;
    Fighter* focusFighter;
    int32_t focusValue;
    int32_t focusSteps;
    float focusDistance;
    int32_t focusSlot;  // fighter slot 0..3 the camera frames after a knock-out

    float zoomRateA;
    float zoomRateB;

    // Stick-steering request.
    uint8_t stickRequest;
    Fighter* stickFighter;
    float stickTimer;
    float stickValue;
    uint8_t stickFollowing;
    uint8_t stickEnd;

    float distance;  // from the anchor in the ground plane
    float height;    // of the eye above the anchor
};

// Pack a yaw in degrees into 16 bits (degrees / 180 x 32767).
int PackCameraYaw(float degrees);
