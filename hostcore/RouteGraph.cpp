/*
 * Loads a graph of route nodes from two byte tables and steers a walker across it. Load fills the
 * nodes and then joins them both ways, Plan searches the links for a way and copies its points
 * into the PathFinder, and NextHeading consumes those points one by one. The PathFinder keeps a
 * pointer to the graph, so the graph must outlive its use by Plan.
 */
#include "host/RouteGraph.h"

#include <cmath>

#include "common/bytes/Bytes.h"
#include "host/Trace.h"

namespace {
constexpr uint32_t kNodeSize = 16;
constexpr uint32_t kLinkSize = 8;

// Degrees, with z negated: a step along +x gives 0, along +z gives -90 and along -z gives 90.
float HeadingTo(float fx, float fz, float tx, float tz) { return std::atan2(-(tz - fz), tx - fx) * 57.29578f; }
}  // namespace

void RouteGraph::Release() {
    HOST_CALL(static_cast<const void*>(this));
    count_ = 0;
}

bool RouteGraph::Load(const void* area, uint32_t areaSize, const void* route, uint32_t routeSize) {
    HOST_CALL(areaSize, routeSize);
    count_ = 0;
    const uint8_t* a = static_cast<const uint8_t*>(area);
    if (!a || areaSize < 4) return false;
    const uint32_t n = ReadU32LE(a);
    // Dividing the space left avoids overflow in n * kNodeSize: 36 bytes of area hold at most (36
    // - 4) / 16 = 2 nodes.
    if (n > uint32_t(kMaxNodes) || n > (areaSize - 4) / kNodeSize) return false;
    for (uint32_t i = 0; i < n; ++i) {
        const uint8_t* r = a + 4 + i * kNodeSize;
        Node& node = nodes_[i];
        node.id = ReadS32LE(r);
        // Id 0 means no node to GetNode, so a table containing it is refused; count_ is still 0
        // and the graph stays empty.
        if (node.id == 0) return false;
        node.weight = ReadS32LE(r + 4);
        node.x = ReadF32LE(r + 8);
        node.z = ReadF32LE(r + 12);
        for (const Node*& l : node.links) l = nullptr;
    }
    // Must be set before the links are read, since GetNode searches only the first count_ nodes.
    count_ = int(n);
    const uint8_t* r = static_cast<const uint8_t*>(route);
    if (!r || routeSize < 4) return true;
    uint32_t links = ReadU32LE(r);
    if (links > (routeSize - 4) / kLinkSize) links = (routeSize - 4) / kLinkSize;
    for (uint32_t i = 0; i < links; ++i) {
        Node* from = const_cast<Node*>(GetNode(this, ReadS32LE(r + 4 + i * kLinkSize)));
        Node* to = const_cast<Node*>(GetNode(this, ReadS32LE(r + 8 + i * kLinkSize)));
        if (!from || !to || from == to) continue;
        Link(from, to);
        Link(to, from);
    }
    return true;
}

// Links fill from the front and the first null ends the list, which Plan relies on. A duplicate is
// ignored, and so is a link to a node whose slots are full.
void RouteGraph::Link(Node* from, const Node* to) {
    for (const Node*& l : from->links) {
        if (l == to) return;
        if (!l) {
            l = to;
            return;
        }
    }
}

const RouteGraph::Node* RouteGraph::Nearest(float x, float z) const {
    const Node* best = nullptr;
    float bestD = 0.0f;
    for (int i = 0; i < count_; ++i) {
        const float dx = nodes_[i].x - x, dz = nodes_[i].z - z, d = dx * dx + dz * dz;
        if (!best || d < bestD) {
            best = &nodes_[i];
            bestD = d;
        }
    }
    return best;
}

const RouteGraph::Node* RouteGraph::GetNode(const RouteGraph* graph, int id) {
    if (!graph || id == 0) return nullptr;
    for (int i = 0; i < graph->count_; ++i)
        if (graph->nodes_[i].id == id) return &graph->nodes_[i];
    return nullptr;
}

void RouteGraph::GetNodePoint(const Node* node, float out[2]) {
    out[0] = node ? node->x : 0.0f;
    out[1] = node ? node->z : 0.0f;
}

