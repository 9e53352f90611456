// hostcore's timer ring: a countdown ring drawn over a layout node. It runs
// down over the time given to Start as Update advances it, and has expired
// once that time has passed.
#pragma once
#include <cstdint>

class CSENode;

class TimerRing {
public:
    void AttachPart(CSENode* node);
    CSENode* AttachedPart() const { return node_; }
    void Start(float seconds);
    void SetAlpha(int alpha);
    void Update(float seconds);
    bool IsExpired() const;
    void Draw();
    void Release();
    // Where the ring is drawn (screen pixels) and its coloured segments:
    // segment i is drawn in colour i until `until[i]` seconds have run.
    void SetPosition(int x, int y);
    static constexpr int kMaxSegments = 4;
    void SetSegments(int count, const uint32_t* argb, const float* until);
    void SetVisible(bool visible) { visible_ = visible; }
    bool IsVisible() const { return visible_; }
    int SegmentCount() const { return segmentCount_; }

    float Remaining() const { return remaining_; }
    int Alpha() const { return alpha_; }
    bool IsRunning() const { return running_; }

private:
    CSENode* node_ = nullptr;
    float remaining_ = 0.0f;
    int alpha_ = 255;
    bool running_ = false;
    bool visible_ = true;
    int x_ = 0, y_ = 0;
    int segmentCount_ = 0;
    uint32_t argb_[kMaxSegments] = {};
    float until_[kMaxSegments] = {};
};
