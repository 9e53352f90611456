/*
 * Builds the pieces of a seat by copying nodes of the effect layout, and turns game codes into the
 * index of the copy to show. An Init fetches the layout from the factory and adds its copies in a
 * fixed order, which makes the element number the order of the AddCopy calls. The setters for text
 * and style then address parts of those copies by number, and do nothing while the element does
 * not exist.
 */
#include "scene/casino/poker/PokerEffectSets.h"

#include <cstdio>

#include "host/NameHash.h"
#include "scene/casino/common/AbstractCasinoCseObjFactory.h"
#include "scene/casino/poker/PokerBetRecord.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
// Nodes and animation names of data/casino/pack/layout/poker_effect.layout.
struct EffectRow {
    int node;
    const char* once;
    const char* loop;  // null: the second key is 0
};
// The order must agree with ElementOf for the six actions and with kAnte and kEnter for the last
// two rows.
const EffectRow kActionRows[8] = {
    {194, "call", "call_loop"}, {196, "raise", "raise_loop"}, {198, "check", "check_loop"}, {200, "bet", "bet_loop"},
    {202, "fold", "fold_loop"}, {204, "allin", "allin_loop"}, {208, "ante", nullptr},       {210, "enter", nullptr},
};
const EffectRow kHandRows[10] = {
    {174, "royal_flush", "royal_flush_loop"},
    {176, "straight_flush", "straight_flush_loop"},
    {178, "four_of_a_kind", "four_of_a_kind_loop"},
    {180, "full_house", "full_house_loop"},
    {182, "flush", "flush_loop"},
    {184, "straight", "straight_loop"},
    {186, "three_of_a_kind", "three_of_a_kind_loop"},
    {188, "two_pair", "two_pair_loop"},
    {190, "one_pair", "one_pair_loop"},
    {192, "no_pair", "no_pair_loop"},
};
constexpr int kNameFrameNode = 380;
constexpr int kCardAreaNode = 489;
constexpr int kNamePart = 317;
constexpr int kBetPart = 318;
// The first index is the element (name frame, card area), the second the style.
const int kStyleParts[2][3] = {{306, 381, 398}, {490, 501, 512}};
constexpr int kDealerNode = 212;
constexpr int kHoldNode = 214;

// The rows without a loop pass null here; key 0 stands in, since there is no name to hash.
uint32_t Key(const char* name) { return name ? HashName(name) : 0; }

CseRef LayoutOf(AbstractCasinoCseObjFactory* factory) {
    CseRef layout;
    if (factory) factory->GetLayout(&layout);
    return layout;
}
}  // namespace

void PokerActionEffectSet::Init(AbstractCasinoCseObjFactory* factory) {
    const CseRef layout = LayoutOf(factory);
    for (const EffectRow& row : kActionRows) AddCopy(layout, row.node, {Key(row.once), Key(row.loop)});
}

int PokerActionEffectSet::ElementOf(int action) {
    switch (action) {
        case Raise:
            return 1;
        case Check:
            return 2;
        case Bet:
            return 3;
        case Fold:
            return 4;
        case AllIn:
            return 5;
        default:
            return 0;
    }
}

void PokerHandEffectSet::Init(AbstractCasinoCseObjFactory* factory) {
    const CseRef layout = LayoutOf(factory);
    for (const EffectRow& row : kHandRows) AddCopy(layout, row.node, {Key(row.once), Key(row.loop)});
}

int PokerHandEffectSet::ElementOf(int score) {
    // Only whole hundreds from 100 to 900 name a class: 700 gives 9 - 7 = 2, four of a kind, and
    // 100 gives 8, one pair. A score of 0, 750 or 1000 ends at element 9.
    if (score < 100 || score > 900 || score % 100 != 0) return 9;
    return 9 - score / 100;
}

void PokerCpuFrameSet::Init(AbstractCasinoCseObjFactory* factory) {
    const CseRef layout = LayoutOf(factory);
    AddCopy(layout, kNameFrameNode,
            {HashName("name_in"), HashName("name_draw"), HashName("name_out"), HashName("name_idle")});
    AddCopy(layout, kCardAreaNode,
            {HashName("cards_open"), HashName("cards_draw"), HashName("cards_close"), HashName("cards_idle")});
    // Comes after the copies are added, because SetBet writes into element 0 and would find
    // nothing earlier.
    SetBet(0);
}

void PokerCpuFrameSet::SetFrameStyle(int style) {
    for (int e = 0; e < 2; ++e) {
        CloneCseElement* element = GetElement(e);
        if (!element) continue;
        // Each style's part is written, shown or hidden, so nothing of the previous style remains;
        // style 1 leaves parts 381 and 501 visible.
        for (int s = 0; s < 3; ++s) element->object->SetPartVisible(kStyleParts[e][s], s == style);
    }
}

void PokerCpuFrameSet::SetName(const char* text) {
    if (CloneCseElement* element = GetElement(0)) element->object->SetPartText(kNamePart, text);
}

void PokerCpuFrameSet::SetBet(int value) {
    char text[64];
    std::snprintf(text, sizeof text, "%d", value);
    if (CloneCseElement* element = GetElement(0)) element->object->SetPartText(kBetPart, text);
}

void PokerDealerIconSet::Init(AbstractCasinoCseObjFactory* factory) { AddCopy(LayoutOf(factory), kDealerNode, {}); }

void PokerHoldIconSet::Init(AbstractCasinoCseObjFactory* factory) {
    const CseRef layout = LayoutOf(factory);
    // Five copies of one node, so that the mark of one card can be shown without the others.
    for (int i = 0; i < 5; ++i) AddCopy(layout, kHoldNode, {});
}
