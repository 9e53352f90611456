// The club's effects: likability, reunion and vacillate effects, the
// name-card and heat-action effects the script starts, the battle effect and
// the screen layers.
#pragma once
#include <cstdint>

class NightclubGame;

class NightclubEffects {
public:
    explicit NightclubEffects(NightclubGame* owner);
    ~NightclubEffects();

    void Initialize();
    void Terminate();
    void Update(float dt);
    void Refresh();

    // Each records what it shows; no effect model is loaded or drawn yet.
    void PlayLikabilityEffect(int change);
    void PlayReunionEffect(int change);
    void PlayVacillateEffect(int change);
    void StartBattleEffect(int reaction);
    void StopBattleEffect();
    // A named effect once, or a lasting one started / stopped by name.
    void PlayOnce(const char* name);
    void StartLasting(const char* name);
    void StopLasting(const char* name);
    bool IsLastingRunning(const char* name) const;

    void DrawWorld();
    void DrawWorldLate();
    void DrawScreenLayers();
    void DrawScreenEffect();
    void DrawFrontLayer();

    int battleReaction() const { return battleReaction_; }
    bool battleEffectOn() const { return battleOn_; }

private:
    [[maybe_unused]] NightclubGame* owner_;
    int battleReaction_;
    bool battleOn_;
    uint32_t lasting_[4];  // keys of the lasting effects running
};
