#include "scene/battle/stage/BattleScreenOverlay.h"

#include "host/Graphics.h"
#include "host/GuideOverlay.h"
#include "host/MatrixStack.h"
#include "host/PackReader.h"
#include "host/ScreenEffect.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/action/ActionLean.h"
#include "scene/battle/action/ActionPinion.h"
#include "scene/battle/fighter/BattleFighterManager.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterAction.h"
#include "scene/battle/fighter/FighterHealth.h"
#include "scene/battle/fighter/FighterOpponentValues.h"
#include "scene/battle/screen/BattleButtonPrompt.h"
#include "scene/battle/stage/BattleIntro.h"
#include "scene/battle/stage/BattleSound.h"
#include "scene/battle/weapon/BattleWeaponManager.h"
#include "scene/common/SceneMemory.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_SOUND()

namespace {
constexpr uint32_t kImageKey = 0xBF2E0B50;
constexpr uint32_t kSkipButton = 0x2000;
constexpr uint32_t kFlagsDecided = 0x6000;
// The blend function's operation and factors.
constexpr int kBlendAdd = 0, kSourceAlpha = 2, kOneMinusSourceAlpha = 3;

// The heartbeat: (target strength, frames to reach it), 108 frames a cycle.
constexpr float kHeartbeat[8][2] = {{1.0f, 42}, {1.0f, 4},  {0.25f, 8}, {0.25f, 10},
                                    {0.8f, 2},  {0.25f, 10}, {0.8f, 2}, {0.1f, 30}};
// The sweeping bands: ratio up to, low, high, seconds a sweep, cue at the top.
struct Band {
    float upTo, low, high, period;
    int cue;
};
constexpr float kHeartbeatUpTo = 0.15f;
constexpr Band kBands[2] = {{0.30f, 0.4f, 0.8f, 1.0f, 65}, {0.45f, 0.0f, 0.5f, 2.0f, 64}};
}  // namespace

BattleScreenOverlay::BattleScreenOverlay()
    : pack(nullptr),
      image(nullptr),
      level(0),
      direction(1.0f),
      lastRatio(0),
      segment(0),
      segmentTimer(-1.0f),
      segmentRate(0),
      promptShown(0) {}

void BattleScreenOverlay::Load(const void* data, uint32_t size) {
    Unload();
    pack = SceneNew<PackReader>();
    if (pack && data && size) pack->Attach(data, size);
    textures = Layout_CreateTextureManager(pack);
    // One texture, nameless, under the image's key; without the pack it
    // keeps no image.
    TextureEntry* texture = textures->AddByName("", kImageKey);
    if (pack && pack->IsAttached()) texture->LoadImage(pack->EntryData(kImageKey), pack->EntrySize(kImageKey));
    image = ScreenImage::Create();
    image->SetTexture(texture);
    image->SetVisible(0);
    Reset();
}

void BattleScreenOverlay::Reset() {
    level = 0;
    direction = 1.0f;
    lastRatio = 0;
    segment = 0;
    segmentTimer = -1.0f;
    segmentRate = 0;
    promptShown = 0;
    if (image) image->SetVisible(0);
}

void BattleScreenOverlay::Unload() {
    // The manager goes first: it keeps the reader.
    textures.reset();
    SceneDelete(pack);
    if (image) {
        image->SetTexture(nullptr);
        ScreenImage::Destroy(image);
    }
    image = nullptr;
}

float BattleScreenOverlay::MusicFactor(float ratio) {
    float t = (ratio - 0.15f) / (0.45f - 0.15f);
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    return 0.4f + 0.4f * t;
}

void BattleScreenOverlay::UpdateLowHealth(float frames) {
    BattleManager* m = BattleManager::Current();
    if (!m || !image || (m->flags & kFlagsDecided) || (m->intro && m->intro->running)) return;
    Fighter* player = m->fighters ? m->fighters->PlayerFighterGet() : nullptr;
    if (!player || (player->flags & kFighterOut) || !player->health) {
        image->SetVisible(0);
        return;
    }
    const float ratio = player->health->ratio;
    if (ratio <= kHeartbeatUpTo) {
        if (segmentTimer <= 0) {
            segmentTimer = kHeartbeat[segment][1];
            segmentRate = (kHeartbeat[segment][0] - level) / kHeartbeat[segment][1];
            if (++segment == 8) {
                segment = 0;
                if (m->sound) m->sound->PlayCue(66);
            }
        }
        segmentTimer -= frames;
        level += segmentRate * frames;
    } else if (ratio <= kBands[1].upTo) {
        const Band& b = ratio <= kBands[0].upTo ? kBands[0] : kBands[1];
        level += (b.high - b.low) / (b.period * 60.0f * 0.5f) * frames * direction;
        if (level >= b.high) {
            level = b.high;
            direction = -1.0f;
            if (m->sound) m->sound->PlayCue(b.cue);
        } else if (level <= b.low) {
            level = b.low;
            direction = 1.0f;
        }
    } else {
        image->SetVisible(0);
        return;
    }
    image->SetVisible(1);
    image->SetValue(2, level);
    // Recomputed only while the image shows: after a recovery the music
    // keeps its last factor.
    if (ratio != lastRatio) {
        if (m->sound) m->sound->SetLevelFactor(MusicFactor(ratio));
        lastRatio = ratio;
    }
}

