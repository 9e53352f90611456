/*
 * Runs the ladder page of the network menu: it shows the board's entries in a seven-row window,
 * plays out the rank change after a fight, and lets the leader pick an entry to challenge or
 * leave. Update takes in the peers' records, lets Step decide the next state and sends the own
 * record last. OnEnterState does a state's one-time work, Step polls for its end. players_ holds
 * one record per player; the other machines follow the cursor row and phase in the leader's, at
 * index 0. The challenge row and result in NetState carry a fight over to the next visit.
 */
#include "scene/net/SceneNetModeRanking.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/bytes/Bytes.h"
#include "host/Adhoc.h"
#include "host/AdhocLobby.h"
#include "host/BattleSetup.h"
#include "host/Draw2D.h"
#include "host/EditData.h"
#include "host/GameData.h"
#include "host/Graphics.h"
#include "host/GuideOverlay.h"
#include "host/ItemStore.h"
#include "host/MenuPage.h"
#include "host/MessageWindow.h"
#include "host/TextCodes.h"
#include "host/NameHash.h"
#include "host/NetBoard.h"
#include "host/NetMissions.h"
#include "host/NetMode.h"
#include "host/NetState.h"
#include "host/Pad.h"
#include "host/PlayerData.h"
#include "host/Random.h"
#include "host/SceneManager.h"
#include "host/SkillNotice.h"
#include "host/Sound.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_SOUND()

namespace {
constexpr uint32_t kRankingDecideSound = 0xBCC3DE48u;
constexpr uint32_t kRankingCancelSound = 0xC5493A16u;
constexpr uint32_t kRankingCursorSound = 0x1BA05DC6u;
constexpr uint32_t kRankingFirstChoice = 0x106EC83Fu;
constexpr uint32_t kRankingSecondChoice = 0x106EC83Eu;
constexpr int kPrizeSlots = 4;  // prize ids at 24 + 4 x index inside a 40-byte entry

// With no fight behind it the page goes from 1 straight to 7. After a fight it runs 2, 3, 4, then
// 5 only when there is a notice, then 6 and 7. State 8 belongs to the leader, who may fall back to
// 7 from it; the other machines go from 7 directly to 9. 10 and 11 follow 9 in each case.
enum RankingState {
    kRankingIntro = 1,
    kResult = 2,
    kTrail = 3,
    kApply = 4,
    kNotice = 5,
    kSync = 6,
    kRankingChoose = 7,
    kRankingQuestion = 8,
    kCommit = 9,
    kSettle = 10,
    kRankingLeave = 11
};

// Accumulates over the visits while the overlay stays loaded.
uint32_t g_seed = 0;

// The layout's parts, by window row.
constexpr int kRankParts[SceneNetModeRanking::kVisibleRows] = {110, 364, 369, 374, 379, 384, 389};
constexpr int kNameParts[SceneNetModeRanking::kVisibleRows] = {111, 365, 370, 375, 380, 385, 390};
constexpr int kCategoryParts[SceneNetModeRanking::kVisibleRows] = {112, 366, 371, 376, 381, 386, 391};
constexpr int kValueParts[SceneNetModeRanking::kVisibleRows] = {113, 367, 372, 377, 382, 387, 392};
constexpr int kMarkerNodes[SceneNetModeRanking::kVisibleRows] = {212, 229, 233, 237, 241, 245, 249};
constexpr int kFrameNodes[SceneNetModeRanking::kVisibleRows] = {109, 363, 368, 373, 378, 383, 388};
constexpr int kCursorPart = 482;
constexpr uint32_t kCursorDecided = 0xB4C23FD1u;
constexpr int kPlainMarker = 424;
constexpr int kTargetMarker = 426;
constexpr uint32_t kOwnColour = 0xFF00AAFFu;
constexpr uint32_t kRowColour = 0xFFFFFFFFu;
constexpr uint32_t kWaitingKey = 0x6FD553D4u;  // the banner while the machines settle

}  // namespace

SceneNetModeRanking::SceneNetModeRanking() {
    ClearBytes(own_, sizeof own_);
    ClearBytes(players_, sizeof players_);
}
SceneNetModeRanking::~SceneNetModeRanking() {
    // Closed pages have none left; a page never closed still frees them.
    delete banner_;
    delete trail_;
}

uint32_t SceneNetModeRanking::Seed() { return g_seed; }

// Null without a board and for an index outside 0 to count_ - 1, so callers can walk past the end
// of the list and stop on null.
const uint8_t* SceneNetModeRanking::Entry(int index) const {
    if (!entries_ || index < 0 || uint32_t(index) >= count_) return nullptr;
    return entries_ + size_t(index) * NetBoard::kEntrySize;
}

// The result indexes players_, so a number outside the table falls back to 0. Outside network mode
// it is 0 as well, which makes the player's own record the leader's record that StartBattle reads.
int SceneNetModeRanking::OwnPlayer() const {
    if (!InNetworkMode()) return 0;
    const int own = GetNetGameState()->S32(NetGameState::kOwnPlayerWord);
    return own >= 0 && own < kPlayers ? own : 0;
}

