// hostcore's experience display: the level-up and style level-up panels a
// scene shows over itself (it lends the display its layout). A panel keeps
// the display busy while shown; the stand-in's panel shows for
// kShowSeconds of updates.
#pragma once
#include "host/Layout.h"

class ExpDisplay {
public:
    static constexpr float kShowSeconds = 1.0f;
    void SetLayout(const CseRef& layout);
    // Nonzero while a panel is shown (`which` 1: any panel).
    int IsBusy(int which) const;
    void Update(float dt);
    void Draw();
    void Reset();
    void ShowLevelUp(int track, int level, int points);
    void ShowStyleLevelUp(int style, int fromLevel, int toLevel, int flags);

private:
    CseRef layout_;
    float shown_ = 0.0f;
};
ExpDisplay* GetExpDisplay();
void ReleaseExpDisplay();
