// The club's four characters: the hostess, the player, the helper hostess
// and the rival. Each is a hostcore figure with a looping base motion and,
// laid over it by the script, a one-shot motion that plays once and hands
// back to the base with a short blend. A face goes with every motion.
#pragma once
#include <boost/shared_ptr.hpp>
#include <cstdint>

#include "host/Figure.h"
#include "host/ModelData.h"
#include "host/Motion.h"
#include "host/SequenceEngine.h"
#include "host/Types.h"
#include "scene/nightclub/state/event/NightclubMotionSe.h"

class NightclubGame;
class NightclubMotionAppendTable;

class NightclubCharacter {
public:
    static constexpr float kBlendSeconds = 0.5f;

    NightclubCharacter(NightclubGame* owner, int slot);
    virtual ~NightclubCharacter();
    virtual void ReleaseModel();
    virtual void Update(float time, float dt);
    virtual void Draw();
    virtual void PlayMotion(uint32_t key, const MotionRef& motion, const FaceExpression* face, bool loop);

    // Builds the figure (the subclasses' own creation call) in its work area.
    virtual void Load(const void* model, const void* texture, void* buffer, uint32_t size);
    void Reset();
    void SetBaseMotion(uint32_t key, const MotionRef& motion, const FaceExpression* face);
    void PlayOneShot(uint32_t key, const MotionRef& motion, const FaceExpression* face);
    void PlayOneShotCut(uint32_t key, const MotionRef& motion, const FaceExpression* face);
    void RequestReturnToBase();
    bool IsOneShotRunning() const;
    float GetOneShotRemaining() const;
    bool MarkOneShotReported();
    void Restart();
    void SetVisible(bool visible) { visible_ = visible; }
    bool IsVisible() const { return visible_; }
    void SetSpeaking(bool speaking) { speaking_ = speaking; }
    uint32_t GetCurrentMotionKey() const { return current_.key; }
    float GetMotionTime() const { return motionTime_; }
    bool IsActive() const;
    void SetPosition(const Vector3& position);
    void SetRotation(const Vector3& radians);
    bool GetNodeWorldPosition(Vector3* out, uint32_t nodeKey);
    // The node's place in the world, posed or not.
    bool FindNodeInWorld(Vector3* out, uint32_t nodeKey);
    bool GetNodeMatrix(Matrix4* out, uint32_t nodeKey);
    // The manager's per-frame call: the character's own clock advances.
    void AdvanceOwnClock(float dt);
    void AttachMotionAppend(const NightclubMotionAppendTable* table) { track_.Attach(table); }

    int slot() const { return slot_; }
    Figure* figure() const { return figure_; }
    bool blending() const { return blending_; }

protected:
    struct Held {
        uint32_t key = 0;
        MotionRef motion;
        const FaceExpression* face = nullptr;
    };
    static float Length(const MotionRef& motion) { return motion ? float(motion->GetFrameCount()) : 0.0f; }

    NightclubGame* owner_;
    int slot_;
    Figure* figure_ = nullptr;
    Held base_, oneShot_, current_;
    bool hasOneShot_ = false;
    float motionTime_ = 0.0f;
    bool blending_ = false;
    float blendLeft_ = 0.0f;
    bool skipNextBlend_ = false;
    bool oneShotEnded_ = false;
    bool visible_ = true;
    bool posed_ = false;
    bool speaking_ = false;
    bool oneShotReported_ = false;
    Vector3 position_{0.0f, 0.0f, 0.0f};
    float yaw_ = 0.0f;
    NightclubMotionSeTrack track_;
};

class NightclubCharacterMain : public NightclubCharacter {
public:
    explicit NightclubCharacterMain(NightclubGame* owner) : NightclubCharacter(owner, 0) {}
    void Update(float time, float dt) override;
    void PlayMotion(uint32_t key, const MotionRef& motion, const FaceExpression* face, bool loop) override;
    // The hostess with her accessory model (shown on a rival visit).
    void LoadMain(const void* model, const void* texture, const void* extraModel, const void* extraTexture,
                  void* buffer, uint32_t size);
    // After the change of clothes: a new figure, no accessory, same faces.
    void Reload(const void* model, const void* texture, void* buffer, uint32_t size);
    // The hostess's second skeleton from its model data ("CD_SKELETON";
    // none when the data is absent or no model), carried by the figure.
    void LoadSkeleton(const void* data, uint32_t size);
    bool GetSkeletonNodePosition(Vector3* out, uint32_t key);
    void SetExtraModelVisible(bool visible);

private:
    float easeTarget_ = 0.0f;
    SkeletonRef skeleton_;
    boost::shared_ptr<QwMotionData> skeletonMotion_;
    const FaceExpression* natural_ = nullptr;
    const FaceExpression* happy_ = nullptr;
    const FaceExpression* unhappy_ = nullptr;
};

class NightclubCharacterHero : public NightclubCharacter {
public:
    explicit NightclubCharacterHero(NightclubGame* owner) : NightclubCharacter(owner, 1) {}
    void Load(const void* model, const void* texture, void* buffer, uint32_t size) override;
    void Update(float time, float dt) override;

private:
    MotionRef talk_;
};

class NightclubCharacterHelp : public NightclubCharacter {
public:
    explicit NightclubCharacterHelp(NightclubGame* owner) : NightclubCharacter(owner, 2) {}
};

class NightclubCharacterRival : public NightclubCharacter {
public:
    explicit NightclubCharacterRival(NightclubGame* owner) : NightclubCharacter(owner, 3) {}
    void Load(const void* model, const void* texture, void* buffer, uint32_t size) override;
};

// Keeps a script line waiting until the character's one-shot is within
// `threshold` of its end (or ended, skipped or reported).
class QSEQSequenceWait_OneShotMotion : public QSEQSequenceWait {
public:
    QSEQSequenceWait_OneShotMotion(NightclubCharacter* character, float threshold)
        : character_(character), threshold_(threshold) {}
    bool Update(float dt) override;
    const char* GetName() override { return "QSEQSequenceWait_OneShotMotion"; }

private:
    NightclubCharacter* character_;
    float threshold_;
};
