// An animated figure of the title screens (the death match's style preview):
// a looping stance, one-shot motions that return to it, an idle gesture
// every five seconds and a linear cross-fade between motions.
#pragma once
#include <boost/shared_ptr.hpp>
#include <cstdint>

#include "host/Figure.h"
#include "host/Motion.h"
#include "host/Types.h"

class Figure;

struct TitleCharacterMotions {
    const char* model;
    const char* texture;
    const char* motions[5];  // stance, idle gesture, actions 1..3
};
constexpr int kTitleCharacterTypes = 6;
extern const TitleCharacterMotions TitleCharacterMotionTable[kTitleCharacterTypes];

class TitleCharacter {
public:
    static constexpr uint32_t kWorkSize = 0x40000;
    static constexpr float kBlendSeconds = 0.3f;
    static constexpr float kIdleSeconds = 5.0f;

    TitleCharacter();
    virtual ~TitleCharacter();
    virtual void Update(float dt);
    virtual void Draw();

    void Create(int type, MotionLibrary* library);
    void Release();
    void SetLoopMotion(const MotionRef& motion, float blendSeconds);
    void PlayMotion(const MotionRef& motion, float blendSeconds);
    void PlayMotionUntil(const MotionRef& motion, float blendSeconds, float endTime);
    void PlayNextAction();
    void SetPosition(const Vector3* position);
    const Vector3* GetPosition() const { return &position_; }
    void SetRotation(const Vector3* rotation);
    const Vector3* GetRotation() const { return &rotation_; }
    bool IsMotionDone();

    MotionRef baseMotion;
    MotionRef oneShot;
    float time = 0.0f;
    float endTime = 0.0f;
    uint8_t oneShotFlag = 0;
    uint8_t blending = 0;
    float blendLeft = 0.0f;
    float blendTime = 0.0f;
    uint8_t oneShotEnded = 0;
    int32_t type = 0;
    float idleTimer = 0.0f;
    int32_t nextAction = 0;
    MotionLibrary* library = nullptr;
    Figure* figure = nullptr;
    void* work = nullptr;
    uint32_t workSize = 0;

private:
    MotionRef Find(int column) const;
    void StartBlend(float seconds);
    Vector3 position_ = {0, 0, 0};
    Vector3 rotation_ = {0, 0, 0};
};
