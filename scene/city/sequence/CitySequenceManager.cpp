/*
 * Runs the town's scripts. Initialize builds two sequence engines with the tasks and modules that
 * add commands to them, and Update steps them once a frame. A start call finds the script through
 * the data task, hands it to the main engine and sets state 1. The next Update tells the start
 * listeners and moves to state 2, state 3 follows once the engine has finished, and one Update
 * later the state returns to 0 and the end listeners and hooks run. The ready flag, set at the end
 * of Initialize, gates updating, drawing and starting.
 */
#include "scene/city/sequence/CitySequenceManager.h"

#include <cstdio>

#include "host/BattleSetup.h"
#include "host/CatLounge.h"
#include "host/CityState.h"
#include "host/ClubState.h"
#include "host/Console.h"
#include "host/GameData.h"
#include "host/Layout.h"
#include "host/Memory.h"
#include "host/NetMission.h"
#include "host/NameHash.h"
#include "host/Pad.h"
#include "host/PlayRecords.h"
#include "host/PlayerMoney.h"
#include "host/SeqModule.h"
#include "host/Sound.h"
#include "host/TextCodes.h"
#include "host/Trace.h"
#include "scene/city/CityState.h"
#include "scene/city/event/CityAmbiencePlayer.h"
#include "scene/city/sequence/city_sequence_bgm.h"
#include "scene/city/sequence/city_sequence_call_net_battle.h"
#include "scene/city/sequence/city_sequence_camera.h"
#include "scene/city/sequence/city_sequence_charmanager.h"
#include "scene/city/sequence/city_sequence_charmove.h"
#include "scene/city/sequence/city_sequence_companion.h"
#include "scene/city/sequence/city_sequence_data.h"
#include "scene/city/sequence/city_sequence_effect.h"
#include "scene/city/sequence/city_sequence_event.h"
#include "scene/city/sequence/city_sequence_mail.h"
#include "scene/city/sequence/city_sequence_motion.h"
#include "scene/city/sequence/city_sequence_moveplace.h"
#include "scene/city/sequence/city_sequence_objectcall.h"
#include "scene/city/sequence/city_sequence_player.h"
#include "scene/city/sequence/city_sequence_shop.h"
#include "scene/city/sequence/city_sequence_talk.h"
#include "scene/common/SceneMemory.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {
namespace {
// Takes the pointer by reference so that the member itself becomes null. The null checks in
// Finalize, IsIdle and the query methods then see the object as gone, and a second Finalize from
// the destructor finds nothing left to end.
template <class T>
void Drop(T*& p) {
    SceneDelete(p);
    p = nullptr;
}
}  // namespace

// A full list drops the new entry without telling the caller. Duplicates are not looked for, so a
// function added twice is called twice.
void SequenceListenerList::Add(SequenceListenerFn fn, void* argument) {
    if (count >= kMax) return;
    entries[count++] = Entry{fn, argument};
}

// Calls in the order of adding. The count is read again on each pass, so a listener that adds
// another during the call has it called in the same round.
void SequenceListenerList::Notify(CitySequenceManager* manager, bool flag) {
    for (int i = 0; i < count; ++i)
        if (entries[i].fn) entries[i].fn(entries[i].argument, manager, flag);
}

// Sorts a place number into one of seven groups; both ends of each range belong to it. For example
// 300 gives 0, 301 gives 5, 504 gives 1 and 505 gives 2. Negative numbers and the gaps between
// ranges fall through to 5.
int GetPlaceCategory(int id) {
    if (id >= 0 && id <= 300) return 0;
    if (id >= 501 && id <= 504) return 1;
    if (id >= 505 && id <= 507) return 2;
    if (id >= 852 && id <= 854) return 3;
    if (id >= 550 && id <= 554) return 4;
    // Place 832 depends on the current district: 6 in a district other than 0, otherwise the
    // default 5.
    if (id == 832 && ::CityState::GetDistrict(CityStatePtr) != 0) return 6;
    return 5;
}

