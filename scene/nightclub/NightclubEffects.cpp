/*
 * Turns club events into particle effects and sound cues, and draws the effects in several layers.
 * One-shot effects are started and forgotten; held ones keep an instance pointer that serves both
 * as the "is on" flag and as the guard against a second start. Update advances the effect manager
 * first, then moves the bone-bound effects with their characters and drops the pointers of those
 * that have played out. Refresh and Terminate clear the manager and all held pointers together, so
 * that none outlives its instance. Drawing is split into separate calls because the game puts
 * characters, HUD and fades between the layers.
 */
#include "scene/nightclub/NightclubEffects.h"

#include <cstdio>

#include "host/Camera.h"
#include "host/Effects.h"
#include "host/Graphics.h"
#include "host/Matrix.h"
#include "host/NameHash.h"
#include "host/ResourceManager.h"
#include "host/ScreenEffect.h"
#include "scene/common/StaticInit.h"
#include "scene/nightclub/NightclubCamera.h"
#include "scene/nightclub/NightclubGame.h"
#include "scene/nightclub/NightclubSound.h"
#include "scene/nightclub/character/NightclubCharacterManager.h"

namespace {
// The club's cue names, by row.
const char* const kCueNames[NightclubCue::kCount] = {
    "heart_up",          "unhappy_up",   "caba_reunion_heart_up", "caba_vs_halbrek01", "caba_vs_halbrek02",
    "caba_vs_halbrek03", "caba_reunion_heart_up", "caba_vs_halbrek03", "tenkei_blog", "tenkei_timer",
    "cab_decide",        "button_miss",  "button_miss",           "SE_22",             "as_walk_02",
    "as_walk_03",        "tenkei_timer", "button_miss",           "cab_decide",        "SE_24",
    "fold"};
// Hashes of kCueNames by the same row. An entry is 0 until FillCueKeys has run, the same value Key
// gives for a row out of range.
uint32_t g_cueKeys[NightclubCue::kCount];

void FillCueKeys() {
    for (int i = 0; i < NightclubCue::kCount; ++i) g_cueKeys[i] = HashName(kCueNames[i]);
}
}  // namespace

// The names are hashed once with the overlay's static initialisation, so playing or stopping a cue
// is only a table read.
OVERLAY_STATIC_INIT_SOUND_EX(FillCueKeys)

uint32_t NightclubCue::Key(int row) { return row >= 0 && row < kCount ? g_cueKeys[row] : 0; }

namespace {
using Graphics::kLighting;

// "<pattern>" with the hostess number (index + 1).
struct HostessName {
    // The hostess index is bounded by GetClubHostess, so the short patterns fit; snprintf would
    // cut a longer one. Hostess 0 with "cce_30%d_a" gives "cce_301_a". As a temporary it lives to
    // the end of the full expression, long enough for the call that takes its text.
    char text[32];
    explicit HostessName(const char* pattern) { std::snprintf(text, sizeof text, pattern, GetClubHostess() + 1); }
};

EffectManager* Manager() { return GetEffectManager(); }
// The result may be null, so a caller that wants to place the effect tests it first.
EffectInstance* NightclubEffectsPlay(const char* name, int kind) { return Manager()->Play(HashName(name), kind); }
EffectInstance* Create(const char* name, int kind) { return Manager()->Create(HashName(name), kind); }
}  // namespace

NightclubEffects::NightclubEffects(NightclubGame* owner)
    : owner_(owner),
      nameCard_(nullptr),
      heat_(nullptr),
      battle_(nullptr),
      cream_(nullptr),
      oshibori_(nullptr),
      spawned_(nullptr) {
    // Gives the bone matrices a usable value before FollowBone has fetched a real one.
    Matrix::SetIdentity(&nameCardBone_);
    Matrix::SetIdentity(&creamBone_);
    Matrix::SetIdentity(&oshiboriBone_);
}

NightclubEffects::~NightclubEffects() {}

namespace {
// A resource of the club's archive unpacked into the temporary area (null,
// size 0 when the archive lacks it).
const void* UnpackTemp(const char* name, uint32_t* size) {
    ResourceManager* rm = GetResourceManager();
    const void* packed = rm->GetDataByName(name);
    const uint32_t packedSize = rm->GetSizeByName(name);
    // The data lies in the temporary area and is valid only until ResourceFreeTemp. Initialize
    // therefore unpacks models and textures one after the other and frees once at the end.
    const void* data = packed ? ResourceUnpackTemp(packed, packedSize) : nullptr;
    *size = data ? ResourceUnpackedSize(packed, packedSize) : 0;
    return data;
}
}  // namespace

void NightclubEffects::Initialize() {
    uint32_t modelSize = 0, textureSize = 0;
    const void* models = UnpackTemp("EFFECT_MDL", &modelSize);
    const void* textures = UnpackTemp("EFFECT_TEX", &textureSize);
    // Must come before ResourceFreeTemp, which gives up both blocks. Without models nothing is
    // loaded; missing textures are passed on as null with size 0.
    if (models) EffectPack::Load(models, modelSize, textures, textureSize);
    ResourceFreeTemp();
    nameCard_ = heat_ = battle_ = cream_ = oshibori_ = spawned_ = nullptr;
    Matrix::SetIdentity(&nameCardBone_);
    Matrix::SetIdentity(&creamBone_);
    Matrix::SetIdentity(&oshiboriBone_);
    // The overlay shows the captured 3D picture over the scene; the heat
    // action switches it on.
    ScreenOverlay* overlay = GetScreenOverlay();
    overlay->SetTarget(GetScreenEffect()->captureSurface);
    overlay->SetEnabled(false);
}

