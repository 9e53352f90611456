/*
 * Plays the end of a battle: Open pays the money and prepares the tallies, Update walks phase from
 * 0 to 25, and the Step methods use step as a finer position inside a phase. Draw does more than
 * paint: it advances the animations, meters and fades that Update waits for, so both must run each
 * frame. Experience enters the player record bit by bit, as the meters count. The tally runs
 * twice, first with the plain gains and then with the bonus multipliers. Create must come before
 * Open, and Update returns false once the screen has closed.
 */
#include "scene/battle/screen/BattleResultScreen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/bytes/Bytes.h"
#include "host/BattleRecords.h"
#include "host/BattleSetup.h"
#include "host/CountUp.h"
#include "host/Draw2D.h"
#include "host/ExpSystem.h"
#include "host/FrameClock.h"
#include "host/FriendWindow.h"
#include "host/GameMenu.h"
#include "host/GaugeBar.h"
#include "host/GuideOverlay.h"
#include "host/IconDisplay.h"
#include "host/ItemStore.h"
#include "host/MessageWindow.h"
#include "host/NetState.h"
#include "host/Pad.h"
#include "host/PlayerData.h"
#include "host/PlayerMoney.h"
#include "host/ResourceManager.h"
#include "host/RewardSystem.h"
#include "host/SkillNotice.h"
#include "host/Sound.h"
#include "host/StyleTable.h"
#include "host/TextCodes.h"
#include "host/Trace.h"
#include "scene/battle/BattleItemUse.h"
#include "scene/battle/BattleJudge.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/BattleStartInfo.h"
#include "scene/battle/BattleStatistics.h"
#include "scene/battle/fighter/BattleFighterManager.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterDamageLog.h"
#include "scene/battle/fighter/FighterHealth.h"
#include "scene/battle/screen/BattleBonusList.h"
#include "scene/battle/screen/BattleConditionDisplay.h"
#include "scene/battle/screen/BattleResource2D.h"
#include "scene/battle/screen/ScreenKeys.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
// A layout node with the animations PlayRow starts on it. The row order matters: RowsAtEnd waits
// for rows 1 to 4, and rows 5 and 6 are the level-up marks. Draw advances rows 0 to 6 through the
// tally, while rows 7 to 9 move in StepReward, StepMoney and phase 12.
struct ResultRow {
    int node;
    uint32_t keys[3];  // opening, second, closing
};
constexpr ResultRow kResultRows[BattleResultScreen::kRows] = {
    {585, {0x612A7750, 0x612A7750, 0x612A7750}}, {434, {0xDA903215, 0x37A4BE96, 0xCF80443C}},
    {468, {0x3861E517, 0xCA3DD9C4, 0xC425F5F6}}, {469, {0x01F4BFD0, 0x9B95DE1B, 0x76B0631D}},
    {639, {0x68139934, 0xA14B6C1F, 0x3C5880E1}}, {708, {0xDFF209AA, 0xDFF209AA, 0xDFF209AA}},
    {711, {0xDFF209AA, 0xDFF209AA, 0xDFF209AA}}, {656, {0xCF1AA9A2, 0xA3A78F39, 0xAF158B27}},
    {658, {0xCF1AA9A2, 0xA3A78F39, 0xAF158B27}}, {683, {0xF4BCB5A3, 0xD5E8EE20, 0x007A8562}},
};
// Label i takes text i of the next table, so an entry added to one table needs its partner in the
// other and a new bound in Open's loop.
constexpr int kLabelNodes[9] = {439, 442, 448, 583, 478, 475, 645, 646, 686};
constexpr uint32_t kLabelKeys[9] = {0x2371C365, 0x2371C364, 0x2371C363, 0x2371C362, 0x2371C361,
                                    0x2371C360, 0x2371C36F, 0x2371C36E, 0x8C12235B};
constexpr int kSlidingPanels[5] = {438, 440, 446, 473, 639};

constexpr uint32_t kSoundCount = 0x772165E0;
constexpr uint32_t kSoundLevel = 0xA9F8AA30;
constexpr uint32_t kSoundReward = 0x97338E1C;
constexpr uint32_t kSoundTick = 0x1BA05DC6;
constexpr uint32_t kSoundRestore = 0xDC8CFFF7;
constexpr uint32_t kAnimExpCount = 0xF9207BFB;
constexpr uint32_t kAnimStyleCount = 0xCA384E05;
constexpr uint32_t kCaption = 0x2371C366;
constexpr uint32_t kCaptionBonus = 0x8C12235B;
constexpr uint32_t kDamageFormat = 0xA25525A2;
constexpr uint32_t kExplanationFirst[4] = {0xD5E24DBC, 0xD5E24DBF, 0xD5E24DBE, 0xD5E24DB1};
constexpr uint32_t kExplanationSecond[2] = {0xD5E24DB0, 0x56FEEB7E};
constexpr int kBarFrames = 76;

// 5 asks for money and 6 for experience; another number gives the style experience. Without a
// judge the gain is 0, so the tallies run with nothing to count.
int JudgeValue(int which) {
    BattleManager* m = BattleManager::Instance();
    if (!m || !m->judge) return 0;
    return which == 5 ? m->judge->money : which == 6 ? m->judge->experience : m->judge->styleExperience;
}

Fighter* PlayerFighter() {
    BattleManager* m = BattleManager::Instance();
    return m && m->fighters ? m->fighters->PlayerFighterGet() : nullptr;
}

float FighterPartDamage(int part) {
    Fighter* f = PlayerFighter();
    // Parts count from 0 on this screen but from 1 in the damage log.
    return f && f->damage ? f->damage->GetValueA(part + 1) : 0.0f;
}

// A progress bar at `fraction` of its frames; hidden when empty.
void ShowBar(CSENode* bar, float fraction) {
    if (fraction == 0.0f) {
        // SetVisible works the other way round from its name: 1 hides a node and 0 shows it, here
        // and in the rest of the screen.
        bar->SetVisible(1);
        return;
    }
    bar->SetVisible(0);
    // The bar's animation serves as its scale: a fraction of 0.5 stops it at frame 38 of 76.
    bar->SetFrame(fraction * float(kBarFrames));
}

