// The poker tests' table: a clean stand-in, a bare resource for scene 114
// with the table's amounts, the player's chips in the player record, and a
// cast written as the "poker_cpu.xml" layout from a short description.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "host/GameData.h"
#include "host/PlayerMoney.h"
#include "host/Random.h"
#include "scene/casino/poker/PokerGame.h"
#include "tests/scene/casino/common/casino_test_env.h"

namespace poker_test {

struct Character {
    std::string name;
    int chips;
    int leaveType;
    // Every row's six cells alike unless rows is given.
    int cell = 0;
    std::vector<std::array<int, 6>> rows = {};
};

// Betting types: 0 check/call, 1 bet/raise, 2 fold.
inline const std::vector<Character> kCallers = {
    {"GZ5_0100", 1000, 4, 0}, {"GZ5_0101", 1000, 4, 0}, {"GZ5_0102", 1000, 4, 0}};
inline const std::vector<Character> kFolders = {
    {"GZ5_0100", 1000, 4, 2}, {"GZ5_0101", 1000, 4, 2}, {"GZ5_0102", 1000, 4, 2}};

inline std::string CastXml(const std::vector<Character>& cast) {
    std::string xml = "<poker_cpu>\n";
    for (const Character& c : cast) {
        xml += "<cpu><name>" + c.name + "</name><chips>" + std::to_string(c.chips) + "</chips><leave>" +
               std::to_string(c.leaveType) + "</leave>";
        for (int r = 0; r < 8; ++r) {
            xml += "<row>";
            for (int col = 0; col < 6; ++col) {
                const int v = c.rows.empty() ? c.cell : c.rows[size_t(r)][size_t(col)];
                xml += "<c>" + std::to_string(v) + "</c>";
            }
            xml += "</row>";
        }
        xml += "</cpu>\n";
    }
    return xml + "</poker_cpu>\n";
}

class PokerTable : public casino_test::CleanHost {
protected:
    void SetUp() override {
        CleanHost::SetUp();
        resource.Build();
        resource.betInfo.ante = 100;
        resource.betInfo.raise = 100;
        resource.betInfo.raise2 = 200;
        resource.betInfo.SetPlayerChips(5000);
        GetRandomGenerator()->Seed(7);
    }
    void TearDown() override {
        if (started) game.Term();
        CleanHost::TearDown();
    }
    // The game on the table with `cast` seated (the bare resource has no
    // configuration pack, so the cast is loaded from its text).
    void Start(const std::vector<Character>& cast) {
        game.Init(&resource);
        started = true;
        const std::string xml = CastXml(cast);
        ASSERT_TRUE(game.cpu->LoadTable(xml.data(), uint32_t(xml.size())));
        game.refused = false;
        // Nor a position table: the discards fade at the sample table's rate.
        for (int k = 0; k < 3; ++k) game.cpuSeats[k].fadeRate = 510.0f;
        game.StartRound();
        SeatCast();
    }
    // Empty seats filled from the cast, as the hand's first phases do.
    void SeatCast() {
        game.cpu->FillSeats(game.cpuSeats);
        for (int k = 0; k < 3; ++k)
            if (game.cpuSeats[k].character) game.cpuSeats[k].seated = true;
    }
    // Every seat's ante at the table's level.
    void CollectAnte() {
        game.betRecord->betLevel = resource.betInfo.ante;
        for (int s = 0; s < 4; ++s) game.PayAnte(s);
    }
    // Five cards to each seat, the human seat first, the item's deck first;
    // every hand scored.
    void Deal() {
        game.ApplyItem();
        for (int round = 0; round < 5; ++round)
            for (int s = 0; s < 4; ++s) game.Seat(s).DealCard(game.DrawNextCard());
        game.FinishDeal();
        for (int s = 0; s < 4; ++s) game.Seat(s).Evaluate();
    }
    // Seat `seat`'s own draw played frame by frame until it is done.
    void RunSeatDraw(AbstractPokerPlayerSet& seat) {
        for (int guard = 0; guard < 600 && !seat.done; ++guard) {
            casino_test::Frame();
            seat.Update();
        }
        ASSERT_TRUE(seat.done);
    }
    int Chips() const { return resource.betInfo.GetPlayerChips(); }

    casino_test::IdScene scene{114};
    casino_test::BareResource resource{&scene};
    PokerGame game;
    bool started = false;
};

}  // namespace poker_test
