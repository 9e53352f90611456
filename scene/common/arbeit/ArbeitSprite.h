// The base of every 2D element of the job screens: a layout sprite bound to
// one row of the sprite table (the resource's layout slot, the node, the
// animation). Binding a row is all a sprite needs before hostcore's sprite
// operations work on it.
#pragma once
#include "host/LayoutSprite.h"

class ArbeitResource;

class ArbeitSprite : public LayoutSprite {
public:
    static void* operator new(size_t bytes) noexcept;
    static void operator delete(void* p);

    explicit ArbeitSprite(ArbeitResource* res) : LayoutSprite(0xFFFF), resource(res), currentRow(-1) {}
    ~ArbeitSprite() override;
    // Binds the sprite to `row`; a refused binding or a row outside the
    // table leaves it unbound (-1). It does not play.
    void SetAnimation(int row) override;
    int GetAnimation() override;

    ArbeitResource* resource;
    int currentRow;
};
