// Two simulated consoles on one ad hoc group, each run by a thread of its own
// bound to its node; helpers pump a node's events as its frames would.
#pragma once
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "OsFixture.h"
#include "console/Adhoc.h"
#include "zekos/src/osadhoc.h"

struct AdhocNodes {
    // Runs both nodes' bodies at once and waits for both.
    static void RunNodes(const std::function<void()>& node0, const std::function<void()>& node1) {
        std::thread a([&] {
            console::control::AdhocBindThread(0);
            node0();
        });
        std::thread b([&] {
            console::control::AdhocBindThread(1);
            node1();
        });
        a.join();
        b.join();
    }
    static void Join(const char* group) {
        ASSERT_EQ(osAdhocInit(), 1);
        ASSERT_GE(osAdhocStart("QTVR40817"), 0);
        osAdhocAddHandler();
        osAdhocSetGroupName(group);
        ASSERT_GE(osAdhocConnect(), 0);
    }
    static void Leave() {
        osAdhocMatchingStop();
        osAdhocDisconnect();
        osAdhocDelHandler();
        osAdhocStop();
        osAdhocTerm();
    }
    // Frames until an event of `kind` arrives (other events are released); false after `frames`.
    static bool AwaitEvent(uint32_t kind, uint8_t* data = nullptr, int* length = nullptr, int frames = 20000) {
        for (int f = 0; f < frames; ++f) {
            osAdhocUpdatePeerList();
            osAdhocEventLock();
            for (AdhocEvent* e = osAdhocEventPeek(); e; e = osAdhocEventPeek()) {
                bool hit = osAdhocEventGetKind(e) == kind;
                if (hit && data && length) *length = osAdhocEventGetData(e, data, 64);
                osAdhocEventRelease(e);
                if (hit) {
                    osAdhocEventUnlock();
                    return true;
                }
            }
            osAdhocEventUnlock();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    static bool AwaitPeers(int count, int frames = 20000) {
        for (int f = 0; f < frames; ++f) {
            osAdhocUpdatePeerList();
            if (osAdhocPeerCount() == count) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    static std::vector<uint8_t> PeerMac(int node) { return {0x02, 0, 0, 0, 0, uint8_t(node + 1)}; }
};

class AdhocTest : public OsTest, public AdhocNodes {};