// First row the leader may challenge; rows with a higher index are open too. The ladder's rank
// counts from 1 and rows from 0: rank 5 gives row 4, and rank 0 gives -1, raised to 0.
int SceneNetModeRanking::AllowedFrom() const {
    return ClampInt(NetLadder::GetTargetRank(NetLadder::Get(), 2) - 1, 0, 20);
}

void SceneNetModeRanking::Open(const void* layoutData, const void* layoutTextures, const void*) {
    // Must come first: the notice's layout below is loaded out of layoutPack_ and with textures_.
    OpenLayouts(layoutData, layoutTextures, "60_23_ranking");
    notice_ = GetSkillNotice();
    CseRef noticeLayout(new CSE);
    constexpr uint32_t kNoticeEntry = HashNameConst("400_01_kaigan");
    noticeLayout->Load(layoutPack_.EntryData(kNoticeEntry), layoutPack_.EntrySize(kNoticeEntry), &textures_);
    notice_->SetLayout(noticeLayout);
    trail_ = new LayoutTrail;
    trail_->Init(8);
    banner_ = new NetBanner;
    banner_->Init();
    static const char* const kHeaders[] = {"YD0_0063", "YD0_0064", "YD0_0065", "YD0_0066"};
    for (int i = 0; i < 4; ++i) SetPartLabelText(358 + i, kHeaders[i]);
    board_ = NetBoard::Get();
    entries_ = board_ ? board_ + NetBoard::kEntries : nullptr;
    // The count is the save's: no more entries than the board holds.
    count_ = board_ ? std::min(ReadU32LE(board_ + NetBoard::kCount), NetBoard::kMaxEntries) : 0;
    cursor_.SetRange(int(count_), kVisibleRows, 0, 0, 0);
    // Init lays down the record's header, PrepareRecord then adds fighter and seed, and only after
    // that does the exchange start. The peers' OnReceive drops a record whose seed is still 0.
    NetRecord::Init(own_, RankingRecord::kSize, 15, NetRecord::kPhaseFirst);
    ClearBytes(players_, sizeof players_);
    PrepareRecord();
    StartExchange(RankingRecord::kSize);
    openFlag_ = 1;
    keepOwnStatus_ = 0;
    reportPeerFailure_ = 0;
    ChangeState(kRankingIntro, 0, 0);
}

void SceneNetModeRanking::Close() {
    if (banner_) banner_->Release();
    delete banner_;
    banner_ = nullptr;
    // The trail was given nodes of the layout as targets, so it is released before CloseLayouts.
    if (trail_) trail_->Release();
    delete trail_;
    trail_ = nullptr;
    if (notice_) {
        notice_->Reset();
        ReleaseSkillNotice();
        notice_ = nullptr;
    }
    CloseLayouts();
    cursor_.Clear();
    entries_ = nullptr;
    count_ = 0;
}

// The window starts at row 0 until the cursor passes its last row, then keeps the cursor there:
// index 6 gives 0, index 9 gives 3. The cursor's window row is therefore never above 6.
int SceneNetModeRanking::FirstVisible() const { return std::max(0, cursor_.index - (kVisibleRows - 1)); }

void SceneNetModeRanking::DrawRows() {
    const int first = FirstVisible();
    // A missing text shows as its label: each text keeps its own buffer.
    char nameLabel[kLabelRoom], categoryLabel[kLabelRoom];
    // The rows' two formats looked up and split once, by the first row; a
    // category's text looked up again only when a row's category changes.
    NumberText rank, value;
    char own[17];
    int shownCategory = 0;
    const char* category = nullptr;
    for (int i = 0; i < kVisibleRows; ++i) {
        const uint8_t* e = Entry(first + i);
        if (!e) break;
        uint32_t colour = kRowColour;
        const char* name;
        // An id of 0 marks the player's own place in the ladder. It has no name on the board, so
        // the name comes from the edit data, and the row gets its own colour.
        if (ReadU16LE(e) == 0) {
            colour = kOwnColour;
            char16_t player[17] = {};
            if (EditDataPtr) EditData::GetPlayerName(EditDataPtr, player, 17);
            name = Narrow(own, player, 16);
        } else {
            name = MessageTable::GetTextByLabel(NumberedLabel(nameLabel, "YM0", e[4]));
        }
        if (!rank.IsSplit()) rank.Split(MessageTable::GetTextByLabel("YD0_0069"));
        const int categoryNumber = MissionCategoryNumber(e[9]);
        // The null test covers the first row, whose category could equal the starting 0 and would
        // then be left without a text.
        if (!category || categoryNumber != shownCategory) {
            shownCategory = categoryNumber;
            // The labels of the categories lie in one run: category 3 asks for number 44.
            category = MessageTable::GetTextByLabel(NumberedLabel(categoryLabel, "YD0", categoryNumber + 41));
        }
        if (!value.IsSplit()) value.Split(MessageTable::GetTextByLabel("YD0_0070"));
        const int parts[4] = {kRankParts[i], kNameParts[i], kCategoryParts[i], kValueParts[i]};
        // Ranks are shown from 1: with the window starting at row 3, its third line (i = 2) reads
        // 6.
        const char* texts[4] = {rank.Write(first + i + 1), name, category, value.Write(e[11])};
        for (int k = 0; k < 4; ++k) {
            CSENode* node = Layout()->GetNodeById(parts[k]);
            node->SetText(texts[k]);
            node->SetColor(colour);
        }
    }
}

