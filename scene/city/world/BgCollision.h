// The town's static collision: hostcore's collision mesh and material
// table of the current map angle, the checks that ground and push the
// characters every frame, and the queries the AIs use.
#pragma once
#include <cstdint>

#include "host/BgCollision.h"
#include "host/Types.h"

class PackReader;

namespace city {
class BgCollision;
class CharacterBase;
class CitizenContainer;
class CitizenManager;

class BgCollisionCheck {
public:
    virtual ~BgCollisionCheck() {}
    virtual bool Check(BgCollision* collision, MaterialTable* materials) = 0;
};

// Sweeps the player from its previous position to its new one in steps of
// at most 7 units.
class BgCollisionCheckPlayer : public BgCollisionCheck {
public:
    explicit BgCollisionCheckPlayer(CharacterBase* player) : player(player) {}
    bool Check(BgCollision* collision, MaterialTable* materials) override;
    CharacterBase* player;
};

// Settles the citizens of seven of the citizen manager's containers; they
// walk through the "W001" group.
class BgCollisionCheckCitizen : public BgCollisionCheck {
public:
    explicit BgCollisionCheckCitizen(CitizenManager* citizens) : citizens(citizens) {}
    bool Check(BgCollision* collision, MaterialTable* materials) override;
    // Grounds each character of `list`; pushes it out of walls when
    // `pushOut` and its AI is idle.
    static void CheckList(const CitizenContainer& list, BgCollision* collision, bool pushOut);
    CitizenManager* citizens;
};

class BgCollision : public ::BgCollision {
public:
    static constexpr uint32_t kWorkBufferSize = 168960;
    static constexpr float kCellSize = 42.0f;
    static constexpr float kProbeRadius = 7.0f;

    BgCollision();
    ~BgCollision() override;

    bool Init(int nodes, int lists);
    void ResetLists();
    bool AddCheck(BgCollisionCheck* check, int list, bool owned);
    void Update();
    // The angle's ".cli" and the district's ".mtl" from the map pack; a
    // pack without the ".cli" leaves the angle without collision.
    void LoadForAngle(int district, int variant, int angle, PackReader* pack);
    void ApplyMaterialFlags();
    void Clear();
    void Release();
    void SnapToGround(Vector3* position, float radius);
    void GetFreeDistances(const Vector3* centre, float* out, int count, float maxDistance);
    float CastLine(const Vector3* from, float length, float angleRadians);
    bool HasData() const { return collisionData != nullptr; }

    // The wall angle of a character facing `yaw` pushed by `push`.
    static float WallAngle(float yaw, const Vector3& push);
    // Ground material and height of a query's result onto the character.
    void ApplyGround(CharacterBase* character, const BgCollisionResult& result);

    MaterialTable materials;
    struct List {
        int first, last;
    };
    struct Node {
        BgCollisionCheck* check;
        int next, previous;
        int owned;
    };
    List* lists;
    int freeList;
    Node* nodes;
    int nodeCount, listCount;
    bool enabled;
    const void* collisionData;
    uint8_t* workBuffer;
};
}  // namespace city
