// The baccarat table's 20 layout objects: the bet board, the value frames
// with their digits, the history window and the chip stacks on the table.
#pragma once
#include "scene/casino/common/AbstractCasinoCseObjFactory.h"
#include "scene/casino/common/CasinoResource.h"

class BaccaratCseObjFactory : public AbstractCasinoCseObjFactory {
public:
    static constexpr int kObjectCount = 20;
    static constexpr int kLayoutEntry = 17;
    static constexpr int kTextureEntry = 18;

    BaccaratCseObjFactory();
    ~BaccaratCseObjFactory() override;
    void Init(CasinoResource* res) override;
    void Release() override;
    void GetLayout(CseRef* out) override;
    CasinoCSEObj* GetObject(int index) override;

private:
    CasinoCSEObj* objects_[kObjectCount];
    CseHolder holder_;
};