// Called whenever the cursor lands on another row. On the player's own row, or with no entry,
// help_ stays empty and so clears the help line.
void SceneNetModeRanking::ShowHelp() {
    const uint8_t* e = Entry(cursor_.index);
    GuideOverlay* guide = GetGuideOverlay();
    const bool leader = NetLink::IsLeader();
    help_.clear();
    if (e && ReadU16LE(e) != 0) {
        help_ = FillLabel("YD0_0067", nullptr, int(ReadS32LE(e + 20)));
        help_ += " ";
        help_ += FillLabel("YD0_0068", ItemTable::GetName(ReadU16LE(e + 24)), 0, false);
        if (leader) {
            // Taken away before it may be added again, so that moving over several open rows does
            // not pile up the same button. It returns only on rows that ChooseRow would accept.
            guide->RemoveButtonByLabel(0);
            if (cursor_.index >= AllowedFrom()) guide->AddButton(kPadCircle, 0);
        }
    } else if (leader) {
        guide->RemoveButtonByLabel(0);
    }
    guide->SetPartText(5, help_.c_str());
}

// An index of -1 gives window row -1 and leaves the cursor part where it was; the check also keeps
// the lookup in kFrameNodes inside its seven rows.
void SceneNetModeRanking::PlaceCursor() {
    const int row = cursor_.index - FirstVisible();
    if (row < 0 || row >= kVisibleRows) return;
    const CSENode* frame = Layout()->GetNodeById(kFrameNodes[row]);
    Layout()->GetNodeById(kCursorPart)->SetPosition(frame->X() + 4.0f, frame->Y());
}

void SceneNetModeRanking::Draw() {
    Graphics::SetClearColor(ColorFromArgb(0xFF000000u));
    Graphics::SetClearStencil(0);
    Graphics::ClearScreen(23);
    Graphics::SetAmbientColor(ColorFromArgb(0xFF000000u));
    Common()->Draw();
    CSE* layout = Layout();
    layout->GetNodeById(343)->Draw();
    layout->GetNodeById(75)->Draw();
    const int first = FirstVisible();
    const int target = NetLadder::GetTargetRank(NetLadder::Get(), 2) - 1;
    const bool settling = pageState == kApply || pageState == kNotice || pageState == kSync;
    for (int i = 0; i < kVisibleRows; ++i) {
        const int index = first + i;
        const uint8_t* e = Entry(index);
        if (!e) break;
        const bool targetRow = index == target && ReadU16LE(e) != 0;
        // From kApply to kSync the target row is drawn without a marker; it comes back once
        // kRankingChoose is entered.
        if (targetRow && settling) continue;
        // Two marker nodes serve all the rows: the fitting one is moved to the row's place and
        // drawn at once, before the next row moves it again.
        CSENode* marker = layout->GetNodeById(targetRow ? kTargetMarker : kPlainMarker);
        const CSENode* at = layout->GetNodeById(kMarkerNodes[i]);
        marker->SetPosition(at->X(), at->Y());
        marker->Draw();
    }
    const CSENode* bar = layout->GetNodeById(kMarkerNodes[0]);
    DrawScrollBar(int(bar->X()) + 404, int(bar->Y()), 160, cursor_.count, kVisibleRows, first);
    for (int part : {kCursorPart, 362, 430, 431, 432}) layout->GetNodeById(part)->Draw();
    // The trail over the parts it travels between.
    trail_->Draw();
    GetGuideOverlay()->Draw();
    if (notice_ && notice_->IsBusy(1)) notice_->Draw();
    banner_->Draw();
}

void SceneNetModeRanking::OnReceive(const uint8_t* record) {
    // The size first: a 120-byte record has no seed word.
    if (NetRecord::Size(record) != RankingRecord::kSize) return;
    if (NetRecord::Word(record, NetRecord::kKind) != 15) return;
    const int sender = NetRecord::Sender(record);
    // The own slot is filled by PrepareRecord and Update only. A sender beyond the table is
    // dropped before it can be used as an index.
    if (sender >= kPlayers || sender == OwnPlayer()) return;
    // The same stamp as the stored record means it was taken in already.
    if (NetRecord::Word(record, NetRecord::kStamp) == NetRecord::Word(players_[sender], NetRecord::kStamp)) return;
    if (ReadU32LE(record + RankingRecord::kSeed) == 0) return;
    std::memcpy(players_[sender], record, RankingRecord::kSize);
}

