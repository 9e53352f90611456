/*
 * Runs three short list menus on one shared state machine: intro, choose, decided, outro, leave.
 * The base class takes the leader's record into leader_, reads the cursor from the list or, on a
 * follower, from that record, and keeps the own row and phase in own_, which is sent at the end of
 * each update. The derived pages supply the rows, the texts and the hand-over of the result. Open
 * has to come before Update, since it builds the list and the record that Update works on.
 */
#include "scene/net/SceneNetModeChoice.h"

#include <cstdio>
#include <cstring>

#include "host/Adhoc.h"
#include "host/AdhocLobby.h"
#include "host/GameData.h"
#include "host/GuideOverlay.h"
#include "host/MenuPage.h"
#include "host/MessageWindow.h"
#include "host/NetMode.h"
#include "host/NetState.h"
#include "host/SceneManager.h"
#include "host/Sound.h"
#include "host/TabWindow.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_SOUND()

namespace {
constexpr uint32_t kChoiceDecideSound = 0xBCC3DE48u;
constexpr uint32_t kCursorSound = 0x1BA05DC6u;
constexpr uint32_t kCircle = 0x2000u;
constexpr uint32_t kCross = 0x4000u;
constexpr int kStageFrame = 516;

int NetworkModeKind() { return NetStatePtr ? NetStatePtr->S32(NetState::kCurrentModeWord) : 0; }

enum ChoiceState { kChoiceIntro = 1, kChoose = 2, kDecided = 3, kChoiceOutro = 4, kChoiceLeave = 5 };
}  // namespace

NetChoiceScreen::NetChoiceScreen(uint32_t kind, int x, int y, int rows, int panelWidth, int panelHeight)
    : x_(x), y_(y), rows_(rows), panelWidth_(panelWidth), panelHeight_(panelHeight) {
    recordKind_ = kind;
}

NetChoiceScreen::~NetChoiceScreen() {}

bool NetChoiceScreen::IsFollower() { return InNetworkMode() && !NetLink::IsLeader(); }

void NetChoiceScreen::AddRow(const char* label, int value) {
    ListBoxItem* item = list_.GetItems()->AddEmptyItem();
    item->SetValue(value);
    item->GetCells()->At(0)->SetText(MessageTable::GetTextByLabel(label));
}

// Keeps the pointer, not a copy, so the label has to outlive the page; the callers here pass
// string literals.
void NetChoiceScreen::ShowHelp(const char* label) {
    help_ = label;
    GetGuideOverlay()->SetPartText(0, MessageTable::GetTextByLabel(label));
}

void NetChoiceScreen::Open(const void* layoutData, const void* layoutTextures, const void*) {
    OpenLayouts(layoutData, layoutTextures, LayoutEntry());
    list_.Init();
    list_.SetActive(1);
    list_.SetVisible(1);
    list_.SetX(x_);
    list_.SetY(y_);
    list_.SetWidth(ListWidth());
    ListBoxLayout layout;
    layout.SetWords(0, {3, rows_, 16, 8, RowWord4(), 8});
    layout.SetWord(8, 0);
    if (InNetworkMode()) layout.SetByte(46, 0);
    list_.Setup(&layout);
    ListBoxColumn* column = list_.GetColumns()->AddColumn(0, ListWidth());
    if (CentredColumn()) column->SetAlign(1);
    BuildRows();
    AttachListHandlers(&list_, this);
    NetRecord::Init(own_, NetRecord::kSize, recordKind_, NetRecord::kPhaseChoosing);
    NetRecord::SetWord(leader_, NetRecord::kChoice, 0);
    ChangeState(kChoiceIntro, 0, 0);
    openFlag_ = 1;
    StartExchange(NetRecord::kSize);
}

void NetChoiceScreen::Close() {
    list_.Term();
    CloseLayouts();
}

// Takes over a leader's record only when its stamp differs from the one held, so a repeated record
// changes nothing. The copy reads NetRecord::kSize bytes, so the record has to be at least that
// long.
void NetChoiceScreen::OnReceive(const uint8_t* record) {
    if (!IsLeaderChoice(record)) return;
    if (NetRecord::Word(record, NetRecord::kStamp) == NetRecord::Word(leader_, NetRecord::kStamp)) return;
    std::memcpy(leader_, record, NetRecord::kSize);
}

