// The layout of the item window at the tables (package entries 6 and 7): a
// layout without objects of its own.
#pragma once
#include "scene/casino/common/AbstractCasinoCseObjFactory.h"

class RuleCommonCseObjFactory : public AbstractCasinoCseObjFactory {
public:
    ~RuleCommonCseObjFactory() override;
    void Init(CasinoResource* resource) override;
    void Release() override;
    void GetLayout(CseRef* out) override;
    CasinoCSEObj* GetObject(int) override { return nullptr; }

    CseSlot slot;
};
