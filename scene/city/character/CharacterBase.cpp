/*
 * Runs a town figure's frame and holds what the model families share. Update measures the camera
 * distance, then runs the controller, the kind hook, the pose and the movers; Draw later reads the
 * position and angles they left. PlayMotion resets the motion's clock and can start a blend, which
 * UpdateModel fades out. GetNodeWorld turns a posed node into a town position for the shadow and
 * for ChangeMotion. The camera and the depth-test switch are shared by all characters, and a
 * controller must be set before LoadMoveScript can do anything.
 */
#include "scene/city/character/CharacterBase.h"

#include <boost/shared_ptr.hpp>
#include <cmath>
#include <cstring>

#include "common/bytes/Bytes.h"
#include "host/Camera.h"
#include "host/Console.h"
#include "host/Graphics.h"
#include "host/Lighting.h"
#include "host/NameHash.h"
#include "scene/city/CityState.h"
#include "scene/city/ai/CharacterMoveScript.h"
#include "scene/city/ai/CityCharacterAiBase.h"
#include "scene/city/character/CCharacterItem.h"
#include "scene/city/character/ShadowModel.h"
#include "scene/city/ui/CXmlCreateScene.h"
#include "scene/city/world/BgMapManager.h"
#include "scene/city/world/CameraAreaTable.h"
#include "scene/city/world/CityAngles.h"
#include "scene/city/world/CityTables.h"
#include "scene/common/SceneMemory.h"
#include "scene/common/city/CharacterLight.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {
namespace {
// Borrowed, and null until SetCamera; Update then leaves cameraDistance as it was and
// GetCameraFade returns 1.
Camera* g_camera = nullptr;
bool g_depthTestOff = false;

// Citizen record fields (68-byte records of the town's citizen tables).
int RecordModelId(const uint8_t* r) { return ReadS16LE(r); }
int32_t RecordKey(const uint8_t* r) { return ReadS32LE(r + 4); }
int RecordArea(const uint8_t* r) { return ReadS16LE(r + 8); }
int RecordOffsetX(const uint8_t* r) { return ReadS16LE(r + 10); }
int RecordOffsetZ(const uint8_t* r) { return ReadS16LE(r + 12); }
int RecordYaw(const uint8_t* r) { return ReadS16LE(r + 14); }

const CameraAreaTable* Areas() {
    CityState* cs = CityState::Current();
    return cs && cs->bgMap ? cs->bgMap->areas : nullptr;
}
}  // namespace

// Starts active and visible but without a figure, so UpdateModel and DrawModel return early until
// one is created. Motion key 0 means nothing has played yet, tag value -1 means no tag.
CharacterBase::CharacterBase()
    : model(nullptr),
      scale{1, 1, 1},
      lastStep{0, 0},
      previousPosition{0, 0, 0},
      kindValue(16.0f),
      wallAngle(0.0f),
      scriptId(0),
      blendDecay(3.0f),
      blendWeight(0.0f),
      ai(nullptr),
      motionKey(0),
      roleFlags(1),
      record(nullptr),
      cameraArea(0),
      item(nullptr),
      markPlace(0),
      groundMaterial(0),
      model801(false),
      tagValue(-1),
      tagColour{0},
      heightOffset(0.0f),
      stateFlags(kActive | kVisible | kMovers | kScriptReturn) {}

// The model, controller and item are given back by Finalize, not here.
CharacterBase::~CharacterBase() {}

void CharacterBase::Draw() {
    if ((stateFlags & (kActive | kVisible)) != (kActive | kVisible)) return;
    DrawShadow(kRootNode);
    DrawModel();
}

void CharacterBase::Update(float dt) {
    // Saved before the controller and the movers run, so the difference from Position() afterwards
    // is the step of this update.
    previousPosition = Position();
    if (g_camera) {
        const float dx = previousPosition.x - g_camera->eye.x, dz = previousPosition.z - g_camera->eye.z;
        cameraDistance = std::sqrt(dx * dx + dz * dz);
    }
    // Runs ahead of the active test, so the controller of an inactive character still gets its
    // updates.
    if (ai) ai->Update(dt);
    if (!(stateFlags & kActive)) return;
    UpdateKind(dt);
    if (stateFlags & kVisible) UpdateModel(dt);
    if (stateFlags & kMovers) {
        translate.Update(dt);
        rotate.Update(dt);
    }
    alpha = blend.alpha;
}

void CharacterBase::UpdateModel(float dt) {
    // Without a model there is no figure to pose (a type-C character whose
    // model id was below 1).
    if (!model) return;
    model->SetBlendWeight(blendWeight);
    model->SetFrame(0, motion.position);
    model->Update();
    // The weight falls linearly: with the default decay of 3, a blend started at 1.0 loses 0.1 in
    // a step of 1/30 second and is over after about a third of a second.
    if (blendWeight > 0.0f) {
        blendWeight -= blendDecay * dt;
        if (blendWeight <= 0.0f) blendWeight = 0.0f;
    }
    if (item) item->Update(dt);
    blend.Apply();
}

