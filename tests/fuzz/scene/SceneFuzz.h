// What the overlay scene fuzzers share: an input is a few control bytes and
// then the overlay's resource pack (its res/<overlay>.pack). The pack's
// checksums, its own and those of packs stored whole in its entries, are made
// good, so that the fuzzer reaches the entries' records rather than the
// checksum test; the scene then reads them as hostcore would hand them over.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/SceneManager.h"
#include "host/IScene.h"
#include "tests/fuzz/FuzzTarget.h"

// A scene fuzz target. Entropic scheduling updates a weight for every feature
// of every run; a scene run reaches tens of thousands of features, and that
// bookkeeping cost three times the run itself. Off unless the command line
// chooses.
#define HS_SCENE_FUZZ_TARGET(name) HS_FUZZ_TARGET_WITH_FLAGS(name, "-entropic=0")

namespace SceneFuzz {
// Control bytes before the pack: two scene parameters (16-bit each) and the
// seed of the pad presses. What follows the pack's total size is the tail,
// which a fuzzer may give a meaning (a second pack, a game record).
constexpr size_t kControlSize = 8;

struct Input {
    int32_t param[2] = {0, 0};
    uint32_t padSeed = 0;
    std::vector<uint8_t> pack;
    std::vector<uint8_t> tail;
};

// Splits `data` and makes the pack's checksums good. False when the bytes are
// not a pack that hostcore would load (the fuzzer then moves on).
bool Split(const uint8_t* data, size_t size, Input* out);
// Whether the bytes are a pack hostcore would load.
bool IsPack(const std::vector<uint8_t>& bytes);
// A fresh stand-in (as a new hostcore) with the pack's entries loaded as
// resources, the pad script of `frames` frames drawn from the seed.
void Start(const Input& input, int frames);
// hostcore's work at the start of frame `frame`.
void BeginFrame(uint32_t frame);
// The scene opened by `request`, run for `frames` frames and closed, as the
// loader runs it; it ends early once the scene asks for its end.
void Run(IScene* scene, const SceneRequest& request, int frames);
}  // namespace SceneFuzz
