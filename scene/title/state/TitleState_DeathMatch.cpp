/*
 * Runs the death match menu, where an opponent is chosen from one list and a style from another,
 * with a figure previewing the style. Enter backs up and clears the player's data, or takes up the
 * rows coming back from a battle, then builds both lists. Deciding moves on to the style list or
 * sets step, and Update acts on step to save, choose or queue the battle. currentList selects the
 * live list, page and buttons, which SwitchList keeps together. Leave restores the player's data
 * unless a battle is starting.
 */
#include "scene/title/state/TitleState_DeathMatch.h"

#include <cmath>
#include <cstdio>

#include "host/GameMenu.h"
#include "host/BattleSetup.h"
#include "host/DeathMatch.h"
#include "host/ItemStore.h"
#include "host/PlayerData.h"
#include "host/SystemData.h"
#include "host/Types.h"
#include "host/Graphics.h"
#include "host/GuideOverlay.h"
#include "host/MessageWindow.h"
#include "host/Pad.h"
#include "host/SaveDataDialog.h"
#include "host/SceneManager.h"
#include "host/TextCodes.h"
#include "host/Trace.h"
#include "scene/common/StaticInit.h"
#include "scene/title/TitleCharacter.h"
#include "scene/title/TitleCommon.h"
#include "scene/title/TitleResource.h"
#include "scene/common/title/TitleStateManager.h"

OVERLAY_STATIC_INIT_PLAIN()

const uint16_t DeathMatchOpponentTable[kDeathMatchOpponents] = {35000, 35010, 35020, 35030, 35040,
                                                                35050, 35060, 35070, 35080, 35090};
// Row count and label base of each list: row j uses base + 100 * j, so opponent row 2 shows
// SDM_0300 and style row 2 SDM_5200.
const DeathMatchList DeathMatchListInfo[2] = {{10, 100}, {6, 5000}};

namespace {
constexpr float kPi = 3.14159265f;
constexpr int kStyleCount = 6;

// Out of range falls back to row 0 and is not clamped to the last: Bounded(12, 10) is 0.
int Bounded(int value, int count) { return value >= 0 && value < count ? value : 0; }

const char* Label(int number) {
    // The key buffer is shared and overwritten by each call; number 3 gives SDM_0003.
    static char label[32];
    std::snprintf(label, sizeof label, "SDM_%04d", number);
    return MessageTable::GetTextByLabel(label);
}

uint8_t Progress() { return ExtrasDataPtr->U8(TitleExtras::kProgressByte); }

void ClearPlayer() {
    // Wipes the live player data, so it may run only after DeathMatch::BackupPlayer.
    ItemBag bag = GetItemBag(ItemStorePtr, 0);
    for (int slot = 0; slot < ItemStore::kBagSlots; ++slot) bag.ClearSlot(slot);
    SystemData::SetDifficulty(SystemDataPtr, 1);
    for (int i = 0; i < PlayerData::kSkillSlotCount; ++i) SetSkillSlot(PlayerDataPtr, i, 0);
    for (int i = 0; i < PlayerData::kStyleValueCount; ++i) SetStyleValue(PlayerDataPtr, i, 0);
    for (int i = 0; i < 7; ++i) PlayerData::SetFreeSkill(PlayerDataPtr, i, 0);
}
}  // namespace

// The low five bits are a count, not one bit per opponent: 3 opens rows 0 to 2.
int TitleState_DeathMatch::UnlockedCount() const { return Progress() & 0x1F; }

TitleState_DeathMatch::~TitleState_DeathMatch() {
    ReleaseFigure();
    for (ListBox*& l : lists) {
        delete l;
        l = nullptr;
    }
}

