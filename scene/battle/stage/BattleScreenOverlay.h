// The low-health image, the button hints and the 2D state for the screens.
#pragma once
#include <cstdint>

#include "host/Layout.h"

class PackReader;
class ScreenImage;

class BattleScreenOverlay {
public:
    BattleScreenOverlay();
    // The low-health pack; a missing pack leaves the image without a texture.
    void Load(const void* pack, uint32_t size);
    void Reset();
    void Unload();
    void Update(float frames);
    void Draw();
    // The circle entry of the button guide: label 20 for kind 1, else 12.
    void ShowSkipPrompt(int kind);
    void HideSkipPrompt();
    // The music factor of a health ratio (0.4 at 0.15 up to 0.8 at 0.45).
    static float MusicFactor(float ratio);

    // Its own texture manager over the low-health pack, which holds the
    // image's texture: the 2D screens' resources load only later.
    PackReader* pack;
    LayoutTexturesPtr textures;
    ScreenImage* image;
    float level;
    float direction;
    float lastRatio;
    int32_t segment;
    float segmentTimer;
    float segmentRate;
    uint8_t promptShown;

private:
    void UpdateLowHealth(float frames);
    void UpdateHints();
};