void NightclubEffects::Terminate() {
    // The running instances go before the pack they are drawn from is unloaded, and the held
    // pointers are dropped right after, since Clear does not know of them.
    Manager()->Clear();
    EffectPack::Unload();
    nameCard_ = heat_ = battle_ = cream_ = oshibori_ = spawned_ = nullptr;
    GetScreenOverlay()->Release();
    GetScreenEffect()->Reset();
}

// Ends all effects in the middle of a visit but keeps the loaded pack and the overlay's target, so
// new effects can start without another Initialize.
void NightclubEffects::Refresh() {
    Manager()->Clear();
    nameCard_ = heat_ = battle_ = cream_ = oshibori_ = spawned_ = nullptr;
    GetScreenOverlay()->SetEnabled(false);
}

void NightclubEffects::SetOverlayEnabled(bool enabled) { GetScreenOverlay()->SetEnabled(enabled); }
bool NightclubEffects::overlayEnabled() const { return GetScreenOverlay()->IsEnabled(); }

// Fetches the node's matrix into the member behind `bone` and binds the effect to it. Without a
// character manager the effect keeps the last matrix stored there, the identity at first. An
// effect that is not held costs no node lookup.
void NightclubEffects::FollowBone(EffectInstance* held, Matrix4* bone, int slot, const char* node) {
    if (!held) return;
    if (owner_->characters) owner_->characters->GetNodeMatrix(slot, bone, HashName(node));
    Manager()->Follow(held, bone);
}

void NightclubEffects::Update(float dt) {
    // Goes first so that the IsRunning checks below see the state after this frame's step.
    Manager()->Update(60.0f, dt);
    if (nameCard_) {
        if (Manager()->IsRunning(nameCard_))
            FollowBone(nameCard_, &nameCardBone_, 0, "R_hand");
        else
            nameCard_ = nullptr;  // played out: a later start begins a new one
    }
    // These two have no IsRunning check: they stay held until their Stop method, Refresh or
    // Terminate lets them go.
    FollowBone(cream_, &creamBone_, 0, "chest");
    FollowBone(oshibori_, &oshiboriBone_, 1, "R_hand");
    // Clearing the pointer is what turns IsHeatEffectSpawned false, so that flag lasts as long as
    // the effect runs.
    if (spawned_ && !Manager()->IsRunning(spawned_)) {
        Manager()->Stop(spawned_);
        spawned_ = nullptr;
    }
    GetScreenEffect()->Update(dt);
}

// The game makes its sound object last, so a cue asked for before then is dropped without harm.
void NightclubEffects::PlaySe(int row) {
    if (owner_->sound) owner_->sound->PlaySe(NightclubCue::Key(row));
}

// Takes the address of the member so it can clear it too; a second stop then finds null and does
// nothing.
void NightclubEffects::Stop(EffectInstance** held) {
    if (!*held) return;
    Manager()->Stop(*held);
    *held = nullptr;
}

// The sign picks the set and the size picks the strength, with everything from 3 up or from -3
// down sharing the strongest. A change of 5 plays "cce_021_b" alone, while -1 plays "cce_013_a"
// and "cce_013_b" together. Zero plays neither effect nor cue.
void NightclubEffects::PlayLikabilityEffect(int change) {
    if (change == 0) return;
    Vector3 at{0.0f, 10.0f, 0.2f};
    Matrix4 neck;
    // Visit mode 0 uses the fixed spot above. In other modes the effect goes to the neck of the
    // character in slot 0, whose position is the translation in elements 12 to 14; the origin
    // serves when the node can't be had.
    if (GetClubVisitMode() != 0) {
        at = Vector3{0.0f, 0.0f, 0.0f};
        if (owner_->characters && owner_->characters->GetNodeMatrix(0, &neck, HashName("neck")))
            at = Vector3{neck.m[12], neck.m[13], neck.m[14]};
    }
    const char* names[2] = {nullptr, nullptr};
    if (change >= 3) names[0] = "cce_021_b";
    else if (change == 2) names[0] = "cce_022_b";
    else if (change == 1) names[0] = "cce_023_b";
    else if (change == -1) names[0] = "cce_013_a", names[1] = "cce_013_b";
    else if (change == -2) names[0] = "cce_012_a", names[1] = "cce_012_b";
    else names[0] = "cce_011_a", names[1] = "cce_011_b";
    for (const char* name : names)
        if (name)
            if (EffectInstance* e = NightclubEffectsPlay(name, 0)) e->position = at;
    PlaySe(change > 0 ? NightclubCue::kHeartUp : NightclubCue::kUnhappyUp);
}

