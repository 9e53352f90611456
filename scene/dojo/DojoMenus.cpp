/*
 * Implements the dojo's menus and the information windows shown with them. The controller calls
 * Open, then SetupGuide, then Update and Draw each frame, and Close before it deletes a menu; Open
 * builds the widgets and Close tears them down. To move on, a menu asks its owner for another
 * menu, for the remembered cursor or for scenes to queue. Questions go to the shared message
 * window, and a later Update picks up the answer by the window's id. DojoPanels keeps two small
 * state machines for the technique and style windows.
 */
#include "scene/dojo/DojoMenus.h"

#include <string>

#include "common/bytes/Bytes.h"
#include "host/BattleSetup.h"
#include "host/GameData.h"
#include "host/GameFlags.h"
#include "host/GuideOverlay.h"
#include "host/Layout.h"
#include "host/MessageWindow.h"
#include "host/NameHash.h"
#include "host/NetState.h"
#include "host/Pad.h"
#include "host/PlayerData.h"
#include "host/Sound.h"
#include "host/TabWindow.h"
#include "host/TextCodes.h"
#include "host/Trace.h"
#include "scene/common/StaticInit.h"
#include "scene/dojo/DojoController.h"
#include "scene/dojo/DojoResources.h"
#include "scene/dojo/DojoShop.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
bool NetworkMode() { return NetState::IsNetworkMode(NetStatePtr); }
DojoResources* Resources() { return DojoResources::Current(); }
DojoPanels* Panels() { return Resources() ? Resources()->GetPanels() : nullptr; }
// The records of a setting table (count, a word, records): null with count 0
// when the table is absent or its records do not fit in the entry.
const uint8_t* Table(uint32_t key, int recordSize, int32_t* count) {
    *count = 0;
    DojoResources* r = Resources();
    if (!r) return nullptr;
    const uint8_t* entry = static_cast<const uint8_t*>(r->GetSetting(key));
    const uint32_t size = r->GetSettingSize(key);
    // The count and the word after it take 8 bytes, so a shorter entry has no complete header.
    if (!entry || size < 8) return nullptr;
    const uint32_t n = ReadU32LE(entry);
    // Dividing the size avoids an overflow that multiplying a huge count could cause. An entry of
    // 108 bytes with records of 20 has room for (108 - 8) / 20 = 5, so a count of 6 is refused.
    if (n == 0 || n > (size - 8) / uint32_t(recordSize)) return nullptr;
    *count = int32_t(n);
    // Points into the resource's own entry: the caller must not free it nor use it after the
    // setting pack is gone.
    return entry + 8;
}
void PlayCue(uint32_t key) { GetSePlayer()->PlayByKey(key); }
// Guide parts 0 2 3 5 hidden (or shown by the mask), 8 and 6 as given, 9 hidden.
void GuideParts(bool part2, bool part3, bool part8) {
    GuideOverlay* guide = GetGuideOverlay();
    guide->Open();
    guide->SetPartHidden(0, 5, 9);
    if (part2) guide->SetPartVisible(2);
    else guide->SetPartHidden(2);
    if (part3) guide->SetPartVisible(3);
    else guide->SetPartHidden(3);
    if (part8) guide->SetPartVisible(8);
    else guide->SetPartHidden(8);
    guide->SetPartVisible(6);
}
}  // namespace

namespace DojoExplained {
bool Test(uint8_t bit) {
    PlayerFlagsHook();
    return (GetDojoExplained(PlayerDataPtr) & bit) != 0;
}
void Set(uint8_t bit) {
    PlayerFlagsHook();
    // Keeps the bits already set. Nothing here clears one, so an explanation that was marked stays
    // marked.
    SetDojoExplained(PlayerDataPtr, uint8_t(GetDojoExplained(PlayerDataPtr) | bit));
}
}  // namespace DojoExplained

// ---- top menu

DojoMenuTop::~DojoMenuTop() {
    delete menu;
    delete tutorialLayout;
}

