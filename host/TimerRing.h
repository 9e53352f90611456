// hostcore's timer ring: a countdown ring drawn over a layout node. It runs
// down over the time given to Start as Update advances it, and has expired
// once that time has passed.
#pragma once

class CSENode;

class TimerRing {
public:
    void AttachPart(CSENode* node);
    void Start(float seconds);
    void SetAlpha(int alpha);
    void Update(float seconds);
    bool IsExpired() const;
    void Draw();
    void Release();

    float Remaining() const { return remaining_; }
    int Alpha() const { return alpha_; }
    bool IsRunning() const { return running_; }

private:
    CSENode* node_ = nullptr;
    float remaining_ = 0.0f;
    int alpha_ = 255;
    bool running_ = false;
};
