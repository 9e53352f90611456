// The roulette table (scene 115): its resource and the five states a spin
// runs through: opening 0, betting 1, payout 2, spin 3, item selection 4.
#pragma once
#include "host/ItemWindow.h"
#include "scene/common/layout/InOutCse.h"
#include "scene/parlormenus/common/ParlorMenus.h"
#include "scene/parlormenus/common/ParlorWindows.h"
#include "scene/parlormenus/roulette/RouletteResource.h"

class SceneRoulette : public SceneParlormenus {
public:
    static constexpr int kSceneId = ParlorScene::kRoulette;
    SceneRoulette();
    ~SceneRoulette() override;
    int GetSceneId() override { return kSceneId; }
    RouletteResource* GetResource() { return static_cast<RouletteResource*>(resource_); }
    ArbeitState* GetState() { return state_; }

protected:
    ArbeitResource* NewResource() override;
    int RequestedStateId() override;
    ArbeitState* NewState(int id) override;
};

namespace RouletteStateId {
constexpr int kOpening = 0, kBetting = 1, kPayout = 2, kSpin = 3, kItems = 4;
}

// The base of the five states: the roulette's rules pages in the guide.
class RouletteState : public ParlormenusState {
public:
    explicit RouletteState(RouletteResource* res);
    void Enter() override;
    void OnGuidePage(OperationGuide* guide, int page, CSE* layout) override;
    void OnGuideText(OperationGuide* guide, int page, CSE* layout) override;
    // Not while the state is quitting: input and the fade wait for the leave.
    bool IsFadeFinished() override;
    // The leave questions (ids 1 and 2); other ids close only.
    void OnMessage(int id, const int* answer, MessageWindow* window) override;
    // Draws the 3D table: camera, stage, machine, screen effect.
    void DrawTable();

    RouletteResource* roulette;
    bool quitting = false;

protected:
    void AskLeave();
    // Once no message or guide is open: the scene ends (once).
    void LeaveWhenIdle();

private:
    bool left_ = false;
};

class RouletteOpeningState : public RouletteState {
public:
    explicit RouletteOpeningState(RouletteResource* res) : RouletteState(res) {}
    void Enter() override;
    bool IsInputEnabled(const InputState* input, float dt) override;
    void UpdateMain(float dt) override;
    void Draw() override;

    float timer = 0.0f;
};

class RouletteBetState : public RouletteState {
public:
    enum Phase { kBetting, kClosing, kQuitting };
    explicit RouletteBetState(RouletteResource* res) : RouletteState(res), betWindow(res->betWindow) {}
    void Enter() override;
    void Leave() override;
    bool IsInputEnabled(const InputState* input, float dt) override;
    void UpdateMain(float dt) override;
    void Draw() override;
    void OnMessage(int id, const int* answer, MessageWindow* window) override;

    void CloseBets();
    void CountDown(float dt);
    void SelectSpot(unsigned spot);
    void RefreshInfo();
    void ShowHistory();
    // The seconds the timer shows: the time left rounded up.
    static int ShownSeconds(float timeLeft);

    int phase = kBetting;
    ParlormenusBetWindow& betWindow;
    float timer = 0.0f;
    int shownSeconds = -1;
    bool lastTenSeconds = false;

private:
    static void OnBetChanged(unsigned bet, void* data);
    static void OnItem(void* data);
};

class RouletteItemselectState : public RouletteState {
public:
    explicit RouletteItemselectState(RouletteResource* res) : RouletteState(res) {}
    void Enter() override;
    void Leave() override;
    bool IsInputEnabled(const InputState* input, float dt) override;
    void UpdateMain(float dt) override;
    void Draw() override;
    bool IsFadeFinished() override { return ArbeitState::IsFadeFinished(); }

    bool closing = false;
};

// The item window's checker: only roulette items, and the one used becomes
// the next spin's effect.
class ParlormenusItemChecker : public ItemUseChecker {
public:
    explicit ParlormenusItemChecker(ParlormenusResource* res) : owner(res) {}
    bool IsUnusable(int itemId) override { return IsExcluded(itemId); }
    void OnItemUsed(int itemId) override { OnUse(itemId); }
    bool IsExcluded(int itemId);
    void OnUse(int itemId);

    ParlormenusResource* owner;
};

class RouletteMachineState : public RouletteState {
public:
    enum Phase { kCutIn, kSpinning, kShowing, kQuitting };
    explicit RouletteMachineState(RouletteResource* res) : RouletteState(res) {}
    void Enter() override;
    bool IsInputEnabled(const InputState* input, float dt) override;
    void UpdateMain(float dt) override;
    void Draw() override;

    int phase = kSpinning;
    InOutCse cutIn;

private:
    void PlaceDigits();
    unsigned shownDigits_ = 0;
};

class RouletteResultState : public RouletteState {
public:
    enum Phase { kShowing, kWindow, kQuitting };
    explicit RouletteResultState(RouletteResource* res) : RouletteState(res), resultWindow(res->resultWindow) {}
    void Enter() override;
    // Settles the spin: it runs however the state ends.
    void Leave() override;
    bool IsInputEnabled(const InputState* input, float dt) override;
    void UpdateMain(float dt) override;
    void Draw() override;
    void OnMessage(int id, const int* answer, MessageWindow* window) override;

    int phase = kShowing;
    unsigned winnings = 0;
    ParlormenusResultWindow& resultWindow;
    float timer = 0.0f;

private:
    static void OnWindowClosed(void* data);
    bool settled_ = false;
};
