// The HUD's widgets: the bill, the conversation battle's answer panels,
// vacillate gauge, banner and target pointer, the heat-action button prompt,
// the how-to guides, the name card and the illustration. No layout is
// loaded or drawn yet: each widget keeps the state its callers set and
// records what it would show.
#pragma once
#include <cstdint>
#include "host/OperationGuide.h"

class NightclubGame;

class NightclubHudWidget {
public:
    explicit NightclubHudWidget(NightclubGame* owner) : owner_(owner) {}

protected:
    NightclubGame* owner_;
};

// The bill: opened by the account event, it shows the amounts of the visit
// parameters (no layout yet: the amounts are recorded when it opens).
class NightclubHudCheck : public NightclubHudWidget {
public:
    using NightclubHudWidget::NightclubHudWidget;
    void Open();
    void Close() { shown_ = false; }
    // Shown at once: there is no opening animation yet.
    bool IsShown() const { return shown_; }
    void Update(float) {}
    void Draw() {}

private:
    bool shown_ = false;
};

// The battle's two answer panels (no pictures yet; the panels shown are kept).
class NightclubHudBattleChoice : public NightclubHudWidget {
public:
    using NightclubHudWidget::NightclubHudWidget;
    void Start() { active_ = true; }
    void Stop() { active_ = false, shown_ = 0; }
    void ShowPair() { shown_ = 2; }
    void ShowSingle() { shown_ = 1; }
    void DecideFirst() { decided_ = 1; }
    void DecideSecond() { decided_ = 2; }
    void DecideSingle() { decided_ = 1; }
    void HideAll() { shown_ = 0; }
    void Update(float) {}
    void Draw() {}
    int shown() const { return shown_; }

private:
    bool active_ = false;
    int shown_ = 0;
    int decided_ = 0;
};

// The vacillate gauge of the battle (no picture: it is on or off).
class NightclubHudBattleGauge : public NightclubHudWidget {
public:
    using NightclubHudWidget::NightclubHudWidget;
    void Start() { active_ = true; }
    void Stop() { active_ = false; }
    bool IsActive() const { return active_; }
    void Update(float) {}

private:
    bool active_ = false;
};

// The battle banner (recorded when started; no animation yet).
class NightclubHudBattleInfo : public NightclubHudWidget {
public:
    using NightclubHudWidget::NightclubHudWidget;
    void Start();
    void Update(float) {}
};

// The praise target pointer (keeps its place and search state; no picture).
class NightclubHudBattlePointer : public NightclubHudWidget {
public:
    using NightclubHudWidget::NightclubHudWidget;
    void Start() { active_ = true; }
    void Stop() { active_ = false; }
    void SetPosition(float x, float y) { x_ = x, y_ = y; }
    void SetSearch(int search) { search_ = search; }
    void Hit() { ++hits_; }
    void Update(float) {}

private:
    bool active_ = false;
    float x_ = 0.0f, y_ = 0.0f;
    int search_ = 0;
    int hits_ = 0;
};

// The heat-action prompt: once started, CIRCLE within the time limit is a
// success and the end of the limit a failure (no button picture or timing
// ring yet).
class NightclubHudHeatButton : public NightclubHudWidget {
public:
    static constexpr float kLimitSeconds = 2.0f;
    using NightclubHudWidget::NightclubHudWidget;
    void Start();
    bool IsActive() const { return active_; }
    bool IsSuccess() const { return success_; }
    void Update(float dt);
    void Draw() {}

private:
    bool active_ = false;
    bool success_ = false;
    float time_ = 0.0f;
};

// The how-to guides (normal conversation, heat action, battle): a page opened
// by the script stays until CIRCLE closes it (no pages are drawn yet).
class NightclubHudOperationGuide : public NightclubHudWidget {
public:
    using NightclubHudWidget::NightclubHudWidget;
    void Open(int kind);
    bool IsOpen() const { return open_ != 0; }
    int openKind() const { return open_; }
    void SetFlag(bool idle) { flag_ = idle; }
    void Update(int mode, float dt);
    void Draw() {}

private:
    int open_ = 0;
    bool flag_ = false;
    int mode_ = 0;
};

// The name card and the illustration: shown, moved and hidden by their
// events (no picture yet: the place and visibility are kept).
class NightclubHudNameCard : public NightclubHudWidget {
public:
    using NightclubHudWidget::NightclubHudWidget;
    void Show() { shown_ = true; }
    void Hide() { shown_ = false; }
    void SetPosition(float x, float y, float z) { x_ = x, y_ = y, z_ = z; }
    bool IsShown() const { return shown_; }
    float y() const { return y_; }
    void Update(float) {}
    void Draw() {}

private:
    bool shown_ = false;
    float x_ = 0.0f, y_ = 0.0f, z_ = 0.0f;
};

class NightclubHudIllustration : public NightclubHudNameCard {
public:
    using NightclubHudNameCard::NightclubHudNameCard;
};
