/*
 * Shows the entries of the network board in a list, the details of the one under the cursor, and a
 * question before one is accepted or the page is left. Open turns the board's kind into mode_, and
 * the rows, headers, details and question depend on it. The state goes from the intro to the list,
 * then back and forth between list and question until the first answer leads to the outro and out.
 * The cursor follows this machine's own list, on the leader and the others alike.
 */
#include "scene/net/SceneNetModeInformant.h"

#include <algorithm>
#include <cstdio>

#include "common/bytes/Bytes.h"
#include "host/AdhocLobby.h"
#include "host/GuideOverlay.h"
#include "host/MessageWindow.h"
#include "host/TextCodes.h"
#include "host/NetBoard.h"
#include "host/NetMissions.h"
#include "host/NetState.h"
#include "host/Pad.h"
#include "host/TabWindow.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_SOUND()

namespace {
constexpr uint32_t kFirstChoice = 0x106EC83Fu;
constexpr uint32_t kSecondChoice = 0x106EC83Eu;

enum InformantState { kInformantIntro = 1, kList = 2, kQuestion = 3, kInformantOutro = 4, kInformantLeave = 5 };

}  // namespace

SceneNetModeInformant::SceneNetModeInformant() {}
SceneNetModeInformant::~SceneNetModeInformant() {}

// Null for a row outside the list, for a missing board and after Close; the callers test the
// result and not the row. The pointer leads into the board itself and is not a copy, so the board
// has to stay in place while the page is open.
const uint8_t* SceneNetModeInformant::Entry(int row) const {
    if (!entries_ || row < 0 || uint32_t(row) >= count_) return nullptr;
    return entries_ + size_t(row) * NetBoard::kEntrySize;
}

void SceneNetModeInformant::Open(const void* layoutData, const void* layoutTextures, const void*) {
    OpenLayouts(layoutData, layoutTextures, "60_04_mission");
    const uint8_t* board = NetBoard::Get();
    entries_ = board ? board + NetBoard::kEntries : nullptr;
    // The count read from the board is limited to kMaxEntries, so a larger number there adds no
    // rows beyond that.
    count_ = board ? std::min(ReadU32LE(board + NetBoard::kCount), NetBoard::kMaxEntries) : 0;
    level_ = board ? board[NetBoard::kCurrent] : 0;
    const uint32_t kind = board ? ReadU32LE(board + NetBoard::kKind) : 0;
    // Has to be known before BuildList and ShowHeaders, which choose their texts by it.
    mode_ = kind == 2 ? 1 : (kind == 3 ? 2 : 0);
    BuildList();
    ShowHeaders();
    ChangeState(kInformantIntro, 0, 0);
    NetRecord::Init(own_, NetRecord::kSize, 15, NetRecord::kPhaseFirst);
    openFlag_ = 1;
    keepOwnStatus_ = 1;
    reportPeerFailure_ = 0;
}

void SceneNetModeInformant::BuildList() {
    list_.Init();
    list_.SetActive(1);
    list_.SetVisible(1);
    list_.SetWidth(208);
    ListBoxLayout layout;
    layout.SetWords(0, {3, 5, 16, 8, 8, 8});
    layout.SetByte(45, (mode_ != 0 && count_ > 0 && NetLink::IsLeader()) ? 1 : 0);
    list_.Setup(&layout);
    list_.GetColumns()->AddColumn(0, 208);
    NetMissions* missions = GetNetMissions();
    for (uint32_t i = 0; i < count_; ++i) {
        const uint8_t* e = Entry(int(i));
        ListBoxItem* item = list_.GetItems()->AddEmptyItem();
        item->SetValue(int(i));
        if (mode_ == 1) {
            char16_t name[128];
            FormatMissionName(name, 128, e[14], e[12], e[13]);
            item->GetCells()->At(0)->SetText(Narrow(name, 128).c_str());
            // A mission of status 3 stays in the list with its row disabled; ShowEntry gives it a
            // fixed text where the place would be.
            item->SetEnabled(missions->GetStatus(e, level_, 0) != 3);
        } else {
            item->GetCells()->At(0)->SetText(MessageTable::GetTextByLabel(NumberedLabel("YM0", e[4]).c_str()));
        }
    }
    // An empty board still gets one blank row. It leads nowhere: Step asks for count_ > 0 before a
    // decision, and Entry(0) is null, so no details are shown.
    if (count_ == 0) {
        ListBoxItem* item = list_.GetItems()->AddEmptyItem();
        item->SetValue(0);
        item->GetCells()->At(0)->SetText(" ");
    }
    AttachListHandlers(&list_, this);
}

