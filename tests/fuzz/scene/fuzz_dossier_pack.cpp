// The dossier overlay on its resource pack: the background id list, the
// layouts and the texture packs it copies and reads, for a street enemy or a
// boss on any stage.
#include "host/BattleSetup.h"
#include "host/GameData.h"
#include "scene/dossier/SceneDossier.h"
#include "tests/fuzz/scene/SceneFuzz.h"

HS_SCENE_FUZZ_TARGET(dossier_pack) {
    SceneFuzz::Input in;
    if (!SceneFuzz::Split(data, size, &in)) return 0;
    SceneFuzz::Start(in, 40);
    BattleSetupPtr->SetS32(BattleSetup::kStage, in.param[1]);
    // The first parameter picks a street enemy (0) or boss (1..12), or any id.
    const int32_t enemy = in.param[0] >= 0 && in.param[0] <= 12 ? 10000 + in.param[0] : in.param[0];
    SceneFuzz::Run(new SceneDossier, {153, {enemy, 0, 0}}, 40);
    return 0;
}
