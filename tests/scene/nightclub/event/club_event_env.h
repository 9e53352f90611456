// A club visit with the members the events reach (message box, sound,
// effects, HUD, camera, characters and the state manager's engine), the
// event manager on the engine's command table, and a frame step in the
// order the game object runs them.
#pragma once
#include <string>
#include <vector>

#include "host/FrameClock.h"
#include "host/NameHash.h"
#include "host/SequenceEngine.h"
#include "hostcore/SequenceScript.h"
#include "hostcore/control/FrameClockControl.h"
#include "hostcore/control/PadControl.h"
#include "scene/common/SceneMemory.h"
#include "scene/nightclub/NightclubCamera.h"
#include "scene/nightclub/NightclubEffects.h"
#include "scene/nightclub/NightclubMessage.h"
#include "scene/nightclub/NightclubSound.h"
#include "scene/nightclub/character/NightclubCharacterManager.h"
#include "scene/nightclub/hud/NightclubHud.h"
#include "scene/nightclub/state/NightclubStateManager.h"
#include "scene/nightclub/state/event/NightclubEventManager.h"
#include "tests/scene/nightclub/nightclub_test_env.h"

namespace club_event_test {

constexpr float kFrame = 1.0f / 30;

class EventFixture : public club_test::ClubFixture {
protected:
    void SetUp() override {
        ClubFixture::SetUp();
        FrameClockControl::Reset();
    }
    void TearDown() override {
        SceneDelete(events, &NightclubEventManager::Terminate);
        ClubFixture::TearDown();
    }
    // Starts the visit and builds the members and the event manager.
    void Begin(const club_test::Visit& visit, int money, const club_test::ClubFiles& files = club_test::ClubFiles()) {
        Start(visit, money, files);
        game.message = SceneNew<NightclubMessage>(&game);
        game.sound = SceneNew<NightclubSound>(&game);
        game.effects = SceneNew<NightclubEffects>(&game);
        game.hud = SceneNew<NightclubHud>(&game);
        game.hud->Initialize();
        game.camera = SceneNew<NightclubCamera>(&game);
        game.characters = SceneNew<NightclubCharacterManager>(&game);
        game.characters->Create();
        game.states = SceneNew<NightclubStateManager>(&game);
        engine()->Init();
        events = SceneNew<NightclubEventManager>(&game);
        events->RegisterEvents();
        events->RegisterCommand(engine()->GetCommandTable());
    }
    SequenceEngine* engine() { return game.states->GetEngine(); }

    // Runs `body` as the script (the club's event command declared).
    void Play(const std::string& body) {
        SequenceScript::Declarations decls;
        std::vector<SequenceScript::Entry> entries;
        std::vector<SequenceScript::Error> errors;
        ASSERT_TRUE(SequenceScript::Compile("command nightclubevent name\ncommand after\nsequence test\n" + body,
                                            &decls, &entries, &errors))
            << errors[0].what;
        script_ = entries[0].data;
        ASSERT_TRUE(engine()->Start(1, script_.data(), uint32_t(script_.size()), 0));
    }

    // One frame as the game object runs it: pad, engine, events, message box, draw.
    // True when the script handed out its closing command this frame.
    bool Frame(uint32_t held = 0, float dt = kFrame) {
        FrameClockControl::Advance();
        PadControl::SetHeld(held);
        engine()->Update(dt);
        SequenceCommand c;
        const bool after = engine()->TakeCommand(&c) && c.name == HashName("after");
        events->Update(dt);
        game.message->Update();
        game.effects->Update(dt);
        game.hud->Update(dt);
        events->Draw();
        return after;
    }
    // A press of `button` this frame (released the frame before).
    bool Press(uint32_t button) {
        PadControl::SetHeld(0);
        return Frame(button);
    }

    NightclubEventManager* events = nullptr;
    std::vector<uint8_t> script_;
};

}  // namespace club_event_test