// Groups 1 to 4 count as special. Place 832 is not special in any district, since it gives 5 or 6.
bool IsSpecialPlace(int id) {
    const int c = GetPlaceCategory(id);
    return c >= 1 && c <= 4;
}

CitySequenceManager::CitySequenceManager()
    : state(0),
      mainEngine(nullptr),
      dataEngine(nullptr),
      motion(nullptr),
      charMove(nullptr),
      registry(nullptr),
      talk(nullptr),
      data(nullptr),
      moduleA(nullptr),
      moduleG(nullptr),
      shop(nullptr),
      moduleE(nullptr),
      moduleI(nullptr),
      moduleJ(nullptr),
      moduleK(nullptr),
      movePlace(nullptr),
      moduleL(nullptr),
      objectCall(nullptr),
      moduleB(nullptr),
      moduleH(nullptr),
      moduleD(nullptr),
      moduleC(nullptr),
      moduleM(nullptr),
      player(nullptr),
      bgm(nullptr),
      mail(nullptr),
      companion(nullptr),
      camera(nullptr),
      event(nullptr),
      moduleN(nullptr),
      moduleO(nullptr),
      netBattle(nullptr),
      effect(nullptr),
      moduleF(nullptr),
      lastStartScriptId(0),
      lastStartQueryLabel(0),
      currentScriptId(0),
      currentLabel(0),
      flags(0),
      displayFlag(0),
      ambience(nullptr),
      pendingScript_(0),
      pendingLabel_(0),
      hooks_(),
      hookCount_(0) {}

CitySequenceManager::~CitySequenceManager() { Finalize(); }

