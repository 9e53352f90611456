// Pack entries the battle reads are outside input: every reader must take any
// bytes, keep within them, and answer its queries without reading outside.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "hostcore/control/ConsoleControl.h"
#include "scene/battle/BattleParameterTable.h"
#include "scene/battle/crowd/BattleCrowdPlacement.h"
#include "scene/battle/stage/BattleStageLayout.h"
#include "tests/fuzz/FuzzTarget.h"

HS_FUZZ_TARGET(battle_records) {
    // The console keeps what every input reported: left to grow, each run
    // would end with more blocks than it began with, and libFuzzer would
    // take that for a leak and search the whole heap after nearly every run.
    Console::Clear();
    if (size < 1) return 0;
    // A copy of exactly the entry's size, so any read past it is caught.
    std::vector<uint8_t> entry(data + 1, data + size);
    const void* p = entry.empty() ? nullptr : entry.data();
    const uint32_t n = uint32_t(entry.size());
    switch (data[0] % 3) {
        case 0: {
            BattleStageLayout layout;
            layout.Load(p, n);
            layout.GetScreenSetting();
            layout.GetOpeningCameraSpeed();
            layout.GetHappenYaw();
            layout.GetEntryBlock();
            layout.GetPlayerBaseCount();
            layout.GetEnemyBaseCount();
            layout.GetEntryPointCount();
            layout.GetWeaponCount(false);
            layout.GetWeaponCount(true);
            layout.Unload();
            break;
        }
        case 1: {
            BattleCrowdPlacement placement;
            placement.Load(p, n);
            for (int l = 0; l < CrowdPlacementSet::kLists; ++l)
                for (uint32_t i = 0; i <= placement.ModelCount(l) && i < 64; ++i) placement.Model(l, i);
            for (int level = -1; level <= CrowdPlacementSet::kLevels; ++level)
                placement.ThrowChance(level), placement.PinionChance(level);
            for (uint32_t g = 0; g <= placement.GroupCount() && g < 64; ++g)
                for (uint32_t i = 0; i <= placement.GroupSize(g) && i < 64; ++i) placement.GroupSpot(g, i);
            for (uint32_t i = 0; i <= placement.GuestSpotCount() && i < 64; ++i) placement.GuestSpot(i);
            for (uint32_t i = 0; i <= placement.GuestRowCount() && i < 64; ++i) placement.GuestRow(i);
            placement.Unload();
            break;
        }
        case 2: {
            uint8_t table[720];
            BattleParameterTable::Load(table, p, n);
            break;
        }
    }
    return 0;
}
