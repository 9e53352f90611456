/*
 * Builds a figure from a type number, moves and turns it, and runs its looping and one-shot
 * motions through a shared motion clock. Create picks the archive entries and the matching
 * builder, then resets place, turn, motion and visibility, so those are set after it. Position and
 * rotation are kept here as well as in the figure, because GetBoneMatrix needs them to carry a
 * node into the world. Update and Draw need a figure, a base motion and visibility together.
 */
#include "scene/common/arbeit/ArbeitCharacter.h"

#include "host/Archive.h"
#include "host/Motion.h"
#include "host/Types.h"
#include "host/Memory.h"
#include "host/ObjectManager.h"
#include "scene/common/arbeit/ArbeitResource.h"

namespace {
// One archive pair and the id that CreateFigureWithId takes with it. Row n belongs to type 14 + n.
struct IdType {
    int16_t model, texture, id;
};
// Types 14..30: figures that carry an id.
const IdType kIdTypes[17] = {
    {98, 99, 21},    {100, 101, 408}, {102, 103, 801}, {104, 105, 802}, {106, 107, 803}, {108, 109, 808},
    {110, 111, 809}, {112, 113, 811}, {114, 115, 814}, {116, 117, 816}, {118, 119, 827}, {120, 121, 828},
    {122, 123, 838}, {124, 125, 856}, {126, 127, 902}, {128, 129, 903}, {130, 131, 907},
};
}  // namespace

bool ArbeitCharacter::GetTypeEntries(int type, int* modelEntry, int* textureEntry, int* id) {
    int m, t, i = 0;
    if (type < 0 || type >= kTypeCount) return false;
    if (type == 0) {
        m = 74, t = 75;
    } else if (type <= 11) {
        // Types 1..11 are consecutive pairs after type 0: type 1 gives 76 and 77, type 11 gives 96
        // and 97. The next entries, from 98 on, belong to the id table.
        m = 74 + 2 * type, t = 75 + 2 * type;
    } else if (type == 12) {
        m = 76, t = 77;
    } else if (type == 13) {
        m = 132, t = 133;
    } else {
        // The range check above keeps the index in 0..16: type 14 reads the first row and type 30
        // the last, giving 130, 131 and id 907.
        m = kIdTypes[type - 14].model, t = kIdTypes[type - 14].texture, i = kIdTypes[type - 14].id;
    }
    // Each output may be null, so a caller can ask for just the entries it needs. For types below
    // 14 the id is 0.
    if (modelEntry) *modelEntry = m;
    if (textureEntry) *textureEntry = t;
    if (id) *id = i;
    return true;
}

ArbeitCharacter::ArbeitCharacter() : figure(nullptr), visible(0), position_{0, 0, 0}, rotation_{0, 0, 0} {}
ArbeitCharacter::~ArbeitCharacter() { ReleaseFigure(); }

void ArbeitCharacter::ReleaseFigure() {
    if (figure) GetObjectManager()->Release(figure);
    figure = nullptr;
}

void ArbeitCharacter::Create(ArbeitResource* res, int type) {
    ReleaseFigure();
    int m = 0, t = 0, id = 0;
    if (res && GetTypeEntries(type, &m, &t, &id)) {
        JobEntry model, texture;
        res->TakeEntryPair(m, t, &model, &texture);
        ObjectManager* om = GetObjectManager();
        // The builder must match the kind of data in the pair: types 0 and 13 each have their own,
        // 14 and up pass an id, and 1..12 share the plain one.
        if (type == 0)
            figure = om->CreateFigureFromPackA(model.data, texture.data);
        else if (type == 13)
            figure = om->CreateFigureFromPackB(model.data, texture.data);
        else if (type >= 14)
            figure = om->CreateFigureWithId(model.data, texture.data, id);
        else
            figure = om->CreateFigureFromPack(model.data, texture.data);
        // Type 12 is the pair of type 1 with parts 1, 2 and 4 switched on.
        if (figure && type == 12)
            for (uint32_t flag : {1u, 2u, 4u}) figure->SetPartFlag(flag, 1);
        // Reset comes after the builders have been given the model and texture data. It empties
        // the whole temporary heap, so a caller should keep nothing there across Create;
        // ArbeitCabaCharacter::Create leaves this step to its caller.
        GetTempHeap()->Reset();
    }
    position_ = Vector3{0, 0, 0};
    rotation_ = Vector3{0, 0, 0};
    if (figure) {
        figure->SetPosition(&position_);
        figure->SetRotation(&rotation_);
    }
    // Drops the motion of the former figure, so nothing is stepped or drawn until a new loop
    // motion is set, even though the character counts as visible from here on.
    motion.Clear();
    visible = 1;
}

