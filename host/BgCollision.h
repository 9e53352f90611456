// hostcore's background collision: a static mesh of triangles and
// quadrilaterals in named groups, loaded from a collision file ("*.cli"),
// with per-group switches (enabled, setting mode A or B), and the material
// table ("*.mtl") that says what each group is made of. The town and the
// battle share it; the town asks it for the ground under a point, the push
// out of walls and free distances in the ground plane. (The battle's face
// queries, vertex access and contacts belong here too when the battle's
// stage is built.)
//
// Collision file, little-endian, all counts bounded by the data's size:
//   +0  magic "BGCL"
//   +4  u32 group count G     +8 u32 vertex count V     +12 u32 face count F
//   +16 G group names of 16 bytes (zero-terminated)
//   then V vertices (3 floats), then F faces of 12 bytes:
//   u8 flags (0x1 triangle, else quadrilateral; 0x2 solid; 0x4 disabled),
//   u8 0, u16 vertex indices a, b, c, d (d unused by a triangle), u16 group.
// A face whose vertex or group index is out of range refuses the file.
//
// Material file: +0 magic "MTBL", +4 u32 record count N, then N records of
// 16 bytes: word 0 material id, word 1 group key (HashName of the group's
// name), word 2 not read, word 3 group flags.
#pragma once
#include <cstdint>
#include <vector>

#include "host/Types.h"

// A face as the battle reads it: flags (0x1 triangle, else quadrilateral;
// 0x2 solid face of a group; 0x4 disabled), the vertex indices (the fourth
// only for quadrilaterals), the group index and the unit normal.
struct BgFace {
    uint8_t flags;
    uint16_t vertex[4];
    uint16_t group;
    Vector3 normal;
};

// What a sphere-face contact found: kind 0 none, 1 the sphere meets the face
// inside its outline (correction normal x depth), 2 an edge and 3 a corner
// (correction direction x depth).
struct BgContact {
    int kind;
    float depth;
    Vector3 direction;
};

// Whether the segment a-b crosses the polygon of `count` (3 or 4) points;
// the crossing point into `hit` (may be null).
bool CollisionIntersectSegment(const Vector3* a, const Vector3* b, const Vector3* points, int count, Vector3* hit);

// What a point query found (13 words, in this order).
struct BgCollisionResult {
    int32_t hit;            // walls within the radius (0: none)
    uint32_t wallGroup;     // key of the first wall's group, 0 none
    uint32_t groundGroup;   // key of the ground face's group, 0 none
    int32_t grounded;       // 1 when a ground face lies under the point
    float wallDistance;     // ground distance to the nearest wall
    float groundHeight;     // the ground's height (the point's own y without ground)
    float groundNormal[3];  // the ground face's normal
    int32_t reserved;
    Vector3 push;  // move that takes the point out of every wall (y 0)
};

class BgCollision {
public:
    static constexpr uint32_t kMagic = 0x4C434742u;  // "BGCL" as stored
    static constexpr uint32_t kHeaderSize = 16;
    static constexpr uint32_t kGroupNameSize = 16;
    static constexpr uint32_t kFaceSize = 12;
    // A ground face lies under a point that stands at most this far below it.
    static constexpr float kStepHeight = 10.0f;

    // `groupMask`: the construction word (recorded; the stand-in meets every group).
    explicit BgCollision(uint32_t groupMask = 0xFFFFu);
    virtual ~BgCollision();
    BgCollision(const BgCollision&) = delete;
    BgCollision& operator=(const BgCollision&) = delete;

    // The caller's work memory for the next Load.
    void SetWorkBuffer(void* buffer, uint32_t size);
    // Reads a collision file of `size` bytes (the data stays the caller's
    // and must outlive the collision); `cellSize` is the grid the mesh is
    // searched in. Every group starts enabled in plain mode. A damaged file
    // is refused (false, the collision stays empty).
    bool Load(const void* data, uint32_t size, float cellSize);
    // Forget the mesh.
    void Clear();
    bool IsLoaded() const { return !faces_.empty() || !groups_.empty(); }

