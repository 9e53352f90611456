// A character figure of the job games (player, staff, customers) built from
// a figure type of the job archive, with the shared motion clock.
#pragma once
#include "host/Matrix.h"
#include "host/Figure.h"
#include "host/Motion.h"
#include "scene/common/arbeit/ArbeitMotion.h"

class ArbeitResource;

class ArbeitCharacter {
public:
    // Types 0..30 name a figure of the archive.
    static constexpr int kTypeCount = 31;

    ArbeitCharacter();
    virtual ~ArbeitCharacter();
    // Releases the figure it had, then builds the figure of `type`; a type
    // outside 0..30 leaves it without one.
    void Create(ArbeitResource* res, int type);
    void ReleaseFigure();
    void SetVisible(bool visible);
    // The figure's own setting, given right after Create; nothing without a figure.
    void SetFigureOption(int value);
    bool IsVisible() const { return visible != 0; }
    void SetPosition(const Vector3* pos);
    Vector3* GetPosition(Vector3* out);
    void SetRotation(const Vector3* angles);
    Vector3* GetRotation(Vector3* out);
    void SetLoopMotion(const MotionRef& motion, float blendSeconds);
    void PlayMotion(const MotionRef& motion, float blendSeconds);
    void PlayMotionUntil(const MotionRef& motion, float blendSeconds, float endFrame);
    bool IsMotionPlaying() const { return motion.IsPlaying(); }
    float GetOneShotFrame() const { return IsMotionPlaying() ? motion.time : 0.0f; }
    void Update(float dt);
    void Draw();
    bool GetBoneMatrix(Matrix4* out, uint32_t boneKey);
    // The entries and builder of a figure type (for the archive's contents);
    // false outside 0..30.
    static bool GetTypeEntries(int type, int* modelEntry, int* textureEntry, int* id);

    Figure* figure;
    ArbeitMotion motion;
    uint8_t visible;

private:
    Vector3 position_;
    Vector3 rotation_;
};
