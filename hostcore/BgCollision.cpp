/*
 * Unpacks a binary collision file into groups, vertices and flat three- or four-cornered faces,
 * then answers ground, wall, line and contact questions by walking those faces in file order. Load
 * fills two parallel arrays, working faces and the BgFace records handed to callers, so the
 * position of a record is also the index of its working face. Groups are switched by the hash of
 * their name, and the walking queries skip faces of a disabled group. The tests on a single face
 * do not look at those switches; they only turn the record's address back into an index. The
 * material table at the end copies nothing and searches the buffer it was given.
 */
#include "host/BgCollision.h"

#include <cmath>
#include <cstring>

#include "common/bytes/Bytes.h"
#include "host/Console.h"
#include "host/NameHash.h"
#include "host/Trace.h"

namespace {
// A unit normal's y is the cosine of the slope, so 0.5 puts the border at 60 degrees. Faces at
// -0.5 or below are ceilings and count as neither ground nor wall.
constexpr float kWallLimit = 0.5f;  // |normal y| below it: a wall; above, facing up: a ground

Vector3 Sub(const Vector3& a, const Vector3& b) { return Vector3{a.x - b.x, a.y - b.y, a.z - b.z}; }

// Whether (x, z) lies in the triangle a, b, c seen from above (edges included).
bool InTriangleXZ(float x, float z, const Vector3& a, const Vector3& b, const Vector3& c) {
    // Each value tells on which side of one edge the point lies. Only mixed signs mean outside, so
    // either winding works. For (0,0), (4,0), (0,4) the point (1,1) gives 4, 8, 4 and is inside;
    // (5,5) gives 20 and -24 for the first two and is outside.
    const float d1 = (x - b.x) * (a.z - b.z) - (a.x - b.x) * (z - b.z);
    const float d2 = (x - c.x) * (b.z - c.z) - (b.x - c.x) * (z - c.z);
    const float d3 = (x - a.x) * (c.z - a.z) - (c.x - a.x) * (z - a.z);
    const bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);
}

// The footprint of a wall: its two vertices farthest apart in the ground plane.
void Footprint(const Vector3* v, int n, Vector3* p, Vector3* q) {
    // Starting below zero lets the first pair win even at distance 0, so p and q are set whenever
    // there are two vertices.
    float best = -1.0f;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            const float dx = v[i].x - v[j].x, dz = v[i].z - v[j].z, d = dx * dx + dz * dz;
            if (d > best) best = d, *p = v[i], *q = v[j];
        }
}

void HeightRange(const Vector3* v, int n, float* low, float* high) {
    *low = *high = v[0].y;
    for (int i = 1; i < n; ++i) {
        if (v[i].y < *low) *low = v[i].y;
        if (v[i].y > *high) *high = v[i].y;
    }
}

// A wall stands in the way of something at height y when y lies between a
// step below its foot and its top.
bool Reaches(const Vector3* v, int n, float y) {
    float low, high;
    HeightRange(v, n, &low, &high);
    // The top is excluded, so a point exactly level with the wall's upper edge is not held back by
    // it.
    return y >= low - BgCollision::kStepHeight && y < high;
}
}  // namespace

BgCollision::BgCollision(uint32_t groupMask) {
    HostTrace::ObjectCreated(this);
    HOST_CALL(static_cast<const void*>(this), groupMask);
}
BgCollision::~BgCollision() { HostTrace::ObjectReleased(this); }

void BgCollision::SetWorkBuffer(void* buffer, uint32_t size) {
    work_ = buffer, workSize_ = size;
    HOST_CALL(static_cast<const void*>(this), size);
}

