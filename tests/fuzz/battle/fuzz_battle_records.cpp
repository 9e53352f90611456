// Pack entries the battle reads are outside input: every reader must take any
// bytes, keep within them, and answer its queries without reading outside.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "scene/battle/BattleParameterTable.h"
#include "scene/battle/crowd/BattleCrowdPlacement.h"
#include "scene/battle/stage/BattleStageLayout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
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
            for (int t = 0; t < BattleCrowdPlacement::kTableCount; ++t) {
                uint32_t count = placement.Count(t);
                for (uint32_t i = 0; i < count && i < 64; ++i) placement.Word(t, i, 2);
                placement.Word(t, count, 0);
            }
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
