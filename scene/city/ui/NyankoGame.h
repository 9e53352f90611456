// The stray-cat timing game: a cursor runs along a gauge and CIRCLE inside
// the highlighted zone catches the cat that runs along with it.
#pragma once
#include <boost/shared_ptr.hpp>
#include <cstdint>

#include "host/Layout.h"
#include "host/SharedObject.h"

class AnimPanel;

namespace city {

class NyankoGame {
public:
    static constexpr float kOriginX = 96.0f, kOriginY = 220.0f;
    static constexpr float kSpeed = 192.0f, kGaugeEnd = 288.0f;
    static constexpr uint32_t kCircle = 0x2000u;
    static constexpr uint32_t kLayoutKey = 0x01C41ED5u, kMissAnimation = 0x1F7E8211u;
    static constexpr int kCueJump = 59, kCueMiss = 63, kCueGood = 64;
    enum { kFinished = 9 };

    NyankoGame() = default;
    ~NyankoGame();
    NyankoGame(const NyankoGame&) = delete;
    NyankoGame& operator=(const NyankoGame&) = delete;

    void Load();
    void Update(float dt);
    void Draw();
    void Unload();

    // Building: the layout and its textures once both packs are in memory,
    // then the set-up with a random zone. True once built.
    bool Build();
    // The set-up with the zone drawn from two random numbers.
    void SetUp(int centreDraw, int widthDraw);
    bool InZone() const;
    bool Won() const { return result != 0; }
    int State() const { return state; }
    CSENode* Node(int index);

    AnimPanel* panel = nullptr;
    CSE* layout = nullptr;
    TextureManagerRef textures;
    SharedObjectRef zoneObject;
    int originX = 96, originY = 220;
    float speed = kSpeed;
    float cursor = 0.0f;
    float zoneCentre = 0.0f, zoneWidth = 0.0f;
    float catX = 0.0f, catY = 0.0f, catVx = 0.0f, catVy = 0.0f, catAx = 0.0f, catAy = 0.0f;
    float catTimer = 0.0f;
    CSENode* catFrames[8] = {};
    uint8_t catFrame = 0;
    int catMotion = 0;
    uint8_t result = 0;
    int state = 0;
    float stateTimer = 0.0f;
    bool built = false;
    // The town's two mini-screen flags while the game covers it: [0] the
    // screen is being prepared, [1] the game's screen is up.
    uint8_t miniScreen[2] = {1, 0};

    // Zeroes the cat's timer and sets motion 0..6 up.
    void SetCatMotion(int motion);

private:
    void UpdateCat(float dt);
    void MoveCat(float dt);
    void PlaceCat();
    void UpdateCursor(float dt);
    void Miss(bool pressed);
    void ShowResult(bool good, float position);
};

}  // namespace city
