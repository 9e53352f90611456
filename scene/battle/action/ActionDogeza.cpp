/*
 * Runs the closing scene of winner, beggar and other defeated fighters as two step machines, one
 * for action 85 and one for 86. StartSequence picks and places the fighters and starts both. The
 * winner's machine leads: it blacks out the screen, has the beggar's model reloaded, waits for the
 * other machine, calls PlaceKneelScene and brings the picture back. The defeated follow through
 * the shared dogezaGo and the camera's progress. The scene is over when the winner's object
 * carries kOver, which IsSequenceDone reads.
 */
#include "scene/battle/action/ActionDogeza.h"

#include <cmath>

#include "host/Adhoc.h"
#include "host/BattleSetup.h"
#include "host/LoadingScreen.h"
#include "host/ObjectManager.h"
#include "host/ScreenFader.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/BattleMath.h"
#include "scene/battle/BattleStartInfo.h"
#include "scene/battle/action/EndingScene.h"
#include "scene/battle/camera/BattleCameraManager.h"
#include "scene/battle/camera/BattleEventCameras.h"
#include "scene/battle/fighter/BattleFighterManager.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterAction.h"
#include "scene/battle/fighter/FighterFade.h"
#include "scene/battle/fighter/FighterMotion.h"
#include "scene/battle/fighter/FighterPad.h"
#include "scene/battle/stage/BattleBackground.h"
#include "scene/battle/stage/BattleEffectManager.h"
#include "scene/battle/stage/BattleScreenOverlay.h"
#include "scene/battle/stage/BattleSound.h"
#include "scene/battle/weapon/BattleWeaponManager.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

Fighter* ActionDogeza::dogezaWinner = nullptr;
Fighter* ActionDogeza::dogezaBeggar = nullptr;
uint8_t ActionDogeza::dogezaGo = 0;

namespace {
const ActionLabel kDogezaLabels[] = {{85, "DOGEZA_1"}, {86, "DOGEZA_2"}};

constexpr uint32_t kStand = 0x48EE5828;
constexpr uint32_t kBegStart = 0x98397384;
constexpr uint32_t kBegging = 0x98397387;
constexpr uint32_t kLastPlea = 0x171CD5C1;
constexpr uint32_t kWatching = 0x32188CA1;
constexpr uint32_t kDogezaCircle = 0x2000;
constexpr int kCameraDogeza = 2;
constexpr int kBeatCue = 60;

ActionDogeza* DogezaOf(const Fighter* f) { return f && f->action ? f->action->dogeza : nullptr; }

BattleCameraDogeza* DogezaCamera() {
    BattleManager* m = BattleManager::Current();
    return m && m->cameras ? m->cameras->dogeza : nullptr;
}

Vector3 Turned(const Vector3& base, float length, float yaw) {
    const Vector3 offset{0.0f, 0.0f, length};
    Vector3 out;
    TransformOffsetXZ(&base, &offset, &out, yaw);
    return out;
}

bool IsOut(const Fighter* f) { return f && (f->flags & kFighterOut); }
}  // namespace

const char* ActionDogeza::GetName() { return LabelOf(kDogezaLabels, ""); }

// The winner, the beggar and the go mark are shared by all objects, so binding one more fighter
// after StartSequence would wipe the running scene for everyone.
void ActionDogeza::Bind(Fighter* f) {
    FighterActionBase::Bind(f);
    timer = 0.0f;
    counter = 0;
    playSpeed = 1.0f;
    beat = 6000.0f;
    dogezaWinner = dogezaBeggar = nullptr;
    dogezaGo = 0;
}

// The start value of 6000 makes the first call sound the cue at once. With a step of 1 the beat
// then counts 0, 1, 2 and so on; at 135 the call returns true, since 136 would pass 135, and the
// next call sounds the cue and starts again from 0.
bool ActionDogeza::CueBeat(float step) {
    beat += step;
    if (beat > kBeat) {
        BattleManager* m = BattleManager::Current();
        if (m && m->sound) m->sound->PlayCue(kBeatCue);
        beat = 0.0f;
    }
    return beat + step > kBeat;
}

