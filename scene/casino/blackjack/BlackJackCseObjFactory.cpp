/*
 * Turns a fixed table of node ids and animation keys into the blackjack table's layout objects.
 * Init loads the layout, then creates one object per row; callers fetch them by row number, so the
 * order of the rows is the index other code relies on. Release hands the objects and the layout
 * back together.
 */
#include "scene/casino/blackjack/BlackJackCseObjFactory.h"

#include <cstdint>

#include "scene/casino/common/CasinoCSEObj.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
// Rows may share a node: the five highlights all use node 100 and differ only in their animation
// keys.
struct BlackJackObjectRow {
    int node;
    uint32_t keys[3];
};

// Node of each object and its appear, shown and disappear animations; the
// digits have one animation, whose frame is the digit shown.
const BlackJackObjectRow BlackJackObjectTable[BlackJackCseObjFactory::kObjectCount] = {
    {2, {0xC40B5B79, 0xC4B28F9D, 0xF6781550}},   // total display frame
    {24, {0xE1C2EB91, 0x223914C2, 0x71205098}},  // single-hand panel
    {33, {0x1D86CD67, 0xDB7A6426, 0x97EB02BB}},  // split panel
    {80, {0x24F86998, 0xC1654793, 0x134B8ED5}},  // command row frames 0..4
    {84, {0x24F86998, 0xC1654793, 0x134B8ED5}},
    {88, {0x24F86998, 0xC1654793, 0x134B8ED5}},
    {92, {0x24F86998, 0xC1654793, 0x134B8ED5}},
    {96, {0x24F86998, 0xC1654793, 0x134B8ED5}},
    {109, {0x04F59C31, 0x4E2E9862, 0x72569778}},  // command row labels 0..4
    {282, {0x04F59C31, 0x4E2E9862, 0x72569778}},
    {288, {0x04F59C31, 0x4E2E9862, 0x72569778}},
    {294, {0x04F59C31, 0x4E2E9862, 0x72569778}},
    {300, {0x04F59C31, 0x4E2E9862, 0x72569778}},
    {100, {0xD9849868, 0x3CED4183, 0xF1971825}},  // row highlights 0..4
    {100, {0x37D2D95B, 0x44E326E8, 0x9F2E44CA}},
    {100, {0x323BB9AA, 0x81ACAA91, 0x1905A5BF}},
    {100, {0x98689DB5, 0x3BAC4036, 0x068C361C}},
    {100, {0x8107A274, 0xA15186FF, 0xA6A47F0E}},
    {145, {0x080CB795, 0, 0}},  // dealer total: single, tens, units
    {156, {0xB30EC76B, 0, 0}},
    {178, {0x7FB21EFE, 0, 0}},
    {112, {0x9EB90649, 0, 0}},  // player total
    {123, {0x7ABE36B7, 0, 0}},
    {134, {0x4954ECC2, 0, 0}},
    {211, {0x16389B5E, 0, 0}},  // split hand 1 total
    {222, {0x4EF255A0, 0, 0}},
    {233, {0x2AC52B39, 0, 0}},
    {244, {0x2D203525, 0, 0}},  // split hand 0 total
    {255, {0x4EF255A0, 0, 0}},
    {266, {0x2AC52B39, 0, 0}},
};
}  // namespace

// Until Init has run, a lookup with a valid index gives null.
BlackJackCseObjFactory::BlackJackCseObjFactory() {
    for (CasinoCSEObj*& o : objects_) o = nullptr;
}

BlackJackCseObjFactory::~BlackJackCseObjFactory() {}

void BlackJackCseObjFactory::Init(CasinoResource* res) {
    // The layout has to be loaded first, as the loop looks its nodes up by id. Without a layout, a
    // null node is passed on to Create.
    LoadLayout(&holder_, res, kLayoutEntry, kTextureEntry);
    for (int i = 0; i < kObjectCount; ++i) {
        const BlackJackObjectRow& row = BlackJackObjectTable[i];
        objects_[i] = CasinoCSEObj::Create(holder_.cse, holder_.cse ? holder_.cse->GetNodeById(row.node) : nullptr);
        // Keys are added in the row's order: appear, shown, disappear.
        for (uint32_t key : row.keys) objects_[i]->AddAnimation(key);
    }
}

void BlackJackCseObjFactory::Release() { ReleaseObjects(objects_, kObjectCount, &holder_); }

void BlackJackCseObjFactory::GetLayout(CseRef* out) { *out = holder_.cse; }

// Valid indices are 0 to 29; -1 or 30 gives null instead of reading past the array.
CasinoCSEObj* BlackJackCseObjFactory::GetObject(int index) {
    if (index < 0 || index >= kObjectCount) return nullptr;
    return objects_[index];
}
