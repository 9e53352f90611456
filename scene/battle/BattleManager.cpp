/*
 * Owns the parts of one battle: it creates them from the loaded packs, steps them once a frame,
 * resets them for a retry and deletes them at the end. The calls build on each other:
 * CreateStartInfo, CreateMembers, PrepareFighters, then Update for each frame, with ResetForRetry
 * in place of a new creation and ReleaseMembers last. Packs go from the resource loader through a
 * reader to the part that needs them, and the loader's temporary data is released between the
 * groups. Members may be null, which is why nearly every use tests them. The parts share the flags
 * word, the scaled frameTicks and the event flags held here.
 */
#include "scene/battle/BattleManager.h"

#include <cstdio>
#include <cstring>

#include "host/Adhoc.h"
#include "host/BattleSetup.h"
#include "host/BattleSupport.h"
#include "host/Camera.h"
#include "host/FrameClock.h"
#include "host/GameData.h"
#include "host/Graphics.h"
#include "host/MathBlock.h"
#include "host/Memory.h"
#include "host/Motion.h"
#include "host/NameHash.h"
#include "host/PackReader.h"
#include "host/PlayerData.h"
#include "host/ScreenEffect.h"
#include "host/NetState.h"
#include "scene/battle/BattleAnnouncer.h"
#include "scene/battle/BattleBossControl.h"
#include "scene/battle/BattleClock.h"
#include "scene/battle/BattleDifficulty.h"
#include "scene/battle/BattleEntryQueue.h"
#include "scene/battle/BattleItemUse.h"
#include "scene/battle/BattleJudge.h"
#include "scene/battle/BattleLessons.h"
#include "scene/battle/BattleLimitConditions.h"
#include "scene/battle/BattleMath.h"
#include "scene/battle/BattlePadInput.h"
#include "scene/battle/BattleParameterTable.h"
#include "scene/battle/BattlePauseInput.h"
#include "scene/battle/BattlePendingModel.h"
#include "scene/battle/BattleResourceLoader.h"
#include "scene/battle/BattleStartInfo.h"
#include "scene/battle/BattleStatistics.h"
#include "scene/battle/BattleTimeScale.h"
#include "scene/battle/action/HeatSetupTable.h"
#include "scene/battle/ai/FighterAi.h"
#include "scene/battle/camera/BattleCameraManager.h"
#include "scene/battle/camera/PauseViewCamera.h"
#include "scene/battle/crowd/BattleCrowdManager.h"
#include "scene/battle/crowd/BattleCrowdPlacement.h"
#include "scene/battle/fighter/BattleFighterManager.h"
#include "scene/battle/fighter/BattleMotionAppend.h"
#include "scene/battle/fighter/BattleSkills.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterDamageLog.h"
#include "scene/battle/screen/BattleButtonPrompt.h"
#include "scene/battle/screen/BattleCaption.h"
#include "scene/battle/screen/BattleChoicePrompt.h"
#include "scene/battle/screen/BattleConditionDisplay.h"
#include "scene/battle/screen/BattleNetRecordDisplay.h"
#include "scene/battle/screen/BattleCseContinue.h"
#include "scene/battle/screen/BattleCseNetBase.h"
#include "scene/battle/screen/BattleResultScreen.h"
#include "scene/battle/screen/BattleResource2D.h"
#include "scene/battle/screen/BattleMenu.h"
#include "scene/common/battle/BattleQte.h"
#include "scene/battle/screen/BattleTimeDisplay.h"
#include "scene/battle/stage/BattleBackground.h"
#include "scene/battle/stage/BattleEffectManager.h"
#include "scene/battle/stage/BattleIntro.h"
#include "scene/battle/stage/BattleRenderHolder.h"
#include "scene/battle/stage/BattleScreenOverlay.h"
#include "scene/battle/stage/BattleSound.h"
#include "scene/battle/stage/BattleStage.h"
#include "scene/battle/stage/BattleStageLayout.h"
#include "scene/battle/weapon/BattleWeaponManager.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
// Stage pack entries.
constexpr uint32_t kCollisionKey = 0x14557137;
constexpr uint32_t kGroupTableKey = 0xBE472BC4;
constexpr uint32_t kStageLayoutKey = 0x14BD320D;
constexpr uint32_t kStartPointsKey = 0x586F4B38;
constexpr uint32_t kHeatSetupKey = 0xF7065112;
constexpr uint32_t kCrowdPlacementKey = 0xE0F86C8F;
// Battle data pack entries.
constexpr uint32_t kMotionAppendKey = 0x2FAB437B;
constexpr uint32_t kVoiceTableKey = 0x7A05585F;
constexpr uint32_t kMusicTableKey = 0x882A0A35;

// One of these ids in any start slot makes CreateMembers load motion set B instead of set A.
constexpr int kSpecialFighterIds[] = {102,  103,  105,  2201, 2301,  2401,  2501,  2601,
                                      2701, 2801, 3001, 3201, 36101, 38001, 38101, 38201};