// Builds the part of the record the others need for the fight, in Open and again on entering
// kCommit, so that each fight starts from a fresh copy of the fighter and a new seed. The cursor
// row is written apart from this, by SetCursorIndex and ChooseRow.
void SceneNetModeRanking::PrepareRecord() {
    const int player = OwnPlayer();
    uint8_t* area = own_ + RankingRecord::kFighterArea;
    NetPlayerData* data = GetNetPlayerData();
    data->WriteFighter(area, player);
    data->FinishFighter(area);
    // Replaces bits 12 to 15 with 3 and keeps the others: 0x1234A5F0 becomes 0x123435F0.
    WriteU32LE(area + RankingRecord::kAreaFlags, (ReadU32LE(area + RankingRecord::kAreaFlags) & ~0xF000u) | 0x3000u);
    data->MarkFighter(area, -1, 0);
    // The first visit draws a start value; each call, the first included, then adds another draw,
    // wrapping at 32 bits.
    if (g_seed == 0) g_seed = Random::Raw();
    g_seed = Random::Raw() + g_seed;
    WriteU32LE(own_ + RankingRecord::kSeed, g_seed);
    WriteU32LE(area + RankingRecord::kAreaSeed, g_seed);
    // The own record goes into the table at once, since StartBattle reads players_ and without a
    // network nothing else would fill it.
    std::memcpy(players_[player], own_, RankingRecord::kSize);
}

// Returns -1 for a rise, 1 for a fall and 0 for no change. More than a query: after a win it
// settles the ladder before reading the rank, and it runs twice per fight, on entering kResult and
// again from ApplyResult. With rank 5, a win on row 4 gives -1 and on row 5 gives 0; a loss on row
// 5 gives 0 and on row 6 gives 1.
int SceneNetModeRanking::CompareResult() {
    GameRecord* ladder = NetLadder::Get();
    const int result = NetStatePtr->S32(NetState::kChallengeResultWord);
    const int row = NetStatePtr->S32(NetState::kChallengeRowWord);
    if (result == 1) {
        NetLadder::Settle(ladder, 2);
        return row < NetLadder::GetTargetRank(ladder, 2) ? -1 : 0;
    }
    return NetLadder::GetTargetRank(ladder, 2) < row ? 1 : 0;
}

// First half of the movement, started with the result's animation; FinishTrail adds the second
// half once both are done. Without a change there is nothing to move, and trailRow_ becomes -1.
void SceneNetModeRanking::StartTrail(int change) {
    const int windowRow = cursor_.index - FirstVisible();
    trailRow_ = change != 0 ? TrailFirstRow(windowRow, change) : -1;
    if (change == 0) return;
    CSE* layout = Layout();
    trail_->AddTarget(layout->GetNodeById(kFrameNodes[trailRow_]), 255, 0, 30, 0);
    // A fall takes the cursor part along with the row's frame, a win the target marker.
    trail_->AddTarget(layout->GetNodeById(change > 0 ? kCursorPart : kTargetMarker), 255, 0, 30, 0);
}

void SceneNetModeRanking::FinishTrail(int change) {
    if (change == 0) return;
    // A fall goes on along the row below the cursor's (the last window row
    // stands in at the bottom), a win along the cursor's own row.
    const int windowRow = cursor_.index - FirstVisible();
    const int row = ClampInt(change > 0 ? windowRow + 1 : windowRow, 0, kVisibleRows - 1);
    CSE* layout = Layout();
    trail_->AddTargetOffset(layout->GetNodeById(kMarkerNodes[row]), 0, 0, 0, -24.0f, 12.0f, 0);
    trail_->AddTargetOffset(layout->GetNodeById(kFrameNodes[row]), 0, 0, 0, -24.0f, 12.0f, 0);
    trail_->AddLastTarget(layout->GetNodeById(kCursorPart), 0, -24.0f, 12.0f, 0);
}

int SceneNetModeRanking::TrailFirstRow(int cursorWindowRow, int change) {
    // Moving up starts at the row above the cursor's, which on the first
    // window row would lie above the window: the first row stands in.
    const int row = change < 0 ? cursorWindowRow - 1 : cursorWindowRow;
    // From window row 3 a win starts at row 2 and a fall at row 3; a win from row 0 gives -1,
    // raised to 0.
    return ClampInt(row, 0, kVisibleRows - 1);
}

void SceneNetModeRanking::ShowPrize(int row, int index) {
    const uint8_t* e = Entry(row);
    if (!e) return;
    char number[16];
    std::snprintf(number, sizeof number, "%d", ReadS32LE(e + 20));
    std::string name;
    // Only the prize ids of this entry: an index of 4 or more would read the next one.
    if (index >= 0 && index < kPrizeSlots) {
        const int d = ReadU16LE(e + 24 + 4 * size_t(index));
        // The id's range decides where the name comes from: 250 is looked up as a message label,
        // 1200 in the item table. Ids outside both ranges leave the name empty, and the message
        // then goes without its prize line.
        if (d >= 1 && d <= 999) name = MessageTable::GetTextByLabel(NumberedLabel("IA1", d).c_str());
        if (d >= 1000 && d <= 19999) name = ItemTable::GetName(d);
    }
    // At most 128 characters, as the message holds.
    char text[129];
    if (!name.empty())
        std::snprintf(text, sizeof text, "%s %s\n%s %d\n%s %s", MessageTable::GetTextByLabel("BR0_0007"), number,
                      MessageTable::GetTextByLabel("BR0_0003"), ReadU16LE(e + 18),
                      MessageTable::GetTextByLabel("JA6_0001"), name.c_str());
    else
        std::snprintf(text, sizeof text, "%s %s\n%s %d", MessageTable::GetTextByLabel("BR0_0007"), number,
                      MessageTable::GetTextByLabel("BR0_0003"), ReadU16LE(e + 18));
    GetMessageWindow()->OpenMessage(1, 0, 0, text, 1);
    // Read by WaitMessage, which lets this many calls pass before it asks whether the window is
    // still busy.
    messageWait_ = 10;
}

