/*
 * Drives the shared screen effect and the ripple for the battle. Load resets the effect, registers
 * filter data under its keys and prepares the ripple; later calls look the filters up by key, so
 * Load has to come first. The Start methods mostly set timers that Update counts down in frames,
 * and Update then advances effect and ripple in seconds. A hit ripple is placed by projecting
 * world points through the battle cameras to pixels. Filter and hit effect state lives in the
 * shared screen effect, not in this object.
 */
#include "scene/battle/stage/BattleBackground.h"

#include <cmath>
#include <cstdio>

#include "host/Graphics.h"
#include "host/Matrix.h"
#include "host/NameHash.h"
#include "host/ScreenEffect.h"
#include "host/StageSetup.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/BattleStartInfo.h"
#include "scene/battle/action/ActionOuch.h"
#include "scene/battle/camera/BattleCameraManager.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterAction.h"
#include "scene/battle/fighter/FighterBody.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr uint32_t kSwitchNoRipple = 0x20000;
constexpr float kBackgroundPi = 3.14159265f;

constexpr uint32_t kFilterKeys[BattleBackground::kKeyCount] = {0x5C3A5FFF, 0x9F81DC45, 0x470E2C99,
                                                               0x470E2C99, 0x1D0366B0, 0x1192B559};

// The fist-fight filter is built in (host filter format).
constexpr float kFistFightFilter[21] = {0.2f, 0.7f, 0.6f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, 0.0f,
                                        1.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, 1.0f};
}  // namespace

BattleBackground::BattleBackground() : hitTimer(-1), flashTimer(0), flashStep(0) {
    for (int i = 0; i < kKeyCount; ++i) keys[i] = kFilterKeys[i];
}

void BattleBackground::Load() {
    Reset();
    StageSetup* setup = GetStageSetup();
    // The loop stops one short because the last key has no data in the stage setup: it is
    // registered with the built-in table below.
    for (int i = 0; i < kKeyCount - 1; ++i) ScreenFilterLibrary::Register(keys[i], setup->FindFilterData(keys[i]));
    ScreenFilterLibrary::Register(keys[kKeyCount - 1], kFistFightFilter);
    BattleManager* m = BattleManager::Current();
    char name[32];
    // The stage number is padded to three digits, so stage 7 gives "bat_in_bg007.csc". Without
    // start info stage 0 is used.
    std::snprintf(name, sizeof(name), "bat_in_bg%03d.csc", (m && m->startInfo) ? m->startInfo->stage : 0);
    uint32_t stageKey = HashName(name);
    ScreenFilterLibrary::Register(stageKey, setup->FindFilterData(stageKey));
    ScreenRipple::Init(Graphics::GetVramAddress() + GetScreenEffect()->renderTarget);
}

void BattleBackground::Reset() {
    ScreenEffect* e = GetScreenEffect();
    e->ResetFilters();
    e->ResetMix();
    e->ResetDefaultFilter();
    e->SetFilterEnabled(0);
    // -1 marks the hit timer as idle; Update takes 0 for a running timer that ends now.
    hitTimer = -1;
    flashTimer = 0;
    flashStep = 0;
}

void BattleBackground::Unload() { ScreenRipple::Release(); }

void BattleBackground::BeginScene() { GetScreenEffect()->Begin(); }

void BattleBackground::Update(float frames) {
    ScreenEffect* e = GetScreenEffect();
    if (hitTimer >= 0) {
        hitTimer -= frames;
        if (hitTimer <= 0) {
            hitTimer = -1;
            e->SetHitEffect(0);
        }
    }
    // The step counts calls while the timer counts frames. A flash of 4 at one frame per call
    // turns the filter on in call 1, the hit effect on in call 2 and off in call 3, then holds and
    // switches the filter off in call 4.
    if (flashTimer > 0) {
        // The hit effect blinks on in the flash's second frame only.
        if (flashStep == 0 || flashStep == 2) {
            e->SetMixFactor(0);
            e->SetFilterEnabled(1);
            e->SetHitEffect(0);
        } else if (flashStep == 1) {
            e->SetHitEffect(1);
        }
        if (flashStep < 3) ++flashStep;
        flashTimer -= frames;
        // The flash and the hit timer write the same hit effect, so the end of a flash also turns
        // off one that StartHitEffect began.
        if (flashTimer <= 0) {
            e->SetFilterEnabled(0);
            e->SetHitEffect(0);
        }
    }
    // Callers count in frames of a sixtieth of a second, while the effect and the ripple take
    // seconds.
    e->Update(frames / 60.0f);
    e->Apply();
    ScreenRipple::Update(frames / 60.0f);
}

void BattleBackground::EnableModes(uint32_t bits) { GetScreenEffect()->EnableMode(bits); }
void BattleBackground::DisableModes(uint32_t bits) { GetScreenEffect()->DisableMode(bits); }

void BattleBackground::SetFilters(uint32_t keyA, uint32_t keyB, int flag, float c, float d) {
    ScreenEffect* e = GetScreenEffect();
    e->SetFilterA(keyA, ScreenFilterLibrary::Find(keyA));
    e->SetFilterB(keyB, ScreenFilterLibrary::Find(keyB));
    e->SetFilterMix(flag, 0, c, d);
}

