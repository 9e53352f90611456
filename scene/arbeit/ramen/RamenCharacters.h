// The ramen stall's actors and scenery: the cook with his hand models and
// soul aura, the customer at the counter, the stall master, the camera on
// its motions, the two HUD balloons and the stall's effect slots.
#pragma once
#include <cstdint>

#include "host/Camera.h"
#include "host/Motion.h"
#include "scene/common/arbeit/ArbeitCharacter.h"
#include "scene/common/arbeit/ArbeitEffectModel.h"
#include "scene/common/arbeit/ArbeitSkeletonModel.h"

class ArbeitSprite;
class RamenResource;

class RamenEffectModel {
public:
    RamenEffectModel();
    ~RamenEffectModel();
    void Init(RamenResource* res);
    void Create(const char* name, bool once);
    void Release();

    RamenResource* resource;
    ArbeitEffectModel model;
};

class RamenPlayerCharacter {
public:
    enum MotionState { kBusy, kReady };
    static constexpr int kHands = 4;
    static constexpr int kAura = 10;

    RamenPlayerCharacter();
    ~RamenPlayerCharacter();
    void Create(RamenResource* res);
    void Release();
    void SetStance(bool special);
    void React(bool good);
    void SetSoulLevel(int n);
    int GetSoulLevel() const { return soulLevel; }
    void Update(float dt);
    void Draw();
    bool IsReady() const { return motionState == kReady; }
    // The translation of a bone of the cook (identity's, 0, when missing).
    Vector3 BonePosition(const char* bone);

    RamenResource* resource;
    ArbeitCharacter figure;
    ArbeitSkeletonModel hands[kHands];
    ArbeitEffectModel aura[kAura];
    int motionState;
    float lastFrame;
    bool specialStance;
    bool firstMotion;
    float timer;
    bool pressHold;
    float lastPressTime;
    uint8_t soulLevel;

private:
    MotionRef Find(const char* name);
    void ShowHands(bool shown);
};

class RamenCustomerCharacter {
public:
    enum State { kAway, kArriving, kWaiting, kServed, kEating, kFinishing, kLeaving };

    RamenCustomerCharacter();
    ~RamenCustomerCharacter();
    void Create(RamenResource* res);
    void Release();
    void Serve();
    void Update(float dt);
    void Draw();

    RamenResource* resource;
    ArbeitCharacter figure;
    int state;
    float timer;
    int nextRow;
    uint8_t motionSet;

private:
    void Spawn();
    MotionRef Find(int which);
};

class RamenStoreMasterCharacter {
public:
    void Create(RamenResource* res);
    void Release();
    void BeginSpecial();
    void EndSpecial();
    void Scold();
    void Draw();

    RamenResource* resource = nullptr;
    ArbeitCharacter figure;
};

class RamenCamera : public Camera {
public:
    RamenCamera();
    virtual ~RamenCamera();
    void Create(RamenResource* res);
    void Term();
    void PlayNormal();
    void PlaySpecial();
    void Update(float dt);
    void Apply();

    RamenResource* resource;
    bool playing;
    float time;

private:
    void Play(const char* name);
};

// The order balloon (customers left) and the comment balloon share their
// opening, showing and closing.
class RamenBalloon {
public:
    enum State { kHidden, kOpening, kShowing, kClosing };

    RamenBalloon(int opening, int showing, int closing);
    ~RamenBalloon();
    void Create(RamenResource* res);
    void Destroy();
    void Update(float dt);
    void Draw();

    int state;
    ArbeitSprite* sprite;
    float time;

protected:
    void Open();
    int opening_, showing_, closing_;
};

class RamenOrderBalloon : public RamenBalloon {
public:
    RamenOrderBalloon() : RamenBalloon(166, 167, 168) {}
    // The count clamped to 0..99; no tens below 10, no digit at all for 0.
    void Show(int n);
};

class RamenCommentBalloon : public RamenBalloon {
public:
    RamenCommentBalloon() : RamenBalloon(169, 170, 171) {}
    void Show(const char* text);
};
