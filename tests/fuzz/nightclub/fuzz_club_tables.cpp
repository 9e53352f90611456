// The club's tuning tables ("INFO") and the club record's start entry on
// arbitrary bytes: a damaged table is refused, every lookup stays inside its
// table, and the start entry fills at most the record's own fields.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/ClubState.h"
#include "host/GameData.h"
#include "host/NameHash.h"
#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/GameDataControl.h"
#include "hostcore/control/ResourceControl.h"
#include "scene/nightclub/NightclubGame.h"
#include "scene/nightclub/NightclubTables.h"
#include "tests/fuzz/FuzzTarget.h"

HS_FUZZ_TARGET(club_tables) {
    Console::Clear();
    ResourceControl::Clear();
    GameDataControl::Reset();
    if (size < 1) return 0;
    // The first byte picks the hostess and venue, the rest is the entry.
    const std::vector<uint8_t> entry(data + 1, data + size);
    ResourceControl::Add(HashName("INFO"), entry.data(), uint32_t(entry.size()));
    ResourceControl::Add(HashName("CLUB_START"), entry.data(), uint32_t(entry.size()));
    uint8_t* visit = ClubState::GetVisit(ClubStatePtr);
    visit[ClubState::kVisitHostess] = uint8_t(data[0] % 8);
    visit[ClubState::kVisitVenue] = uint8_t(data[0] >> 3 & 3);

    NightclubGame game;
    NightclubTables tables(&game);
    tables.Load();
    for (int item : {-1, 0, 101, 200, 650}) {
        tables.GetPreference(item);
        tables.GetPresentPreference(item);
        tables.IsPresent(item);
    }
    tables.GetFavouriteItem();
    tables.GetSeatCharge();
    tables.GetHostessCharge();
    for (int n = -1; n < 24; ++n) {
        tables.GetPraiseValue(n);
        tables.GetPraiseOrderValue(uint32_t(n) & 7, n);
        tables.GetConst(uint32_t(n));
    }
    for (uint32_t topic : {4096u, 0x10000u, 0x20000u, 0x100000u, 0x200000u}) tables.IsStoryMarked(topic);
    tables.FindBackground();
    tables.Unload();
    return 0;
}