float FrameSeconds() { return FrameClockPtr ? FrameClockPtr->frameSeconds : 0.0f; }

uint32_t AlphaWhite(float alpha) {
    // The clamp comes before the cast because a negative float has no defined value as an unsigned
    // integer. An alpha of 127.5 becomes 127 and the colour 0x7FFFFFFF.
    const float a = std::max(0.0f, std::min(255.0f, alpha));
    return (uint32_t(a) << 24) | 0x00FFFFFFu;
}

bool FirstTimeBitSet() {
    // Bit 0 records that the level-up explanations have been read; StepLevelUp sets it at step 8.
    // The hook runs before the flags are read, as it does before they are written there.
    PlayerFlagsHook();
    return (GetFirstTimeFlags(PlayerDataPtr) & 1) != 0;
}
}  // namespace

// Reset clears counters and flags but not the owned pointers, so these start as null here. Destroy
// tests and deletes them even if Create and Open were never called.
BattleResultScreen::BattleResultScreen()
    : expDisplay(nullptr),
      skillNotice(nullptr),
      layout(nullptr),
      bonusList(nullptr),
      rosterWindow(nullptr),
      open(false),
      skip(false),
      deathMatch(false),
      healthGauge(nullptr),
      damageIcons(nullptr),
      moneyCounter(nullptr) {
    Reset();
}

BattleResultScreen::~BattleResultScreen() { Destroy(); }

// The layout and bonus list belong to the screen. The experience display and skill notice are
// shared: they are fetched here, given a layout of this battle's resources, and handed back in
// Destroy.
void BattleResultScreen::Create(BattleResource2D& resources) {
    layout = new CSE;
    resources.LoadLayout(layout, kLayoutKey);
    bonusList = new BattleBonusList;
    bonusList->Create(resources);
    expDisplay = GetExpDisplay();
    CseRef expLayout(new CSE);
    resources.LoadLayout(expLayout.get(), kExpLayoutKey);
    expDisplay->SetLayout(expLayout);
    skillNotice = GetSkillNotice();
    CseRef skillLayout(new CSE);
    resources.LoadLayout(skillLayout.get(), kSkillLayoutKey);
    skillNotice->SetLayout(skillLayout);
}

// Gives back the shared displays and frees the rest. Pointers are nulled as they go, so the
// destructor can run after an explicit Destroy without freeing anything twice.
void BattleResultScreen::Destroy() {
    // The display is hostcore's shared one: another holder may have given it back already.
    if (expDisplay && expDisplay == GetExpDisplay()) expDisplay->Reset();
    if (skillNotice) skillNotice->Reset();
    if (expDisplay) ReleaseExpDisplay();
    if (skillNotice) ReleaseSkillNotice();
    expDisplay = nullptr;
    skillNotice = nullptr;
    if (rosterWindow) rosterWindow->Release();
    delete rosterWindow;
    rosterWindow = nullptr;
    if (healthGauge) healthGauge->Release();
    delete healthGauge;
    healthGauge = nullptr;
    if (damageIcons) damageIcons->Release();
    delete damageIcons;
    damageIcons = nullptr;
    delete moneyCounter;
    moneyCounter = nullptr;
    if (bonusList) bonusList->Release();
    delete bonusList;
    bonusList = nullptr;
    delete layout;
    layout = nullptr;
    open = false;
}

// Puts the progress values back to their start and leaves the owned objects alone. For rewardItem
// and offeredStyle, -1 stands for none, since 0 can be a real id.
void BattleResultScreen::Reset() {
    open = false;
    phase = step = 0;
    expBase = expGained = styleBase = styleGained = moneyGained = 0;
    levelUpPoints = noticesLeft = healthShown = maxHealth = damagePercent = 0;
    levelRose = levelUpPending = styleLevelRose = rosterFlag = false;
    opponentName = nullptr;
    rewardItem = -1;
    timer = 0.0f;
    std::fill(bonusTicks, bonusTicks + 3, uint8_t(0));
    flashMask = 0;
    offeredStyle = -1;
    explanationShown = false;
}

CSENode* BattleResultScreen::Node(int id) const { return layout->GetNodeById(id); }

void BattleResultScreen::PlayRow(int row, int which) {
    layout->PlayAnimationById(kResultRows[row].node, kResultRows[row].keys[which]);
}

void BattleResultScreen::Advance(int id, float dt) { Node(id)->Update(dt); }

// Only the four sliding rows count. The level-up marks may stay hidden, and the reward, money and
// bonus rows play later in their own phases. Draw moves these animations, so without it the wait
// would not end.
bool BattleResultScreen::RowsAtEnd() const {
    for (int row = 1; row <= 4; ++row)
        if (!Node(kResultRows[row].node)->IsAnimationAtEnd()) return false;
    return true;
}

bool BattleResultScreen::BonusEarned() const { return bonusList && bonusList->bonusCount > 0; }