// Does nothing when already built. After Finalize it can be called again, because that clears the
// ready flag.
void CitySequenceManager::Initialize() {
    if (flags & kFlagReady) return;
    mainEngine = SceneNew<SequenceEngine>();
    dataEngine = SceneNew<SequenceEngine>();
    motion = SceneNew<CCitySequenceMotion>();
    charMove = SceneNew<CCitySequenceCharMove>();
    registry = SceneNew<CCitySequenceCharManager>();
    talk = SceneNew<CCitySequenceTalk>();
    data = SceneNew<CCitySequenceData>();
    moduleA = SceneNew<SeqModuleA>();
    moduleG = SceneNew<SeqModuleG>();
    shop = SceneNew<CCitySequenceShop>();
    moduleE = SceneNew<SeqModuleE>();
    moduleI = SceneNew<SeqModuleI>();
    moduleJ = SceneNew<SeqModuleJ>();
    moduleK = SceneNew<SeqModuleK>();
    movePlace = SceneNew<CCitySequenceMovePlace>();
    moduleL = SceneNew<SeqModuleL>();
    objectCall = SceneNew<CCitySequenceObjectCall>();
    moduleB = SceneNew<SeqModuleB>();
    moduleH = SceneNew<SeqModuleH>();
    moduleD = SceneNew<SeqModuleD>();
    moduleC = SceneNew<SeqModuleC>();
    moduleM = SceneNew<SeqModuleM>();
    player = SceneNew<CCitySequencePlayer>();
    bgm = SceneNew<CCitySequenceBgm>();
    mail = SceneNew<CCitySequenceMail>();
    companion = SceneNew<CCitySequenceCompanion>();
    camera = SceneNew<SequenceCamera>();
    event = SceneNew<CitySequenceEvent>();
    moduleN = SceneNew<SeqModuleN>();
    moduleO = SceneNew<SeqModuleO>();
    netBattle = SceneNew<CitySequenceCallNetBattle>();
    effect = SceneNew<CitySequenceEffect>();
    moduleF = SceneNew<SeqModuleF>();
    // One failed allocation undoes the whole build. Finalize copes with the partly filled set
    // through its null checks, and the ready flag stays clear, so Update and Draw return at once.
    if (!mainEngine || !dataEngine || !motion || !charMove || !registry || !talk || !data || !moduleA || !moduleG ||
        !shop || !moduleE || !moduleI || !moduleJ || !moduleK || !movePlace || !moduleL || !objectCall || !moduleB ||
        !moduleH || !moduleD || !moduleC || !moduleM || !player || !bgm || !mail || !companion || !camera || !event ||
        !moduleN || !moduleO || !netBattle || !effect || !moduleF) {
        HostError("city: no memory for the sequence manager");
        Finalize();
        return;
    }

    mainEngine->Init();
    dataEngine->Init();
    // The registry is set up first because each task below is handed it when it registers.
    registry->Init(mainEngine, kRegistryCapacity);
    CCitySequenceTask* const tasks[] = {motion, charMove, talk,      data,   shop,  movePlace, objectCall, player,
                                        bgm,    mail,     companion, camera, event, effect,    netBattle};
    // The data task is the one that goes to the data engine; the others add themselves to the main
    // engine, which runs the scripts.
    for (CCitySequenceTask* t : tasks) t->Regist(t == data ? dataEngine : mainEngine, registry);
    SequenceCommandTable* table = mainEngine->GetCommandTable();
    // The modules know nothing of the registry here; they put their commands straight into the
    // main engine's table. The last one is attached to the engine itself instead.
    moduleA->Init(), moduleA->RegisterCommands(table);
    moduleG->Init(), moduleG->RegisterCommands(table);
    moduleE->Init(), moduleE->RegisterCommands(table);
    moduleI->Init(), moduleI->RegisterCommands(table);
    moduleJ->Init(), moduleJ->RegisterCommands(table);
    moduleK->Init(), moduleK->RegisterCommands(table);
    moduleL->Init(), moduleL->RegisterCommands(table);
    moduleB->Init(), moduleB->RegisterCommands(table);
    moduleH->Init(), moduleH->RegisterCommands(table);
    moduleD->Init(), moduleD->RegisterCommands(table);
    moduleC->Init(), moduleC->RegisterCommands(table);
    moduleM->Init(), moduleM->RegisterCommands(table);
    moduleN->Init(), moduleN->RegisterCommands(table);
    moduleO->Init(), moduleO->RegisterCommands(table);
    moduleF->Attach(mainEngine);

    // The tasks that work on the town get what they work on: the BGM task the
    // ambience player, the call-object task the call objects, the place mover
    // the place loader, the player task the player, the talk task the manager.
    bgm->ambience = ambience;
    objectCall->holder = callObjects;
    // Read once, at this point. If no town exists yet, the place mover and the player task are not
    // given their targets by this class later.
    if (CityState* city = CityState::Current()) {
        movePlace->placeLoader = city->placeLoader;
        player->player = city->player;
    }
    talk->manager = this;
    // Set last, so nothing that tests it can run on a half-built manager.
    flags |= kFlagReady;
}

