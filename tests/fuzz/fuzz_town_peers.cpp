// The runner's scripted town peers (--town-peers FILE) on arbitrary text: a
// script is loaded whole or refused naming its line, and a loaded one is
// delivered frame by frame without a record or word past its size.
#include <cstddef>
#include <cstdint>
#include <string>

#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/StandIn.h"
#include "hostcore/control/TownPeersControl.h"
#include "tests/fuzz/FuzzTarget.h"

HS_FUZZ_TARGET(town_peers) {
    if (size > (1u << 18)) return 0;
    StandIn::Reset();
    Console::Clear();
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    if (!TownPeersControl::Load(text, &error)) {
        if (error.rfind("line ", 0) != 0) __builtin_trap();
        return 0;
    }
    const int consoles = TownPeersControl::Consoles();
    if (consoles != 0 && (consoles < 2 || consoles > 4)) __builtin_trap();
    for (uint32_t frame : {0u, 1u, 2u, 60u, 61u, 1000u, 0x7FFFFFFFu}) TownPeersControl::Deliver(frame);
    return 0;
}
