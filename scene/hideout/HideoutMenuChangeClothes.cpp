/*
 * Lets the player change costume on a 3D model, with a second mode for picking camera views. Both
 * modes share one list: Refill fills it with owned costumes or with camera views, depending on the
 * mode. Update runs a four-step sequence, where step 0 takes input in Browse and steps 1 to 3 play
 * the change animation, swap the costume and close again. List callbacks raise flags that Browse
 * reads and clears on a later pass. Enter must have run before Update or Draw, since both use the
 * objects it creates.
 */
#include "scene/hideout/HideoutMenuChangeClothes.h"

#include <cstdio>
#include <string>

#include "common/bytes/Bytes.h"
#include "host/CityState.h"
#include "host/GameData.h"
#include "host/Graphics.h"
#include "host/GuideOverlay.h"
#include "host/ItemStore.h"
#include "host/Layout.h"
#include "host/ListBox.h"
#include "host/MessageWindow.h"
#include "host/ModelViewer.h"
#include "host/Pad.h"
#include "host/TabWindow.h"
#include "host/Trace.h"
#include "scene/common/StaticInit.h"
#include "scene/common/menu/MenuResourceManager.h"
#include "scene/hideout/HideoutMenuController.h"

OVERLAY_STATIC_INIT_PLAIN()

constexpr uint32_t HideoutMenuChangeClothes::kPoseMotions[5];
// Before C++17, static constexpr arrays need these definitions, because ShowOnlyIcon receives
// their addresses.
constexpr int HideoutMenuChangeClothes::kChangeIconIds[kIcons];
constexpr int HideoutMenuChangeClothes::kWornIconIds[kIcons];

namespace {
constexpr uint32_t kLoopAnim = 0xD5E8EE20u;
constexpr uint32_t kOpenAnim = 0xF4BCB5A3u;
constexpr uint32_t kCloseAnim = 0x007A8562u;
constexpr int kCameraViews = 4;
constexpr uint32_t kCameraButtonA = 0x100000u;
constexpr uint32_t kCameraButtonB = 0x108000u;
const char* const kCameraLabels[kCameraViews] = {"ACL_16801", "ACL_16802", "ACL_16803", "ACL_16804"};

// The stick alone, not the direction buttons.
bool Stick(uint32_t direction) { return Pad::IsHeldWithStick(direction) && !Pad::IsHeld(direction); }
constexpr size_t kTitleChars = 127;
}  // namespace

// Leave nulls each pointer it deletes, so running it again here after an earlier Leave does
// nothing more.
HideoutMenuChangeClothes::~HideoutMenuChangeClothes() { Leave(); }

// A clothes record holds the costume at byte 0, the name text at 4, the description text at 8 and
// the required item at 12. An index outside the table gives -1 here.
int HideoutMenuChangeClothes::RecordCostume(int i) const {
    return i >= 0 && i < recordCount ? ReadS32LE(records + kRecordSize * size_t(i)) : -1;
}
uint32_t HideoutMenuChangeClothes::RecordName(int i) const {
    return i >= 0 && i < recordCount ? ReadU32LE(records + kRecordSize * size_t(i) + 4) : 0;
}

// The table is read first because BuildList fills rows from it, and the layout must be loaded
// before its nodes are fetched. The cursor argument is ignored; the list starts at row 0.
void HideoutMenuChangeClothes::Enter(uint8_t) {
    controller->ShowBackground(0);
    camera = new ViewerCamera;
    camera->Init();
    camera->SetViewport(140, 0, 480, 272);
    camera->flag = 1;
    const Vector3 direction = {0.57735f, 0.57735f, 0.57735f};
    light.SetNumber(0, 6);
    light.SetDirection(&direction);
    light.SetColours(ColorFromArgb(0xFFFFFFFFu), ColorFromArgb(0xFF808080u), ColorFromArgb(0xFFFFFFFFu));

    MenuResourceManager* resources = MenuResourceManager::GetInstance();
    records = resources->FindTable(kClothesTable, kRecordSize, &recordCount);
    BuildList();

    const int costume = CityState::GetCostume(CityStatePtr);
    model = new ViewerModel;
    model->Init(resources->GetMotions(), resources);
    // The model gets the low byte of the stored costume, so 0x10B would pass 0x0B. FindIcon below
    // gets the full value.
    model->SetCostume(costume & 0xFF);

    layout = new CSE;
    resources->LoadLayout(layout, kLayout);
    changeNode = layout->GetNodeAt(0);
    wornNode = layout->GetNodeAt(1);
    wornNode->PlayAnimation(kLoopAnim);
    chosenIcon = FindIcon(costume);
    ShowOnlyIcon(wornNode, kWornIconIds, chosenIcon);
}

