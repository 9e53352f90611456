// The base of the card games' layout-object factories: a layout of the
// card-game package and the objects that animate its nodes, looked up by
// index by the menus, frames and item window.
#pragma once
#include "host/Layout.h"
#include "scene/common/arbeit/ArbeitResource.h"

class CasinoCSEObj;
class CasinoResource;

class AbstractCasinoCseObjFactory {
public:
    virtual ~AbstractCasinoCseObjFactory();
    virtual void Init(CasinoResource* resource) = 0;
    virtual void Release() = 0;
    virtual void GetLayout(CseRef* out) = 0;
    virtual CasinoCSEObj* GetObject(int index) = 0;

    // The layout entry is read first (kept in slot.data), then the layout is
    // built from it and the texture entry loaded. Without a layout object the
    // slot keeps an empty handle and the textures are not read.
    static void LoadLayout(CseSlot* slot, CasinoResource* resource, int layoutEntry, int textureEntry);
    // Drops the layout and frees its entry data; an empty slot is left alone.
    static void ReleaseLayout(CseSlot* slot);
    // Every object of `objects` ended and deleted, its pointer cleared; then
    // the layout released.
    static void ReleaseObjects(CasinoCSEObj** objects, int count, CseSlot* slot);
};