void TitleState_DeathMatch::Enter(int p1, int p2) {
    SetPlayMode(PlayerDataPtr, 0);
    // The first opponent is open from the start: a count of 0 becomes 1 while the upper three bits
    // stay, so 0x40 becomes 0x41.
    if ((Progress() & 0x1F) == 0) ExtrasDataPtr->SetU8(TitleExtras::kProgressByte, uint8_t((Progress() & 0xE0) | 1));
    // Both rows come packed and one higher than the index: 0x0302 gives opponent row 2 and style
    // row 1. Only a p1 of zero takes a backup; taking one on return would store the death match's
    // data over the player's own.
    if (p1 != 0) {
        // The battle's return request: rows bounded before they index a table.
        opponentRow = Bounded(((p1 >> 8) & 0xFF) - 1, kDeathMatchOpponents);
        styleRow = Bounded((p1 & 0xFF) - 1, kStyleCount);
        currentList = p2 == kStyleList ? kStyleList : kOpponentList;
        // Update sets this word to 1 before the fight, so 0 on return counts as a win; rows are
        // recorded counting from 1.
        if (BattleSetupPtr->S32(BattleSetup::kModeWord) == 0) {
            DeathMatch::RecordWin(ExtrasDataPtr, opponentRow + 1, styleRow + 1);
            step = kSaveAfterWin;
        }
    } else {
        opponentRow = styleRow = 0;
        currentList = kOpponentList;
        DeathMatch::BackupPlayer(ExtrasDataPtr, PlayerDataPtr);
        ClearPlayer();
    }
    background = TitleResource::Get()->Layout(kTitleLayoutEventMovie);
    page = TitleResource::Get()->Layout(kTitleLayoutKumite);
    background->PlayAnimation(0, TitleAnimKey("DefaultAnim"));
    page->GetNodeById(29)->SetText(Label(3));
    page->GetNodeById(46)->SetText(Label(4));
    GuideOverlay* guide = GetGuideOverlay();
    guide->SetMode(0);
    guide->AddButton(kPadCircle, 0);
    guide->AddButton(kPadCross, 1);
    guide->SetPartVisible(8, 6, 11);
    const int unlocked = UnlockedCount();
    for (int i = 0; i < 2; ++i) {
        ListBox* list = new ListBox;
        lists[i] = list;
        list->Init();
        list->SetActive(0);
        list->SetFlag(1);
        list->SetX(16);
        list->SetY(32);
        list->SetWidth(150);
        list->SetOptionF20(1);
        list->SetTextInsets(0, -2, 0, 0);
        const int count = DeathMatchListInfo[i].count;
        ListBoxLayout layout;
        // The second word caps the rows at 8: ten opponents give 8, six styles give 6.
        layout.SetWords(0, {3, count < 8 ? count : 8, 16, 8, 0, 2, 0});
        layout.SetWord(8, 0);
        layout.SetFlags({0, 0});
        list->Setup(&layout);
        list->SetDecideCallback(&OnDecide, this);
        list->SetCursorCallback(&OnCursorMoved, this);
        list->SetDrawCallback(&DrawCell, this);
        for (int c = 0; c < 2; ++c) {
            ListBoxColumn* column = list->GetColumns()->AddColumn(c, c == 0 ? 149 : -1);
            column->SetAlign(1);
            column->SetOption(1);
        }
        for (int j = 0; j < count; ++j) {
            ListBoxItem* item = list->GetItems()->AddEmptyItem();
            // Styles are all open; opponents only below the unlocked count, the rest showing the
            // question text.
            const bool enabled = i != kOpponentList || j < unlocked;
            item->SetEnabled(enabled);
            item->SetText(enabled ? Label(DeathMatchListInfo[i].labelBase + 100 * j)
                                  : MessageTable::GetTextByLabel("CMN_QUESTION"));
            item->SetValue(j);
            item->GetCells()->At(1)->SetValue(j);
        }
    }
    lists[kOpponentList]->SetCursor(opponentRow);
    lists[kStyleList]->SetCursor(styleRow);
    Vector3Set(&camera.eye, 0.0f, 8.0f, 47.0f);
    Vector3Set(&camera.target, 0.0f, 8.0f, 0.0f);
    // The aspect ratio 1.7647059 is 480 / 272, the viewport size Draw uses.
    camera.SetPerspective(0.5759587f, 1.7647059f, 1.0f, 10000.0f);
    const float n = 1.0f / std::sqrt(3.0f);
    const Vector3 direction{n, n, n};
    light.SetDirection(&direction);
    light.SetNumber(0, 6);
    light.SetColours(ColorFromArgb(0xFFFFFFFFu), ColorFromArgb(0xFF808080u), ColorFromArgb(0xFFFFFFFFu));
    // Comes last because it fills the page from the selected item, so the lists, cursors and page
    // must be ready.
    SwitchList(currentList);
}

void TitleState_DeathMatch::SwitchList(int to) {
    // Enter calls this with to equal to currentList; deactivating first leaves that list active.
    lists[currentList]->SetActive(0);
    lists[to]->SetActive(1);
    currentList = to;
    GuideOverlay* guide = GetGuideOverlay();
    if (to == kStyleList) {
        guide->AddButton(kPadSquare, 49);
        guide->SetPartText(6, Label(5));
        guide->SetPartText(0, Label(6));
    } else {
        guide->RemoveButton(kPadSquare);
        guide->RemoveButton(kPadStart);
        guide->SetPartText(6, Label(1));
        guide->SetPartText(0, Label(2));
    }
    // currentList must already be the new one, as CursorMoved chooses its branch by it.
    CursorMoved(lists[to]->GetSelectedItem());
}

