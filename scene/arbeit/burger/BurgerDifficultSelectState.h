// The burger's difficulty select: the framework's window with the burger's
// rank ladder, records and difficulty names.
#pragma once
#include "scene/common/arbeit/ArbeitDifficultSelectState.h"

class BurgerResource;

class BurgerDifficultSelectState : public ArbeitDifficultSelectState {
public:
    explicit BurgerDifficultSelectState(BurgerResource* res);
    ~BurgerDifficultSelectState() override;
    void Enter() override;
    uint8_t GetSelectFlag1() override;
    uint8_t GetSelectFlag2() override;
    uint8_t GetSelectFlag3() override;
    uint8_t GetSelectFlag4() override;
    int GetSelectValueA() override;
    int GetSelectValueC() override;
    int GetSelectValueB() override;
    int GetSelectValueD() override;
    const uint16_t* GetTitleLine(bool firstLine) override;
    const uint16_t* GetDifficultyName(uint8_t index) override;
    void OnFadedOut() override;
    void UpdateBackground(float dt) override;
    void DrawBackground() override;
    void OnDecided(uint8_t difficulty, uint8_t rankAttempt) override;
    uint8_t GetSelectFlag5() override;
    int GetDifficultyValue(uint8_t index) override;
    void OnChosen(uint8_t difficulty, bool rankAttempt);

    BurgerResource* burger;

private:
    uint16_t text_[32];
};
