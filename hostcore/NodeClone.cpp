/*
 * Stands in for cloned layout nodes and records what they draw. A clone takes its animation and
 * frame from a node, is changed through its setters, and on Draw adds a snapshot of itself to a
 * shared per-frame list. NodeCloneControl reads that list, the count of living clones and the
 * colours given to nodes.
 */
#include "host/NodeClone.h"

#include <cstring>
#include <map>
#include <vector>

#include "host/Layout.h"
#include "host/Trace.h"
#include "hostcore/StandInModule.h"
#include "hostcore/control/NodeCloneControl.h"
#include "hostcore/control/TraceControl.h"

// What the control reads of a clone.
struct NodeCloneAccess {
    // Takes a snapshot of the fields, so changing the clone after Draw does not alter the entry
    // already recorded.
    static NodeCloneControl::CloneDraw View(const CSENodeClone* c) {
        return NodeCloneControl::CloneDraw{c->anim_, c->frame_, c->visible_, c->sx_, c->sy_, c->x_, c->y_, c->colour_};
    }
};

namespace {
struct NodeCloneState {
    // The draws of one frame: a new frame starts the record again, keeping
    // its storage, so a long run neither grows it nor copies it.
    std::vector<NodeCloneControl::CloneDraw> draws;
    uint32_t drawFrame = 0;
    size_t liveClones = 0;
    // Keyed by the node's address without owning the node, so entries must go when the overlay's
    // nodes do.
    std::map<const CSENode*, uint32_t> nodeColours;
};
NodeCloneState& NodeCloneData() {
    static NodeCloneState state;
    return state;
}
void ResetNodeClone() {
    // Saved first because the assignment below zeroes it. A clone still held would otherwise count
    // down from 0 in its destructor and wrap round.
    const size_t live = NodeCloneData().liveClones;
    NodeCloneData() = NodeCloneState();
    NodeCloneData().liveClones = live;  // clones belong to their holders
}
// The nodes were the overlay's layouts'.
void ForgetNodeCloneOverlay() { NodeCloneData().nodeColours.clear(); }
StandIn::Module g_nodeCloneModule("NodeClone", &ResetNodeClone, &ForgetNodeCloneOverlay);
}  // namespace

// Only the animation and frame come from the source; position, scale, visibility and colour start
// at the class's defaults. A null source gives animation 0 at frame 0.
CSENodeClone::CSENodeClone(const CSENode* from)
    : anim_(from ? from->Animation() : 0), frame_(from ? from->Frame() : 0.0f) {
    ++NodeCloneData().liveClones;
    HostTrace::ObjectCreated(this);
}
CSENodeClone::~CSENodeClone() {
    --NodeCloneData().liveClones;
    HostTrace::ObjectReleased(this);
}
void CSENodeClone::SetFrame(float frame) { frame_ = frame; }
void CSENodeClone::PlayAnimation(uint32_t key) {
    HOST_CALL(static_cast<const void*>(this), key);
    anim_ = key;
    frame_ = 0.0f;
}
// The argument means hide: 0 shows the clone and anything else hides it.
void CSENodeClone::SetVisible(int hide) { visible_ = hide == 0; }
void CSENodeClone::SetScale(float sx, float sy) {
    sx_ = sx;
    sy_ = sy;
}
void CSENodeClone::SetPosition(int x, int y) {
    x_ = x;
    y_ = y;
}
void CSENodeClone::SetColor(ColorArgb colour) { colour_ = colour.argb; }
void CSENodeClone::Update(float seconds) {
    HOST_CALL(this, seconds);
    // Animations run at 30 frames a second, so half a second adds 15. The frame is not wrapped or
    // capped here.
    frame_ += seconds * 30.0f;
}
void CSENodeClone::Draw() {
    HOST_CALL(this, frame_, x_, y_);
    NodeCloneState& s = NodeCloneData();
    const uint32_t frame = HostTrace::CurrentFrame();
    // Draws within one frame accumulate. A frame without draws leaves the previous frame's list
    // standing until the next Draw or ClearDraws.
    if (frame != s.drawFrame) {
        s.draws.clear();
        s.drawFrame = frame;
    }
    s.draws.push_back(NodeCloneAccess::View(this));
}

CseNodeRef CSENode_Clone(const CSENode* node) {
    HOST_CALL(node);
    if (!node) return CseNodeRef();
    return CseNodeRef(new CSENodeClone(node));
}

void CSENode_SetColor(CSENode* node, ColorArgb colour) {
    HOST_CALL(static_cast<const void*>(node), colour.argb);
    if (node) NodeCloneData().nodeColours[node] = colour.argb;
}

// strlen counts bytes: "abc" measures 24, and a character encoded in two bytes measures 16. Null
// measures 0.
float TextRenderer_TextWidthF(const char* text) {
    // The stand-in's font: 8 pixels a character.
    return text ? 8.0f * float(std::strlen(text)) : 0.0f;
}

namespace NodeCloneControl {
const std::vector<CloneDraw>& Draws() { return NodeCloneData().draws; }
void ClearDraws() { NodeCloneData().draws.clear(); }
size_t LiveClones() { return NodeCloneData().liveClones; }
CloneDraw View(const CSENodeClone* clone) { return NodeCloneAccess::View(clone); }
// A node that was never coloured reads as 0xFFFFFFFF, opaque white.
uint32_t NodeColour(const CSENode* node) {
    auto it = NodeCloneData().nodeColours.find(node);
    return it == NodeCloneData().nodeColours.end() ? 0xFFFFFFFFu : it->second;
}
}  // namespace NodeCloneControl