void TitleState_DeathMatch::ReleaseFigure() {
    if (!figure) return;
    // Release comes first: deleting a TitleCharacter does not release the figure it holds.
    figure->Release();
    delete figure;
    figure = nullptr;
}

void TitleState_DeathMatch::CursorMoved(ListBoxItem* item) {
    if (!item) return;
    const int v = item->GetValue();
    if (currentList == kOpponentList) {
        // Row v = 2 reads labels 301 and 302 once it is unlocked.
        const bool known = v >= 0 && v < UnlockedCount();
        page->GetNodeById(31)->SetText(known ? Label(100 + 100 * v + 1) : MessageTable::GetTextByLabel("CMN_QUESTION"));
        page->GetNodeById(47)->SetText(known ? Label(100 + 100 * v + 2) : MessageTable::GetTextByLabel("CMN_QUESTION"));
        return;
    }
    // Each move to a style row makes a fresh figure, with the row as its character type, so turn,
    // height and action order start over.
    ReleaseFigure();
    figure = new TitleCharacter;
    figure->Create(v, TitleMotion::Get()->GetLibrary());
    GuideOverlay* guide = GetGuideOverlay();
    // Only row 0 offers the start button and puts the player's style name in the text; row 3 shows
    // label 5301.
    if (v != 0) {
        guide->RemoveButton(kPadStart);
        page->GetNodeById(54)->SetText(Label(5001 + 100 * v));
    } else {
        guide->AddButton(kPadStart, 23);
        char text[64];
        WideSnprintf(text, 63, Label(5001), {GetStyleName(PlayerDataPtr)});
        page->GetNodeById(54)->SetText(text);
    }
}

void TitleState_DeathMatch::OnCursorMoved(void* context, ListBox*, ListBoxItem* item) {
    static_cast<TitleState_DeathMatch*>(context)->CursorMoved(item);
}

void TitleState_DeathMatch::OnDecide(void* context, ListBox* list, ListBoxItem*) {
    TitleState_DeathMatch* self = static_cast<TitleState_DeathMatch*>(context);
    list->SetActive(0);
    if (self->currentList == kOpponentList) {
        self->opponentRow = Bounded(list->cursorRow, kDeathMatchOpponents);
        self->SwitchList(kStyleList);
    } else {
        self->styleRow = Bounded(list->cursorRow, kStyleCount);
        // Only noted here; Update starts the battle once the figure allows it, and the list stays
        // inactive until then.
        self->step = kStyleChosen;
    }
}

void TitleState_DeathMatch::DrawCell(void* context, const ListBoxRowDraw* row, int x, int y) {
    TitleState_DeathMatch* self = static_cast<TitleState_DeathMatch*>(context);
    if (self->currentList != kOpponentList || row->list->DrawRowDefault(row) != 1 || !row->item) return;
    // Marks the newest open opponent, row 2 when three are open, until starting a fight with it
    // sets 0x40.
    if (row->item->GetValue() == self->UnlockedCount() - 1 && !(Progress() & 0x40))
        GetMarkIcon()->Draw(ColorFromArgb(0xFFFFFFFF), x - 32, y - 2);
}

void TitleState_DeathMatch::RestoreAndLeaveForMenu() {
    DeathMatch::RestorePlayer(ExtrasDataPtr, PlayerDataPtr);
    TitleStateManager::Get()->RequestState(kTitleStateMainMenu, kTitleFadeOut | kTitleFadeIn, 4, 2);
    lists[currentList]->SetActive(0);
}

