// The states that carry a visit from the door to the bill, and the short
// scenes that are not visits (ending, after-visit scenes, side story).
#pragma once
#include "scene/nightclub/state/NightclubState.h"

// The manager opens this state directly, as id 0. It plays at most one label and then either
// starts a real visit or ends the chain.
class NightclubState_Start : public NightclubState {
public:
    using NightclubState::NightclubState;
    void Update() override;
};

// Enter and Leave bracket the entrance: a guide button is added on the way in and the entrance is
// finalized on the way out.
class NightclubState_Enter : public NightclubState {
public:
    using NightclubState::NightclubState;
    void Enter() override;
    void Leave() override;
    void Update() override;
    bool IsSkippable() override { return true; }
};

class NightclubState_Greeting : public NightclubState {
public:
    using NightclubState::NightclubState;
    void Update() override;
};

// Used for the first round and again after an extension, with the extended flag selecting the
// shorter path.
class NightclubState_Order : public NightclubState {
public:
    using NightclubState::NightclubState;
    void Update() override;

private:
    // Expects an order to have been taken, since it judges the last one.
    void React(const char* label);
};

class NightclubState_Present : public NightclubState {
public:
    using NightclubState::NightclubState;
    void Update() override;
};

// Entered from TalkStart and returns there.
class NightclubState_Scrounge : public NightclubState {
public:
    using NightclubState::NightclubState;
    void Update() override;
};

// Leads back to the orders or on to closing.
class NightclubState_CheckExtension : public NightclubState {
public:
    using NightclubState::NightclubState;
    void Update() override;
};

class NightclubState_Terminating : public NightclubState {
public:
    using NightclubState::NightclubState;
    void Update() override;
};

class NightclubState_Account : public NightclubState {
public:
    using NightclubState::NightclubState;
    void Update() override;
};

class NightclubState_Exit : public NightclubState {
public:
    using NightclubState::NightclubState;
    void Update() override;
};
