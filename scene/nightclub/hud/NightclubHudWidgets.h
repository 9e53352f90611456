// The HUD's widgets, each on a layout of the club's layout packs: the bill,
// the conversation battle's answer panels, vacillate gauge, banner and
// target pointer, the heat-action button prompt, the how-to guides, the
// name card and the illustration.
#pragma once
#include <boost/shared_ptr.hpp>
#include <cstdint>

#include "host/Layout.h"
#include "host/OperationGuide.h"

class NightclubGame;

// What every widget starts with: its owner and its layout.
class NightclubHudWidget {
public:
    explicit NightclubHudWidget(NightclubGame* owner) : owner_(owner) {}
    void Release() { layout_.reset(); }
    CSE* layout() const { return layout_.get(); }

protected:
    void LoadLayout(const void* data, uint32_t size, const LayoutTexturesPtr& textures);
    void PlaySe(uint32_t key);
    void StopSe(uint32_t key);
    NightclubGame* owner_;
    CseRef layout_;
};

// The bill of the visit's end: one of four panels (venue, with or without a
// discount), the amounts, up to three discount lines and two stamps.
class NightclubHudCheck : public NightclubHudWidget {
public:
    enum State { kClosed, kIn, kShown, kOut };
    using NightclubHudWidget::NightclubHudWidget;
    void Load(const void* data, uint32_t size, const LayoutTexturesPtr& textures);
    void Open();
    bool IsShown() const { return state_ == kShown; }
    void Close();
    void Update(float dt);
    void Draw();
    int state() const { return state_; }
    CSENode* panel() const { return panel_; }

    void SetTexts(const int ids[4], const char* text);
    void SetTexts(const int ids[4], const uint16_t* text);
    void SetNumber(const int ids[4], uint32_t value);
    void SetMoney(const int ids[4], uint32_t value);
    void ShowDiscountIcon(const int ids[4], uint32_t kind);
    void SetDiscountText(const int ids[4], uint32_t kind);
    // The amount in the money format of the message table when it holds
    // exactly one integer conversion, else the plain number.
    static void FormatMoney(char* out, size_t size, const char* format, uint32_t value);

private:
    void PlayOnPanel(const char* anim);
    CSENode* panel_ = nullptr;
    CSENode* stampA_ = nullptr;
    CSENode* stampB_ = nullptr;
    int state_ = kClosed;
};

// The praise exchange's three prompt panels (A praise, B look, C return).
class NightclubHudBattleChoice : public NightclubHudWidget {
public:
    enum PanelState { kIdle, kIn, kShown, kOut, kChosen };
    using NightclubHudWidget::NightclubHudWidget;
    void Load(const void* data, uint32_t size, const LayoutTexturesPtr& textures);
    void Start();
    void Stop() { active_ = false; }
    void PlayIn(int panel);
    void PlayOut(int panel);
    void PlayDecision(int panel);
    void ShowPair() { PlayIn(0), PlayIn(1); }
    void ShowSingle() { PlayIn(2); }
    void DecideFirst() { PlayDecision(0), PlayOut(1); }
    void DecideSecond() { PlayOut(0), PlayDecision(1); }
    void DecideSingle() { PlayDecision(2); }
    void HideAll() { PlayOut(0), PlayOut(1), PlayOut(2); }
    void Update(float dt);
    void Draw();
    bool active() const { return active_; }
    int panelState(int panel) const { return state_[panel]; }

private:
    CSENode* panels_[3] = {};
    int state_[3] = {};
    bool active_ = false;
};

// The vacillate gauge: five pips lit up to the hostess's vacillate value.
class NightclubHudBattleGauge : public NightclubHudWidget {
public:
    enum PipState { kOff, kLighting, kOn };
    using NightclubHudWidget::NightclubHudWidget;
    void Load(const void* data, uint32_t size, const LayoutTexturesPtr& textures);
    void Start();
    void Stop() { active_ = false; }
    bool IsActive() const { return active_; }
    void Update(float dt);
    void Draw();
    int pipState(int pip) const { return state_[pip]; }
    CSENode* pip(int i) const { return pips_[i]; }

private:
    int Vacillate() const;
    CSENode* pips_[5] = {};
    int state_[5] = {};
    bool active_ = false;
};

