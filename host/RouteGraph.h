// hostcore's navigation: the town's route graph (way points joined by
// weighted links, read from the district's "citizen_route.bin") and the path
// finder that plans over it and answers the heading to the next way point.
//
// Headings are in degrees as atan2(-dz, dx) (a character's facing is the
// heading + 90).
#pragma once
#include <cstdint>

#include "host/Types.h"

class RouteGraph {
public:
    static constexpr int kMaxLinks = 8;
    static constexpr int kMaxNodes = 256;
    struct Node {
        const Node* links[kMaxLinks];  // a null link ends the list
        int32_t id;
        int32_t weight;  // 0: not a start node
        float x, z;
    };

    // The way points ("citizen_area.bin": uint32 count, then records of 16
    // bytes {int32 id, int32 weight, float x, float z}) and the links
    // ("citizen_route.bin": uint32 count, then {int32 id, int32 id} pairs,
    // walkable both ways). False (graph empty) for a short file, a count
    // beyond its file or kMaxNodes, or an id 0; a link to a missing id or
    // beyond a node's eight links is dropped.
    bool Load(const void* area, uint32_t areaSize, const void* route, uint32_t routeSize);
    void Clear() { count_ = 0; }
    // Gives up the graph (recorded): empty until loaded again.
    void Release();
    int Count() const { return count_; }
    const Node* NodeAt(int index) const { return index >= 0 && index < count_ ? &nodes_[index] : nullptr; }
    // The node nearest to (x, z), null when the graph is empty.
    const Node* Nearest(float x, float z) const;

    static const Node* GetNode(const RouteGraph* graph, int id);
    // A walking point of the node: its position.
    static void GetNodePoint(const Node* node, float out[2]);

private:
    static void Link(Node* from, const Node* to);
    Node nodes_[kMaxNodes];
    int count_ = 0;
};

class PathFinder {
public:
    static constexpr int kMaxPath = 64;
    static void SetGraph(PathFinder* finder, const RouteGraph* graph);
    // Plans from the node nearest `from` to the node nearest `to` (fewest
    // way points); false without a graph or a way.
    static bool Plan(PathFinder* finder, const Vector3& from, const Vector3& to);
    // True when nothing is planned or the goal has moved more than `distance`
    // since the plan.
    static bool NeedsReplan(const PathFinder* finder, float distance, const Vector3& to);
    // The heading from `from` to the first way point of the plan farther than
    // `lookAhead`; straight to `to` past the last way point, without a plan,
    // or when `to` is nearer than that way point.
    static float NextHeading(PathFinder* finder, const Vector3& from, const Vector3& to, float lookAhead);
    // True when nothing is planned, or the walker's place (where the plan or
    // the last heading was asked from) lies within kArrival of the planned
    // goal (recorded).
    static constexpr float kArrival = 1.0f;
    static bool IsArrived(const PathFinder* finder);

    const RouteGraph* graph = nullptr;
    float points[kMaxPath][2] = {};
    int length = 0;
    int next = 0;
    float goal[2] = {0, 0};
    bool planned = false;
    float at[2] = {0, 0};
};
