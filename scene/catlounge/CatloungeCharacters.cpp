/*
 * Implements the characters: a common base that plays motions, places its figure and draws it with
 * a shadow, and the player, the animated cats and the posed figures on top of it. In the base,
 * Update lets the controller act, advances the motion clock and passes the result to the figure;
 * Draw later uses the ground height stored there. A character with a parent and a record is drawn
 * through GetAttachMatrix, which hangs it on a node of the parent. Camera, collision and shadow
 * come from one shared scene context, and each is skipped when absent.
 */
#include "scene/catlounge/CatloungeCharacters.h"

#include <boost/shared_ptr.hpp>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "host/MatrixStack.h"
#include "host/ModelLibrary.h"
#include "host/NameHash.h"
#include "host/ObjectManager.h"
#include "scene/catlounge/CatloungeAi.h"
#include "scene/catlounge/CatloungeResources.h"
#include "scene/common/StaticInit.h"
#include "scene/common/city/CharacterLight.h"

OVERLAY_STATIC_INIT_PLAIN()

CatloungeSceneContext g_catloungeContext;

namespace {
std::string Format(const char* format, int a, int b) {
    char out[32];
    std::snprintf(out, sizeof out, format, a, b);
    return out;
}
float Distance(const Vector3& a, const Vector3& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}
Figure* CreateCharacterFigure(const std::string& model, const std::string& texture) {
    FigureDescription d;
    // Clears the whole record, so fields not filled below are zero.
    std::memset(&d, 0, sizeof d);
    std::snprintf(d.model, sizeof d.model, "%s", model.c_str());
    std::snprintf(d.texture, sizeof d.texture, "%s", texture.c_str());
    // No motion library in the record: the cafe's motions are the pack's
    // alone, so a key the pack lacks leaves a character's motion as it is.
    return GetObjectManager()->CreateCharacter(&d);
}
}  // namespace

namespace CatloungeNames {
std::string PlayerModel(int a, int b) { return Format("QZIM%03d_%02d_MDL", a, b); }
std::string PlayerTexture(int a, int b) { return Format("QZIM%03d_%02d_TEX", a, b); }
std::string CatFigure(int kind, int pose) { return Format("QZIN%03d_Z%02d_NH", kind, pose); }
}  // namespace CatloungeNames

CatloungeCharacter::CatloungeCharacter() = default;

CatloungeCharacter::~CatloungeCharacter() { SetAi(nullptr); }

// Takes ownership of next and deletes the controller it replaces, so the current controller must
// not be passed in again. Null just removes it, as the destructor does.
void CatloungeCharacter::SetAi(CatloungeAiBase* next) {
    if (controller) {
        controller->Detach();
        delete controller;
    }
    controller = next;
}

// Neither pointer is owned; parent and record must both outlive their use in drawing.
void CatloungeCharacter::SetAttachment(CatloungeCharacter* p, const GatheredCatRecord* record) {
    parent = p;
    attachment = record;
}

namespace {
// The figure's world matrix from its scale, turn and place.
void WorldMatrix(const Vector3& scale, const Vector3& rotation, const Vector3& position, Matrix4* out) {
    Matrix4 scaling, placement;
    Matrix::SetScaling(&scaling, &scale);
    Matrix::SetRotationTranslation(&placement, &rotation, &position);
    // Scaling comes first, so it acts along the model's own axes before the turn and the move.
    Matrix::Multiply(out, &scaling, &placement);
}
}  // namespace

bool CatloungeCharacter::GetNodePosition(uint32_t key, Vector3* out) {
    *out = Vector3{0, 0, 0};
    if (!figure) return false;
    Vector3 node;
    // FindNode gives the place within the model; the world matrix below carries it into the scene.
    // On failure out stays at the origin.
    if (!figure->FindNode(key, &node)) return false;
    Matrix4 world;
    WorldMatrix(scale, rotation, position, &world);
    *out = Matrix::TransformVector(&world, &node);
    return true;
}

