// The interludes between talks: the helper hostess, the heat action and the
// conversation battle against the rival.
#pragma once
#include "scene/nightclub/state/NightclubState.h"

class NightclubState_HelpStart : public NightclubState {
public:
    using NightclubState::NightclubState;
    void Update() override;
    bool IsGaugeVisible() override { return false; }
};

class NightclubState_HelpTalk : public NightclubState {
public:
    using NightclubState::NightclubState;
    void Leave() override;
    void Update() override;
    bool IsGaugeVisible() override { return false; }
};

class NightclubState_HelpEnd : public NightclubState {
public:
    using NightclubState::NightclubState;
    void Update() override;
    bool IsGaugeVisible() override { return false; }
};

class NightclubState_HeatAction : public NightclubState {
public:
    using NightclubState::NightclubState;
    void Update() override;
    bool IsGaugeVisible() override { return step_ >= 2; }
};

class NightclubState_Battle : public NightclubState {
public:
    using NightclubState::NightclubState;
    void Enter() override;
    void Leave() override;
    void Update() override;
    bool IsGaugeVisible() override { return false; }

private:
    int helpRounds_ = 0;
    int rivalReaction_ = 0;
};

class NightclubLocalParam;
// Draws one help topic the hostess has not heard (or one of the last two),
// marks it in her flags and gives its label.
const char* NightclubDrawHelpTopic(NightclubLocalParam* param);
