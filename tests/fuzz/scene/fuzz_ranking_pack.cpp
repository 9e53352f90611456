// The fight-ranking board on its resource pack (layouts, textures, the prize
// lists) and its ranking records (the bytes after the pack): any list, won or
// lost, shown and settled.
#include <algorithm>
#include <cstring>

#include "host/BattleSetup.h"
#include "host/GameData.h"
#include "host/PlayRecords.h"
#include "host/PlayerMoney.h"
#include "scene/ranking/SceneRanking.h"
#include "tests/fuzz/scene/SceneFuzz.h"

HS_SCENE_FUZZ_TARGET(ranking_pack) {
    SceneFuzz::Input in;
    if (!SceneFuzz::Split(data, size, &in)) return 0;
    SceneFuzz::Start(in, 60);
    using namespace DefendRanking;
    const size_t records = size_t(kLists) * kRecordSize;
    if (!in.tail.empty())
        std::memcpy(PlayRecordsPtr->Bytes(kBlock, records), in.tail.data(), std::min(in.tail.size(), records));
    SetMoney(PlayerDataPtr, 500000);
    BattleSetupPtr->SetS32(BattleSetup::kModeWord, in.param[1] & 1);
    SceneRanking* scene = new SceneRanking;
    SceneFuzz::Run(scene, {152, {in.param[0], 0, 0}}, 60);
    return 0;
}