// The pack reader bound to one loaded pack at a time.
struct BoundPack {
    // One reader serves one pack after another. Keys looked up after a Bind refer to the new pack,
    // so the order of Bind calls and lookups in CreateMembers matters.
    PackReader reader;
    void Bind(const BattleResource& r) {
        // Detaching comes before the empty test, so binding an empty resource leaves no old pack
        // behind: Data then gives null and Size gives 0.
        reader.Detach();
        if (!r.IsEmpty()) reader.Attach(r.data, r.size);
    }
    void Unbind() { reader.Detach(); }
    const void* Data(uint32_t key) const { return reader.IsAttached() ? reader.EntryData(key) : nullptr; }
    uint32_t Size(uint32_t key) const { return reader.IsAttached() ? reader.EntrySize(key) : 0; }
};

void LoadMotions(MotionLibrary* library, BattleResourceLoader* loader, const BattleResource& r) {
    if (library) library->LoadPack(r.data, r.size, 0, -1);
    // The release happens even without a library, so a loaded pack does not stay behind in the
    // loader.
    loader->ReleaseTemporary();
}
}  // namespace

// The pointers start at null because the other methods use that to tell which parts exist.
// ResetFlow then sets the values that a retry resets as well, while flowCounter, the timers, round
// and forcedResult get their start values here and are not touched by it.
BattleManager::BattleManager()
    : switches(nullptr),
      debugState(nullptr),
      pauseInput(nullptr),
      fighters(nullptr),
      padInput(nullptr),
      startInfo(nullptr),
      cameras(nullptr),
      pauseCamera(nullptr),
      sound(nullptr),
      parameterTable(nullptr),
      stage(nullptr),
      stageLayout(nullptr),
      motionLibrary(nullptr),
      motionAppend(nullptr),
      lowHealthEffect(nullptr),
      effects(nullptr),
      background(nullptr),
      weapons(nullptr),
      crowd(nullptr),
      crowdPlacement(nullptr),
      judge(nullptr),
      statistics(nullptr),
      clock(nullptr),
      skillTable(nullptr),
      heatSetup(nullptr),
      intro(nullptr),
      items(nullptr),
      modelLoad(nullptr),
      entryQueue(nullptr),
      specialConditions(nullptr),
      lessons(nullptr),
      announcer(nullptr),
      difficulty(nullptr),
      eventFlags(nullptr),
      bossScript(nullptr),
      cameraRig(nullptr),
      timeScale(nullptr),
      renderHolder(nullptr),
      layoutResources(nullptr),
      resultScreen(nullptr),
      caption(nullptr),
      choicePrompt(nullptr),
      buttonPrompt(nullptr),
      timeDisplay(nullptr),
      menu(nullptr),
      continueScreen(nullptr),
      conditionDisplay(nullptr),
      qte(nullptr),
      netRecord(nullptr),
      netResult(nullptr),
      netTeamProgress(nullptr),
      scene(nullptr),
      frameTicks(1.0f),
      retryCount(0),
      continueValues(),
      flowState(0),
      flowCounter(0),
      finished(0),
      result(0),
      finisherResult(0),
      timerA(0),
      timerB(0),
      captionKind(0),
      endless(0),
      limitBattle(0),
      rankingBattle(0),
      targetBattle(0),
      adhoc(0),
      lessonBattle(0),
      playerSlot(0),
      flags(0),
      round(0),
      noSpecialFighter(1),
      forcedResult(0),
      noRecord(0) {
    ResetFlow(false);
}

void BattleManager::ResetFlow(bool retry) {
    frameTicks = 1.0f;
    // A first start gives 0, and each retry adds one to the count so far.
    retryCount = retry ? retryCount + 1 : 0;
    flowState = 0;
    finished = 0;
    result = 0;
    finisherResult = 0;
    adhoc = endless = limitBattle = rankingBattle = targetBattle = lessonBattle = 0;
    playerSlot = 0;
    // This overwrites the whole word, retry bits included, so ResetForRetry saves those bits
    // before calling and puts them back afterwards.
    flags = 3;
}

// Has to come before CreateMembers, which reads the battle id, the stage, the intro numbers and
// the fighter records from here.
void BattleManager::CreateStartInfo() {
    startInfo = SceneNew<BattleStartInfo>();
    if (startInfo) startInfo->Build(false);
}

