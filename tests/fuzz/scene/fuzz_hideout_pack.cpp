// The hideout on its resource pack (settings: the menus' record tables;
// layouts, textures, motions, messages): any first menu and cursor, walked by
// the pad, with a few suits owned.
#include "host/GameData.h"
#include "host/ItemStore.h"
#include "host/PlayerMoney.h"
#include "scene/hideout/SceneHideout.h"
#include "tests/fuzz/scene/SceneFuzz.h"

HS_SCENE_FUZZ_TARGET(hideout_pack) {
    SceneFuzz::Input in;
    if (!SceneFuzz::Split(data, size, &in)) return 0;
    SceneFuzz::Start(in, 60);
    ItemStore::SetCount(ItemStorePtr, 900, 1);
    ItemStore::SetCount(ItemStorePtr, 901, 1);
    SetMoney(PlayerDataPtr, 5000);
    SceneFuzz::Run(new SceneHideout, {7, {in.param[0], in.param[1] & 0xFF, in.param[1] >> 8}}, 60);
    return 0;
}
