// The low-health image, the button hints and the 2D state for the screens.
#pragma once
#include <cstdint>

class BattleScreenOverlay {
public:
    BattleScreenOverlay();
    // The low-health pack; a missing pack leaves the image out.
    void Load(const void* pack, uint32_t size);
    void Reset();
    void Unload();
    void Update(float frames);
    void Draw();
    // The circle entry of the button guide: label 20 for kind 1, else 12.
    void ShowSkipPrompt(int kind);
    void HideSkipPrompt();

    const void* image;
    int32_t level;
    float direction;
    float segmentTimer;
    uint8_t promptShown;
};