// Order matters here: the fighters are made visible first, then the winner and beggar are chosen,
// and only then are the defeated placed, because their places depend on who begs and how many are
// out.
void ActionDogeza::StartSequence() {
    BattleManager* m = BattleManager::Current();
    if (!m || !m->fighters) return;
    dogezaGo = 0;
    const EndingPoints e = GetEndingPoints();
    const Vector3 side1 = Turned(e.mid, 15.0f, AngleAdd(e.yaw, -30.0f));
    const Vector3 side2 = Turned(e.mid, 8.0f, AngleAdd(e.yaw, 45.0f));
    Fighter* present[BattleFighterManager::kCount] = {};
    for (int slot = 0; slot < BattleFighterManager::kCount; ++slot) {
        Fighter* f = present[slot] = m->fighters->AliveFighterGet(slot);
        if (!f) continue;
        // Takes back what ActionDown left on a knocked-out fighter that had faded: the off-stage
        // flag, the near-zero fade and the paused motion.
        f->flags &= ~uint32_t(kFighterOffStage);
        if (f->fade) f->fade->Set(1.0f);
        if (f->motion) f->motion->SetPaused(false);
        if (m->effects) m->effects->ClearFighterEffects(f);
    }
    dogezaWinner = JudgeEventFighter(true, true);
    if (dogezaWinner && dogezaWinner->action) {
        PlaceFighterAt(dogezaWinner, e.front);
        SetFighterYaw(dogezaWinner, e.yaw);
        dogezaWinner->action->ChangeActionLocked(85);
    }
    Fighter* out[BattleFighterManager::kCount] = {};
    int n = 0;
    // IsOut is false for null, so empty slots drop out here and the list holds only defeated
    // fighters.
    for (Fighter* f : present)
        if (IsOut(f)) out[n++] = f;
    dogezaBeggar = JudgeEventFighter(false, false);
    // The slot is checked before it indexes the start info. The look is set now because step 10 of
    // UpdateWinner reloads the beggar's model later.
    if (dogezaBeggar && m->startInfo && dogezaBeggar->slot >= 0 && dogezaBeggar->slot < BattleStartInfo::kSlotCount) {
        const int number = BattleSetup::EditCharacterNumber(m->startInfo->fighters[dogezaBeggar->slot].editId);
        EditFigure::SetDogezaLook(
            BattleSetupPtr->Bytes(BattleSetup::EditCharacterOffset(number), BattleSetup::kEditCharacterSize));
    }
    if (dogezaWinner) dogezaWinner->opponent = dogezaBeggar;
    int others = 0;
    // One defeated fighter stands at the back point. Of two, the beggar takes side1 and the other
    // side2. Of three, the beggar takes the back point and the others fill side1 and then side2 in
    // slot order.
    for (int i = 0; i < n; ++i) {
        Fighter* f = out[i];
        const bool beggar = f == dogezaBeggar;
        if (n == 1) {
            PlaceFighterAt(f, e.back);
        } else if (n == 2) {
            PlaceFighterAt(f, beggar ? side1 : side2);
        } else if (n == 3) {
            PlaceFighterAt(f, beggar ? e.back : (others++ == 0 ? side1 : side2));
        }
        // The winner was turned to e.yaw, so adding 180 degrees sets the defeated facing the
        // opposite way.
        SetFighterYaw(f, AngleAdd(e.yaw, 180.0f));
        if (!f->action) continue;
        f->action->ChangeActionLocked(86);
        if (ActionDogeza* d = f->action->dogeza) {
            // All defeated fighters must start counting from 0 together, since step 1 of
            // UpdateBeggar tells their turns apart by comparing this counter with the slot.
            d->counter = 0;
            d->beat = 6000.0f;
        }
    }
    if (m->weapons) m->weapons->active = 0;
    if (m->cameras) m->cameras->Start(0, kCameraDogeza, true, nullptr);
    // The camera gets its two fighters only after both have been chosen and the camera mode has
    // been started; either pointer may be null.
    if (BattleCameraDogeza* camera = DogezaCamera()) {
        camera->fighterA = dogezaWinner;
        camera->fighterB = dogezaBeggar;
    }
    if (m->background) m->background->DisableModes(1);
}

// Only the winner's options are read, because on a defeated fighter the same bit means that its
// play speed is drawn.
bool ActionDogeza::IsSequenceDone() {
    const ActionDogeza* winner = DogezaOf(dogezaWinner);
    // Without a winner there is no scene to wait for.
    return !winner || (winner->options & kOver);
}

