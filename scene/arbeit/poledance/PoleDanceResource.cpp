/*
 * Builds, holds and tears down what the pole dance's states work on, and keeps the play values
 * they change. Load must run first: it opens the archive, reads motions and tuning, then creates
 * the sprites, characters and stage models that depend on them; Release undoes this and clears the
 * pointers. During play the states move the score through the clamping setters, ask GetPay for the
 * total and call the update and draw helpers each frame. PoleDanceState at the end gives those
 * states their guide layout, fade timing and cheers.
 */
#include "scene/arbeit/poledance/PoleDanceResource.h"

#include "host/Graphics.h"
#include "host/GuideOverlay.h"
#include "host/JobRecords.h"
#include "host/Layout.h"
#include "host/Memory.h"
#include "host/NameHash.h"
#include "host/ObjectManager.h"
#include "host/PlayRecords.h"
#include "host/Random.h"
#include "host/SecondHeap.h"
#include "host/ResourceManager.h"
#include "host/SceneManager.h"
#include "host/ScreenEffect.h"
#include "scene/common/StaticInit.h"
#include "scene/common/arbeit/ArbeitSprite.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
const int kPoleDanceResourceHudAnimation[PoleDanceResource::kHudCount] = {107, 109, 105, 138, 137, 111, 139, 139, 139, 139, 149};
// Must stay among the slots Load passes to LoadCse, because PoleDanceState::Enter takes its guide
// layout from it.
constexpr int kPoleDanceResourceGuideSlot = 26;
// Background characters drawn at each crowd stage, -1 ending a list.
const int8_t kCrowd[5][13] = {
    {-1},
    {1, 5, 9, -1},
    {0, 1, 5, 7, 9, -1},
    {0, 1, 3, 5, 7, 9, 6, 11, -1},
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, -1},
};

int PoleDanceResourceClamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }
}  // namespace

// Starts with no level-ups, full life, level 1 and 30 on the clock; SetDifficulty later replaces
// level and time from the tuning. The sprite and stage pointers start null, which the null checks
// in the drawing code rely on.
PoleDanceResource::PoleDanceResource(SceneArbeit* owner)
    : ArbeitResource(owner),
      stateId(kSelect),
      previousStateId(kSelect),
      hud{},
      stages{nullptr, nullptr},
      levelUps(0),
      misses(0),
      levelProgress(0),
      cleared(0),
      life(kMaxLife),
      tips(0),
      requestFlag(0),
      difficulty(0),
      level(1),
      combo(0),
      maxCombo(0),
      lifeMoney(0),
      time(30.0f),
      crowdStage(0),
      rankChallenge(0),
      danceCount(0) {}

PoleDanceResource::~PoleDanceResource() {}

