#include "scene/casino/baccarat/BaccaratCseObjFactory.h"

#include <cstdint>
#include <cstdio>

#include "host/NameHash.h"
#include "scene/casino/common/CasinoCSEObj.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
// How an object animates: one key three times, the layout's appear, shown
// and disappear animations, or no animation (only shown or hidden).
enum Animations { kOne, kThree, kNone };
struct BaccaratObjectRow {
    int part;
    Animations animations;
};
const BaccaratObjectRow kObjects[BaccaratCseObjFactory::kObjectCount] = {
    {244, kOne},                                 // bet board panel
    {10, kThree},                                // chip panel
    {58, kThree},                                // bet board frame
    {78, kThree},                                // START selection mark
    {82, kThree},                                // START button
    {89, kThree},                                // Tie row selected
    {92, kThree},                                // Banker row selected
    {97, kThree},                                // Player row selected
    {152, kThree},                               // Player value frame
    {171, kOne},                                 // Player value digits: tens, single, units
    {158, kOne},   {184, kOne},  {195, kThree},  // Banker value frame
    {201, kOne},                                 // Banker value digits
    {224, kOne},   {212, kOne},  {123, kThree},  // history window
    {264, kNone},                                // chip stacks: Tie, Banker, Player
    {266, kNone},  {268, kNone},
};

// The layout names its animations after the part: "<part>_in", "<part>_loop"
// and "<part>_out"; a one-animation part plays "<part>".
uint32_t AnimationKey(int part, const char* suffix) {
    char name[32];
    std::snprintf(name, sizeof name, "%d%s", part, suffix);
    return HashName(name);
}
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
        switch (row.animations) {
            case kOne:
                for (int k = 0; k < 3; ++k) objects_[i]->AddAnimation(AnimationKey(row.part, ""));
                break;
            case kThree:
                objects_[i]->AddAnimation(AnimationKey(row.part, "_in"));
                objects_[i]->AddAnimation(AnimationKey(row.part, "_loop"));
                objects_[i]->AddAnimation(AnimationKey(row.part, "_out"));
                break;
            case kNone:
                for (int k = 0; k < 3; ++k) objects_[i]->AddAnimation(0);
                break;
        }
    }
}

void BaccaratCseObjFactory::Release() {
    for (CasinoCSEObj*& o : objects_) {
        if (!o) continue;
        o->Term();
        delete o;
        o = nullptr;
    }
    ReleaseLayout(&holder_);
}

void BaccaratCseObjFactory::GetLayout(CseRef* out) { *out = holder_.cse; }

CasinoCSEObj* BaccaratCseObjFactory::GetObject(int index) {
    if (index < 0 || index >= kObjectCount) return nullptr;
    return objects_[index];
}
