// The network mode's menus on their resource pack (layouts, textures,
// motions) and the network board the ranking and informant pages list (the
// bytes after the pack), on any page, linked or alone.
#include <algorithm>
#include <cstring>

#include "host/Adhoc.h"
#include "host/AdhocLobby.h"
#include "host/GameData.h"
#include "host/NetBoard.h"
#include "host/NetState.h"
#include "scene/net/SceneNetMode.h"
#include "tests/fuzz/scene/SceneFuzz.h"

HS_SCENE_FUZZ_TARGET(net_pack) {
    SceneFuzz::Input in;
    if (!SceneFuzz::Split(data, size, &in)) return 0;
    SceneFuzz::Start(in, 60);
    if (uint8_t* board = NetBoard::Get())
        if (!in.tail.empty()) std::memcpy(board, in.tail.data(), std::min(in.tail.size(), NetBoard::kSize));
    if (in.param[1] & 1) {
        GetNetLink()->inUse = 1;
        NetStatePtr->SetS32(NetState::kOwnPlayerWord, in.param[1] >> 1 & 1);
        NetGameState* s = GetNetGameState();
        s->SetU8(NetGameState::kNetworkModeByte, 1);
        s->SetS32(NetGameState::kPeerCountWord, 2);
        s->SetS32(NetGameState::kOwnPlayerWord, in.param[1] >> 1 & 1);
    }
    const int page = in.param[0];
    SceneFuzz::Run(new SceneNetMode(page), {1010, {page, 0, 0}}, 60);
    return 0;
}