void DojoMenuTop::Open(int cursor, int) {
    // The highest level over the 24 styles, counted as at least 1.
    int highest = 1;
    for (int s = 0; s < 24; ++s)
        if (GetStyleLevel(PlayerDataPtr, s) > highest) highest = GetStyleLevel(PlayerDataPtr, s);
    // Both conditions must hold: a style at level 5 in chapter 3 is not enough, nor is chapter 4
    // with level 4 as the highest.
    styleUpgradeShown = highest >= 5 && GetStoryChapter() >= 4;
    const bool network = NetworkMode();

    menu = new Menu;
    menu->Init();
    menu->SetStyle(0);
    struct Row {
        int text, id;
        bool shown;
    };
    // Each row gives a text number, a menu id and whether it is listed. Text and id are separate
    // numbers: menu 4 has text 6. A row left out moves the later ones up, so offline without the
    // style upgrade menu 5 sits at index 3. That is why a choice opens by id while the cursor is
    // kept as an index.
    const Row rows[] = {{1, 1, true},
                        {2, 2, true},
                        {3, 3, true},
                        {6, 4, network || styleUpgradeShown},
                        {4, 5, !network},
                        {5, 6, true}};
    for (const Row& r : rows)
        if (r.shown) menu->AddEntry(GetMessageTextNumbered(kEntryText, r.text, 4), r.id);
    menu->SetDecideCallback(&DojoMenuTop::OnDecide, this);
    menu->SetCursorCallback(&DojoMenuTop::OnCursor, this);

    state = 0;
    // A negative cursor means that there is none to come back to.
    menu->SetCursor(cursor < 0 ? 0 : cursor);
    menu->Open(1);
    inputOn_ = false;
    if (!network && !DojoExplained::Test(DojoExplained::kTopTutorial)) {
        // Marked as soon as the layout is prepared, so the tutorial is not offered again even if
        // the player leaves early.
        DojoExplained::Set(DojoExplained::kTopTutorial);
        tutorialLayout = new CSE;
        if (Resources()) Resources()->BuildLayout(tutorialLayout, HashName("30_16_sys_tuto_02.cse"));
    }
}

int DojoMenuTop::OnDecide(void* context, int index, int id) {
    DojoMenuTop* self = static_cast<DojoMenuTop*>(context);
    // The switch only begins here: this menu becomes the leaving one and is deleted in a later
    // Update, so self is still valid for the push below.
    self->owner->OpenMenu(id, -1, -1);
    self->owner->PushCursor(uint8_t(index));
    return 1;
}

int DojoMenuTop::OnCursor(void*, int, int id) {
    static const int kHelp[] = {0, 1, 4, 7, 10, 8, 9};
    // Turns the menu id into a help text number: id 4 gives 10, id 5 gives 8 and id 6 gives 9. An
    // id outside 1 to 6 falls back to 0.
    const int d = id >= 1 && id <= 6 ? kHelp[id] : 0;
    GetGuideOverlay()->SetPartText(0, GetMessageTextNumbered(kEntryHelp, d, 4));
    return 0;
}

void DojoMenuTop::SetupGuide() {
    GuideParts(true, true, true);
    GuideOverlay* guide = GetGuideOverlay();
    guide->SetPartText(6, MessageTable::GetTextByLabel("DN1_0001"));
    guide->ClearButtons();
    guide->AddButton(DojoButton::kCircle, 0);
    guide->AddButton(DojoButton::kCross, 1);
    guide->FadeIn(0.2f);
    // Writes the help of the entry under the cursor now, without waiting for the cursor to move.
    if (menu) OnCursor(this, menu->GetCursorIndex(), menu->GetCursorId());
}

void DojoMenuTop::OpenExplanation(int id) {
    static const char* const kTexts[] = {"DR2_30211", "DR2_30212", "DR2_30213", "DR2_30214"};
    // The id is both the index into kTexts, so it must be 0 to 3, and the window id that
    // HandleMessage answers to. Messages 0 and 2, which lead on to 1 and 3, pass 1 as the third
    // argument and the others 0.
    GetMessageWindow()->OpenMessage(id, 0, id == 0 || id == 2 ? 1 : 0, MessageTable::GetTextByLabel(kTexts[id]), 1);
}