void TitleState_DeathMatch::Update(float dt) {
    const PadState* pad = GetPad();
    switch (step) {
        case kChoosing:
            // A busy message window blocks input only; the updates after the switch still run.
            if (GetMessageWindow()->IsBusy()) break;
            if (figure && figure->IsMotionDone()) {
                Vector3 rotation = *figure->GetRotation();
                rotation.y += dt * kPi * (float(pad->stickX) / 128.0f);
                figure->SetRotation(&rotation);
                if (pad->pressed & kPadSquare) figure->PlayNextAction();
                Vector3 position = *figure->GetPosition();
                position.y += dt * 3.0f * (float(pad->stickY) / 128.0f);
                // Height stays within -2 and 2: from 1.9, a stickY of 64 over 0.1 seconds would
                // reach 2.05 and is held at 2.
                position.y = position.y < -2.0f ? -2.0f : position.y > 2.0f ? 2.0f : position.y;
                figure->SetPosition(&position);
            }
            if (pad->pressed & kPadCross) {
                PlayTitleCue(TitleCue::kCancel);
                if (currentList == kStyleList) {
                    SwitchList(kOpponentList);
                    // Switching to the opponents leaves the figure alone, so it is dropped here.
                    ReleaseFigure();
                } else {
                    RestoreAndLeaveForMenu();
                }
            } else if ((pad->pressed & kPadStart) && currentList == kStyleList && lists[kStyleList]->cursorRow == 0) {
                GetGameMenu()->Open(4, 1, 99, 0);
                step = kAfterGameMenu;
            }
            break;
        case kSaveAfterWin:
            step = kSaving;
            // The save holds the player's own data, not the death match's.
            DeathMatch::StashPlayer(ExtrasDataPtr, PlayerDataPtr, scratch);
            // Must follow the stash: the live data is overwritten here and comes back from scratch
            // in kSaving.
            DeathMatch::RestorePlayer(ExtrasDataPtr, PlayerDataPtr);
            GetSaveDataDialog()->StartExtrasSave(0);
            lists[currentList]->SetActive(0);
            break;
        case kSaving:
            // The death match data returns only when the save dialog is no longer busy, or it
            // could end up in the save.
            if (!GetSaveDataDialog()->IsBusy()) {
                DeathMatch::UnstashPlayer(ExtrasDataPtr, PlayerDataPtr, scratch);
                lists[currentList]->SetActive(1);
                step = kChoosing;
            }
            break;
        case kAfterGameMenu:
            step = kChoosing;
            // Rebuilds the figure and reads the style name again after the game menu.
            CursorMoved(lists[currentList]->GetSelectedItem());
            break;
        case kStyleChosen:
            if (figure && !figure->IsMotionDone()) break;
            // This value also stops later updates from queuing the battle twice, as no case
            // handles it.
            step = kLeaving;
            if (opponentRow == UnlockedCount() - 1)
                ExtrasDataPtr->SetU8(TitleExtras::kProgressByte, uint8_t(Progress() | 0x40));
            BattleSetupPtr->SetS32(BattleSetup::kModeWord, 1);
            BattleRequest::SetupDeathMatch(BattleSetupPtr, 101 + styleRow, DeathMatchOpponentTable[opponentRow], 1);
            {
                const SceneRequest battle = {2, {0, 0, 0}};
                // After the battle the title opens again with this state's id and the packed rows
                // that Enter unpacks, so this request is appended second.
                const SceneRequest back = {0,
                                           {kTitleStateDeathMatch, DeathMatchSelectionCode(opponentRow, styleRow), 0}};
                GetSceneManager()->AppendScene(&battle);
                GetSceneManager()->AppendScene(&back);
                GetSceneManager()->EndScene(3);
            }
            break;
        default:
            break;
    }
    camera.Update(0);
    if (figure) figure->Update(dt);
    background->GetNodeAt(0)->Update(dt);
    page->Update(dt);
    lists[currentList]->Update(dt);
    GetGuideOverlay()->Update(dt);
}

void TitleState_DeathMatch::Draw() {
    background->GetNodeAt(0)->Draw();
    lists[currentList]->Draw();
    if (currentList == kStyleList) {
        if (figure && figure->IsMotionDone()) {
            light.Apply();
            for (int s : {Graphics::kLighting, Graphics::kLight0, Graphics::kDepthTest, Graphics::kTexturing})
                Graphics::EnableState(s);
            Graphics::SetTextureFilter(1, 1);
            // The figure stands 140 pixels right of the screen's centre.
            Graphics::SetViewport(2188, 2048, 480, 272);
            Graphics::SetProjectionMatrix(&camera.projection);
            Graphics::SetViewMatrix(&camera.view);
            figure->Draw();
            // The page below is drawn with the viewport reset and lighting off again.
            Graphics::ResetViewport();
            Graphics::DisableState(Graphics::kLighting);
        }
        page->GetNodeAt(1)->Draw();
    } else {
        page->GetNodeAt(0)->Draw();
    }
    GetGuideOverlay()->Draw();
}

void TitleState_DeathMatch::Leave() {
    GetGuideOverlay()->SetMode(0);
    for (ListBox*& l : lists) {
        if (!l) continue;
        // Term runs before the delete, and the cleared pointer keeps the destructor from deleting
        // the list again.
        l->Term();
        delete l;
        l = nullptr;
    }
    ReleaseFigure();
    // Every way out but the fight itself (which needs the cleared data and
    // comes back here) gives the player's own data back before anything can
    // save it: a scene ended by an error or a dropped session included.
    if (step != kLeaving) DeathMatch::RestorePlayer(ExtrasDataPtr, PlayerDataPtr);
}