// Settles the battle and sets the screen up for its first phase. Money goes into the record here
// in full and its counter is only for show, whereas experience is noted as a base and a gain and
// written later by the bar refreshes. A death match shows the level, style and health of its setup
// and fighter instead of the player's own.
void BattleResultScreen::Open() {
    BattleManager* m = BattleManager::Instance();
    GameRecord* player = PlayerDataPtr;
    GameRecord* setup = BattleSetupPtr;
    deathMatch = setup && setup->U8(BattleSetup::kDeathMatch) != 0;
    // Play mode 1 and death matches earn no experience, and the bonus list is not enabled for them
    // either.
    const bool noGrowth = deathMatch || GetPlayMode(player) == 1;
    HostPrintf("IsDeathMatch: %d\n", deathMatch ? 1 : 0);
    if (!deathMatch) {
        // The fighter's health, not the record's own value: written back
        // with itself, the damage taken in the fight would be lost.
        SetHealth(player, BattleJudge::PlayerHealth());
        for (int part = 0; part < 4; ++part)
            PlayerData_SetRegionDamage(player, part, PlayerData_GetRegionDamage(player, part));
    }
    PlayerDataSync(player);

    delete healthGauge;
    healthGauge = new GaugeBar;
    healthGauge->Init();
    delete damageIcons;
    damageIcons = new SlotIcons;
    damageIcons->Init();

    // The rows are wound to frame 0 of their opening animation, so a second Open does not start
    // from the closing poses. The two level-up marks are then hidden until a level is reached.
    for (int row = 0; row < kRows; ++row) {
        PlayRow(row, 0);
        Node(kResultRows[row].node)->SetFrame(0.0f);
    }
    Node(708)->SetVisible(1);
    Node(711)->SetVisible(1);
    for (int i = 0; i < 9; ++i) SetLayoutText(layout, kLabelNodes[i], MessageTable::GetText(kLabelKeys[i]));
    CSENode* digits = Node(666);
    digits->SetVisible(0);
    digits->PlayAnimation(ResultLevelCounter::kAnimLeave, 0.0f);

    expGained = noGrowth ? 0 : JudgeValue(6);
    expBase = GetTrackExp(player, PlayerData::kLevelTrack);
    expMeter.Init(expGained, digits, 0.3f);
    expMeter.SetPlace(230, 86, 13);
    ShowToNextLevel();
    styleGained = noGrowth ? 0 : JudgeValue(7);
    styleBase = GetStyleExp(player);
    styleMeter.Init(styleGained, digits, 0.3f);
    styleMeter.SetPlace(230, 118, 13);
    ShowToNextStyleLevel(styleBase, GetStyleTable()->GetNextLevelExp(styleBase));

    // Health is read before the bars refresh: a level reached there refreshes
    // the gauge, which writes the shown health back into the record.
    Fighter* own = PlayerFighter();
    // In a death match the record's health is not the health fought with, so both values come from
    // the fighter, or are 0 without one.
    if (deathMatch) {
        maxHealth = own && own->health ? int(own->health->maximum) : 0;
        healthShown = own && own->health ? int(own->health->current) : 0;
    } else {
        maxHealth = GetMaxHealth(player);
        healthShown = GetHealth(player);
    }
    layout->PlayAnimationById(468, kAnimExpCount);
    layout->PlayAnimationById(469, kAnimStyleCount);
    RefreshLevelBar();
    RefreshStyleBar(true);
    // Nodes 468 and 469 were just given their counting animations. This puts the opening ones
    // back, since phase 6 waits for rows 2 and 3 to finish sliding in.
    PlayRow(2, 0);
    PlayRow(3, 0);

    const int style = GetStyle(player);
    const int level = deathMatch ? setup->S32(BattleSetup::kDeathMatchLevel)
                                 : GetFreeSkill(player, PlayerData::kLevelTrack);
    Node(564)->SetVisible(level == GetMaxLevel(player, 0) ? 0 : 1);
    Node(679)->SetVisible(IsStyleMaxed(player, style) ? 0 : 1);
    levelCounter.Init(level, digits, layout);
    digits->SetVisible(1);

    if (deathMatch)
        SetLayoutText(layout, 584, MessageTable::GetTextByLabel(GetStyleNameOf(setup->S32(BattleSetup::kDeathMatchStyle))));
    else
        SetLayoutText(layout, 584, GetStyleTable()->GetLevelName(style, GetStyleLevel(player, style)));
    ShowRewardItem();

    moneyGained = JudgeValue(5);
    AddMoney(player, moneyGained);
    // A death match pays its money a second time into the play mode 2 purse.
    if (deathMatch) {
        // AddMoney is called under play mode 2 and the saved mode is put back straight after, so
        // later reads of the mode are not affected.
        const int saved = GetPlayMode(player);
        SetPlayMode(player, 2);
        AddMoney(player, moneyGained);
        SetPlayMode(player, saved);
    }
    delete moneyCounter;
    moneyCounter = new CountUp;
    moneyCounter->shown = 0;
    moneyCounter->target = moneyGained;
    moneyCounter->flag2 = 1;

    RefreshHealthGauge();
    SetupDamageIcons();
    PlaceGaugeAndIcons();

    const bool anyGain = expGained != 0 || styleGained != 0 || moneyGained != 0;
    const uint16_t* statistics = m && m->statistics ? m->statistics->slots : nullptr;
    // Bonuses need a battle that allows growth and is recorded, a gain to multiply and statistics
    // to judge by. If one of these is missing, the list is filled as disabled.
    const bool enabled = !noGrowth && !(m && m->noRecord) && anyGain && statistics;
    if (bonusList) bonusList->Fill(enabled, statistics);

    digits->SetVisible(1);
    SetGuideCaption();
    GetGuideOverlay()->FadeIn(0.2f);
    ClearCircleButton();
    phase = 0;
    rosterFlag = true;
    levelRose = false;
    open = true;
    HostTrace::Event("BattleResultScreen::Open", expGained, styleGained, moneyGained);
}

