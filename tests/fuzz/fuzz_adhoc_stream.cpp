// The ad hoc link's byte stream from a greeted host, then the host's end
// closing: unless a leave item came, its guest sees the link error (a host
// whose guest goes keeps its group and sees a member drop out instead).
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "host/Adhoc.h"
#include "host/AdhocLobby.h"
#include "hostcore/control/AdhocSocketControl.h"
#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/StandIn.h"
#include "tests/fuzz/FuzzTarget.h"

HS_FUZZ_TARGET(adhoc_stream) {
    // A socket pair holds this much without a reader.
    size = std::min<size_t>(size, 16 * 1024);
    StandIn::Reset();
    Console::Clear();
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) return 0;
    AdhocSocketControl::Attach(pair[0], 1, 0);
    AdhocSession* session = GetAdhocSession();
    session->BeginExchangeFrame();
    if (size && ::send(pair[1], data, size, MSG_NOSIGNAL) != ssize_t(size)) __builtin_trap();
    session->Poll();
    ::close(pair[1]);
    session->Poll();
    if (!NetLink::HasError() && std::find(data, data + size, uint8_t(3)) == data + size) __builtin_trap();
    AdhocSocketControl::Disconnect();
    return 0;
}
