/*
 * Drives one passage scene: it loads the player and then the men, one at a time, and afterwards
 * calls the derived class's Script once a frame before moving and drawing the figures. Phase 0
 * means loading, and every later phase number belongs to the script. A state with a clock gets the
 * frame's span t0 to t1, against which timed sounds are checked. The prompt part builds on this:
 * it starts a cut with a button prompt, reads the result when the cut ends, queues the matching
 * fight and plays the outcome's cut.
 */
#include "scene/passageway/state/PassagewayState.h"

#include <cmath>

#include "host/Console.h"
#include "host/GameData.h"
#include "host/GameMenu.h"
#include "host/Graphics.h"
#include "host/LoadingScreen.h"
#include "host/NameHash.h"
#include "host/ObjectManager.h"
#include "host/Pad.h"
#include "host/PlayerData.h"
#include "host/ScreenEffect.h"
#include "host/Sound.h"
#include "scene/common/StaticInit.h"
#include "scene/passageway/PassagewayResource.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr uint32_t kStart = 0x8;
constexpr uint32_t kSquare = 0x8000;
constexpr float kPromptSeconds = 0.7f;
constexpr float kPi = 3.14159265f;
constexpr int kHealthLoss = 30;

MotionRef FindMotion(PassagewayResource* r, const char* name) {
    MotionRef m;
    MotionLibrary::Find(r->GetMotionLibrary(), &m, HashName(name));
    return m;
}
}  // namespace

PassagewayState::PassagewayState(PassagewayResource* r, PassagewayEventCharacter* m, int count)
    : resource(r), phase(0), loadStep(0), men(m), menCount(count), elapsed(0.0f), loadFrames(0), abandoned(false) {}

PassagewayState::~PassagewayState() {}

// Loading the player here is step 0 of the chain. RunLoadingChain only updates the player and asks
// whether it is ready, so Enter has to run before the first Update.
void PassagewayState::Enter() {
    LoadingScreen::ShowBusy();
    player.Load(resource);
    resource->GetCamera()->Follow(player.GetPositionRef());
}

void PassagewayState::Exit() {
    player.ReleaseFigure();
    for (int i = 0; i < menCount; ++i) men[i].ReleaseFigure();
}

int PassagewayState::Passage() const { return resource->GetRequest()->arg[0]; }

// loadStep 0 is the player and step k is men[k - 1]. Each man's Load is issued only once the
// figure before him is ready. With two men the steps are 0, 1 and 2; the next increment gives 3,
// which is above menCount, and loading ends.
void PassagewayState::RunLoadingChain(float dt) {
    if (abandoned) return;
    PassagewayCharacter* loading = loadStep == 0 ? static_cast<PassagewayCharacter*>(&player) : &men[loadStep - 1];
    loading->Update(dt);
    if (!loading->IsReady()) {
        // A figure that never comes would hold the passage (and the chase) for good.
        if (++loadFrames >= kLoadFrameLimit) {
            HostPrintf("passageway: character %d of passage %d not ready after %d frames; the passage ends\n",
                       loadStep, Passage(), loadFrames);
            // Phase stays 0 after giving up, so this flag is what keeps later frames from calling
            // HideBusy and EndScene again.
            abandoned = true;
            LoadingScreen::HideBusy();
            GetSceneManager()->EndScene(3);
        }
        return;
    }
    // The count restarts for each character, so the limit applies to one figure and not to the
    // whole chain.
    loadFrames = 0;
    if (loadStep > 0) PlaceMan(loadStep - 1);
    ++loadStep;
    if (loadStep <= menCount) {
        men[loadStep - 1].Load(resource, ManKind(loadStep - 1));
        return;
    }
    // Phase is set before OnLoaded runs, so a phase chosen in OnLoaded is kept.
    phase = 1;
    LoadingScreen::HideBusy();
    OnLoaded();
}