void BattleManager::CreateMembers(SceneBattle* owner) {
    MathBlock* math = GetMathBlock();
    math->Reset();
    math->Refresh();
    scene = owner;
    BattleResourceLoader* loader = BattleResourceLoader::Instance();
    // Without a loader only the scene pointer has been set, and the parts created below stay null.
    if (!loader) return;
    BoundPack pack;
    const int battleId = startInfo ? startInfo->battleId : 0;

    switches = SceneNew<SwitchBlock>();
    if (switches) switches->Load();
    debugState = SceneNew<DebugState>();
    if (debugState) debugState->Load();
    pauseInput = SceneNew<BattlePauseInput>();
    stage = SceneNew<BattleStage>();
    if (stage) stage->BuildBackground();
    fighters = SceneNew<BattleFighterManager>();
    if (fighters) fighters->BuildFighters();
    padInput = SceneNew<BattlePadInput>();
    if (padInput) padInput->Initialize();
    motionLibrary = SceneNew<MotionLibrary>();
    motionAppend = SceneNew<BattleMotionAppend>();
    skillTable = SceneNew<BattleSkills>();
    modelLoad = SceneNew<BattlePendingModel>();
    entryQueue = SceneNew<BattleEntryQueue>();
    // The constructor already loads the rules through the current manager's startInfo, so no
    // separate Load call is needed here.
    specialConditions = SceneNew<BattleSpecialConditions>();
    lessons = SceneNew<BattleLessons>();
    // Select decides whether the lessons are active, and the two lesson blocks further down depend
    // on that answer.
    if (lessons) lessons->Select(battleId);
    difficulty = SceneNew<BattleDifficulty>();
    if (difficulty) difficulty->Initialize();
    eventFlags = SceneNewBytes(kBattleEventFlagCount);
    // The block is raw bytes rather than a constructed object, so it is zeroed before anything can
    // read a flag.
    ClearEventFlags();

    loader->LoadEffects();
    effects = SceneNew<BattleEffectManager>();
    if (effects)
        effects->LoadPack(loader->effects[0].data, loader->effects[0].size, loader->effects[1].data,
                          loader->effects[1].size);
    loader->ReleaseTemporary();

    background = SceneNew<BattleBackground>();
    if (background) background->Load();

    // The collision data, layout, start points, heat setup and crowd placement come out of this
    // one pack, so it stays bound until all of them have read it. An entry that is missing because
    // the pack is empty arrives as null with size 0.
    pack.Bind(loader->stage[2]);
    if (stage)
        stage->Load(pack.Data(kCollisionKey), pack.Size(kCollisionKey), pack.Data(kGroupTableKey),
                    pack.Size(kGroupTableKey));
    stageLayout = SceneNew<BattleStageLayout>();
    if (stageLayout) stageLayout->Load(pack.Data(kStageLayoutKey), pack.Size(kStageLayoutKey));
    Fighter::LoadStartPoints(pack.Data(kStartPointsKey), pack.Size(kStartPointsKey));
    heatSetup = SceneNew<HeatSetupTable>();
    if (heatSetup) heatSetup->Load(pack.Data(kHeatSetupKey), pack.Size(kHeatSetupKey));
    crowdPlacement = SceneNew<BattleCrowdPlacement>();
    if (crowdPlacement) crowdPlacement->Load(pack.Data(kCrowdPlacementKey), pack.Size(kCrowdPlacementKey));

    cameraRig = SceneNew<CameraRig>();
    timeScale = SceneNew<BattleTimeScale>();

    loader->LoadMotionAppend();
    // From here to the Unbind below, the keys are looked up in the battle data pack: motion table,
    // parameter table, lesson steps, voices and music. A new Bind or a release in between would
    // cut off the later ones.
    pack.Bind(loader->motionAppend);
    if (motionAppend) motionAppend->Load(pack.Data(kMotionAppendKey), pack.Size(kMotionAppendKey));

    parameterTable = SceneNewBytes(kParameterTableSize);
    if (parameterTable)
        BattleParameterTable::Load(parameterTable, pack.Data(BattleParameterTable::kEntryKey),
                                   pack.Size(BattleParameterTable::kEntryKey));

    // The step table is in this pack, so active lessons read it now, while their screen is set up
    // later, once the 2D resources exist. Without a setup block the practice word is 0.
    if (lessons && lessons->IsActive())
        lessons->LoadSteps(static_cast<const uint8_t*>(pack.Data(BattleLessons::kStepTableKey)), pack.Size(BattleLessons::kStepTableKey),
                           int(BattleSetupPtr ? BattleSetupPtr->U32(BattleSetup::kPracticeWord) : 0));

    items = SceneNew<BattleItemUse>();
    if (items) items->Register();

    sound = SceneNew<BattleSound>();
    if (sound)
        sound->Load(pack.Data(kVoiceTableKey), pack.Size(kVoiceTableKey), pack.Data(kMusicTableKey),
                    pack.Size(kMusicTableKey));
    // The reader lets go of the pack before the loader releases its temporary data, so it is not
    // left pointing at released memory.
    pack.Unbind();
    loader->ReleaseTemporary();

    loader->LoadLowHealth();
    lowHealthEffect = SceneNew<BattleScreenOverlay>();
    if (lowHealthEffect) lowHealthEffect->Load(loader->lowHealth.data, loader->lowHealth.size);
    loader->ReleaseTemporary();

    // The choice of 2D packs depends on ad hoc play, so adhoc must have its final value by now.
    loader->Load2D(adhoc != 0);
    layoutResources = SceneNew<BattleResource2D>();
    if (layoutResources)
        layoutResources->AttachPacks(loader->layout2D[0].data, loader->layout2D[0].size, loader->layout2D[1].data,
                                     loader->layout2D[1].size);
    caption = SceneNew<BattleCaption>();
    if (caption) caption->Create(layoutResources);
    choicePrompt = SceneNew<BattleChoicePrompt>();
    if (choicePrompt) choicePrompt->Create(layoutResources);
    buttonPrompt = SceneNew<BattleButtonPrompt>();
    if (buttonPrompt) buttonPrompt->Create(layoutResources);
    timeDisplay = SceneNew<BattleTimeDisplay>();
    if (timeDisplay) timeDisplay->Create(layoutResources);
    resultScreen = SceneNew<BattleResultScreen>();
    if (resultScreen && layoutResources) resultScreen->Create(*layoutResources);
    // The record display is made first because the two net screens after it take its pointer in
    // their constructors.
    netRecord = SceneNew<BattleNetRecordDisplay>();
    netResult = SceneNew<BattleCseNetResult>(netRecord);
    netTeamProgress = SceneNew<BattleCseNetTeamProgress>(netRecord);
    menu = SceneNew<BattleMenu>();
    if (menu) menu->Create(layoutResources);
    continueScreen = SceneNew<BattleCseContinue>();
    if (continueScreen) continueScreen->Create(layoutResources);
    conditionDisplay = SceneNew<BattleConditionDisplay>();
    if (conditionDisplay) conditionDisplay->Create(layoutResources);
    qte = SceneNew<BattleQte>();
    if (qte) qte->Create(layoutResources);
    // The net screens exist in every battle, but only ad hoc play gives them their layouts.
    if (adhoc) {
        if (netRecord && layoutResources) netRecord->Create(*layoutResources);
        if (netResult) netResult->Create(layoutResources);
        if (netTeamProgress) netTeamProgress->Create(layoutResources);
    }

    if (lessons && lessons->IsActive()) {
        lessonBattle = 1;
        // A battle can be a lesson battle without a lesson number. It then keeps lessonBattle set
        // but attaches no lesson packs and skips Init.
        if (lessons->lesson != -1) {
            loader->LoadLesson(lessons->lesson);
            if (layoutResources)
                layoutResources->AttachLessonPacks(loader->lesson[0].data, loader->lesson[0].size, loader->lesson[1].data,
                                                 loader->lesson[1].size);
            // Init comes after the lesson packs are attached, since it works on the same resources
            // object.
            lessons->Init(layoutResources);
        }
    }

    renderHolder = SceneNew<BattleRenderHolder>();
    // AdhocMode gives -1 outside ad hoc play, so this test passes only for an ad hoc battle whose
    // own mode is 0. Elsewhere the holder exists without a loaded pack or a render target.
    if (renderHolder && AdhocMode() == 0) {
        loader->LoadRenderHolder();
        renderHolder->Create(loader->renderHolder.data, Graphics::GetVramAddress() + GetScreenEffect()->renderTarget);
    }

    loader->LoadCommonMotions();
    LoadMotions(motionLibrary, loader, loader->commonMotions);
    uint32_t entryKeys[5];
    // The entry block of the stage picks five keys, and only those entries are added to the
    // library instead of the whole pack. Without a stage layout block 0 is used.
    BattleEntryQueue::GetEntryKeys(stageLayout ? stageLayout->GetEntryBlock() : 0, entryKeys);
    loader->LoadMotionEntries();
    pack.Bind(loader->motionEntries);
    for (uint32_t key : entryKeys)
        if (motionLibrary) motionLibrary->AddEntry(key, pack.Data(key), pack.Size(key));
    pack.Unbind();
    loader->ReleaseTemporary();
    // The answer is kept in a member as well as used here, and it picks exactly one of the two
    // motion sets.
    noSpecialFighter = HasNoSpecialFighter() ? 1 : 0;
    if (noSpecialFighter)
        loader->LoadMotionSetA();
    else
        loader->LoadMotionSetB();
    LoadMotions(motionLibrary, loader, loader->motionSet);
    // Intro numbers up to 800 need no pack of their own: 800 loads nothing more, 801 loads the
    // intro motions.
    if (startInfo && startInfo->intro > 800) {
        loader->LoadIntroMotions();
        LoadMotions(motionLibrary, loader, loader->introMotions);
    }
    if (startInfo && startInfo->happenIntro > 0) {
        loader->LoadHappenIntroMotions();
        LoadMotions(motionLibrary, loader, loader->happenIntroMotions);
    }
    loader->LoadExtraMotions();
    LoadMotions(motionLibrary, loader, loader->extraMotions);

    intro = SceneNew<BattleIntro>();
    loader->LoadIntroScript();
    pack.Bind(loader->introScript);
    if (intro) intro->LoadNames(pack.Data(BattleIntro::kNamesKey), pack.Size(BattleIntro::kNamesKey));
    pack.Unbind();

    int variantA = 0, variantB = 0;
    BattleSupport::GetStageVariants(startInfo ? startInfo->stage : 0, adhoc, &variantA, &variantB);
    loader->LoadStageMotionsA();
    LoadMotions(motionLibrary, loader, loader->stageMotionsA);
    // Two equal variants share one motion pack, so the second is loaded only when they differ: 3
    // and 3 load one pack, 3 and 4 load both.
    if (variantA != variantB) {
        loader->LoadStageMotionsB();
        LoadMotions(motionLibrary, loader, loader->stageMotionsB);
    }

    loader->LoadWeapons();
    weapons = SceneNew<BattleWeaponManager>();
    if (weapons)
        weapons->Setup(loader->weapons[0].data, loader->weapons[0].size, loader->weapons[1].data,
                       loader->weapons[1].size);

    crowd = SceneNew<BattleCrowdManager>();
    loader->LoadCrowdA();
    loader->LoadCrowdB();
    if (crowd) {
        crowd->LoadModels(loader->crowdA[0].data, loader->crowdA[0].size, loader->crowdA[1].data,
                          loader->crowdA[1].size);
        crowd->LoadModels(loader->crowdB[0].data, loader->crowdB[0].size, loader->crowdB[1].data,
                          loader->crowdB[1].size);
        // Placing comes after both model sets are in, and it uses the placement read from the
        // stage pack earlier.
        crowd->Place(crowdPlacement);
    }

    // This needs the start information and, in ad hoc play, the pad input, both of which are in
    // place by now.
    FindPlayerSlot();

    loader->LoadFighterArchive();
    pack.Bind(loader->fighterArchive);
    // The archive stays bound for the whole loop because each slot looks up its own AI entry in
    // it. Without start information the loop ends before its first pass.
    for (int slot = 0; slot < BattleStartInfo::kSlotCount && startInfo; ++slot) {
        const StartFighter& record = startInfo->fighters[slot];
        Fighter* f = fighters ? fighters->FighterGet(slot) : nullptr;
        if (!f) continue;
        if (record.fighterId != 0) {
            f->SetUp(slot, record.fighterId, -1, false);
            f->ApplyBodyScale();
        }
        // An empty slot gets its AI as well: an endless battle's wave may
        // enter it, and the archive is gone by then.
        char name[16];
        // The entry name is the file number padded to three digits, so 7 gives AI_007. The longest
        // int still fits the 16 bytes: three letters and signs, eleven characters for the number
        // and the end mark.
        std::snprintf(name, sizeof(name), "AI_%03d", record.aiFile);
        uint32_t key = HashName(name);
        // A number the archive does not hold falls back to AI_000, so the slot still gets a script
        // when that entry exists.
        if (!pack.Data(key)) {
            std::snprintf(name, sizeof(name), "AI_%03d", 0);
            key = HashName(name);
        }
        if (f->ai) {
            // The AI is tied to its fighter and emptied before its script is loaded; clearing
            // afterwards could wipe what Load has just set.
            f->ai->Bind(f);
            f->ai->Clear();
            f->ai->Load(pack.Data(key), pack.Size(key));
        }
    }
    pack.Unbind();

    loader->ReleaseTemporary();
    cameras = SceneNew<BattleCameraManager>();
    if (cameras) cameras->Initialize();
    pauseCamera = SceneNew<PauseViewCamera>();
    judge = SceneNew<BattleJudge>();
    statistics = SceneNew<BattleStatistics>();
    clock = SceneNew<BattleClock>();
    announcer = SceneNew<BattleAnnouncer>();
    if (announcer) announcer->Init();
    bossScript = SceneNew<BattleBossControl>();
    // The boss control starts after the other parts exist and before the fighters are placed, and
    // ResetForRetry keeps the same order.
    if (bossScript) bossScript->Start();
}

