#pragma once
#include "scene/title/manager/ITitleState.h"
class TitleState_NetLobby : public ITitleState {
public:
    void Enter(int, int) override {}
    void Leave() override {}
    void Update(float) override {}
    void Draw() override {}
};
class TitleState_NetSetup : public ITitleState {
public:
    void Enter(int, int) override {}
    void Leave() override {}
    void Update(float) override {}
    void Draw() override {}
};
