// Shelters (invisible cover the script places over the scenery) and the two
// kinds of items: recovery pictures and ammunition hot spots.
#include <cstring>

#include "host/Console.h"
#include "scene/targetrange/game/gs_target.h"

namespace {

// Wipes the whole record first, so whatever a caller sets before this call is lost, the written
// marker included; callers set their own fields afterwards. rectSlot gets the index of the one
// rectangle, or -1 if it could not be added.
void ItemSetup(GsItem* item, int x, int y, int z, int w, int h, int type, int part) {
    std::memset(static_cast<void*>(item), 0, sizeof *item);
    item->x = x;
    item->y = y;
    item->z = z;
    item->scaleX = item->scaleY = 1.0;
    gs_MhList_InitList(&item->shapes.list);  // the set is zero with the record
    // The base has to be set before the rectangle is added, because adding computes its placed
    // corner from the base of that moment.
    gs_HitShapeSet_SetBase(&item->shapes, x, y);
    item->rectSlot = gs_HitShapeSet_AddRectIndexed(&item->shapes, 0, 0, w, h, part);
    item->active = 0;
    item->type = type;
}

// Rectangles keep absolute corners for hit tests, so a new base has no effect on them until Place
// recomputes each corner.
void ItemMoveTo(GsItem* item, int x, int y, int z) {
    item->x = x;
    item->y = y;
    item->z = z;
    gs_HitShapeSet_SetBase(&item->shapes, x, y);
    gs_HitShapeSet_Place(&item->shapes);
}

struct AmmoRow {
    int weapon, cartridges;
};
AmmoRow AmmoFor(int type) {
    switch (type) {
        case 2:
            return {2, 10};
        case 3:
            return {3, 8};
        case 4:
            return {4, 1};
        // Type 1 and every unlisted value share this row, so an unknown type still gives weapon 1
        // with 10 cartridges.
        default:
            return {1, 10};
    }
}

}  // namespace

// ---- shelters

void gs_TargetrangeShelter_Clear(GsShelter* s) {
    // 1 marks a record that is already clean, which makes repeated clears cheap. Code that changes
    // a shelter must set another value, as Regist and Move do with 2, or the next clear skips it.
    if (s->written == 1) return;
    std::memset(static_cast<void*>(s), 0, sizeof *s);
    gs_MhList_InitList(&s->shapes.list);  // the set is zero with the record
    gs_HitShapeSet_SetBase(&s->shapes, 0, 0);
    s->written = 1;
}
void gs_TargetrangeShelter_Remove(GsShelter* s) { gs_TargetrangeShelter_Clear(s); }

// Each call appends a rectangle and keeps the earlier ones, so clear the shelter first to start
// from an empty set. On failure active keeps its old value.
void gs_TargetrangeShelter_Regist(GsShelter* s, int x, int y, int z, int w, int h) {
    s->written = 2;
    s->x = x;
    s->y = y;
    s->z = z;
    gs_HitShapeSet_SetBase(&s->shapes, x, y);
    if (gs_HitShapeSet_AddRect(&s->shapes, 0, 0, w, h, 11) != 0) {
        HostPrintf("gs_TargetrangeShelter_Regist failed\n");
        return;
    }
    gs_HitShapeSet_Place(&s->shapes);
    HostPrintf("gs_TargetrangeShelter_Regist x %d y %d w %d h %d\n", x, y, w, h);
    s->active = 1;
}

// Leaves active alone: moving a shelter that was never registered does not make it take part in
// hits.
void gs_TargetrangeShelter_Move(GsShelter* s, int x, int y, int z) {
    s->written = 2;
    s->x = x;
    s->y = y;
    s->z = z;
    gs_HitShapeSet_SetBase(&s->shapes, x, y);
    gs_HitShapeSet_Place(&s->shapes);
}

void gs_TargetrangeShelter_Update(GsShelter* s) {
    // Shelters register at their own depth, z 50 as 150, while both item kinds use a fixed 100.
    if (s->active) gs_Hit_Register(s, GS_HIT_SHELTER, int(s->z + 100));
}

void gs_TargetrangeShelter_Draw(GsShelter*) {}

// ---- recovery items

void gs_RecoveryItem_Clear(GsItem* item) {
    if (item->written == GS_ITEM_CLEARED_RECOVERY) return;
    ItemSetup(item, 0, 0, 255, 24, 24, 0, 4);
    item->x = item->y = item->z = 0.0;
    item->written = GS_ITEM_CLEARED_RECOVERY;
}

// Adds no rectangle of its own but reuses the one gs_RecoveryItem_Clear made, so a clear must come
// first.
void gs_RecoveryItem_Place(GsItem* item, int x, int y, int z) {
    item->written = GS_ITEM_PLACED;
    item->active = 1;
    ItemMoveTo(item, x, y, z);
}

void gs_RecoveryItem_Move(GsItem* item, int x, int y, int z) {
    if (item->active) ItemMoveTo(item, x, y, z);
}

void gs_RecoveryItem_Update(GsItem* item) {
    if (!item->active) return;
    // Size falls linearly with depth: z 0 gives 2.0 and a 48 wide rectangle, z 255 gives 0.12 and
    // one 2.88 wide.
    item->scaleX = item->scaleY = (255 - int(item->z)) * 1.88 / 255.0 + 0.12;
    gs_HitShapeSet_SetBase(&item->shapes, int(item->x), int(item->y));
    if (item->rectSlot >= 0) {
        GsHitRect* r = &item->shapes.rects[item->rectSlot];
        r->offsetX = r->offsetY = 0;
        r->width = 24 * item->scaleX;
        r->height = 24 * item->scaleY;
    }
    gs_HitShapeSet_Place(&item->shapes);
    // Items count as nearest whatever their depth.
    gs_Hit_Register(item, GS_HIT_RECOVERY, 100);
}

void gs_RecoveryItem_Draw(GsItem* item) {
    if (!item->active) return;
    // The drawing depth follows z, unlike the fixed hit depth.
    gs_SpriteQueue_AddSprite(202, 0, 255, 255, 255, 255, int(item->z) + 100, 0, float(item->x), float(item->y),
                             float(item->scaleX), float(item->scaleY));
}

// ---- ammunition items

void gs_AmmoItem_Clear(GsItem* item) {
    if (item->written == GS_ITEM_CLEARED_AMMO) return;
    ItemSetup(item, 0, 0, 255, 25, 25, 1, 5);
    item->cartridges = 10;
    item->weapon = 1;
    item->written = GS_ITEM_CLEARED_AMMO;
}

// Rebuilds the record from nothing, so it works from any earlier state. The stored type is the
// weapon of the chosen row, not the argument: type 9 is kept as 1.
void gs_AmmoItem_Place(GsItem* item, int type, int x, int y, int z) {
    const AmmoRow row = AmmoFor(type);
    ItemSetup(item, x, y, z, 25, 25, row.weapon, 5);
    item->cartridges = row.cartridges;
    item->weapon = row.weapon;
    ItemMoveTo(item, x, y, z);
    item->active = 1;
    item->written = GS_ITEM_PLACED;
}

void gs_AmmoItem_Update(GsItem* item) {
    if (!item->active) return;
    gs_HitShapeSet_Place(&item->shapes);
    gs_Hit_Register(item, GS_HIT_AMMO, 100);
}

void gs_AmmoItem_Draw(GsItem*) {}