void BattleBackground::SetFilterA(uint32_t key) { GetScreenEffect()->SetFilterA(key, ScreenFilterLibrary::Find(key)); }

void BattleBackground::SetLevel(float value) { GetScreenEffect()->SetLevel(value); }

void BattleBackground::SetOffsets(const float* first, const float* second, const float* scale) {
    ScreenEffect* e = GetScreenEffect();
    // Null pointers are skipped, so one pair can change while the others keep their values.
    if (first) e->SetOffset(0, first);
    if (second) e->SetOffset(1, second);
    if (scale) e->SetOffsetScale(scale);
}

bool BattleBackground::IsBusy() { return GetScreenEffect()->IsBusy(); }

void BattleBackground::StartHitEffect(float frames) {
    hitTimer = frames;
    GetScreenEffect()->SetHitEffect(1);
}

void BattleBackground::StartFlash(float frames) {
    flashTimer = frames;
    flashStep = 0;
}

void BattleBackground::StartFistFightFilter() {
    ScreenEffect* e = GetScreenEffect();
    e->SetFilterEnabled(1);
    const uint32_t normal = HashName("Normal");
    e->SetFilterA(normal, ScreenFilterLibrary::Find(normal));
    // This lookup relies on Load having registered the built-in table under the last key.
    e->SetFilterB(keys[5], ScreenFilterLibrary::Find(keys[5]));
    e->SetFilterMix(0, 0, 1.0f / 60.0f, 0.0f);
}

void BattleBackground::ResetScreenFilter() { GetScreenEffect()->SetFilterEnabled(0); }

void BattleBackground::StartHitRipple(Fighter* attacker, Fighter* victim) {
    BattleManager* m = BattleManager::Current();
    if (!victim || (m && (m->SwitchWord() & kSwitchNoRipple))) return;
    // Hits between two fighters who are not players make no ripple; an attacker may be missing if
    // the victim is a player.
    if (!victim->IsPlayer() && !(attacker && attacker->IsPlayer())) return;
    const ActionOuch* ouch = victim->action ? victim->action->ouch : nullptr;
    int x = 0, y = 0;
    // The reaction's hit point is preferred, and the fighter's position stands in when no reaction
    // is attached.
    ScreenPosition(ouch ? ouch->hitPoint : victim->GetPosition(), &x, &y);
    const float angle = attacker ? ScreenAngle(attacker, victim) : 0.0f;
    // ScreenAngle answers in degrees, so the angle is turned into radians here. A missing attacker
    // gives 0.
    ScreenRipple::Start(3, float(x), float(y), 0.8f, 10.0f, 0.5f, 2.0f, angle * kBackgroundPi / 180.0f);
}

void BattleBackground::ScreenPosition(const Vector3& point, int* x, int* y) {
    BattleManager* m = BattleManager::Current();
    Matrix4 both;
    if (m && m->cameras)
        Matrix::Multiply(&both, m->cameras->ViewMatrix(), m->cameras->ProjectionMatrix());
    else
        Matrix::SetIdentity(&both);
    // The point is a row vector with w = 1, so the matrix's last row, m[12] to m[15], adds the
    // translation. View has to be multiplied before projection for this order.
    const float v[4] = {point.x, point.y, point.z, 1.0f};
    float c[4];
    for (int col = 0; col < 4; ++col)
        c[col] = v[0] * both.m[col] + v[1] * both.m[4 + col] + v[2] * both.m[8 + col] + v[3] * both.m[12 + col];
    // A point on the eye's plane has no place on the screen: it goes to the
    // border its direction points at, and no NaN reaches the conversion.
    float w = c[3];
    // The sign of w is kept when it is pushed away from zero, so the point still goes to the
    // correct side after the division.
    if (std::fabs(w) < 1e-6f) w = w < 0 ? -1e-6f : 1e-6f;
    auto place = [](float ratio, float size) {
        if (std::isnan(ratio)) ratio = 0.0f;
        float p = ratio * size;
        if (p < 0.0f) p = 0.0f;
        // The last pixel is size - 1: a ratio of 0.5 across 480 gives 240, while 1.2 gives 576 and
        // is cut to 479. Infinite ratios end on a border in the same way.
        if (p > size - 1.0f) p = size - 1.0f;
        return int(p);
    };
    *x = place((c[0] / w + 1.0f) * 0.5f, float(kScreenWidth));
    *y = place((1.0f - c[1] / w) * 0.5f, float(kScreenHeight));
}

float BattleBackground::ScreenAngle(const Fighter* attacker, const Fighter* victim) {
    int ax, ay, vx, vy;
    ScreenPosition(attacker->body ? attacker->body->centre : attacker->GetPosition(), &ax, &ay);
    ScreenPosition(victim->body ? victim->body->centre : victim->GetPosition(), &vx, &vy);
    // Pixel y grows downwards, so a victim straight to the right gives 0 and one straight below
    // gives 90. Both ends are already clamped to the screen, which bends the angle for fighters
    // beyond its edge.
    return std::atan2(float(vy - ay), float(vx - ax)) * 180.0f / kBackgroundPi;
}