    int GroupCount() const { return int(groups_.size()); }
    // HashName of group i's name (0 out of range), and the name ("" out of range).
    uint32_t GroupAt(int i) const;
    const char* GroupNameAt(int i) const;
    // A group's 16-bit id (its place in the file), kNoGroupId for a name or
    // key the file lacks.
    static constexpr uint16_t kNoGroupId = 0xFFFFu;
    uint16_t GroupIdByName(const char* name) const;
    uint16_t GroupIdOfKey(uint32_t key) const;
    // Group switches by key; an unknown key changes nothing. The disable's
    // option word is recorded and otherwise unused.
    void EnableGroup(uint32_t key);
    void DisableGroup(uint32_t key, int option = 0);
    void SetGroupModeA(uint32_t key);
    void SetGroupModeB(uint32_t key);
    // Every group enabled again, plain mode.
    void ResetGroups();
    bool IsGroupEnabled(uint32_t key) const;
    // 0 plain, 1 mode A, 2 mode B; -1 for an unknown key.
    int GroupMode(uint32_t key) const;

    // The ground under `point` and the walls within `radius` of it in the
    // ground plane; true when a wall was met. Disabled groups and faces are
    // not met.
    bool Query(const Vector3* point, BgCollisionResult* result, float radius);
    // Free distance along the ground from `from` at `angleRadians` (0 faces
    // +z, 90 degrees +x), at most `length`.
    float LineDistance(const Vector3* from, float length, float angleRadians);
    // LineDistance in `count` evenly spaced directions (direction i at
    // i x 360 / count degrees) into out[0 .. count-1].
    void GetRadialDistances(const Vector3* centre, float* out, int count, float maxDistance);

    // The battle's face access. Faces and vertices in file order; null or
    // the origin outside the lists.
    int FaceCount() const { return int(faces_.size()); }
    const BgFace* FaceAt(int index) const;
    int FaceIndex(const BgFace* face) const;
    int VertexCount() const { return int(vertices_.size()); }
    Vector3 VertexAt(int index) const;
    // The faces that may lie within `radius` of `centre` (enabled groups,
    // faces not disabled), in face order, into out[0 .. max-1] with a null
    // after the last; the count. The search is by grid cell: faces up to a
    // cell beyond the radius are listed too.
    int FacesNear(const Vector3* centre, float radius, const BgFace** out, int max) const;
    // Sphere against a face: a sphere whose centre lies in front of the
    // face's plane, or behind it by less than `thickness`, and within
    // `radius` of the face.
    BgContact SphereFaceContact(const BgFace* face, const Vector3* centre, float radius, float thickness) const;
    // Whether a point moving from `from` to `to` passed through the face from
    // its front; the crossing point into `crossing` (may be null).
    bool SweepHitsFace(const BgFace* face, const Vector3* from, const Vector3* to, Vector3* crossing) const;
    // Whether the segment crosses the face (either side).
    bool SegmentHitsFace(const BgFace* face, const Vector3* from, const Vector3* to) const;
    // Signed distance of `point` from the face's plane (positive in front).
    float FaceTowardFace(const BgFace* face, const Vector3* point) const;

private:
    struct Group {
        uint32_t key;
        char name[kGroupNameSize + 1];
        bool enabled;
        int mode;
    };
    struct Face {
        uint8_t flags;
        int vertexCount;
        Vector3 v[4];
        int group;
        Vector3 normal;
    };
    const Group* FindGroup(uint32_t key) const;
    Group* FindGroup(uint32_t key);
    bool Usable(const Face& face) const;

    float cellSize_ = 0.0f;
    std::vector<Group> groups_;
    std::vector<Face> faces_;
    std::vector<BgFace> records_;  // one per face, for the battle
    std::vector<Vector3> vertices_;
    void* work_ = nullptr;
    uint32_t workSize_ = 0;
};

class MaterialTable {
public:
    static constexpr uint32_t kMagic = 0x4C42544Du;  // "MTBL" as stored
    static constexpr uint32_t kRecordSize = 16;

    MaterialTable();
    ~MaterialTable();
    MaterialTable(const MaterialTable&) = delete;
    MaterialTable& operator=(const MaterialTable&) = delete;

    // Keeps the caller's data (it must outlive the table); a damaged file
    // is refused and leaves the table empty.
    bool Load(const void* data, uint32_t size);
    void Clear();
    int Count() const { return int(count_); }
    // The record of the group `groupKey` (16 bytes, see above), or null.
    const uint8_t* Find(uint32_t groupKey) const;

private:
    const uint8_t* records_ = nullptr;
    uint32_t count_ = 0;
};
