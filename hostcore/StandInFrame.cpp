#include "hostcore/control/StandIn.h"

#include "host/Trace.h"
#include "hostcore/control/AdhocSocketControl.h"
#include "hostcore/control/FrameClockControl.h"
#include "hostcore/control/GameMenuControl.h"
#include "hostcore/control/KernelControl.h"
#include "hostcore/control/MessageWindowControl.h"
#include "hostcore/control/PadControl.h"
#include "hostcore/control/ResourceControl.h"
#include "hostcore/control/SaveDataDialogControl.h"
#include "hostcore/control/TraceControl.h"
#include "hostcore/control/TownPeersControl.h"

namespace StandIn {
void BeginFrame(uint32_t frame) {
    // Every frame of hostcore's loop ends in a vertical-blank wait that hands
    // the rest of the frame to the other threads, also in frames where the
    // scene itself waits for nothing: a movie's reader keeps filling while
    // the scene waits for it to buffer, however busy the machine.
    KernelControl::SettleThreads(1);
    FrameClockControl::Advance();
    PadControl::ApplyScriptFrame(frame);
    MessageWindowControl::FrameUpdate();
    GameMenuControl::FrameUpdate();
    SaveDataDialogControl::FrameUpdate();
    ResourceControl::FrameUpdate();
    HostTrace::BeginFrame(frame);
    TownPeersControl::Deliver(frame);
    AdhocSocketControl::BeginFrame();
}
}  // namespace StandIn