void SceneNetModeRanking::ApplyResult() {
    GameRecord* ladder = NetLadder::Get();
    // Here the rank is a number to step from: at rank 5 a win makes entry 4 current and a fall
    // entry 6. CompareResult below has already run once for this fight, so the ladder is settled
    // by now.
    const int rank = NetLadder::GetTargetRank(ladder, 2);
    const int change = CompareResult();
    noticeKind_ = 0;
    const int row = NetStatePtr->S32(NetState::kChallengeRowWord);
    // Only a loss gives a change above 0, so this branch has no prize to show.
    if (change > 0) {
        NetBoard::SetCurrent(board_, NetLadder::EntryAt(ladder, (rank + change) & 0xFF, 2));
    } else if (NetStatePtr->S32(NetState::kChallengeResultWord) == 1) {
        const uint8_t* e = Entry(row);
        // Any win shows its prize, also one that leaves the rank as it is. PrizeIndexFor picks
        // which of the entry's prizes it is.
        if (e) ShowPrize(row, PrizeIndexFor(e + 16, row * 8));
        if (change < 0) {
            NetBoard::SetCurrent(board_, NetLadder::EntryAt(ladder, (rank + change) & 0xFF, 2));
            if (e) NetLadder::Beat(ladder, ReadU16LE(e), 1, 2);
            // Read anew instead of using rank, because Beat has just recorded the win. Rank 0 is
            // the top.
            if (NetLadder::GetTargetRank(ladder, 2) == 0) noticeKind_ = TopNotice();
        }
    }
    GetNetMissions()->Refresh(1, 0);
}

// At the top of the ladder: the message once (its explanation bit 7) when
// the state's word +3364 has any of its low four bits, else the skill notice
// while the player lacks style 10.
int SceneNetModeRanking::TopNotice() {
    if (NetStatePtr->S32(kTopFlagsWord) & 0xF) {
        PlayerFlagsHook();
        if (!PlayerDataPtr) return 0;
        PlayerFlagsHook();
        const uint8_t bits = GetDojoExplained(PlayerDataPtr);
        // Returns 0 for no notice, 1 for the skill notice and 2 for the message. The bit is set as
        // soon as the message is chosen, so later visits get 0 here.
        if (bits & 0x80) return 0;
        SetDojoExplained(PlayerDataPtr, uint8_t(bits | 0x80));
        return 2;
    }
    return PlayerDataPtr && !HasStyle(PlayerDataPtr, 10) ? 1 : 0;
}

// Polled from Step until it returns 1. Once the wait has run down and the window is idle, it
// closes the window only if it holds the given message; if none was opened, as after a loss, it
// simply passes.
int SceneNetModeRanking::WaitMessage(int id) {
    if (messageWait_ > 0) {
        --messageWait_;
        return 0;
    }
    MessageWindow* w = GetMessageWindow();
    if (w->IsBusy()) return 0;
    if (w->GetId() == id) w->Close();
    return 1;
}

void SceneNetModeRanking::SetCursorIndex(int index) {
    cursor_.SetIndex(index, -1);
    // Stores the index the list settled on after SetIndex, not the one asked for, so the peers see
    // the row really shown.
    WriteU32LE(own_ + RankingRecord::kCursor, uint32_t(cursor_.index));
}

void SceneNetModeRanking::Refresh() {
    // The cursor comes first: the rows, the help and the cursor part are all worked out from
    // cursor_.index.
    SetCursorIndex(board_ ? ReadS32LE(board_ + NetBoard::kCurrent) : 0);
    DrawRows();
    ShowHelp();
    PlaceCursor();
}

