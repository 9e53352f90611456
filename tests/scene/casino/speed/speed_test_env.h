// A Speed game on a resource with only the table's two configuration files:
// no layouts, so the displays have no objects and the mark closes the frame
// after it opens.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/Random.h"
#include "scene/casino/common/TrumpCard.h"
#include "scene/casino/speed/CasinoCpuSpeed.h"
#include "scene/casino/speed/SpeedGame.h"
#include "scene/casino/speed/SpeedHand.h"
#include "scene/casino/speed/SpeedPlayer.h"
#include "scene/casino/speed/SpeedTrumpDepth.h"
#include "tests/scene/casino/blackjack/table_test_env.h"

namespace speed_test {

class BareSpeedResource : public CasinoResource {
public:
    explicit BareSpeedResource(SceneCasino* scene) : CasinoResource(scene) {}
    AbstractCasinoCseObjFactory* GetGameCseFactory() override { return nullptr; }
    void InitTable() {}
};

// Cards fly 3000 px/s and turn in a few frames: a dealt card rests within
// a handful of frames.
inline const char kPositions[] =
    "pstock_x,400\npstock_y,200\nphand_x,100\nphand_y,200\ncstock_x,400\ncstock_y,20\n"
    "chand_x,100\nchand_y,20\nspeed,3000\nturn,0.25\nslot_dx,40\nrise,0.5\nsweep_x,0\nsweep_y,120\n"
    "pile0_x,200\npile0_y,110\npile1_x,260\npile1_y,110\n";
inline const char kCpuTable[] = "level,fast,move\n0,0.5,0.2\n1,0.3,0.1\n2,0.05,0.05\n";

class SpeedTable : public table_test::CleanHost {
protected:
    void SetUp() override {
        CleanHost::SetUp();
        GetRandom()->Seed(42);
        resource.reset(new table_test::BareTable<BareSpeedResource>(
            &scene, {{"speed_pos.csv", kPositions}, {"speed_cpu.csv", kCpuTable}}));
        resource->betInfo.minBet = 10;
        resource->betInfo.maxBet = 1000;
        resource->betInfo.SetPlayerChips(1000);
        game.reset(new SpeedGame);
        game->Init(resource.get());
        resource->betInfo.bet = 10;
    }
    void TearDown() override {
        game->Term();
        game.reset();
        resource.reset();
        CleanHost::TearDown();
    }
    void Step(uint32_t held = 0) {
        table_test::Frame(held);
        resource->Update();
        resource->commonCse.Update();  // the table state's part of the frame
        game->Update();
    }
    // Frames until the round is in `phase` (false after `limit` frames).
    bool RunTo(int phase, int limit = 600) {
        for (int i = 0; i < limit && game->phase != phase; ++i) Step();
        return game->phase == phase;
    }
    SpeedPlayer& Me() { return game->players[SpeedGame::kPlayer]; }
    SpeedPlayer& Cpu() { return game->players[SpeedGame::kOpponent]; }
    SpeedTrumpDepth& Pile(int i) { return game->piles[i]; }
    // A card of the deck given the number, as the top of field pile `i`
    // (the pile's own cards are replaced).
    TrumpCard* Card(int index, int number) {
        TrumpCard* c = game->deck->GetCard(unsigned(index));
        c->SetNumber(number);
        return c;
    }

    table_test::IdScene scene{112};
    std::unique_ptr<table_test::BareTable<BareSpeedResource>> resource;
    std::unique_ptr<SpeedGame> game;
};

}  // namespace speed_test