// Runs one frame of the sequence and returns true until the closing animations have ended. Phases
// 1 to 4 preview the bonuses, 7 to 10 are the first tally, 11 the roster, 12 to 15 the bonus
// marks, 16 to 20 the second tally with level-up and style steps, 21 the restore, and 22 to 25 the
// exit.
bool BattleResultScreen::Update() {
    // hostcore's in-game menu (the growth menu a level-up opens) runs over
    // the battle until the player closes it: the screen holds still under it
    // and goes on, to the second explanation or to its end, once it closed.
    if (GetGameMenu()->IsOpen()) return true;
    const float dt = FrameSeconds();
    GuideOverlay* guide = GetGuideOverlay();
    // Holding CIRCLE once after phase 5 is enough: when skip is set, this line no longer reads the
    // pad. While a level-up or skill notice is up the button is ignored, so it cannot start the
    // speed-up there.
    if (phase > 5 && !skip && !expDisplay->IsBusy(1) && !skillNotice->IsBusy(1)) skip = Pad::IsHeld(kPadCircle);
    const int before = phase;
    switch (phase) {
        case 0:
            // Without an earned bonus the preview phases 1 to 4 are passed over.
            if (BonusEarned()) {
                guide->SetPartText(6, MessageTable::GetText(kCaptionBonus));
                guide->AddButton(kPadCircle, kLabelHold, 0);
                phase = 1;
            } else {
                phase = 5;
            }
            break;
        case 1:
            if (guide->Fade() >= 1.0f) {
                bonusList->StartPreview();
                phase = 2;
            }
            break;
        case 2:
            if (bonusList->IsPreviewDone()) {
                guide->AddButton(kPadCircle, kLabelCloseList, 0);
                phase = 3;
            }
            break;
        case 3:
            if (Pad::IsPressed(kPadCircle)) {
                bonusList->ClosePreview();
                guide->FadeOut(0.2f);
                GetSePlayer()->PlayByKey(ScreenKeys::kSoundDecide);
                phase = 4;
            }
            break;
        case 4:
            // Both the list and the guide must be gone before the caption changes, or the new text
            // would appear during the fade.
            if (!bonusList->IsShown() && guide->Fade() <= 0.0f) {
                guide->SetPartText(6, MessageTable::GetText(kCaption));
                guide->FadeIn(0.2f);
                ClearCircleButton();
                phase = 5;
            }
            break;
        case 5:
            if (guide->Fade() >= 1.0f) phase = 6;
            break;
        case 6:
            if (RowsAtEnd()) {
                expMeter.visible = true;
                step = 1;
                // In phase 7 first: SetButtons does nothing below it, and the
                // tally would go without its hold-to-speed-up entry.
                phase = 7;
                SetButtons(true);
            }
            break;
        case 7:
        // The first visit counts the plain gain, the second the extra that StepTicks added. The
        // Step methods look at phase to decide where to go afterwards.
        case 16:
            StepExperience(dt);
            break;
        case 8:
        case 18:
            StepStyle();
            break;
        case 9:
            StepReward(dt);
            break;
        case 10:
        case 20:
            StepMoney(dt);
            break;
        case 11:
            StepRoster(12, 0, dt);
            break;
        case 12: {
            CSENode* panel = Node(683);
            if (skip) panel->SetFrame(panel->GetLastFrame());
            panel->Update(dt);
            if (panel->IsAnimationAtEnd() || skip) {
                phase = 13;
                timer = 0.0f;
            }
            break;
        }
        case 13:
        case 14:
        case 15:
            // Phases 13, 14 and 15 give k 0, 1 and 2: experience, style experience and money.
            StepTicks(phase - 13, dt);
            break;
        case 17:
            StepLevelUp(dt);
            break;
        case 19:
            StepStyleFollowUp(20, 22, dt);
            break;
        case 21:
            StepRestore(22, 0, dt);
            break;
        case 22:
            // The exit is offered only once loading is complete. Phase moves to 23 before
            // SetButtons, which picks the leave label for phases above 21.
            if (GetResourceManager()->LoadProgress() >= 1.0f) {
                phase = 23;
                SetButtons(true);
            }
            break;
        case 23:
            if (Pad::IsPressed(kPadCircle)) {
                guide->SetButtonPressed(kPadCircle, 1);
                GetSePlayer()->PlayByKey(ScreenKeys::kSoundDecide);
                bonusList->CloseFull();
                phase = 24;
            }
            break;
        case 24:
            if (!guide->IsButtonBusy(kPadCircle)) {
                guide->FadeOut(0.2f);
                for (int row = 0; row < kRows; ++row) PlayRow(row, 2);
                // PlayRow has just restarted all rows, the level-up marks among them, so these are
                // hidden again.
                Node(708)->SetVisible(1);
                Node(711)->SetVisible(1);
                phase = 25;
            }
            break;
        case 25:
            if (RowsAtEnd()) {
                open = false;
                HostTrace::Event("BattleResultScreen::Closed");
                return false;
            }
            break;
        default:
            break;
    }
    // The full bonus list toggles with SQUARE at the end, when there is one.
    if ((before == 22 || before == 23) && BonusEarned() && Pad::IsPressed(kPadSquare)) {
        // Phase 22 counts too, so the list can be read while loading goes on. Button label and
        // caption change together with the list, and testing `before` keeps the toggle tied to the
        // phase the frame began with.
        if (bonusList->IsShown()) {
            bonusList->CloseFull();
            guide->AddButton(kPadSquare, kLabelOpenList, 0);
            guide->SetPartText(6, MessageTable::GetText(kCaption));
        } else {
            bonusList->OpenFull();
            guide->AddButton(kPadSquare, kLabelCloseList, 0);
            guide->SetPartText(6, MessageTable::GetText(kCaptionBonus));
        }
        GetSePlayer()->PlayByKey(ScreenKeys::kSoundOpen);
    }
    if (phase != before) HostTrace::Event("BattleResultScreen::Phase", phase);
    return true;
}

// Step 1 starts the meter, step 2 follows it until it is done, and step 9 closes the count and
// picks the next phase. StepLevelUp also ends in step 9, so the same exit serves phases 7, 16 and
// 17.
void BattleResultScreen::StepExperience(float dt) {
    GameRecord* player = PlayerDataPtr;
    if (step == 1) {
        if (expGained != 0) GetSePlayer()->PlayByKey(kSoundCount);
        layout->PlayAnimationById(468, kAnimExpCount);
        RefreshLevelBar();
        expMeter.running = true;
        step = 2;
    } else if (step == 2) {
        // This refresh does the actual paying: it stores the base plus the meter's current value,
        // so a level can rise in the middle of the count.
        RefreshLevelBar();
        if (expMeter.IsDone()) {
            GetSePlayer()->StopByKey(kSoundCount, 0.0f);
            PlayRow(2, 1);
            if (levelRose) {
                const bool atMax = GetFreeSkill(player, PlayerData::kLevelTrack) == GetMaxLevel(player, 0);
                if (atMax) Node(564)->SetVisible(0);
                RefreshHealthGauge();
                // levelRose is cleared when this count ends, but levelUpPending stays set. A level
                // gained in the first tally is therefore still announced in phase 17, after the
                // second.
                levelUpPending = true;
            }
            timer = 0.0f;
            step = 9;
        }
    } else if (step == 9) {
        timer -= dt;
        if (timer < 0.0f) {
            // Phase 7 leads to phase 8 at step 10, phase 16 to phase 17 at step 3, and phase 17 to
            // phase 18 at step 10.
            const int nextStep = phase == 16 ? 3 : 10;
            phase = phase + 1;
            step = nextStep;
            levelRose = false;
            expMeter.running = false;
            if (nextStep == 10) {
                // StepStyle has no starting step of its own, so its meter and counting sound are
                // started here.
                styleMeter.visible = true;
                styleMeter.running = true;
                if (styleGained > 0) {
                    layout->PlayAnimationById(469, kAnimStyleCount);
                    RefreshStyleBar(true);
                    GetSePlayer()->PlayByKey(kSoundCount);
                }
            }
        }
    }
}