void CatloungeCharacter::PlayMotion(uint32_t key, bool withBlend, bool looping) {
    // Asking for the motion already set does nothing, so it neither restarts nor changes its
    // looping, even after it has ended.
    if (key == motionKey) return;
    CatloungeResourceManager* r = CatloungeResourceManager::Current();
    MotionRef found;
    // A key that is not found leaves the running motion and all its values untouched.
    if (!MotionLibrary::Find(r ? r->Motions() : nullptr, &found, key)) return;
    if (withBlend) blend = 1.0f;
    Vector3 direction;
    // A motion can carry the model away from its position. The Direction node tells where it has
    // got to, and taking that as the new position lets the next motion start there. It must be
    // read before SetMotion replaces the pose; the first motion has nothing to carry over.
    if (motionKey != 0 && IsReady() && GetNodePosition(HashName("Direction"), &direction)) position = direction;
    if (figure) {
        figure->SetMotion(found, withBlend ? 1 : 0);
        figure->SetBlendWeight(blend);
        figure->SetFrame(0, 0.0f);
        figure->Update();
    }
    motion.playing = 1;
    motion.position = 0.0f;
    motion.length = float(found->GetFrameCount());
    // Resets the rate, so a caller that wants another one sets it after this call.
    motion.speed = 1.0f;
    motion.ended = 0;
    motion.loop = looping ? 1 : 0;
    motionKey = key;
}

void CatloungeCharacter::Update(float dt) {
    // The controller goes first, so a motion or position it changes is shown in the same frame.
    if (controller) controller->Update(dt);
    motion.Update(dt);
    if (figure) {
        figure->SetBlendWeight(blend);
        figure->SetFrame(0, motion.position);
        PlaceFigure();
        figure->Update();
    }
    if (CatloungeCamera* camera = g_catloungeContext.camera) cameraDistance = Distance(position, camera->eye);
    if (blend > 0.0f) {
        // The weight falls after the figure has used it, so a new motion shows its first update at
        // full blend. At a rate of 4 and a dt of 0.1 it goes 1.0, 0.6, 0.2 and is then held at 0.
        blend -= blendOutRate * dt;
        if (blend < 0.0f) blend = 0.0f;
    }
    // Kept for DrawShadow, which adds it to position.y.
    if (CatloungeCollision* collision = g_catloungeContext.collision) ground = collision->GroundHeight(&position, 5.0f);
}

void CatloungeCharacter::PlaceFigure() {
    if (!figure) return;
    figure->SetPosition(&position);
    figure->SetRotation(&rotation);
    figure->SetScale(&scale);
}

void CatloungeCharacter::DrawShadow() {
    // The extra 0.2 lifts the shadow off the floor so that the two surfaces do not coincide.
    if (CatloungeShadowModel* shadow = g_catloungeContext.shadow)
        shadow->Draw(Vector3{position.x, position.y + ground + 0.2f, position.z}, rotation, scale, 1.0f);
}

// On the parent: the parent's world placement, its node's matrix, the
// record's offset and turn, this figure's own scale (the last applied first).
void CatloungeCharacter::GetAttachMatrix(Matrix4* out) {
    Matrix::SetIdentity(out);
    // Without a parent that is ready the result stays the identity.
    if (!parent || !attachment || !parent->IsReady() || !parent->figure) return;
    Matrix4 scaling, turn, offset, node, world;
    Matrix::SetScaling(&scaling, &scale);
    Matrix::SetRotation(&turn, attachment->rotation.x, attachment->rotation.y, attachment->rotation.z);
    Matrix::SetIdentity(&offset);
    Matrix::Translate(&offset, &attachment->offset);
    // A node the parent lacks counts as the identity, so the figure hangs at the parent's own
    // origin.
    if (!parent->figure->GetNodeMatrix(attachment->nodeKey, &node)) Matrix::SetIdentity(&node);
    WorldMatrix(parent->scale, parent->rotation, parent->position, &world);
    // Each product adds the next step on the right, starting with this figure's scale and ending
    // with the parent's world matrix. Another order would, for example, turn the offset as well.
    Matrix::Multiply(out, &scaling, &turn);
    Matrix::Multiply(out, out, &offset);
    Matrix::Multiply(out, out, &node);
    Matrix::Multiply(out, out, &world);
}

void CatloungeCharacter::DrawFigure() {
    if (!figure) return;
    if (parent && attachment) {
        Matrix4 m;
        GetAttachMatrix(&m);
        figure->DrawWithMatrix(&m);
    } else {
        figure->Draw();
    }
}

void CatloungeCharacter::Draw() {
    DrawShadow();
    // The light is set for this position and must be ended after drawing.
    city::CharacterLight::Begin(&position);
    DrawFigure();
    city::CharacterLight::End();
}

// ---- the player

void CatloungeCharacterB::CreateModel(int a, int b) {
    modelName = CatloungeNames::PlayerModel(a, b);
    figure = CreateCharacterFigure(modelName, CatloungeNames::PlayerTexture(a, b));
    blend = 0.0f;
    blendOutRate = kBlendOutRate;
}