// The last step before the first frame. It adds one more motion pack, which needs the library from
// CreateMembers, and then uses the same placing code as a retry.
void BattleManager::PrepareFighters() {
    if (BattleResourceLoader* loader = BattleResourceLoader::Instance()) {
        loader->LoadMotionPack();
        if (motionLibrary) motionLibrary->LoadPack(loader->motionPack.data, loader->motionPack.size, 0, -1);
        loader->ReleaseTemporary();
    }
    ResetForStart(false);
    if (adhoc) {
        BattleRandomSetLocked();
        GetScreenFader()->FadeTo(ColorFromArgb(0), 1.0f, 0.0f);
    }
}

// Shared by the first start and a retry; the argument goes to the intro, which is prepared once
// the fighters stand in place.
void BattleManager::ResetForStart(bool retry) {
    for (int slot = 0; slot < BattleFighterManager::kCount && fighters; ++slot)
        if (Fighter* f = fighters->AliveFighterGet(slot))
            if (f->damage) f->damage->HideIcons();
    if (weapons) weapons->PlaceStageWeapons();
    if (stage) {
        int stageNo = startInfo ? startInfo->stage : 0;
        stage->ApplyGroupVisuals();
        stage->ApplyStage29Variant(stageNo, GetBossId());
        stage->ApplyStage16Variant(stageNo, GetBossId());
    }
    if (effects) {
        effects->Reset();
        effects->StartStageEffect();
    }
    // Every fighter with a slot stands at its entry point facing its
    // opponent, held there (placed) until the intro brings it into play.
    if (fighters && fighters->fighters) {
        Fighter* list = fighters->fighters;
        // Placing and facing are separate passes. If a fighter turned before its opponent in a
        // later slot had been placed, it would face the spot where that opponent stood before.
        for (int i = 0; i < BattleFighterManager::kCount; ++i)
            if (list[i].slot != -1) list[i].PlaceForEntry(false);
        for (int i = 0; i < BattleFighterManager::kCount; ++i) {
            if (list[i].slot == -1) continue;
            list[i].FaceOpponent();
            list[i].flags |= kFighterPlaced;
        }
        // This pass does not check the slot number, because CreateMembers gives empty slots an AI
        // too.
        for (int i = 0; i < BattleFighterManager::kCount; ++i)
            if (list[i].ai) list[i].ai->Reset();
    }
    if (intro) intro->Prepare(retry);
    if (stage && stage->GetStageObject()) stage->GetStageObject()->SetActive(0);
}

