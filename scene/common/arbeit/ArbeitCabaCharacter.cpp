/*
 * Turns a row number into a model and texture pair of the job archive, builds a figure from it and
 * passes motion, place and face settings on to that figure. Create comes first: the setters do
 * nothing without a figure, and a new figure starts at the origin with no motion. Update and Draw
 * also wait for the base motion that SetLoopMotion supplies.
 */
#include "scene/common/arbeit/ArbeitCabaCharacter.h"

#include "host/Archive.h"
#include "host/Figure.h"
#include "host/Motion.h"
#include "host/Types.h"
#include "host/ObjectManager.h"
#include "scene/common/arbeit/ArbeitResource.h"

bool ArbeitCabaCharacter::GetModelEntries(int row, int* modelEntry, int* textureEntry) {
    if (row < 0 || row >= kModelRows) return false;
    // Each row is a model entry followed by its texture entry. Rows 0..27 count up from entry 138,
    // while rows 28 and 29 use the two pairs just before it: row 27 gives 192 and 193, row 28
    // gives 134 and 135, row 29 gives 136 and 137.
    const int model = row < 28 ? 138 + 2 * row : 134 + 2 * (row - 28);
    if (modelEntry) *modelEntry = model;
    if (textureEntry) *textureEntry = model + 1;
    return true;
}

ArbeitCabaCharacter::ArbeitCabaCharacter() : figure(nullptr), position_{0, 0, 0} {}
ArbeitCabaCharacter::~ArbeitCabaCharacter() {}

void ArbeitCabaCharacter::ReleaseFigure() {
    if (figure) GetObjectManager()->Release(figure);
    figure = nullptr;
}

void ArbeitCabaCharacter::Create(ArbeitResource* res, int row) {
    // A figure made before would be lost otherwise.
    ReleaseFigure();
    int m = 0, t = 0;
    if (res && GetModelEntries(row, &m, &t)) {
        JobEntry model, texture;
        res->TakeEntryPair(m, t, &model, &texture);
        figure = GetObjectManager()->CreateModel(model.data, texture.data);
    }
    position_ = Vector3{0, 0, 0};
    if (figure) figure->SetPosition(&position_);
    // The motion state belongs to the figure just released. Clearing it keeps the new one from
    // being stepped or drawn until SetLoopMotion is called.
    motion.Clear();
}

void ArbeitCabaCharacter::SetPosition(const Vector3* pos) {
    if (!figure || !pos) return;
    position_ = *pos;
    figure->SetPosition(pos);
}
Vector3* ArbeitCabaCharacter::GetPosition(Vector3* out) {
    // Answers from the stored copy, which SetPosition keeps equal to what the figure was given.
    if (out) *out = figure ? position_ : Vector3{0, 0, 0};
    return out;
}

void ArbeitCabaCharacter::SetLoopMotion(const MotionRef& m, float blendSeconds) {
    ArbeitSetLoopMotion(&motion, figure, m, blendSeconds);
}

void ArbeitCabaCharacter::Update(float dt) {
    if (figure && motion.baseMotion) ArbeitStepFigure(&motion, figure, dt, false);
}

void ArbeitCabaCharacter::Draw() {
    if (figure && motion.baseMotion) figure->Draw();
}

namespace {
// Key 0 stands for a missing face, so callers can pass a failed lookup straight on.
uint32_t FaceKey(const FaceExpression* face) { return face ? face->GetKey() : 0; }
}  // namespace

void ArbeitCabaCharacter::SetFaceMotion(const FaceExpression* face) {
    if (figure) figure->SetFaceMotion(FaceKey(face));
}
void ArbeitCabaCharacter::SetFaceMotions(const FaceExpression* neutral, const FaceExpression* happy,
                                         const FaceExpression* unhappy) {
    if (figure) ExpressionBlock::SetFaces(figure, FaceKey(neutral), FaceKey(happy), FaceKey(unhappy));
}
void ArbeitCabaCharacter::SetExpression(int value) {
    if (figure) ExpressionBlock::Select(figure, value);
}
void ArbeitCabaCharacter::SetFaceBlend(float amount) {
    if (figure) figure->SetFaceBlend(amount);
}
