#include "scene/casino/baccarat/BaccaratCseObjFactory.h"

#include <cstdint>

#include "host/NameHash.h"
#include "scene/casino/common/CasinoCSEObj.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
// Each object's node and its appear, shown and disappear animations by name
// (data/casino/pack/layout/baccarat_board.layout); a one-animation part
// plays its one name three times; the chip stacks have none (key 0) and are
// only shown or hidden.
struct BaccaratObjectRow {
    int part;
    const char* names[3];
};
const BaccaratObjectRow kObjects[BaccaratCseObjFactory::kObjectCount] = {
    {244, {"board", "board", "board"}},                                   // bet board panel
    {10, {"chips_in", "chips_loop", "chips_out"}},                        // chip panel
    {58, {"frame_in", "frame_loop", "frame_out"}},                        // bet board frame
    {78, {"start_mark_in", "start_mark_loop", "start_mark_out"}},         // START selection mark
    {82, {"start_in", "start_loop", "start_out"}},                        // START button
    {89, {"tie_in", "tie_loop", "tie_out"}},                              // Tie row selected
    {92, {"banker_in", "banker_loop", "banker_out"}},                     // Banker row selected
    {97, {"player_in", "player_loop", "player_out"}},                     // Player row selected
    {152, {"player_value_in", "player_value_loop", "player_value_out"}},  // Player value frame
    {171, {"digits", "digits", "digits"}},                                // Player value digits: tens, single, units
    {158, {"digits", "digits", "digits"}},
    {184, {"digits", "digits", "digits"}},
    {195, {"banker_value_in", "banker_value_loop", "banker_value_out"}},  // Banker value frame
    {201, {"digits", "digits", "digits"}},                                // Banker value digits
    {224, {"digits", "digits", "digits"}},
    {212, {"digits", "digits", "digits"}},
    {123, {"history_in", "history_loop", "history_out"}},  // history window
    {264, {nullptr, nullptr, nullptr}},                    // chip stacks: Tie, Banker, Player
    {266, {nullptr, nullptr, nullptr}},
    {268, {nullptr, nullptr, nullptr}},
};
}  // namespace

BaccaratCseObjFactory::BaccaratCseObjFactory() {
    for (CasinoCSEObj*& o : objects_) o = nullptr;
}

BaccaratCseObjFactory::~BaccaratCseObjFactory() {}

void BaccaratCseObjFactory::Init(CasinoResource* res) {
    LoadLayout(&holder_, res, kLayoutEntry, kTextureEntry);
    for (int i = 0; i < kObjectCount; ++i) {
        const BaccaratObjectRow& row = kObjects[i];
        objects_[i] = CasinoCSEObj::Create(holder_.cse, holder_.cse ? holder_.cse->GetNodeById(row.part) : nullptr);
        for (const char* name : row.names) objects_[i]->AddAnimation(name ? HashName(name) : 0);
    }
}

void BaccaratCseObjFactory::Release() { ReleaseObjects(objects_, kObjectCount, &holder_); }

void BaccaratCseObjFactory::GetLayout(CseRef* out) { *out = holder_.cse; }

CasinoCSEObj* BaccaratCseObjFactory::GetObject(int index) {
    if (index < 0 || index >= kObjectCount) return nullptr;
    return objects_[index];
}
