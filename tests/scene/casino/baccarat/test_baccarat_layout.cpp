#include <gtest/gtest.h>

#include <string>

#include "scene/casino/baccarat/BaccaratCseObjFactory.h"
#include "tests/scene/casino/common/casino_test_env.h"
#include "tests/scene/casino/common/layout_source.h"

namespace {

class BaccaratLayout : public casino_test::CleanHost {};

// Every key the bet-board objects play names an animation of their node in
// the layout source; the chip stacks are only shown or hidden.
TEST_F(BaccaratLayout, EveryAnimationKeyNamesAnAnimationOfItsNode) {
    casino_test::IdScene scene{111};
    casino_test::BareResource resource{&scene};
    resource.Build();
    BaccaratCseObjFactory factory;
    factory.Init(&resource);
    const auto board = casino_test::ReadLayoutSource("baccarat_board.layout");
    for (int i = 0; i < BaccaratCseObjFactory::kObjectCount; ++i) {
        CasinoCSEObj* object = factory.GetObject(i);
        ASSERT_NE(object, nullptr);
        ASSERT_EQ(object->animationKeys.size(), 3u);
        const bool stack = i >= 17;
        EXPECT_EQ(object->animationKeys[0] == 0, stack) << "object " << i;
        casino_test::ExpectKeysOfItsNode(*object, board, "object " + std::to_string(i));
    }
    factory.Release();
}

}  // namespace
