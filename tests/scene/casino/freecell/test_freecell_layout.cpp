#include <string>

#include "scene/casino/freecell/FreecellCseObjFactory.h"
#include "tests/scene/casino/common/casino_test_env.h"
#include "tests/scene/casino/common/layout_source.h"

namespace {

class FreecellLayout : public casino_test::CleanHost {};

// Every key the FreeCell objects play names an animation of their node in
// the layout source, so no frame, cursor, arrow or prompt plays nothing.
TEST_F(FreecellLayout, EveryAnimationKeyNamesAnAnimationOfItsNode) {
    casino_test::IdScene scene{113};
    casino_test::BareResource resource{&scene};
    resource.Build();
    FreecellCseObjFactory factory;
    factory.Init(&resource);
    const auto table = casino_test::ReadLayoutSource("freecell_table.layout");
    const size_t counts[FreecellCseObjFactory::kObjectCount] = {3, 3, 3, 3, 3, 7, 3, 5};
    for (int i = 0; i < FreecellCseObjFactory::kObjectCount; ++i) {
        CasinoCSEObj* object = factory.GetObject(i);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(counts[i], object->animationKeys.size()) << "object " << i;
        casino_test::ExpectKeysOfItsNode(*object, table, "object " + std::to_string(i));
    }
    factory.Release();
}

}  // namespace
