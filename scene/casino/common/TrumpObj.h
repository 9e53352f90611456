// A card sprite: shows its card's face or back from a clone of the shared
// card-sprite pools, moves towards a target at a set speed and turns over
// in two phases (the x scale closes to 0, the face toggles, it opens to 1).
#pragma once
#include <cstdint>

#include "scene/casino/common/AbstractTrumpObj.h"

class TrumpCard;

class TrumpObj : public AbstractTrumpObj {
public:
    TrumpObj();
    ~TrumpObj() override;
    // Each also sets the target there: the sprite rests.
    void SetPosition(float x, float y) override;
    void SetPosition(const float pos[2]) override;
    void SetPosition(const Vector3& pos) override;
    using AbstractTrumpObj::SetScale;

    // Velocity towards the target, the longer axis at `speed` and the other
    // in proportion; returns the y distance.
    float StartMove(float speed);
    void MoveStep();
    void StartFlip(float rate);
    // The same turn under the name the tables use.
    void StartTurn(float rate) { StartFlip(rate); }
    // Per frame, not scaled by the frame time.
    void FlipStep();
    // A sprite at rest and not turning has nothing to step; most are, every
    // frame, so that is decided inline.
    void Update() {
        if (position.x == target.x && position.y == target.y && position.z == target.z && flipRate == 0.0f) return;
        MoveStep();
        FlipStep();
    }
    // Asked of every sprite every frame, so kept inline.
    bool IsMoving() const {
        return position.x != target.x || position.y != target.y || position.z != target.z || scale.x != 1.0f ||
               flipStep != 0.0f;
    }
    void Draw();

    TrumpCard* card = nullptr;
    int face = 0;  // 0 face up, 1 back up
    int size = 0;  // 0 big card, 1 small card
    Vector3 target = {0.0f, 0.0f, 0.0f};
    Vector3 velocity = {0.0f, 0.0f, 0.0f};
    float flipRate = 0.0f;
    float flipStep = 0.0f;
    bool flipOnArrival = false;
    float arrivalFlipRate = 0.0f;
    uint8_t colour[4] = {255, 255, 255, 255};
};
