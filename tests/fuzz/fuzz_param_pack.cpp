// The game parameters (res/param.pack, a disc file) as their readers take
// them: the skill values and ability bases of the style table, the battle
// table of a death match, the item kinds and the excluded parts. A damaged
// pack or entry is reported, never read past.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/BattleSetup.h"
#include "host/GameData.h"
#include "host/ItemWindow.h"
#include "host/ParamTable.h"
#include "host/StyleTable.h"
#include "hostcore/control/ParamTableControl.h"
#include "hostcore/control/StandIn.h"
#include "tests/fuzz/FuzzTarget.h"

HS_FUZZ_TARGET(param_pack) {
    if (size > 1 << 18) return 0;
    StandIn::Reset();
    // An exact copy: a read past the end is the sanitizer's.
    ParamTableControl::SetPack(std::vector<uint8_t>(data, data + size));
    StyleTable* styles = GetStyleTable();
    styles->GetSkillValues();
    styles->GetAbilityBase(0, 1, 0);
    BattleRequest::SetupDeathMatch(BattleSetupPtr, 101, 35000, 1);
    BattleRequest::SetupDeathMatch(BattleSetupPtr, 101, 1, 0);
    for (int item : {1, 2, 100, 9999}) GetItemDefinition(item);
    const GameParameters* params = GetGameParameters();
    const uint8_t rows = GameParameters::ExcludedPartRowCount(params);
    const uint8_t columns = GameParameters::ExcludedPartColumnCount(params);
    for (uint8_t r = 0; r <= rows && r < 16; ++r)
        for (uint8_t c = 0; c <= columns && c < 16; ++c) GameParameters::ExcludedPart(params, r, c);
    return 0;
}