void PoleDanceResource::Load() {
    PlayRecords_AddCount(PlayRecordsPtr, kPlayCounter, 1);
    GetTempHeap()->SetActive(1);
    const SceneRequest* request = GetSceneManager()->GetSceneParameter();
    // A missing request counts the same as one whose first argument is 0.
    requestFlag = request && request->arg[0] != 0 ? 1 : 0;
    ScreenEffect* screen = GetScreenEffect();
    screen->cameraSide.Attach(screen);
    screen->cameraSide.SetEnabled(0);
    screen->SetFlagA(1);
    screen->SetValueA(0.1f);
    screen->SetLevel(0.7f);
    screen->EnableMode(6);
    archive.Open();
    // The motion pack is read into the second heap and freed once loaded.
    JobEntry motions = {nullptr, 0};
    // The camera is handed this library further down, so the pack is loaded before camera.Create.
    archive.GetEntry(kMotionEntry, &motions, 0);
    motionLibrary.LoadPack(motions.data, motions.size, 0, -1);
    SecondHeap::Free(motions.data);
    params.Load(this);
    for (int slot : {25, 27, 0, 1, 26, 2, 3, 6}) LoadCse(slot);
    camera.Create(&motionLibrary);
    for (int i = 0; i < kHudCount; ++i) {
        hud[i] = new ArbeitSprite(this);
        if (hud[i]) hud[i]->SetAnimation(kPoleDanceResourceHudAnimation[i]);
    }
    for (int k = 0; k < 4; ++k) {
        ArbeitSprite* icon = hud[kLife0 + k];
        if (!icon) continue;
        Vector3 at;
        icon->GetPosition(&at);
        // The four life icons share animation 139 and so one start position; they are spread 32
        // apart, giving offsets 0, 32, 64 and 96.
        at.x += 32.0f * float(k);
        icon->SetPosition(&at);
    }
    effectFactory.Load(this, 36, 37);
    customers.Create(this);
    // Each row takes its figure entries in a random order.
    bool used[7] = {};
    for (int i = 0; i < 7; ++i) {
        int e;
        // Draws again until an unused entry comes up. One is still free on each pass, so the loop
        // can end, and the row gets each entry exactly once.
        do e = RandomInt(7);
        while (used[e]);
        used[e] = true;
        audience[i].Create(this, 0, i, e);
    }
    bool used1[5] = {};
    for (int i = 0; i < 5; ++i) {
        int e;
        do e = RandomInt(5);
        while (used1[e]);
        used1[e] = true;
        // The second row follows the first in the same array: slots 0 to 6 are row 0 and 7 to 11
        // are row 1. The crowd lists index this combined order.
        audience[7 + i].Create(this, 1, i, e);
    }
    ResourceManager* loader = GetResourceManager();
    loader->SetArchive("arbeit.cpk");
    for (int entry : {11, 12, 13, 14, 23, 24, 228, 241, 132, 133, 74, 75})
        loader->QueueFile(archive.GetFileName(entry), 0);
    loader->StartLoad();
    // Blocks until the queued files are in. The stage models below are built from entries 11 to
    // 14, which are in that queue, so they must come after this wait.
    loader->WaitLoad();
    player.Create(this);
    dancer.Create(this);
    stages[0] = LoadStage(11, 12);
    stages[1] = LoadStage(13, 14);
    LoadAudio();
    GetSceneManager()->BeginLoading();
}

void PoleDanceResource::Release() {
    for (StageObject*& s : stages) {
        ReleaseStage(s);
        // Nulling the pointer makes DrawStage, UpdateStage and the light functions skip the model
        // from here on.
        s = nullptr;
    }
    camera.Release();
    for (ArbeitSprite*& s : hud) {
        delete s;
        s = nullptr;
    }
    ReleaseAllCse();
    player.Release();
    dancer.Release();
    customers.Destroy();
    for (PoleDanceOtherCharacter& c : audience) c.Release();
    params.Unload();
    effectFactory.Unload();
    ReleaseAudio();
    archive.Close();
    QwTextureManager::Clear(GetTextureManager());
    ScreenEffect* screen = GetScreenEffect();
    screen->cameraSide.Detach();
    screen->Reset();
}

void PoleDanceResource::Update() { audio.Update(); }

void PoleDanceResource::SetState(int id) {
    // Only records the ids. Setting the same state twice makes the previous id equal to the
    // current one.
    previousStateId = stateId;
    stateId = id;
}

void PoleDanceResource::SetLevelUps(int v) { levelUps = PoleDanceResourceClamp(v, 0, kMaxCount); }
void PoleDanceResource::SetMisses(int v) { misses = PoleDanceResourceClamp(v, 0, kMaxCount); }
void PoleDanceResource::SetLevelProgress(int v) { levelProgress = PoleDanceResourceClamp(v, 0, kMaxCount); }
void PoleDanceResource::SetLife(int v) { life = PoleDanceResourceClamp(v, 0, kMaxLife); }
void PoleDanceResource::SetTips(int v) { tips = PoleDanceResourceClamp(v, 0, kMaxTips); }
void PoleDanceResource::SetCombo(uint8_t c) {
    combo = c;
    // Keeps the peak: after combos 3, 7, 0 the maximum stays 7.
    if (c > maxCombo) maxCombo = c;
}

void PoleDanceResource::SetDifficulty(uint8_t d) {
    difficulty = d;
    // An unknown difficulty takes the values of the table's first record, as the finder falls back
    // to it.
    level = params.GetStartLevel(d);
    time = params.GetTimeLimit(d);
}

