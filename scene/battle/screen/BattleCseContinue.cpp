/*
 * Runs the choice screen reached from Start, as a state machine whose outcome is left in result.
 * Create builds the list and saves the item bag's slot states; Start saves the loadout and
 * requests the list. Every Update first lets AdvanceState carry out a pending request, with its
 * delay and fade, and then handles the current state, which may request the next one. Choices call
 * SetResult before requesting kFinishing, because the fade depends on the result. Update returns
 * true once, when finishing is over. A ScreenFader owned here forms the backdrop, while the shared
 * screen fader covers the changes of state.
 */
#include "scene/battle/screen/BattleCseContinue.h"

#include <cstdio>
#include <cstring>

#include "host/BattleSetup.h"
#include "host/DeathMatch.h"
#include "host/FrameClock.h"
#include "host/GameData.h"
#include "host/GameMenu.h"
#include "host/GuideOverlay.h"
#include "host/ItemStore.h"
#include "host/MessageWindow.h"
#include "host/Pad.h"
#include "host/PlayerData.h"
#include "host/SceneManager.h"
#include "host/TextCodes.h"
#include "host/Trace.h"
#include "scene/battle/screen/ScreenKeys.h"
#include "scene/common/SceneMemory.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
// Set-up byte of a death match.
constexpr size_t kDeathMatchByte = BattleSetup::kByte10687;
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kClear = 0x00000000u;
constexpr float kFadeSeconds = 0.5f;
constexpr uint32_t kTextLowerQuestion = 0xA25525A7;
constexpr uint32_t kTextConfirm = 0xA25525A4;
constexpr uint32_t kTextGiveUp = 0xA25525A5;
// Indexed by level minus one, see OpenQuestion.
constexpr uint32_t kLevelNames[] = {0x4129F89D, 0x201150D4, 0xB6A54534, 0x24233BFB};
// List texts by item (normal battle, death match); item 1 is left out while
// growth is locked.
constexpr uint32_t kItemTexts[3][2] = {
    {0xA25525A3, 0xA25525A3},
    {0xA25525A0, 0xA25525AB},
    {0xA25525A6, 0x213887FD},
};

int ClampInt(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

GameRecord* Bag() { return ItemStorePtr; }
}  // namespace

BattleCseContinue::BattleCseContinue()
    : fader(nullptr),
      result(0),
      level(0),
      defeats(0),
      savedStyle(0),
      savedVanish(),
      savedStyleParts(),
      state(kIdle),
      requestedState(kIdle),
      delay(0),
      fade(false),
      fadeInPending(false),
      answerYes(false),
      closingFrames(0),
      savedBagSlots(nullptr),
      savedBagSlotCount(0),
      list(nullptr),
      decided(false),
      deathMatch(false) {}

BattleCseContinue::~BattleCseContinue() { Destroy(); }

// Existing objects are kept on a repeated call, so the first bag snapshot is not overwritten,
// while the states and result are reset.
void BattleCseContinue::Create(BattleResource2D*) {
    if (!fader) {
        fader = SceneNew<ScreenFader>();
        if (fader) fader->Init();
    }
    // Must be known before the list is built, since it selects the item texts.
    deathMatch = BattleSetupPtr && BattleSetupPtr->U8(kDeathMatchByte) != 0;
    if (!savedBagSlots && Bag()) {
        ItemBag bag = GetItemBag(Bag(), 0);
        const int count = bag.GetSlotCount();
        // An empty bag leaves the pointer null, and ResetForRetry then restores nothing.
        savedBagSlots = count > 0 ? SceneNewArray<int32_t>(size_t(count)) : nullptr;
        if (savedBagSlots) {
            savedBagSlotCount = count;
            for (int i = 0; i < count; ++i) savedBagSlots[i] = bag.GetSlotState(i);
        }
    }
    if (!list) {
        list = SceneNew<ListBox>();
        if (list) {
            list->Init();
            list->SetActive(1);
            list->SetFlag(1);
            list->SetX(140);
            list->SetY(108);
            list->SetWidth(200);
            ListBoxLayout record;
            record.SetWords(0, {3, 3, 16, 8, 0, 0});
            record.SetFlags({0, 0});
            list->Setup(&record);
            // The list keeps this object's address as the callback context, so the object must
            // stay in place while the list exists.
            list->SetDecideCallback(&BattleCseContinue::OnDecide, this);
            list->GetColumns()->AddColumn(0, 200)->SetAlign(1);
            const bool locked = PlayerDataPtr && IsGrowthLocked(PlayerDataPtr);
            for (int i = 0; i < 3; ++i) {
                if (i == 1 && locked) continue;
                ListBoxItem* item = list->GetItems()->AddEmptyItem();
                item->SetText(MessageTable::GetText(kItemTexts[i][deathMatch ? 1 : 0]));
                // The value is the item number and not the row: with item 1 left out, the second
                // row still carries 2 and Update's switch still fits.
                item->SetValue(i);
            }
        }
    }
    ClearStates();
    result = 0;
}

