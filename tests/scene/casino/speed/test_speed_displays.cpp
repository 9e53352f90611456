#include <memory>

#include "scene/casino/common/CasinoCSEObj.h"
#include "scene/casino/speed/SpeedCseObjFactory.h"
#include "scene/casino/speed/SpeedResource.h"
#include "scene/casino/speed/SpeedValueFrame.h"
#include "speed_test_env.h"

namespace {

// The Speed resource with its layout objects (on an empty layout, whose
// nodes the stand-in makes as they are asked for).
class SpeedStockDigits : public table_test::CleanHost {
protected:
    void SetUp() override {
        CleanHost::SetUp();
        resource.reset(new table_test::BareTable<SpeedResource>(
            &scene, {{"speed_pos.csv", speed_test::kPositions}, {"speed_cpu.csv", speed_test::kCpuTable}}));
        game.reset(new SpeedGame);
        game->Init(resource.get());
    }
    void TearDown() override {
        game->Term();
        game.reset();
        resource.reset();
        CleanHost::TearDown();
    }
    CasinoCSEObj* Object(int i) { return resource->GetCseFactory()->GetObject(i); }

    table_test::IdScene scene{112};
    std::unique_ptr<table_test::BareTable<SpeedResource>> resource;
    std::unique_ptr<SpeedGame> game;
};

// A stock of 10 or more shows tens and units; below 10 the single digit,
// also 0 for an empty stock. Objects: the opponent's tens, single and units
// are 1, 2, 3; the player's 5, 6, 7.
TEST_F(SpeedStockDigits, TwoDigitsFromTenAndOneBelow) {
    struct Case {
        int stock;
        bool single;
        float tens, units, one;
    };
    const Case cases[] = {{26, false, 2, 6, 0}, {10, false, 1, 0, 0}, {9, true, 0, 0, 9}, {0, true, 0, 0, 0}};
    for (int side : {SpeedGame::kPlayer, SpeedGame::kOpponent}) {
        const int first = side == SpeedGame::kPlayer ? 5 : 1;
        SpeedPlayer& p = game->players[side];
        ASSERT_EQ(26, p.stock->GetCount());
        for (const Case& c : cases) {
            while (p.stock->GetCount() > c.stock) p.stock->Pop();
            game->stockFrame->Draw();
            CasinoCSEObj* tens = Object(first);
            CasinoCSEObj* one = Object(first + 1);
            CasinoCSEObj* units = Object(first + 2);
            ASSERT_NE(tens->part, nullptr);
            EXPECT_EQ(!c.single, tens->visible) << c.stock;
            EXPECT_EQ(!c.single, units->visible) << c.stock;
            EXPECT_EQ(c.single, one->visible) << c.stock;
            if (c.single) {
                EXPECT_FLOAT_EQ(c.one, one->part->Frame()) << c.stock;
            } else {
                EXPECT_FLOAT_EQ(c.tens, tens->part->Frame()) << c.stock;
                EXPECT_FLOAT_EQ(c.units, units->part->Frame()) << c.stock;
            }
        }
    }
}

}  // namespace