// True when the frame stops here.
bool DojoMenuTop::HandleMessage() {
    MessageWindow* window = GetMessageWindow();
    // While the window is busy the whole menu stands still.
    if (window->IsBusy()) return true;
    const int id = window->GetId();
    // Only an id of -1 lets the frame go on. An id unknown to this menu also stops it, until that
    // window is closed.
    if (id == -1) return false;
    // Read before the cases below close the window or open the next message in it.
    const int choice = window->GetChoice();
    switch (id) {
        case 0:
            window->Close();
            // Another choice leaves state at 4. The flag of this explanation is already set, so
            // the next Update goes on to state 5 without the second page.
            if (choice == 0) {
                GameFlagSet(HashName("freeskill_open"));
                OpenExplanation(1);
            }
            break;
        case 1:
            window->Close();
            if (choice == 0) state = 5;
            break;
        case 2:
            window->Close();
            if (choice == 0) OpenExplanation(3);
            break;
        case 3:
            window->Close();
            // Another choice leaves state at 5, whose flag is also set by then, so the next Update
            // turns the input on all the same.
            if (choice == 0) {
                inputOn_ = true;
                state = 6;
            }
            break;
        case 4:
            if (choice == 0) {
                owner->RequestExit();
                // Update has no case for 7, so no further leave question can be asked.
                state = 7;
            }
            window->Close();
            break;
        default: break;  // not ours
    }
    return true;
}

void DojoMenuTop::Update(float dt) {
    if (HandleMessage()) return;
    const bool network = NetworkMode();
    CSENode* node = tutorialLayout ? tutorialLayout->GetNodeAt(0) : nullptr;
    // State 0 waits for the menu to finish opening, 1 to 3 play the tutorial layout in, hold it
    // and play it out, 4 and 5 offer the two explanations, and 6 is normal input. Each state is
    // passed even when it has nothing to show, except that 0 jumps to 4 when there is no tutorial
    // node.
    switch (state) {
        case 0:
            if (menu->GetState() == Menu::kWaiting) {
                // The default for a menu without a tutorial node; the block below puts it back to
                // 1 when there is one.
                state = 4;
                if (node) {
                    node->PlayAnimation(0xF4BCB5A3u);
                    PlayCue(DojoCue::kOpen);
                    state = 1;
                }
            }
            break;
        case 1:
            if (node && node->IsAnimationFinished()) state = 2;
            break;
        case 2:
            if (Pad::IsPressed(DojoButton::kSelect) && node) {
                node->PlayAnimation(0x007A8562u);
                PlayCue(DojoCue::kClose);
                state = 3;
            }
            break;
        case 3:
            if (node && node->IsAnimationFinished()) state = 4;
            break;
        case 4:
            if (!network && !DojoExplained::Test(DojoExplained::kFreeSkill)) {
                // Set before the window opens: once the window is closed, this state is entered
                // again and must take the other branch.
                DojoExplained::Set(DojoExplained::kFreeSkill);
                OpenExplanation(0);
            } else {
                state = 5;
            }
            break;
        case 5:
            // The network test is needed although the row itself is listed in network mode, where
            // no explanations are given.
            if (!network && styleUpgradeShown && !DojoExplained::Test(DojoExplained::kStyleUpgrade)) {
                DojoExplained::Set(DojoExplained::kStyleUpgrade);
                OpenExplanation(2);
            } else {
                inputOn_ = true;
                state = 6;
            }
            break;
        case 6:
            // The cross button counts only while the menu is waiting, not during its own
            // animations.
            if (menu->GetState() == Menu::kWaiting && Pad::IsPressed(DojoButton::kCross)) {
                // Id 4 is the question that HandleMessage answers with the exit. Returning at once
                // keeps menu->Update from seeing the same button press.
                GetMessageWindow()->OpenQuestion(4, 0, 0, 0, MessageTable::GetTextByLabel("DR2_30210"), 1);
                return;
            }
            break;
        default: break;
    }
    // The menu's input switch: it runs (and takes the pad) only once the
    // explanations are through.
    if (inputOn_ || menu->GetState() != Menu::kWaiting) menu->Update(dt);
    if (state >= 1 && state <= 3 && tutorialLayout) tutorialLayout->Update(dt);
}

void DojoMenuTop::Draw() {
    if (menu) menu->Draw();
    if (state >= 1 && state <= 3 && tutorialLayout) tutorialLayout->Draw();
}