namespace {
constexpr uint32_t kSwitchHints = 0x2;
constexpr uint32_t kFightOver = 0x6000;     // manager flags: decided, result shown
constexpr uint32_t kHintsPastEnd = 0x2000000;  // manager flag: the hints go on regardless
constexpr int kPickUpHint = 4;
constexpr int kHeatHint = 3;
constexpr int kMashHint = 1;
constexpr float kLeanHintReach = 20.0f;

// The actions in which the player may pick up a weapon lying within reach.
bool PicksUpIn(int action) { return action == 0 || action == 3 || action == 4 || action == 70; }

// The actions whose own prompts the hints leave alone.
bool KeepsPrompts(const Fighter* player, int action) {
    switch (action) {
        case 31: case 33: case 34: case 35: case 36: case 41: case 42: case 51: case 56: case 57:
        case 79: case 80: case 85: case 88: case 89: case 90:
            return true;
        case 87:
            return player->action && player->action->pinion && player->action->pinion->IsHeld();
        default:
            return false;
    }
}

// The player's target leans stunned against a wall within reach.
bool TargetLeansStunned(const Fighter* player) {
    const Fighter* target = player->opponent;
    return target && target->GetActionId() == 36 && target->action && target->action->lean &&
           target->action->lean->IsStunned() && player->opponentValues &&
           player->opponentValues->GetDistanceTo(target) < kLeanHintReach;
}
}  // namespace

// The hints of the player's situation: a weapon within reach to pick up, a
// stunned target to finish with heat; the press prompts of the other actions
// close once the player has left them.
void BattleScreenOverlay::UpdateHints() {
    BattleManager* m = BattleManager::Current();
    BattleButtonPrompt* prompt = m->buttonPrompt;
    Fighter* player = m->fighters ? m->fighters->PlayerFighterGet() : nullptr;
    if (!player) return;
    const bool plainIntro = m->intro && m->intro->running && !m->intro->happenKind;
    const bool over = (m->flags & kFightOver) || (player->flags & kFighterOut);
    if (plainIntro || (over && !(m->flags & kHintsPastEnd))) {
        prompt->Reset();
        return;
    }
    const int action = player->GetActionId();
    const bool pickUp = PicksUpIn(action) && m->weapons && m->weapons->nearest;
    if (pickUp && !prompt->IsShown(kPickUpHint)) {
        prompt->Open(kPickUpHint);
    } else if (!pickUp && prompt->IsShown(kPickUpHint)) {
        if (player->flags & kFighterHoldsWeapon)
            prompt->CloseTaken();
        else
            prompt->Close();
    }
    if (action == 0 && TargetLeansStunned(player)) {
        if (!prompt->IsShown(kHeatHint)) prompt->Open(kHeatHint);
        return;
    }
    if (KeepsPrompts(player, action)) return;
    if (prompt->IsShown(kHeatHint)) prompt->PlayOut();
    if (prompt->IsShown(kMashHint)) prompt->Hide(kMashHint);
}

void BattleScreenOverlay::Update(float frames) {
    UpdateLowHealth(frames);
    BattleManager* m = BattleManager::Current();
    if (m && m->buttonPrompt) {
        if (m->SwitchWord() & kSwitchHints)
            UpdateHints();
        else
            m->buttonPrompt->Reset();
    }
    if (promptShown)
        if (GuideOverlay* guide = GetGuideOverlay()) guide->Update(frames / 60.0f);
    // What is drawn from here on is 2D over the whole screen (y down).
    for (int mode : {MatrixStack::kModel, MatrixStack::kProjection, MatrixStack::kView}) {
        MatrixStack::SetMode(mode);
        MatrixStack::LoadIdentity();
        if (mode == MatrixStack::kProjection) MatrixStack::Ortho(0.0f, 480.0f, 272.0f, 0.0f, -1.0f, 1.0f);
    }
    Graphics::EnableState(Graphics::kBlending);
    Graphics::EnableState(Graphics::kAlphaTest);
    Graphics::EnableState(Graphics::kTexturing);
    Graphics::SetBlendFunc(kBlendAdd, kSourceAlpha, kOneMinusSourceAlpha);
    Graphics::SetLightingMode(0);
    Graphics::SetAmbientColor(ColorFromArgb(0xFFFFFFFF));
    Graphics::SetLightingMode(1);
}

void BattleScreenOverlay::Draw() {
    if (promptShown)
        if (GuideOverlay* guide = GetGuideOverlay()) guide->Draw();
}

void BattleScreenOverlay::ShowSkipPrompt(int kind) {
    GuideOverlay* guide = GetGuideOverlay();
    if (!guide) return;
    guide->Clear();
    guide->AddButton(kSkipButton, kind == 1 ? 20 : 12);
    guide->SetButtonPressed(kSkipButton, 0);
    promptShown = 1;
}

void BattleScreenOverlay::HideSkipPrompt() {
    if (GuideOverlay* guide = GetGuideOverlay()) guide->RemoveButton(kSkipButton);
    promptShown = 0;
}
