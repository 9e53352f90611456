/*
 * Moves one value between min and max in states 0 and 2, and draws it as the alpha of a black
 * quad.
 */
#include "scene/common/arbeit/ArbeitScreenFader.h"

#include "host/Graphics.h"
#include "host/FadeQuad.h"

ArbeitScreenFader::ArbeitScreenFader() : speed(1.0f), value(0.0f), min(0.0f), max(255.0f), state(3) {
    quad.colour = ColorFromArgb(0xFF000000u);
    ColorSetArgb(&quad.colour, 0);
}
ArbeitScreenFader::~ArbeitScreenFader() {}

void ArbeitScreenFader::Update(float dt) {
    // The step scales with the range, so speed 2 and dt 0.1 move a 0 to 255 fade by 51.
    const float d = (max - min) * speed * dt;
    if (state == 0) {
        value += d;
        if (value >= max) {
            value = max;
            state = 1;
        }
    } else if (state == 2) {
        value -= d;
        if (value <= min) {
            value = min;
            state = 3;
        }
    }
}

void ArbeitScreenFader::StartFadeOut() {
    value = min;
    state = 0;
}
void ArbeitScreenFader::StartFadeIn() {
    value = max;
    state = 2;
}

void ArbeitScreenFader::Draw() {
    // The fraction is dropped (127.5 draws as 127) and the mask wraps, so max must stay within
    // 255.
    ColorSetArgb(&quad.colour, uint32_t(int(value)) & 0xFFu);
    Graphics::EnableState(Graphics::kBlending);
    quad.Draw();
}
