/*
 * Steps a fighter through its battle intro, with action 56 as the first part and 57 as the second.
 * The kind decides what a part waits for: a timer, the motion's end, or a button prompt whose
 * result picks the outcome motions. Both parts report through done and change no action
 * themselves, so whoever started them has to watch it.
 */
#include "scene/battle/action/ActionIntro.h"

#include "scene/battle/BattleManager.h"
#include "scene/battle/BattleMath.h"
#include "scene/battle/BattleStartInfo.h"
#include "scene/battle/action/ActionOuch.h"
#include "scene/battle/camera/BattleCameraManager.h"
#include "scene/battle/stage/BattleEffectManager.h"
#include "scene/battle/stage/BattleStageLayout.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterMotion.h"
#include "scene/common/StaticInit.h"
#include "scene/common/battle/BattleQte.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
const ActionLabel kIntroLabels[] = {{56, "INTRO_1"}, {57, "INTRO_2"}};
}  // namespace

const char* ActionIntro::GetName() { return LabelOf(kIntroLabels, ""); }

// The kind goes back to 0, so SetIntro() has to come after this call or its kind is lost. The
// motion set is left as it was.
void ActionIntro::Start() {
    FighterActionBase::Start();
    introKind = 0;
    done = 0;
    promptHit = promptHitKind5 = 0;
}

// A missing motion counts as ended, so the intro cannot wait forever. With a length of 200 this
// turns true at frame 185.
bool ActionIntro::NearMotionEnd() const {
    const FighterMotion* m = fighter ? fighter->motion : nullptr;
    return !m || m->length - m->frame <= kEndTicks;
}

bool ActionIntro::MotionEnded() const {
    const FighterMotion* m = fighter ? fighter->motion : nullptr;
    return !m || m->IsEnd();
}

bool ActionIntro::PromptSucceeded() const {
    BattleManager* m = BattleManager::Current();
    return m && m->qte && m->qte->success;
}

// The outcome motions are posed at whole frames, as the intro's openings are.
void ActionIntro::PlaySetWord(int word) {
    if (!set || !fighter || !fighter->motion) return;
    fighter->motion->Play(set[word], 0, true, nullptr);
    fighter->motion->SetWholeFrames();
}

// A part of 0 means that the entry holds no hit. The outcome steps call this on each tick, before
// they test for the end.
void ActionIntro::ApplyHit() {
    const FighterMotion* m = fighter ? fighter->motion : nullptr;
    if (m && m->attack.hits[0].part != 0) ActionOuch::ApplyGrappleHit(fighter, fighter->opponent, &m->attack.hits[0]);
}

void ActionIntro::StartOutcomeCamera(int word) {
    BattleManager* m = BattleManager::Current();
    if (!set || !m || !m->cameras) return;
    const float yaw = m->stageLayout ? m->stageLayout->GetHappenYaw() : 0.0f;
    const Vector3 origin{0, 0, 0};
    m->cameras->StartMotionCamera(1, set[word], &origin, true, nullptr, false, yaw);
}

// Boss 32's entrance is dressed by frame: after-images and a burst, a second
// burst turned with the boss, then the after-images stop.
void ActionIntro::DriveBossEffects() {
    BattleManager* m = BattleManager::Current();
    const FighterMotion* motion = fighter->motion;
    if (!m || !m->effects || !motion || !fighter->IsBossId(32)) return;
    if (motion->PassedFrame(kBossTrailFrame)) {
        m->effects->StartTrailingImages(fighter);
        m->effects->SpawnAtFighter(fighter);
    }
    if (motion->PassedFrame(kBossTurnFrame)) m->effects->SpawnAtFighterYaw(fighter);
    if (motion->PassedFrame(kBossTrailEndFrame)) m->effects->StopTrailingImages();
}

void ActionIntro::Update(float dt) {
    if (!fighter) return;
    if (fighter->GetActionId() == 57)
        UpdateSecond();
    else
        UpdateFirst(dt);
}

void ActionIntro::UpdateFirst(float dt) {
    const bool timed = introKind == 0 || introKind > 5;
    const bool prompted = introKind >= 3 && introKind <= 5;
    switch (step) {
        case 0:
            // The first tick runs on into step 1, so its time already counts towards the 165
            // ticks.
            timer = 0.0f;
            step = 1;
            // fall through
        case 1:
            if (timed) {
                timer += dt;
                if (timer < kPlainTicks) return;
                done = 1;
                step = 2;
            } else if (!prompted) {
                if (!NearMotionEnd()) return;
                done = 1;
                if (fighter->motion) fighter->motion->SetNoBlendOnce();
                // The prompt opens at the frame named in the motion's attack data, while the
                // opening is still playing.
                step = 2;
            } else if (fighter->motion && fighter->motion->PassedFrame(fighter->motion->attack.frameD)) {
                static constexpr unsigned kButtons[4] = {0x2000, 0x4000, 0x1000, 0x8000};
                BattleManager* m = BattleManager::Current();
                // Without start information the request is 0, which becomes 1.5 seconds. A request
                // of 0.05 also becomes 1.5, while 0.1 is kept.
                const float seconds = PromptSeconds(m && m->startInfo ? m->startInfo->introPromptTime : 0.0f);
                if (m && m->qte) m->qte->Start(kButtons[BattleRandomInt(4)], true, seconds);
                step = 3;
            }
            return;
        case 3:
            if (!MotionEnded()) return;
            // The result is read only once the opening has ended. Success plays word 4 with camera
            // 3, anything else word 7 with camera 6; with no prompt object it counts as a failure.
            if (PromptSucceeded()) {
                PlaySetWord(4);
                StartOutcomeCamera(3);
                (introKind == 5 ? promptHitKind5 : promptHit) = 1;
            } else {
                PlaySetWord(7);
                StartOutcomeCamera(6);
            }
            step = 4;
            return;
        case 4:
            ApplyHit();
            if (!NearMotionEnd()) return;
            done = 1;
            step = 5;
            return;
        default:
            return;
    }
}

// Kinds 0 and above 5 use no timer here; like kinds 1 and 2 they wait for the motion to come near
// its end.
void ActionIntro::UpdateSecond() {
    const bool prompted = introKind >= 3 && introKind <= 5;
    switch (step) {
        case 0:
            if (!prompted) {
                DriveBossEffects();
                if (!NearMotionEnd()) return;
                done = 1;
                if (fighter->motion) fighter->motion->SetNoBlendOnce();
                step = 1;
                return;
            }
            if (!MotionEnded()) return;
            // No new prompt is started, so the result of the first part must still stand. It picks
            // word 5 or 8.
            PlaySetWord(PromptSucceeded() ? 5 : 8);
            step = 2;
            return;
        case 2:
            ApplyHit();
            if (!NearMotionEnd()) return;
            done = 1;
            step = 3;
            return;
        default:
            return;
    }
}