void DojoMenuTop::Close() {
    if (menu) {
        // Term comes before the delete, as the destructor alone does not call it. The null
        // afterwards makes a second Close harmless for the menu.
        menu->Term();
        delete menu;
        menu = nullptr;
    }
    delete tutorialLayout;
    tutorialLayout = nullptr;
    GetGuideOverlay()->Clear();
}

// ---- shop menus

DojoMenuShop::~DojoMenuShop() { delete shop; }

void DojoMenuShop::Open(int a, int b) {
    shop = new DojoShop;
    // The shop gets the owner here so that it can act on the controller; the controller has set it
    // before it calls Open.
    shop->Start(mode_, owner, a, b);
}
void DojoMenuShop::Close() {
    // A menu that is itself replaced before its fade has ended is closed without ever having been
    // opened, so there may be no shop.
    if (!shop) return;
    shop->End();
    delete shop;
    shop = nullptr;
}
void DojoMenuShop::Update(float dt) {
    if (shop) shop->Update(dt);
}
void DojoMenuShop::Draw() {
    if (shop) shop->Draw();
}
void DojoMenuShop::SetupGuide() {
    GuideParts(true, true, guidePart8_);
    GuideOverlay* guide = GetGuideOverlay();
    guide->SetPartText(6, MessageTable::GetTextByLabel(caption_));
    if (shop) shop->ShowDiscount();
    guide->ClearButtons();
    guide->AddButton(DojoButton::kCircle, 0);
    guide->AddButton(DojoButton::kCross, 1);
    if (describe_ && shop) shop->Describe();
}

// ---- tutorial menu

int DojoLesson::FightOfKind(int kind) { return kind >= 1 && kind <= 4 ? 39800 + 10 * kind : 0; }

DojoMenuTutorial::~DojoMenuTutorial() { delete list; }

void DojoMenuTutorial::Open(int row, int top) {
    // When the table is refused count is 0, and the loops over the records then do nothing.
    records = Table(DojoLesson::kTable, DojoLesson::kSize, &count);
    DojoResources* r = Resources();
    if (r) frame.Load(r->GetSetting(DojoLesson::kFrame), r->GetSettingSize(DojoLesson::kFrame));
    list = new ListBox;
    list->Init();
    frame.AttachList(list, 1, 1);
    list->SetDecideCallback(&DojoMenuTutorial::OnDecide, this);
    list->SetCursorCallback(&DojoMenuTutorial::OnCursor, this);
    Fill();
    GetTabWindow()->SetTabControl(0, list);
    GetTabWindow()->SelectTab(0, 0);
    frame.Prepare();
    frame.Open(3, 0);
    // The row is -1 after a switch from the top menu; 0 or more comes from a scene request, such
    // as the one Update queues for a lesson.
    if (row >= 0) {
        // Back from a lesson's fight: the list as it was left, scrolled alike.
        list->SetTopRow(top);
        // Has to come after Fill, which puts the cursor on row 0.
        list->SetCursor(row);
        // The cleared bit follows the list row (saves rely on it), not the
        // lesson record.
        if (BattleSetupPtr->S32(4) == 0) SetTutorialCleared(PlayerDataPtr, row);
    }
}

void DojoMenuTutorial::Fill() {
    ListBoxItems* items = list->GetItems();
    items->Clear();
    for (int j = 0; j < count; ++j) {
        const uint8_t* rec = records + j * DojoLesson::kSize;
        // A record whose byte 30 is 0 is not listed. RecordOfRow must skip the same records or
        // rows and lessons would no longer match.
        if (rec[30] == 0) continue;
        ListBoxItem* item = items->AddEmptyItem();
        item->SetText(MessageTable::GetText(ReadU32LE(rec + 16)));
        // The value is the record's index, not its row: when record 1 is skipped, record 2 stands
        // in row 1 and has the value 2.
        item->SetValue(j);
        // The second cell holds the row instead, the item having just been added at the end.
        item->GetCells()->At(1)->SetValue(items->Count() - 1);
    }
    list->SetCursor(0);
    Describe(0);
}