void CharacterBase::UpdateKind(float) {}

void CharacterBase::DrawModel() {
    if (!model) return;
    // The height offset goes into a copy, so it lifts the drawn model only; the shadow and the
    // node positions keep the real height.
    Vector3 p = Position();
    p.y += heightOffset;
    const float k = 3.14159265f / 180.0f;
    const Vector3 radians{rotate.angles.x * k, rotate.angles.y * k, rotate.angles.z * k};
    model->SetPosition(&p);
    model->SetScale(&scale);
    model->SetRotation(&radians);
    BeginLight(&p);
    if (g_depthTestOff) Graphics::DisableState(Graphics::kDepthTest);
    model->Draw();
    if (g_depthTestOff) Graphics::EnableState(Graphics::kDepthTest);
    EndLight();
}

void CharacterBase::DrawShadow(uint32_t nodeKey) {
    CityState* cs = CityState::Current();
    if (!cs || !cs->shadow) return;
    Vector3 at;
    GetNodeWorld(nodeKey, &at);
    cs->shadow->DrawAt(at, scale, rotate.angles, blend.alpha);
}

void CharacterBase::DrawItem() {
    if (item) item->Draw();
}

void CharacterBase::AttachItem(int) {}
void CharacterBase::DetachItem() {}

void CharacterBase::PlayMotion(uint32_t key, bool blendIn) {
    CityState* cs = CityState::Current();
    MotionRef found;
    if (!MotionLibrary::Find(cs ? cs->motionLibrary : nullptr, &found, key)) {
        // The retry ends after one level: the second call either finds the fallback or arrives
        // with key equal to fallback and stops. When the fallback plays, motionKey holds its key,
        // not the one asked for.
        const uint32_t fallback = roleFlags == 1 ? kFallbackPlayer : kFallbackOther;
        // Both fallbacks should be in the city's motions; when even the
        // fallback is missing nothing plays (no endless retry).
        if (key == fallback) {
            HostPrintf("city: no motion %08X to fall back on\n", key);
            return;
        }
        PlayMotion(fallback, blendIn);
        return;
    }
    if (blendIn) blendWeight = 1.0f;
    if (model) {
        model->SetMotion(found, blendIn ? 1 : 0);
        model->SetBlendWeight(blendWeight);
        model->SetFrame(0, 0.0f);
        model->Update();
    }
    motion.position = 0.0f;
    motion.ended = 0;
    motionKey = key;
    motion.length = float(found->GetFrameCount());
}

bool CharacterBase::PlayMotionIndex(int) { return false; }

bool CharacterBase::GetNodeLocal(uint32_t nodeKey, Vector3* out) {
    *out = Vector3{0, 0, 0};
    // No motion has played yet, so the node's offset is taken as zero and counts as found.
    if (motionKey == 0) return true;
    Vector3 t;
    if (!model || !model->FindNode(nodeKey, &t)) return false;
    *out = Vector3{t.x * scale.x, t.y * scale.y, t.z * scale.z};
    return true;
}

void CharacterBase::PlayMotionByName(const char* name, bool blendIn) { PlayMotion(HashName(name), blendIn); }

void CharacterBase::GetNodeWorld(uint32_t nodeKey, Vector3* out) {
    Vector3 local{0, 0, 0};
    if (!GetNodeLocal(nodeKey, &local)) local = Vector3{0, 0, 0};
    // The offset is turned about the vertical axis by the yaw alone: at 90 degrees a node 1 ahead
    // on z lands 1 along +x. The node's own height is dropped and the character's y kept.
    const float r = rotate.angles.y * 0.017453292f;
    const float dx = local.x * std::cos(r) + local.z * std::sin(r);
    const float dz = local.z * std::cos(r) - local.x * std::sin(r);
    *out = Vector3{Position().x + dx, Position().y, Position().z + dz};
}

void CharacterBase::GetNodeWorldByName(const char* name, Vector3* out) { GetNodeWorld(HashName(name), out); }
Figure* CharacterBase::GetModel() { return model; }
bool CharacterBase::IsNodeTracked() { return true; }
void CharacterBase::Notify(int, int) {}
bool CharacterBase::IsFree() { return true; }

bool CharacterBase::IsNotBusy() const { return !(ai && ai->GetState() == 1); }