// The leader works the pad, and each of the other machines mirrors the leader's record without
// reading its own pad.
void SceneNetModeRanking::ChooseRow(float dt) {
    if (NetLink::IsLeader()) {
        const int before = cursor_.index;
        cursor_.Update(0, dt);
        if (cursor_.index != before) {
            // Written into the record that Update sends, which is how the other machines learn of
            // the move.
            WriteU32LE(own_ + RankingRecord::kCursor, uint32_t(cursor_.index));
            ShowHelp();
            PlaceCursor();
            GetSePlayer()->PlayByKey(kRankingCursorSound);
            // The texts change only when the window scrolls: going from row 6 to 7 moves its start
            // from 0 to 1, from 3 to 4 leaves it at 0. A frame that moved the cursor ends here, so
            // a button pressed in the same frame is not taken.
            if (FirstVisible() != std::max(0, before - (kVisibleRows - 1))) DrawRows();
            return;
        }
        const uint32_t pressed = GetPad()->pressed;
        const uint8_t* e = Entry(cursor_.index);
        // The player's own row (id 0) and rows above AllowedFrom cannot be challenged; the press
        // is then ignored.
        if ((pressed & kPadCircle) && e && ReadU16LE(e) != 0 && cursor_.index >= AllowedFrom()) {
            rowChosen_ = 1;
            ChangeState(kRankingQuestion, 15, 0);
            GetSePlayer()->PlayByKey(kRankingDecideSound);
            Layout()->PlayAnimationById(kCursorPart, kCursorDecided);
        } else if (pressed & kPadCross) {
            rowChosen_ = 0;
            ChangeState(kRankingQuestion, 15, 0);
            GetSePlayer()->PlayByKey(kRankingCancelSound);
        }
        return;
    }
    const uint8_t* leader = players_[0];
    const uint32_t phase = NetRecord::Word(leader, NetRecord::kPhase);
    // The peer's word: only rows of the ladder.
    const int leaderRow = ClampInt(int(ReadU32LE(leader + RankingRecord::kCursor)), 0, count_ > 0 ? int(count_) - 1 : 0);
    // The leader has answered the question, so the others skip it and go straight to kCommit with
    // the leader's answer.
    if (phase == NetRecord::kPhaseAccepted || phase == NetRecord::kPhaseDeclined) {
        // The leader may have moved and decided between two of our frames:
        // its row is the one challenged.
        SetCursorIndex(leaderRow);
        decided_ = phase == NetRecord::kPhaseAccepted;
        ChangeState(kCommit, 15, 0);
        GetSePlayer()->PlayByKey(decided_ ? kRankingDecideSound : kRankingCancelSound);
        if (decided_) Layout()->PlayAnimationById(kCursorPart, kCursorDecided);
        return;
    }
    // Despite its name this is the phase a machine sends while it is still choosing; it is set on
    // entering kRankingChoose. The others follow the leader's cursor as long as it lasts.
    if (phase == NetRecord::kPhaseDecided && leaderRow != cursor_.index) {
        SetCursorIndex(leaderRow);
        DrawRows();
        ShowHelp();
        PlaceCursor();
        GetSePlayer()->PlayByKey(kRankingCursorSound);
    }
}

void SceneNetModeRanking::AskQuestion() {
    std::string text;
    const uint8_t* e = Entry(cursor_.index);
    // The id tells Step what a yes means: 2 is the challenge, 3 leaving the page. A chosen row
    // without an entry ends up with the question about leaving.
    if (rowChosen_ && e) {
        questionId_ = 2;
        char buffer[256];
        WideSnprintf(buffer, int(sizeof buffer), MessageTable::GetTextByLabel("YD0_0077"),
                     {MessageTable::GetTextByLabel(NumberedLabel("YM0", e[4]).c_str())});
        text = buffer;
    } else {
        questionId_ = 3;
        text = MessageTable::GetTextByLabel("YD0_0054");
    }
    GetMessageWindow()->OpenChoice(questionId_, 0, text.c_str(), MessageTable::GetText(kRankingFirstChoice),
                                   MessageTable::GetText(kRankingSecondChoice), 1, 1, 1);
}

void SceneNetModeRanking::OnEnterState(int state) {
    switch (state) {
        case kRankingIntro: {
            GuideOverlay* guide = GetGuideOverlay();
            guide->Reset(0);
            guide->SetPartVisible(6, 11, 5);
            const bool second = NetStatePtr && NetStatePtr->S32(532) != 0;
            guide->SetPartText(6, MessageTable::GetTextByLabel(second ? "YC0_0035" : "YC0_0034"));
            Refresh();
            SetPhase(own_, NetRecord::kPhaseFirst, 0, 0, 15, 1);
            decided_ = 0;
            break;
        }
        case kResult: {
            const int change = CompareResult();
            resultPart_ = change == 0 ? 432 : (change < 0 ? 430 : 431);
            Layout()->PlayAnimationById(resultPart_, change == 0 ? 0xB85B0402u : (change < 0 ? 0xDC92BA60u : 0x09E34FD7u));
            // An unchanged rank shares the sound of a fall.
            GetSePlayer()->PlayByKey(change < 0 ? 0xA9F8AA30u : 0xE6ECE0F8u);
            change_ = change;
            StartTrail(change);
            break;
        }
        case kTrail:
            FinishTrail(change_);
            break;
        case kApply:
            // The trail is ended before the ladder changes. Refresh has to follow ApplyResult,
            // because it takes the cursor from the board's current row, which ApplyResult may have
            // moved.
            trail_->Finish(1);
            ApplyResult();
            Refresh();
            break;
        case kNotice:
            if (noticeKind_ == 1) notice_->Show(10, 0);
            if (noticeKind_ == 2) {
                GetMessageWindow()->OpenMessage(4, 0, 0, MessageTable::GetTextByLabel("TA1_0037"), 1);
                messageWait_ = 10;
            }
            break;
        case kSync:
            if (InNetworkMode()) banner_->Show(MessageTable::GetText(kWaitingKey));
            break;
        case kRankingChoose:
            // Ends the waiting banner of kSync; a visit without a result comes here straight from
            // the intro.
            banner_->Hide();
            Layout()->PlayAnimationById(kCursorPart, NetPageAnim::kFrameShown);
            SetPartHidden(Layout(), kCursorPart, 0);
            if (NetLink::IsLeader()) GetGuideOverlay()->AddButton(kPadCross, 1);
            SetPhase(own_, NetRecord::kPhaseDecided, 0, 0, 15, 1);
            decided_ = 0;
            break;
        case kRankingQuestion:
            SetPartHidden(Layout(), kCursorPart, 1);
            AskQuestion();
            decided_ = 0;
            break;
        case kCommit:
            // Comes before SetPhase, so that the accepted phase goes out with the fighter and seed
            // the fight will use.
            PrepareRecord();
            if (InNetworkMode()) {
                const uint32_t p = decided_ ? NetRecord::kPhaseAccepted : NetRecord::kPhaseDeclined;
                SetPhase(own_, p, 0, p, 15, 1);
            }
            break;
        case kRankingLeave:
            if (decided_) {
                StartBattle();
            } else {
                // -1 means no fight is awaiting its result: the next visit's intro then goes
                // straight to choosing.
                NetState::SetChallengeRow(NetStatePtr, -1);
                const SceneRequest town = {1, {0, 0, 0}};
                GetSceneManager()->PushScene(&town);
            }
            break;
        default:
            break;
    }
    // Step and Draw go by pageState, and Update returns 8 once it is kRankingLeave, so it is set
    // after the state's own work.
    pageState = state;
}

