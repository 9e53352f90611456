// The Speed table's 12 layout objects: the two stock-count frames with
// their digits, the chips and bet frames and the mis-play mark.
#pragma once
#include "scene/casino/common/AbstractCasinoCseObjFactory.h"
#include "scene/casino/common/CasinoResource.h"

class SpeedCseObjFactory : public AbstractCasinoCseObjFactory {
public:
    static constexpr int kObjectCount = 12;
    static constexpr int kLayoutEntry = 37;
    static constexpr int kTextureEntry = 38;

    SpeedCseObjFactory();
    ~SpeedCseObjFactory() override;
    void Init(CasinoResource* res) override;
    void Release() override;
    void GetLayout(CseRef* out) override;
    CasinoCSEObj* GetObject(int index) override;

private:
    CasinoCSEObj* objects_[kObjectCount];
    CseHolder holder_;
};
