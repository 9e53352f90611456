// The club's particle effects (hearts on a likability change, effects on
// the hostess's hand and chest, the battle's and the heat action's), some
// held on character bones, and the screen overlay; and the club's sound-cue
// keys.
#pragma once
#include <cstdint>

#include "host/Graphics.h"

class NightclubGame;
struct EffectInstance;

// The club's cue names by row, as every club source plays them.
namespace NightclubCue {
enum Row {
    kHeartUp = 0,
    kUnhappyUp = 1,
    kReunionHeartUp = 2,
    kBattle1 = 3,
    kBattle2 = 4,
    kBattle3 = 5,
    kBlog = 8,
    kTimer = 9,
    kButtonMiss = 11,
    kSe22 = 13,
    kDecide = 18,
    kSe24 = 19,
    kFold = 20,
};
constexpr int kCount = 21;
uint32_t Key(int row);
}  // namespace NightclubCue

class NightclubEffects {
public:
    explicit NightclubEffects(NightclubGame* owner);
    ~NightclubEffects();

    void Initialize();
    void Terminate();
    void Update(float dt);
    void Refresh();
    void SetOverlayEnabled(bool enabled);

    void PlayLikabilityEffect(int change);
    void PlayReunionEffect(int change);
    void PlayVacillateEffect(int change);
    void PlayGaugeEffect();
    void StartNameCardEffect();
    void PlayKissMarkEffect();
    void PlayFadeEffect();
    void StartHeatEffect();
    void StopHeatEffect();
    void StartBattleEffect(int kind);
    void StopBattleEffect();
    void StartCreamEffect();
    void StopCreamEffect();
    void StartOshiboriEffect();
    void StopOshiboriEffect();
    void PlayCutInEffect();
    void SpawnHeatEffect();
    bool IsHeatEffectSpawned() const { return spawned_ != nullptr; }

    void DrawWorld();
    void DrawWorldLate();
    void DrawScreenLayers();
    void DrawScreenEffect();
    void DrawFrontLayer();

    bool battleEffectOn() const { return battle_ != nullptr; }
    bool nameCardEffectOn() const { return nameCard_ != nullptr; }
    bool heatEffectOn() const { return heat_ != nullptr; }
    bool creamEffectOn() const { return cream_ != nullptr; }
    bool oshiboriEffectOn() const { return oshibori_ != nullptr; }
    bool overlayEnabled() const;

private:
    void PlaySe(int row);
    void Stop(EffectInstance** held);
    // Keeps a held effect on its character's bone.
    void FollowBone(EffectInstance* held, Matrix4* bone, int slot, const char* node);

    NightclubGame* owner_;
    EffectInstance* nameCard_;
    Matrix4 nameCardBone_;
    EffectInstance* heat_;
    EffectInstance* battle_;
    EffectInstance* cream_;
    Matrix4 creamBone_;
    EffectInstance* oshibori_;
    Matrix4 oshiboriBone_;
    EffectInstance* spawned_;
};