// Also the way out of a failed Initialize, so any pointer may be null here. The tasks and modules
// are ended first, then the registry and the engines they registered with, and the objects are
// deleted after that. A pending script, the ambience player and the call object holder are kept
// for a later Initialize.
void CitySequenceManager::Finalize() {
    startListeners.Clear();
    endListeners.Clear();
    hookCount_ = 0;
    if (effect) effect->Term();
    if (netBattle) netBattle->Term();
    if (moduleO) moduleO->Term();
    if (moduleN) moduleN->Term();
    // The casts give the list one common element type. A null pointer stays null when cast to its
    // base, so the test in the loop still holds.
    for (CCitySequenceTask* t : {static_cast<CCitySequenceTask*>(event), static_cast<CCitySequenceTask*>(camera),
                                 static_cast<CCitySequenceTask*>(companion), static_cast<CCitySequenceTask*>(mail),
                                 static_cast<CCitySequenceTask*>(bgm), static_cast<CCitySequenceTask*>(player)})
        if (t) t->Term();
    if (moduleC) moduleC->Term();
    if (moduleD) moduleD->Term();
    if (moduleB) moduleB->Term();
    if (objectCall) objectCall->Term();
    if (moduleL) moduleL->Term();
    if (movePlace) movePlace->Term();
    if (moduleI) moduleI->Term();
    if (moduleJ) moduleJ->Term();
    if (moduleE) moduleE->Term();
    if (shop) shop->Term();
    if (moduleA) moduleA->Term();
    if (moduleG) moduleG->Term();
    if (moduleM) moduleM->Term();
    for (CCitySequenceTask* t : {static_cast<CCitySequenceTask*>(data), static_cast<CCitySequenceTask*>(talk),
                                 static_cast<CCitySequenceTask*>(charMove), static_cast<CCitySequenceTask*>(motion)})
        if (t) t->Term();
    if (registry) registry->FreeEntries();
    if (dataEngine) dataEngine->Term();
    if (mainEngine) mainEngine->Term();
    // The flag is still set only if Initialize succeeded, so a failed build leaves the shared
    // layout manager alone.
    if (flags & kFlagReady) GetLayoutManager()->Clear();
    // Goes before the main engine because it was attached to it.
    Drop(moduleF);
    Drop(mainEngine);
    Drop(dataEngine);
    Drop(motion), Drop(charMove), Drop(registry), Drop(talk), Drop(data), Drop(moduleA), Drop(moduleG), Drop(shop);
    Drop(moduleE), Drop(moduleI), Drop(moduleJ), Drop(moduleK), Drop(movePlace), Drop(moduleL), Drop(objectCall);
    Drop(moduleB), Drop(moduleH), Drop(moduleD), Drop(moduleC), Drop(moduleM), Drop(player), Drop(bgm), Drop(mail);
    Drop(companion), Drop(camera), Drop(event), Drop(moduleN), Drop(moduleO), Drop(netBattle), Drop(effect);
    state = 0;
    flags = 0;
}

// The flag is cleared so that the next button press does not skip again. The state is not touched:
// StepState sees the engine finish and ends the script in the usual way. The engine pointer is not
// tested, so the caller must have checked the ready flag, as Update does.
void CitySequenceManager::SkipMonologue() {
    mainEngine->Skip();
    mainEngine->FinishSkip();
    GetSePlayer()->PlayCue(HashName("sound/se_common.sgd"), kSkipCue, 0);
    flags &= ~uint32_t(kFlagMonologue);
}

void CitySequenceManager::Update(float dt) {
    if (!(flags & kFlagReady)) return;
    // State 2 is required, so a button already pressed when the monologue starts cannot skip it
    // before the start listeners have run and the engine has had its first step.
    if ((flags & kFlagMonologue) && state == 2 && (Pad::AnyButton() || Pad::AnyInput())) SkipMonologue();
    // StepState leaves state 1 at the end of this same Update, so the listeners hear of a start
    // once, before the engine takes its first step.
    if (state == 1) {
        HostTrace::Event("CitySequenceManager::NotifyStart", uint32_t(currentScriptId));
        startListeners.Notify(this, false);
        // A change of place is reported to the ambience with each script start, except for the
        // monologue script, which leaves the ambience as it is.
        if (ambience && uint32_t(currentScriptId) != HashName("csv_monologue"))
            ambience->OnPlaceChanged(::CityState::GetPlace(CityStatePtr));
    }
    // The engines step before the tasks and modules.
    mainEngine->Update(dt);
    dataEngine->Update(dt);
    moduleA->Update(dt);
    motion->Update(dt);
    charMove->Update(dt);
    talk->Update(dt);
    data->Update(dt);
    moduleM->Update(dt);
    moduleG->Update(dt);
    shop->Update(dt);
    objectCall->Update(dt);
    moduleD->Update(dt);
    player->Update(dt);
    mail->Update(dt);
    movePlace->Update(dt);
    moduleJ->Update(dt);
    companion->Update(dt);
    camera->Update(dt);
    event->Update(dt);
    moduleO->Update(dt);
    netBattle->Update(dt);
    effect->Update(dt);
    // Comes after the engine's step, so a script that finished in this frame reaches state 3 in
    // this frame.
    StepState();
    GetLayoutManager()->Update(dt);
}

