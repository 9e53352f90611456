/*
 * Builds the Speed table's layout objects from a fixed table of node ids and animation names. Init
 * loads the layout, then creates one object per row and adds its three animations in table order.
 * GetObject hands the objects out by row index until Release gives them back together with the
 * layout.
 */
#include "scene/casino/speed/SpeedCseObjFactory.h"

#include "host/NameHash.h"
#include "scene/casino/common/CasinoCSEObj.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
// Node and appear, shown and disappear animations of each object
// (data/casino/pack/layout/speed_table.layout).
struct SpeedObjectRow {
    int part;
    const char* names[3];
};
// The row order is the index GetObject takes, so moving a row changes what callers receive. Keep
// exactly kObjectCount rows: one more does not compile, and a missing one would leave null names
// for HashName.
const SpeedObjectRow kSpeedCseObjFactoryObjects[SpeedCseObjFactory::kObjectCount] = {
    {2, {"t_frm_deal_in", "t_frm_deal_lop", "t_frm_deal_out"}},      // opponent's stock count
    {156, {"d_m_1_0", "d_m_1_0", "d_m_1_0"}},                         // its tens, single, units
    {145, {"d_s_1_0", "d_s_1_0", "d_s_1_0"}},
    {178, {"d_mm_1_0", "d_mm_1_0", "d_mm_1_0"}},
    {24, {"t_frm_play_in", "t_frm_play_loop", "t_frm_play_out"}},    // player's stock count
    {123, {"p_m_1_0", "p_m_1_0", "p_m_1_0"}},
    {318, {"p_s_1_0", "p_s_1_0", "p_s_1_0"}},
    {134, {"p_mm_1_0", "p_mm_1_0", "p_mm_1_0"}},
    {279, {"t_frm_play_in", "t_frm_play_loop", "t_frm_play_out"}},   // chips
    {294, {"t_frm_play_in", "t_frm_play_loop", "t_frm_play_out"}},   // bet
    {310, {"info_on", "info_on", "info_on"}},
    {325, {"DefaultAnim", "DefaultAnim", "DefaultAnim"}},             // mis-play mark
};
}  // namespace

SpeedCseObjFactory::SpeedCseObjFactory() {
    // Until Init has run, GetObject therefore returns null for a valid index.
    for (CasinoCSEObj*& o : objects_) o = nullptr;
}
SpeedCseObjFactory::~SpeedCseObjFactory() {}

void SpeedCseObjFactory::Init(CasinoResource* res) {
    LoadLayout(&holder_, res, kLayoutEntry, kTextureEntry);
    for (int i = 0; i < kObjectCount; ++i) {
        const SpeedObjectRow& row = kSpeedCseObjFactoryObjects[i];
        // Without a loaded layout, Create is given a null node.
        objects_[i] = CasinoCSEObj::Create(holder_.cse, holder_.cse ? holder_.cse->GetNodeById(row.part) : nullptr);
        for (const char* name : row.names) objects_[i]->AddAnimation(HashName(name));
    }
}

void SpeedCseObjFactory::Release() { ReleaseObjects(objects_, kObjectCount, &holder_); }
void SpeedCseObjFactory::GetLayout(CseRef* out) { *out = holder_.cse; }

CasinoCSEObj* SpeedCseObjFactory::GetObject(int index) {
    // Valid indices run from 0 to kObjectCount - 1; others give null.
    if (index < 0 || index >= kObjectCount) return nullptr;
    return objects_[index];
}