void HideoutMenuChangeClothes::ShowOnlyIcon(CSENode* node, const int* ids, int icon) {
    for (int i = 0; i < kIcons; ++i) node->FindChild(ids[i])->SetVisible(i == icon ? 0 : 1);
}

// Builds the frame, the list and its single tab. The callbacks get this menu as context, so the
// list may not outlive it; Leave deletes the list.
void HideoutMenuChangeClothes::BuildList() {
    uint32_t size = 0;
    const uint8_t* definition = MenuResourceManager::GetInstance()->FindSetting(kFrame, &size);
    frame.Load(definition, size);
    metrics = frame.GetMetrics();
    list = new ListBox;
    list->Init();
    frame.AttachList(list, 1, 1);
    // The one flag byte the frame set: cleared, the cursor rests on the worn
    // costume's row too (it is not enabled).
    ListBoxLayout setup = *list->GetLayout();
    setup.SetByte(ListBoxLayout::kSkipDisabled, 0);
    // The layout was copied and changed, so it has to be handed back to take effect.
    list->Setup(&setup);
    list->SetDecideCallback(&OnListDecide, this);
    list->SetCancelCallback(&OnListCancel, this);
    list->SetCursorCallback(&OnCursor, this);
    frame.Prepare();
    TabWindow* tabs = GetTabWindow();
    // The caption is the name text of record 0; an empty table gives an empty caption.
    tabs->AddTab(recordCount > 0 ? MessageTable::GetText(RecordName(0)) : "", list);
    tabs->SelectTab(0, 0);
    // Subtracts the measured tab from metrics[4]: 300 with a measure of 80 gives an offset of 220.
    tabs->SetTabOffset(metrics[4] - tabs->MeasureTab(frame.GetBody()->width));
    Refill();
    frame.Open(0, 0);
}

// Rebuilds the rows for the current mode, so callers change mode before calling it.
void HideoutMenuChangeClothes::Refill() {
    ListBoxItems* items = list->GetItems();
    items->Clear();
    if (mode == 0) {
        const int worn = CityState::GetCostume(CityStatePtr);
        for (int i = 0; i < recordCount; ++i) {
            // Costumes whose item is not in the store get no row, so row numbers and record
            // indexes can differ. With records 0, 2 and 5 owned, rows 0, 1 and 2 carry the values
            // 0, 2 and 5.
            if (!ItemStore::Has(ItemStorePtr, ReadS32LE(records + kRecordSize * size_t(i) + 12))) continue;
            ListBoxItem* item = items->AddEmptyItem();
            item->SetText(MessageTable::GetText(RecordName(i)));
            item->SetValue(i);
            if (RecordCostume(i) == worn) {
                ShowWornTitle(i);
                item->SetEnabled(0);
            }
        }
    } else {
        for (int i = 0; i < kCameraViews; ++i) {
            ListBoxItem* item = items->AddEmptyItem();
            item->SetText(MessageTable::GetTextByLabel(kCameraLabels[i]));
            item->SetValue(i);
        }
    }
    list->SetCursor(0);
}

// Puts the record's name into the title text, then cuts the result to 127 bytes.
void HideoutMenuChangeClothes::ShowWornTitle(int record) {
    const char* name[1] = {MessageTable::GetText(RecordName(record))};
    const std::string title = FormatText(MessageTable::GetTextByLabel("ACL_16819"), name, 1);
    GetTabWindow()->SetTitle(title.substr(0, kTitleChars).c_str());
}

// A negative value stands for the first row, and an empty list leaves the text alone. In camera
// mode nothing is written, which keeps the help text SetupGuide put in the same part.
void HideoutMenuChangeClothes::ShowDescription(int value) {
    if (mode != 0) return;
    if (value < 0) {
        ListBoxItem* first = list ? list->GetItems()->At(0) : nullptr;
        if (!first) return;
        value = first->GetValue();
    }
    if (value >= recordCount) return;
    GetGuideOverlay()->SetPartText(0, MessageTable::GetText(ReadU32LE(records + kRecordSize * size_t(value) + 8)));
}

void HideoutMenuChangeClothes::OnCursor(void* context, ListBox*, ListBoxItem* item) {
    static_cast<HideoutMenuChangeClothes*>(context)->ShowDescription(item ? item->GetValue() : -1);
}

// The record index doubles as the icon index, so just the first kIcons records are searched.
// Costume 11 falls back to icon 1 when it is not among them; other unmatched costumes give -1.
int HideoutMenuChangeClothes::FindIcon(int costume) const {
    for (int i = 0; i < kIcons && i < recordCount; ++i)
        if (RecordCostume(i) == costume) return i;
    return costume == 11 ? 1 : -1;
}