void BattleResultScreen::OpenExplanation(const uint32_t* keys, const int* lines, int count) {
    BattleManager* m = BattleManager::Instance();
    BattleConditionDisplay* window = m ? m->conditionDisplay : nullptr;
    // Without a condition display nothing opens and explanationShown stays as it was; StepLevelUp
    // checks for the window before calling.
    if (!window) return;
    window->active = true;
    window->OpenWindow(3, true);
    window->ClearWindowLines();
    for (int i = 0; i < count; ++i) window->SetWindowLine(3, lines[i], MessageTable::GetText(keys[i]));
    explanationShown = true;
}

// Heals all four parts of the fighter at once and hides their icons. The player record still holds
// the old damage until StepRestoreCount has finished.
void BattleResultScreen::RestoreParts() {
    BattleManager* m = BattleManager::Instance();
    for (int part = 0; part < 4; ++part) {
        if (m && m->items) m->items->HealRegion(part, 100);
        damageIcons->HideSlot(part);
    }
    GetSePlayer()->PlayByKey(kSoundRestore);
}

void BattleResultScreen::ShowDamagePercent() {
    char text[64];
    WideSnprintf(text, sizeof text, MessageTable::GetText(kDamageFormat), {damagePercent});
    SetLayoutText(layout, 647, text);
}

// The restore's count: damage down, health up, then the damage written back.
bool BattleResultScreen::StepRestoreCount(float dt) {
    if (damagePercent > 0) {
        // At 60 frames a second, 1.67 plus 0.5 is cut to 2 points a frame, so 100 percent is gone
        // in 50 frames. max stops the last step from going below 0.
        damagePercent = std::max(0, damagePercent - int(dt * 100.0f + 0.5f));
        ShowDamagePercent();
    }
    if (healthShown < maxHealth) {
        // A maximum of 3000 adds 50 a frame at 60 frames a second, so an empty gauge fills in
        // about a second. RefreshHealthGauge stores each value in the record outside death
        // matches.
        healthShown = std::min(maxHealth, healthShown + int(float(maxHealth) * dt + 0.5f));
        RefreshHealthGauge();
        return false;
    }
    if (damagePercent > 0) return false;
    // Both numbers are done, but the icons may still be moving away. The damage is written back
    // only after they have settled.
    for (int part = 0; part < 4; ++part)
        if (!damageIcons->IsSlotSettled(part)) return false;
    // The caller counts this pause down: StepRestore in its step 33, the level-up path in step 9
    // of StepExperience.
    timer = 0.2f;
    for (int part = 0; part < 4; ++part)
        PlayerData_SetRegionDamage(PlayerDataPtr, part, int(FighterPartDamage(part)));
    return true;
}

// Steps 3 to 9: announce the new level and hand out growth points, restore health, explain the
// growth menu the first time, open it, explain what follows, then leave through StepExperience.
// Without a pending level-up, step 3 jumps to 9.
void BattleResultScreen::StepLevelUp(float dt) {
    GameRecord* player = PlayerDataPtr;
    BattleManager* m = BattleManager::Instance();
    BattleConditionDisplay* window = m ? m->conditionDisplay : nullptr;
    // The explanations appear outside network mode and only until their bit is set. This is worked
    // out afresh each frame, so the bit must not be set before the second window has closed at
    // step 8.
    const bool explain = !NetState::IsNetworkMode(NetStatePtr) && !FirstTimeBitSet();
    switch (step) {
        case 3:
            if (!levelUpPending) {
                timer = 0.0f;
                step = 9;
                break;
            }
            expDisplay->ShowLevelUp(PlayerData::kLevelTrack, GetFreeSkill(player, PlayerData::kLevelTrack),
                                    levelUpPoints);
            SetButtons(false);
            // step leaves 3 in this same frame, so the points, summed over all the levels gained,
            // are added once.
            AddGrowthPoints(player, levelUpPoints);
            step = 4;
            break;
        case 4:
            if (!expDisplay->IsBusy(1)) {
                RestoreParts();
                step = 5;
            }
            break;
        case 5:
            if (!StepRestoreCount(dt)) break;
            if (explain && window) {
                static const int kLines[4] = {0, 1, 2, 3};
                OpenExplanation(kExplanationFirst, kLines, 4);
                step = 6;
            } else {
                // Update returns early while the menu is open, so step 7 first runs after the
                // player has closed it.
                GetGameMenu()->Open(3, 1, 1);
                step = 7;
            }
            break;
        case 6:
            if (!window || !window->IsWindowOpen()) {
                GetGameMenu()->Open(3, 1, 1);
                step = 7;
            }
            break;
        case 7:
            if (explain && window) {
                static const int kLines[2] = {1, 2};
                OpenExplanation(kExplanationSecond, kLines, 2);
                step = 8;
            } else {
                step = 9;
            }
            break;
        case 8:
            // window needs no null test here, as step 7 enters this step only when it has one.
            if (!window->IsWindowOpen()) {
                PlayerFlagsHook();
                // Only bit 0 is added; the other flags keep their values.
                SetFirstTimeFlags(player, uint8_t(GetFirstTimeFlags(player) | 1));
                step = 9;
            }
            break;
        case 9:
            StepExperience(dt);
            break;
        default:
            break;
    }
}