int PoleDanceResource::GetPay() const {
    int64_t sum = tips;
    if (cleared) {
        const int bonus = params.GetClearBonus(difficulty, misses);
        if (bonus > 0) sum += bonus;
    }
    // Asks for the pay of one level-up and multiplies here in 64 bits, so a large total reaches
    // the clamp below without wrapping. With tips 5,000, a bonus of 2,000 on a cleared game and 4
    // level-ups at 300, the pay is 8,200.
    sum += int64_t(params.GetLevelPay(difficulty, 1)) * levelUps;
    return int(sum < 0 ? 0 : sum > kMaxTips ? kMaxTips : sum);
}

// Rank names start at message 11, so n = 0 asks for MR1_0011.
const char* PoleDanceResource::GetRankName(int n) { return GetMessage("MR1_%04d", n + 11); }
uint8_t PoleDanceResource::GetCurrentRank() { return JobRecords::GetPoleRank(JobRecordsPtr); }
uint8_t PoleDanceResource::GetNextRank() { return params.GetNextRank(GetCurrentRank()); }

void PoleDanceResource::SetPoleVisible(bool visible) {
    if (stages[0]) stages[0]->SetPartVisible(HashName("pole"), visible ? 1 : 0);
}

void PoleDanceResource::UpdateStage(float dt) {
    for (StageObject* s : stages)
        if (s) {
            s->Advance(30.0f, dt);
            s->Update(dt);
        }
}

void PoleDanceResource::DrawStage(bool front) {
    // Index 0 is the model drawn before the characters and index 1 the one drawn after them.
    StageObject* s = stages[front ? 0 : 1];
    if (s) s->Draw();
}

// The characters are lit by stage model 0's light environment (its ambient
// colour and light set) around their own position.
void PoleDanceResource::BeginCharacterLight(const Vector3* pos) {
    // Without stage model 0 the resource's own light set is used and the ambient colour is left as
    // it was.
    LightSet* set = stages[0] ? stages[0]->GetLightSet() : &lights;
    if (stages[0]) Graphics::SetAmbientColor(stages[0]->GetLightColor());
    Graphics::EnableState(Graphics::kLighting);
    set->Begin(pos);
}

void PoleDanceResource::EndCharacterLight() {
    // Has to pick the same set as BeginCharacterLight, so stage model 0 must not be loaded or
    // released between the two calls.
    LightSet* set = stages[0] ? stages[0]->GetLightSet() : &lights;
    set->End();
    Graphics::DisableState(Graphics::kLighting);
}

void PoleDanceResource::ResetAudience() {
    for (PoleDanceOtherCharacter& c : audience) c.SetWaitMotion();
}

void PoleDanceResource::UpdateAudience(float dt) {
    for (PoleDanceOtherCharacter& c : audience) c.Update(dt);
}

void PoleDanceResource::DrawAudience() {
    // SetCrowdStage caps the stage at 4 but lets negative values through, so both ends are checked
    // before indexing the table.
    if (crowdStage < 0 || crowdStage > 4) return;
    // The lists hold audience slots: stage 1 draws slots 1, 5 and 9. UpdateAudience advances all
    // twelve, so a figure that appears at a later stage is already in motion.
    for (int k = 0; kCrowd[crowdStage][k] >= 0; ++k) audience[kCrowd[crowdStage][k]].Draw();
}

void PoleDanceResource::UpdateBackdrop(float dt) {
    camera.Update(dt);
    UpdateStage(dt);
}

void PoleDanceResource::DrawBackdrop() {
    camera.ApplyProjection();
    camera.ApplyView();
    DrawStage(true);
}

void PoleDanceState::Enter() {
    ArbeitState::Enter();
    guide.SetLayout(pole->cse[kPoleDanceResourceGuideSlot].cse, 0);
}

float PoleDanceState::FadeEnd() const {
    const float s = pole->fader.speed;
    // At a fader speed of 0.5 this gives 2 seconds. A speed of 0 or less gives 0, which avoids the
    // division and lets the show run to its end.
    return s > 0.0f ? 1.0f / s : 0.0f;
}

void PoleDanceState::PlayCheer(bool wide) {
    const uint32_t r = GetRandom()->Raw();
    // The masks keep the low two or three bits, so each cue is equally likely for evenly spread
    // bits. A raw value of 13 gives cue 51 in the narrow set and 55 in the wide one.
    pole->audio.PlaySe(50 + int(r & (wide ? 7u : 3u)), 1, 0.0f);
}
