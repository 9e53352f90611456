#include "scene/battle/fighter/FighterBody.h"

#include <cmath>

#include "host/Figure.h"
#include "host/Matrix.h"
#include "host/Motion.h"
#include "host/NameHash.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterBodyScale.h"
#include "scene/battle/fighter/FighterFacing.h"
#include "scene/battle/fighter/FighterPush.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

void NodeMatrix::SetIdentity() {
    for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

namespace {
// The figure's nodes of the 20 body points, by name: the root, the trunk
// and head (1 is scaled by the node-1 scale, 5 is chest height), each arm
// from the collarbone to the hand (6-9 left, 10-13 right: the hands 9 and 13
// strike, hold weapons and take the node-9/13 scale), each leg from the
// knee to the toes (14-16 left, 17-19 right: the feet 16 and 19 kick).
const char* const kNodeNames[FighterBody::kPointCount] = {
    "n_center",     "n_spine",   "n_neck",   "n_head",     "n_waist",      "n_chest",   "n_collar_l",
    "n_shoulder_l", "n_elbow_l", "n_hand_l", "n_collar_r", "n_shoulder_r", "n_elbow_r", "n_hand_r",
    "n_knee_l",     "n_ankle_l", "n_toe_l",  "n_knee_r",   "n_ankle_r",    "n_toe_r",
};

// A node the fighter's figure lacks (or a fighter without a figure) is not
// found: its point stands at the position.
bool ReadNodeMatrix(const Fighter* f, int node, NodeMatrix* out) {
    if (!f->model) return false;
    Matrix4 m;
    if (!f->model->GetNodeMatrix(FighterBody::NodeKey(node), &m)) return false;
    for (int i = 0; i < 16; ++i) out->m[i] = m.m[i];
    return true;
}
}  // namespace

uint32_t FighterBody::NodeKey(int node) {
    static uint32_t keys[kPointCount];  // hashed on first use
    if (node < 0 || node >= kPointCount) return 0;
    if (keys[node] == 0) keys[node] = HashName(kNodeNames[node]);
    return keys[node];
}

void FighterBody::SetUp(Fighter* f) {
    fighter = f;
    position = centre = Vector3{0, 0, 0};
    for (int i = 0; i < kPointCount; ++i) {
        points[i] = Vector3{0, 0, 0};
        nodes[i].SetIdentity();
    }
}

void FighterBody::Update() {
    if (!fighter) return;
    if (fighter->flags & (kFighterSnapBody | kFighterPlaced)) {
        for (int i = 0; i < kPointCount; ++i) {
            points[i] = position;
            nodes[i].SetIdentity();
        }
        centre = position;
        fighter->flags &= ~uint32_t(kFighterSnapBody);
        return;
    }
    Vector3 scale{1, 1, 1};
    if (fighter->bodyScale) scale = fighter->bodyScale->whole;
    const float yaw = fighter->facing ? fighter->facing->angles.y : 0.0f;
    const float r = yaw * 3.14159265f / 180.0f;
    const float c = std::cos(r), s = std::sin(r);
    for (int i = 0; i < kPointCount; ++i) {
        Vector3 local{0, 0, 0};
        if (ReadNodeMatrix(fighter, i, &nodes[i]))
            local = Vector3{nodes[i].m[12] * scale.x, nodes[i].m[13] * scale.y, nodes[i].m[14] * scale.z};
        // Headings run from +z toward +x.
        points[i] = Vector3{position.x + local.x * c + local.z * s, position.y + local.y,
                            position.z - local.x * s + local.z * c};
    }
    centre = points[0];
}

void FighterBody::Move(const Vector3& offset) {
    auto add = [&offset](Vector3* v) {
        v->x += offset.x;
        v->y += offset.y;
        v->z += offset.z;
    };
    add(&position);
    add(&centre);
    for (int i = 1; i < kPointCount; ++i) add(&points[i]);
    if (fighter && fighter->push) fighter->push->MoveBy(offset);
}

float FighterBody::ApproachStartHeight(float rate, float step) {
    const float target = Fighter::GetStartPoint(0).y;
    const float move = rate * step;
    float y = position.y + (target > position.y ? move : target < position.y ? -move : 0.0f);
    if (y < target) y = target;
    if (y > 1000.0f) y = 1000.0f;
    position.y = y;
    return y;
}