// Follows the style meter to its end, then moves on by phase: 8 goes to the reward at step 20, and
// 18 goes to the style follow-up at step 11.
void BattleResultScreen::StepStyle() {
    if (step == 10) {
        if (styleGained > 0) RefreshStyleBar(true);
        if (styleMeter.IsDone()) {
            GetSePlayer()->StopByKey(kSoundCount, 0.0f);
            PlayRow(3, 1);
            step = 19;
        }
    } else if (step == 19) {
        step = phase == 8 ? 20 : 11;
        phase = phase + 1;
        styleMeter.running = false;
    }
}

void BattleResultScreen::StepReward(float dt) {
    // A battle without a reward item is done at once. With one, step 21 marks that it has been
    // granted, so the next frame leaves and the item is not given twice.
    if (step == 21 || rewardItem < 0) {
        phase = 10;
        step = 22;
        return;
    }
    CSENode* panel = Node(656);
    if (skip) panel->SetFrame(panel->GetEndFrame());
    panel->Update(dt);
    if (panel->IsAnimationAtEnd()) {
        GetRewardSystem()->Grant(rewardItem, 1, 0, 1);
        GetSePlayer()->PlayByKey(kSoundReward);
        step = 21;
    }
}

// Shows the money counting up while its panel slides in, holds the result for 0.3 seconds and
// moves on. It adds nothing to the purse: Open and StepTicks have already paid the money shown.
void BattleResultScreen::StepMoney(float dt) {
    if (step == 22) {
        CSENode* panel = Node(658);
        moneyCounter->Start();
        if (skip) {
            panel->SetFrame(panel->GetEndFrame());
            moneyCounter->Finish();
        } else {
            moneyCounter->Update();
        }
        panel->Update(dt);
        uint16_t wide[32];
        const int n = FormatNumberText(wide, 32, moneyCounter->shown, 1, 0);
        char text[32];
        // The formatted number comes as 16-bit characters and the layout text takes bytes, so they
        // are narrowed one by one. At most 31 are copied, which leaves room for the terminator.
        for (int i = 0; i < n && i < 31; ++i) text[i] = char(wide[i]);
        text[n < 31 ? n : 31] = 0;
        SetLayoutText(layout, 659, text);
        if (panel->IsAnimationAtEnd() && !moneyCounter->counting) {
            timer = 0.3f;
            step = 23;
        }
    } else if (step == 23) {
        timer -= dt;
        if (timer < 0.0f) {
            // After the first count the roster follows at step 24, after the second the restore at
            // step 30.
            step = phase == 10 ? 24 : 30;
            phase = phase + 1;
        }
    }
}

// Reveals the marks of bonus k at one per 0.05 seconds, then works its multiplier into the gain.
// Only the extra above the plain gain is handed on, because the first tally has already counted
// the rest.
void BattleResultScreen::StepTicks(int k, float dt) {
    if (skip) bonusTicks[k] = 100;
    timer += dt;
    // The loop makes up for long frames: with dt 0.12 and timer at 0, two ticks pass and 0.02
    // seconds carry over. The test against 255 keeps the 8-bit counter from wrapping to 0.
    while (timer >= 0.05f) {
        if (bonusTicks[k] < 255) ++bonusTicks[k];
        timer -= 0.05f;
        if (bonusList->MarkCount(k) > 0) GetSePlayer()->PlayByKey(kSoundTick);
    }
    if (bonusTicks[k] < bonusList->MarkCount(k)) return;
    phase = phase + 1;
    timer = 0.0f;
    // StepExperience starts its second run from step 1.
    if (phase == 16) step = 1;
    const float m = bonusList->GetMultiplier(k);
    HostTrace::Event("BattleResultScreen::Multiplier", k, bonusList->GetLevel(k), m);
    if (k == 2) {
        // A gain of 1000 at multiplier 1.5 gives 500 extra. Double keeps large sums exact where a
        // float's 24-bit precision would round them.
        const uint32_t extra = uint32_t(double(uint32_t(moneyGained)) * double(m - 1.0f) + 0.5);
        if (extra == 0) return;
        // The second count starts at the sum already shown and ends at the new total. The extra
        // goes into the record right away.
        moneyCounter->shown = moneyGained;
        moneyCounter->target = int(uint32_t(moneyGained) + extra);
        AddMoney(PlayerDataPtr, int(extra));
        moneyGained = int(uint32_t(moneyGained) + extra);
        return;
    }
    int32_t& gained = k == 0 ? expGained : styleGained;
    const int extra = int(float(gained) * (m - 1.0f) + 0.5f);
    if (extra == 0) return;
    (k == 0 ? expMeter : styleMeter).SetPending(extra);
    gained += extra;
}

// Stores the experience counted so far, then compares the level before and after to find out
// whether one was reached. This makes the record the measure of progress, and calling it again
// with an unchanged meter adds nothing.
void BattleResultScreen::RefreshLevelBar() {
    CSENode* bar = Node(576);
    if (deathMatch) {
        bar->SetVisible(1);
        return;
    }
    GameRecord* player = PlayerDataPtr;
    const int track = PlayerData::kLevelTrack;
    const int before = GetFreeSkill(player, track);
    SetTrackExp(player, track, expBase + expMeter.GetShownValue());
    const int after = GetFreeSkill(player, track);
    if (after > before) {
        layout->PlayAnimationById(708, kResultRows[5].keys[0]);
        Node(708)->SetFrame(0.0f);
        Node(708)->SetVisible(0);
        RefreshHealthGauge();
        GetSePlayer()->PlayByKey(kSoundLevel);
        // One refresh can cross several levels: from 4 to 6 it adds the points for 5 and for 6.
        for (int l = before + 1; l <= after; ++l) levelUpPoints += GetLevelUpPoints(player, l);
        levelCounter.AddTarget(after - before);
        levelRose = true;
    }
    float fraction = 1.0f;
    if (after < GetMaxLevel(player, 0)) {
        const int start = GetTrackLevelExp(player, track, after);
        const int next = GetTrackLevelExp(player, track, after + 1);
        // The bar shows progress within the level: with bounds 1000 and 1500, 1200 experience
        // gives 0.4. Equal bounds give 0 rather than a division by zero.
        fraction = next > start ? float(GetTrackExp(player, track) - start) / float(next - start) : 0.0f;
        if (fraction >= 1.0f) fraction = 0.0f;
    }
    // A fraction of 0 hides the bar, so locked growth shows none at all.
    ShowBar(bar, IsGrowthLocked(player) ? 0.0f : fraction);
    ShowToNextLevel();
}

