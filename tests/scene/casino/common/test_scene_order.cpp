/*
 * Drives a casino scene made of logging parts and checks the order in which it calls its resource
 * and its states. The parts append words to one shared log, which the test empties before each
 * stage and compares whole afterwards. State 0 asks for state 1 while it updates, and the next
 * frame must show the change: the resource update, then leave and enter, then the new state's
 * update and draw.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "casino_test_env.h"
#include "host/Graphics.h"
#include "host/GuideOverlay.h"
#include "hostcore/control/InputStateControl.h"
#include "scene/casino/common/CasinoState.h"

namespace {
using casino_test::CleanHost;
using casino_test::Frame;

std::vector<std::string> g_log;

class LogResource : public CasinoResource {
public:
    explicit LogResource(SceneCasino* scene) : CasinoResource(scene) {}
    void Init() override { g_log.push_back("init"); }
    void Release() override { g_log.push_back("release"); }
    void Update() override {
        g_log.push_back("resource");
        CasinoResource::Update();
    }
    AbstractCasinoCseObjFactory* GetGameCseFactory() override { return nullptr; }
};

class LogState : public CasinoState {
public:
    LogState(CasinoResource* r, int id) : CasinoState(r), id_(id) {}
    void Enter() override { g_log.push_back("enter" + std::to_string(id_)); }
    void Leave() override { g_log.push_back("leave" + std::to_string(id_)); }
    void Update(float dt) override {
        CasinoState::Update(dt);
        // A question mark joins the entry when the card input mode is not 1 during the update, so
        // a wrong mode fails the log comparison.
        g_log.push_back("update" + std::to_string(id_) + (InputStateControl::CardInputMode() == 1 ? "" : "?"));
        if (id_ == 0) resource->stateId = 1;  // asks for the next state
    }
    void Draw() override {
        // The latest clear must have had 7 as its first argument by the time a state draws; no
        // clear at all also gives the question mark.
        const auto* clear = HostTrace::Last("Graphics::ClearScreen");
        g_log.push_back("draw" + std::to_string(id_) + (clear && clear->args[0].AsInt() == 7 ? "" : "?"));
    }

private:
    int id_;
};

class LogScene : public CasinoGameScene {
public:
    int GetSceneId() override { return 110; }

protected:
    CasinoResource* NewResource() override { return new LogResource(this); }
    CasinoState* NewState(int id) override { return id <= 1 ? new LogState(resource_, id) : nullptr; }
};

class SceneOrderTest : public CleanHost {};

TEST_F(SceneOrderTest, StatesAreRebuiltAfterTheResourceUpdateAndRunInThatFrame) {
    g_log.clear();
    LogScene* scene = new LogScene;
    scene->Initialize();
    EXPECT_EQ((std::vector<std::string>{"init", "enter0"}), g_log);
    g_log.clear();
    Frame();
    scene->Update();
    // The request made in update0 is not acted on within this frame, so no leave0 appears yet.
    EXPECT_EQ((std::vector<std::string>{"resource", "update0", "draw0"}), g_log);
    g_log.clear();
    Frame();
    scene->Update();
    EXPECT_EQ((std::vector<std::string>{"resource", "leave0", "enter1", "update1", "draw1"}), g_log);
    EXPECT_EQ(0, InputStateControl::CardInputMode());  // the input mode is put back after the update
    EXPECT_EQ(1u, HostTrace::Count("SceneManager::EndLoading"));
    g_log.clear();
    scene->Finalize();
    EXPECT_EQ((std::vector<std::string>{"leave1", "release"}), g_log);
    EXPECT_EQ(2u, HostTrace::Count("GuideOverlay_Commit"));
    DestroyScene(scene, 1);
}
}  // namespace