// Works in steps: false means a model is still pending and the caller has to call again, true
// means there is nothing left to wait for. Fighters that carry the ready flag are passed over, so
// a repeated call goes on where the last one stopped.
bool BattleManager::BuildFightersAtOnce() {
    if (!fighters || !fighters->fighters) return true;
    Fighter* list = fighters->fighters;
    for (int i = 0; i < BattleFighterManager::kCount; ++i) {
        if (list[i].slot == -1 || (list[i].flags & kFighterReady)) continue;
        if (!list[i].model) list[i].ReloadModel(0, -1);
        // The pending load holds one model: the next one waits for it.
        if (!list[i].TryActivate(true)) return false;
        list[i].flags &= ~kFighterHidden;
        // Placing and facing are repeated for the fighter that has just become active, with the
        // placed flag holding it as in ResetForStart.
        list[i].PlaceForEntry(false);
        list[i].FaceOpponent();
        list[i].flags |= kFighterPlaced;
    }
    return true;
}

void BattleManager::Update(float ticks) {
    // Read before the pause input updates, so a pause that starts during this call stops the
    // battle from the next call on.
    const bool running = !IsPaused();
    // The random numbers move on with the raw ticks, even in a pause or in slow motion.
    BattleRandomAdvance(ticks);
    if (pauseInput) pauseInput->Update();
    if (padInput) padInput->PreStep();
    // A pause makes this 0, and otherwise the time scale is applied. The parts below are mostly
    // still called in a pause and stand still because they receive 0 ticks.
    frameTicks = running ? (timeScale ? timeScale->Apply(ticks) : ticks) : 0.0f;

    // The lessons run on real seconds, neither scaled nor stopped by the pause. Without a frame
    // clock 60 ticks make a second, so 2 ticks are about 0.033.
    if (lessons) lessons->Update(FrameClockPtr ? FrameClockPtr->frameSeconds : ticks / 60.0f);
    // Event flags live for one frame. Those raised in the last frame are still there during the
    // lesson update above and gone for everything below.
    ClearEventFlags();
    if (bossScript) bossScript->Update(frameTicks);
    UpdateFlow();
    if (clock) clock->Update(frameTicks);
    if (fighters) fighters->Update(frameTicks);
    if (specialConditions) specialConditions->Update(frameTicks);
    if (entryQueue) entryQueue->Update(frameTicks);
    if (announcer) announcer->Update(frameTicks);
    if (cameras) cameras->Update(frameTicks);
    if (effects) effects->Update(frameTicks);
    // The crowd, the weapons and the pending stage breaks are skipped in a pause instead of being
    // stepped with 0 ticks.
    if (running && crowd) crowd->Update(frameTicks);
    if (stage) {
        stage->Update(frameTicks);
        if (running) stage->UpdatePendingBreaks();
    }
    if (running && weapons) weapons->Update(frameTicks);
    // Both one-frame marks are taken back last, so the parts above have all seen them in this
    // frame.
    flags &= ~uint32_t(kBattleRunOnce);
    if (intro) intro->endedThisFrame = 0;
}

