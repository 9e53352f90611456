// Clones of layout nodes (the card and cursor sprites), a node's colour and
// the text renderer's measure.
#pragma once
#include <cstdint>

#include "host/Layout.h"
#include "host/SharedPtrFwd.h"
#include "host/Types.h"

// A clone of a layout node: drawn on its own with its own frame, scale,
// position and colour. The template's animation is what the clone shows.
class CSENodeClone {
public:
    explicit CSENodeClone(const CSENode* from);
    ~CSENodeClone();
    CSENodeClone(const CSENodeClone&) = delete;
    CSENodeClone& operator=(const CSENodeClone&) = delete;
    void SetFrame(float frame);
    float Frame() const { return frame_; }
    // Plays the layout's animation `key` on the clone from its first frame
    // (recorded).
    void PlayAnimation(uint32_t key);
    uint32_t Animation() const { return anim_; }
    // `hide` 1 hides the node, 0 shows it (as CSENode::SetVisible).
    void SetVisible(int hide);
    void SetScale(float sx, float sy);
    void SetPosition(int x, int y);
    void SetColor(ColorArgb colour);
    void Update(float seconds);
    void Draw();

private:
    friend struct NodeCloneAccess;
    uint32_t anim_;
    float frame_ = 0.0f;
    bool visible_ = true;
    float sx_ = 1.0f, sy_ = 1.0f;
    int x_ = 0, y_ = 0;
    uint32_t colour_ = 0xFFFFFFFFu;
};
typedef boost::shared_ptr<CSENodeClone> CseNodeRef;
// A new clone of `node` (empty for a null node). The clone keeps the node's
// animation key and frame.
CseNodeRef CSENode_Clone(const CSENode* node);

// The colour of a layout node (the card tables tint parts of their windows).
void CSENode_SetColor(CSENode* node, ColorArgb colour);
// The width in pixels of a text as the text renderer would draw it.
float TextRenderer_TextWidthF(const char* text);
