// The town's share of the session's record exchange: each frame the local
// player's state record goes out, and every peer's latest record reaches the
// controller of that peer's companion slot (made on its first record).
#pragma once
#include <cstdint>

namespace city {
class CityNetworkDataManager;
class CompanionManager;

class CityNetworkExchange {
public:
    static constexpr int kChannel = 3;
    // The peers' characters: hostcore's network character objects 0-3
    // (figure entries 5-8) by session member.
    static constexpr int kPeerKindBase = 5;
    static constexpr int kPeerIdBase = 1000;

    // Each console numbers the players from its own seat: itself 4, the other
    // members 1-3 in member order (so a peer's number is its companion slot
    // + 1). Returns 0 for a member outside 0-3.
    static int PlayerNumberOf(int member, int viewer);
    // The member behind player `number` as `viewer` numbers them (-1: none).
    static int MemberOf(int number, int viewer);
    // A record's player bits (position flags 0-7, the status bytes) are the
    // sender's numbering: they are moved to the viewer's.
    static void RenumberPlayers(uint8_t* record, int sender, int viewer);

    // Joins the exchange with records of the state record's size.
    static void Start();
    // Hands what came to the peers' slots, then sends `own`'s record; a member
    // that left is marked gone.
    static void Update(CityNetworkDataManager* own, CompanionManager* companions);
};
}  // namespace city
