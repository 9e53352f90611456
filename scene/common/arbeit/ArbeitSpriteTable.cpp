// The sprite table: 200 rows of {layout slot, node, animation key}. Rows
// 100..133 (the shared HUD layout of slot 0) and row 174 (the money-earned
// sprite) are the framework's; rows 151-153 and 160-164 are the burger's,
// rows 0-26 the gelato's, 27-53 the karaoke's, 66-99 the massage's, 134-150 the
// pole dance's (141 its viewer's), 165-188 (but 174) the ramen's and 189-199 the
// photo booth's, named as their layouts in data/arbeit/pack/layout name them (the
// ramen plays no row 175 or 176); the other rows stand for the jobs' own sprites, grouped by slot,
// with node and key numbered by row until the jobs' layouts give them their
// own.
#include "scene/common/arbeit/ArbeitResource.h"

#include "host/NameHash.h"

namespace {
struct SlotBlock {
    int first;
    int slot;
};
const SlotBlock kBlocks[] = {
    {0, 13},  {17, 12}, {27, 16}, {28, 18},  {31, 19},  {41, 20},  {43, 17}, {54, 5},  {66, 22},
    {67, 23}, {91, 24}, {100, 0}, {134, 25}, {142, 27}, {151, 10}, {165, 8}, {181, 7}, {189, 28},
};

struct HudRow {
    uint32_t node;
    uint32_t key;
};
const HudRow kHudRows[34] = {
    {275, 0x06E753F4},  {275, 0x0D768BDB},  {275, 0x62F38B1B},  {275, 0x0CBDB747},  {2, 0xB96FCCA1},
    {71, 0x418BDE18},   {71, 0x418BDE19},   {11, 0x1C257567},   {11, 0x8D707FF6},   {65, 0x6352ECF9},
    {270, 0xFB3ADCE3},  {70, 0x42C92000},   {263, 0xDD0C299A},  {879, 0xCC48714D},  {879, 0x35C392B2},
    {879, 0x39A89537},  {879, 0xBBD0950C},  {879, 0x11E35351},  {1120, 0xCC48714D}, {1120, 0x35C392B2},
    {1120, 0x39A89537}, {1120, 0xBBD0950C}, {1120, 0x11E35351}, {11, 0x8D707FF6},   {65, 0x6352ECF9},
    {991, 0x72D1A6C2},  {991, 0x72D1A6C3},  {991, 0x72D1A6C0},  {991, 0x72D1A6C1},  {880, 0x4B2DB8F7},
    {880, 0x3C1561BB},  {847, 0xCF8A107D},  {1264, 0x868E47C8}, {1300, 0x39472B87},
};

struct NamedRow {
    int row;
    int slot;
    uint32_t node;
    const char* anim;
};
const NamedRow kNamedRows[] = {
    // The burger's HUD layout (slot 10): balloon, life icon, order start and
    // order card.
    {151, 10, 48, "balloon_in"},
    {152, 10, 48, "balloon_loop"},
    {153, 10, 48, "balloon_out"},
    {160, 10, 20, "life_icon"},
    {161, 10, 20, "life_icon_up"},
    {162, 10, 31, "order_start"},
    {163, 10, 40, "order_card_in"},
    {164, 10, 40, "order_card_out"},
    // The gelato's HUD layout (slot 13): scoops left, order and comment
    // balloons, life icon, special order.
    {0, 13, 12, "scoops_one"},
    {1, 13, 12, "scoops_many"},
    {2, 13, 30, "order_in"},
    {3, 13, 30, "order_loop"},
    {4, 13, 30, "order_out"},
    {5, 13, 40, "comment_good_in"},
    {6, 13, 40, "comment_good_loop"},
    {7, 13, 40, "comment_good_out"},
    {8, 13, 40, "comment_great_in"},
    {9, 13, 40, "comment_great_loop"},
    {10, 13, 40, "comment_great_out"},
    {11, 13, 40, "comment_miss_in"},
    {12, 13, 40, "comment_miss_loop"},
    {13, 13, 40, "comment_miss_out"},
    {14, 13, 20, "life_icon"},
    {15, 13, 20, "life_icon_up"},
    {16, 13, 50, "special_order"},
    // The gelato's gauge layout (slot 12).
    {17, 12, 10, "gauge_bar"},
    {18, 12, 11, "pass_1"},
    {19, 12, 11, "pass_2"},
    {20, 12, 11, "pass_3"},
    {21, 12, 21, "zone_good"},
    {22, 12, 22, "zone_great"},
    {23, 12, 23, "cursor"},
    {24, 12, 24, "marker"},
    {25, 12, 24, "marker_big"},
    {26, 12, 26, "miss_mark"},
    // The ramen's HUD layout (slot 8): special banner, order and comment
    // balloons, life icon, soul gauge.
    {165, 8, 60, "special_banner"},
    {166, 8, 61, "order_open"},
    {167, 8, 61, "order_show"},
    {168, 8, 61, "order_close"},
    {169, 8, 62, "comment_open"},
    {170, 8, 62, "comment_show"},
    {171, 8, 62, "comment_close"},
    {172, 8, 63, "life_icon"},
    {173, 8, 63, "life_icon_up"},
    {177, 8, 65, "soul_0"},
    {178, 8, 65, "soul_1"},
    {179, 8, 65, "soul_2"},
    {180, 8, 65, "soul_3"},
    // The ramen's gauge layout (slot 7).
    {181, 7, 70, "gauge_frame"},
    {182, 7, 71, "gauge_body"},
    {183, 7, 72, "window_outer"},
    {184, 7, 73, "window_middle"},
    {185, 7, 74, "cursor"},
    {186, 7, 75, "target"},
    {187, 7, 76, "miss_mark"},
    {188, 7, 77, "special_window"},
    // The karaoke's: the backdrop before the song (slot 16), the stage at
    // each level (slot 18), the result, ranking and song list (slot 19), the
    // notes (slot 17) and the score gauge (slot 20).
    {27, 16, 10, "stage_idle"},
    {28, 18, 10, "stage_level_0"},
    {29, 18, 10, "stage_level_1"},
    {30, 18, 10, "stage_level_2"},
    {31, 19, 20, "result_panel"},
    {32, 19, 21, "score_panel"},
    {33, 19, 22, "result_gauge"},
    {34, 19, 30, "ranking_banner"},
    {35, 19, 31, "ranking_back"},
    {36, 19, 32, "ranking_row"},
    {37, 19, 33, "ranking_cursor"},
    {38, 19, 35, "songs_back"},
    {39, 19, 36, "songs_cursor"},
    {40, 19, 37, "songs_panel"},
    {41, 20, 40, "score_gauge"},
    {42, 20, 41, "level_up"},
    {43, 17, 51, "marker_fly"},
    {44, 17, 51, "marker_hit"},
    {45, 17, 51, "marker_miss"},
    {46, 17, 51, "marker_hold"},
    {47, 17, 52, "ring_tap"},
    {48, 17, 52, "ring_tap_hit"},
    {49, 17, 52, "ring_tap_miss"},
    {50, 17, 52, "ring_chord"},
    {51, 17, 52, "ring_chord_hit"},
    {52, 17, 52, "ring_chord_miss"},
    {53, 17, 50, "trail"},
    // The massage's backdrop (slot 22), HUD (slot 23) and bonus, banner,
    // result and outcome layout (slot 24).
    {66, 22, 20, "backdrop"},
    {67, 23, 771, "left_push"},
    {68, 23, 771, "left_idle"},
    {69, 23, 776, "right_push"},
    {70, 23, 776, "right_idle"},
    {71, 23, 668, "mood_idle"},
    {72, 23, 668, "mood_negative"},
    {73, 23, 668, "mood_positive"},
    {74, 23, 759, "zone_0"},
    {75, 23, 757, "zone_1"},
    {76, 23, 755, "zone_2"},
    {77, 23, 753, "zone_3"},
    {78, 23, 751, "zone_4"},
    {79, 23, 723, "needle_idle"},
    {80, 23, 810, "needle_negative"},
    {81, 23, 804, "needle_positive"},
    {82, 23, 816, "bonus_gauge"},
    {83, 23, 351, "bonus_caption_press"},
    {84, 23, 351, "bonus_caption_ready"},
    {85, 23, 782, "score_frame_gain"},
    {86, 23, 782, "score_frame_loss"},
    {87, 23, 785, "score_digits_gain"},
    {88, 23, 817, "score_digits_loss"},
    {89, 23, 1506, "time"},
    {90, 23, 1506, "time_hurry"},
    {91, 24, 2, "result_board"},
    {92, 24, 1, "countdown_ready"},
    {93, 24, 1, "countdown_3"},
    {94, 24, 1, "countdown_2"},
    {95, 24, 1, "countdown_1"},
    {96, 24, 1, "press_hint"},
    {97, 24, 0, "banner_ready"},
    {98, 24, 0, "banner_go"},
    {99, 24, 48, "outcome_caption"},
    // The pole dance's HUD (slot 25, the viewer's capture sign too) and its
    // request balloon and clock (slot 27).
    {134, 25, 20, "comment_open"},
    {135, 25, 20, "comment_hold"},
    {136, 25, 20, "comment_close"},
    {137, 25, 21, "level_up_banner"},
    {138, 25, 22, "goal_panel"},
    {139, 25, 23, "life_lost"},
    {140, 25, 23, "life_gained"},
    {141, 25, 24, "capture"},
    {142, 27, 30, "frame_selected"},
    {143, 27, 30, "frame_idle"},
    {144, 27, 31, "layer_selected"},
    {145, 27, 31, "layer_idle"},
    {146, 27, 32, "ring_carrier"},
    {147, 27, 33, "button_selected"},
    {148, 27, 33, "button_idle"},
    {149, 27, 34, "clock"},
    {150, 27, 34, "clock_hurry"},
    // The photo booth's layout (slot 28).
    {189, 28, 40, "list_cursor"},
    {190, 28, 41, "title"},
    {191, 28, 42, "frame"},
    {192, 28, 43, "frame_front"},
    {193, 28, 44, "thumbnail"},
    {194, 28, 45, "comment"},
    {195, 28, 46, "present_back"},
    {196, 28, 47, "count_start"},
    {197, 28, 47, "count_last"},
    {198, 28, 47, "shot"},
    {199, 28, 47, "count"},
};

struct SpriteTable {
    ArbeitSpriteRow rows[ArbeitResource::kSpriteRowCount];
    SpriteTable() {
        const int blocks = int(sizeof(kBlocks) / sizeof(kBlocks[0]));
        for (int b = 0; b < blocks; ++b) {
            const int end = b + 1 < blocks ? kBlocks[b + 1].first : ArbeitResource::kSpriteRowCount;
            for (int r = kBlocks[b].first; r < end; ++r)
                rows[r] = ArbeitSpriteRow{kBlocks[b].slot, uint32_t(2000 + r), 0xA7B00000u + uint32_t(r)};
        }
        for (int r = 100; r <= 133; ++r) rows[r] = ArbeitSpriteRow{0, kHudRows[r - 100].node, kHudRows[r - 100].key};
        rows[174] = ArbeitSpriteRow{8, 664, 0xB530C1DE};
        // The jobs' own layouts, by the names they give their animations.
        for (const NamedRow& r : kNamedRows) rows[r.row] = ArbeitSpriteRow{r.slot, r.node, HashName(r.anim)};
    }
};
}  // namespace

namespace {
// Made on first use, out of the look-up's path (every sprite made asks it).
__attribute__((noinline)) const SpriteTable* MakeSpriteTable() {
    static const SpriteTable table;
    return &table;
}
const SpriteTable* g_spriteTable = nullptr;
}  // namespace

const ArbeitSpriteRow* ArbeitResource::GetSpriteRow(int row) {
    // A row outside the table would be read past its ends: none.
    if (row < 0 || row >= kSpriteRowCount) return nullptr;
    const SpriteTable* table = g_spriteTable;
    if (__builtin_expect(!table, 0)) table = g_spriteTable = MakeSpriteTable();
    return &table->rows[row];
}
