// The full-screen quad the scenes draw their fades with.
#pragma once
#include <cstdint>

#include "host/Types.h"

// The full-screen quad the job states draw their fade with.
class FadeQuad {
public:
    FadeQuad();
    ColorArgb colour;
    void Draw();
};
// Set the alpha byte of an ARGB colour.
void ColorSetArgb(ColorArgb* colour, uint32_t alpha);