void BattleCseContinue::Destroy() {
    if (list) list->Term();
    SceneDelete(list);
    // The array's size comes from the slot count, which therefore has to be cleared afterwards.
    SceneDeleteArray(savedBagSlots, size_t(savedBagSlotCount));
    savedBagSlotCount = 0;
    if (fader) fader->Release();
    SceneDelete(fader);
}

void BattleCseContinue::ClearStates() {
    state = requestedState = kIdle;
    delay = 0;
    fade = fadeInPending = false;
    decided = false;
}

// Puts back the slot states saved by Create. The snapshot is kept, so this can be done again after
// a later defeat.
void BattleCseContinue::ResetForRetry() {
    if (savedBagSlots && Bag()) {
        ItemBag bag = GetItemBag(Bag(), 0);
        for (int i = 0; i < savedBagSlotCount; ++i) bag.SetSlotState(i, savedBagSlots[i]);
        HostTrace::Event("BattleCseContinue::RestoreBag", savedBagSlotCount);
    }
    ClearStates();
    result = 0;
}

// Takes the snapshot that SetResult compares against: the style, its five parts and the two vanish
// entries.
void BattleCseContinue::StoreLoadout() {
    GameRecord* player = PlayerDataPtr;
    if (!player) return;
    savedStyle = GetStyle(player);
    for (int i = 0; i < 5; ++i) savedStyleParts[i] = GetStylePart(player, i);
    for (int i = 0; i < 2; ++i) savedVanish[i] = PlayerData::GetVanish(player, i);
}

void BattleCseContinue::Start(int lv, int lost) {
    level = ClampInt(lv, 0, 3);
    // With no defeats counted, a death match never reaches the offer to lower the level.
    defeats = deathMatch ? 0 : lost;
    result = 0;
    StoreLoadout();
    ClearStates();
    // Without a fade and with a delay of 1, the list state is entered on the next AdvanceState.
    RequestState(kList, false, 1);
    // Update handles no state while this fade to black runs, so a choice has to wait for it.
    if (fader) fader->FadeFromTo(ColorFromArgb(kClear), ColorFromArgb(kBlack), kFadeSeconds);
}

// Value 1 becomes 2 if the loadout differs from the snapshot; other values are stored as given.
// The snapshot is then renewed, so a second call with 1 and no further change gives 1.
void BattleCseContinue::SetResult(int value) {
    if (value == 1) {
        GameRecord* player = PlayerDataPtr;
        bool changed = false;
        if (player) {
            changed = GetStyle(player) != savedStyle;
            for (int i = 0; i < 5; ++i) changed = changed || GetStylePart(player, i) != savedStyleParts[i];
            for (int i = 0; i < 2; ++i) changed = changed || PlayerData::GetVanish(player, i) != savedVanish[i];
        }
        result = changed ? 2 : 1;
        StoreLoadout();
    } else {
        result = value;
    }
    HostTrace::Event("BattleCseContinue::Result", result, level);
}

// With no frames to wait, the change happens at once, or the fade out starts at once and
// AdvanceState completes it.
void BattleCseContinue::RequestState(int next, bool withFade, int frames) {
    fade = withFade;
    delay = frames;
    requestedState = next;
    if (frames > 0) return;
    if (withFade)
        GetScreenFader()->FadeTo(ColorFromArgb(kBlack), kFadeSeconds, 0.0f);
    else
        state = next, EnterState();
}

