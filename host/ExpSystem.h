// hostcore's experience system: experience points granted to the player
// (kept in the player record) and the display that presents a gain. A scene
// lends the display a layout, installs it in the system, grants the points
// and waits while the system is busy presenting them.
#pragma once
#include "host/Layout.h"

class ExpDisplay {
public:
    virtual ~ExpDisplay();
    // The layout the gain is presented in (kept while installed).
    virtual void SetLayout(const CseRef& layout);
    // Back to its state before a gain was shown.
    virtual void Reset();
    bool HasLayout() const { return hasLayout_; }
    // The level-up and style level-up panels: the display is busy
    // (nonzero; `which` 1: any panel) while one is shown, in the stand-in
    // for kShowSeconds of updates.
    static constexpr float kShowSeconds = 1.0f;
    int IsBusy(int which) const;
    void Update(float dt);
    void Draw();
    void ShowLevelUp(int track, int level, int points);
    void ShowStyleLevelUp(int style, int fromLevel, int toLevel, int flags);

private:
    bool hasLayout_ = false;
    float shown_ = 0.0f;
};

class ExpSystem {
public:
    virtual ~ExpSystem();
    // How a gain is presented (hostcore's flags).
    void SetOptions(int a, int b, int c, int d, int e);
    // Adds `points` to the player's experience (never below 0); the
    // installed display then presents the gain.
    void AddExp(int points);
    // Presenting a gain; the stand-in's display presents it at once.
    virtual bool IsBusy();

    ExpDisplay* display = nullptr;
};
ExpSystem* GetExpSystem();
// The shared display, made on first use; ReleaseExpDisplay gives it back.
ExpDisplay* GetExpDisplay();
void ReleaseExpDisplay();
