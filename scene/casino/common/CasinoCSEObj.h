// One animated node of a table layout with its list of animation keys,
// played by index; an animation may chain into a next one when it ends.
#pragma once
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <vector>

#include "host/Layout.h"

class CasinoCSEObj {
public:
    CasinoCSEObj();
    ~CasinoCSEObj();
    CasinoCSEObj(const CasinoCSEObj&) = delete;
    CasinoCSEObj& operator=(const CasinoCSEObj&) = delete;

    static CasinoCSEObj* Create(const CseRef& layout, CSENode* part);
    static void CreateShared(boost::shared_ptr<CasinoCSEObj>* out, const CseRef& layout, CSENode* part);
    void Bind(const CseRef& layout, CSENode* part);
    void AddAnimation(uint32_t key);
    size_t GetAnimationCount() const { return animationKeys.size(); }
    // Nothing for an index past the keys; else from frame 0, `next` (-1
    // none) to follow when it ends.
    void Play(unsigned index, int next);
    void Update();
    void Draw();
    void Stop();
    bool IsPlaying() const;
    // One picture of a strip: the animation at `frame`, `playing` unchanged.
    void ShowFrame(unsigned index, float frame);
    void SetChildHidden(int childId, bool hidden);
    void SetPartVisible(int childId, bool visible) { SetChildHidden(childId, !visible); }
    // Writes the text only when the part shows another one.
    void SetPartText(int childId, const char* text);
    // The decimal text of `value` ("%d").
    void SetPartNumber(int childId, int value);
    // 16-bit text, written only when the part shows another one.
    void SetPartText(int childId, const uint16_t* text);
    void SetPosition(float x, float y);
    void SetPosition(const float pos[2]) { SetPosition(pos[0], pos[1]); }
    void SetChildPosition(int childId, float x, float y);
    void SetChildColor(int childId, uint32_t argb);
    // A child part of the node (CSENode::FindChild), or null without a node.
    CSENode* FindChild(int childId) const;
    void Term() {}

    CseRef layout;
    CSENode* part = nullptr;
    bool playing = false;
    bool visible = true;
    int32_t nextAnimation = -1;
    std::vector<uint32_t> animationKeys;

};
typedef boost::shared_ptr<CasinoCSEObj> CasinoCSEObjRef;
