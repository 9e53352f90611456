/*
 * Keeps the collision data of the current map angle and runs the checks that push characters out
 * of walls and put them on the ground. Init comes first: it allocates a fixed pool of nodes and
 * the work buffer that LoadForAngle needs. AddCheck moves nodes from the free list into numbered
 * lists linked by index, and Update walks those lists in order. A null collisionData means no
 * collision is loaded, and Update then does nothing. The player's check sweeps along the movement,
 * while the citizens' check tests one point per character.
 */
#include "scene/city/world/BgCollision.h"

#include <cmath>
#include <cstdio>

#include "common/bytes/Bytes.h"
#include "host/CityState.h"
#include "host/NameHash.h"
#include "host/PackReader.h"
#include "scene/city/CityState.h"
#include "scene/city/ai/CityCharacterAiBase.h"
#include "scene/city/character/CharacterBase.h"
#include "scene/city/character/CitizenManager.h"
#include "scene/city/sequence/CitySequenceManager.h"
#include "scene/city/world/CityAngles.h"
#include "scene/common/SceneMemory.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {
namespace {
// A missing city or sequence manager counts as idle, so pushing stays enabled without one.
bool SequenceIdle() {
    CityState* cs = CityState::Current();
    return !cs || !cs->sequenceManager || cs->sequenceManager->IsIdle();
}
}  // namespace

BgCollision::BgCollision()
    : ::BgCollision(0xFFFFu),
      lists(nullptr),
      freeList(-1),
      nodes(nullptr),
      nodeCount(0),
      listCount(0),
      enabled(true),
      collisionData(nullptr),
      workBuffer(nullptr) {}

BgCollision::~BgCollision() { Release(); }

// Can be called again: the earlier pool is released first, even when the new totals are then
// rejected.
bool BgCollision::Init(int nodeTotal, int listTotal) {
    Release();
    if (nodeTotal <= 0 || listTotal <= 0) return false;
    lists = SceneNewArray<List>(size_t(listTotal));
    nodes = SceneNewArray<Node>(size_t(nodeTotal));
    workBuffer = static_cast<uint8_t*>(SceneAllocate(kWorkBufferSize));
    if (!lists || !nodes || !workBuffer) {
        Release();
        return false;
    }
    nodeCount = nodeTotal, listCount = listTotal;
    // Nodes must be blank before ResetLists, which reads their owned flag and check pointer.
    for (int i = 0; i < nodeCount; ++i) nodes[i] = Node{nullptr, -1, -1, 0};
    ResetLists();
    return true;
}

// Deletes owned checks and chains all nodes into the free list. Four nodes get the next indices 1,
// 2, 3 and -1, with the head at 0.
void BgCollision::ResetLists() {
    for (int i = 0; i < nodeCount; ++i) {
        if (nodes[i].owned) SceneDelete(nodes[i].check);
        nodes[i] = Node{nullptr, i + 1 < nodeCount ? i + 1 : -1, -1, 0};
    }
    freeList = nodeCount > 0 ? 0 : -1;
    for (int l = 0; l < listCount; ++l) lists[l] = List{-1, -1};
}

// On failure nothing is stored, so an owned check still belongs to the caller. A full pool is a
// failure too, as it does not grow.
bool BgCollision::AddCheck(BgCollisionCheck* check, int list, bool owned) {
    if (!check || list < 0 || list >= listCount || freeList < 0) return false;
    const int n = freeList;
    freeList = nodes[n].next;
    // The node goes to the tail, so the checks of a list run in the order they were added.
    nodes[n] = Node{check, -1, lists[list].last, owned ? 1 : 0};
    if (lists[list].last >= 0)
        nodes[lists[list].last].next = n;
    else
        lists[list].first = n;
    lists[list].last = n;
    return true;
}

void BgCollision::Update() {
    if (!enabled || !collisionData) return;
    for (int l = 0; l < listCount; ++l)
        for (int n = lists[l].first; n >= 0; n = nodes[n].next) nodes[n].check->Check(this, &materials);
}