void CatloungeCharacterB::ReleaseModel() {
    if (figure) GetObjectManager()->Release(figure);
    // The null makes a repeated release do nothing and lets the other methods skip the figure.
    figure = nullptr;
}

void CatloungeCharacterB::Update(float dt) {
    CatloungeCharacter::Update(dt);
    // A player whose figure could not be made counts as done: the scene waits
    // for the player before it fades in, and would stay black for ever.
    if (readyCount != 2 && (!figure || figure->IsDone())) ++readyCount;
}

// ---- animated cats

void CatloungeNeko::CreateModel(int kind) {
    // The animated model of a kind is pose 1 of its figure naming: the
    // prefix's key continued with the kind and the pose.
    modelName = CatloungeNames::CatFigure(kind, 1);
    // The kind is written with three digits, so kind 7 gives the key of QZIN007_Z01_NH, the same
    // name as modelName.
    const uint32_t key = NameHashAppend(NameHashAppendNumber(HashName("QZIN"), uint32_t(kind), 3), "_Z01_NH");
    figure = GetObjectManager()->CreateFigureByKey(key);
    scale = Vector3{kScale, kScale, kScale};
    blend = 0.0f;
    blendOutRate = kBlendOutRate;
}

void CatloungeNeko::ReleaseModel() {
    if (figure) GetObjectManager()->Release(figure);
    figure = nullptr;
}

void CatloungeNeko::DrawShadow() {
    CatloungeShadowModel* shadow = g_catloungeContext.shadow;
    Vector3 direction;
    // The shadow follows the Direction node, since the motion can move the cat away from its
    // position. Without a figure or that node no shadow is drawn.
    if (!shadow || !GetNodePosition(HashName("Direction"), &direction)) return;
    // The width is cut to 0.4 to suit a cat's narrow body.
    shadow->Draw(Vector3{direction.x, direction.y + ground + 0.3f, direction.z}, rotation,
                 Vector3{scale.x * 0.4f, scale.y, scale.z}, 1.0f);
}

// ---- posed figures

void CharacterFigure::LoadModel(uint32_t key) { model = ModelLibrary::FindLod(key); }

void CharacterFigure::GetWorldMatrix(Matrix4* out) {
    // Uses the turn and place stored in the figure, which PlaceFigure has to set beforehand.
    WorldMatrix(scale, GetRotation(), *GetPositionRef(), out);
}

// The stand-in's MatrixStack::Load pushes the matrix it loads: one call for
// the push and the load.
void CharacterFigure::DrawModel(const Matrix4* m) {
    MatrixStack::SetMode(MatrixStack::kModel);
    MatrixStack::Load(m);
    // The matrix is pushed and popped even without a model, so the stack stays balanced.
    if (model) {
        model->Prepare(0);
        model->Draw(0);
    }
    MatrixStack::Pop();
}

void CharacterFigure::Draw() {
    Matrix4 world;
    GetWorldMatrix(&world);
    DrawModel(&world);
}

void CharacterFigure::DrawWithMatrix(const Matrix4* m) { DrawModel(m); }

void CatloungeFigure::CreateModel(int pose, int kind) {
    modelName = CatloungeNames::CatFigure(kind, pose);
    model = new CharacterFigure;
    model->LoadModel(HashName(modelName.c_str()));
    // Both pointers name one object: figure serves the shared base code and the release, model the
    // drawing of a posed figure. It must therefore be released only once.
    figure = model;
    // The scale is stored twice because an attached figure takes it from the character and a free
    // one from the model.
    scale = model->scale = Vector3{CatloungeNeko::kScale, CatloungeNeko::kScale, CatloungeNeko::kScale};
}

void CatloungeFigure::ReleaseModel() {
    if (figure) GetObjectManager()->Release(figure);
    figure = nullptr;
    model = nullptr;
}

// A posed figure has no motion to advance and is not placed again here, so after a change of
// position PlaceFigure must be called.
void CatloungeFigure::Update(float) {
    if (CatloungeCamera* camera = g_catloungeContext.camera) cameraDistance = Distance(position, camera->eye);
}

// Unlike the base version this draws no shadow.
void CatloungeFigure::Draw() {
    city::CharacterLight::Begin(&position);
    if (model && parent && attachment) {
        Matrix4 m;
        GetAttachMatrix(&m);
        model->DrawWithMatrix(&m);
    } else if (model) {
        model->Draw();
    }
    city::CharacterLight::End();
}
