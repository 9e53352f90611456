#include "scene/battle/stage/BattleScreenOverlay.h"

#include "host/GuideOverlay.h"
#include "host/Graphics.h"
#include "host/PackReader.h"
#include "host/ScreenEffect.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/fighter/BattleFighterManager.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterHealth.h"
#include "scene/battle/screen/BattleButtonPrompt.h"
#include "scene/battle/stage/BattleIntro.h"
#include "scene/battle/stage/BattleSound.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_SOUND()

namespace {
constexpr uint32_t kImageKey = 0xBF2E0B50;
constexpr uint32_t kSkipButton = 0x2000;
constexpr uint32_t kFlagsDecided = 0x6000;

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
    : image(nullptr), level(0), direction(1.0f), lastRatio(0), segment(0), segmentTimer(-1.0f), segmentRate(0),
      promptShown(0) {}

void BattleScreenOverlay::Load(const void* pack, uint32_t size) {
    Unload();
    // Least form: the texture manager of the 2D screens is not used; the
    // image takes the pack entry's data as its texture.
    const void* texture = nullptr;
    PackReader reader;
    if (pack && size && reader.Attach(pack, size)) texture = reader.EntryData(kImageKey);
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

void BattleScreenOverlay::Update(float frames) {
    UpdateLowHealth(frames);
    BattleManager* m = BattleManager::Current();
    // Least form: the button hints (pick-up and action prompts) are not
    // opened yet; without the hints switch every prompt is reset.
    if (m && m->buttonPrompt && !(m->SwitchWord() & 0x2)) m->buttonPrompt->Reset();
    if (promptShown)
        if (GuideOverlay* guide = GetGuideOverlay()) guide->Update(frames / 60.0f);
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
