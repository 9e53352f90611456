// The massage room's figures and camera: the hostess being massaged, the
// player's own figure (seen in the outcome scene) and the camera that plays
// the current pose's camera motions in a random order without repeats.
#pragma once
#include <cstdint>

#include "host/Camera.h"
#include "host/Motion.h"
#include "scene/common/arbeit/ArbeitBattleCharacter.h"
#include "scene/common/arbeit/ArbeitCabaCharacter.h"

class MassageResource;

class MassageCabaCharacter : public ArbeitCabaCharacter {
public:
    // Hostess row 29 for hostess A, else 28, with the three expressions.
    void Init(MassageResource* res);
    void Release() { ReleaseFigure(); }
    void Draw();
    void SetFace(const FaceExpression* face) { SetFaceMotion(face); }
    void SetExpressionLevel(float level) { SetFaceBlend(level); }

    MassageResource* resource = nullptr;
};

class MassagePlayerCharacter : public ArbeitBattleCharacter {
public:
    void Init(MassageResource* res);
    void Release() { ReleaseFigure(); }
    void Draw() override;
    // False without a figure.
    bool IsDone(int which) { return (void)which, IsFigureDone() != 0; }

    MassageResource* resource = nullptr;
};

class MassageCamera : public Camera {
public:
    void Init(MassageResource* res);
    void Term() {}
    void Update(float dt);
    void ApplyProjection();
    void ApplyView();
    const Vector3* GetEyePosition() const { return &eye; }
    // Attaches the named camera motion without playing it.
    void SetMotion(const char* name);
    // "CA_Y29<pose>_<variant><number>" (NF, NM, SF or SM).
    void PlayMotion(uint8_t pose, int number, bool special, bool medium);
    void Play();
    void Restart();
    bool IsMotionEnded() const;
    // A new pose: the picks start over and a motion is attached (not played).
    void Start(uint8_t pose);
    // Every frame: a changed pose starts over; a new pose or an ended motion
    // picks and plays the next motion.
    void Select(uint8_t pose, bool allowSpecial);
    // The next motion of the pose's camera group, each variant's motions in
    // a random order without repeats; nothing for a pose without a pose set.
    void PickMotion(bool allowSpecial);

    MassageResource* resource = nullptr;
    bool playing = false;
    float motionTime = 0.0f;
    uint8_t pose = 0;
    int pickCounter = 0;
    bool used[2][2][8] = {};
};