// Makes `row` the current row and writes it into the own record, which is how followers learn the
// leader's cursor. An unchanged row returns early unless `force` is set. In a list of 6 rows, 9
// becomes 5 and -1 becomes 0.
void NetChoiceScreen::SetCursor(int row, bool force) {
    // The row may be the leader's word from the peer: only rows of the list.
    const int count = list_.GetItems()->Count();
    if (row < 0 || count == 0) row = 0;
    if (count > 0 && row >= count) row = count - 1;
    if (row == cursorRow && !force) return;
    cursorRow = row;
    EncodeChoice(own_, row);
    if (NetLink::IsLeader()) {
        if (const char* help = LeaderHelp(row)) ShowHelp(help);
    } else {
        list_.SetCursor(row);
        if (!force) GetSePlayer()->PlayByKey(kCursorSound);
    }
    OnCursor(row);
}

void NetChoiceScreen::OnEnterState(int state) {
    GuideOverlay* guide = GetGuideOverlay();
    guide->Reset(0);
    guide->SetPartVisible(8, 6, 11);
    switch (state) {
        case kChoiceIntro:
            guide->SetPartText(6, MessageTable::GetTextByLabel(Caption()));
            list_.SetActive(0);
            break;
        case kChoose:
            list_.SetActive(1);
            // In network mode the leader may decide but not cancel, so it gets the circle button
            // alone; a follower gets no button and a locked list.
            if (InNetworkMode()) {
                if (NetLink::IsLeader()) {
                    guide->AddButton(kCircle, 0);
                    if (const char* help = LeaderHelp(0)) ShowHelp(help);
                } else {
                    ShowHelp(FollowerHelp());
                    list_.locked = 1;
                }
                StartCountdown(kCountdownSeconds);
            } else {
                guide->AddButton(kCircle, 0);
                guide->AddButton(kCross, 1);
                if (const char* help = LeaderHelp(0)) ShowHelp(help);
            }
            // Forced, because cursorRow may already be 0 while the record and OnCursor still have
            // to be brought to the first row.
            SetCursor(0, true);
            chose_ = 0;
            break;
        case kDecided:
            // A follower closes its list when it reads this phase in the leader's record, and
            // kDecided then waits for the phase barrier.
            if (InNetworkMode())
                SetPhase(own_, NetRecord::kPhaseDecided, 0, NetRecord::kPhaseDecided, 15, 1);
            break;
        case kChoiceLeave:
            // After a cancel chose_ is still 0 and nothing is handed over. Followers set chose_
            // too, so they store the result on their own machine.
            if (chose_) HandOver();
            break;
        default:
            break;
    }
    pageState = state;
}

// With `byCountdown` no decision came from the list, so its decided look and the sound are started
// here.
void NetChoiceScreen::Decide(bool byCountdown) {
    ChangeState(kDecided, 15, 0);
    chose_ = 1;
    list_.locked = 1;
    if (byCountdown) {
        list_.ShowDecided();
        GetSePlayer()->PlayByKey(kChoiceDecideSound);
    }
}

void NetChoiceScreen::Step(float dt) {
    switch (pageState) {
        case kChoiceIntro:
            if (IntroDone()) ChangeState(kChoose, 0, 0);
            break;
        case kChoose:
            Tick(dt);
            if (IsFollower()) {
                // The row is taken before the phase is looked at, so a record that brings both a
                // last cursor move and the decision closes the list on the right row. A follower's
                // own countdown decides nothing.
                SetCursor(DecodeChoice(NetRecord::Word(leader_, NetRecord::kChoice)), false);
                if (NetRecord::Word(leader_, NetRecord::kPhase) == NetRecord::kPhaseDecided) {
                    list_.ShowDecided();
                    ChangeState(kDecided, 15, 0);
                    chose_ = 1;
                }
                break;
            }
            // A follower whose link has gone on alone takes its own input.
            list_.locked = 0;
            if (!CursorBeforeCancel()) {
                // A cancel leaves outside network mode; in network mode it is no
                // choice, and the countdown still decides on that frame.
                if (ListCancelled() && !InNetworkMode()) {
                    ChangeState(kChoiceOutro, 0, 0);
                    break;
                }
                SetCursor(ListCursorRow(), false);
            } else {
                // The cursor is taken first; a cancel frame decides nothing.
                SetCursor(ListCursorRow(), false);
                if (ListCancelled()) {
                    if (!InNetworkMode()) ChangeState(kChoiceOutro, 0, 0);
                    break;
                }
            }
            // If the player decides on the very frame the countdown ends, ListDecided() is true
            // and Decide gets false: it counts as the player's decision.
            if (ListDecided() || IsCountdownOver()) Decide(!ListDecided());
            break;
        case kDecided:
            if (!InNetworkMode() || GetNetPhaseSync()->reached) ChangeState(kChoiceOutro, 0, 0);
            break;
        case kChoiceOutro:
            ChangeState(kChoiceLeave, OutroDelay(), 0);
            break;
        default:
            break;
    }
}