void CitySequenceManager::SetState(int next) {
    state = next;
    HostTrace::Event("CitySequenceManager::State", next);
}

// The tests follow one another without else, so a script that finishes in its first step goes 1,
// 2, 3 in one call. The return in state 2 holds the ending back to the next Update, which gives
// the tasks one more step after the engine has finished.
void CitySequenceManager::StepState() {
    if (state == 1) SetState(2);
    if (state == 2) {
        if (mainEngine->IsFinished()) {
            SetState(3);
            flags &= ~uint32_t(kFlagStartedByScript);
        }
        return;
    }
    if (state != 3) return;
    // The state is 0 before the listeners are called, so one of them may start the next script.
    // Its state 1 is then not overwritten here.
    SetState(0);
    flags &= ~uint32_t(kFlagStartedByScript);
    CompactHeaps();
    // With a scene change or a battle waiting, the camera target and the registered characters are
    // kept as the script left them.
    if (!talk->sceneRequestPending && !talk->battlePending) {
        camera->ResetTarget();
        // Needs the event kind flag, so it must come before the flags are cleared below.
        registry->ResetCharacters((flags & kFlagEventKind3) != 0);
        registry->count = 0;
    }
    // The skippable bit goes too: a monologue that ran to its end would
    // otherwise leave the next script, not a monologue, skipped by any button.
    flags &= ~uint32_t(kFlagEventKind3 | kFlagPoseSwap | kFlagMonologue);
    // Worked out once, battle included, so each end listener gets the same answer even if an
    // earlier one changes the requests.
    const bool pending = IsSceneChangePending(true);
    HostTrace::Event("CitySequenceManager::End", uint32_t(currentScriptId), pending);
    endListeners.Notify(this, pending);
    // The hooks run after the end listeners and are not told whether a scene change is pending.
    for (int i = 0; i < hookCount_; ++i) hooks_[i].fn(hooks_[i].object);
}

void CitySequenceManager::Draw() {
    if (!(flags & kFlagReady)) return;
    moduleM->Draw();
    moduleA->Draw();
    companion->DrawFader();
    GetLayoutManager()->Draw();
    mainEngine->Draw();
}

// Fills the numbered text slots that scripts quote. A slot the table does not have is passed over.
// It runs at each script start, so the values are those of that moment and do not follow later
// changes.
void CitySequenceManager::SetTextVariables(int scriptId) {
    TextVariables* table = GetTextVariables();
    const auto setNumber = [table](int slot, int number) {
        if (TextVariable* v = TextVariables::Get(table, slot)) v->SetNumber(number);
    };
    // The money as the scripts show numbers: grouped in threes.
    uint16_t wide[32];
    const int n = FormatNumberText(wide, 32, GetMoney(PlayerDataPtr), 1, 0);
    char text[32];
    // Copies at most 31 characters, which leaves the last byte for the terminator; a text of 32
    // loses its last one. Each unit keeps just its low byte, so this suits plain ASCII text.
    for (int i = 0; i < n && i < 31; ++i) text[i] = char(wide[i]);
    text[n < 31 ? n : 31] = 0;
    if (TextVariable* v = TextVariables::Get(table, 7)) v->SetText(text);
    ::CityState::PrepareCounters(CityStatePtr);
    // The scripts quote this value as 16 bits.
    const int district = ::CityState::GetDistrict(CityStatePtr);
    // The cast wraps larger values: 70000 would show as 4464. The list read is 1 in a district
    // other than 0, else 0.
    setNumber(6, int(uint16_t(PlayRecords_GetListValue(PlayRecordsPtr, district != 0 ? 1 : 0))));
    setNumber(5, PlayRecords_GetListValue(PlayRecordsPtr, 2));
    setNumber(3, CatLounge::GetCount(CatLoungePtr));
    // Inside this namespace the unqualified name is the town scene's class; the host's class of
    // the same name needs the leading colons. An empty or null player name leaves slot 4 as it
    // was.
    if (CityState::IsNetworkMode()) {
        const char* name = NetMission::Get()->GetPlayerName();
        if (name && *name)
            if (TextVariable* v = TextVariables::Get(table, 4)) v->SetText(name);
    }
    if (uint32_t(scriptId) == HashName("adv_VQ_rare_nyanko")) setNumber(1, CatLounge::GetRareCount(CatLoungePtr));
}

