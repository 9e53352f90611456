// Layouts seen from tests: the live layouts by key and the animation lengths
// the stand-in gives them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/Layout.h"

namespace LayoutControl {
// Length of every animation not set otherwise (default 30 frames).
void SetDefaultAnimationLength(float frames);
// Length of animation `anim` of layouts with `key` (-1: every animation of them).
void SetAnimationLength(uint32_t key, int anim, float frames);
// The live layouts created with `key`, oldest first.
std::vector<LayoutObject*> Find(uint32_t key);
// The newest live layout with `key`, or null.
LayoutObject* FindLast(uint32_t key);
size_t LiveCount();
// Live texture managers.
size_t TextureManagerCount();
// Forget lengths (live layouts stay).
void Reset();

// Menu-screen layouts (CSE): the length in frames of animation `animKey`
// (every node), and of every animation without one (15 frames at start).
void SetCseAnimationLength(uint32_t animKey, float frames);
void SetCseDefaultAnimationLength(float frames);
// CSE layouts alive, oldest first.
std::vector<CSE*> LiveCses();
}  // namespace LayoutControl
