#include "host/BattleSetup.h"

#include "host/Trace.h"

namespace BattleSetup {
void BeginBattle(GameRecord* setup, int battleId) {
    HOST_CALL(battleId);
    setup->SetS32(kCurrentBattle, battleId);
    setup->SetU8(kBattleRunning, 1);
}

void EndBattle(GameRecord* setup) {
    HOST_CALL(setup->S32(kCurrentBattle));
    setup->SetU8(kBattleRunning, 0);
}
}  // namespace BattleSetup

namespace BattleRequest {
bool Test(GameRecord* setup, int origin) {
    bool pass = setup->U8(BattleSetup::kRequestValid) != 0 && setup->S32(BattleSetup::kRequestOrigin) == origin;
    return HOST_RETURN(pass, origin);
}

bool HasFlag(GameRecord* setup, uint32_t flag) { return (setup->U32(BattleSetup::kRequestFlags) & flag) != 0; }

bool BlocksPause(GameRecord* setup) {
    return HOST_RETURN(setup->U8(BattleSetup::kRequestNoPause) != 0);
}
}  // namespace BattleRequest
