// The full-screen quad the scenes draw their fades with.
#pragma once
#include <cstdint>

#include "host/Types.h"

// The full-screen quad the job states draw their fade with.
class FadeQuad {
public:
    FadeQuad();
    ColorArgb colour;
    // Where the quad stands and its size (pixels), for a quad smaller than
    // the screen (letterbox bars); the two size pairs are the quad's corners.
    int x = 0, y = 0;
    int width = 480, height = 272;
    int width2 = 480, height2 = 272;
    void Draw();
};
// Set the alpha byte of an ARGB colour.
void ColorSetArgb(ColorArgb* colour, uint32_t alpha);
