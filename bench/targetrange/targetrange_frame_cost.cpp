// The shooting gallery {140, 0, 0, 0} run frame by frame (bench/support), so
// that callgrind can attribute each frame's Update to `RunGalleryFrame`
// (bench/targetrange-frame-cost runs it with --pack res/targetrange.pack).
#include "bench/support/SceneFrameRun.h"
#include "scene/targetrange/SceneTargetrange.h"

__attribute__((noinline)) void RunGalleryFrame(IScene* scene) { scene->Update(); }

int main(int argc, char** argv) {
    return RunSceneFrames(argc, argv, SceneRequest{SceneTargetrange::kSceneId, {0, 0, 0}},
                          [] { return static_cast<IScene*>(new SceneTargetrange()); }, RunGalleryFrame);
}