void BattleCseContinue::AdvanceState() {
    if (fadeInPending && !GetScreenFader()->IsFading()) fadeInPending = false;
    if (state == requestedState) return;
    if (delay > 0) {
        // With a delay of 15 and a fade, the fifteenth call starts the fade out. Later calls wait
        // for it to end, and the state then changes behind a black screen.
        if (--delay == 0 && fade) GetScreenFader()->FadeTo(ColorFromArgb(kBlack), kFadeSeconds, 0.0f);
        if (delay > 0 || fade) return;
    }
    if (fade) {
        if (GetScreenFader()->IsFading()) return;
        state = requestedState;
        // Finishing leaves the screen black unless the result is 4, so the result must be set
        // before this point.
        if (!(state == kFinishing && result != 4)) {
            fadeInPending = true;
            GetScreenFader()->FadeFromTo(ColorFromArgb(kBlack), ColorFromArgb(kClear), kFadeSeconds);
        }
    } else {
        state = requestedState;
    }
    EnterState();
}

void BattleCseContinue::EnterState() {
    HostTrace::Event("BattleCseContinue::State", state);
    GuideOverlay* guide = GetGuideOverlay();
    switch (state) {
        case kList:
            guide->Clear();
            guide->AddButton(kPadCircle, 0, 0);
            guide->SetPartVisible(11);
            // OnDecide switched the list off, so it is switched on again each time the list state
            // is entered.
            if (list) list->SetActive(1);
            break;
        case kGameMenu:
            GetGameMenu()->Open(3, 0, 0, nullptr);
            break;
        case kLowerQuestion:
            OpenQuestion(kTextLowerQuestion, 1);
            break;
        case kConfirm:
            OpenQuestion(kTextConfirm, 0);
            break;
        case kGiveUpQuestion:
            GetMessageWindow()->OpenQuestion(kQuestionId, 0, 0, 0, MessageTable::GetText(kTextGiveUp), 1);
            break;
        case kFinishing:
            // Update returns early while this fader runs, so kFinishing is not completed until the
            // backdrop has cleared.
            if (fader) fader->FadeFromTo(ColorFromArgb(kBlack), ColorFromArgb(kClear), kFadeSeconds);
            break;
        default:
            break;
    }
}

void BattleCseContinue::OpenQuestion(uint32_t formatKey, int defaultChoice) {
    // Names the level below the current one: at level 2 this is entry 1. The confirm question
    // shows the same name because the level is lowered after its answer.
    const char* name = MessageTable::GetText(kLevelNames[ClampInt(level - 1, 0, 3)]);
    const char* format = MessageTable::GetText(formatKey);
    char text[128];
    WideSnprintf(text, int(sizeof text), format ? format : "", {name});
    GetMessageWindow()->OpenQuestion(kQuestionId, 0, 0, defaultChoice, text, 1);
}

bool BattleCseContinue::PollQuestion() {
    MessageWindow* window = GetMessageWindow();
    // Checking the id keeps another caller's question from being taken as an answer to this one.
    if (IsChanging() || window->IsBusy() || window->GetId() != kQuestionId) return false;
    // Choice 0 is yes. It is read before the window is closed.
    answerYes = window->GetChoice() == 0;
    window->Close();
    return true;
}

// Only records the decision. Update acts on it later, outside the list's own callback, and the
// list is switched off so that no second decision follows.
void BattleCseContinue::OnDecide(void* context, ListBox* box, ListBoxItem*) {
    BattleCseContinue* self = static_cast<BattleCseContinue*>(context);
    self->decided = true;
    if (box) box->SetActive(0);
}