// The parts lie back to back: header, group names, vertices of three floats, faces. Old contents
// go before any check, so a refused file leaves the object empty, not with its previous data.
bool BgCollision::Load(const void* data, uint32_t size, float cellSize) {
    // FacesNear adds this to its search radius, so a negative size must not get through and shrink
    // the search.
    cellSize_ = cellSize > 0.0f ? cellSize : 0.0f;
    groups_.clear();
    faces_.clear();
    records_.clear();
    vertices_.clear();
    const uint8_t* p = static_cast<const uint8_t*>(data);
    bool ok = p && size >= kHeaderSize && ReadU32LE(p) == kMagic;
    uint64_t groupCount = 0, vertexCount = 0, faceCount = 0;
    if (ok) {
        groupCount = ReadU32LE(p + 4), vertexCount = ReadU32LE(p + 8), faceCount = ReadU32LE(p + 12);
        // The sum is done in 64 bits because 32-bit counts from a damaged file could wrap around
        // and seem to fit.
        const uint64_t need = kHeaderSize + groupCount * kGroupNameSize + vertexCount * 12 + faceCount * kFaceSize;
        // Faces store group and vertex numbers in 16 bits, hence the limits. Spare bytes after the
        // last face are accepted.
        ok = groupCount <= 0xFFFF && vertexCount <= 0xFFFF && need <= size;
    }
    if (ok) {
        const uint8_t* names = p + kHeaderSize;
        for (uint64_t i = 0; i < groupCount; ++i) {
            Group g{};
            std::memcpy(g.name, names + i * kGroupNameSize, kGroupNameSize);
            // A name may fill its whole field without a terminator, so one is added before
            // hashing.
            g.name[kGroupNameSize] = '\0';
            g.key = HashName(g.name);
            g.enabled = true;
            g.mode = 0;
            groups_.push_back(g);
        }
        const uint8_t* vertices = names + groupCount * kGroupNameSize;
        const uint8_t* faces = vertices + vertexCount * 12;
        for (uint64_t i = 0; i < vertexCount; ++i) {
            const uint8_t* v = vertices + i * 12;
            vertices_.push_back(Vector3{ReadF32LE(v), ReadF32LE(v + 4), ReadF32LE(v + 8)});
        }
        for (uint64_t i = 0; ok && i < faceCount; ++i) {
            const uint8_t* f = faces + i * kFaceSize;
            Face face{};
            BgFace record{};
            face.flags = f[0];
            record.flags = f[0];
            // Bit 0x1 marks a triangle. Its fourth index is neither read nor checked.
            face.vertexCount = (face.flags & 0x1) ? 3 : 4;
            face.group = ReadU16LE(f + 10);
            ok = uint64_t(face.group) < groupCount;
            for (int k = 0; ok && k < face.vertexCount; ++k) {
                // The four indices sit at offsets 2, 4, 6 and 8, just before the group at 10. The
                // vertex itself is read only once its index has passed the check.
                const uint32_t index = ReadU16LE(f + 2 + 2 * k);
                record.vertex[k] = uint16_t(index);
                ok = index < vertexCount;
                if (ok) {
                    const uint8_t* v = vertices + index * 12;
                    face.v[k] = Vector3{ReadF32LE(v), ReadF32LE(v + 4), ReadF32LE(v + 8)};
                }
            }
            if (!ok) break;
            // The first three vertices fix the normal, so their order decides which side is the
            // front: (0,0,0), (0,0,1), (1,0,0) gives (0,1,0), facing up.
            const Vector3 e1 = Sub(face.v[1], face.v[0]), e2 = Sub(face.v[2], face.v[0]);
            Vector3 n{e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
            const float len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
            // A face collapsed to a line or point keeps a zero normal instead of dividing by zero;
            // its y of 0 then puts it among the walls.
            if (len > 0.0f) n = Vector3{n.x / len, n.y / len, n.z / len};
            face.normal = n;
            record.group = uint16_t(face.group);
            record.normal = n;
            // These two pushes must stay paired, since FaceIndex finds a position in records_ that
            // is then used in faces_.
            faces_.push_back(face);
            records_.push_back(record);
        }
    }
    // The failure may come halfway through the faces, so whatever was already stored is dropped
    // too.
    if (!ok) {
        groups_.clear();
        faces_.clear();
        records_.clear();
        vertices_.clear();
        HostPrintf("BgCollision: a damaged collision file (%u bytes) is refused\n", size);
    }
    HOST_CALL(static_cast<const void*>(this), data, size, cellSize, ok, GroupCount(), int(faces_.size()));
    return ok;
}

void BgCollision::Clear() {
    groups_.clear();
    faces_.clear();
    records_.clear();
    vertices_.clear();
    HOST_CALL(static_cast<const void*>(this));
}

uint32_t BgCollision::GroupAt(int i) const { return i >= 0 && i < GroupCount() ? groups_[size_t(i)].key : 0u; }
const char* BgCollision::GroupNameAt(int i) const {
    return i >= 0 && i < GroupCount() ? groups_[size_t(i)].name : "";
}

// A null name is looked up as key 0.
uint16_t BgCollision::GroupIdByName(const char* name) const { return GroupIdOfKey(name ? HashName(name) : 0u); }
uint16_t BgCollision::GroupIdOfKey(uint32_t key) const {
    // Stopping at kNoGroupId keeps a real index from being mistaken for the "not found" value.
    for (size_t i = 0; i < groups_.size() && i < kNoGroupId; ++i)
        if (groups_[i].key == key) return uint16_t(i);
    return kNoGroupId;
}

// If two groups share a key, the first in file order answers. The pointer holds only until Load or
// Clear changes the list.
const BgCollision::Group* BgCollision::FindGroup(uint32_t key) const {
    for (const Group& g : groups_)
        if (g.key == key) return &g;
    return nullptr;
}
BgCollision::Group* BgCollision::FindGroup(uint32_t key) {
    return const_cast<Group*>(static_cast<const BgCollision*>(this)->FindGroup(key));
}

// In this and the other group setters an unknown key changes nothing, but the call is still
// traced.
void BgCollision::EnableGroup(uint32_t key) {
    if (Group* g = FindGroup(key)) g->enabled = true;
    HOST_CALL(static_cast<const void*>(this), key);
}
void BgCollision::DisableGroup(uint32_t key, int option) {
    if (Group* g = FindGroup(key)) g->enabled = false;
    HOST_CALL(static_cast<const void*>(this), key, option);
}
void BgCollision::SetGroupModeA(uint32_t key) {
    if (Group* g = FindGroup(key)) g->mode = 1;
    HOST_CALL(static_cast<const void*>(this), key);
}
void BgCollision::SetGroupModeB(uint32_t key) {
    if (Group* g = FindGroup(key)) g->mode = 2;
    HOST_CALL(static_cast<const void*>(this), key);
}
// Brings the groups back to the state Load gives them: enabled, mode 0.
void BgCollision::ResetGroups() {
    for (Group& g : groups_) g.enabled = true, g.mode = 0;
    HOST_CALL(static_cast<const void*>(this));
}
bool BgCollision::IsGroupEnabled(uint32_t key) const {
    const Group* g = FindGroup(key);
    return g && g->enabled;
}
// Gives -1 for an unknown key, which tells it apart from a group still in mode 0.
int BgCollision::GroupMode(uint32_t key) const {
    const Group* g = FindGroup(key);
    return g ? g->mode : -1;
}

// Flag 0x4 rules a face out whatever its group's state. The group index needs no check here
// because Load refused files with a bad one.
bool BgCollision::Usable(const Face& face) const {
    if (face.flags & 0x4) return false;
    return groups_[size_t(face.group)].enabled;
}

// Finds the ground under the point and the push out of nearby walls in one pass. The point must
// not be null; the result may be. The return value speaks of walls only, so ground is read from
// the result.
bool BgCollision::Query(const Vector3* point, BgCollisionResult* result, float radius) {
    BgCollisionResult r{};
    // Without ground the height stays the point's own, so grounded has to be checked. A
    // wallDistance of -1 means no wall was in range.
    r.groundHeight = point->y;
    r.wallDistance = -1.0f;
    float bestGround = 0.0f;
    for (const Face& f : faces_) {
        if (!Usable(f)) continue;
        if (f.normal.y >= kWallLimit) {
            // A quad is tested as two triangles split along the diagonal from vertex 0 to vertex
            // 2.
            const bool under = InTriangleXZ(point->x, point->z, f.v[0], f.v[1], f.v[2]) ||
                               (f.vertexCount == 4 && InTriangleXZ(point->x, point->z, f.v[0], f.v[2], f.v[3]));
            if (!under) continue;
            // Solves the face's plane for y. With normal (0.6, 0.8, 0) through the origin, x = 4
            // gives -2.4 / 0.8 = -3. The divisor is at least kWallLimit here.
            const float y =
                f.v[0].y - (f.normal.x * (point->x - f.v[0].x) + f.normal.z * (point->z - f.v[0].z)) / f.normal.y;
            // The highest ground wins, but nothing more than a step above the point, so a floor
            // overhead is not taken for the one underfoot.
            if (y > point->y + kStepHeight || (r.grounded && y <= bestGround)) continue;
            bestGround = y;
            r.grounded = 1;
            r.groundHeight = y;
            r.groundGroup = groups_[size_t(f.group)].key;
            r.groundNormal[0] = f.normal.x, r.groundNormal[1] = f.normal.y, r.groundNormal[2] = f.normal.z;
        } else if (f.normal.y > -kWallLimit && Reaches(f.v, f.vertexCount, point->y)) {
            Vector3 a{}, b{};
            Footprint(f.v, f.vertexCount, &a, &b);
            const float ex = b.x - a.x, ez = b.z - a.z, len2 = ex * ex + ez * ez;
            // Projects the point on the footprint and clamps to its ends. For a wall from (0,0) to
            // (10,0) and a point at (3,2), t is 0.3 and the distance 2; a radius of 5 then pushes
            // by 3 along z.
            float t = len2 > 0.0f ? ((point->x - a.x) * ex + (point->z - a.z) * ez) / len2 : 0.0f;
            t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
            const float dx = point->x - (a.x + ex * t), dz = point->z - (a.z + ez * t);
            const float d = std::sqrt(dx * dx + dz * dz);
            if (d >= radius) continue;
            float ux = f.normal.x, uz = f.normal.z;
            // The push leads away from the wall on whichever side the point is. Almost on the line
            // that direction is lost, so the wall's flattened normal stands in.
            if (d > 0.0001f) {
                ux = dx / d, uz = dz / d;
            } else {
                const float nl = std::sqrt(ux * ux + uz * uz);
                if (nl > 0.0f) ux /= nl, uz /= nl;
            }
            // Pushes add up over the walls touched, so in a corner the point is moved away from
            // both.
            r.push.x += ux * (radius - d);
            r.push.z += uz * (radius - d);
            // The group is that of the first wall touched in file order, while the distance is
            // that of the nearest, so they can come from different walls.
            if (r.hit == 0) r.wallGroup = groups_[size_t(f.group)].key;
            if (r.wallDistance < 0.0f || d < r.wallDistance) r.wallDistance = d;
            ++r.hit;
        }
    }
    if (result) *result = r;
    HOST_CALL(static_cast<const void*>(this), point->x, point->z, radius, r.hit, r.groundHeight);
    return r.hit > 0;
}

// Angle 0 looks along +z and a quarter turn along +x. Returns the full length when no wall is
// nearer.
float BgCollision::LineDistance(const Vector3* from, float length, float angleRadians) {
    const float dx = std::sin(angleRadians), dz = std::cos(angleRadians);
    float best = length;
    for (const Face& f : faces_) {
        if (!Usable(f) || f.normal.y >= kWallLimit || f.normal.y <= -kWallLimit) continue;
        if (!Reaches(f.v, f.vertexCount, from->y)) continue;
        Vector3 a{}, b{};
        Footprint(f.v, f.vertexCount, &a, &b);
        const float ex = b.x - a.x, ez = b.z - a.z;
        // Zero when line and wall are parallel, which would break the divisions below. Looking
        // along +z from the origin at a wall from (-1,5) to (1,5), it is -2, giving t = 5 and s =
        // 0.5.
        const float den = dx * ez - dz * ex;
        if (std::fabs(den) < 1e-6f) continue;
        const float wx = a.x - from->x, wz = a.z - from->z;
        const float t = (wx * ez - wz * ex) / den;  // along the line
        const float s = (wx * dz - wz * dx) / den;  // along the wall
        if (t >= 0.0f && t < best && s >= 0.0f && s <= 1.0f) best = t;
    }
    return best;
}

// Spreads the directions evenly over a full turn: a count of 4 looks along +z, +x, -z and -x. The
// out array needs room for count values.
void BgCollision::GetRadialDistances(const Vector3* centre, float* out, int count, float maxDistance) {
    for (int i = 0; i < count; ++i)
        out[i] = LineDistance(centre, maxDistance, float(i) * 6.2831853f / float(count));
}

// ---------------------------------------------------------------------------
// The battle's face queries

namespace {
float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vector3 Add(const Vector3& a, const Vector3& b) { return Vector3{a.x + b.x, a.y + b.y, a.z + b.z}; }
Vector3 Scale(const Vector3& a, float k) { return Vector3{a.x * k, a.y * k, a.z * k}; }
Vector3 Cross(const Vector3& a, const Vector3& b) {
    return Vector3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Whether p (on the polygon's plane) lies inside the convex polygon.
bool InsidePolygon(const Vector3& p, const Vector3* v, int n, const Vector3& normal) {
    // The point must not be on the outer side of an edge; lying on one counts as inside. This
    // needs a normal that follows the vertex order, as Load and PolygonNormal make it.
    for (int i = 0; i < n; ++i) {
        const Vector3& a = v[i];
        const Vector3& b = v[(i + 1) % n];
        if (Dot(Cross(Sub(b, a), Sub(p, a)), normal) < 0.0f) return false;
    }
    return true;
}

// Follows the same vertex order as Load. A collapsed polygon gives a zero normal, which CrossPlane
// then answers with false.
Vector3 PolygonNormal(const Vector3* v) {
    Vector3 n = Cross(Sub(v[1], v[0]), Sub(v[2], v[0]));
    const float len = std::sqrt(Dot(n, n));
    return len > 0.0f ? Scale(n, 1.0f / len) : n;
}

// The point of segment a-b nearest to p, and whether it is an end point.
Vector3 NearestOnSegment(const Vector3& p, const Vector3& a, const Vector3& b, bool* atEnd) {
    const Vector3 e = Sub(b, a);
    const float len2 = Dot(e, e);
    // Two equal end points give t = 0, so the result is a and counts as an end.
    float t = len2 > 0.0f ? Dot(Sub(p, a), e) / len2 : 0.0f;
    *atEnd = t <= 0.0f || t >= 1.0f;
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return Add(a, Scale(e, t));
}

// The segment's crossing of the plane through v0 with normal n, when it
// crosses (the end points on opposite sides or on the plane).
bool CrossPlane(const Vector3& a, const Vector3& b, const Vector3& v0, const Vector3& n, Vector3* at) {
    // Signed distances from the plane. With 3 and -1 the crossing is 3/4 of the way from a to b.
    // Equal values, such as a segment lying in the plane, are refused before the division.
    const float da = Dot(Sub(a, v0), n), db = Dot(Sub(b, v0), n);
    if ((da > 0.0f && db > 0.0f) || (da < 0.0f && db < 0.0f) || da == db) return false;
    *at = Add(a, Scale(Sub(b, a), da / (da - db)));
    return true;
}
}  // namespace

// Counts crossings from either side, with end points on the plane included. The hit is written
// only on success.
bool CollisionIntersectSegment(const Vector3* a, const Vector3* b, const Vector3* points, int count, Vector3* hit) {
    if (!a || !b || !points || count < 3 || count > 4) return false;
    const Vector3 n = PolygonNormal(points);
    Vector3 at{};
    if (!CrossPlane(*a, *b, points[0], n, &at) || !InsidePolygon(at, points, count, n)) return false;
    if (hit) *hit = at;
    return true;
}

const BgFace* BgCollision::FaceAt(int index) const {
    return index >= 0 && index < FaceCount() ? &records_[size_t(index)] : nullptr;
}

// Records are known by their address, so a copy of a BgFace held elsewhere gives -1, and the face
// tests below then return their empty answer.
int BgCollision::FaceIndex(const BgFace* face) const {
    if (!face || records_.empty() || face < records_.data() || face >= records_.data() + records_.size()) return -1;
    return int(face - records_.data());
}

// A bad index gives the origin, which cannot be told from a real vertex there.
Vector3 BgCollision::VertexAt(int index) const {
    return index >= 0 && index < VertexCount() ? vertices_[size_t(index)] : Vector3{0, 0, 0};
}

// Writes a null-ended list, so out needs max entries and holds at most max - 1 faces. When it is
// full, later faces in file order are left out.
int BgCollision::FacesNear(const Vector3* centre, float radius, const BgFace** out, int max) const {
    int n = 0;
    if (!centre || !out || max < 1) return 0;
    radius += cellSize_;
    for (size_t i = 0; i < faces_.size() && n < max - 1; ++i) {
        const Face& f = faces_[i];
        if (!Usable(f)) continue;
        float low = f.v[0].x, high = f.v[0].x, lowZ = f.v[0].z, highZ = f.v[0].z, lowY = f.v[0].y, highY = f.v[0].y;
        for (int k = 1; k < f.vertexCount; ++k) {
            low = std::fmin(low, f.v[k].x), high = std::fmax(high, f.v[k].x);
            lowZ = std::fmin(lowZ, f.v[k].z), highZ = std::fmax(highZ, f.v[k].z);
            lowY = std::fmin(lowY, f.v[k].y), highY = std::fmax(highY, f.v[k].y);
        }
        // Compares boxes only, so a listed face may still be out of reach; SphereFaceContact gives
        // the exact answer.
        if (centre->x + radius < low || centre->x - radius > high || centre->z + radius < lowZ ||
            centre->z - radius > highZ || centre->y + radius < lowY || centre->y - radius > highY)
            continue;
        out[n++] = &records_[i];
    }
    out[n] = nullptr;
    return n;
}

// The contact kind is 0 for none, 1 for the face's inside, 2 for an edge and 3 for a corner.
// Moving the centre by depth along direction ends the contact with that feature.
BgContact BgCollision::SphereFaceContact(const BgFace* face, const Vector3* centre, float radius,
                                         float thickness) const {
    BgContact c{0, 0.0f, Vector3{0, 0, 0}};
    const int i = FaceIndex(face);
    if (i < 0 || !centre) return c;
    const Face& f = faces_[size_t(i)];
    const float d = Dot(Sub(*centre, f.v[0]), f.normal);
    // With radius 2 and thickness 1, centres from 1 behind the plane up to just under 2 in front
    // go on.
    if (d >= radius || d < -thickness) return c;
    const Vector3 onPlane = Sub(*centre, Scale(f.normal, d));
    if (InsidePolygon(onPlane, f.v, f.vertexCount, f.normal)) {
        c.kind = 1;
        // Behind the plane d is negative and the depth exceeds the radius: radius 2 and d = -0.5
        // give 2.5, bringing the sphere fully back to the front.
        c.depth = radius - d;
        c.direction = f.normal;
        return c;
    }
    if (d < 0.0f) return c;  // behind the plane beyond the outline: not touching
    // Starting at the radius ignores edges out of reach and lets the nearest one win.
    float best = radius;
    for (int k = 0; k < f.vertexCount; ++k) {
        bool atEnd = false;
        const Vector3 q = NearestOnSegment(*centre, f.v[k], f.v[(k + 1) % f.vertexCount], &atEnd);
        const Vector3 away = Sub(*centre, q);
        const float dist = std::sqrt(Dot(away, away));
        if (dist >= best) continue;
        best = dist;
        c.kind = atEnd ? 3 : 2;
        c.depth = radius - dist;
        // A centre practically on the edge has no usable direction away from it, so the face
        // normal is used.
        c.direction = dist > 0.0001f ? Scale(away, 1.0f / dist) : f.normal;
    }
    return c;
}

// One-way test: the path must start in front of the face or on its plane and end strictly behind
// it. Stopping exactly on the plane is no hit, but a next sweep going on from there can be.
bool BgCollision::SweepHitsFace(const BgFace* face, const Vector3* from, const Vector3* to, Vector3* crossing) const {
    const int i = FaceIndex(face);
    if (i < 0 || !from || !to) return false;
    const Face& f = faces_[size_t(i)];
    if (Dot(Sub(*from, f.v[0]), f.normal) < 0.0f || Dot(Sub(*to, f.v[0]), f.normal) >= 0.0f) return false;
    Vector3 at{};
    if (!CrossPlane(*from, *to, f.v[0], f.normal, &at) || !InsidePolygon(at, f.v, f.vertexCount, f.normal))
        return false;
    if (crossing) *crossing = at;
    return true;
}

bool BgCollision::SegmentHitsFace(const BgFace* face, const Vector3* from, const Vector3* to) const {
    const int i = FaceIndex(face);
    if (i < 0 || !from || !to) return false;
    const Face& f = faces_[size_t(i)];
    return CollisionIntersectSegment(from, to, f.v, f.vertexCount, nullptr);
}

// Signed distance from the face's plane, positive on the side its normal points to. An unknown
// face or null point also gives 0.
float BgCollision::FaceTowardFace(const BgFace* face, const Vector3* point) const {
    const int i = FaceIndex(face);
    if (i < 0 || !point) return 0.0f;
    const Face& f = faces_[size_t(i)];
    return Dot(Sub(*point, f.v[0]), f.normal);
}

MaterialTable::MaterialTable() {}
MaterialTable::~MaterialTable() {}

// Keeps a pointer into the caller's data, which must therefore stay alive and unchanged until
// Clear or the next Load.
bool MaterialTable::Load(const void* data, uint32_t size) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    records_ = nullptr, count_ = 0;
    bool ok = p && size >= 8 && ReadU32LE(p) == kMagic;
    if (ok) {
        const uint64_t n = ReadU32LE(p + 4);
        ok = 8 + n * kRecordSize <= size;
        if (ok) records_ = p + 8, count_ = uint32_t(n);
    }
    if (!ok) HostPrintf("MaterialTable: a damaged material file (%u bytes) is refused\n", size);
    HOST_CALL(data, size, ok, int(count_));
    return ok;
}
void MaterialTable::Clear() {
    records_ = nullptr, count_ = 0;
    HOST_CALL();
}
// Compares the key in the second 32-bit word of each record; the first match wins. The result
// points into the loaded buffer and is null when no record matches.
const uint8_t* MaterialTable::Find(uint32_t groupKey) const {
    for (uint32_t i = 0; i < count_; ++i)
        if (ReadU32LE(records_ + i * kRecordSize + 4) == groupKey) return records_ + i * kRecordSize;
    return nullptr;
}
