/*
 * Loads, shares and releases what the burger shop's states use, and works out the shift's pay.
 * Load opens the archive, then brings in motions, models, tuning, layouts and the stage before it
 * builds the sprites, player and manager that depend on them. Release gives these up again and
 * closes the archive near the end. Between the two, states update and draw the backdrop through
 * here and store their play values through the clamping setters.
 */
#include "scene/arbeit/burger/BurgerResource.h"

#include <new>

#include "host/Graphics.h"
#include "host/JobRecords.h"
#include "host/Layout.h"
#include "host/Lighting.h"
#include "host/Memory.h"
#include "host/ObjectManager.h"
#include "host/PlayRecords.h"
#include "host/SceneManager.h"
#include "scene/common/StaticInit.h"
#include "scene/common/arbeit/ArbeitSprite.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
// The first animation of each HUD sprite.
const int kHudAnimation[BurgerResource::kHudCount] = {107, 109, 105, 162, 111, 112};
// The one play counter of the burger shop.
constexpr int kBurgerPlayCounter = 29;

int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }
}  // namespace

BurgerResource::BurgerResource(SceneArbeit* owner)
    : ArbeitResource(owner),
      stateId(kSelect),
      stage(nullptr),
      streak(0),
      bestStreak(0),
      level(0),
      difficulty(0),
      catches(0),
      lives(kMaxLives),
      misses(0),
      cleared(0),
      earned(0),
      launchedWithParameter(0),
      rankAttempt(0) {
    // Null entries let Release run delete on sprites that Load did not make, which does nothing.
    for (ArbeitSprite*& s : hud) s = nullptr;
}

BurgerResource::~BurgerResource() {}

void BurgerResource::Load() {
    // The play is counted on loading, so a visit counts even if no shift is finished.
    PlayRecords_AddCount(PlayRecordsPtr, kBurgerPlayCounter, 1);
    GetTempHeap()->SetActive(1);
    const SceneRequest* request = GetSceneManager()->GetSceneParameter();
    // The request may be null; the flag is set only when its first argument is not 0.
    launchedWithParameter = request && request->arg[0] != 0 ? 1 : 0;
    archive.Open();
    JobEntry motions = {nullptr, 0};
    archive.GetEntry(kMotionEntry, &motions, 1);
    motionLibrary.LoadPack(motions.data, motions.size, 0, -1);
    // The reset comes after LoadPack has taken the pack in, and motions is not read again below.
    GetTempHeap()->Reset();
    itemFactory.Load(this, 58, 59);
    effectFactory.Load(this, 42, 43);
    params.Load(this);
    // Slot 11 is the one BurgerState::Enter takes the guide layout from.
    for (int slot : {2, 3, 6, 0, 1, 10, 11}) LoadCse(slot);
    stage = LoadStage(19, 20);
    camera.Setup();
    for (int i = 0; i < kHudCount; ++i) {
        hud[i] = new ArbeitSprite(this);
        if (hud[i]) hud[i]->SetAnimation(kHudAnimation[i]);
    }
    // Create looks up the serving motion in motionLibrary, so the motion pack must be loaded by
    // now.
    player.Create(this);
    manager.Init(this);
    LoadAudio();
    GetSceneManager()->BeginLoading();
}

void BurgerResource::Release() {
    camera.Term();
    for (ArbeitSprite*& s : hud) {
        delete s;
        s = nullptr;
    }
    ReleaseStage(stage);
    // The stage functions test for null, so after this they do nothing.
    stage = nullptr;
    ReleaseAllCse();
    manager.Release();
    player.Release();
    params.Unload();
    itemFactory.Unload();
    effectFactory.Unload();
    ReleaseAudio();
    archive.Close();
    QwTextureManager::Clear(GetTextureManager());
}

void BurgerResource::Update() { audio.Update(); }

void BurgerResource::UpdateStage(float dt) {
    if (!stage) return;
    stage->Advance(30.0f, dt);
    stage->Update(dt);
}

void BurgerResource::DrawStage() {
    if (stage) stage->Draw();
}

void BurgerResource::UpdateBackdrop(float dt) {
    camera.Update(dt);
    UpdateStage(dt);
}

void BurgerResource::DrawBackdrop() {
    // The camera's matrices go in first, because the stage is drawn with whatever is set.
    camera.Apply();
    DrawStage();
}

// The stage's light set lights the figure where it stands.
void BurgerResource::BeginLight(const Vector3* pos) {
    if (stage) Graphics::SetAmbientColor(stage->GetLightColor());
    Graphics::EnableState(Graphics::kLighting);
    if (stage) stage->GetLightSet()->Begin(pos);
}

// Undoes BeginLight in reverse order. Each BeginLight needs this call, or lighting stays enabled
// for later drawing.
void BurgerResource::EndLight() {
    if (stage) stage->GetLightSet()->End();
    Graphics::DisableState(Graphics::kLighting);
}

// Rank names start at message 11: index 0 gives "MR4_0011" and index 5 gives "MR4_0016".
const char* BurgerResource::GetRankName(uint8_t index) { return GetMessage("MR4_%04d", int(index) + 11); }

uint8_t BurgerResource::GetRecordRank() { return JobRecords::GetBurgerRank(JobRecordsPtr); }
uint8_t BurgerResource::GetNextRank() { return params.GetNextRankKey(GetRecordRank()); }

void BurgerResource::SetEarned(int value) { earned = Clamp(value, 0, kMaxMoney); }
// Values past either end are stored as the limit: -1 becomes 0 and 5 becomes 4.
void BurgerResource::SetLives(int value) { lives = Clamp(value, 0, kMaxLives); }
void BurgerResource::SetCatches(int value) { catches = Clamp(value, 0, kMaxCount); }
void BurgerResource::SetMisses(int value) { misses = Clamp(value, 0, kMaxCount); }

int BurgerResource::GetTotalPay() const {
    // The 64-bit sum keeps the additions from overflowing before the limit is applied: 99999990
    // earned plus 50 for catches returns 99999999. A negative sum returns 0.
    int64_t sum = earned;
    if (cleared) sum += params.GetClearBonus(difficulty, misses);
    sum += params.GetPay(difficulty, catches);
    return int(sum < 0 ? 0 : sum > kMaxMoney ? kMaxMoney : sum);
}