void BattleManager::ResetForRetry() {
    // ResetFlow writes the whole flags word, so the two retry bits are carried over it by hand.
    uint32_t kept = flags & (kBattleRetrySame | kBattleRetryChanged);
    ResetFlow(true);
    flags |= kept;
    // The start information is rebuilt early because the special conditions and FindPlayerSlot
    // below read it again.
    if (startInfo) startInfo->Build(true);
    if (switches) switches->Reset();
    if (debugState) debugState->Reset();
    if (pauseInput) pauseInput->Reset();
    if (padInput) padInput->Reset();
    if (skillTable) skillTable->Reload();
    if (modelLoad) modelLoad->Reset();
    if (entryQueue) entryQueue->Reset();
    if (specialConditions) specialConditions->Load();
    if (lessons) lessons->Reset();
    if (difficulty) difficulty->Reset();
    ClearEventFlags();
    if (effects) effects->Reset();
    if (background) background->Reset();
    if (stage) stage->Reset();
    if (stageLayout) stageLayout->Reset();
    if (heatSetup) heatSetup->Reset();
    if (crowdPlacement) crowdPlacement->Reset();
    if (timeScale) timeScale->Reset();
    if (motionAppend) motionAppend->Reset();
    if (items) items->Clear();
    if (sound) sound->ResetForRetry();
    if (lowHealthEffect) lowHealthEffect->Reset();
    if (resultScreen) resultScreen->Reset();
    if (caption) caption->Hide();
    if (choicePrompt) choicePrompt->Reset();
    if (buttonPrompt) buttonPrompt->Reset();
    if (timeDisplay) timeDisplay->ResetForRetry();
    if (menu) menu->Reset();
    if (continueScreen) continueScreen->ResetForRetry();
    if (conditionDisplay) conditionDisplay->Clear();
    if (qte) qte->Reset();
    if (netRecord) netRecord->Reset();
    if (netResult) netResult->Reset();
    if (netTeamProgress) netTeamProgress->Reset();
    if (weapons) weapons->RetryReset();
    if (crowd) crowd->Reset();
    // Runs after the pad input was reset, so that in ad hoc play the pad is switched back to its
    // ad hoc setting.
    FindPlayerSlot();
    if (fighters) fighters->ResetForRetry();
    if (cameras) cameras->Reset();
    if (judge) judge->RetryReset();
    if (statistics) statistics->Clear();
    if (clock) clock->Reset();
    if (intro) intro->ClearState();
    if (announcer) announcer->Reset();
    if (bossScript) bossScript->Start();
    ResetForStart(true);
    // The bits are dropped only after ResetForStart, since SkipsIntro reads kBattleRetryChanged
    // and the intro is prepared in there.
    flags &= ~uint32_t(kBattleRetrySame | kBattleRetryChanged);
}

