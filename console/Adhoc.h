// Stand-in for the console's ad hoc wireless libraries: simulated consoles
// ("nodes") in one process that join groups, see each other in peer lists,
// match two by two and stream bytes over peer-to-peer sockets. A thread acts
// for the node it is bound to (node 0 unless bound). Library callbacks are
// delivered on the owning node's thread when it next reads its peer list
// (the applications read it every frame while linked).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace console {

constexpr int kAdhocMaxNodes = 4;
enum : int {
    kAdhocErrorNotInit = int(0x80410B02),
    kAdhocErrorBusy = int(0x80410B03),
    kAdhocErrorTimeout = int(0x80410715),
    kAdhocErrorNoSocket = int(0x80410708),
    kAdhocErrorClosed = int(0x80410718),
    kAdhocErrorNoPeer = int(0x8041070B),
};

struct AdhocProduct {
    uint32_t type;
    char code[9];
};
struct AdhocPeerInfo {
    char nickname[128];
    uint8_t mac[6];
    uint64_t lastSeen;  // system time in microseconds
};
struct AdhocMember {
    uint8_t mac[6];
};

using AdhocctlHandler = void (*)(int event, int error, void* arg);
using AdhocMatchingHandler = void (*)(int id, int event, const uint8_t* mac, int length, const void* data);

#include "console/AdhocCalls.inc"

namespace control {
// The calling thread acts for `node` from now on (0..kAdhocMaxNodes-1).
void AdhocBindThread(int node);
int AdhocThreadNode();
// A node's identity: MAC 02:00:00:00:00:<node+1>, nickname "node<n>" unless set.
void AdhocSetNickname(int node, const char* nickname);
void AdhocSetPsid(int node, const uint8_t* psid16);
// A node that goes quiet stops refreshing its last-seen time.
void AdhocSetQuiet(int node, bool quiet);
// The lengths of every PTP send call, in order, and a clear.
std::vector<int> AdhocSentPieces();
// Group names nodes connected to, in order.
std::vector<std::string> AdhocConnectedGroups();
void ResetAdhoc();
// Nodes of several processes (console/AdhocLink.cpp): the hosting process
// keeps the node table and serves the others on a local socket at `path`; a
// joining process acts as `node` (1..kAdhocMaxNodes-1) in the host's table,
// waiting up to `seconds` for the host. Close ends both roles.
bool AdhocLinkHost(const std::string& path, std::string* error);
bool AdhocLinkJoin(int node, const std::string& path, double seconds, std::string* error);
void AdhocLinkClose();
// Waits until every console of the link is here too: the host and each node
// that has joined it (at least one), at most `seconds` of real time; false
// when they were not all there by then. Without a link, true at once.
// Consoles driven by scripts start their real time together this way.
bool AdhocLinkMeet(double seconds);
// One request of a joined node 1 (call and arguments, without the size),
// answered on the calling thread; false when it breaks a bound. For fuzzing:
// the stream's parser without sockets.
bool AdhocLinkServeRequest(const uint8_t* request, size_t size, std::vector<uint8_t>* answer);
}  // namespace control

}  // namespace console