// Values 0 to 4 name a pose; 5 or more asks for the next one in the cycle. The cycle runs 1, 2, 3,
// 4 and back to 1, leaving out pose 0, the resting pose Browse returns to when a motion ends.
void HideoutMenuChangeClothes::PlayPose(int p) {
    if (p >= 5) {
        poseCycle = uint8_t(poseCycle >= 4 ? 1 : poseCycle + 1);
        pose = poseCycle;
        model->PlayMotion(kPoseMotions[pose], 0, 1);
        return;
    }
    // Asking for the current pose must not restart its motion.
    if (p == pose) return;
    pose = uint8_t(p);
    model->PlayMotion(kPoseMotions[pose], p == 0 ? 1 : 0, 1);
}

// Handles input while no change is running. The order matters: leaving comes first, then the pose
// and stick controls, then a decided row, then the mode switches.
void HideoutMenuChangeClothes::Browse(float dt) {
    if (frame.IsReady() && frame.cancelled && mode == 0) {
        controller->OpenMenu(HideoutMenuId::kTop);
        controller->RequestPop();
        return;
    }
    // Until the tab window is ready nothing below runs, so a raised decide or cancel flag waits.
    if (!GetTabWindow()->IsReady()) return;
    if (mode == 0) {
        if (Pad::AnyInput())
            idleTimer = 0.0f;
        else
            idleTimer += dt;
        // An ended motion wins over SQUARE in the same frame: the model goes back to pose 0 and
        // does not step on to the next.
        const bool ended = model->motionEnded != 0;
        if (Pad::IsPressed(kPadSquare) || ended || (pose == 0 && idleTimer > kIdlePoseSeconds)) {
            idleTimer = 0.0f;
            PlayPose(ended ? 0 : 5);
        }
    }
    // In camera mode, holding SQUARE moves the stick's up and down from the camera's second axis
    // to its third. In costume mode, holding it suspends stick movement.
    const bool square = Pad::IsHeld(kPadSquare);
    if (mode == 1 && square) {
        if (Stick(kPadUp)) camera->Move(0, 0, -20, dt);
        if (Stick(kPadDown)) camera->Move(0, 0, 20, dt);
    }
    if (!square) {
        if (Stick(kPadUp)) camera->Move(0, 10, 0, dt);
        if (Stick(kPadDown)) camera->Move(0, -10, 0, dt);
        if (Stick(kPadRight)) model->Rotate(0, 3 * dt, 0);
        if (Stick(kPadLeft)) model->Rotate(0, -3 * dt, 0);
    }
    if (decided) {
        // Cleared before the row is handled, so one decision is acted on once.
        decided = 0;
        frame.Confirm();
        ListBoxItem* item = list->GetSelectedItem();
        if (mode == 0 && item) {
            const int costume = RecordCostume(item->GetValue());
            // The cursor may rest on the worn costume's row, so deciding on it has to be harmless:
            // no animation starts.
            if (costume != CityState::GetCostume(CityStatePtr)) {
                chosenIcon = FindIcon(costume);
                ShowOnlyIcon(changeNode, kChangeIconIds, chosenIcon);
                // The list stays inactive until step 3 ends, because step 1 still reads the
                // selected item and cursor row to learn what was picked.
                list->SetActive(0);
                changeNode->PlayAnimation(kOpenAnim);
                step = 1;
                return;
            }
        } else if (mode == 1) {
            // The row number is the preset number, so the order of kCameraLabels must match the
            // presets.
            camera->SetPreset(list->cursorRow);
        }
    }
    if (mode == 0 && Pad::IsPressed(kPadSelect)) {
        // Set before Refill and SetupGuide, which both choose their contents by mode.
        mode = 1;
        Refill();
        SetupGuide();
        PlayPose(0);
        PlayHideoutSound(HideoutSound::kDecide);
    }
    // Computed before the cancel below can return the mode to 0. The frame's own cancel therefore
    // stays off for the rest of this update when the player backs out of camera mode.
    frame.cancelEnable = mode == 0 && step == 0;
    // In costume mode the flag is dropped, since leaving the menu goes through frame.cancelled
    // above.
    if (cancelled) {
        cancelled = 0;
        if (mode == 1) {
            mode = 0;
            Refill();
            SetupGuide();
            camera->SetPreset(0);
        }
    }
}