void SceneNetModeRanking::StartBattle() {
    const uint8_t* e = Entry(cursor_.index);
    if (!e || e[4] == 0) return;
    const int battle = e[4] + kBattleBase;
    // The seed comes from the leader's record on each machine, not from its own, so that all of
    // them start the fight with the same one.
    const uint32_t seed = ReadU32LE(players_[0] + RankingRecord::kSeed);
    NetState::SetSeed(NetStatePtr, seed);
    NetState::BeginBattle(NetStatePtr);
    BattleRequest::SetBattle(BattleSetupPtr, battle);

    NetGameState* state = GetNetGameState();
    NetPlayerData* data = GetNetPlayerData();
    int players = 1;
    int own = 0;
    int capacity = kPlayers;
    bool present[kPlayers] = {true, false, false, false};
    if (InNetworkMode()) {
        const int cap = state->S32(NetGameState::kCapacityWord);
        // A capacity outside 1 to 4 counts as 4, which keeps the loops below inside present and
        // order.
        capacity = cap >= 1 && cap <= kPlayers ? cap : kPlayers;
        players = 0;
        for (int j = 0; j < capacity; ++j) {
            present[j] = state->IsPlayerPresent(j);
            if (present[j]) ++players;
        }
        own = OwnPlayer();
    }
    // Each player takes the fight's place of its number until the present
    // ones are counted out below.
    for (int j = 0; j < kPlayers; ++j) {
        NetStatePtr->SetS32(NetState::PlayerRecord(j) + NetState::kRecordBattlePlace, j);
        NetStatePtr->SetS32(NetState::kBattleOrder + 4 * size_t(j), j);
        data->SetSlot(j, j);
    }
    NetState::SetReady(NetStatePtr, 0);
    NetState::SetPlayerCount(NetStatePtr, players);
    for (int j = 0; j < players && j < kPlayers; ++j) data->ReadFighter(players_[j] + RankingRecord::kFighterArea, j);

    int arrangement = 1;
    if (players <= 1) {
        // A single player gets arrangement 2 only when a battle request is pending.
        arrangement = BattleRequest::IsPending(BattleSetupPtr) ? 2 : 1;
    } else if (players == 2) {
        arrangement = 2;
        // Closes the gaps between two players in a larger room. With players 1 and 3 present,
        // player 1 takes place 0 and player 3 place 1, and the battle order begins 1, 3. A full
        // room of two keeps the places set above.
        if (players < capacity)
            for (int j = 0, k = 0; j < capacity; ++j) {
                if (!present[j]) continue;
                NetStatePtr->SetS32(NetState::PlayerRecord(j) + NetState::kRecordBattlePlace, k);
                NetStatePtr->SetS32(NetState::kBattleOrder + 4 * size_t(k), j);
                data->SetSlot(j, k++);
            }
    } else {
        uint8_t order[kPlayers] = {0, 1, 2, 3};
        ShuffleBytes(order, capacity);
        // Moves an absent player to the end of the shuffled order. In a room of four without
        // player 2, the order 2, 0, 3, 1 becomes 1, 0, 3, 2, and the first three are those
        // present.
        for (int i = 0; i < 3 && i < capacity; ++i)
            if (!present[order[i]]) std::swap(order[i], order[capacity - 1]);
        data->SetOrder(order, players);
        // Four players with one pair give 2; with two pairs they give 0, raised to 1. Three
        // players with one pair give 1.
        arrangement = ClampInt(players - 2 * data->GetPairs(), 1, 2);
    }

    // The leader's cursor word is the peer's: only rows of the ladder.
    const int leaderRow = int(ReadU32LE(players_[0] + RankingRecord::kCursor));
    // Kept for the next visit, where CompareResult sets this row against the rank. The result is
    // cleared with it, so a win counts only if one is recorded after this point.
    NetState::SetChallengeRow(NetStatePtr, ClampInt(leaderRow, 0, int(count_) - 1));
    NetState::SetChallengeResult(NetStatePtr, 0);
    BattleRequest::Setup(BattleSetupPtr, battle, e[12], 0.0f, -1, arrangement, 0, int(seed));
    NetBattle::Prepare(e, arrangement, kNetBattleRules);
    BattleRequest::SetOffline(BattleSetupPtr, 1);
    data->SetupBattle(players, own, 1);
    if (e[2] != 0) {
        BattleSetupPtr->SetS32(kExtraClearWord, 0);
        BattleRequest::SetExtra(BattleSetupPtr, kExtraWord, e[2]);
    }
    const uint8_t group = BattleSetupPtr->U8(BattleSetup::kRequestGroupByte);
    // An odd group is replaced by the even one below it, 5 by 4; even groups stay as they are.
    if (group & 1) BattleRequest::SetEnemyGroup(BattleSetupPtr, group & ~1);
    // The fight's end hands its outcome back to the ladder.
    BattleSetupPtr->SetU8(BattleSetup::kNetworkEnd, 1);
    const SceneRequest back = {1010, {4, 0, 0}};
    const SceneRequest fight = {2, {0, 0, 0}};
    GetSceneManager()->PushScene(&back);
    GetSceneManager()->PushScene(&fight);
}

