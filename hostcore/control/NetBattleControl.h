// The network session's own fight set-ups.
#pragma once

namespace NetBattleControl {
// The street fight a network town's session arranged with the roaming enemy
// `enemyId`: the present players side by side in battle `battleId`, an ad
// hoc fight in network mode whose end hands back to the network mode. Every
// machine writes the same request.
void PrepareTownFight(int battleId, int enemyId);
}  // namespace NetBattleControl