void BgCollision::LoadForAngle(int district, int variant, int angle, PackReader* pack) {
    char name[96];
    std::snprintf(name, sizeof name, "%s.cli", GetMapFileName(2, district, variant, angle, 1));
    const void* data = pack ? pack->EntryDataByName(name) : nullptr;
    // The previous pack's collision data is gone with it: without a ".cli"
    // this angle has no collision.
    collisionData = nullptr;
    if (data) {
        ::BgCollision::Clear();
        SetWorkBuffer(workBuffer, kWorkBufferSize);
        // The pointer is set only after a successful load and points into the pack, so the pack
        // must stay in memory while this collision is in use.
        if (Load(data, pack->EntrySizeByName(name), kCellSize)) collisionData = data;
    }
    std::snprintf(name, sizeof name, "MT_%s_N_000_01.mtl", GetDistrictPrefix(district));
    // Materials are named by district alone; when the pack has no such entry, the previous table
    // is kept.
    if (const void* mtl = pack ? pack->EntryDataByName(name) : nullptr) {
        materials.Clear();
        materials.Load(mtl, pack->EntrySizeByName(name));
    }
    ApplyMaterialFlags();
}

// Groups without a material record are disabled. Otherwise an odd flag word picks a mode: 1 or 3
// gives mode A, 5 gives mode B, and an even word such as 2 leaves the mode as it is.
void BgCollision::ApplyMaterialFlags() {
    for (int i = 0; i < GroupCount(); ++i) {
        const uint32_t g = GroupAt(i);
        const uint8_t* m = materials.Find(g);
        if (!m) {
            DisableGroup(g);
            continue;
        }
        const uint32_t flags = ReadU32LE(m + 12);
        if (flags & 1u) {
            if (flags < 4)
                SetGroupModeA(g);
            else
                SetGroupModeB(g);
        }
        EnableGroup(g);
    }
}

void BgCollision::Clear() {
    ::BgCollision::Clear();
    collisionData = nullptr;
}

void BgCollision::Release() {
    materials.Clear();
    Clear();
    // Owned checks are deleted while nodeCount is still valid; the counts are zeroed only after
    // the arrays are freed with them.
    if (nodes) {
        for (int i = 0; i < nodeCount; ++i)
            if (nodes[i].owned) SceneDelete(nodes[i].check);
    }
    SceneDeleteArray(nodes, size_t(nodeCount));
    SceneDeleteArray(lists, size_t(listCount));
    if (workBuffer) OperatorDelete(workBuffer);
    workBuffer = nullptr;
    nodeCount = listCount = 0;
    freeList = -1;
}

void BgCollision::SnapToGround(Vector3* position, float radius) {
    if (!collisionData) return;
    BgCollisionResult r{};
    if (Query(position, &r, radius)) {
        position->x += r.push.x;
        position->y += r.push.y;
        position->z += r.push.z;
    }
    // The height comes from the ground whether or not a wall was hit.
    position->y = r.groundHeight;
}

void BgCollision::GetFreeDistances(const Vector3* centre, float* out, int count, float maxDistance) {
    if (collisionData) {
        GetRadialDistances(centre, out, count, maxDistance);
        return;
    }
    // Without collision data every direction is open up to the maximum; CastLine likewise returns
    // its full length.
    for (int i = 0; i < count; ++i) out[i] = maxDistance;
}

float BgCollision::CastLine(const Vector3* from, float length, float angleRadians) {
    return collisionData ? LineDistance(from, length, angleRadians) : length;
}

// Gives the signed angle between the yaw, turned back by 90 degrees, and the push direction in the
// ground plane. Yaw 180 with a push along +x gives 90; yaw 0 gives 270, normalized to -90.
float BgCollision::WallAngle(float yaw, const Vector3& push) {
    float w = yaw - 90.0f;
    if (w < 0.0f) w += 360.0f;
    return AngleNormalize180(w - std::atan2(-push.z, push.x) * 180.0f / 3.14159265f);
}

void BgCollision::ApplyGround(CharacterBase* character, const BgCollisionResult& result) {
    // With group 0 or an unknown group the character keeps its last ground material, but the
    // height is still updated.
    if (result.groundGroup != 0) {
        if (const uint8_t* m = materials.Find(result.groundGroup)) character->groundMaterial = m[0];
    }
    character->Position().y = result.groundHeight;
}