// Finds the record shown in a row by counting the listed ones again. With byte 30 being 5, 0 and 7
// in three records, row 0 gives record 0, row 1 gives record 2 and row 2 gives null.
const uint8_t* DojoMenuTutorial::RecordOfRow(int row) const {
    int listed = 0;
    for (int j = 0; j < count; ++j) {
        const uint8_t* rec = records + j * DojoLesson::kSize;
        if (rec[30] == 0) continue;
        if (listed == row) return rec;
        ++listed;
    }
    return nullptr;
}

void DojoMenuTutorial::Describe(int index) {
    // A negative index means the item selected at the moment.
    ListBoxItem* item = index < 0 ? list->GetSelectedItem() : list->GetItems()->At(index);
    // The value is used as an index into the records, so it is held to 0 up to count - 1.
    if (!item || item->GetValue() < 0 || item->GetValue() >= count) return;
    const uint8_t* rec = records + item->GetValue() * DojoLesson::kSize;
    GetGuideOverlay()->SetPartText(0, MessageTable::GetText(ReadU32LE(rec + 20)));
}

void DojoMenuTutorial::OnDecide(void*, ListBox*, ListBoxItem*) {
    // Only asks; the window id 0 is what Update looks for when the player has answered.
    GetMessageWindow()->OpenQuestion(0, 0, 0, 0, MessageTable::GetTextByLabel("DT1_0050"), 1);
}
void DojoMenuTutorial::OnCursor(void* context, ListBox* list, ListBoxItem*) {
    static_cast<DojoMenuTutorial*>(context)->Describe(list->cursorRow);
}

void DojoMenuTutorial::Update(float dt) {
    MessageWindow* window = GetMessageWindow();
    // Neither the list nor the frame moves while the question is open.
    if (window->IsBusy()) return;
    if (window->GetId() == 0) {
        if (window->GetChoice() == 0) {
            const int r = list->cursorRow;
            if (const uint8_t* rec = RecordOfRow(r)) {
                // Byte 28 is the lesson's kind and chooses the fight: kind 1 gives 39810 and kind
                // 4 gives 39840, while a kind outside 1 to 4 gives 0.
                const SceneRequest destination = {DojoController::kBattleScene,
                                                  {DojoLesson::FightOfKind(rec[28]), rec[30], 0}};
                // Row and scroll position travel with the return request, and Open gets them back
                // as row and top.
                const SceneRequest returnTo = {DojoController::kDojoScene, {DojoMenuId::kTutorial, r, list->TopRow()}};
                owner->QueueScenes(&destination, &returnTo);
            }
        }
        window->Close();
    }
    const int tab = GetTabWindow()->GetCurrentTab();
    frame.Update(dt);
    // The frame may have changed the tab during its update, so the tab is compared with the one
    // read before it and the list is built anew.
    if (GetTabWindow()->GetCurrentTab() != tab) Fill();
    if (frame.IsReady() && frame.cancelled) {
        // Cleared so that one cancel starts only one switch.
        frame.cancelled = 0;
        owner->OpenMenu(DojoMenuId::kTop, -1, -1);
        // Makes the top menu open on the entry this menu was chosen from.
        owner->RequestPop();
    }
}

void DojoMenuTutorial::Draw() {
    GetTabWindow()->Draw();
    if (list) list->Draw();
}
void DojoMenuTutorial::Close() {
    if (!list) return;
    list->Term();
    delete list;
    list = nullptr;
}
void DojoMenuTutorial::SetupGuide() {
    GuideParts(false, false, true);
    GuideOverlay* guide = GetGuideOverlay();
    guide->SetPartText(6, MessageTable::GetTextByLabel("DO1_0004"));
    guide->ClearButtons();
    guide->AddButton(DojoButton::kCircle, 0);
    guide->AddButton(DojoButton::kCross, 1);
    Describe(-1);
}

// ---- style menu

DojoMenuStyle::~DojoMenuStyle() { delete list; }