// Mission columns in mode 1, topic columns otherwise.
void SceneNetModeInformant::ShowHeaders() {
    if (mode_ == 1) {
        SetPartLabelText(387, "YD0_0059");
        SetPartLabelText(394, "YD0_0060");
        SetPartLabelText(399, "YD0_0061");
    } else {
        SetPartLabelText(387, "YD0_0034");
        SetPartLabelText(394, "YD0_0036");
    }
}

void SceneNetModeInformant::Close() {
    list_.Term();
    CloseLayouts();
    entries_ = nullptr;
    count_ = 0;
}

void SceneNetModeInformant::Draw() {
    TabWindow* tab = GetTabWindow();
    Common()->Draw();
    Layout()->Draw();
    DrawTabPanel(tab->GetX(), tab->GetY(), 232, 136);
    list_.SetX(tab->GetX() + 8);
    list_.SetY(tab->GetY() + 12);
    list_.Draw();
    GetGuideOverlay()->Draw();
}

// A label of `prefix` numbered by a signed entry byte: " " for a negative one.
void SceneNetModeInformant::SetPartByteLabel(int part, const char* prefix, int8_t number) {
    // The number is signed: an entry byte of 255 arrives as -1 and blanks the part.
    if (number < 0)
        SetPartText(part, " ");
    else
        SetPartLabelText(part, NumberedLabel(prefix, number).c_str());
}

void SceneNetModeInformant::OnReceive(const uint8_t* record) { GetNetMissions()->OnReceive(record, own_); }

// Fills the detail parts for one row; a row without an entry leaves the earlier texts standing.
// Modes 0 and 2 return after the topic texts, so the second half is for missions alone.
void SceneNetModeInformant::ShowEntry(int row) {
    const uint8_t* e = Entry(row);
    if (!e) return;
    SetPartLabelText(416, NumberedLabel("YD0", MissionCategoryNumber(e[9]) + 41).c_str());
    const int id = ReadU16LE(e);
    if (mode_ != 1) {
        SetPartByteLabel(401, "BU0", int8_t(e[6]));
        SetPartByteLabel(418, "BU0", int8_t(e[7]));
        SetPartByteLabel(408, "BU0", int8_t(e[8]));
        if (NetRecords::MissionMarkA(NetStatePtr, id, 2))
            SetPartLabelText(414, "YD1_0017");
        else
            SetPartText(414, " ");
        SetPartLabelText(525, NumberedLabel("YE0", e[4]).c_str());
        return;
    }
    SetPartLabelText(401, NumberedLabel("YM0", e[4]).c_str());
    uint16_t digits[32];
    FormatNumberText(digits, 32, int(ReadS32LE(e + 20)), 0, 0);
    char number[32];
    int n = 0;
    // Narrows the 16-bit digits to char and stops at 31, which leaves room for the terminator in
    // number[32].
    for (; n < 31 && digits[n]; ++n) number[n] = char(digits[n]);  // digits and a sign only
    number[n] = '\0';
    SetPartText(418, number);
    if (NetRecords::MissionMarkB(NetStatePtr, id, 2))
        SetPartLabelText(414, "YD1_0018");
    else
        SetPartText(414, " ");
    if (GetNetMissions()->GetStatus(e, level_, 0) == 3) {
        placeLabel_ = "YD1_0019";
        SetPartLabelText(425, placeLabel_.c_str());
        return;
    }
    const int kind = e[14];
    placeLabel_ = NumberedLabel("YL0", kind == 2 ? 6 : (kind == 3 ? 7 : 8));
    char16_t place[128] = {};
    FormatMissionPlace(place, 128, MissionPlaceCode(e[12], e[13]));
    // At most 128 characters, as the screen's buffer holds.
    const std::string text = FillLabel(placeLabel_.c_str(), Narrow(place, 127).c_str(), e[3], false).substr(0, 127);
    SetPartText(425, text.c_str());
}

