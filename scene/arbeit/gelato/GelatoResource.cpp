/*
 * Builds and tears down what one visit to the stand needs, and keeps the running totals within
 * their limits. Load opens the archive, then fills the motion library and tuning, then creates the
 * models and gauge that depend on them; Release takes the users down before the factories. In
 * between, the states update and draw the backdrop through here and change the totals through the
 * clamping setters. ComputeWage turns those totals into the pay.
 */
#include "scene/arbeit/gelato/GelatoResource.h"

#include <algorithm>

#include "host/Graphics.h"
#include "host/JobRecords.h"
#include "host/Layout.h"
#include "host/Memory.h"
#include "host/ObjectManager.h"
#include "host/PlayRecords.h"
#include "host/SceneManager.h"
#include "host/ScreenEffect.h"
#include "scene/common/StaticInit.h"
#include "scene/common/arbeit/ArbeitSprite.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
// Indexed by GelatoResource::Hud, so the order here has to follow that enum.
const int kGelatoResourceHudAnimation[GelatoResource::kHudCount] = {111, 112, 107, 109, 0, 105, 16};
constexpr int kGelatoPlayCounter = 27;

int GelatoResourceClamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }
}  // namespace

// The HUD pointers start null so that Release can delete them even when Load has not filled them.
GelatoResource::GelatoResource(SceneArbeit* owner)
    : ArbeitResource(owner),
      stateId(kSelect),
      previousStateId(0),
      stage(nullptr),
      normalServed(0),
      specialServed(0),
      customersLeft(0),
      tips(0),
      lives(kMaxLives),
      misses(0),
      cleared(0),
      difficulty(0),
      special(0),
      bigMarkers(0),
      patternId(0),
      combo(0),
      maxCombo(0),
      specialStreak(0),
      sceneFlag(0),
      rankAttempt(0) {
    for (ArbeitSprite*& s : hud) s = nullptr;
}

GelatoResource::~GelatoResource() {}

void GelatoResource::Load() {
    // Counted on loading, so a visit adds one even when no shift is finished.
    PlayRecords_AddCount(PlayRecordsPtr, kGelatoPlayCounter, 1);
    GetTempHeap()->SetActive(1);
    const SceneRequest* request = GetSceneManager()->GetSceneParameter();
    sceneFlag = request && request->arg[0] != 0 ? 1 : 0;
    ScreenEffect* fx = GetScreenEffect();
    fx->SetFlagA(1);
    fx->SetValueA(0.1f);
    fx->SetLevel(0.5f);
    fx->EnableMode(2);
    archive.Open();
    JobEntry motions = {nullptr, 0};
    archive.GetEntry(kMotionEntry, &motions, 1);
    // The motions have to be in the library before disher.Create below, which looks them up by
    // name. The temporary heap is reset only once the pack has been loaded.
    motionLibrary.LoadPack(motions.data, motions.size, 0, -1);
    GetTempHeap()->Reset();
    params.Load(this);
    stage = LoadStage(17, 18);
    for (int slot : {0, 1, 2, 3, 6, 12, 13, 14}) LoadCse(slot);
    camera.Init();
    for (int i = 0; i < kHudCount; ++i) {
        hud[i] = new ArbeitSprite(this);
        if (hud[i]) hud[i]->SetAnimation(kGelatoResourceHudAnimation[i]);
    }
    itemFactory.Load(this, 56, 57);
    skeletonFactory.Load(this, 226, 227);
    effectFactory.Load(this, 40, 41);
    gauge.Create(this);
    cone.Create(this);
    disher.Create(this);
    LoadAudio();
    GetSceneManager()->BeginLoading();
    // Read last but dependent on params.Load above; before that the count would be zero.
    customersLeft = params.GetCustomers();
}

// The gauge holds an effect made by effectFactory, so it is released before that factory is
// unloaded. Pointers are nulled after release, which lets the stage methods skip a stage that is
// gone.
void GelatoResource::Release() {
    disher.Release();
    cone.Release();
    gauge.Release();
    camera.Term();
    for (ArbeitSprite*& s : hud) {
        delete s;
        s = nullptr;
    }
    ReleaseAllCse();
    ReleaseStage(stage);
    stage = nullptr;
    itemFactory.Unload();
    skeletonFactory.Unload();
    effectFactory.Unload();
    params.Unload();
    ReleaseAudio();
    archive.Close();
    QwTextureManager::Clear(GetTextureManager());
}

void GelatoResource::Update() { audio.Update(); }

// Setting the current id again overwrites the previous one with it.
void GelatoResource::SetStateId(int id) {
    previousStateId = stateId;
    stateId = id;
}

// The stage's light set lights the figure where it stands.
void GelatoResource::BeginModelLighting(const Vector3* pos) {
    if (stage) Graphics::SetAmbientColor(stage->GetLightColor());
    Graphics::EnableState(Graphics::kLighting);
    if (stage) stage->GetLightSet()->Begin(pos);
}

void GelatoResource::EndModelLighting() {
    if (stage) stage->GetLightSet()->End();
    Graphics::DisableState(Graphics::kLighting);
}

void GelatoResource::UpdateStage(float dt) {
    if (!stage) return;
    stage->Advance(30.0f, dt);
    stage->Update(dt);
}

void GelatoResource::UpdateBackdrop(float dt) {
    camera.Update(dt);
    UpdateStage(dt);
}

void GelatoResource::DrawBackdrop() {
    // The camera is applied even without a stage, for whatever is drawn after the backdrop.
    camera.Apply();
    if (stage) stage->Draw();
}

void GelatoResource::SetServedCount(int n, bool isSpecial) {
    (isSpecial ? specialServed : normalServed) = GelatoResourceClamp(n, 0, kMaxCount);
}
void GelatoResource::SetTips(int n) { tips = GelatoResourceClamp(n, 0, kMaxMoney); }
void GelatoResource::SetLives(int n) { lives = GelatoResourceClamp(n, 0, kMaxLives); }
void GelatoResource::SetMisses(int n) { misses = GelatoResourceClamp(n, 0, kMaxCount); }

// Summed in 64 bits because each cone pay can by itself be as large as an int. Tips of 120, a
// clear bonus of 500, ten normal cones at 50 and two special ones at 100 make 1320. A negative sum
// pays 0.
int GelatoResource::ComputeWage() const {
    int64_t sum = tips;
    if (cleared) sum += params.GetClearBonus(difficulty, misses);
    sum += params.GetConePay(difficulty, normalServed, false);
    sum += params.GetConePay(difficulty, specialServed, true);
    return int(std::min<int64_t>(std::max<int64_t>(sum, 0), kMaxMoney));
}

uint8_t GelatoResource::GetRecordRank() { return JobRecords::GetGelatoRank(JobRecordsPtr); }
uint8_t GelatoResource::GetNextRank() { return params.GetNextRankKey(GetRecordRank()); }
// Rank names start at message 11, so index 0 reads MR3_0011.
const char* GelatoResource::GetRankName(uint8_t index) { return GetMessage("MR3_%04d", int(index) + 11); }
