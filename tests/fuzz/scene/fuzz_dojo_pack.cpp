// The dojo on its resource pack (settings: the style, shop and move-demo
// tables; layouts, motions, textures, messages): any first menu, walked by
// the pad.
#include "host/GameData.h"
#include "host/PlayerData.h"
#include "host/PlayerMoney.h"
#include "scene/dojo/SceneDojo.h"
#include "tests/fuzz/scene/SceneFuzz.h"

HS_SCENE_FUZZ_TARGET(dojo_pack) {
    SceneFuzz::Input in;
    if (!SceneFuzz::Split(data, size, &in)) return 0;
    SceneFuzz::Start(in, 60);
    SetDojoExplained(PlayerDataPtr, uint8_t(in.padSeed >> 24));
    SetMoney(PlayerDataPtr, 5000);
    SceneFuzz::Run(new SceneDojo, {8, {in.param[0], in.param[1], 0}}, 60);
    return 0;
}