void HideoutMenuChangeClothes::Update(float dt) {
    // Off by default each frame; Browse alone turns it on, so the frame's cancel is disabled
    // throughout steps 1 to 3.
    frame.cancelEnable = 0;
    switch (step) {
        case 0:
            Browse(dt);
            break;
        case 1:
            // Keeps counting through steps 1 and 2, so the time of the opening animation is part
            // of the hold: 0.4 seconds spent here leaves that much less to wait in step 2.
            idleTimer += dt;
            if (changeNode->IsAnimationFinished()) {
                ListBoxItem* item = list->GetSelectedItem();
                const int record = item ? item->GetValue() : 0;
                const int costume = RecordCostume(record);
                // The model and the city state change together, once the opening animation has
                // finished. Until then both keep the old costume.
                model->SetCostume(costume);
                CityState::SetCostume(CityStatePtr, costume);
                HostTrace::Event("Hideout::CostumeChanged", costume);
                ShowWornTitle(record);
                ListBoxItems* items = list->GetItems();
                // Enables the previously worn row again and disables the new one without a refill,
                // which would move the cursor to row 0.
                for (int r = 0; r < items->Count(); ++r) items->At(r)->SetEnabled(r != list->cursorRow);
                changeNode->PlayAnimation(kLoopAnim);
                step = 2;
                // Waits until now so the worn icon changes along with the costume; chosenIcon was
                // set when the row was decided.
                ShowOnlyIcon(wornNode, kWornIconIds, chosenIcon);
            }
            break;
        case 2:
            idleTimer += dt;
            // Both conditions must hold: a model that is ready early still waits out the hold
            // time, and a slow one extends it.
            if (idleTimer > kChangeHoldSeconds && model->IsReady()) {
                changeNode->PlayAnimation(kCloseAnim);
                step = 3;
            }
            break;
        case 3:
            if (changeNode->IsAnimationFinished()) {
                // Without the reset, the time gathered during the change could trigger an idle
                // pose as soon as Browse runs again.
                idleTimer = 0.0f;
                list->SetActive(1);
                step = 0;
            }
            break;
        default:
            break;
    }
    // Runs after the step code so that the frame sees the cancelEnable chosen in this same update.
    frame.Update(dt);
    camera->Update(dt);
    model->Update(dt);
    layout->Update(dt);
}

// Draws the lit model first and the tab, list and icons over it. The scissor is switched off in
// between, or those would be cut to the model's rectangle.
void HideoutMenuChangeClothes::Draw() {
    light.Apply();
    Graphics::EnableState(Graphics::kLighting);
    Graphics::EnableState(Graphics::kLight0);
    Graphics::EnableState(Graphics::kDepthTest);
    // The model is cut to the frame's rectangle.
    Graphics::SetScissor(metrics[0], metrics[1], metrics[2], metrics[3]);
    Graphics::EnableState(Graphics::kScissorTest);
    camera->BeginDraw();
    model->Draw();
    camera->EndDraw();
    Graphics::DisableState(Graphics::kScissorTest);
    GetTabWindow()->Draw();
    list->Draw();
    wornNode->Draw();
    // The change node is drawn during steps 1 to 3 alone; the worn node is drawn in each step.
    if (step != 0) changeNode->Draw();
    // Takes metrics[10] off twice, once for each side: 200 with a metrics[10] of 8 passes 184.
    DrawPanelFrame(frame.ToDrawX(metrics[7]), frame.ToDrawY(metrics[8]), metrics[10], metrics[9] - 2 * metrics[10],
                   frame.GetTextColor());
}

// Runs again at each mode switch. The base parts and caption are set the first time, while the
// buttons are rebuilt on each call because they differ by mode.
void HideoutMenuChangeClothes::SetupGuide() {
    GuideOverlay* guide = GetGuideOverlay();
    if (!guideSetUp) {
        guideSetUp = 1;
        ResetGuideParts();
        guide->SetPartText(6, MessageTable::GetTextByLabel("AHI_0001"));
    }
    guide->ClearButtons();
    guide->AddButton(kPadCross, 1);
    guide->AddButton(kPadCircle, 0);
    if (mode == 0) {
        guide->AddButton(kPadSquare, 49);
        guide->AddButton(kPadSelect, 48);
    } else {
        guide->AddButton(kCameraButtonA, 44);
        guide->AddButton(kCameraButtonB, 4);
        guide->SetPartText(0, MessageTable::GetTextByLabel("ACL_16805"));
    }
    // Returns at once in camera mode, so the text set just above stays; in costume mode it shows
    // the first row's description.
    ShowDescription(-1);
}

// Each object is terminated before it is deleted, and its pointer is nulled so a repeated call
// skips it. The changeNode and wornNode pointers came from the layout and must not be used after
// this.
void HideoutMenuChangeClothes::Leave() {
    delete layout;
    layout = nullptr;
    if (model) {
        model->Term();
        delete model;
        model = nullptr;
    }
    if (camera) {
        camera->Term();
        delete camera;
        camera = nullptr;
    }
    if (list) {
        list->Term();
        delete list;
        list = nullptr;
        // The tab was added with a pointer to this list, so the shared tab window is reset along
        // with it.
        GetTabWindow()->Reset();
    }
}