// Update calls this every time, so an unchanged row returns at once. `force` serves the entry into
// the list, where cursorRow may already be 0 but the texts and the button still have to be set.
void SceneNetModeInformant::SetCursor(int row, bool force) {
    if (row == cursorRow && !force) return;
    cursorRow = row;
    ShowEntry(row);
    ShowAcceptButton(row);
}

// Mode 0 on the leading machine: circle only on a topic that may be chosen.
void SceneNetModeInformant::ShowAcceptButton(int row) {
    // The other modes add their circle button on entering the list. Here it depends on the row, so
    // the old button is removed first, and byte 15 of the entry then governs both the button and
    // whether the list takes a decision.
    if (mode_ != 0 || !NetLink::IsLeader()) return;
    const uint8_t* e = Entry(row);
    GuideOverlay* guide = GetGuideOverlay();
    guide->RemoveButtonByLabel(0);
    if (e && e[15]) guide->AddButton(kPadCircle, 0);
    list_.SetDecideEnabled(e && e[15]);
}

// Opens the question that fits how the list was left, and returns 0 when there is none to ask.
// AnswerQuestion goes by questionId_: 1 leaves the page, 2 to 4 accept a mission of status 0 to 2,
// and 5 chooses a topic. The entry comes from cursorRow, which must still be the decided row.
int SceneNetModeInformant::AskQuestion() {
    std::string text;
    const uint8_t* e = Entry(cursorRow);
    if (!chose_) {
        questionId_ = 1;
        text = MessageTable::GetTextByLabel("YD0_0054");
    } else if (!e) {
        return 0;
    } else if (mode_ == 1) {
        char16_t name[128];
        FormatMissionName(name, 128, e[14], e[12], e[13]);
        const int status = GetNetMissions()->GetStatus(e, level_, 1);
        // Also keeps the index into the three texts of kTexts in range.
        if (status < 0 || status >= 3) return 0;
        static const char* const kTexts[3] = {"YD0_0071", "YD0_0073", "YD0_0075"};
        questionId_ = 2 + status;
        const std::string subject = Narrow(name, 128);
        char formatted[512];
        if (status == 2) {
            // The mission in hand first, then the new one.
            char16_t current[128] = {0};
            // With no mission in hand the buffer stays empty and the text gets an empty first
            // name.
            if (const uint8_t* c = GetNetMissions()->GetCurrent()) FormatMissionName(current, 128, c[14], c[12], c[13]);
            const std::string inHand = Narrow(current, 128);
            WideSnprintf(formatted, int(sizeof formatted), MessageTable::GetTextByLabel(kTexts[status]),
                         {inHand.c_str(), subject.c_str()});
        } else {
            WideSnprintf(formatted, int(sizeof formatted), MessageTable::GetTextByLabel(kTexts[status]),
                         {subject.c_str()});
        }
        text = formatted;
    } else {
        questionId_ = 5;
        char formatted[512];
        WideSnprintf(formatted, int(sizeof formatted), MessageTable::GetTextByLabel("YD0_0053"),
                     {MessageTable::GetTextByLabel(NumberedLabel("YM0", e[4]).c_str())});
        text = formatted;
    }
    GetMessageWindow()->OpenChoice(questionId_, 0, text.c_str(), MessageTable::GetText(kFirstChoice),
                                   MessageTable::GetText(kSecondChoice), 1, 1, 1);
    return 1;
}

// Called by Step until the window is no longer busy. Choice 0 goes on to the outro, also after
// accepting an entry; any other choice returns to the list with the cursor kept. Question 1
// accepts nothing and just leaves.
void SceneNetModeInformant::AnswerQuestion() {
    MessageWindow* w = GetMessageWindow();
    if (w->IsBusy()) return;
    const int choice = w->GetChoice();
    w->Close();
    if (choice != 0) {
        ChangeState(kList, 0, 0);
        return;
    }
    const uint8_t* e = Entry(cursorRow);
    NetMissions* missions = GetNetMissions();
    // Subtracting 2 gives back the status found by AskQuestion: question 4 is status 2.
    if (e && questionId_ >= 2 && questionId_ <= 4) missions->Accept(e, level_, questionId_ - 2);
    if (e && questionId_ == 5) missions->Choose(ReadU16LE(e));
    ChangeState(kInformantOutro, 0, 0);
}