bool BgCollisionCheckPlayer::Check(BgCollision* collision, MaterialTable*) {
    if (!player) return false;
    const bool idle = SequenceIdle();
    Vector3 n;
    player->GetNodeWorld(CharacterBase::kRootNode, &n);
    Vector3 r = player->previousPosition;
    const Vector3 pos = player->Position();
    // The sweep follows the root node, which can be offset from the character's position; the
    // offset is subtracted again when a corrected point is written back.
    const float ox = n.x - pos.x, oz = n.z - pos.z;
    const float dx = n.x - r.x, dz = n.z - r.z;
    // Keeps each step under 7 units so that a fast move cannot jump a thin wall. A move of 20
    // gives int(2.86) + 1 = 3 steps, and standing still gives one.
    const int steps = int(std::sqrt(dx * dx + dz * dz) / 7.0f) + 1;
    const float sx = dx / float(steps), sz = dz / float(steps);
    // The sweep runs in the ground plane (at height 0).
    r.y = 0.0f;
    BgCollisionResult result{};
    bool hit = false;
    for (int i = 0; i < steps; ++i) {
        r.x += sx, r.z += sz;
        result = BgCollisionResult{};
        hit = collision->Query(&r, &result, BgCollision::kProbeRadius);
        // The first hit ends the sweep and places the player there. During a script or a busy AI
        // the sweep runs on without moving the player.
        if (hit && idle && (!player->ai || player->ai->IsIdle())) {
            player->Position().x = r.x + result.push.x - ox;
            player->Position().z = r.z + result.push.z - oz;
            player->wallAngle = BgCollision::WallAngle(player->Yaw(), result.push);
            break;
        }
        player->wallAngle = 0.0f;
    }
    // After an uncorrected sweep, the push and the ground come from the last step.
    player->correction = hit ? result.push : Vector3{0, 0, 0};
    collision->ApplyGround(player, result);
    return hit;
}

void BgCollisionCheckCitizen::CheckList(const CitizenContainer& list, BgCollision* collision, bool pushOut) {
    for (CitizenContainerNode* n = list.First(); n; n = n->Next()) {
        CharacterBase* c = n->Character();
        if (!c) continue;
        // A character with bit 0x40 ends its container's check.
        if (c->roleFlags & 0x40u) break;
        Vector3 p;
        c->GetNodeWorld(CharacterBase::kRootNode, &p);
        BgCollisionResult result{};
        const bool hit = collision->Query(&p, &result, BgCollision::kProbeRadius);
        // Unlike the player, a character without an AI is not moved here.
        if (hit && pushOut && c->ai && c->ai->IsIdle()) {
            c->Position().x += result.push.x;
            c->Position().z += result.push.z;
            c->wallAngle = BgCollision::WallAngle(c->Yaw(), result.push);
        } else {
            c->wallAngle = 0.0f;
        }
        // The push a scripted walk watches to notice it is blocked.
        c->correction = hit ? result.push : Vector3{0, 0, 0};
        collision->ApplyGround(c, result);
    }
}

bool BgCollisionCheckCitizen::Check(BgCollision* collision, MaterialTable*) {
    const bool idle = SequenceIdle();
    const uint32_t passable = HashName("W001");
    // Citizens may pass through this group, so it is off only during their queries and is enabled
    // again before returning.
    collision->DisableGroup(passable);
    if (citizens) {
        CitizenContainer* lists = citizens->lists;
        // Active points are never pushed; extras and companions are pushed only while no sequence
        // runs, and the remaining lists even during one. In each case the character's own AI must
        // be idle.
        CheckList(lists[CitizenManager::kActivePoints], collision, false);
        CheckList(lists[CitizenManager::kExtras], collision, idle);
        CheckList(lists[CitizenManager::kCompanions], collision, idle);
        CheckList(lists[CitizenManager::kActiveWalkers], collision, true);
        CheckList(lists[CitizenManager::kEnemies], collision, true);
        CheckList(lists[CitizenManager::kFollowers], collision, true);
        CheckList(lists[CitizenManager::kEventCharacters], collision, true);
    }
    collision->EnableGroup(passable);
    return true;
}
}  // namespace city
