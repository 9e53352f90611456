/*
 * Builds and tears down what one visit to the stall uses, and keeps the score values inside their
 * ranges. Load opens the archive before anything is read through it, and waits for the queued
 * files before it creates the characters; Release frees the parts and closes the archive after
 * them. In between, UpdateBackdrop and DrawBackdrop run the camera and the stage, and BeginLight
 * and EndLight enclose what the stage lights. GetTotalPay turns the score values into the pay.
 */
#include "scene/arbeit/ramen/RamenResource.h"

#include <algorithm>
#include <cstdio>

#include "host/Graphics.h"
#include "host/JobRecords.h"
#include "host/Layout.h"
#include "host/Memory.h"
#include "host/NameHash.h"
#include "host/ObjectManager.h"
#include "host/PlayRecords.h"
#include "host/ResourceManager.h"
#include "host/SceneManager.h"
#include "host/ScreenEffect.h"
#include "scene/common/StaticInit.h"
#include "scene/common/arbeit/ArbeitSprite.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
// In the order of the Hud enum, one animation for each sprite.
const int kRamenResourceHudAnimation[RamenResource::kHudCount] = {178, 105, 107, 109, 111, 112, 165};
constexpr int kRamenPlayCounter = 26;
// Entries the resource manager loads ahead of the characters: figures,
// motions' textures, the stream and the banks.
const int kPreload[21] = {74, 75, 122, 123, 98, 99, 100, 101, 104, 105, 114,
                          115, 126, 127, 128, 129, 130, 131, 25, 229, 242};

int RamenResourceClamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }
}  // namespace

// The HUD pointers start null so that deleting them in Release is harmless before Load. soulNeed
// starts at 2, the least that SetSoulNeed allows.
RamenResource::RamenResource(SceneArbeit* owner)
    : ArbeitResource(owner),
      stateId(kSelect),
      previousStateId(kSelect),
      stage(nullptr),
      combo(0),
      bestCombo(0),
      specialActive(0),
      difficulty(0),
      level(0),
      specialsDone(0),
      lives(kMaxLives),
      misses(0),
      allServed(0),
      ordersLeft(0),
      earned(0),
      soulCounter(2),
      soulNeed(2),
      byRequest(0),
      rankAttempt(0) {
    for (ArbeitSprite*& s : hud) s = nullptr;
}

RamenResource::~RamenResource() {}

void RamenResource::Load() {
    PlayRecords_AddCount(PlayRecordsPtr, kRamenPlayCounter, 1);
    GetTempHeap()->SetActive(1);
    const SceneRequest* request = GetSceneManager()->GetSceneParameter();
    byRequest = request && request->arg[0] != 0 ? 1 : 0;
    ScreenEffect* fx = GetScreenEffect();
    fx->SetSwitch(1);
    fx->SetAmount(0.1f);
    fx->SetLevel(0.5f);
    fx->EnableMode(2);
    archive.Open();
    JobEntry motions = {nullptr, 0};
    archive.GetEntry(kMotionEntry, &motions, 1);
    motionLibrary.LoadPack(motions.data, motions.size, 0, -1);
    GetTempHeap()->Reset();
    effectFactory.Load(this, 38, 39);
    skeletonFactory.Load(this, 224, 225);
    transforms = std::make_shared<QwTransformManager>();
    params.Load(this);
    for (int slot : {2, 3, 6, 0, 1, 7, 8, 9}) LoadCse(slot);
    stage = LoadStage(15, 16);
    // Must follow LoadStage: SetBowls does nothing while there is no stage.
    SetBowls(0);
    camera.Create(this);
    for (int i = 0; i < kHudCount; ++i) {
        hud[i] = new ArbeitSprite(this);
        if (hud[i]) hud[i]->SetAnimation(kRamenResourceHudAnimation[i]);
    }
    CreateEffects();
    gauge.Create(this);
    special.Create(this);
    ResourceManager* loader = GetResourceManager();
    loader->SetArchive("arbeit.cpk");
    for (int entry : kPreload) loader->QueueFile(archive.GetFileName(entry), 0);
    loader->StartLoad();
    loader->WaitLoad();
    player.Create(this);
    customer.Create(this);
    master.Create(this);
    LoadAudio();
    GetSceneManager()->BeginLoading();
    // Read here and not in the constructor, because the tuning block is all zeros until
    // params.Load has run.
    ordersLeft = params.GetOrderCount();
}

