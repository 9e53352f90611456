// A scene run frame by frame outside the overlay loader, as the runner runs
// it, so that callgrind can attribute each frame's Update to a function of
// the benchmark's own (the frame-cost scripts toggle collection on it).
//
//   NAME DISC [--load SAVE] [--seed N] [--disc-file NAME=PATH]... [--pad FILE]
//        [--pack RES] [--frames N] [--trace FILE | --no-trace]
//
// --pack loads a resource pack before the scene starts (a scene the runner
// would find its pack loaded for); --trace writes the run's trace, as the
// runner's does, so that a change to the stand-in can be checked against the
// trace before it; --no-trace keeps no record of the host's calls (the
// frame-cost scripts count the scene's own work). The run prints "frames N"
// at its end.
#pragma once
#include <string>

#include "host/SceneManager.h"
#include "hostcore/control/RoadControls.h"

class IScene;

struct SceneFrameRun {
    std::string disc;
    RoadControls::Options road;
    std::string pad;   // the pad script's path ("": no pad)
    std::string pack;  // a resource pack's disc path ("": none)
    long frames = 3000;
    std::string trace;  // the trace file's path ("": none)
    bool noTrace = false;
};

// Reads the command line into `run` (frames keeps its default unless given).
bool ParseSceneFrameRun(int argc, char** argv, SceneFrameRun* run, std::string* error);

// The whole run: the stand-in reset, the disc, the road controls, the pad and
// the pack; then `request` opened, the scene made by `make`, and each frame
// the host's frame start and `frame`(scene) (the scene's update, as the
// runner's plain run has it), until the scene asks to leave or the frames
// are run. `setUp`, when given, runs after the pack is loaded (a scene's own
// stand-in set-up, such as scripted network peers); false, with `error`,
// fails the run. Returns the process's exit status (2: a usage error, 1: the
// set-up failed).
int RunSceneFrames(int argc, char** argv, SceneRequest request, IScene* (*make)(), void (*frame)(IScene*),
                   bool (*setUp)(std::string* error) = nullptr);
