// The scene base of the two books: the job scene base's clear colour and
// leaving, and the card scenes' first update, which ends the loading once.
#pragma once
#include "host/FrameClock.h"
#include "host/Graphics.h"
#include "scene/common/arbeit/SceneArbeit.h"

class SceneBook : public SceneArbeit {
public:
    SceneBook();
    ~SceneBook() override;
    // On the first call only: started set and OnLoaded.
    void Update() override;
    // Tells hostcore the book has loaded.
    virtual void OnLoaded();
    // Ends the scene with `transition` (Leave is transition 3).
    void EndWith(int transition);

    bool started;
};

// A book scene: its resource made and started in Initialize, the one main
// state (every state id gives it), the frame (loading ended on the first,
// then the resource, the state's tick and its drawing) and the teardown.
template <class Resource, class State>
class BookScene : public SceneBook {
public:
    BookScene() : resource_(nullptr), state_(nullptr), stateId_(0) {}
    ~BookScene() override {
        delete state_;
        delete resource_;
    }
    void Initialize() override {
        SceneArbeit::Initialize();
        resource_ = new Resource(this);
        if (!resource_) return;
        resource_->Load();
        ChangeState(resource_->stateId);
    }
    void Update() override {
        SceneBook::Update();
        if (!resource_) return;
        if (resource_->stateId != stateId_) ChangeState(resource_->stateId);
        resource_->Update();
        if (!state_) return;
        state_->Update(FrameClockPtr ? FrameClockPtr->frameSeconds : 1.0f / 30.0f);
        state_->Draw();
    }
    void Finalize() override {
        if (state_) {
            state_->Leave();
            delete state_;
            state_ = nullptr;
        }
        if (resource_) {
            resource_->Release();
            delete resource_;
            resource_ = nullptr;
        }
    }
    Resource* GetResource() { return resource_; }
    State* GetState() { return state_; }

private:
    void ChangeState(int id) {
        stateId_ = id;
        if (state_) {
            GraphicsSync(4, 0);
            state_->Leave();
            delete state_;
        }
        state_ = new State(resource_);
        if (state_) state_->Enter();
    }
    Resource* resource_;
    State* state_;
    int stateId_;
};
