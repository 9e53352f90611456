// A hand in progress set up by hand: chosen seats' tiles, the next draws,
// no dora, 25000 points each, and helpers that drive the engine like the
// table layer does.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

#include "mj_hand_builder.h"
#include "scene/tilehall/engine/mj_calls.h"
#include "scene/tilehall/engine/mj_engine.h"
#include "scene/tilehall/engine/mj_game.h"
#include "scene/tilehall/engine/mj_random.h"
#include "scene/tilehall/engine/mj_settle.h"
#include "scene/tilehall/engine/mj_wall.h"

namespace mjflow {

inline MahjongEngine& E() { return g_mahjong; }

// A hand waiting on nothing.
constexpr const char* kNoten = "147m258p369s1357z";

// Sum of the points plus the sticks on the table: settlement only moves points.
inline int PointTotal() { return E().tensu[0] + E().tensu[1] + E().tensu[2] + E().tensu[3] + 1000 * E().kyotaku; }

class HandFixture : public ::testing::Test {
protected:
    MahjongRules rules{};

    void SetUp() override {
        rules.word[MJ_RULE_GENTEN] = 1;  // 25000
        rules.word[MJ_RULE_KAESHI] = 0;  // 30000
        StartHand();
    }

    // A hand after the deal with empty seats; call again after changing rules.
    void StartHand() {
        std::memset(&g_mahjong, 0, sizeof g_mahjong);
        mahjong_srand(1);
        mahjongInitGame(&rules);
        mahjongClearKyoku();
        mahjongSetDice(3, 4);
        // Filler wall of honours nobody in the tests waits on; indicators point nowhere useful.
        for (int i = 0; i < 136; i++) E().yama[i] = 0x3B;
        for (int i = 0; i < 5; i++) E().dora_ind[i] = E().ura_ind[i] = 0x3B;  // dora: red dragon
        E().pao_daisangen = E().pao_daisuushii = E().pao_suukantsu = -1;
        for (int s = 0; s < 4; s++) {
            E().player[s].richi_index = -1;
            E().start_tensu[s] = E().tensu[s];
        }
        E().player[0].flags |= MJ_FLAG_OYA;
        E().yama_cnt = 60;
        E().teban = 0;
        E().kyoku_mode = KYOKU_MODE_TUMO;
    }

    void Seat(int pn, const char* tiles, std::initializer_list<mjtest::Meld> melds = {}, uint32_t flags = 0) {
        uint32_t keep = E().player[pn].flags & MJ_FLAG_OYA;
        mjtest::SetSeat(pn, tiles, melds, flags | keep);
    }

    // The next live draws, in order.
    void Draws(const char* tiles) {
        std::vector<int32_t> t = mjtest::Tiles(tiles);
        for (size_t i = 0; i < t.size(); i++) E().yama[E().yama_cnt + int(i)] = t[i];
    }

    // The turn seat draws and discards the tile just drawn.
    void DrawAndCut(int pn) {
        E().teban = pn;
        E().kyoku_mode = KYOKU_MODE_TUMO;
        mahjongTumo();
        ASSERT_EQ(MJ_OK, mahjongMove(mahjong_tehai_count(pn) - 1));
    }

    // Slot of the first tile with this exact code in pn's hand (the drawn tile last).
    int SlotOf(int pn, const char* tile) {
        int32_t code = mjtest::Tile(tile);
        const MahjongPlayer& p = E().player[pn];
        for (int i = 0; i < p.hand_count; i++) {
            if (p.hand[i] == code) return i;
        }
        if ((p.drawn & ~MJ_TILE_TSUMOGIRI) == code) return p.hand_count;
        ADD_FAILURE() << "no " << tile << " in seat " << pn;
        return 0;
    }

    // Every pending answer is a pass, then the answers are resolved.
    void AllPass() {
        for (int s = 0; s < 4; s++) {
            if (E().cpk_cnt2 & (1 << s)) mahjongRegistCpk(s, CPK_PASS);
        }
        Resolve();
    }

    void Resolve() {
        mahjongCheckCpk();
        mahjongExecCpk();
    }
};

}  // namespace mjflow
