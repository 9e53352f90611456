// The poker table's 17 fixed layout objects (package entries 32 and 33): the
// command menu, the chip, pot, state and result frames and the player's
// draw controls, each bound to its node with its animations by name.
#pragma once
#include "scene/casino/common/AbstractCasinoCseObjFactory.h"
#include "scene/casino/common/CasinoResource.h"

class PokerCseObjFactory : public AbstractCasinoCseObjFactory {
public:
    static constexpr int kObjectCount = 17;
    static constexpr int kLayoutEntry = 32;
    static constexpr int kTextureEntry = 33;

    PokerCseObjFactory();
    ~PokerCseObjFactory() override;
    void Init(CasinoResource* res) override;
    void Release() override;
    void GetLayout(CseRef* out) override;
    // Null outside 0..16.
    CasinoCSEObj* GetObject(int index) override;
    // The node object `index` is bound to (-1 outside 0..16).
    static int NodeOf(int index);

private:
    CasinoCSEObj* objects_[kObjectCount];
    CseHolder holder_;
};

// The effect layout (package entries 10 and 11) that every seat copies its
// effects, frames and icons from; it has no objects of its own.
class PokerEffectCseObjFactory : public AbstractCasinoCseObjFactory {
public:
    static constexpr int kLayoutEntry = 10;
    static constexpr int kTextureEntry = 11;

    ~PokerEffectCseObjFactory() override;
    void Init(CasinoResource* res) override;
    void Release() override;
    void GetLayout(CseRef* out) override;
    CasinoCSEObj* GetObject(int) override { return nullptr; }

private:
    CseHolder holder_;
};
