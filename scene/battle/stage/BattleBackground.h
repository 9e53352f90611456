// Screen filters, fades and screen effects of the battle.
#pragma once
#include <cstdint>

#include "host/Types.h"

class Fighter;

class BattleBackground {
public:
    static constexpr int kKeyCount = 6;
    static constexpr int kScreenWidth = 480;
    static constexpr int kScreenHeight = 272;

    BattleBackground();
    void Load();
    void Reset();
    void Unload();
    // Once when the scene starts.
    void BeginScene();
    // Once per frame after the objects are drawn: the hit effect, the flash,
    // then the screen effect and the ripple advance.
    void Update(float frames);
    void DrawOverlayPass() {}
    void EnableModes(uint32_t bits);
    void DisableModes(uint32_t bits);
    void SetFilters(uint32_t keyA, uint32_t keyB, int flag, float c, float d);
    void SetFilterA(uint32_t key);
    void SetLevel(float value);
    // Each a pair of floats, or null to leave it.
    void SetOffsets(const float* first, const float* second, const float* scale);
    bool IsBusy();
    void StartHitEffect(float frames);
    void StartFlash(float frames);
    void StartFistFightFilter();
    void ResetScreenFilter();
    // The ripple of a heavy hit on or by the player.
    void StartHitRipple(Fighter* attacker, Fighter* victim);
    // The pixel a world point lands on through the battle camera, kept on
    // the screen (a point behind the eye or beyond an edge takes the border).
    static void ScreenPosition(const Vector3& point, int* x, int* y);
    // Degrees from the attacker's centre to the victim's on the screen.
    static float ScreenAngle(const Fighter* attacker, const Fighter* victim);

    uint32_t keys[kKeyCount];
    float hitTimer;
    float flashTimer;
    int32_t flashStep;
};
