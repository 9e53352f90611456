// The cat cafe on its resource pack (places, payment and display tables,
// character lists, models and motions), with any number of cats, stayed in
// and left.
#include "host/CatLounge.h"
#include "host/GameData.h"
#include "host/PlayerMoney.h"
#include "scene/catlounge/SceneCatlounge.h"
#include "tests/fuzz/scene/SceneFuzz.h"

HS_SCENE_FUZZ_TARGET(catlounge_pack) {
    SceneFuzz::Input in;
    if (!SceneFuzz::Split(data, size, &in)) return 0;
    SceneFuzz::Start(in, 60);
    CatLoungePtr->SetS32(CatLounge::kCount, in.param[0]);
    SetMoney(PlayerDataPtr, 500);
    CatLounge::ResetStayTime(CatLoungePtr);
    SceneFuzz::Run(new SceneCatlounge, {220, {in.param[1], 0, 0}}, 60);
    return 0;
}
