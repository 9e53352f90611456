// A hostess figure of the hostess model table, with faces and expressions
// (massage, photo booth). The owner releases the figure before deleting it.
#pragma once
#include "host/Figure.h"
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
    // Drawn with a figure and a base motion.
    void Draw();
    // Faces as the face library finds them; a face the library lacks (null)
    // puts the model's own face back.
    void SetFaceMotion(const FaceExpression* face);
    void SetFaceMotions(const FaceExpression* neutral, const FaceExpression* happy, const FaceExpression* unhappy);
    void SetExpression(int value);
    void SetFaceBlend(float amount);
    // The model and texture entries of a table row; false outside 0..29.
    static bool GetModelEntries(int row, int* modelEntry, int* textureEntry);

    Figure* figure;
    ArbeitMotion motion;

private:
    Vector3 position_;
};