// Only zero matters here: the size and sign of the change make no difference to the effect or the
// cue.
void NightclubEffects::PlayReunionEffect(int change) {
    if (change == 0) return;
    NightclubEffectsPlay("cce_061_a", 5);
    PlaySe(NightclubCue::kReunionHeartUp);
}

void NightclubEffects::PlayVacillateEffect(int change) {
    if (change == 0) return;
    if (EffectInstance* e = NightclubEffectsPlay(change > 0 ? "cce_031_b" : "cce_041_b", 0)) e->position = Vector3{0.0f, 10.0f, 0.2f};
    PlaySe(change > 0 ? NightclubCue::kReunionHeartUp : NightclubCue::kBattle3);
}

void NightclubEffects::PlayGaugeEffect() { NightclubEffectsPlay("cce_071_a", 5); }

// A start while the card effect runs is ignored. It has no stop method: Update clears the pointer
// once it has played out, and only then can a new one begin.
void NightclubEffects::StartNameCardEffect() {
    if (!nameCard_) nameCard_ = NightclubEffectsPlay(HostessName("cce_30%d_a").text, 0);
}

void NightclubEffects::PlayKissMarkEffect() {
    NightclubEffectsPlay("cce_108_a", 3);
    NightclubEffectsPlay(HostessName("cce_10%d_a").text, 3);
}

void NightclubEffects::PlayFadeEffect() { NightclubEffectsPlay("cce_109_a", 3); }

void NightclubEffects::StartHeatEffect() {
    if (!heat_) heat_ = Create("cce_100_a", 5);
}
void NightclubEffects::StopHeatEffect() { Stop(&heat_); }

// A running battle effect is not replaced, so StopBattleEffect has to come before another kind.
// The cue row is found by adding the kind, which needs kBattle1 to kBattle3 to stay consecutive:
// kind 2 gives 3 + 2 = 5, kBattle3.
void NightclubEffects::StartBattleEffect(int kind) {
    static const char* const kNames[3] = {"cce_200_a", "cce_201_a", "cce_202_a"};
    if (battle_ || kind < 0 || kind > 2) return;
    battle_ = Create(kNames[kind], 3);
    PlaySe(NightclubCue::kBattle1 + kind);
}

// Which kind was started is not stored, so all three battle cues are stopped, even when no battle
// effect is held.
void NightclubEffects::StopBattleEffect() {
    Stop(&battle_);
    if (owner_->sound)
        for (int row = NightclubCue::kBattle1; row <= NightclubCue::kBattle3; ++row)
            owner_->sound->StopSe(NightclubCue::Key(row));
}

void NightclubEffects::StartCreamEffect() {
    if (!cream_) cream_ = Create(HostessName("cce_40%d_b").text, 0);
}
void NightclubEffects::StopCreamEffect() { Stop(&cream_); }

void NightclubEffects::StartOshiboriEffect() {
    if (!oshibori_) oshibori_ = Create("cce_051_a", 0);
}
void NightclubEffects::StopOshiboriEffect() { Stop(&oshibori_); }

void NightclubEffects::PlayCutInEffect() { NightclubEffectsPlay("cce_110_a", 3); }

void NightclubEffects::SpawnHeatEffect() {
    spawned_ = Manager()->Spawn(HashName("cce_112_a"), 4);
    PlaySe(NightclubCue::kSe22);
}

// Called between the stage and the characters, while the camera's matrices are still set.
// DrawWorldLate follows after the characters and table items.
void NightclubEffects::DrawWorld() {
    Graphics::DisableState(kLighting);
    Manager()->Draw();
}

void NightclubEffects::DrawWorldLate() {
    Graphics::DisableState(kLighting);
    Manager()->DrawLate();
}

// Layer 3 is drawn with an identity view under the projection already set, layer 5 with a
// projection of its own. Both overwrite the camera's matrices, so the camera is applied again at
// the end for whatever is drawn next.
void NightclubEffects::DrawScreenLayers() {
    Graphics::DisableState(kLighting);
    Matrix4 m;
    Matrix::SetIdentity(&m);
    Graphics::SetViewMatrix(&m);
    Manager()->DrawLayer(3);
    // The layers' own projection: 27 degrees, 480/272, 1 to 10000.
    Matrix4 projection;
    Matrix::SetPerspective(&projection, 0.47123888f, 480.0f / 272.0f, 1.0f, 10000.0f);
    Graphics::SetProjectionMatrix(&projection);
    Manager()->DrawLayer(5);
    if (owner_->camera) owner_->camera->Apply();
}

// The game calls this after moduleA has drawn, so layer 4 lies over a fade. The view is replaced
// only for this layer, then the camera is applied again.
void NightclubEffects::DrawFrontLayer() {
    Graphics::DisableState(kLighting);
    Matrix4 m;
    Matrix::SetIdentity(&m);
    Graphics::SetViewMatrix(&m);
    Manager()->DrawLayer(4);
    if (owner_->camera) owner_->camera->Apply();
}

void NightclubEffects::DrawScreenEffect() {
    Graphics::DisableState(kLighting);
    GetScreenOverlay()->Draw();
    GetScreenEffect()->Apply();
}
