// The FreeCell table's 8 layout objects: the chips, bet and score frames,
// the home-area cursors, the scroll arrows and the deal prompt.
#pragma once
#include "scene/casino/common/AbstractCasinoCseObjFactory.h"
#include "scene/casino/common/CasinoResource.h"

class FreecellCseObjFactory : public AbstractCasinoCseObjFactory {
public:
    static constexpr int kObjectCount = 8;
    static constexpr int kLayoutEntry = 27;
    static constexpr int kTextureEntry = 28;

    FreecellCseObjFactory();
    ~FreecellCseObjFactory() override;
    void Init(CasinoResource* res) override;
    void Release() override;
    void GetLayout(CseRef* out) override;
    CasinoCSEObj* GetObject(int index) override;

private:
    CasinoCSEObj* objects_[kObjectCount];
    CseHolder holder_;
};
