// The job-game services seen from tests: the second heap's live blocks, the
// open windows with their records and callbacks, the fade quad and what a
// layout sprite shows.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "host/FadeQuad.h"
#include "host/JobWindow.h"
#include "host/LayoutSprite.h"
#include "host/OperationGuide.h"
#include "host/Types.h"

namespace JobKitControl {
// A sprite animation's length in the stand-in (it then holds its last frame).
constexpr float kSpriteAnimSeconds = 1.0f;

size_t SecondHeapBlocks();
// The open window of a kind (0 difficulty select, 1 result, 2 rank result), or null.
JobWindow* OpenWindow(int kind);
const std::vector<uint8_t>& Record(JobWindow* window);
const JobWindowLinks& Links(JobWindow* window);
// The player acts in the open window: the difficulty decision (a, b), or the
// window's callback `which` of its notify list (result: 0 commit, 1 close;
// rank result: 0 close, 1 event). False when no such window or callback.
bool Decide(uint8_t a, uint8_t b);
bool Notify(int kind, int which);
bool AskText(int kind, uint16_t* out, int capacity, int line);
uint32_t FadeQuadDraws();
uint32_t LastFadeQuadColour();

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
};
SpriteView View(const LayoutSprite* sprite);
bool GuideOpen(const OperationGuide* guide);
}  // namespace JobKitControl
