// Leaning against the wall a blow slammed the fighter into, until the
// recovery timer runs out.
#pragma once
#include <cstdint>

#include "host/Types.h"
#include "scene/battle/action/FighterActionBase.h"

class ActionLean : public FighterActionBase {
public:
    void Update(float step) override;
    const char* GetName() override;
    void Bind(Fighter* f) {
        FighterActionBase::Bind(f);
        backToWall = 1;
    }
    // Turned to the wall and still leaning (option bit 0).
    bool IsStunned() const;
    // Ticks of a fresh leaning (the count in a row before this entry).
    float Duration() const;

    int32_t leanCount = 0;
    int32_t leansInRow = 0;
    int32_t side = 0;         // 0 back to the wall, 1 facing it
    uint8_t backToWall = 1;   // turned with its back to the wall
    const Vector3* wallNormal = nullptr;
    float wallNormalYaw = 0.0f;
    float targetYaw = 0.0f;
    Vector3 leanPoint{0, 0, 0};
    Vector3 gripPoint{0, 0, 0};

private:
    void Pin();
};
