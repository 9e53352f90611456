/*
 * Carries player state records between the consoles of a session and translates player numbers on
 * the way. Update first marks members who left, then hands the arrived records, copied and
 * renumbered, to their companion slots, and sends the local record last. PlayerNumberOf and
 * MemberOf are inverses for valid seats; since every console calls itself 4, a record's bits name
 * the wrong players until RenumberPlayers has run.
 */
#include "scene/city/ai/CityNetworkExchange.h"

#include <cstring>

#include "host/Adhoc.h"
#include "host/NetExchange.h"
#include "scene/city/ai/CityNetworkDataManager.h"
#include "scene/city/character/CompanionManager.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {

namespace {
constexpr int kPlayers = 4;
constexpr int kLocalNumber = 4;
}  // namespace

int CityNetworkExchange::PlayerNumberOf(int member, int viewer) {
    if (member < 0 || member >= kPlayers || viewer < 0 || viewer >= kPlayers) return 0;
    if (member == viewer) return kLocalNumber;
    // From seat 2, members 0, 1, 2 and 3 become 1, 2, 4 and 3: those after the viewer close the
    // gap it leaves.
    return member < viewer ? member + 1 : member;
}

int CityNetworkExchange::MemberOf(int number, int viewer) {
    if (number < 1 || number > kPlayers || viewer < 0 || viewer >= kPlayers) return -1;
    if (number == kLocalNumber) return viewer;
    return number - 1 < viewer ? number - 1 : number;
}

void CityNetworkExchange::RenumberPlayers(uint8_t* record, int sender, int viewer) {
    uint8_t status[kPlayers];
    // Old and new places overlap, so the bytes are moved from a copy.
    std::memcpy(status, record + CityNetworkDataManager::kStatusBytes, kPlayers);
    std::memset(record + CityNetworkDataManager::kStatusBytes, 0, kPlayers);
    for (int n = 1; n <= kPlayers; ++n) {
        const int to = PlayerNumberOf(MemberOf(n, sender), viewer);
        if (to) record[CityNetworkDataManager::kStatusBytes + uint32_t(to - 1)] = status[n - 1];
    }
    // Byte 8 is the forced state, not a set of players.
    for (int pos = 0; pos < CityNetworkDataManager::kForcedStateFlag; ++pos) {
        uint8_t& flags = record[CityNetworkDataManager::kPositionFlags + uint32_t(pos)];
        uint8_t moved = 0;
        for (int n = 1; n <= kPlayers; ++n) {
            if (!(flags & (1u << (n - 1)))) continue;
            // Sender 0 seen from seat 2: 0b1001 holds the sender's numbers 1 and 4, which are
            // members 1 and 0 and here numbers 2 and 1, giving 0b0011.
            const int to = PlayerNumberOf(MemberOf(n, sender), viewer);
            if (to) moved = uint8_t(moved | (1u << (to - 1)));
        }
        flags = moved;
    }
}

void CityNetworkExchange::Start() {
    GetNetGameState()->StartExchange(kChannel, int(CityNetworkDataManager::kRecordSize), kPlayers, 0,
                                     NetExchange::MemberCount(), 0);
}

void CityNetworkExchange::Update(CityNetworkDataManager* own, CompanionManager* companions) {
    if (!own || !companions) return;
    NetGameState* state = GetNetGameState();
    const int me = NetExchange::OwnMember();
    // Handled before the records, so the gone test below already skips the last record of a member
    // who has just left.
    if (const uint32_t left = state->LeftMembers()) {
        for (int m = 0; m < kPlayers; ++m) {
            if (m == me || !(left & (1u << m))) continue;
            if (CityNetworkDataManager* r = companions->GetNetRecord(PlayerNumberOf(m, me) - 1)) r->SetPresent(false);
        }
        state->ClearLeftMembers();
    }
    const bool came = NetExchange::HasRecords();
    for (int m = 0; came && m < NetExchange::MemberCount() && m < kPlayers; ++m) {
        const uint8_t* latest = m == me ? nullptr : NetExchange::Record(m);
        if (!latest) continue;
        uint8_t record[CityNetworkDataManager::kRecordSize];
        // Renumbering works in place, so it is done on a copy and the exchange's record keeps the
        // sender's numbers.
        std::memcpy(record, latest, sizeof record);
        RenumberPlayers(record, m, me);
        const int slot = PlayerNumberOf(m, me) - 1;
        CityNetworkDataManager* peer = companions->GetNetRecord(slot);
        // The last record of a member that left stays readable: it would
        // bring the player back.
        if (peer && peer->IsGone()) continue;
        // Id and kind follow the session member, not the slot: member 3 seen from seat 0 has slot
        // 2, but id 1003 and kind 8.
        if (!peer) companions->AddNetworkPeer(slot, kPeerIdBase + m, kPeerKindBase + m);
        companions->ReceiveNetRecord(slot, record, sizeof record);
    }
    // Sent after reading: over the link the next read waits for the peer's
    // answer to this record, which keeps the runners in step.
    state->SendRecord(own->record, int(CityNetworkDataManager::kRecordSize), me, 0);
}

}  // namespace city
