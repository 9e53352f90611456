/*
 * Keeps one shared link object whose flags are set, read and cleared through a pointer that may be
 * null; a module reset assigns a fresh object over it, so pointers already handed out stay usable.
 */
#include "host/NetCityLink.h"

#include "host/Trace.h"
#include "hostcore/StandInModule.h"

NetCityLink* GetNetCityLink() {
    static NetCityLink link;
    return &link;
}

void NetCityLink::SceneEntered(NetCityLink* link) {
    HOST_CALL();
    if (link) link->entered = 1;
}

void NetCityLink::SetPack(NetCityLink* link, const PackReader* reader) {
    HOST_CALL(reader != nullptr);
    // Only the pointer is kept, so the reader has to outlive its use through the link.
    if (link) link->pack = reader;
}

bool NetCityLink::IsTriggerLocked(NetCityLink* link) { return link && link->triggerLocked; }

void NetCityLink::ReleaseTrigger(NetCityLink* link) {
    HOST_CALL();
    if (link) link->triggerLocked = 0;
}

namespace {
void ResetLink() { *GetNetCityLink() = NetCityLink(); }
StandIn::Module g_netCityLinkModule("NetCityLink", &ResetLink);
}  // namespace
