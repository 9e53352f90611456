// The network session's link to the town: told when the town is entered and
// which common pack it reads, and holding the shared script trigger that one
// player at a time may publish.
#pragma once
#include <cstdint>

class PackReader;

class NetCityLink {
public:
    static void SceneEntered(NetCityLink* link);
    // The town's common data, for the session's own look-ups (null: none).
    static void SetPack(NetCityLink* link, const PackReader* reader);
    // A published trigger is locked while the peers still run its script.
    static bool IsTriggerLocked(NetCityLink* link);
    static void ReleaseTrigger(NetCityLink* link);

    const PackReader* pack = nullptr;
    uint8_t entered = 0;
    uint8_t triggerLocked = 0;
};
NetCityLink* GetNetCityLink();