// Both arguments are ignored: the list starts on the first row each time.
void DojoMenuStyle::Open(int, int) {
    DojoResources* r = Resources();
    if (r) frame.Load(r->GetSetting(DojoStyleTable::kFrame), r->GetSettingSize(DojoStyleTable::kFrame));
    list = new ListBox;
    list->Init();
    frame.AttachList(list, 0, 0);
    // No decide callback is set, since this list is only for reading; the guide accordingly shows
    // just the cross button.
    list->SetCursorCallback(&DojoMenuStyle::OnCursor, this);
    Fill();
    GetTabWindow()->SetTabControl(0, list);
    GetTabWindow()->SelectTab(0, 0);
    frame.Prepare();
    frame.Open(3, 0);
}

void DojoMenuStyle::Fill() {
    DojoPanels* panels = Panels();
    ListBoxItems* items = list->GetItems();
    items->Clear();
    // Without panels there are no records either, and the list stays empty.
    const int n = panels ? panels->styleCount : 0;
    for (int i = 0; i < n; ++i) {
        const int style = ReadS32LE(panels->styleRecords + i * DojoStyleTable::kSize);
        ListBoxItem* item = items->AddEmptyItem();
        // A style the player does not have is still listed, but under a placeholder text.
        item->SetText(HasStyle(PlayerDataPtr, style) ? GetMessageTextNumbered(0xBC8D6E08u, style, 4)
                                                     : MessageTable::GetText(0x56C53219u));
        item->SetValue(i);
    }
    list->SetCursor(0);
    Describe(0);
}

void DojoMenuStyle::Describe(int index) {
    DojoPanels* panels = Panels();
    if (!panels) return;
    // A negative index, as SetupGuide passes it, means row 0 with the window set directly, without
    // the closing animation first.
    const bool immediate = index < 0;
    ListBoxItem* item = list->GetItems()->At(index < 0 ? 0 : index);
    if (!item) {
        if (immediate) GetGuideOverlay()->SetPartText(0, "");
        return;
    }
    const int style = ReadS32LE(panels->styleRecords + item->GetValue() * DojoStyleTable::kSize);
    const bool owned = HasStyle(PlayerDataPtr, style);
    // The style window gets -1 in place of a style the player does not have, so its name and
    // description are not given away.
    panels->SetStyle(owned ? style : -1, immediate);
    GetGuideOverlay()->SetPartText(0, MessageTable::GetTextByLabel(owned ? "DB1_0020" : "DB1_0013"));
}

void DojoMenuStyle::OnCursor(void* context, ListBox* list, ListBoxItem*) {
    static_cast<DojoMenuStyle*>(context)->Describe(list->cursorRow);
}

void DojoMenuStyle::Update(float dt) {
    const int tab = GetTabWindow()->GetCurrentTab();
    frame.Update(dt);
    if (DojoPanels* panels = Panels()) panels->Update(dt);
    // As in the tutorial menu, a tab changed by the frame's update means a new list.
    if (GetTabWindow()->GetCurrentTab() != tab) Fill();
    if (frame.IsReady() && frame.cancelled) {
        frame.cancelled = 0;
        PlayCue(DojoCue::kClose);
        owner->OpenMenu(DojoMenuId::kTop, -1, -1);
        owner->RequestPop();
    }
}
void DojoMenuStyle::Draw() {
    GetTabWindow()->Draw();
    if (list) list->Draw();
    if (DojoPanels* panels = Panels()) panels->DrawStyle();
}
void DojoMenuStyle::Close() {
    if (!list) return;
    list->Term();
    delete list;
    list = nullptr;
}
void DojoMenuStyle::SetupGuide() {
    GuideParts(true, true, true);
    GuideOverlay* guide = GetGuideOverlay();
    guide->SetPartText(6, MessageTable::GetTextByLabel("DO1_0005"));
    guide->ClearButtons();
    guide->AddButton(DojoButton::kCross, 1);
    Describe(-1);
}

// ---- information windows

namespace {
// A window runs through 3, 1 and 2 when its content changes: the old text leaves, the new one
// appears and then stays. The keys of 1 and 3 are also the ones the top menu plays when its
// tutorial layout appears and is dismissed. State 0 has no animation.
uint32_t WindowAnimation(int n) {
    switch (n) {
        case 1: return 0xF4BCB5A3u;
        case 2: return 0xD5E8EE20u;
        case 3: return 0x007A8562u;
        default: return 0;
    }
}
}  // namespace