// A member that needs its own teardown names that method as the second argument. The parameter
// table and the event flags were made as plain bytes and go through the matching byte delete. A
// new member in CreateMembers needs its line here too.
void BattleManager::ReleaseMembers() {
    SceneDelete(startInfo);
    SceneDelete(switches, &SwitchBlock::Unload);
    SceneDelete(debugState, &DebugState::Unload);
    SceneDelete(pauseInput);
    SceneDelete(stage, &BattleStage::Unload);
    SceneDelete(stageLayout, &BattleStageLayout::Unload);
    SceneDelete(padInput, &BattlePadInput::Release);
    SceneDelete(cameras, &BattleCameraManager::Unload);
    SceneDelete(pauseCamera);
    SceneDelete(sound, &BattleSound::Unload);
    SceneDelete(motionLibrary);
    SceneDelete(motionAppend, &BattleMotionAppend::Release);
    SceneDeleteBytes(parameterTable);
    SceneDelete(heatSetup, &HeatSetupTable::Unload);
    SceneDelete(crowdPlacement, &BattleCrowdPlacement::Unload);
    SceneDelete(intro, &BattleIntro::Clear);
    SceneDelete(items, &BattleItemUse::Unregister);
    SceneDelete(modelLoad);
    SceneDelete(entryQueue);
    SceneDelete(specialConditions);
    SceneDelete(lessons, &BattleLessons::Release);
    SceneDelete(difficulty);
    SceneDeleteBytes(eventFlags);
    SceneDelete(announcer, &BattleAnnouncer::Release);
    SceneDelete(skillTable);
    SceneDelete(lowHealthEffect, &BattleScreenOverlay::Unload);
    SceneDelete(resultScreen, &BattleResultScreen::Destroy);
    SceneDelete(caption, &BattleCaption::Destroy);
    SceneDelete(choicePrompt, &BattleChoicePrompt::Destroy);
    SceneDelete(buttonPrompt, &BattleButtonPrompt::Destroy);
    SceneDelete(timeDisplay, &BattleTimeDisplay::Destroy);
    SceneDelete(menu, &BattleMenu::Destroy);
    SceneDelete(continueScreen, &BattleCseContinue::Destroy);
    SceneDelete(conditionDisplay, &BattleConditionDisplay::Destroy);
    SceneDelete(qte, &BattleQte::Destroy);
    SceneDelete(netRecord, &BattleNetRecordDisplay::Destroy);
    SceneDelete(netResult, &BattleCseNetResult::Destroy);
    SceneDelete(netTeamProgress, &BattleCseNetTeamProgress::Destroy);
    // The shared 2D resources go after the lessons and the screens that were created with them;
    // releasing them earlier would leave those screens holding a dead pointer during their own
    // teardown.
    SceneDelete(layoutResources, &BattleResource2D::Release);
    SceneDelete(effects, &BattleEffectManager::Unload);
    SceneDelete(background, &BattleBackground::Unload);
    SceneDelete(weapons, &BattleWeaponManager::Teardown);
    SceneDelete(crowd, &BattleCrowdManager::Unload);
    SceneDelete(judge);
    SceneDelete(statistics);
    SceneDelete(clock);
    ReleaseSceneObject(renderHolder);
    SceneDelete(renderHolder);
    SceneDelete(cameraRig, &CameraRig::Detach);
    SceneDelete(timeScale);
    SceneDelete(bossScript);
    // The fighters go last, after the AI users, weapons, cameras and judge that may refer to them.
    SceneDelete(fighters, &BattleFighterManager::DestroyFighters);
}

bool BattleManager::IsLeaveAllowed() const {
    // A model load in progress blocks leaving whatever the flags say. After that, ad hoc mode 0
    // has its own permission bit, and the other modes and ordinary battles share the second one.
    if (modelLoad && modelLoad->IsBusy()) return false;
    if (AdhocMode() == 0) return (flags & kBattleMayLeaveAdhoc) != 0;
    return (flags & kBattleMayLeave) != 0;
}

bool BattleManager::IsAdhocMode2() const { return AdhocMode() == 2; }

uint32_t BattleManager::SwitchWord() const { return switches ? switches->word : 0; }

// The -1 keeps an ordinary battle apart from ad hoc mode 0, which callers test for by value.
int BattleManager::AdhocMode() const { return (adhoc && startInfo) ? startInfo->adhocMode : -1; }

