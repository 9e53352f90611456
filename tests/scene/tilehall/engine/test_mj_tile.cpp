/*
 * Checks how tile codes are sorted, looked up, named and counted. The low six bits of a code are
 * the kind, with the suit in the upper part and the number in the low four bits; the red mark and
 * the discard mark are extra bits on top. The functions differ in which marks they heed, and that
 * is what most cases pin down.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "scene/tilehall/engine/mj_engine.h"

TEST(MjTile, RedFiveSortsRightAfterPlainFiveOfItsSuit) {
    // Sorting by plain value would put the red fives 0x45 and 0x55 after the honour 0x3D; the
    // order compares the kind first and the red bit second.
    int32_t tiles[] = {0x06, 0x45, 0x15, 0x05, 0x04, MJ_TILE_EMPTY, 0x55, 0x3D};
    mahjongSortTiles(tiles, 8);
    const int32_t want[] = {0x04, 0x05, 0x45, 0x06, 0x15, 0x55, 0x3D, MJ_TILE_EMPTY};
    for (int i = 0; i < 8; i++) EXPECT_EQ(want[i], tiles[i]) << i;
}

TEST(MjTile, SortIsStableForEqualCodes) {
    // Two plain fives with a discard mark keep their order.
    int32_t tiles[] = {0x05 | MJ_TILE_TSUMOGIRI, 0x03, 0x05};
    mahjongSortTiles(tiles, 3);
    EXPECT_EQ(0x03, tiles[0]);
    EXPECT_EQ(0x05 | MJ_TILE_TSUMOGIRI, tiles[1]);
    EXPECT_EQ(0x05, tiles[2]);
}

TEST(MjTile, TablesAgree) {
    int terminals = 0;
    for (int k : mahjong_kinds) {
        EXPECT_TRUE(mjIsKind(k));
        // The next dora stays in its suit and wraps inside its group: 9 to 1, the last wind to the
        // first, the last dragon to the first.
        EXPECT_TRUE(mjIsKind(mahjong_dora_next[k])) << std::hex << k;
        EXPECT_EQ(mjSuit(k), mjSuit(mahjong_dora_next[k]));
        if (mjIsYaochu(k)) terminals++;
    }
    EXPECT_EQ(MJ_YAOCHU_COUNT, terminals);
    for (int k : mahjong_yaochu_kinds) EXPECT_TRUE(mjIsYaochu(k));
    EXPECT_EQ(0x01, mahjong_dora_next[0x09]);
    EXPECT_EQ(0x31, mahjong_dora_next[0x37]);
    EXPECT_EQ(0x39, mahjong_dora_next[0x3D]);
    for (int k = 0; k < 64; k++) {
        if (!mjIsKind(k)) {
            EXPECT_EQ(0, mahjong_tile_attr[k]) << k;
        }
    }
    // 0x0A lies past the nine of its suit, and 0x32 falls in a gap, as honour codes are two apart.
    EXPECT_FALSE(mjIsKind(0x0A));
    EXPECT_FALSE(mjIsKind(0x32));
    EXPECT_FALSE(mjIsKind(MJ_TILE_EMPTY));
}

TEST(MjTile, NamesKeepTheRedBit) {
    EXPECT_STREQ("五", mahjongTileName(0x05));
    EXPECT_STREQ("R五", mahjongTileName(0x45));
    EXPECT_STREQ("RP5", mahjongTileName(0x55));
    EXPECT_STREQ("R５", mahjongTileName(0x65));
    EXPECT_STREQ("中", mahjongTileName(0x3D));
    EXPECT_STREQ("P9", mahjongTileName(0x19 | MJ_TILE_TSUMOGIRI));
    EXPECT_STREQ("??", mahjongTileName(MJ_TILE_EMPTY));
}

TEST(MjTile, CountsByCodeAndByKind) {
    const int32_t hand[] = {0x05, 0x45, 0x05, MJ_TILE_EMPTY};
    // The first count matches the whole code, so the red five is separate; counting by kind drops
    // the red bit, giving 2 + 1 = 3.
    EXPECT_EQ(2, mahjongCountTile(hand, 4, 0x05));
    EXPECT_EQ(1, mahjongCountTile(hand, 4, 0x45));
    int32_t counts[64] = {};
    mahjongCountKinds(hand, 4, counts);
    EXPECT_EQ(3, counts[0x05]);
}