void DojoPanels::Init() {
    DojoResources* r = Resources();
    // Both layouts are created even without resources, so testing layoutA is enough to know that
    // layoutB exists too.
    layoutA = new CSE;
    layoutB = new CSE;
    if (r) {
        r->BuildLayout(layoutA, kLayoutA);
        r->BuildLayout(layoutB, kLayoutB);
    }
    // Kept as a pointer into the setting pack, so Term has nothing to free for it.
    styleRecords = Table(DojoStyleTable::kTable, DojoStyleTable::kSize, &styleCount);
}

void DojoPanels::Term() {
    delete layoutA;
    delete layoutB;
    layoutA = layoutB = nullptr;
}

void DojoPanels::Update(float dt) {
    if (!layoutA) return;
    layoutA->Update(dt);
    layoutB->Update(dt);
    CSENode* technique = layoutA->GetNodeAt(0);
    // When the leaving animation of 3 has ended, the window comes back in 1 with the new value;
    // when that one has ended, it rests in 2, which nothing here leaves.
    if ((techniqueState == 1 || techniqueState == 3) && technique && technique->IsAnimationFinished())
        SetTechniqueState(techniqueState == 1 ? 2 : 1);
    CSENode* style = layoutA->GetNodeAt(2);
    if ((styleState == 1 || styleState == 3) && style && style->IsAnimationFinished())
        SetStyleState(styleState == 1 ? 2 : 1);
}

void DojoPanels::SetTechnique(int value, bool immediate) {
    // The value is stored at once but the text is written only on entering state 1, so the old
    // text stays during the leaving animation. If several values arrive during it, only the last
    // is shown.
    techniqueValue = value;
    SetTechniqueState(immediate ? 1 : 3);
}
void DojoPanels::SetTechniqueEntry(int technique, bool immediate) {
    // Moves the number into the upper part of the value range: 5 becomes 27, which
    // SetTechniqueState turns back into 5 and treats as no kick. A negative number becomes -1, the
    // unknown technique.
    SetTechnique(technique >= 0 ? technique + 22 : -1, immediate);
}
void DojoPanels::SetStyle(int value, bool immediate) {
    styleValue = value;
    SetStyleState(immediate ? 1 : 3);
}

void DojoPanels::SetTechniqueState(int n) {
    // Repeating the present state must not restart its animation.
    if (n == techniqueState) return;
    techniqueState = n;
    if (n == 0 || !layoutA) return;
    CSENode* text = layoutA->GetNodeAt(0);
    CSENode* frameNode = layoutA->GetNodeAt(1);
    if (n == 1 && text && frameNode) {
        frameNode->SetVisible(1);
        // Children 116 and 130 exclude each other: the first is for a known technique, the second
        // for an unknown one.
        frameNode->FindChild(116)->SetVisible(techniqueValue < 0 ? 0 : 1);
        frameNode->FindChild(130)->SetVisible(techniqueValue < 0 ? 1 : 0);
        frameNode->SetPaused(0);
        if (techniqueValue < 0) {
            text->FindChild(56)->SetText(MessageTable::GetTextByLabel("CMN_QUESTION"));
            text->FindChild(57)->SetText(MessageTable::GetTextByLabel("CMN_QUESTION_LONG"));
        } else {
            // Values below 23 are kicks under their own number, and those from 23 on are the
            // others, counted from 1: 22 is kick 22, 23 is number 1 of the others.
            const bool kick = techniqueValue < 23;
            const int number = kick ? techniqueValue : techniqueValue - 22;
            text->FindChild(56)->SetText(GetTechniqueName(kick, number));
            text->FindChild(57)->SetText(GetTechniqueDescription(kick, number));
        }
    }
    // Text and frame get the same animation so that they move together.
    if (text) text->PlayAnimation(WindowAnimation(n));
    if (frameNode) frameNode->PlayAnimation(WindowAnimation(n));
}