// Lays the scene out on the line through the middle that runs parallel to the one between start
// points 0 and 1. Winner and beggar stand 5.5 to either side of the middle, 11 apart, and all face
// d, a quarter turn from the ending yaw.
void ActionDogeza::PlaceKneelScene() {
    BattleManager* m = BattleManager::Current();
    const EndingPoints e = GetEndingPoints();
    const Vector3 p0 = Fighter::GetStartPoint(0), p1 = Fighter::GetStartPoint(1);
    Vector3 u{p1.x - p0.x, 0.0f, p1.z - p0.z};
    const float len = std::sqrt(u.x * u.x + u.z * u.z);
    // If both start points coincide the direction stays zero, which avoids a division by zero and
    // puts winner and beggar both on the middle.
    if (len > 0.0f) u = Vector3{u.x / len, 0.0f, u.z / len};
    const auto along = [&](float k) { return Vector3{e.mid.x + k * u.x, e.mid.y, e.mid.z + k * u.z}; };
    const float d = AngleAdd(e.yaw, -90.0f);
    Vector3 back;
    DirectionFromAngle(&back, AngleAdd(d, 180.0f), 8.0f);
    // The watchers' places lie 12 to either side of the middle and 8 back, against the direction
    // everyone faces, so they stand outside and behind the pair.
    const Vector3 watch[2] = {Vector3{along(-12.0f).x + back.x, along(-12.0f).y + back.y, along(-12.0f).z + back.z},
                              Vector3{along(12.0f).x + back.x, along(12.0f).y + back.y, along(12.0f).z + back.z}};
    if (dogezaWinner) {
        PlaceFighterAt(dogezaWinner, along(-5.5f));
        SetFighterYaw(dogezaWinner, d);
        PlayCommonMotion(dogezaWinner, kStand, 0);
    }
    if (dogezaBeggar) {
        // Undoes the hiding and pausing from step 10 of UpdateWinner, now that the reloaded model
        // is ready to be shown.
        dogezaBeggar->flags &= ~kFighterHidden;
        if (dogezaBeggar->motion) dogezaBeggar->motion->SetPaused(false);
        PlaceFighterAt(dogezaBeggar, along(5.5f));
        SetFighterYaw(dogezaBeggar, d);
        PlayCommonMotion(dogezaBeggar, kStand, 0);
    }
    int placed = 0;
    // The limit on placed keeps the index inside the two watch places; further defeated fighters
    // stay where they are.
    for (int slot = 0; m && m->fighters && slot < BattleFighterManager::kCount && placed < 2; ++slot) {
        Fighter* f = m->fighters->AliveFighterGet(slot);
        if (!IsOut(f) || f == dogezaWinner || f == dogezaBeggar) continue;
        PlaceFighterAt(f, watch[placed++]);
        SetFighterYaw(f, d);
        PlayCommonMotion(f, kWatching, 0);
    }
}

void ActionDogeza::Update(float step) {
    if (!fighter || !fighter->motion) return;
    const int id = fighter->GetActionId();
    if (id == 85) UpdateWinner(step);
    if (id == 86) UpdateBeggar(step);
}

// No time-out of its own: a lost link pauses the battle through the pad input.
void ActionDogeza::UpdateWinner(float step) {
    BattleManager* m = BattleManager::Current();
    BattleSound* sound = m ? m->sound : nullptr;
    // The parameter step is the tick length and hides the member of the same name, so the state
    // has to be written as this->step throughout.
    switch (this->step) {
        case 0:
            PlayCommonMotion(fighter, kStand, 0);
            timer = 300.0f;
            this->step = 1;
            break;
        case 1:
            timer -= step;
            // The voice comes when the timer falls below 30 and the fade when it falls below 0, so
            // the line is spoken shortly before the screen goes dark.
            if (timer >= 30.0f) break;
            if (sound) sound->PlayVoice(fighter, BattleRandomChance(0.5f) ? 11 : 14);
            this->step = 2;
            break;
        case 2:
            timer -= step;
            if (timer >= 0.0f) break;
            GetScreenFader()->FadeTo(ColorFromArgb(0xFF000000), 1.0f, 0.0f);
            this->step = 3;
            break;
        case 3:
            if (GetScreenFader()->IsFading()) break;
            // Raised only once the screen is fully black; it lets the defeated fighters leave step
            // 2 of UpdateBeggar.
            dogezaGo = 1;
            this->step = 10;
            break;
        case 10:
            // The beggar is hidden and its motion stopped before the reload, and both last until
            // PlaceKneelScene. Without a beggar only the loading screen and the waiting remain.
            if (dogezaBeggar) {
                dogezaBeggar->flags |= kFighterHidden;
                if (dogezaBeggar->motion) dogezaBeggar->motion->SetPaused(true);
                dogezaBeggar->ReloadModel(0, -1);
            }
            timer = 240.0f;
            LoadingScreen::Show();
            this->step = 11;
            break;
        case 11:
            // The timer already runs while the model loads, so steps 11 and 12 together take at
            // least 240 ticks, and longer if loading is slow.
            CueBeat(step);
            timer -= step;
            if (!dogezaBeggar || dogezaBeggar->TryActivate(false)) this->step = 12;
            break;
        case 12:
            timer -= step;
            // CueBeat stands first in the condition because it must run on every tick; behind the
            // timer test the beat would stand still until the time was up.
            if (CueBeat(step) && timer < 0.0f) this->step = 13;
            break;
        case 13:
            // Step 12 left on the call before the cue, so with an even tick length this call
            // sounds it, and the message goes out on the beat.
            CueBeat(step);
            AdhocSendMessage(GetAdhocSession(), kMeetMessage, 0, 0);
            this->step = 14;
            break;
        case 14:
            // The beat is kept going in both branches so the cue goes on sounding during the wait.
            // Leaving on a true result ends the beat just before the next cue would sound.
            if (AdhocSession_LastMessage(GetAdhocSession(), 0) == kMeetMessage) {
                if (CueBeat(step)) this->step = 20;
            } else {
                CueBeat(step);
            }
            break;
        case 20:
            PlaceKneelScene();
            timer = 4.0f;
            this->step = 21;
            break;
        case 21:
            // The new places and motions get 4 ticks under the black screen before the camera
            // begins and the picture returns.
            timer -= step;
            if (timer >= 0.0f) break;
            if (BattleCameraDogeza* camera = DogezaCamera()) camera->Begin();
            GetScreenFader()->FadeTo(ColorFromArgb(0), 1.0f, 0.0f);
            LoadingScreen::Hide();
            this->step = 30;
            break;
        case 30: {
            const BattleCameraDogeza* camera = DogezaCamera();
            // If there is no camera the wait is skipped, so the scene can still reach its end.
            if (camera && !camera->IsPulledBack()) break;
            timer = 0.0f;
            this->step = 31;
            break;
        }
        case 31:
            timer -= step;
            if (timer < 0.0f) this->step = 40;
            break;
        case 40:
            if (fighter->IsPlayer() && m && m->lowHealthEffect) m->lowHealthEffect->ShowSkipPrompt(0);
            timer = 1800.0f;
            this->step = 41;
            break;
        case 41:
            timer -= step;
            // Ends after 1800 ticks or at once on the button. A fighter without a pad simply waits
            // the time out.
            if (timer >= 0.0f && !(fighter->pad && (fighter->pad->pressed & kDogezaCircle))) break;
            if (fighter->IsPlayer() && m && m->lowHealthEffect) m->lowHealthEffect->HideSkipPrompt();
            options |= kOver;
            this->step = 42;
            break;
        default:
            break;
    }
}