// The special id counts only in a boss battle; otherwise 0 stands for no boss.
int BattleManager::GetBossId() const { return (startInfo && startInfo->bossBattle) ? startInfo->specialId : 0; }

bool BattleManager::SkipsIntro() const { return AdhocMode() == 0 || endless || (flags & kBattleRetryChanged); }

bool BattleManager::CanOpenPauseMenu() const {
    if (adhoc) return false;
    NetGameState* net = GetNetGameState();
    if (net && net->NetworkMode()) return false;
    if (PlayerDataPtr && PlayerData::IsSpecialPlayMode(PlayerDataPtr)) return false;
    return !(BattleSetupPtr && BattleRequest::BlocksPause(BattleSetupPtr));
}

// Looks at every start slot, enemies included, so a single 2201 anywhere makes it false. Without
// start information it is true, which leads to motion set A.
bool BattleManager::HasNoSpecialFighter() const {
    if (!startInfo) return true;
    for (const StartFighter& f : startInfo->fighters)
        for (int id : kSpecialFighterIds)
            if (f.fighterId == id) return false;
    return true;
}

// The first filled slot that is not an enemy wins: with slot 0 empty, an enemy in 1 and a friend
// in 2 the result is 2. When none fits it stays 0.
void BattleManager::FindPlayerSlot() {
    playerSlot = 0;
    if (startInfo) {
        for (int i = 0; i < BattleStartInfo::kSlotCount; ++i) {
            const StartFighter& f = startInfo->fighters[i];
            if (f.fighterId != 0 && f.enemy == 0) {
                playerSlot = i;
                break;
            }
        }
    }
    if (!adhoc) return;
    if (padInput) padInput->SetAdhoc();
    // Without the net state the slot found by the search above stays in use.
    if (!NetStatePtr) return;
    // The slot comes from the peers' shared table: keep it inside the four slots.
    int32_t slot = NetStatePtr->S32(NetState::PlayerEntry(NetState::OwnPlayer(NetStatePtr)) + NetState::kEntrySlot);
    // A number out of range becomes 0, not the slot found by the search above.
    playerSlot = (slot >= 0 && slot < BattleStartInfo::kSlotCount) ? slot : 0;
}

void BattleManager::ApplyScreenEffect() {
    ScreenEffect* effect = GetScreenEffect();
    // Without a stage layout the setting is all zero, which takes the disabled path below.
    StageScreenSetting s = stageLayout ? stageLayout->GetScreenSetting() : StageScreenSetting{0, 0, 0, 0, 0};
    if (!s.enabled) {
        effect->SetStageEnabled(0);
        return;
    }
    // The stage setting has the opposite sense, so a flag of 0 is passed on as 1.
    effect->SetStageFlag(s.flag == 0 ? 1 : 0);
    effect->SetStageValueA(s.valueA);
    effect->SetStageValueB(s.valueB);
    effect->SetLevel(s.level);
    // Enabling comes last, so the effect is not switched on while it still holds the values of an
    // earlier stage.
    effect->SetStageEnabled(1);
}

bool BattleManager::AllowsContinue() const {
    if (adhoc) return false;
    // Only the low 16 bits name the battle here: 76940 is 65536 + 11404 and is refused like 11404.
    // Without start information the id is 0, which allows a continue.
    int id = startInfo ? (startInfo->battleId & 0xFFFF) : 0;
    if (id == 11404 || id == 12001 || id == 12002) return false;
    // The ranges include both ends, so 15111 is refused and 15112 is allowed.
    if ((id >= 13001 && id <= 13030) || (id >= 14001 && id <= 14010) || (id >= 15001 && id <= 15111)) return false;
    return true;
}

// The run-once bit overrides a pause for a single frame, because Update clears it at its end.
bool BattleManager::IsPaused() const { return !(flags & kBattleRunOnce) && pauseInput && pauseInput->IsPausing(); }

// The result tells whether the fighter is the player, not whether a flag was written: an index out
// of range still gives true. A null fighter gives false even when there is no player.
bool BattleManager::SetPlayerFlag(uint8_t* flagArray, Fighter* fighter, int index) {
    Fighter* player = fighters ? fighters->PlayerFighterGet() : nullptr;
    if (!fighter || fighter != player) return false;
    SetEventFlag(flagArray, index);
    return true;
}

void BattleManager::SetEventFlag(uint8_t* flagArray, int index) {
    // The array must hold kBattleEventFlagCount bytes, as only the index is checked against that
    // number; other indices are ignored.
    if (flagArray && index >= 0 && index < kBattleEventFlagCount) flagArray[index] = 1;
}

void BattleManager::ClearEventFlags() {
    if (eventFlags) std::memset(eventFlags, 0, kBattleEventFlagCount);
}

void BattleManager::RequestPause() {
    // This only raises a bit and keeps the others, so nothing stops at this point. Without a pause
    // input the request is dropped.
    if (pauseInput) pauseInput->state |= BattlePauseInput::kRequestPause;
}

void BattleManager::RequestResume() {
    if (pauseInput) pauseInput->state |= BattlePauseInput::kRequestResume;
}