void PassagewayState::Update(float dt) {
    resource->UpdateBackground(dt);
    // The span is taken before Script runs. When a script sets elapsed back to 0, this frame keeps
    // its old t0 and t1, and the next one runs from 0 to dt.
    const float t0 = elapsed;
    if (HasClock()) elapsed += dt;
    const float t1 = elapsed;
    // Script may change d to slow or stop the figures; the camera, sequence and screen effect
    // still advance by dt.
    float d = dt;
    if (phase == 0)
        RunLoadingChain(dt);
    else
        Script(dt, t0, t1, &d);
    // Phase is tested again because loading may have ended just above. The figures are then
    // updated and drawn in this same frame, while Script first runs in the next one.
    if (phase != 0) {
        resource->GetCamera()->Update(dt);
        player.Update(d);
        for (int i = 0; i < menCount; ++i) men[i].Update(d);
        if (HasSequence()) resource->UpdateSequence(dt);
        GetScreenEffect()->Update(dt);
    }
    Graphics::ClearScreen(7);
    resource->GetCamera()->ApplyProjection();
    resource->GetCamera()->ApplyView();
    if (phase != 0) {
        resource->DrawBackground();
        for (int i = 0; i < menCount; ++i) men[i].Draw();
        player.Draw();
        GetScreenEffect()->Apply();
        resource->DrawLetterbox();
        if (HasSequence()) resource->DrawSequence();
    }
    if (HasPrompt()) resource->GetQte()->Draw();
}

uint16_t PassagewayState::PadWalk(float dt) {
    if (Pad::IsPressed(kStart)) GetGameMenu()->Open(0, 0, 0, nullptr);
    const uint16_t id = player.MoveByPad(dt);
    resource->GetCamera()->Follow(player.GetPositionRef());
    return id;
}

// Walks along negative z whatever the pad does. Unlike PadWalk it does not set the camera's follow
// point.
uint16_t PassagewayState::RailWalk(PassagewayWalkerCharacter* walker, bool letterbox, float dt) {
    resource->UpdateLetterbox(letterbox, dt);
    Vector3 dir{0.0f, 0.0f, -1.0f};
    return walker->MoveBy(&dir, dt);
}

uint16_t PassagewayState::GroupMark(const char* name) { return resource->GetCollision()->GroupIdByName(name); }

void PassagewayState::FacePlayer(int i) {
    PassagewayEventCharacter* man = GetMan(i);
    if (!man || !man->figure || !player.figure) return;
    const Vector3* p = player.GetPositionRef();
    const Vector3* m = man->GetPositionRef();
    Vector3 d{p->x - m->x, p->y - m->y, p->z - m->z};
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // The length is 0 when both stand on the same point, and dividing by it would give invalid
    // numbers. Otherwise an offset of (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8).
    if (length > 0.0f) d = Vector3{d.x / length, d.y / length, d.z / length};
    man->SetDirection(&d);
}

void PassagewayState::LoopMotion(PassagewayCharacter* c, const char* name) {
    c->SetLoopMotion(FindMotion(resource, name), 0.3f);
}

void PassagewayState::OneShot(PassagewayCharacter* c, const char* name) { c->PlayOneShot(FindMotion(resource, name)); }

void PassagewayState::Push(int sceneId, int argument) {
    const SceneRequest request{sceneId, {argument, 0, 0}};
    GetSceneManager()->PushScene(&request);
}

// Ends the scene and moves to nextPhase, which has to differ from the calling phase or EndScene is
// called again next frame. Done serves the frames after that: both set d to 0, so the figures
// stand still while the letterbox goes on.
void PassagewayState::Leave(bool letterbox, float dt, int nextPhase, float* d) {
    resource->UpdateLetterbox(letterbox, dt);
    phase = nextPhase;
    GetSceneManager()->EndScene(3);
    *d = 0.0f;
}

void PassagewayState::Done(bool letterbox, float dt, float* d) {
    resource->UpdateLetterbox(letterbox, dt);
    *d = 0.0f;
}