// Receiving comes first and sending last, so Step works with the newest leader record and the row
// it sets goes out in the same update. The list's flags are cleared only after Step has read them.
// While the scene is changing, the list is inactive and no step runs.
int NetChoiceScreen::Update(float dt) {
    ReceiveRecords(NetRecord::kSize);
    list_.Update(dt);
    MenuPage::Update(dt);
    if (GetSceneManager()->IsChanging())
        list_.SetActive(0);
    else if (!IsBusy())
        Step(dt);
    ClearListFlags();
    Common()->Update(dt);
    GetGuideOverlay()->Update(dt);
    SendRecord(own_, NetRecord::kSize);
    return pageState == kChoiceLeave ? 8 : 0;
}

void NetChoiceScreen::Draw() {
    Common()->Draw();
    // The panel starts 12 left of the list, so a width of 264 leaves 12 on the right of a 240 wide
    // list as well.
    DrawTabPanel(list_.X() - 12, list_.Y() - 8, panelWidth_, panelHeight_);
    list_.Draw();
    ShowCountdown();
    GetGuideOverlay()->Draw();
}

// --- limit ---

SceneNetModeLimit::SceneNetModeLimit() : NetChoiceScreen(19, 120, 56, 6, 264, 152) {}

const char* SceneNetModeLimit::Caption() const { return NetworkModeKind() == 257 ? "YC0_0045" : "YC0_0046"; }

void SceneNetModeLimit::BuildRows() {
    static const char* const kRows[] = {"YD1_0004", "YD1_0005", "YD1_0006", "YD1_0007", "YD1_0008", "YD1_0009"};
    for (int i = 0; i < 6; ++i) AddRow(kRows[i], i);
}

const char* SceneNetModeLimit::LeaderHelp(int row) const {
    static const char* const kHelp[] = {"YB0_0051", "YB0_0052", "YB0_0053", "YB0_0054", "YB0_0055", "YB0_0056"};
    return row >= 0 && row < 6 ? kHelp[row] : nullptr;
}

void SceneNetModeLimit::HandOver() { NetState::SetLimit(NetStatePtr, cursorRow); }

// --- city ---

SceneNetModeSelectCity::SceneNetModeSelectCity() : NetChoiceScreen(15, 120, 112, 2, 264, 56) {}

void SceneNetModeSelectCity::BuildRows() {
    AddRow("YD1_0011", 0);
    AddRow("YD1_0012", 1);
}

// While the scene is already changing, nothing is stored and the flow does not move on.
void SceneNetModeSelectCity::HandOver() {
    if (GetSceneManager()->IsChanging()) return;
    NetModeFlow::CityChosen(cursorRow);
    NetModeFlow::Advance();
}

// --- stage ---

namespace {
// Offered in the smaller set (network state word +456 = 4), and each stage's value.
const uint8_t kSmallerSet[SceneNetModeStage::kStages] = {1, 0, 0, 0, 1, 1, 1, 0, 1, 1, 0, 1,
                                                         1, 0, 1, 1, 0, 1, 1, 0, 1, 1, 0, 0};
// Indexed by stage index, in the same order as kSmallerSet. Index and value part ways from index 9
// on, which stands for 10; index 23 stands for 35.
const int kStageValues[SceneNetModeStage::kStages] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  10, 11, 12,
                                                      17, 20, 21, 22, 23, 24, 25, 26, 27, 28, 31, 35};
}  // namespace

