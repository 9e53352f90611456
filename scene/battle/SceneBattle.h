// The battle overlay's scene: brackets a battle (enter, frame, leave) around
// the battle manager and draws the stage, fighters, weapons and bystanders
// farthest first with the 2D screens on top.
#pragma once
#include <cstdint>

#include "host/IScene.h"

class ShadowCaster;

struct DrawListEntry {
    int32_t tag;  // 0x8000 | fighter slot, 0x4000 | weapon, 0x2000 | bystander; -1 ends the list
    float distance;
};

constexpr int kDrawListSize = 53;
constexpr int32_t kDrawTagFighter = 0x8000;
constexpr int32_t kDrawTagWeapon = 0x4000;
constexpr int32_t kDrawTagBystander = 0x2000;

class SceneBattle : public IScene {
public:
    SceneBattle();
    ~SceneBattle() override;

    void Initialize() override;
    void Finalize() override;
    void Update() override;

    void SortDrawList(DrawListEntry list[kDrawListSize]);

    ShadowCaster* shadowCaster;
    uint8_t leaving;
    uint8_t leaveAllowed;
    float frameTicks;

private:
    void DrawList(const DrawListEntry list[kDrawListSize]);
};