void PassagewayState::Cue(const char* name, float at, float t0, float t1) {
    // The span is open at t0 and closed at t1, so neighbouring frames never play a cue twice. A
    // cue at 0.5 sounds in the frame from 0.48 to 0.51 but not in the next, which starts at 0.51.
    // A cue time must be above 0 to sound.
    if (t0 < at && at <= t1) GetSePlayer()->PlayByKey(HashName(name));
}

void PassagewayState::EndLoading() { GetSceneManager()->EndLoading(); }

void PassagewayPromptState::StartPrompt(const PromptPlan& plan) {
    resource->UpdateLetterbox(false, 0.0f);
    resource->GetQte()->Start(kSquare, true, kPromptSeconds);
    if (StageObject* stage = resource->GetBackground()) {
        const Vector3 origin{0.0f, 0.0f, 0.0f};
        const Vector3 turned{0.0f, kPi, 0.0f};
        stage->SetPosition(&origin);
        stage->SetRotation(&turned);
    }
    for (int i = 0; i < plan.frozenCount; ++i) men[plan.frozenMen[i]].Freeze(false);
    resource->GetCamera()->PlayCut(plan.cut);
    player.Freeze(true);
    OneShot(&player, plan.playerMotion);
    men[plan.attacker].Freeze(true);
    OneShot(&men[plan.attacker], plan.attackerMotion);
    // Cue times count from the start of the cut, so the clock restarts with it. Outcome does the
    // same for the second cut.
    elapsed = 0.0f;
}

bool PassagewayPromptState::Outcome(const PromptPlan& plan) {
    elapsed = 0.0f;
    PassagewayQte* prompt = resource->GetQte();
    // An unanswered prompt counts as lost.
    if (prompt->IsWaiting()) prompt->Fail();
    // Pushed before the fight's request and for both results; passage 1 passes 2.
    Push(15, Passage() + 1);
    won = prompt->success;
    PassagewayEventCharacter* attacker = &men[plan.attacker];
    if (won) {
        resource->GetCamera()->PlayCut(plan.winCut);
        OneShot(&player, plan.winMotions[0]);
        OneShot(attacker, plan.winMotions[1]);
        Push(2, plan.winFight);
    } else {
        resource->GetCamera()->PlayCut(plan.lossCut);
        OneShot(&player, plan.lossMotions[0]);
        OneShot(attacker, plan.lossMotions[1]);
        Push(2, plan.lossFight);
        // Losing costs 30 health but never the last point: 100 becomes 70, while 20 would become
        // -10 and is set to 1.
        const int health = GetHealth(PlayerDataPtr) - kHealthLoss;
        SetHealth(PlayerDataPtr, health < 1 ? 1 : health);
    }
    return won;
}

bool PassagewayPromptState::CutEnded() { return resource->GetCamera()->IsCutFinished(); }

void PassagewayPromptState::PlayCues(const TimedCue* cues, int count, float t0, float t1) {
    for (int i = 0; i < count; ++i) Cue(cues[i].name, cues[i].at, t0, t1);
}

// Call this only while phase is first, first + 1 or first + 2, since any other value falls through
// to the outcome part. With first 3, phase 3 starts the prompt, 4 waits for the cut and 5 plays
// the outcome.
void PassagewayPromptState::RunPrompt(const PromptPlan& plan, const PromptCues& cues, int first, int after, float dt,
                                      float t0, float t1) {
    if (phase == first) {
        StartPrompt(plan);
        phase = first + 1;
        return;
    }
    if (phase == first + 1) {
        // Cues come before the test for the cut's end, so one that falls in the last frame still
        // sounds before Outcome resets the clock.
        PlayCues(cues.start, cues.startCount, t0, t1);
        resource->UpdateLetterbox(false, dt);
        if (CutEnded()) {
            Outcome(plan);
            phase = first + 2;
        }
        return;
    }
    if (won)
        PlayCues(cues.won, cues.wonCount, t0, t1);
    else
        PlayCues(cues.lost, cues.lostCount, t0, t1);
    resource->UpdateLetterbox(false, dt);
    if (CutEnded()) phase = after;
}
