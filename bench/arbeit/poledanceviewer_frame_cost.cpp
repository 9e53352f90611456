// The pole-dance viewer {106, 0, 0, 0} run frame by frame (bench/support), so
// that callgrind can attribute each frame's Update to `RunPoleDanceViewerFrame`
// (bench/poledanceviewer-frame-cost runs it with --pack res/arbeit.pack).
#include "bench/support/SceneFrameRun.h"
#include "scene/arbeit/poledanceviewer/PoleDanceViewerResource.h"

__attribute__((noinline)) void RunPoleDanceViewerFrame(IScene* scene) { scene->Update(); }

int main(int argc, char** argv) {
    return RunSceneFrames(
        argc, argv, SceneRequest{ScenePoleDanceViewer::kSceneId, {0, 0, 0}},
        [] { return static_cast<IScene*>(new ScenePoleDanceViewer()); }, RunPoleDanceViewerFrame);
}