void SceneNetModeRanking::Step(float dt) {
    switch (pageState) {
        case kRankingIntro:
            ChangeState(NetStatePtr->S32(NetState::kChallengeRowWord) == -1 ? kRankingChoose : kResult, 0, 0);
            break;
        case kResult:
            // Both the result's animation and the first half of the trail must end before
            // FinishTrail adds the second.
            if (Layout()->GetNodeById(resultPart_)->IsAnimationFinished() && !trail_->IsBusy())
                ChangeState(kTrail, 0, 0);
            trail_->Update(dt);
            break;
        case kTrail:
            trail_->Update(dt);
            if (!trail_->IsBusy()) ChangeState(kApply, 1, 0);
            break;
        case kApply:
            if (WaitMessage(1)) ChangeState(noticeKind_ != 0 ? kNotice : kSync, 0, 0);
            break;
        case kNotice:
            // Each kind of notice has its own end: the skill notice when it is no longer busy, the
            // message when WaitMessage has closed it.
            if (noticeKind_ == 1 ? !notice_->IsBusy(1) : (noticeKind_ != 2 || WaitMessage(4)))
                ChangeState(kSync, 0, 0);
            break;
        case kSync:
            if (InNetworkMode()) {
                // Sets the phase once instead of on every frame spent waiting for the other
                // machines.
                if (NetRecord::Word(own_, NetRecord::kPhase) != NetRecord::kPhaseChoosing)
                    SetPhase(own_, NetRecord::kPhaseChoosing, 0, NetRecord::kPhaseChoosing, 15, 0);
                if (!GetNetPhaseSync()->reached) break;
            }
            ChangeState(kRankingChoose, 0, 0);
            break;
        case kRankingChoose:
            ChooseRow(dt);
            break;
        case kRankingQuestion: {
            MessageWindow* w = GetMessageWindow();
            if (w->IsBusy()) break;
            const int choice = w->GetChoice();
            w->Close();
            if (choice != 0) {
                ChangeState(kRankingChoose, 0, 0);
            } else {
                // A yes leads to kCommit for both questions; only the one about the challenge
                // makes it a fight. Any other answer returns to choosing.
                decided_ = questionId_ == 2;
                ChangeState(kCommit, 0, 0);
            }
            break;
        }
        case kCommit:
            if (!InNetworkMode() || GetNetPhaseSync()->reached) ChangeState(kSettle, 0, 0);
            break;
        case kSettle:
            ChangeState(kRankingLeave, 0, 0);
            break;
        default:
            break;
    }
}

int SceneNetModeRanking::Update(float dt) {
    // Records come in before Step, so a follower acts on the leader's newest row in the same
    // frame. The banner is used without a null check, so Update may only run between Open and
    // Close.
    ReceiveRecords(RankingRecord::kSize);
    CheckPeerStatus(&players_[0][0], RankingRecord::kSize);
    if (notice_ && notice_->IsBusy(1)) notice_->Update(dt);
    banner_->Update(dt);
    MenuPage::Update(dt);
    // Step rests while the page is busy, so no second change of state is asked for on top of a
    // running one.
    if (!IsBusy()) Step(dt);
    ClearListFlags();
    Common()->Update(dt);
    Layout()->Update(dt);
    GetGuideOverlay()->Update(dt);
    // Sent after Step, so a cursor move or phase set in this frame goes out with it. The copy
    // keeps the own slot of players_ equal to what was sent, since OnReceive passes over the
    // player's own records.
    if (SendRecord(own_, RankingRecord::kSize))
        std::memcpy(players_[OwnPlayer()], GetNetGameState()->GetOwnStatus(0), RankingRecord::kSize);
    return pageState == kRankingLeave ? 8 : 0;
}
