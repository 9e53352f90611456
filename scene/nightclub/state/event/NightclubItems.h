// The two glass props on the club table (a water glass and a drinking
// glass): each plays its own motion in step with the player character while
// the character plays one of five drinking and serving motions, and is idle
// (no motion, not drawn) otherwise.
#pragma once
#include <boost/shared_ptr.hpp>
#include <cstdint>

#include "host/Layout.h"
#include "host/ModelData.h"
#include "host/Motion.h"

class NightclubGame;

class NightclubItems {
public:
    // A prop: its skeleton and drawable built from its model entry, and the
    // library motion its skeleton plays (empty while idle).
    struct Item {
        SkeletonRef skeleton;
        LodRef model;
        MotionRef motion;
    };
    // Player motion, water-glass motion, glass motion (names).
    static const char* const kRows[5][3];

    explicit NightclubItems(NightclubGame* owner);
    ~NightclubItems();
    void Load();
    void Update(float dt);
    void Draw();
    void Terminate() {}
    const Item& waterGlass() const { return *waterGlass_; }
    const Item& glass() const { return *glass_; }

private:
    NightclubGame* owner_;
    TextureManagerRef textures_;
    MotionLibrary motions_;
    boost::shared_ptr<Item> waterGlass_;
    boost::shared_ptr<Item> glass_;
    uint32_t lastKey_;
};