void BattleResultScreen::ShowToNextLevel() {
    GameRecord* player = PlayerDataPtr;
    const int track = PlayerData::kLevelTrack;
    const int level = GetFreeSkill(player, track);
    // A death match or the highest level has no next level to count towards, so the text is
    // emptied rather than showing 0.
    if (deathMatch || level >= GetMaxLevel(player, 0)) {
        SetLayoutText(layout, 661, "");
        return;
    }
    const int left =
        IsGrowthLocked(player) ? 0 : GetTrackLevelExp(player, track, level + 1) - GetTrackExp(player, track);
    SetLayoutTextFormatted(layout, 661, "%d", left);
}

// The style counterpart of RefreshLevelBar: it stores base plus meter and watches for a level
// gained. withMeter is false after a change of style, when the meter's value belongs to the old
// one.
void BattleResultScreen::RefreshStyleBar(bool withMeter) {
    CSENode* bar = Node(466);
    if (deathMatch) {
        bar->SetVisible(1);
        return;
    }
    GameRecord* player = PlayerDataPtr;
    StyleTable* table = GetStyleTable();
    const int style = GetStyle(player);
    // A style without levels keeps its experience, bar and text untouched.
    if (!table->HasLevels(style)) return;
    const int experience = styleBase + (withMeter ? styleMeter.GetShownValue() : 0);
    const int before = GetStyleLevel(player, style);
    SetStyleExp(player, experience);
    const int after = GetStyleLevel(player, style);
    if (after > before) {
        layout->PlayAnimationById(711, kResultRows[6].keys[0]);
        Node(711)->SetFrame(0.0f);
        Node(711)->SetVisible(0);
        styleLevelRose = true;
        GetSePlayer()->PlayByKey(kSoundLevel);
        SetLayoutText(layout, 584, table->GetLevelName(style, after));
    }
    const int cur = GetStyleExp(player);
    const int next = table->GetNextLevelExp(cur);
    float fraction = 1.0f;
    if (cur < next) {
        int start = table->GetLevelStartExp(cur);
        // A start that is not below next would make the divisor zero or negative, so the bar is
        // then measured from 0.
        if (start >= next) start = 0;
        fraction = float(cur - start) / float(next - start);
        if (fraction >= 1.0f) fraction = 0.0f;
    }
    ShowBar(bar, IsGrowthLocked(player) ? 0.0f : fraction);
    ShowToNextStyleLevel(cur, next);
}

void BattleResultScreen::ShowToNextStyleLevel(int cur, int next) {
    GameRecord* player = PlayerDataPtr;
    if (deathMatch || cur >= next || IsStyleMaxed(player, GetStyle(player))) {
        SetLayoutText(layout, 664, "");
        return;
    }
    SetLayoutTextFormatted(layout, 664, "%d", IsGrowthLocked(player) ? 0 : next - cur);
}

// Outside death matches this also writes: healthShown becomes the record's health. Callers must
// therefore set healthShown first, or an old value would replace the real one.
void BattleResultScreen::RefreshHealthGauge() {
    if (!healthGauge) return;
    GameRecord* player = PlayerDataPtr;
    if (!deathMatch) {
        maxHealth = GetMaxHealth(player);
        SetHealth(player, healthShown);
        healthGauge->SetFromPlayer();
    } else {
        healthGauge->SetValues(healthShown, maxHealth, BattleSetupPtr->S32(BattleSetup::kDeathMatchLevel));
    }
    CSENode* at = Node(653);
    // This position is relative to the sliding panel. PlaceGaugeAndIcons adds the panel's own
    // offset before Draw paints the gauge.
    healthGauge->SetPosition(at->X(), at->Y());
}

// Takes the total and the four part values from the fighter in a death match, otherwise from the
// player record. Without a fighter or its damage log they count as undamaged.
void BattleResultScreen::SetupDamageIcons() {
    GameRecord* player = PlayerDataPtr;
    Fighter* own = PlayerFighter();
    if (deathMatch)
        damagePercent = own && own->damage ? int(100.0f * own->damage->GetValue() / 100.0f) : 0;
    else
        damagePercent = GetDamagePercent(player);
    ShowDamagePercent();
    std::fill(damageIcons->flags, damageIcons->flags + SlotIcons::kSlots, uint8_t(0));
    for (int part = 0; part < 4; ++part) {
        CSENode* at = Node(649 + part);
        const int value = deathMatch ? (own && own->damage ? own->damage->GetStage(part + 1) : 0)
                                     : SlotIcons::ValueOf(PlayerData_GetRegionDamage(player, part));
        damageIcons->SetSlot(part, 0, value, at->X(), at->Y());
    }
}

// The gauge and icons are not nodes of the layout, so they would stay put while panel 639 slides.
// Draw calls this each frame to add the panel's position to theirs; icons already hidden are left
// alone.
void BattleResultScreen::PlaceGaugeAndIcons() {
    CSENode* origin = Node(639);
    CSENode* gauge = Node(653);
    if (healthGauge) healthGauge->SetPosition(origin->X() + gauge->X(), origin->Y() + gauge->Y());
    for (int i = 0; i < 4; ++i) {
        CSENode* at = Node(649 + i);
        if (damageIcons && damageIcons->IsSlotShown(i))
            damageIcons->SetSlot(i, damageIcons->SlotKind(i), damageIcons->SlotValue(i), origin->X() + at->X(),
                                 origin->Y() + at->Y());
    }
}

