/*
 * Loads the two poker layouts and hands them out: the table layout, whose nodes become ready-made
 * objects with named animations, and the effect layout, which is passed on whole for others to
 * copy from. A static table pairs an object index with its node and animations, so the number a
 * caller asks for is a row position here. GetObject gives null until Init has run, and Release
 * gives up the objects together with the layout they were made from.
 */
#include "scene/casino/poker/PokerCseObjFactory.h"

#include "host/NameHash.h"
#include "scene/casino/common/CasinoCSEObj.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
struct PokerObjectRow {
    int node;
    // The animations by name (data/casino/pack/layout/poker_table.layout),
    // played by index; only the state message has a fourth.
    const char* names[4];
};

// Row order is a contract: callers ask by position, so the chips are 9, the stake 10, the pot 11,
// the state message 12 and the result frame 13. A row inserted in the middle shifts the ones after
// it.
const PokerObjectRow kPokerCseObjFactoryObjects[PokerCseObjFactory::kObjectCount] = {
    {80, {"menu_in", "menu_loop", "menu_out", nullptr}},  // command menu frame
    {84, {"menu_in", "menu_loop", "menu_out", nullptr}},
    {88, {"menu_in", "menu_loop", "menu_out", nullptr}},   // third row's backing
    {100, {"row0_in", "row0_loop", "row0_out", nullptr}},  // row highlights
    {100, {"row1_in", "row1_loop", "row1_out", nullptr}},
    {100, {"row2_in", "row2_loop", "row2_out", nullptr}},
    {109, {"caption_in", "caption_loop", "caption_out", nullptr}},  // row captions
    {282, {"caption_in", "caption_loop", "caption_out", nullptr}},
    {288, {"caption_in", "caption_loop", "caption_out", nullptr}},
    {24, {"chips_in", "chips_loop", "chips_out", nullptr}},   // the player's chips
    {319, {"stake_in", "stake_loop", "stake_out", nullptr}},  // his stake this hand
    {341, {"pot_in", "pot_loop", "pot_out", nullptr}},
    {349, {"state_round1", "state_round2", "state_draw", "state_showdown"}},
    {527, {"result_in", "result_loop", "result_out", nullptr}},
    {531, {"draw_panel_in", "draw_panel_loop", "draw_panel_out", nullptr}},  // draw controls
    {539, {"draw_select_in", "draw_select_loop", "draw_select_out", nullptr}},
    {545, {"draw_button_in", "draw_button_loop", "draw_button_out", nullptr}},
};
}  // namespace

PokerCseObjFactory::PokerCseObjFactory() {
    // The array has no initializer, so without this GetObject would return stray pointers before
    // Init.
    for (CasinoCSEObj*& o : objects_) o = nullptr;
}

PokerCseObjFactory::~PokerCseObjFactory() {}

void PokerCseObjFactory::Init(CasinoResource* res) {
    LoadLayout(&holder_, res, kLayoutEntry, kTextureEntry);
    for (int i = 0; i < kObjectCount; ++i) {
        const PokerObjectRow& row = kPokerCseObjFactoryObjects[i];
        objects_[i] = CasinoCSEObj::Create(holder_.cse, holder_.cse ? holder_.cse->GetNodeById(row.node) : nullptr);
        // Added in row order, so a name's place in the row becomes its animation number; the null
        // fourth entry is skipped.
        for (const char* name : row.names)
            if (name) objects_[i]->AddAnimation(HashName(name));
    }
}

void PokerCseObjFactory::Release() { ReleaseObjects(objects_, kObjectCount, &holder_); }

void PokerCseObjFactory::GetLayout(CseRef* out) { *out = holder_.cse; }

CasinoCSEObj* PokerCseObjFactory::GetObject(int index) {
    if (index < 0 || index >= kObjectCount) return nullptr;
    return objects_[index];
}

int PokerCseObjFactory::NodeOf(int index) { return index >= 0 && index < kObjectCount ? kPokerCseObjFactoryObjects[index].node : -1; }

PokerEffectCseObjFactory::~PokerEffectCseObjFactory() {}

void PokerEffectCseObjFactory::Init(CasinoResource* res) { LoadLayout(&holder_, res, kLayoutEntry, kTextureEntry); }

void PokerEffectCseObjFactory::Release() { ReleaseLayout(&holder_); }

void PokerEffectCseObjFactory::GetLayout(CseRef* out) { *out = holder_.cse; }
