/*
 * Keeps characters in a quadtree over a square of the ground, so that proximity questions look at
 * a few cells instead of everyone. Init must come before Register, which files each character
 * under the smallest cell that holds its circle. A query gathers candidates from the tree into one
 * shared buffer, then tests them by exact distance. Each query overwrites that buffer, so a filter
 * must not start another query on the same registry.
 */
#include "scene/city/world/ObjectCollisionRegistry.h"

#include <cmath>

#include "common/bytes/Bytes.h"
#include "host/Console.h"
#include "scene/city/character/CharacterBase.h"
#include "scene/city/world/CityAngles.h"
#include "scene/common/SceneMemory.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {
namespace {
// Moves the low 16 bits to the even bit positions, leaving gaps for a second coordinate: 5 (binary
// 101) becomes 17 (binary 10001).
uint32_t Spread(uint32_t v) {
    v &= 0xFFFFu;
    v = (v | (v << 8)) & 0x00FF00FFu;
    v = (v | (v << 4)) & 0x0F0F0F0Fu;
    v = (v | (v << 2)) & 0x33333333u;
    v = (v | (v << 1)) & 0x55555555u;
    return v;
}

Vector3 NodePosition(CharacterBase* c) {
    Vector3 p;
    c->GetNodeWorld(CharacterBase::kRootNode, &p);
    return p;
}

// Position plus half the last step's speed (per second).
void PredictedCentre(const CharacterBase* c, float dt, float* x, float* z) {
    *x = c->Position().x + c->lastStep[0] / dt * 0.5f;
    *z = c->Position().z + c->lastStep[1] / dt * 0.5f;
}

constexpr size_t kRecordKind = 18;  // citizen record: int16 kind
}  // namespace

ObjectCollisionRegistry::ObjectCollisionRegistry()
    : cells(nullptr),
      candidates(nullptr),
      candidateCapacity(0),
      candidateCount(0),
      originX(0),
      originZ(0),
      size(0),
      levels(0),
      cellCount(0),
      levelOffset{},
      nodes(nullptr),
      nodeCapacity(0),
      nodeCount(0) {}

ObjectCollisionRegistry::~ObjectCollisionRegistry() { Release(); }

void ObjectCollisionRegistry::Init(int newLevels, int capacity, float x, float z, float newSize) {
    if (capacity <= 0 || newLevels <= 0) return;
    // Frees the former tree first, as BuildTree overwrites the pointers and counts that the
    // release needs.
    Release();
    nodeCount = 0;
    BuildTree(newLevels, capacity, x, z, newSize);
    nodes = SceneNewArray<Node>(size_t(capacity));
    if (!nodes) return;
    for (int i = 0; i < capacity; ++i) nodes[i] = Node{nullptr, nullptr, nullptr, -1};
    // Set only once the array exists, so after a failed allocation Register turns everyone away.
    nodeCapacity = capacity;
}

void ObjectCollisionRegistry::BuildTree(int newLevels, int capacity, float x, float z, float newSize) {
    originX = x, originZ = z, size = newSize;
    levels = newLevels > kMaxLevels ? kMaxLevels : newLevels;
    int power = 1;
    for (int k = 0; k <= levels; ++k) {
        // Levels lie one after another in a single array, and level k starts at (4^k - 1) / 3. Two
        // levels below the root give offsets 0, 1 and 5, and 21 cells in all.
        levelOffset[k] = (power - 1) / 3;
        power *= 4;
    }
    cellCount = (power - 1) / 3;
    cells = SceneNewArray<Cell>(size_t(cellCount));
    if (cells)
        for (int i = 0; i < cellCount; ++i) cells[i] = Cell{nullptr, 0};
    if (capacity <= 0) {
        HostPrintf("リスト数が不正です。\n");
        return;
    }
    candidates = SceneNewArray<Candidate>(size_t(capacity));
    candidateCapacity = candidates ? capacity : 0;
    candidateCount = 0;
}

void ObjectCollisionRegistry::Release() {
    SceneDeleteArray(nodes, size_t(nodeCapacity));
    SceneDeleteArray(cells, size_t(cellCount));
    SceneDeleteArray(candidates, size_t(candidateCapacity));
    // Cleared last, because the counts serve as the array sizes in the calls above.
    nodeCapacity = nodeCount = cellCount = candidateCapacity = candidateCount = 0;
}

