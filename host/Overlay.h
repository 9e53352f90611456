// hostcore's overlay loader and scene driver: the scene table, the one
// resident overlay image, and the loop that runs scenes until none is left.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "host/SceneManager.h"

class IScene;

// Which overlay holds a scene and which exported constructor builds it
// (OverlayConstruct_<className>).
struct SceneTableEntry {
    int32_t sceneId;
    uint32_t overlayId;
    const char* className;
};

// The entry of a scene id, or null when hostcore has no such scene.
const SceneTableEntry* FindSceneEntry(int32_t sceneId);
// The overlay's name ("battle"), or null for an unknown overlay id. The image
// is "overlay/<name>.ovl" on the disc, its resources "res/<name>.pack".
const char* OverlayName(uint32_t overlayId);

namespace OverlayLoader {
// Load the image of the scene's overlay, check it, run its static
// initialisers, load its resource pack (when the disc has one) and construct
// the scene. Nothing of an image runs before its header and tables have been
// checked; a module whose lists disagree with the header is unloaded before
// any initialiser runs. Returns null and sets `error` on refusal; only one
// image is resident, so a loaded one must be unloaded first.
IScene* Load(int32_t sceneId, std::string* error);
// Destroy the scene (flags 3), run the global destructors (last record
// first), unload the module and clear the resource manager. False (with
// `error`) when the module stayed mapped.
bool Unload(std::string* error);
bool IsLoaded();
// The resident overlay's id, or 0.
uint32_t LoadedOverlayId();
}  // namespace OverlayLoader

struct SceneRunResult {
    uint32_t frames = 0;  // frames run over all scenes
    uint32_t scenes = 0;  // scenes opened
    bool frameLimitReached = false;
    bool failed = false;  // a scene could not be opened or unloaded
    std::string error;
    std::vector<int32_t> visited;  // scene ids in the order opened
};

// Open `first` and drive scenes until one ends with nothing pending or
// `maxFrames` frames have run (0: no limit). Each frame: frame clock, pad
// script, trace frame, then the scene's Update and BackgroundUpdate. Writes
// one line per scene opened to `out` (may be null):
//     scene <id> (<overlay>) args <a1> <a2> <a3>
SceneRunResult RunScenes(const SceneRequest& first, uint32_t maxFrames, FILE* out);
