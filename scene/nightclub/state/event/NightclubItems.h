// The two glass props on the club table (a water glass and a drinking
// glass): each plays its own motion in step with the player character while
// the character plays one of five drinking and serving motions, and is idle
// (no motion, not drawn) otherwise.
//
// Least form: it picks the props' motions by the player's motion and keeps
// them attached, but loads no prop model, texture or motion pack
// ("ITEM_MDL", "ITEM_TEX", "ITEM_MOT") and draws nothing yet.
#pragma once
#include <cstdint>

class NightclubGame;

class NightclubItems {
public:
    struct Item {
        uint32_t motion = 0;  // key of the motion attached, 0 while idle
        float time = 0.0f;    // the pose's motion time
    };
    // Player motion, water-glass motion, glass motion (name keys).
    static const char* const kRows[5][3];

    explicit NightclubItems(NightclubGame* owner) : owner_(owner) {}
    void Load() { lastKey_ = 0; }
    void Update(float dt);
    void Draw() {}
    void Terminate() {}
    const Item& waterGlass() const { return water_; }
    const Item& glass() const { return glass_; }

private:
    NightclubGame* owner_;
    Item water_;
    Item glass_;
    uint32_t lastKey_ = 0;
};
