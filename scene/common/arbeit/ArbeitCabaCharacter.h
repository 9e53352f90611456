// A hostess figure of the hostess model table, with faces and expressions
// (massage, photo booth). The owner releases the figure before deleting it.
#pragma once
#include "host/Motion.h"
#include "scene/common/arbeit/ArbeitMotion.h"

class ArbeitResource;

class ArbeitCabaCharacter {
public:
    static constexpr int kModelRows = 30;

    ArbeitCabaCharacter();
    virtual ~ArbeitCabaCharacter();
    // Releases the figure it had, then builds row `row` of the hostess
    // table; a row outside 0..29 leaves it without one. The temporary heap
    // is left to the caller.
    void Create(ArbeitResource* res, int row);
    void ReleaseFigure();
    void SetPosition(const Vector3* pos);
    Vector3* GetPosition(Vector3* out);
    void SetLoopMotion(const MotionRef& motion, float blendSeconds);
    void Update(float dt);
    void SetFaceMotion(uint32_t faceKey);
    void SetFaceMotions(uint32_t neutral, uint32_t happy, uint32_t unhappy);
    void SetExpression(int value);
    void SetFaceBlend(float amount);
    // The model and texture entries of a table row; false outside 0..29.
    static bool GetModelEntries(int row, int* modelEntry, int* textureEntry);

    Figure* figure;
    ArbeitMotion motion;

private:
    Vector3 position_;
};