void PathFinder::SetGraph(PathFinder* f, const RouteGraph* g) {
    f->graph = g;
    f->planned = false;
    f->length = f->next = 0;
}

// Finds the way with the fewest links, not the shortest distance; node weights play no part.
bool PathFinder::Plan(PathFinder* f, const Vector3& from, const Vector3& to) {
    HOST_CALL(from.x, from.z, to.x, to.z);
    f->planned = true;
    f->length = f->next = 0;
    f->goal[0] = to.x;
    f->goal[1] = to.z;
    f->at[0] = from.x;
    f->at[1] = from.z;
    const RouteGraph* g = f->graph;
    if (!g || g->Count() == 0) return false;
    const RouteGraph::Node* start = g->Nearest(from.x, from.z);
    const RouteGraph::Node* end = g->Nearest(to.x, to.z);
    // Breadth-first over node indexes; parents give the way back.
    int parent[RouteGraph::kMaxNodes];
    int queue[RouteGraph::kMaxNodes];
    // -2 marks a node not yet reached and -1 the start, so each node enters the queue at most once
    // and kMaxNodes slots suffice.
    for (int i = 0; i < g->Count(); ++i) parent[i] = -2;
    const int s = int(start - g->NodeAt(0)), e = int(end - g->NodeAt(0));
    int head = 0, tail = 0;
    queue[tail++] = s;
    parent[s] = -1;
    while (head < tail && parent[e] == -2) {
        const RouteGraph::Node* n = g->NodeAt(queue[head++]);
        for (int l = 0; l < RouteGraph::kMaxLinks && n->links[l]; ++l) {
            const int j = int(n->links[l] - g->NodeAt(0));
            if (parent[j] != -2) continue;
            parent[j] = int(n - g->NodeAt(0));
            queue[tail++] = j;
        }
    }
    // The plan then has no points, so NextHeading points straight at its target.
    if (parent[e] == -2) return false;
    int rev[RouteGraph::kMaxNodes];
    int n = 0;
    for (int i = e; i >= 0; i = parent[i]) rev[n++] = i;
    // The parents run from goal to start, hence the reversal; a way longer than kMaxPath loses its
    // far end.
    for (int i = n - 1; i >= 0 && f->length < kMaxPath; --i) {
        const RouteGraph::Node* node = g->NodeAt(rev[i]);
        f->points[f->length][0] = node->x;
        f->points[f->length][1] = node->z;
        ++f->length;
    }
    return true;
}

bool PathFinder::NeedsReplan(const PathFinder* f, float distance, const Vector3& to) {
    if (!f->planned) return true;
    const float dx = to.x - f->goal[0], dz = to.z - f->goal[1];
    return dx * dx + dz * dz > distance * distance;
}

// Measures from the position last given to Plan or NextHeading to the goal of the last Plan.
bool PathFinder::IsArrived(const PathFinder* f) {
    const float dx = f->goal[0] - f->at[0], dz = f->goal[1] - f->at[1];
    return HOST_RETURN(!f->planned || dx * dx + dz * dz < kArrival * kArrival);
}

float PathFinder::NextHeading(PathFinder* f, const Vector3& from, const Vector3& to, float lookAhead) {
    f->at[0] = from.x;
    f->at[1] = from.z;
    // Points within lookAhead are passed for good, since next only moves forward until a new plan
    // or graph resets it.
    while (f->next < f->length) {
        const float dx = f->points[f->next][0] - from.x, dz = f->points[f->next][1] - from.z;
        if (dx * dx + dz * dz > lookAhead * lookAhead) break;
        ++f->next;
    }
    // A goal nearer than the next way point is walked to straight.
    if (f->next < f->length) {
        const float wx = f->points[f->next][0] - from.x, wz = f->points[f->next][1] - from.z;
        const float gx = to.x - from.x, gz = to.z - from.z;
        if (gx * gx + gz * gz > wx * wx + wz * wz)
            return HeadingTo(from.x, from.z, f->points[f->next][0], f->points[f->next][1]);
    }
    return HeadingTo(from.x, from.z, to.x, to.z);
}
