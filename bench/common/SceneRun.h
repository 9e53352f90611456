// What a frame-cost program sets up before it runs a scene outside the
// loader: the stand-in reset, the disc, a prepared game, a pad script and
// the overlay's resource pack.
#pragma once
#include <fstream>
#include <sstream>
#include <string>

#include "hostcore/control/DiskControl.h"
#include "hostcore/control/PadControl.h"
#include "hostcore/control/ResourceControl.h"
#include "hostcore/control/RoadControls.h"
#include "hostcore/control/StandIn.h"
#include "scene/common/StaticInit.h"

// False with `error` set when the game, the pad script or the pack cannot be had.
inline bool PrepareSceneRun(const char* disc, const char* save, const char* padPath, const char* pack,
                            std::string* error) {
    RunStaticInitialisers();
    StandIn::Reset();
    DiskControl::SetRoot(disc);
    RoadControls::Options road;
    road.load = save;
    if (!RoadControls::Prepare(road, error)) return false;
    std::ifstream padFile(padPath);
    std::stringstream pad;
    pad << padFile.rdbuf();
    if (!PadControl::LoadScript(pad.str(), error)) return false;
    if (!ResourceControl::LoadPack(pack)) {
        *error = std::string("no ") + pack + " on " + disc;
        return false;
    }
    return true;
}
