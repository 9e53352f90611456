// A layout sprite seen from tests: what it shows.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "host/LayoutSprite.h"
#include "host/Types.h"

namespace LayoutSpriteControl {
// A sprite animation's length in the stand-in unless its layout gives another
// (it then holds its last frame).
constexpr float kSpriteAnimSeconds = 1.0f;

struct SpriteView {
    bool bound = false;
    bool hidden = false;
    bool playing = false;
    float time = 0.0f;
    uint16_t node = 0;
    uint32_t animKey = 0;
    Vector3 position = {0.0f, 0.0f, 0.0f};
    std::vector<int> shownParts;   // parts shown explicitly, ascending
    std::vector<int> hiddenParts;  // parts hidden explicitly, ascending
    std::map<int, float> partScale;
    std::map<int, uint32_t> partColour;  // r | g << 8 | b << 16 | a << 24
    std::map<int, std::string> partText;
};
SpriteView View(const LayoutSprite* sprite);
// The size GetPartSize gives part `part` of `sprite`.
void SetPartSize(LayoutSprite* sprite, int part, float width, float height);
}  // namespace LayoutSpriteControl
