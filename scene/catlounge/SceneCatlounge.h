// The cat cafe: the player among cats that rest, play and walk the cafe's
// routes, two zoom levels, and on leaving a payout for the time the cat
// record has accumulated, by a rate that grows with the cats and a cap.
#pragma once
#include <cstdint>

#include "host/IScene.h"

class Stage;
class CatloungeCollision;
class CatloungeCamera;
class CatloungeCharacterList;
class CatloungeShadowModel;

class SceneCatlounge : public IScene {
public:
    static constexpr int kFirstArea = 842;
    static constexpr float kPayUnit = 5.0f;
    static constexpr float kGuideIdle = 3.0f;
    static constexpr int kVisitCounter = 6;
    static constexpr int kLeaveCue = 36;

    SceneCatlounge();
    ~SceneCatlounge() override;
    void Initialize() override;
    void Finalize() override;
    void Update() override;

    void SetState(int state);
    void UpdateState(float dt);
    int SelectLayout() const;
    void ApplyLayout(int layout);
    static int LayoutArea(int layout) { return kFirstArea + layout; }

    // The layout a cat count selects: the display rows 0..count-2 whose
    // minCats is strictly below the count (rows of 4 bytes).
    static int LayoutFor(const uint8_t* displayRows, int displayCount, int cats);
    // The payout of a stay: nothing below one pay unit, without cats, or
    // with fewer cats than every rate row; else rate x whole units, in 64
    // bits, within 0..cap (rows of 8 bytes, the last one the cap).
    static int PayoutFor(const uint8_t* paymentRows, int paymentCount, float stay, int cats);

    Stage* stage = nullptr;
    CatloungeCollision* collision = nullptr;
    CatloungeCamera* camera = nullptr;
    CatloungeCharacterList* characters = nullptr;
    CatloungeShadowModel* shadow = nullptr;
    int placeCount = 0;
    int layout = 0;
    int state = 0;
    float idleTime = 0.0f;
    bool guideShown = false;
    bool zoomed = false;
    bool loaded = false;
    const uint8_t* paymentRows = nullptr;
    int paymentCount = 0;
    const uint8_t* displayRows = nullptr;
    int displayCount = 0;
    int leaveSound = 0;

private:
    void PlaceCats();
    void UpdateCafe(float dt);
    void Pay();
    void Draw();
    const uint8_t* PlaceRecord(int layout, int* count) const;
};