// The battle banner of the current hostess, played once.
class NightclubHudBattleInfo : public NightclubHudWidget {
public:
    using NightclubHudWidget::NightclubHudWidget;
    void Load(const void* data, uint32_t size, const LayoutTexturesPtr& textures);
    void Start();
    void Update(float dt);
    void Draw();
    bool playing() const { return playing_; }

private:
    CSENode* banner_ = nullptr;
    bool playing_ = false;
};

// The praise exchange's target pointer.
class NightclubHudBattlePointer : public NightclubHudWidget {
public:
    enum State { kIdle, kLoop, kOn, kOnLoop, kSearchOff, kSearchOn };
    using NightclubHudWidget::NightclubHudWidget;
    void Load(const void* data, uint32_t size, const LayoutTexturesPtr& textures);
    void Start();
    void Stop() { state_ = kIdle; }
    void SetPosition(float x, float y);
    void SetSearch(bool onTarget, bool searching);
    void Hit();
    void Update(float dt);
    void Draw();
    int state() const { return state_; }

private:
    void Play(const char* anim, int state);
    int state_ = kIdle;
};

// The heat action's timed button prompt: the wanted face button must be
// pressed before the timer bar runs out.
class NightclubHudHeatButton : public NightclubHudWidget {
public:
    enum State { kIdle, kComingIn, kWaiting, kJudged, kResult };
    explicit NightclubHudHeatButton(NightclubGame* owner) : NightclubHudWidget(owner) {}
    void Load(const void* data, uint32_t size, const LayoutTexturesPtr& textures);
    void Start(uint32_t button, float limit);
    bool IsActive() const { return state_ != kIdle; }
    bool IsSuccess() const { return success_ != 0; }
    void Update(float dt);
    void Draw();
    int state() const { return state_; }
    bool timedOut() const { return timedOut_ != 0; }
    CSENode* timerBar() const { return bar_; }
    CSENode* icon() const { return icon_; }
    CSENode* buttonHit(int i) const { return hits_[i]; }

private:
    CSENode* panel_ = nullptr;
    CSENode* bar_ = nullptr;
    CSENode* icon_ = nullptr;
    CSENode* hits_[2] = {};
    CSENode* successNode_ = nullptr;
    CSENode* missNode_ = nullptr;
    CSENode* icons_[4] = {};  // circle, triangle, square, cross
    int state_ = kIdle;
    float elapsed_ = 0.0f;
    float limit_ = 1.0f;
    uint32_t wanted_ = 0x2000;
    uint8_t success_ = 0;
    uint8_t timedOut_ = 0;
};

// The three how-to guides (conversation, heat action, battle): hostcore
// guide windows on the club's layouts.
class NightclubHudOperationGuide : public NightclubHudWidget {
public:
    using NightclubHudWidget::NightclubHudWidget;
    void LoadNormal(const void* data, uint32_t size, const LayoutTexturesPtr& textures) {
        Load(0, data, size, textures);
    }
    void LoadHeat(const void* data, uint32_t size, const LayoutTexturesPtr& textures) {
        Load(1, data, size, textures);
    }
    void LoadBattle(const void* data, uint32_t size, const LayoutTexturesPtr& textures) {
        Load(2, data, size, textures);
    }
    void Open(int kind);
    bool IsOpen();
    bool IsKindOpen(int kind) { return kind >= 1 && kind <= 3 && guides_[kind - 1].IsOpen(); }
    void SetFlag(bool flag);
    void Update(int kind, float dt);
    void Draw();
    void Terminate();

private:
    void Load(int i, const void* data, uint32_t size, const LayoutTexturesPtr& textures);
    CseRef layouts_[3];
    OperationGuide guides_[3];
};

// The hostess's name card and the illustration: pictures an event shows,
// slides and hides.
class NightclubHudNameCard : public NightclubHudWidget {
public:
    using NightclubHudWidget::NightclubHudWidget;
    void Load(const void* data, uint32_t size, const LayoutTexturesPtr& textures);
    void Show() { shown_ = true; }
    void Hide() { shown_ = false; }
    void SetPosition(float x, float y);
    bool IsShown() const { return shown_; }
    void Update(float dt);
    void Draw();

private:
    bool shown_ = false;
};

class NightclubHudIllustration : public NightclubHudNameCard {
public:
    using NightclubHudNameCard::NightclubHudNameCard;
};
