/*
 * Creates the FreeCell table's layout objects from a table of node ids and animation names, and
 * hands them out by index. Init loads the layout, looks up each row's node and registers its
 * animations; Release gives objects and layout back together. The row number is the object index
 * and the place of a name in its row is the animation number, and the table's frame and dialog
 * code relies on both.
 */
#include "scene/casino/freecell/FreecellCseObjFactory.h"

#include "host/NameHash.h"
#include "scene/casino/common/CasinoCSEObj.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
// Node and animations of each object (data/casino/pack/layout/freecell_table.layout).
struct FreecellObjectRow {
    int part;
    // Shorter rows leave the remaining places null, and Init skips those.
    const char* names[7];
};
// Reordering rows or names changes what the users of these indices get: the prompt's question is
// object 7, and its first closing animation is number 3 there but number 2 in the window's row.
const FreecellObjectRow kFreecellCseObjFactoryObjects[FreecellCseObjFactory::kObjectCount] = {
    {279, {"t_frm_play_in", "t_frm_play_loop", "t_frm_play_out"}},  // chips
    {294, {"t_frm_play_in", "t_frm_play_loop", "t_frm_play_out"}},  // bet
    {318, {"t_frm_play_in", "t_frm_play_loop", "t_frm_play_out"}},  // score
    {324, {"cursor_fc", "cursor_fc", "cursor_fc"}},                 // home area, nothing held
    {370, {"cursor_fc2", "cursor_fc2", "cursor_fc2"}},              // home area, holding
    {445, {"up_off", "up_on", "down_off", "down_on", "up_down_off", "up_on_down_off", "up_off_down_on"}},
    {464, {"dirg_in", "dirg_loop1", "dirg_out1"}},                            // deal prompt window
    {448, {"dirg_in", "dirg_loop1", "dirg_loop2", "dirg_out1", "dirg_out2"}},  // its question
};
}  // namespace

FreecellCseObjFactory::FreecellCseObjFactory() {
    // Until Init has run, GetObject answers null for a valid index instead of a stray pointer.
    for (CasinoCSEObj*& o : objects_) o = nullptr;
}
FreecellCseObjFactory::~FreecellCseObjFactory() {}

void FreecellCseObjFactory::Init(CasinoResource* res) {
    // The layout must be loaded first, as the nodes are looked up in it. If it has none, each
    // object is created with a null node.
    LoadLayout(&holder_, res, kLayoutEntry, kTextureEntry);
    for (int i = 0; i < kObjectCount; ++i) {
        const FreecellObjectRow& row = kFreecellCseObjFactoryObjects[i];
        objects_[i] = CasinoCSEObj::Create(holder_.cse, holder_.cse ? holder_.cse->GetNodeById(row.part) : nullptr);
        for (const char* name : row.names)
            if (name) objects_[i]->AddAnimation(HashName(name));
    }
}

void FreecellCseObjFactory::Release() { ReleaseObjects(objects_, kObjectCount, &holder_); }
void FreecellCseObjFactory::GetLayout(CseRef* out) { *out = holder_.cse; }

CasinoCSEObj* FreecellCseObjFactory::GetObject(int index) {
    if (index < 0 || index >= kObjectCount) return nullptr;
    return objects_[index];
}
