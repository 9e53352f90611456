// The two glass props on the club table (a water glass and a drinking
// glass): each plays its own motion in step with the player character while
// the character plays one of five drinking and serving motions, and is idle
// (no motion, not drawn) otherwise.
#pragma once
#include <boost/shared_ptr.hpp>
#include <cstdint>

#include "host/Layout.h"
#include "host/Figure.h"
#include "host/Motion.h"
#include "host/PackReader.h"

class NightclubGame;

class NightclubItems {
public:
    // A prop: its figure (built from its model entry) and the motion it
    // plays (empty while idle).
    struct Item {
        Figure* figure = nullptr;
        MotionRef motion;
        float time = 0.0f;
    };
    // Player motion, water-glass motion, glass motion (names).
    static const char* const kRows[5][3];

    explicit NightclubItems(NightclubGame* owner) : owner_(owner) {}
    ~NightclubItems();
    void Load();
    void Update(float dt);
    void Draw();
    void Terminate() {}
    const Item& waterGlass() const { return water_; }
    const Item& glass() const { return glass_; }

private:
    NightclubGame* owner_;
    PackReader texturePack_;
    LayoutTexturesPtr textures_;
    MotionLibrary motions_;
    Item water_;
    Item glass_;
    uint32_t lastKey_ = 0;
};
