// Screen filters, fades and screen effects of the battle.
#pragma once
#include <cstdint>

class BattleBackground {
public:
    static constexpr int kKeyCount = 6;

    BattleBackground();
    void Load();
    void Reset();
    void Unload();
    // Once when the scene starts.
    void BeginScene();
    void Update(float frames);
    void DrawOverlayPass() {}
    void EnableModes(uint32_t bits);
    void DisableModes(uint32_t bits);
    void SetFilters(uint32_t keyA, uint32_t keyB, int flag, float c, float d);

    uint32_t keys[kKeyCount];
    float hitTimer;
    float flashTimer;
    int32_t flashStep;
};