void SceneNetModeInformant::OnEnterState(int state) {
    const int from = pageState;
    switch (state) {
        case kInformantIntro: {
            GuideOverlay* guide = GetGuideOverlay();
            guide->Reset(0);
            guide->SetPartVisible(8, 6, 11);
            Layout()->PlayAnimationById(499, NetPageAnim::kFrameIn);
            Layout()->PlayAnimationById(421, NetPageAnim::kFrameIn);
            GetTabWindow()->SetFrame(6, 0, 0, 232, 136, 0, 3);
            const bool second = NetStatePtr && NetStatePtr->S32(532) != 0;
            const char* caption =
                mode_ == 1 ? (second ? "YC0_0033" : "YC0_0032") : (mode_ == 2 ? "YC0_0031" : "YC0_0030");
            guide->SetPartText(6, MessageTable::GetTextByLabel(caption));
            list_.SetActive(0);
            break;
        }
        case kList:
            // pageState still holds the old state here. Coming back from a question must not
            // replay the animations, add the buttons again or put the cursor back to row 0.
            if (from != kQuestion) {
                ++listIntros_;
                Layout()->PlayAnimationById(499, NetPageAnim::kFrameShown);
                Layout()->PlayAnimationById(421, NetPageAnim::kFrameShown);
                GuideOverlay* guide = GetGuideOverlay();
                if (mode_ == 0) {
                    guide->SetPartText(0, MessageTable::GetTextByLabel("YB0_0028"));
                } else {
                    if (count_ > 0 && NetLink::IsLeader()) guide->AddButton(kPadCircle, 0);
                    guide->SetPartText(0, MessageTable::GetTextByLabel(mode_ == 1 ? "YB0_0030" : "YB0_0029"));
                }
                guide->AddButton(kPadCross, 1);
                SetCursor(0, true);
            }
            list_.SetActive(1);
            list_.locked = 0;
            // Cleared on each return, so that a later cancel asks about leaving and not about an
            // entry.
            chose_ = 0;
            break;
        case kQuestion:
            if (AskQuestion()) {
                list_.SetActive(0);
                list_.locked = 1;
            } else {
                // No question: the list again, whole, without taking the state.
                OnEnterState(kList);
                // pageState stays at kList, as the inner call set it. Going on would store
                // kQuestion, and AnswerQuestion would read a window that was not opened for it.
                return;
            }
            break;
        case kInformantOutro:
            list_.SetActive(0);
            list_.locked = 1;
            break;
        default:
            break;
    }
    pageState = state;
}

void SceneNetModeInformant::Step() {
    switch (pageState) {
        case kInformantIntro:
            if (IsPartStopped(Layout(), 499)) ChangeState(kList, 0, 0);
            break;
        case kList:
            if (ListDecided() && count_ > 0) {
                // Tells AskQuestion that an entry was picked and not a cancel. The list is locked
                // at once because the question comes only after a delay of 20 and takes its entry
                // from cursorRow.
                chose_ = 1;
                ChangeState(kQuestion, 20, 0);
                list_.locked = 1;
            } else if (ListCancelled()) {
                ChangeState(kQuestion, 20, 0);
                list_.locked = 1;
            }
            break;
        case kQuestion:
            AnswerQuestion();
            break;
        case kInformantOutro:
            if (IsPartStopped(Layout(), 499)) ChangeState(kInformantLeave, 0, 0);
            break;
        default:
            break;
    }
}

// The cursor is taken over after the list's update and before Step, so the entry decided on is the
// one whose details are shown. This goes on while the page is busy; only Step waits. The list's
// flags are cleared once Step has had its chance to read them.
int SceneNetModeInformant::Update(float dt) {
    ReceiveRecords(NetRecord::kStatusSize);
    list_.Update(dt);
    SetCursor(ListCursorRow(), false);
    MenuPage::Update(dt);
    if (!IsBusy()) Step();
    ClearListFlags();
    Common()->Update(dt);
    Layout()->Update(dt);
    GetGuideOverlay()->Update(dt);
    GetTabWindow()->Update(dt);
    SendRecord(own_, NetRecord::kSize);
    return pageState == kInformantLeave ? 8 : 0;
}
