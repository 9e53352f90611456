// The layout objects every table shares (menus, frames, the item icon):
// 15 objects of the common layout (package entries 0 and 1).
#pragma once
#include "scene/casino/common/AbstractCasinoCseObjFactory.h"
#include "scene/casino/common/CasinoCSEObj.h"

class CommonCseObjFactory : public AbstractCasinoCseObjFactory {
public:
    static constexpr int kObjectCount = 15;
    CommonCseObjFactory();
    ~CommonCseObjFactory() override;
    void Init(CasinoResource* resource) override;
    void Release() override;
    void GetLayout(CseRef* out) override;
    // Null outside 0..14 (and before Init).
    CasinoCSEObj* GetObject(int index) override;

    CasinoCSEObj* objects[kObjectCount] = {};
    CseSlot slot;
};