// Finds the smallest cell that holds the whole circle by comparing the interleaved leaf
// coordinates of two opposite corners. Returns -1 when there is no tree or the circle leaves the
// square.
int ObjectCollisionRegistry::CellIndexOf(float x, float z, float r) const {
    if (!cells || size <= 0.0f) return -1;
    const float left = x - r - originX, top = z - r - originZ, right = x + r - originX, bottom = z + r - originZ;
    // Written as a negated test so that NaN is refused too; a value equal to size would already
    // lie one leaf too far.
    for (float v : {left, top, right, bottom})
        if (!(v >= 0.0f && v < size)) return -1;
    const float scaleL = float(1 << levels) / size;
    const uint32_t m0 = Spread(uint32_t(left * scaleL)) | (Spread(uint32_t(top * scaleL)) << 1);
    const uint32_t m1 = Spread(uint32_t(right * scaleL)) | (Spread(uint32_t(bottom * scaleL)) << 1);
    uint32_t w = m0 ^ m1;
    int g = 0;
    for (int i = 1; i <= levels && w != 0; ++i) {
        // The highest differing bit pair tells how many levels to climb. With 3 levels, corners in
        // leaves (1,1) and (2,2) give codes 3 and 12; they differ up to the second pair, so g is 2
        // and the result is cell 1, a quarter of the square.
        if (w & 3u) g = i;
        w >>= 2;
    }
    return levelOffset[levels - g] + int(m1 >> (2 * g));
}

void ObjectCollisionRegistry::Unlink(Node* node) {
    if (node->cell < 0) return;
    if (node->previous)
        node->previous->next = node->next;
    else
        cells[node->cell].first = node->next;
    if (node->next) node->next->previous = node->previous;
    node->next = node->previous = nullptr;
    node->cell = -1;
}

// Also serves a node that is already filed: the same cell costs nothing, another cell moves it. On
// failure the node keeps the place it had.
bool ObjectCollisionRegistry::Insert(Node* node, float x, float z, float r) {
    const int c = CellIndexOf(x, z, r);
    if (c < 0) return false;
    if (node->cell == c) return true;
    Unlink(node);
    node->cell = c;
    node->previous = nullptr;
    node->next = cells[c].first;
    if (node->next) node->next->previous = node;
    cells[c].first = node;
    // Marks the path up to the root so that CollectDown can find this cell. Cell 7 sets bit 2 in
    // cell 1, then cell 1 sets bit 0 in the root. Unlink leaves these bits set, so a marked branch
    // may be empty.
    for (int child = c; child > 0; child = (child - 1) / 4)
        cells[(child - 1) / 4].childMask |= uint8_t(1u << ((child - 1) % 4));
    return true;
}

void ObjectCollisionRegistry::Register(CharacterBase* character) {
    if (!nodes || nodeCount >= nodeCapacity || !character) return;
    Node* node = &nodes[nodeCount];
    *node = Node{character, nullptr, nullptr, -1};
    // A character outside the square still takes a slot, but with cell -1 no query meets it.
    Insert(node, character->Position().x, character->Position().z, kRegisterRadius);
    ++nodeCount;
}

void ObjectCollisionRegistry::Clear() {
    for (int i = 0; i < nodeCount; ++i) Unlink(&nodes[i]);
    nodeCount = 0;
}

void ObjectCollisionRegistry::Push(Node* node) {
    if (candidateCount >= candidateCapacity) {
        HostPrintf("オブジェクト判定登録数が最大値を超えています。\n");
        return;
    }
    candidates[candidateCount++] = Candidate{node, 0};
}

void ObjectCollisionRegistry::CollectDown(int cell) {
    for (Node* n = cells[cell].first; n; n = n->next) Push(n);
    for (int i = 0; i < 4; ++i) {
        const int child = cell * 4 + 1 + i;
        if ((cells[cell].childMask >> i) & 1u && child < cellCount) CollectDown(child);
    }
}

void ObjectCollisionRegistry::CollectCandidates(float x, float z, float r) {
    candidateCount = 0;
    const int c = CellIndexOf(x, z, r);
    if (c < 0) return;
    CollectDown(c);
    // Characters straddling a cell border are filed higher up, so the ancestors' own lists are
    // needed as well; their other branches cannot touch the circle.
    for (int p = c; p > 0;) {
        p = (p - 1) / 4;
        for (Node* n = cells[p].first; n; n = n->next) Push(n);
    }
}

template <class Filter>
int ObjectCollisionRegistry::CollectNear(CharacterBase* self, CharacterBase** out, int max, float radius,
                                         Filter keep) {
    // The tree is searched by Position(), while the distance test below uses the root node's world
    // position. Results come in tree order, not nearest first, and a null out merely counts up to
    // max.
    CollectCandidates(self->Position().x, self->Position().z, radius);
    const Vector3 p0 = NodePosition(self);
    int stored = 0;
    for (int i = 0; i < candidateCount; ++i) {
        CharacterBase* c = candidates[i].node->character;
        if (c == self || !keep(c)) continue;
        const Vector3 pc = NodePosition(c);
        const float dx = pc.x - p0.x, dz = pc.z - p0.z;
        if (dx * dx + dz * dz > radius * radius) continue;
        if (stored >= max) break;
        if (out) out[stored] = c;
        ++stored;
    }
    return stored;
}