// Returns 0 when the script is not found, and 1 when it was started or the manager is not ready.
// It does not ask whether another script is running; callers that care test that first.
int CitySequenceManager::StartScriptById(int scriptId, int label) {
    if (!(flags & kFlagReady)) return 1;
    const void* script = data->FindScript(scriptId);
    if (!script) return 0;
    // Done before the engine starts, so the script's first text already finds its values.
    SetTextVariables(scriptId);
    mainEngine->Start(uint32_t(scriptId), script, uint32_t(label));
    RegisterPlayer();
    SetState(1);
    currentScriptId = scriptId;
    currentLabel = label;
    currentTrigger[0] = scriptId;
    currentTrigger[1] = label;
    currentTrigger[2] = 0;
    HostTrace::Event("CitySequenceManager::Start", uint32_t(scriptId), uint32_t(label));
    return 1;
}

// Looks the event up by id and label and starts the script at the label found. The result 0 means
// that no event matched; 1 is also returned when the manager is not ready or a script is running,
// so 1 alone does not prove a start.
int CitySequenceManager::StartEvent(int eventId, int label, bool force) {
    if (!(flags & kFlagReady) || !mainEngine->IsFinished()) return 1;
    SequenceEventInfo r;
    data->FindEvent(&r, eventId, uint32_t(label), force);
    if (r.label == 0) return 0;
    // Kept until the script ends, when StepState passes it to the registry's character reset.
    if (r.kind == 3) flags |= kFlagEventKind3;
    StartScriptById(eventId, int(r.label));
    // Puts back the label that was asked for. If label 0 led to label 20, currentLabel holds 20
    // and the trigger holds 0.
    currentTrigger[1] = label;
    return 1;
}

// Repeats StartEvent's own test because that returns 1 for a busy engine too; without it a refused
// call would overwrite the record of the last start.
int CitySequenceManager::StartScript(int scriptId, int labelKey) {
    if (!(flags & kFlagReady) || !mainEngine->IsFinished()) return 1;
    if (!StartEvent(scriptId, labelKey, false)) return 0;
    lastStartScriptId = scriptId;
    lastStartQueryLabel = labelKey;
    flags |= kFlagStartedByScript;
    return 1;
}

// The plain script is tried when no event matched, with the label then used unchanged. A busy
// engine gives 1 from StartEvent, so the fallback cannot cut off a running script.
int CitySequenceManager::StartEventOrScript(int id, int label) {
    const int r = StartEvent(id, label, false);
    return r != 0 ? r : StartScriptById(id, label);
}

// The flag is what lets Update skip on any button. It is set after the start and lasts until the
// skip or the end of the script.
int CitySequenceManager::StartMonologue(int id) {
    if (!StartEvent(id, 0, true)) return 0;
    flags |= kFlagMonologue;
    return 1;
}