void ActionDogeza::UpdateBeggar(float step) {
    BattleManager* m = BattleManager::Current();
    BattleSound* sound = m ? m->sound : nullptr;
    FighterMotion* motion = fighter->motion;
    switch (this->step) {
        case 0:
            PlayCommonMotion(fighter, kBegStart, 0);
            this->step = 1;
            break;
        case 1:
            // With all counters at 0, slot 1 draws on the first update of this step, slot 2 on the
            // second, slot 3 on the third and slot 0 on the fourth. The drawn speed lies around 1:
            // a draw of 0.25 gives 1 + 0.05 - 0.1 = 0.95.
            counter = (counter + 1) % 4;
            // Each defeated fighter draws on its own update, so an ad hoc
            // battle draws the same values in the same order on both sides.
            if (!(options & kSpeedDrawn) && counter == fighter->slot) {
                options |= kSpeedDrawn;
                playSpeed = 1.0f + BattleRandom01() * 0.2f - 0.1f;
                motion->speedScale = playSpeed;
            }
            if (fighter == dogezaBeggar && motion->PassedFrame(90) && sound) sound->PlayVoice(fighter, 15);
            if (!motion->IsEnd()) break;
            PlayCommonMotion(fighter, kBegging, 7);
            // The drawn speed is set again after the new motion starts, so it does not depend on
            // the old scale surviving the change.
            motion->speedScale = playSpeed;
            this->step = 2;
            break;
        case 2:
            // Only the beggar goes on to the last plea. The others go to step 10, which matches no
            // case, so the motion PlaceKneelScene gives them is left alone.
            if (dogezaGo) this->step = fighter == dogezaBeggar ? 3 : 10;
            break;
        case 3: {
            const BattleCameraDogeza* camera = DogezaCamera();
            // While the beggar waits here it keeps the standing motion from PlaceKneelScene; the
            // plea starts once the camera reports its opening done.
            if (camera && !camera->IsOpeningDone()) break;
            PlayCommonMotion(fighter, kLastPlea, 1);
            if (sound) {
                sound->WatchVoice(fighter);
                sound->PlayVoice(fighter, 10);
            }
            timer = 42.0f;
            this->step = 4;
            break;
        }
        case 4:
            // Three waits of 42, 90 and 180 ticks follow one another, leading to cue 46, cue 44
            // and the game over music.
            timer -= step;
            if (timer >= 0.0f) break;
            if (sound) sound->PlayCue(46);
            timer = 90.0f;
            this->step = 5;
            break;
        case 5:
            timer -= step;
            if (timer >= 0.0f) break;
            if (sound) sound->PlayCue(44);
            timer = 180.0f;
            this->step = 6;
            break;
        case 6:
            timer -= step;
            if (timer >= 0.0f) break;
            if (sound) sound->PlayGameOverMusic();
            this->step = 10;
            break;
        default:
            break;
    }
}
