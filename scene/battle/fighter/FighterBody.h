// Where a fighter stands and where its 20 body points are in the world,
// taken each frame from the animated model: its nodes' model-space matrices,
// placed at the fighter's position and yaw.
#pragma once
#include <cstdint>

#include "host/Types.h"

class Fighter;

// A node's 4x4 world matrix as the model gives it: rows of four floats, the
// translation in the last row.
struct NodeMatrix {
    float m[16];
    void SetIdentity();
};

class FighterBody {
public:
    static constexpr int kPointCount = 20;
    // The point facing tests and the pair alignment measure from.
    static constexpr int kChestPoint = 5;

    // Key of the figure node of body point `node` (0 outside 0..19).
    static uint32_t NodeKey(int node);

    void SetUp(Fighter* f);
    void Update();
    // Moves the position, the centre, points 1..19 and the push footprint.
    void Move(const Vector3& offset);
    // Moves the height towards start point 0's by rate x step, kept between
    // that height and 1000; returns the new height.
    float ApproachStartHeight(float rate, float step);

    Fighter* fighter = nullptr;
    Vector3 position{0, 0, 0};
    Vector3 centre{0, 0, 0};
    Vector3 points[kPointCount] = {};
    NodeMatrix nodes[kPointCount] = {};
    // The scene lights the fighter with this light reference; nothing in the
    // fight changes it.
    int32_t lightReference = 0;
};
