// The town's cameras: the base with eye, look-at and field of view over a
// hostcore camera, the target camera that follows a character and the fix
// camera that a camera area places (fixed: it keeps the area's look-at).
#pragma once
#include "host/Camera.h"
#include "host/Types.h"

namespace city {
class CharacterBase;

class CCamera {
public:
    static constexpr float kAspect = 1.7647059f;  // 480 / 272

    CCamera();
    virtual ~CCamera();
    virtual void SetTarget(CharacterBase* character) = 0;
    virtual void Leave() = 0;
    virtual void Update(float dt) = 0;

    void SetPerspective();
    void ApplyToCamera();
    void LoadMatrices();

    Vector3 eye;
    Vector3 lookAt;
    Vector3 up;
    float fieldOfView;
    ::Camera camera;
};

class CTargetCamera : public CCamera {
public:
    typedef void (*Hook)(CTargetCamera* camera, void* user);
    CharacterBase* followed = nullptr;
    Hook hook = nullptr;
    void* hookUser = nullptr;
};

class CFixCamera : public CTargetCamera {
public:
    void SetTarget(CharacterBase* character) override;
    void Leave() override {}
    void Update(float dt) override;
    bool fixed = false;
    // A second point the look-at is drawn towards, by `blendWeight` (0: the
    // followed character, 1: the point): the camera manager's blend. While
    // `blendTo` is set the point is that character's position.
    CharacterBase* blendTo = nullptr;
    Vector3 blendAt{0, 0, 0};
    float blendWeight = 0.0f;
};
}  // namespace city
