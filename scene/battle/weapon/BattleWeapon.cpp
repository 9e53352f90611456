#include "scene/battle/weapon/BattleWeapon.h"

#include <cmath>

#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_SOUND()

namespace {
// Per type 1..27: kind, the hit box's x and z extents (max, min) and the
// type bits.
struct TypeRow {
    int kind;
    float xMax, xMin, zMax, zMin;
    uint32_t bits;
};
const TypeRow kTypes[] = {
    {0, 0, 0, 0, 0, 0},
    {1, 0.15f, -0.15f, 4.05f, -5.15f, 15},    {1, 0.65f, -0.65f, 4.32f, -5.24f, 15}, {1, 1.85f, -1.85f, 1.75f, -4.75f, 14},
    {2, 0.61f, -0.61f, 1.55f, -2.0f, 15},     {2, -0.13f, -0.68f, -1.17f, -1.63f, 3}, {2, 0.61f, -0.61f, 1.55f, -2.0f, 15},
    {3, 4.0f, -4.0f, 4.5f, -0.5f, 6},         {3, 4.0f, -4.0f, 2.5f, -2.5f, 6},      {3, 2.48f, -3.42f, 3.0f, -3.0f, 6},
    {3, 2.5f, -2.5f, 3.1f, -3.1f, 6},         {1, 0.8f, -0.8f, 0.9f, -5.2f, 15},     {4, 0.3f, -0.3f, 4.3f, -5.4f, 15},
    {6, 0.03f, -0.03f, 3.48f, -5.9f, 3},      {4, 0.38f, -0.38f, 4.15f, -5.2f, 15},  {4, 0.16f, -0.16f, 5.0f, -5.5f, 15},
    {1, 0.13f, -0.13f, 1.63f, -5.0f, 3},      {5, 1.95f, -1.95f, 0.13f, -0.13f, 2},  {5, 2.5f, -2.5f, 2.0f, -2.0f, 6},
    {5, 2.6f, -2.6f, 2.26f, -2.26f, 2},       {5, 3.14f, -3.14f, 3.14f, -3.14f, 6},  {5, 2.8f, -2.8f, 1.7f, -1.7f, 6},
    {5, 2.17f, -2.17f, 2.17f, -2.17f, 2},     {5, 2.96f, -2.96f, 2.87f, -2.87f, 6},  {5, 2.0f, -1.87f, 1.96f, -1.96f, 2},
    {3, 7.0f, -9.95f, 2.87f, -2.87f, 2},      {3, 7.0f, -9.95f, 2.87f, -1.9f, 2},    {3, 3.4f, -4.35f, 2.24f, -0.2f, 2},
};
constexpr int kTypeCount = int(sizeof(kTypes) / sizeof(kTypes[0]));
const float kFootprintScale[7] = {0.0f, 0.5f, 1.0f, 0.8f, 0.5f, 0.8f, 0.5f};

const TypeRow& RowOf(int type) { return kTypes[(type > 0 && type < kTypeCount) ? type : 0]; }
}  // namespace

// Least form: the box is taken as it lies level (turns about the vertical
// do not change it); a tilted weapon keeps the level footprint.
void BattleWeapon::Init(int weaponType) {
    type = weaponType;
    state = 0;
    motionTime = 0;
    const TypeRow& row = RowOf(type);
    const float hx = (row.xMax - row.xMin) / 2.0f, hz = (row.zMax - row.zMin) / 2.0f;
    const float scale = type == 3 ? 1.0f : kFootprintScale[row.kind];
    radius = type > 0 && type < kTypeCount ? std::sqrt(hx * hx + hz * hz) * scale : 1.0f;
}

bool BattleWeapon::IsFixed() const { return (RowOf(type).bits & 0x1) != 0; }

void BattleWeapon::Animate(float dt) {
    if (IsInUse()) motionTime += dt;
}
