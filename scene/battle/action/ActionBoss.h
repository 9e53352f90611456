// The bosses' own moves: the power-up appeal with its cut-in, the power-up
// pose, the extension attacks, the dash that carries the target into a wall
// and the katana finish.
#pragma once
#include <cstdint>

#include "host/Types.h"
#include "scene/battle/action/FighterActionBase.h"
#include "scene/battle/fighter/AttackData.h"

class ActionBoss : public FighterActionBase {
public:
    void Update(float step) override;
    const char* GetName() override;

    bool IsPoseEnding() const;
    float GetRestTimer() const { return restTimer; }
    bool IsExtensionDone() const;
    // Boss 25's taunt in its extension (phases 44 and 45): the first form
    // (option bit 0 clear) or the second (set).
    bool IsTauntA() const { return IsTaunt() && !(options & 1); }
    bool IsTauntB() const { return IsTaunt() && (options & 1); }
    // The extension's swing limit by boss level 0..5.
    static int SwingLimit(int level);
    // Extension 4's motion for a random value 0..2.
    static int Extension4Motion(int random);
    // The heading the dash catch's carry bends toward from `at`: the quarter
    // (180, 90, 0 or -90) that points away from the arena's centre.
    static float CarryHeading(const Vector3& at);
    static constexpr float kCarryTurnWithin = 100.0f;
    static constexpr float kCarryTurnRate = 2.0f;  // degrees a tick

    int32_t appealCount = 0;
    Vector3 savedPosition{0, 0, 0};
    Vector3 savedFacing{0, 0, 0};
    int32_t variant = 0;
    float restTimer = 0.0f;
    float secondTimer = 0.0f;
    AttackHit hit{};
    int32_t repeatCount = 0;
    int32_t katanaVariant = 0;
    int32_t katanaIndex = 0;
    uint32_t orderBits = 0;  // the orders that started the appeal (0x2: it ends in a heat action)

private:
    bool IsTaunt() const;
    void Appeal(float dt);
    void Pose();
    void Extension(float dt);
    void DashCatch(float dt);
    void DashCarried(float dt);
    void KatanaFinish();
    // Grapple 6 as the boss's own grab; the boss finisher 78 in its variant 4.
    void BossGrab();
    void GrabReady(int phase);
    void Finisher();
    bool TargetAhead(float degrees) const;
    // Turns toward the target's angle + offset; true once facing it.
    bool TurnToTarget(float offset, float maxStep);
    void KatanaCut();
    // The motion pair of a katana variant (0..2; others read variant 0).
    static void KatanaPair(int variant, int* first, int* second);
    void PlayKatana(int index);
    void PlaceAtOrigin();
    void Aim(int motion);
    void PlayOwn(int n, uint32_t flags);
    float TargetDistance() const;
    struct Swing {
        int point;  // the body point the blow is measured from
        float effectScale;
        float reach;
    };
    static constexpr Swing kSwing1{9, 1.0f, 30.0f};
    static constexpr Swing kSwing6{16, 1.5f, 45.0f};
    // The swing's blow (phases 21 and 71); true when it struck the target.
    bool SwingStrikes(const Swing& swing);
    static constexpr int kSwingReaction = 91;
};
