#include "host/PlayerMoney.h"

#include "host/GameData.h"
#include "host/Trace.h"

int GetMoney(GameRecord* player) { return player ? player->S32(PlayerMoney::kMoney) : 0; }

void SetMoney(GameRecord* player, int money) {
    HOST_CALL(money);
    if (player) player->SetS32(PlayerMoney::kMoney, money);
}