// Looks up without starting anything. A label of 0 in the result marks "no event", which is
// reported as -1, as is a manager without its data task.
int CitySequenceManager::FindEventValue(int id, int label) {
    if (!data) return -1;
    SequenceEventInfo r;
    data->FindEvent(&r, id, uint32_t(label), false);
    return r.label != 0 ? r.marker : -1;
}

// Both tests are needed: in state 3 the engine has finished, but the end listeners have not yet
// been called. Without an engine the state alone decides.
bool CitySequenceManager::IsIdle() const { return (!mainEngine || mainEngine->IsFinished()) && state == 0; }

bool CitySequenceManager::IsSceneChangePending(bool includeBattle) const {
    return talk && (talk->sceneRequestPending || (includeBattle && talk->battlePending));
}

bool CitySequenceManager::IsBattlePending() const { return talk && talk->battlePending; }

int CitySequenceManager::GetTalkValue() const { return talk ? talk->speakerId : 0; }

// Tells whether the registry holds the key; no value is compared.
bool CitySequenceManager::TestVariable(int key) const { return registry && registry->ContainsKey(key); }

void CitySequenceManager::Skip() {
    if (mainEngine) mainEngine->Skip();
}

void CitySequenceManager::RegisterPlayer() {
    if (registry) registry->RegistPlayer();
}

bool CitySequenceManager::IsSkipRequested(bool alsoSoft) const {
    return mainEngine && mainEngine->IsSkipRequested(alsoSoft);
}

// There is one slot: a second call replaces the first, and script 0 means nothing is waiting.
void CitySequenceManager::SetPendingScript(int scriptId, int label) {
    pendingScript_ = scriptId;
    pendingLabel_ = label;
}

int CitySequenceManager::RunPendingScript() {
    if (pendingScript_ == 0) return 0;
    const int id = pendingScript_, label = pendingLabel_;
    // Cleared before the start, so a script that cannot be found is not tried again on the next
    // call.
    pendingScript_ = pendingLabel_ = 0;
    return StartScriptById(id, label);
}

// Being idle is checked first because StartEvent answers 1 while busy; after this test, 1 is not
// returned for a trigger that came during another script.
int CitySequenceManager::AcceptTrigger(int scriptId, int label) {
    if (!(flags & kFlagReady) || !IsIdle()) return 0;
    return StartEventOrScript(scriptId, label) != 0 ? 1 : 0;
}

// Kept here as well as passed on, so it may be called before or after Initialize, which hands the
// stored holder to the task.
void CitySequenceManager::SetCallObjectHolder(::CallObjectHolder* holder) {
    callObjects = holder;
    if (objectCall) objectCall->holder = holder;
}

// Asks the same two questions as StartEventOrScript, event first and then plain script, but starts
// nothing. It does not look at whether a script is running.
bool CitySequenceManager::AcceptsTrigger(int scriptId, int label) const {
    if (!(flags & kFlagReady) || !data || scriptId == 0) return false;
    SequenceEventInfo r;
    data->FindEvent(&r, scriptId, uint32_t(label), false);
    return r.label != 0 || data->FindScript(scriptId) != nullptr;
}

// Works before or after Initialize in the same way as the call object holder. Update uses the
// stored pointer too, and null turns its place reports off.
void CitySequenceManager::SetAmbiencePlayer(CityAmbiencePlayer* p) {
    ambience = p;
    if (bgm) bgm->ambience = p;
}

// The end hooks stay registered; in this class Finalize is what removes them.
void CitySequenceManager::ClearListeners() {
    startListeners.Clear();
    endListeners.Clear();
}

// Returns false for a null function or a full table. The same pair can be added twice and would
// then run twice; object is handed back to the hook as given, so it must outlive the registration.
bool CitySequenceManager::AddEndHook(void (*hook)(void*), void* object) {
    if (!hook || hookCount_ >= kMaxEndHooks) return false;
    hooks_[hookCount_++] = Hook{hook, object};
    return true;
}
}  // namespace city
