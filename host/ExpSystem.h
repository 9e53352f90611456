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

private:
    bool hasLayout_ = false;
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