SceneNetModeStage::SceneNetModeStage() : NetChoiceScreen(17, 0, 0, 7, 244, 184) {}

const char* SceneNetModeStage::Caption() const {
    const int mode = NetworkModeKind();
    return mode == 257 ? "YC0_0014" : (mode == 258 ? "YC0_0019" : "YC0_0011");
}

bool SceneNetModeStage::Offered(int set, int index) {
    if (index < 0 || index >= kStages) return false;
    return set == 1 ? kSmallerSet[index] != 0 : true;
}

int SceneNetModeStage::StageValue(int index) { return index >= 0 && index < kStages ? kStageValues[index] : -1; }

void SceneNetModeStage::Open(const void* layoutData, const void* layoutTextures, const void* motions) {
    // Has to be set before the base Open, which calls BuildRows, and that already filters by
    // stageSet_.
    stageSet_ = NetStatePtr && NetStatePtr->S32(NetState::kStageSetWord) == 4 ? 1 : 0;
    NetChoiceScreen::Open(layoutData, layoutTextures, motions);
}

// Each row keeps its stage index as its value. In the smaller set row 1 holds index 4 and shows
// text number 5, so a row must not be used as a stage index.
void SceneNetModeStage::BuildRows() {
    char label[kLabelRoom];
    for (int i = 0; i < kStages; ++i) {
        if (!Offered(stageSet_, i)) continue;
        AddRow(NumberedLabel(label, "YG0", TextNumber(i)), i);
    }
}

// Runs ahead of the base class, whose forced SetCursor on entering the choosing state calls
// OnCursor and replaces the 0 set here by the selected row's value. During the intro, -1 keeps
// Update from highlighting a part.
void SceneNetModeStage::OnEnterState(int state) {
    if (state == 1) {
        chosenStage_ = -1;
        Layout()->PlayAnimationById(kStageFrame, NetPageAnim::kFrameIn);
        GetTabWindow()->SetFrame(6, 0, 0, 244, 184, 0, 3);
    }
    if (state == 2) {
        chosenStage_ = 0;
        Layout()->PlayAnimationById(kStageFrame, NetPageAnim::kFrameShown);
    }
    NetChoiceScreen::OnEnterState(state);
}

bool SceneNetModeStage::IntroDone() { return IsPartStopped(Layout(), kStageFrame); }

int SceneNetModeStage::Update(float dt) {
    const int next = NetChoiceScreen::Update(dt);
    Layout()->Update(dt);
    if (chosenStage_ >= 0) HighlightPart(Layout(), chosenStage_);
    GetTabWindow()->Update(dt);
    return next;
}

// Stands in for the base Draw: the list is placed 12 inside the tab window each time, which
// overrides the 0, 0 given to the constructor.
void SceneNetModeStage::Draw() {
    TabWindow* tab = GetTabWindow();
    Common()->Draw();
    Layout()->Draw();
    DrawTabPanel(tab->GetX(), tab->GetY(), panelWidth_, panelHeight_);
    list_.SetX(tab->GetX() + 12);
    list_.SetY(tab->GetY() + 12);
    list_.Draw();
    ShowCountdown();
    GetGuideOverlay()->Draw();
}

// Reads the list's selected item and not the row, so the list's cursor has to be in place already;
// SetCursor moves it first on a follower. Text numbers skip 14: stage index 13 has number 15 and
// previews 45 and 75.
void SceneNetModeStage::OnCursor(int) {
    ListBoxItem* item = list_.GetSelectedItem();
    if (!item) return;
    chosenStage_ = item->GetValue();
    const int n = TextNumber(chosenStage_);
    std::snprintf(preview_[0], sizeof preview_[0], "YG0_%04d", n + 30);
    std::snprintf(preview_[1], sizeof preview_[1], "YG0_%04d", n + 60);
    SetPartLabelText(393, preview_[0]);
    SetPartLabelText(463, preview_[1]);
}

void SceneNetModeStage::HandOver() {
    const int value = StageValue(chosenStage_);
    if (value >= 0 && NetStatePtr) NetStatePtr->SetS32(NetState::kStageValueWord, value);
}