namespace {
// A prerequisite style's name: its own once the player has it, else the
// placeholder name.
const char* PrerequisiteName(int style) {
    return HasStyle(PlayerDataPtr, style) ? MessageTable::GetTextByLabel(GetStyleNameOf(style))
                                          : MessageTable::GetText(0x56C53219u);
}
// The style's description with the names of its prerequisite styles filled in.
std::string StyleDescription(const char* format, int first, int second) {
    if (!format) return std::string();
    // A style number of 0 means no prerequisite. With none at all the text is returned as it is,
    // without going through the formatter.
    if (first == 0 && second == 0) return format;
    char out[512];
    // The number of names handed over follows the number of prerequisites, so the text needs as
    // many places for them.
    if (second == 0)
        WideSnprintf(out, sizeof out, format, {PrerequisiteName(first)});
    else
        WideSnprintf(out, sizeof out, format, {PrerequisiteName(first), PrerequisiteName(second)});
    return out;
}
}  // namespace

// x and y are the centre of the mark: an image of 40 by 20 at 100, 50 gets its top left corner at
// 80, 40.
void DojoPanels::DrawMark(int id, int x, int y, int fade, int alpha) {
    CSENode* node = layoutB ? layoutB->GetNodeById(id) : nullptr;
    if (!node) return;
    int w = 0, h = 0;
    layoutB->GetNodeImageSize(id, &w, &h);
    const float left = float(x - w / 2), top = float(y - h / 2);
    node->SetPosition(left, top);
    // A row fading at the list's edge keeps its alpha on the corners away
    // from that edge (fade 1: corners 1 and 3, fade 2: corners 0 and 2).
    const uint32_t on = uint32_t(alpha & 0xFF) << 24 | 0x00FFFFFFu, off = 0x00FFFFFFu;
    // Corners start as white with alpha 0, and those that stay visible get the given alpha. With
    // alpha 128 and fade 1, corners 1 and 3 become 0x80FFFFFF and the other two stay 0x00FFFFFF.
    uint32_t corners[4] = {off, off, off, off};
    for (int c = 0; c < 4; ++c)
        if (fade == 0 || (fade == 1 && c % 2 == 1) || (fade == 2 && c % 2 == 0)) corners[c] = on;
    node->SetVertexColors(corners);
    // Drawn at once, so the same node can be placed and drawn again for the next row.
    node->Draw();
    HostTrace::Event("Dojo::DrawMark", id, int(left), int(top), fade, alpha);
}

void DojoPanels::SetStyleState(int n) {
    if (n == styleState) return;
    styleState = n;
    if (n == 0 || !layoutA) return;
    CSENode* node = layoutA->GetNodeAt(2);
    if (!node) return;
    // The text changes only here; states 2 and 3 merely play their animation over what is already
    // shown.
    if (n == 1) {
        int match = -1;
        // Searches all records without stopping, so the last one with this style counts.
        for (int i = 0; i < styleCount; ++i)
            if (ReadS32LE(styleRecords + i * DojoStyleTable::kSize) == styleValue) match = i;
        // Also the way for a style the player does not have, passed as -1: a fixed text and an
        // empty description.
        if (match < 0) {
            node->FindChild(114)->SetText(MessageTable::GetTextByLabel("DQ1_0202"));
            node->FindChild(115)->SetText("");
        } else {
            const uint8_t* rec = styleRecords + match * DojoStyleTable::kSize;
            node->FindChild(114)->SetText(GetMessageTextNumbered(0x63F106D7u, styleValue, 4));
            // Descriptions lie 100 above the names in the same table: style 7 has its name at 7
            // and its description at 107. The record's words at 4 and 8 are the two prerequisite
            // styles. The temporary string lives until SetText has returned.
            node->FindChild(115)->SetText(StyleDescription(GetMessageTextNumbered(0x63F106D7u, styleValue + 100, 4),
                                                           ReadS32LE(rec + 4), ReadS32LE(rec + 8))
                                              .c_str());
        }
    }
    node->PlayAnimation(WindowAnimation(n));
}

void DojoPanels::DrawTechnique() {
    // In state 0 no technique has been set yet, so there is nothing to show.
    if (techniqueState == 0 || !layoutA) return;
    if (CSENode* n = layoutA->GetNodeAt(0)) n->Draw();
    if (CSENode* n = layoutA->GetNodeAt(1)) n->Draw();
}
void DojoPanels::DrawStyle() {
    if (styleState == 0 || !layoutA) return;
    if (CSENode* n = layoutA->GetNodeAt(2)) n->Draw();
}