int ObjectCollisionRegistry::QueryNeighbours(CharacterBase* self, CharacterBase** out, int max, uint32_t roleMask,
                                             const int16_t* ids, int idCount, float radius) {
    return CollectNear(self, out, max, radius, [&](const CharacterBase* c) {
        // A zero mask accepts every role. Giving ids raises the required alpha from 0.3 to 0.6 and
        // demands a record whose first 16 bits match one of them.
        if (roleMask >= 1 && !(c->roleFlags & roleMask)) return false;
        if (c->alpha <= 0.3f) return false;
        if (!ids) return true;
        if (c->alpha <= 0.6f || !c->record) return false;
        const int id = ReadS16LE(c->record);
        for (int k = 0; k < idCount; ++k)
            if (ids[k] == id) return true;
        return false;
    });
}

int ObjectCollisionRegistry::QueryTalkable(CharacterBase* self, CharacterBase** out, int max, float radius) {
    return CollectNear(self, out, max, radius, [](const CharacterBase* c) {
        return (c->roleFlags & 0x88u) && c->record && ReadS16LE(c->record + kRecordKind) != 5;
    });
}

// Averages the overlaps with neighbours at their predicted centres. The result points from self
// towards them: with radius 1, a neighbour 0.4 away along x adds 0.6 to x.
bool ObjectCollisionRegistry::GetSeparation(CharacterBase* self, float out[2], float radius, float dt) {
    // PredictedCentre divides by dt; on this early return out is left untouched.
    if (dt <= 0.000001f) return false;
    float sx, sz;
    PredictedCentre(self, dt, &sx, &sz);
    CollectCandidates(sx, sz, radius);
    float sumX = 0.0f, sumZ = 0.0f;
    int n = 0;
    for (int i = 0; i < candidateCount; ++i) {
        CharacterBase* c = candidates[i].node->character;
        if (c == self) continue;
        float cx, cz;
        PredictedCentre(c, dt, &cx, &cz);
        const float dx = cx - sx, dz = cz - sz, len = std::sqrt(dx * dx + dz * dz);
        if (len <= 0.000001f) {
            // Coinciding centres have no direction to divide out, so a fixed diagonal stands in.
            sumX += radius, sumZ += radius;
        } else if (len < radius) {
            sumX += dx / len * (radius - len), sumZ += dz / len * (radius - len);
        } else {
            continue;
        }
        ++n;
    }
    if (n == 0) {
        out[0] = out[1] = 0.0f;
        return false;
    }
    out[0] = sumX / float(n), out[1] = sumZ / float(n);
    return true;
}

bool ObjectCollisionRegistry::GetAvoidanceAngle(CharacterBase* self, float* outAngle, float radius, float dt) {
    if (dt <= 0.000001f) return false;
    const float h = VectorYaw(self->lastStep[0], self->lastStep[1]);
    float cx, cz;
    PredictedCentre(self, dt, &cx, &cz);
    CollectCandidates(cx, cz, radius);
    float sumX = 0.0f, sumZ = 0.0f;
    int n = 0;
    for (int i = 0; i < candidateCount; ++i) {
        CharacterBase* c = candidates[i].node->character;
        if (c == self) continue;
        float ox, oz;
        PredictedCentre(c, dt, &ox, &oz);
        // Only neighbours less than 90 degrees off the heading count.
        if (std::fabs(AngleNormalize180(VectorYaw(ox - cx, oz - cz) - h)) >= 90.0f) continue;
        if (c->roleFlags == 4u && std::fabs(VectorYaw(c->lastStep[0], c->lastStep[1]) - h) < 45.0f) continue;
        if ((ox - cx) * (ox - cx) + (oz - cz) * (oz - cz) > radius * radius) continue;
        sumX += ox, sumZ += oz;
        ++n;
    }
    if (n == 0) {
        *outAngle = 0.0f;
        return false;
    }
    const float mx = sumX / float(n), mz = sumZ / float(n);
    // Added to the heading, the result gives a course at right angles to the group's mean centre.
    // Heading 10 and bearing 30 make a = -20 and the result -70, hence course -60, which is 30 -
    // 90.
    const float a = h - VectorYaw(mx - cx, mz - cz);
    *outAngle = (a <= 0.0f ? -90.0f : 90.0f) - a;
    return true;
}
}  // namespace city