bool BattleCseContinue::Update() {
    AdvanceState();
    if (fader) fader->Update();
    GetScreenFader()->Update();
    if (fader && fader->IsFading()) return false;
    const float dt = FrameClockPtr ? FrameClockPtr->frameSeconds : 0.0f;
    GetGuideOverlay()->Update(dt);
    switch (state) {
        case kList:
            if (!IsChanging() && decided) {
                decided = false;
                ListBoxItem* item = list ? list->GetSelectedItem() : nullptr;
                // A missing list or selection is handled as item 0.
                switch (item ? item->GetValue() : 0) {
                    case 0:
                        // At level 1 or 2 the offer to lower the level appears from the third
                        // defeat on: defeats of 2 gives 3, while 1 gives 2 and goes straight to
                        // the result.
                        if ((level == 1 || level == 2) && defeats + 1 >= 3) {
                            RequestState(kLowerQuestion, true, 15);
                        } else {
                            SetResult(1);
                            RequestState(kFinishing, true, 15);
                        }
                        break;
                    case 1:
                        RequestState(deathMatch ? kDeathMatchEnd : kGameMenu, true, 15);
                        break;
                    default:
                        RequestState(deathMatch ? kDeathMatchTitle : kGiveUpQuestion, true, 15);
                        break;
                }
            }
            if (list) list->Update(dt);
            break;
        case kGameMenu:
            // Closing the menu leads back to the list. A loadout changed there shows up later,
            // when SetResult compares it with the snapshot.
            if (!IsChanging() && !GetGameMenu()->IsOpen()) RequestState(kList, true, 15);
            break;
        case kLowerQuestion:
            if (!PollQuestion()) break;
            if (answerYes) {
                RequestState(kConfirm, false, 1);
            } else {
                SetResult(1);
                RequestState(kFinishing, true, 1);
            }
            break;
        case kConfirm:
            if (!PollQuestion()) break;
            if (answerYes) {
                level = level > 0 ? level - 1 : 0;
                SetResult(1);
                RequestState(kFinishing, true, 1);
            } else {
                // Refusing the confirmation returns to the previous question, with the level
                // unchanged.
                RequestState(kLowerQuestion, false, 1);
            }
            break;
        case kGiveUpQuestion:
            if (!PollQuestion()) break;
            if (!answerYes) {
                RequestState(kList, true, 1);
                break;
            }
            // While scenes are already changing the request is skipped; the result stands.
            if (!GetSceneManager()->IsChanging()) {
                const SceneRequest title = {0, {1, 0, 0}};
                GetSceneManager()->ClearScenes();
                GetSceneManager()->PushScene(&title);
            }
            SetResult(4);
            RequestState(kFinishing, true, 15);
            break;
        case kDeathMatchEnd:
            if (IsChanging()) break;
            if (!GetSceneManager()->IsChanging()) {
                SceneManager* scenes = GetSceneManager();
                if (const SceneRequest* pending = scenes->GetPendingScene()) {
                    // The pending request is copied before it is released, then pushed again with
                    // its third argument set to 1.
                    SceneRequest request = *pending;
                    request.arg[2] = 1;
                    scenes->ReleasePending();
                    scenes->PushScene(&request);
                }
                scenes->EndScene(3);
            }
            SetResult(5);
            RequestState(kFinishing, true, 1);
            break;
        case kDeathMatchTitle:
            if (IsChanging()) break;
            if (!GetSceneManager()->IsChanging()) {
                const SceneRequest title = {0, {2, 4, 2}};
                GetSceneManager()->ClearScenes();
                GetSceneManager()->PushScene(&title);
                // The session ends together with the request for the title, so both are skipped
                // while scenes are already changing.
                DeathMatch::EndSession(ExtrasDataPtr, PlayerDataPtr);
            }
            SetResult(4);
            RequestState(kFinishing, true, 1);
            break;
        case kFinishing:
            state = requestedState = kIdle;
            // Draw goes on showing the shared fader for these frames after the state is idle, so
            // the cover does not drop the moment Update returns true.
            closingFrames = kClosingFrames;
            return true;
        default:
            break;
    }
    return false;
}

void BattleCseContinue::Draw() {
    const bool active = state != kIdle || requestedState != kIdle;
    if (active && fader) fader->Draw();
    if (state == kList && !(fader && fader->IsFading())) {
        if (list) list->Draw();
        GetGuideOverlay()->Draw();
    } else if (state == kGameMenu) {
        GameMenu* menu = GetGameMenu();
        if (menu->IsOpen()) menu->Draw();
    } else if (state >= kLowerQuestion && state <= kGiveUpQuestion) {
        GetGuideOverlay()->Draw();
    }
    if (active || closingFrames > 0) {
        // The shared fader is drawn last so that it covers everything above. The closing frames
        // are counted here, so they pass only as Draw is called.
        GetScreenFader()->Draw();
        if (!active) --closingFrames;
    }
}