bool CharacterBase::ChangeMotion(uint32_t key, bool blendIn) {
    if (key == 0 || key == motionKey) return false;
    Vector3 root;
    // Taken before PlayMotion, which poses the figure at frame 0 of the new motion: the distance
    // the root node travelled in the old motion is moved into the position, so the character does
    // not jump back.
    GetNodeWorld(kRootNode, &root);
    Position() = root;
    PlayMotion(key, blendIn);
    return true;
}

void CharacterBase::SetAi(CityCharacterAiBase* newAi) {
    if (!newAi) return;
    // The character owns its controller, so the old one is deleted first; newAi must therefore be
    // another object. Null is ignored and cannot clear the controller.
    SceneDelete(ai);
    ai = newAi;
}

void CharacterBase::LoadMoveScript(uint32_t chunkKey, uint32_t labelKey) {
    CityState* cs = CityState::Current();
    uint32_t size = 0;
    const void* chunk = chunkKey && cs ? cs->FindPackEntry(chunkKey, &size) : nullptr;
    if (!chunk || !ai) return;
    CharacterMoveScript* script = SceneNew<CharacterMoveScript>();
    script->Attach(chunk, size, this);
    // A script already stopped after Attach has nothing to run, so it is dropped and the
    // controller keeps what it had.
    if (script->IsStopped()) {
        SceneDelete(script);
        return;
    }
    if (labelKey) script->FindLabel(labelKey, true);
    ai->SetMoveScript(script);
}

// The record's offsets count from the centre of its camera area: a centre x of 100 and an offset
// of -20 place the character at x 80, at the centre's height. Only the pointer is kept, so the
// record must outlive its use here.
void CharacterBase::SetRecord(const uint8_t* citizenRecord) {
    if (!citizenRecord) return;
    cameraArea = RecordArea(citizenRecord);
    Vector3 centre{0, 0, 0};
    if (const CameraAreaTable* areas = Areas()) areas->GetAreaCentre(&centre, cameraArea);
    Position() = Vector3{centre.x + float(RecordOffsetX(citizenRecord)), centre.y,
                         centre.z + float(RecordOffsetZ(citizenRecord))};
    rotate.angles.y = AngleNormalize360(float(RecordYaw(citizenRecord)));
    scriptId = RecordKey(citizenRecord);
    record = citizenRecord;
}

void CharacterBase::GetCameraAreaCentre(Vector3* out) const {
    *out = Vector3{0, 0, 0};
    if (const CameraAreaTable* areas = Areas()) areas->GetAreaCentre(out, cameraArea);
}

void CharacterBase::GetRecordPosition(Vector3* out) const {
    GetCameraAreaCentre(out);
    if (record) {
        out->x += float(RecordOffsetX(record));
        out->z += float(RecordOffsetZ(record));
    }
}

// Having no record, no city or no id list also counts as unlisted.
bool CharacterBase::IsUnlisted() const { return !(record && IsListedId(RecordModelId(record))); }

bool CharacterBase::IsListedId(int id) {
    CityState* cs = CityState::Current();
    return cs && cs->citizenIds && cs->citizenIds->Contains(id);
}

void CharacterBase::SetTag(int value, const ColorArgb* colour) {
    tagValue = value;
    if (colour) tagColour = *colour;
}

bool CharacterBase::GetTag(int* value, ColorArgb* colour) const {
    if (tagValue == -1) return false;
    if (value) *value = tagValue;
    if (colour) *colour = tagColour;
    return true;
}

float CharacterBase::GetCameraFade() const {
    if (!g_camera) return 1.0f;
    float h = g_camera->eye.y - Position().y;
    // The floor of 0.5 keeps the division valid when the eye is level with or below the character,
    // and limits reach to 2000. A lower eye fades characters from farther away: at a height of 10
    // reach is 100, so a distance of 60 gives (60 - 10) / 100 = 0.5, one under 10 gives 0, and
    // from 100 on the result is 1.
    if (h < 0.5f) h = 0.5f;
    const float reach = 1000.0f / h;
    if (h < 30.0f && cameraDistance < reach) {
        const float f = (cameraDistance - 10.0f) / reach;
        return f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f);
    }
    return 1.0f;
}

void CharacterBase::SetCamera(Camera* camera) {
    g_camera = camera;
    ViewCamera::Set(camera);
    CityState* cs = CityState::Current();
    if (cs && cs->placeSetup) ViewCamera::SetRange(cs->placeSetup->SceneFloat(3), cs->placeSetup->SceneFloat(4));
}

Camera* CharacterBase::GetCamera() { return g_camera; }
void CharacterBase::SetDepthTestOff(bool off) { g_depthTestOff = off; }

void CharacterBase::BeginLight(const Vector3* position) { CharacterLight::Begin(position); }

void CharacterBase::EndLight() { CharacterLight::End(); }
}  // namespace city
