/*
 * Shows a name and a gauge on a tinted plate above a point in the world. Update projects that
 * point to the screen and works out fade and visibility from the camera; Draw only reads those
 * results, so the position has to be set and Update run before it. Init creates the gauge the
 * plate owns, and drawing and sizing also work without one.
 */
#include "scene/city/character/OverheadPlate.h"

#include <cmath>
#include <string>

#include "host/Draw2D.h"
#include "host/GaugeBar.h"
#include "scene/city/CityState.h"
#include "scene/city/world/ScreenViewport.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {
namespace {
float OverheadPlateClamp(float v, float lo, float hi) { return v < lo ? lo : v > hi ? hi : v; }

// The name as the text renderer takes it (UTF-8).
std::string Utf8(const uint16_t* text) {
    std::string out;
    // Ends at a zero unit or after nine. 0x3042, for example, takes the three-byte branch and
    // becomes E3 81 82.
    for (int i = 0; i < OverheadPlate::kNameLength && text[i]; ++i) {
        const uint16_t c = text[i];
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}
}  // namespace

OverheadPlate::~OverheadPlate() { Release(); }

void OverheadPlate::Init() {
    // A repeated Init keeps the existing gauge but still empties the name, so SetName belongs
    // after it.
    if (!gauge) {
        gauge = new GaugeBar;
        gauge->Init();
    }
    name[0] = 0;
}

void OverheadPlate::Release() {
    // Makes a second call harmless, as when the destructor follows an explicit Release.
    if (!gauge) return;
    gauge->Release();
    delete gauge;
    gauge = nullptr;
}

void OverheadPlate::SetName(const uint16_t* text) {
    int i = 0;
    for (; text && i < kNameLength && text[i]; ++i) name[i] = text[i];
    // Clears through index kNameLength, so the name stays terminated at full length and null text
    // leaves it empty.
    for (; i <= kNameLength; ++i) name[i] = 0;
}

void OverheadPlate::SetGaugeValues(int a, int b, int c) {
    if (gauge) gauge->SetValues(a, b, c);
}

// Rises from 22 to 32 units: 27 at distance 100, and constant from 200 on.
float OverheadPlate::AnchorRise(float distance) { return 22.0f + OverheadPlateClamp(distance / 20.0f, 0.0f, 10.0f); }

// At distance 600 this gives 255 - 100 = 155.
int OverheadPlate::Fade(float distance) { return 255 - int(OverheadPlateClamp(distance - kFadeStart, 0.0f, 255.0f)); }

void OverheadPlate::Update(const Vector3* eye, const Vector3* target, float dt) {
    Vector3 anchor{world.x, world.y + 22.0f, world.z};
    float distance = 0.0f;
    if (eye) {
        const float dx = world.x - eye->x, dy = world.y - eye->y, dz = world.z - eye->z;
        distance = std::sqrt(dx * dx + dy * dy + dz * dz);
        anchor.y = world.y + AnchorRise(distance);
    }
    ScreenViewport::Project(anchor, &screen);
    if (gauge) gauge->Update(dt);
    // Without both points, fade and visible keep their previous values.
    if (!eye || !target) return;
    const Vector3 d{world.x - eye->x, world.y - eye->y, world.z - eye->z};
    const Vector3 v{target->x - eye->x, target->y - eye->y, target->z - eye->z};
    const float ld = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    const float lv = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // Either length divides the cosine below, so zero must leave here.
    if (ld == 0.0f || lv == 0.0f) {
        visible = 0;
        return;
    }
    fade = uint8_t(Fade(distance));
    if (fade == 0) {
        visible = 0;
        return;
    }
    // Rounding can push the quotient just past 1, where acos would return NaN.
    const float cosine = OverheadPlateClamp((d.x * v.x + d.y * v.y + d.z * v.z) / (ld * lv), -1.0f, 1.0f);
    visible = std::acos(cosine) * 57.295776f <= kMaxAngle ? 1 : 0;
}

float OverheadPlate::GetWidth() const {
    const std::string text = Utf8(name);
    float w = float(GetTextRenderer()->TextWidth(text.c_str()));
    if (gauge && gauge->GetWidth() > w) w = gauge->GetWidth();
    // Five units of margin on each side, matching the offsets in Draw.
    w += 10.0f;
    return w < kMinWidth ? kMinWidth : w;
}

void OverheadPlate::Draw() {
    CityState* city = CityState::Current();
    if ((city && city->IsUiSuppressed()) || !enabled || !visible) return;
    const float w = GetWidth();
    // The colour's own alpha scales with the fade: 0x88 (136) at fade 155 gives 82.
    const uint32_t alpha = ((colour >> 24) * fade) / 255u;
    DrawFilledRect(screen.x, screen.y, w, 30.0f, (alpha << 24) | (colour & 0xFFFFFFu));
    if (gauge) {
        gauge->SetAlpha(fade);
        gauge->SetPosition(screen.x + 5.0f, screen.y + 18.0f);
        gauge->Draw();
    }
    TextRenderer* text = GetTextRenderer();
    text->SetMode(0);
    text->Begin(480, 272);
    text->SetColor(uint32_t(fade) << 24 | 0xFFFFFFu);
    text->DrawTextPlain(Utf8(name).c_str(), screen.x + 5.0f, screen.y + 3.0f, 0.0f);
    text->End();
}
}  // namespace city