// Shows the buttons that fit the phase: none are changed below 7, up to 21 CIRCLE speeds up the
// tally, and after that it leaves and SQUARE handles the bonus list. Set phase before calling
// this.
void BattleResultScreen::SetButtons(bool resetPressed) {
    GuideOverlay* guide = GetGuideOverlay();
    if (phase < 7) return;
    if (phase <= 21) {
        guide->AddButton(kPadCircle, kLabelHold, 0);
        guide->RemoveButtonByLabel(kLabelLeave);
        guide->RefreshButtons();
        if (resetPressed) guide->SetButtonPressed(kPadCircle, 0);
        return;
    }
    guide->RemoveButtonByLabel(kLabelHold);
    guide->AddButton(kPadCircle, kLabelLeave, 0);
    guide->RefreshButtons();
    if (resetPressed) guide->SetButtonPressed(kPadCircle, 0);
    guide->AddButton(kPadSquare, bonusList && bonusList->IsShown() ? kLabelCloseList : kLabelOpenList, 0);
    // SQUARE stays listed without a bonus but is dimmed, matching Update, which then ignores it.
    if (!BonusEarned()) guide->SetButtonColor(kPadSquare, kDimmed);
}

void BattleResultScreen::SetGuideCaption() {
    GuideOverlay* guide = GetGuideOverlay();
    guide->Reset(0);
    guide->SetPartHidden(0);
    guide->SetPartVisible(6);
    guide->SetPartText(6, MessageTable::GetText(kCaption));
    guide->SetPartHidden(5, 2, 3);
}

void BattleResultScreen::ClearCircleButton() {
    GetGuideOverlay()->RemoveButton(kPadCircle);
    GetGuideOverlay()->RefreshButtons();
}

void BattleResultScreen::ShowRewardItem() {
    rewardItem = BattleSetupPtr ? BattleSetupPtr->S32(BattleSetup::kRewardItem) : -1;
    const uint8_t* record = rewardItem >= 0 ? ItemStore::GetCountPtr(ItemStorePtr, rewardItem) : nullptr;
    if (!record) {
        // An item id without a store record counts as no reward, so StepReward skips it rather
        // than granting something unnamed.
        rewardItem = -1;
        return;
    }
    SetLayoutText(layout, 657, MessageTable::GetText(ReadU32LE(record)));
}

// Advances and paints everything for one frame. Update reads the results on its next call, so a
// skipped Draw also holds the sequence up.
void BattleResultScreen::Draw() {
    if (!open) return;
    const float dt = FrameSeconds();
    const Vector3 centre{240.0f, 136.0f, 0.0f};
    DrawCentredPanel(0xF0121212u, 0, &centre, 1, 1.0f, 180.0f);
    GuideOverlay* guide = GetGuideOverlay();
    // The member list exists during step 28 of the roster and takes over the whole screen; the
    // return freezes the tally behind it.
    if (rosterWindow && step > 27) {
        rosterWindow->Update(dt);
        rosterWindow->Draw();
        guide->Update(dt);
        guide->Draw();
        return;
    }
    if (phase == 5) {
        Advance(585, dt);
        Node(585)->Draw();
    }
    if (phase == 6 || phase == 25) {
        if (phase == 25) {
            Advance(656, dt);
            Advance(658, dt);
            Advance(683, dt);
        }
        // The counters are not layout nodes, so their place and fade are derived from the sliding
        // panels. With a divider of 128, x at -128 gives alpha 0, -64 gives 127 and 0 gives 255.
        const float divider = phase == 6 ? 128.0f : 300.0f;
        const float x = Node(438)->X();
        levelCounter.SetPlace(int(x + 94.0f), 54, 13);
        levelCounter.SetColor(AlphaWhite((x / divider + 1.0f) * 255.0f));
        const float x2 = Node(468)->X();
        Node(563)->SetPosition(x2, 0.0f);
        Node(563)->SetColor(AlphaWhite((x2 / (phase == 6 ? 128.0f : 256.0f) + 1.0f) * 255.0f));
        if (phase == 6) {
            for (int i = 0; i < 5; ++i) {
                const uint32_t bit = 1u << i;
                // A panel sounds once, on the first frame its alpha is above 150. Its bit in
                // flashMask prevents repeats; panel 2, for instance, uses the value 4.
                if (!(flashMask & bit) && (Node(kSlidingPanels[i])->Color() >> 24) > 150) {
                    flashMask = uint8_t(flashMask | bit);
                    GetSePlayer()->PlayByKey(ScreenKeys::kSoundOpen);
                }
            }
        } else {
            const float ex = Node(440)->X(), sx = Node(446)->X();
            expMeter.SetPlace(int(ex + 230.0f), 86, 13);
            expMeter.SetColor(AlphaWhite((ex / 300.0f + 1.0f) * 255.0f));
            styleMeter.SetPlace(int(sx + 230.0f), 118, 13);
            styleMeter.SetColor(AlphaWhite((sx / 300.0f + 1.0f) * 255.0f));
        }
    }
    if (phase >= 6 && phase <= 25) {
        for (int row = 0; row <= 6; ++row) Advance(kResultRows[row].node, dt);
        layout->Draw();
        // Skipping runs the meters at five times the speed instead of jumping to the end, so the
        // level checks still see values on the way.
        expMeter.Update(skip ? dt * 5.0f : dt);
        expMeter.Draw();
        styleMeter.Update(skip ? dt * 5.0f : dt);
        styleMeter.Draw();
        levelCounter.Update(dt);
        levelCounter.Draw();
        PlaceGaugeAndIcons();
        healthGauge->Update(dt);
        healthGauge->Draw();
        damageIcons->Update(dt);
        damageIcons->Draw();
        CSENode* marks = Node(684);
        // The three bonus lines sit 20 units apart, at 75, 95 and 115, and take their x and colour
        // from node 684 so that they move and fade with it.
        for (int k = 0; k < 3; ++k)
            bonusList->DrawMarks(k, bonusList->GetLevel(k), bonusTicks[k], marks->Color(), int(marks->X()) - 110,
                                 75 + 20 * k);
    }
    bonusList->Update(dt);
    bonusList->Draw();
    guide->Update(dt);
    guide->Draw();
    // The notices are drawn last, over the tally and guide. They advance only here, and the step
    // methods wait until they are no longer busy.
    if (expDisplay->IsBusy(1)) {
        expDisplay->Update(dt);
        expDisplay->Draw();
    }
    if (skillNotice->IsBusy(1)) {
        skillNotice->Update(dt);
        skillNotice->Draw();
    }
}
