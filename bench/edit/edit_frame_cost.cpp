// The character editor {13, 0, 0, 0} run frame by frame (bench/support), so
// that callgrind can attribute each frame's Update to `RunEditFrame`
// (bench/edit-frame-cost runs it with --pack res/edit.pack).
#include "bench/support/SceneFrameRun.h"
#include "scene/edit/SceneEdit.h"

__attribute__((noinline)) void RunEditFrame(IScene* scene) { scene->Update(); }

int main(int argc, char** argv) {
    return RunSceneFrames(argc, argv, SceneRequest{13, {0, 0, 0}},
                          [] { return static_cast<IScene*>(new SceneEdit()); }, RunEditFrame);
}
