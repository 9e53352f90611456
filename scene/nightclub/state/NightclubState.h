// The base of the club's states: each plays labelled entries of the visit's
// script and names the next state.
#pragma once
#include <cstdint>

class NightclubGame;
class NightclubLocalParam;
class NightclubStateManager;

class NightclubState {
public:
    explicit NightclubState(NightclubGame* game) : game_(game) {}
    virtual ~NightclubState() {}
    virtual void Enter() {}
    virtual void Leave() {}
    // Called while no script entry runs.
    virtual void Update() {}
    virtual bool IsGaugeVisible() { return true; }
    virtual bool IsSkippable() { return false; }

protected:
    // Plays the script entry of the formatted label (cut to 31 characters).
    void Play(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // The same, starting at the label `entry` inside the entry.
    void PlayAt(const char* entry, const char* format, ...) __attribute__((format(printf, 3, 4)));
    void RequestState(int id);
    int GetChoice();
    void SetChoices(int a, int b, int c, int d);

    NightclubLocalParam* Param();
    NightclubStateManager* Manager();
    NightclubGame* game_;
    int step_ = 0;
};
