// Records from a peer of a mahjong network session: any bytes in member 1's
// 180-byte records must be refused or queued as checked packets, never read
// or written outside the area, and never overfill the receive ring.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "host/GameData.h"
#include "hostcore/control/NetExchangeControl.h"
#include "hostcore/control/StandIn.h"
#include "scene/tilehall/parlour/mj_net_game.h"
#include "tests/fuzz/FuzzTarget.h"

HS_FUZZ_TARGET(mj_net_record) {
    const size_t record = MahjongNetRecord::kSize;
    if (size > 16 * record) return 0;
    StandIn::Reset();
    NetExchangeControl::Open(2);
    MahjongNetGame::Initialize();
    for (size_t off = 0; off < size; off += record) {
        const size_t n = size - off < record ? size - off : record;
        NetExchangeControl::Tamper(1, 0, data + off, static_cast<int>(n));
        NetExchangeControl::Deliver();
        MahjongNetGame::Update();
    }
    MahjongNetQue ring(MahjongNetArea::kRecvQue);
    if (ring.Count() > 255) std::abort();
    while (const MahjongPacket* p = mj_MahjongNetGame_RecvGet()) {
        if (p->aid != 1) std::abort();  // the carrier, whatever the bytes said
        if (p->type == MJ_PACKET_SEED || p->type == MJ_PACKET_NONE || p->type > MJ_PACKET_GUEST_ENTER) std::abort();
        if (p->type == MJ_PACKET_MOVE && p->pos != 1) std::abort();
    }
    return 0;
}
