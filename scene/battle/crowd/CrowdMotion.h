// A bystander's motion: the battle motion base with the member's chosen
// idle motion and the random phase its first motion starts at.
#pragma once
#include <cstdint>

#include "scene/battle/fighter/BattleMotionBase.h"

class CrowdMember;

class CrowdMotion : public BattleMotionBase {
public:
    // Motion flag bits of Play: blend in; the motion moves the root.
    static constexpr uint32_t kBlend = 0x1;
    static constexpr uint32_t kMovesRoot = 0x2;

    // Sets the motion from the battle's motion library; false when it has
    // none of that key. A root-moving motion first takes the member to its
    // figure's root node, so the previous motion's displacement is kept.
    bool Play(uint32_t key, uint32_t flags, CrowdMember* member);
    // Time 0, then Play (the same key starts again).
    bool Restart(uint32_t key, uint32_t flags, CrowdMember* member);
    // The last motion asked for has run out, or was not there to play.
    bool IsDone() const { return missing || IsEnd(); }

    uint32_t idleMotion = 0;
    float startPhase = 0.0f;  // 0..1
    bool missing = false;
};