void ArbeitCharacter::SetVisible(bool v) { visible = v ? 1 : 0; }

void ArbeitCharacter::SetFigureOption(int value) {
    if (figure) figure->SetOption(value);
}

void ArbeitCharacter::SetPosition(const Vector3* pos) {
    // A position given while there is no figure is dropped, not kept for the next one.
    if (!figure || !pos) return;
    position_ = *pos;
    figure->SetPosition(pos);
}
Vector3* ArbeitCharacter::GetPosition(Vector3* out) {
    if (out) *out = figure ? position_ : Vector3{0, 0, 0};
    return out;
}
void ArbeitCharacter::SetRotation(const Vector3* angles) {
    if (!figure || !angles) return;
    rotation_ = *angles;
    figure->SetRotation(angles);
}
Vector3* ArbeitCharacter::GetRotation(Vector3* out) {
    if (out) *out = figure ? rotation_ : Vector3{0, 0, 0};
    return out;
}

void ArbeitCharacter::SetLoopMotion(const MotionRef& m, float blendSeconds) {
    ArbeitSetLoopMotion(&motion, figure, m, blendSeconds);
}
void ArbeitCharacter::PlayMotion(const MotionRef& m, float blendSeconds) {
    // Plays to the motion's full length; PlayMotionUntil lets the caller cut it at an earlier
    // frame.
    PlayMotionUntil(m, blendSeconds, ArbeitMotion::Length(m));
}
void ArbeitCharacter::PlayMotionUntil(const MotionRef& m, float blendSeconds, float endFrame) {
    // The clock is started even without a figure, but Update does not advance it then, nor while
    // the character is hidden.
    motion.PlayUntil(m, blendSeconds, endFrame);
    if (figure) figure->SetMotion(m, 1);
}

void ArbeitCharacter::Update(float dt) {
    // Hiding freezes the motion as well as the drawing: when shown again, it goes on from the
    // frame where it stopped.
    if (figure && motion.baseMotion && visible) ArbeitStepFigure(&motion, figure, dt, false);
}

void ArbeitCharacter::Draw() {
    if (figure && motion.baseMotion && visible) figure->Draw();
}

// The node's matrix placed in the world by the character's position and its
// turn (the three angles, x then y then z).
bool ArbeitCharacter::GetBoneMatrix(Matrix4* out, uint32_t boneKey) {
    if (!out) return false;
    Matrix4 node;
    if (!figure || !figure->GetNodeMatrix(boneKey, &node)) {
        // On failure the caller still gets a usable matrix, but an identity one, so the return
        // value has to be checked to tell it from a real place.
        Matrix::SetIdentity(out);
        return false;
    }
    // The host multiplies row vectors ("a then b"): the node, turned, then
    // moved to the character's place.
    Matrix4 t, r, m, s;
    // Turning before moving makes the character turn about its own origin. With a node at x = 1, a
    // half turn about y and a position of x = 10, the result is x = 9; moving first would swing it
    // to x = -11.
    Matrix::Translation(&t, &position_);
    Matrix::Rotation(&r, &rotation_);
    Matrix::Multiply(&m, &r, &t);
    Matrix::Multiply(&s, &node, &m);
    Matrix::Copy(out, &s);
    return true;
}
