/*
 * Builds the shared layout objects from a fixed table of node ids and animation keys. Init loads
 * the layout first, because the nodes are looked up in it, and then makes one object per row. An
 * object's index is therefore its row number, and the menus ask for objects by that number.
 * Release gives back the objects and the layout slot together.
 */
#include "scene/casino/common/CommonCseObjFactory.h"

#include "host/Layout.h"

namespace {
struct CommonRow {
    int node;
    uint32_t keys[3];
};
// Reordering rows would change which object each menu gets: the message box is row 1, the result
// box row 9 and its win mark row 10.
const CommonRow kRows[CommonCseObjFactory::kObjectCount] = {
    {3445, {0xD8FDD3BAu, 0x75170141u, 0x3C8BCB0Fu}}, {109, {0xB6817445u, 0x728F59E6u, 0x96935BACu}},
    {108, {0xD5613379u, 0x9509417Au, 0x92FF4D50u}},  {71, {0xEDC123BBu, 0x05B5CB97u, 0x45AA60EAu}},
    {95, {0xA0059C2Cu, 0xF8F0B234u, 0x35E47629u}},   {329, {0xFE0C2C37u, 0x74DE4421u, 0x29F3F6C0u}},
    {335, {0xFE0C2C34u, 0x74DE4422u, 0xD97E30D3u}},  {133, {0x9C5F31EEu, 0x28D32355u, 0x0C2B6523u}},
    {70, {0x289F349Au, 0xCE457321u, 0xF4A4B7AFu}},   {263, {0x68F1C737u, 0x83D4449Bu, 0x3C0C9856u}},
    {317, {0xA8A2CE18u, 0xF81BD813u, 0x630D6555u}},  {3417, {0x684A4468u, 0x9D3CB048u, 0xDA307425u}},
    {3442, {0x612A7750u, 0x63082E9Fu, 0x612A7750u}}, {3533, {0xF4BCB5A3u, 0xD5E8EE20u, 0x007A8562u}},
    {3555, {0x301A310Du, 0x37CED5B9u, 0x30F96D04u}},
};
constexpr int kItemIcon = 13;
constexpr uint32_t kItemIconPressed = 0xF86F66B4u;
}  // namespace

CommonCseObjFactory::CommonCseObjFactory() {}
CommonCseObjFactory::~CommonCseObjFactory() { Release(); }

void CommonCseObjFactory::Init(CasinoResource* resource) {
    LoadLayout(&slot, resource, 0, 1);
    for (int i = 0; i < kObjectCount; ++i) {
        CSENode* node = slot.cse ? slot.cse->GetNodeById(kRows[i].node) : nullptr;
        objects[i] = CasinoCSEObj::Create(slot.cse, node);
        // Keys are added in array order, and menus start animations by number, so the order within
        // a row matters as well.
        for (uint32_t key : kRows[i].keys) objects[i]->AddAnimation(key);
    }
    // The item icon gets this fourth animation on top of the three in its row.
    objects[kItemIcon]->AddAnimation(kItemIconPressed);
}

void CommonCseObjFactory::Release() { ReleaseObjects(objects, kObjectCount, &slot); }

void CommonCseObjFactory::GetLayout(CseRef* out) {
    if (out) *out = slot.cse;
}

CasinoCSEObj* CommonCseObjFactory::GetObject(int index) {
    return index >= 0 && index < kObjectCount ? objects[index] : nullptr;
}
