// The books on their resource pack (the job archive: layouts, the page and
// profile parameter files): the target book of any district or the profile
// book of any title, leafed through.
#include "scene/book/hitman/SceneHitmanBook.h"
#include "scene/book/profile/SceneProfileBook.h"
#include "tests/fuzz/scene/SceneFuzz.h"

HS_SCENE_FUZZ_TARGET(book_pack) {
    SceneFuzz::Input in;
    if (!SceneFuzz::Split(data, size, &in)) return 0;
    SceneFuzz::Start(in, 60);
    if (in.padSeed >> 31)
        SceneFuzz::Run(new SceneProfileBook, {211, {in.param[0], in.param[1], 0}}, 60);
    else
        SceneFuzz::Run(new SceneHitmanBook, {210, {in.param[0], in.param[1], 0}}, 60);
    return 0;
}