// Slots 7 and 9 are only initialised here. The others also get their model, and slot 8 is placed
// and left hidden until it is needed.
void RamenResource::CreateEffects() {
    for (RamenEffectModel& e : effects) e.Init(this);
    effects[0].Create("ear002_01_a", false);
    for (int k = 1; k <= 6; ++k) effects[k].Create("ear002_03_a", true);
    effects[8].Create("ear002_04_a", false);
    const Vector3 glow = {0.0f, 14.0f, 17.0f};
    effects[8].model.SetPosition(&glow);
    effects[8].model.visible = 0;
}

void RamenResource::Release() {
    special.Destroy();
    gauge.Destroy();
    camera.Term();
    for (ArbeitSprite*& s : hud) {
        delete s;
        // Nulled after the delete, so a second Release does not free a sprite twice.
        s = nullptr;
    }
    ReleaseStage(stage);
    stage = nullptr;
    ReleaseAllCse();
    for (RamenEffectModel& e : effects) e.Release();
    player.Release();
    customer.Release();
    master.Release();
    params.Unload();
    effectFactory.Unload();
    skeletonFactory.Unload();
    ReleaseAudio();
    archive.Close();
    QwTextureManager::Clear(GetTextureManager());
}

void RamenResource::Update() { audio.Update(); }

// Setting the current id again makes previousStateId equal to it, and the state before that is
// forgotten.
void RamenResource::SetStateId(int id) {
    previousStateId = stateId;
    stateId = id;
}

MotionRef RamenResource::FindMotion(const char* name) {
    MotionRef motion;
    MotionLibrary::Find(&motionLibrary, &motion, HashName(name));
    return motion;
}

// The parts are named by pair and place in the pair, from don11 and don12 to don41 and don42. With
// pairs = 2, don11 to don22 show and don31 to don42 are hidden. A value of 5 counts as 0, not as
// 4.
void RamenResource::SetBowls(int pairs) {
    if (pairs < 0 || pairs > 4) pairs = 0;
    if (!stage) return;
    for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 2; ++j) {
            char name[16];
            std::snprintf(name, sizeof name, "don%d", 10 * i + j);
            stage->SetPartVisible(HashName(name), pairs >= i ? 1 : 0);
        }
}

// The stage's light set lights the figure where it stands.
void RamenResource::BeginLight(const Vector3* pos) {
    // Lighting is enabled before the light set begins, and EndLight undoes the two in reverse
    // order, so each call must be paired with one to EndLight.
    if (stage) Graphics::SetAmbientColor(stage->GetLightColor());
    Graphics::EnableState(Graphics::kLighting);
    if (stage) stage->GetLightSet()->Begin(pos);
}

void RamenResource::EndLight() {
    if (stage) stage->GetLightSet()->End();
    Graphics::DisableState(Graphics::kLighting);
}

void RamenResource::UpdateStage(float dt) {
    if (!stage) return;
    stage->Advance(30.0f, dt);
    stage->Update(dt);
}

void RamenResource::UpdateBackdrop(float dt) {
    camera.Update(dt);
    UpdateStage(dt);
}

void RamenResource::DrawBackdrop() {
    camera.Apply();
    if (stage) stage->Draw();
}

uint8_t RamenResource::GetRecordRank() { return JobRecords::GetRamenRank(JobRecordsPtr); }
uint8_t RamenResource::GetNextRank() { return params.GetNextRankKey(GetRecordRank()); }
// Difficulty names start at message 11: index 0 reads MR2_0011 and index 5 reads MR2_0016.
const char* RamenResource::GetDifficultyName(uint8_t index) { return GetMessage("MR2_%04d", int(index) + 11); }

void RamenResource::SetEarned(int v) { earned = RamenResourceClamp(v, 0, kMaxMoney); }
void RamenResource::SetLives(int v) { lives = RamenResourceClamp(v, 0, kMaxLives); }
void RamenResource::SetMisses(int v) { misses = RamenResourceClamp(v, 0, kMaxCount); }
void RamenResource::SetSpecialsDone(int v) { specialsDone = RamenResourceClamp(v, 0, kMaxCount); }

// The clear bonus counts only when allServed is set, the special bonus in either case. The sum is
// kept in 64 bits and clamped at the end: 99,999,000 earned plus 5,000 in bonuses gives
// 99,999,999. The field earned is not changed, so repeated calls do not add the bonuses twice.
int RamenResource::GetTotalPay() const {
    int64_t t = earned;
    if (allServed) t += params.GetClearBonus(difficulty, misses);
    t += params.GetSpecialBonus(difficulty, specialsDone);
    return int(std::min<int64_t>(std::max<int64_t>(t, 0), kMaxMoney));
}
