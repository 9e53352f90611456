// The scene base of the card tables. A table scene runs SceneCasino::Init
// first in its Initialize, SceneCasino::Update first in its Update and
// SceneCasino::Term last in its Finalize; CasinoGameScene below does all of
// that for a table that only says how its resource and states are made.
#pragma once
#include "host/IScene.h"

class CasinoResource;
class CasinoState;

class SceneCasino : public IScene {
public:
    SceneCasino();
    ~SceneCasino() override;
    void Initialize() override { Init(); }
    void Finalize() override { Term(); }
    // On the first call only: loadingEnded and OnLoaded.
    void Update() override;
    void BackgroundUpdate() override {}
    virtual void OnLoaded();
    virtual CasinoState* GetState() = 0;
    // 110 blackjack, 111 baccarat, 112 Speed, 113 FreeCell, 114 poker.
    virtual int GetSceneId() = 0;

    // Guide overlay committed, clear colour transparent black.
    void Init();
    void Term();
    // Tells hostcore the loading screen may end (what OnLoaded does).
    void EndLoading();
    // Ends the scene with transition 3; hostcore then opens the pending scene.
    void Leave();

    bool loadingEnded = false;
};

// The calling order every table follows: the resource made and initialised
// in Initialize, the state rebuilt whenever the resource's stateId changes
// (after the resource's update, and updated and drawn in that same frame),
// both torn down in Finalize.
class CasinoGameScene : public SceneCasino {
public:
    CasinoGameScene();
    ~CasinoGameScene() override;
    void Initialize() override;
    void Finalize() override;
    void Update() override;
    CasinoState* GetState() override { return state_; }
    CasinoResource* GetResource() { return resource_; }

protected:
    // The table's resource (not yet initialised).
    virtual CasinoResource* NewResource() = 0;
    // The table's state for an id; null for an id the table does not know.
    virtual CasinoState* NewState(int id) = 0;
    void BuildState(int id);

    CasinoResource* resource_ = nullptr;
    CasinoState* state_ = nullptr;
    int stateId_ = -1;
};
