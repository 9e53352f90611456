// The blackjack table's 30 layout objects: the total display with its chip
// and bet panels, the five command rows with their labels and highlights,
// and the digits of the dealer's and the player's totals.
#pragma once
#include "scene/casino/common/AbstractCasinoCseObjFactory.h"
#include "scene/casino/common/CasinoResource.h"

class CasinoCSEObj;

class BlackJackCseObjFactory : public AbstractCasinoCseObjFactory {
public:
    static constexpr int kObjectCount = 30;
    // Card-game package entries of the table's layout and its textures.
    static constexpr int kLayoutEntry = 22;
    static constexpr int kTextureEntry = 23;

    BlackJackCseObjFactory();
    ~BlackJackCseObjFactory() override;
    void Init(CasinoResource* res) override;
    void Release() override;
    void GetLayout(CseRef* out) override;
    CasinoCSEObj* GetObject(int index) override;

private:
    CasinoCSEObj* objects_[kObjectCount];
    CseHolder holder_;
};
