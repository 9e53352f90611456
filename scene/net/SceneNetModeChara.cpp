/*
 * Lets the player choose a character, or a team of five in team mode, from themselves and their
 * roster. BuildEntries fills entries_, Open mirrors it row for row in the list, and the choice is
 * written to the network player data by entry id. Update drives a state machine from intro through
 * selection, with a side trip to the profile view, then waiting and outro to leaving. OnEnterState
 * does the work of entering a state and Step decides when to go on; in network mode a countdown
 * forces a choice.
 */
#include "scene/net/SceneNetModeChara.h"

#include <cstdio>
#include <cstring>

#include "common/bytes/Bytes.h"
#include "host/Adhoc.h"
#include "host/AdhocLobby.h"
#include "host/BattleRecords.h"
#include "host/EditData.h"
#include "host/GameData.h"
#include "host/GuideOverlay.h"
#include "host/MenuPage.h"
#include "host/MessageWindow.h"
#include "host/Motion.h"
#include "host/NetMode.h"
#include "host/NetState.h"
#include "host/PackReader.h"
#include "host/Pad.h"
#include "host/PlayerData.h"
#include "host/Random.h"
#include "host/SceneManager.h"
#include "host/Sound.h"
#include "host/StyleTable.h"
#include "host/TabWindow.h"
#include "scene/common/SceneMemory.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_SOUND()

namespace {
constexpr uint32_t kDecideSound = 0xBCC3DE48u;
constexpr uint32_t kCancelSound = 0xC5493A16u;

// This kLeave is the page's last state, 6; it is not the id 8 that Update returns to make the
// scene act.
enum State { kIntro = 1, kSelect = 2, kProfile = 3, kWait = 4, kOutro = 5, kLeave = 6 };

constexpr int kBanner = 339;   // team mode's banner
constexpr int kFrame = 389;    // the screen's frame
constexpr int kAvailable = 393;
constexpr int kTeamTitle = 668;
constexpr int kRating = 571;
constexpr int kIconOrigin = 669;
constexpr float kIconStep = 32.0f;
constexpr int kSlotNumbers[SceneNetModeChara::kTeamSlots] = {342, 345, 348, 351, 354};
constexpr int kSlotNames = 375;  // 375..379
constexpr uint32_t kBannerFull = 0x0AA59D70u;
constexpr uint32_t kBannerCommit = 0xB4C23FD1u;
constexpr uint32_t kBannerOpen = 0x2CBF7E80u;
constexpr int kPanelWidth = 320;
constexpr int kPanelHeight = 128;

// Gives 0 to n - 1, and 0 when n is not positive.
int RandomBelow(int n) { return n > 0 ? int(Random::Next(uint32_t(n))) : 0; }
}  // namespace

SceneNetModeChara::SceneNetModeChara() {}

SceneNetModeChara::~SceneNetModeChara() { SceneDelete(wait_); }

void SceneNetModeChara::BuildEntries() {
    entries_.clear();
    CharaEntry self = {};
    self.id = -1;
    self.style = PlayerDataPtr ? PlayerDataPtr->S32(PlayerData::kStyle) : 0;
    self.level = PlayerDataPtr ? GetFreeSkill(PlayerDataPtr, PlayerData::kLevelTrack) : 0;
    self.variant = -1;
    self.available = 1;
    if (EditDataPtr) EditData::GetPlayerName(EditDataPtr, self.name, 17);
    // The player is entry 0 with id -1, and roster member i becomes entry i + 1 with id i. The
    // code below keeps indexes into entries_ apart from ids, so the two must not be mixed.
    entries_.push_back(self);
    // The roster's count is the save's: no more members than it holds.
    const int members = ClampInt(NetTeam::GetMemberCount(NetTeamPtr), 0, NetTeam::kMaxMembers);
    for (int i = 0; i < members; ++i) {
        const uint8_t* m = NetTeam::GetMember(NetTeamPtr, i);
        if (!m) break;
        CharaEntry e = {};
        e.id = i;
        e.level = ReadS32LE(m + 60);
        e.style = ReadS32LE(m + 8);
        e.variant = ReadS32LE(m + 12);
        // The stats are the save's: their total is held to an int.
        int64_t total = 0;
        for (int k = 0; k < 4; ++k) total += ReadS32LE(m + 76 + 4 * k);
        e.rating = StatTotalToValue(int(total < INT32_MIN ? INT32_MIN : (total > INT32_MAX ? INT32_MAX : total)));
        e.available = 1;
        NetTeam::GetMemberName(NetTeamPtr, i, e.name, 17);
        entries_.push_back(e);
    }
    for (int& slot : team_) slot = -1;
    teamSize_ = 0;
    const int count = int(entries_.size());
    if (count < 7) return;
    const int base = count / 6;
    // At least six entries stay available, which is enough for a team of five. With 13 entries
    // base is 2 and n is 2 to 4; with 7 entries base is 1, and the upper bound holds n to 1.
    int n = ClampInt(base + RandomBelow(base + 1), 1, count - 6);
    while (n > 0) {
        // The index runs from 1 to count - 1, so the player is never made unavailable. An entry
        // drawn twice is drawn again without counting, and the loop ends because n is below the
        // number of members.
        CharaEntry& e = entries_[size_t(RandomBelow(count - 1) + 1)];
        if (!e.available) continue;
        e.reason = RandomBelow(7);
        e.available = 0;
        --n;
    }
}

// Matches by entry id, which Open stores as the item's value. Callers check for null.
ListBoxItem* SceneNetModeChara::ItemOf(const CharaEntry& e) {
    for (int r = 0; r < list_.GetItems()->Count(); ++r)
        if (list_.GetItems()->At(r)->GetValue() == e.id) return list_.GetItems()->At(r);
    return nullptr;
}

void SceneNetModeChara::Open(const void* layoutData, const void* layoutTextures, const void* motions) {
    teamMode_ = NetStatePtr && NetStatePtr->S32(NetState::kCurrentModeWord) == kTeamMode;
    NetModeFlow::OpenChara(this, layoutData, layoutTextures, motions);
    OpenLayouts(layoutData, layoutTextures, "60_06_chara01");
    BuildEntries();
    list_.Init();
    list_.SetActive(0);
    list_.SetVisible(1);
    list_.SetWidth(300);
    ListBoxLayout layout;
    layout.SetWords(0, {3, 5, 16, 8, 4, 8});
    list_.Setup(&layout);
    // Name, level label, level, a gap, style.
    ListBoxColumns* columns = list_.GetColumns();
    columns->AddColumn(0, 80);
    columns->AddColumn(0, 48)->SetAlign(1);
    columns->AddColumn(0, 20)->SetAlign(2);
    columns->AddColumn(0, 10);
    columns->AddColumn(0, 124);
    const char* levelLabel = MessageTable::GetTextByLabel("BR0_0002");
    // Items are added in the order of entries_, so a list row is also an index into entries_.
    // SetCursor, AddMember and DecideSingle depend on that; sorting or filtering only one of the
    // two would pick the wrong character.
    for (const CharaEntry& e : entries_) {
        ListBoxItem* item = list_.GetItems()->AddEmptyItem();
        item->SetValue(e.id);
        item->SetEnabled(e.available);
        ListBoxCells* cells = item->GetCells();
        cells->At(0)->SetText(Narrow(e.name, 17).c_str());
        cells->At(1)->SetText(levelLabel);
        char level[12];
        std::snprintf(level, sizeof level, "%d", e.level);
        cells->At(2)->SetText(level);
        cells->At(4)->SetText(GetStyleTable()->GetName(e.style, e.variant));
    }
    AttachListHandlers(&list_, this);
    icons_.Init();
    const CSENode* origin = Layout()->GetNodeById(kIconOrigin);
    iconX_ = origin->X();
    iconY_ = origin->Y();
    iconsShown_ = false;
    // The motions buffer is a pack the scene unpacked: its header gives its size.
    motions_ = new MotionLibrary;
    // If the pack does not attach, the library stays empty but still exists, so friend_ gets a
    // valid pointer either way.
    if (motions && PackReader(motions).IsAttached())
        motions_->LoadPack(motions, ReadU32LE(static_cast<const uint8_t*>(motions) + PackFormat::kOffTotalSize), 0, -1);
    friend_.Setup(1, motions_);
    recordKind_ = 16;
    NetRecord::Init(own_, NetRecord::kSize, 16, 0);
    NetRecord::Init(leader_, NetRecord::kSize, 0, 0);
    if (teamMode_) {
        for (int j = 0; j < kTeamSlots; ++j) {
            char number[12];
            std::snprintf(number, sizeof number, "%d", j + 1);
            SetPartText(kSlotNumbers[j], number);
        }
    }
    // The intro comes last because entering it uses the layout, the list and the icons prepared
    // above.
    ChangeState(kIntro, 0, 0);
    openFlag_ = 1;
}

void SceneNetModeChara::Close() {
    entries_.clear();
    icons_.Release();
    // friend_ was set up with motions_, so it is released before the library is deleted.
    friend_.Release();
    if (motions_) {
        motions_->Clear();
        delete motions_;
        motions_ = nullptr;
    }
    list_.Term();
    CloseLayouts();
    SceneDelete(wait_);
    GetNetPlayerData()->Reset();
}

void SceneNetModeChara::Draw() {
    Common()->Draw();
    // The profile view takes the place of the list, the layout and the guide; just the common part
    // is drawn with it.
    if (pageState == kProfile) {
        friend_.Draw();
        return;
    }
    TabWindow* tab = GetTabWindow();
    Layout()->Draw();
    DrawTabPanel(tab->GetX(), tab->GetY(), kPanelWidth, kPanelHeight);
    // The list is placed from the tab window's position on each draw, 8 pixels in, so it follows
    // the window when that moves.
    list_.SetX(tab->GetX() + 8);
    list_.SetY(tab->GetY() + 8);
    list_.Draw();
    icons_.Draw();
    GetGuideOverlay()->Draw();
}

void SceneNetModeChara::SetCursor(int row, bool force) {
    // Entering kSelect forces the update because the row may already be 0 while the texts for it
    // have not been set. A row outside the entries is ignored and the old one kept.
    if (row == cursorRow && !force) return;
    if (row < 0 || row >= int(entries_.size())) return;
    cursorRow = row;
    const CharaEntry& e = entries_[size_t(row)];
    char rating[12];
    std::snprintf(rating, sizeof rating, "%d", e.rating);
    SetPartText(kRating, rating);
    ShowIcons(iconsShown_);
    // reason is 0 to 6, so an unavailable entry shows one of the labels 18 to 24; reason 3 gives
    // 21.
    SetPartLabelText(kAvailable, e.available ? "YB0_0025" : NumberedLabel("YB0", e.reason + 18).c_str());
}

void SceneNetModeChara::ShowIcons(bool shown) {
    iconsShown_ = shown;
    const int row = cursorRow;
    const int value = row >= 0 && row < int(entries_.size()) ? SlotIcons::ValueOf(entries_[size_t(row)].rating) : 0;
    for (int i = 0; i < SlotIcons::kSlots; ++i) {
        if (shown)
            icons_.SetSlot(i, i, value, iconX_ + kIconStep * i, iconY_);
        else
            icons_.HideSlot(i);
    }
}

void SceneNetModeChara::ShowSlot(int entry, int slot, bool filled) {
    if (slot < 0 || slot >= kTeamSlots) return;
    const bool valid = filled && entry >= 0 && entry < int(entries_.size());
    SetPartText(kSlotNames + slot, valid ? Narrow(entries_[size_t(entry)].name, 16).c_str() : " ");
}

bool SceneNetModeChara::AddMember(int entry) {
    // This refuses a full team or an index out of range but does not test available or inTeam, so
    // callers must have ruled those entries out, as AutoFill does.
    if (teamSize_ >= kTeamSlots || entry < 0 || entry >= int(entries_.size())) return false;
    CharaEntry& e = entries_[size_t(entry)];
    e.inTeam = 1;
    // The row is disabled while its character is in the team, but available keeps its value, which
    // lets RemoveLast restore the row's earlier state.
    if (ListBoxItem* item = ItemOf(e)) item->SetEnabled(0);
    team_[teamSize_] = entry;
    ShowSlot(entry, teamSize_, true);
    ++teamSize_;
    return true;
}

int SceneNetModeChara::RemoveLast() {
    if (teamSize_ == 0) return 0;
    // Members leave in reverse order of joining. The slots below teamSize_ hold entry indexes, and
    // the freed one goes back to -1.
    const int entry = team_[--teamSize_];
    if (entry != -1) {
        CharaEntry& e = entries_[size_t(entry)];
        e.inTeam = 0;
        if (ListBoxItem* item = ItemOf(e)) item->SetEnabled(e.available);
        ShowSlot(-1, teamSize_, false);
        team_[teamSize_] = -1;
    }
    return 1;
}

int SceneNetModeChara::CommitTeam() {
    // Nothing is written for a team that is not full. Each slot holds an entry index, and the id
    // of that entry decides between the player and a roster member.
    if (teamSize_ != kTeamSlots) return 0;
    NetPlayerData* data = GetNetPlayerData();
    const int own = NetState::OwnPlayer(NetStatePtr);
    int written = 0;
    for (int j = 0; j < kTeamSlots; ++j) {
        if (team_[j] == -1) continue;
        const CharaEntry& e = entries_[size_t(team_[j])];
        if (e.id == -1)
            data->SetTeamSlotSelf(own, j, 1, 1);
        else
            data->SetTeamSlotMember(own, j, e.id, 1);
        ++written;
    }
    return written == kTeamSlots;
}

void SceneNetModeChara::AutoFill() {
    // The player's own picks stay and the free slots are filled from the top: with entries 3 and 5
    // chosen and all available, 0, 1 and 2 are added.
    for (size_t i = 0; i < entries_.size() && teamSize_ < kTeamSlots; ++i)
        if (entries_[i].available && !entries_[i].inTeam) AddMember(int(i));
    CommitTeam();
    Layout()->PlayAnimationById(kBanner, kBannerCommit);
}

int SceneNetModeChara::DecideSingle() {
    if (cursorRow < 0 || cursorRow >= int(entries_.size())) return 0;
    const CharaEntry* e = &entries_[size_t(cursorRow)];
    // The countdown can run out while the cursor is on an unavailable entry; the choice then falls
    // back to entry 0, the player, who is available at all times.
    if (!e->available) {
        cursorRow = 0;
        list_.SetCursor(0);
        e = &entries_[0];
    }
    const int own = NetState::OwnPlayer(NetStatePtr);
    if (e->id == -1)
        GetNetPlayerData()->SetSelfCharacter(own, 1);
    else
        GetNetPlayerData()->SetMemberCharacter(own, e->id);
    return 1;
}

void SceneNetModeChara::Deciding() {
    // This flag tells kLeave that a choice was made. A cancel gets there with 0 and skips the
    // NetModeFlow calls, although Update returns 8 in both cases.
    handedOver_ = 1;
    ChangeState(kWait, 0, 0);
    list_.locked = 1;
}

int SceneNetModeChara::TeamInput() {
    const uint32_t pressed = GetPad()->pressed;
    if (teamSize_ < kTeamSlots) {
        if (ListDecided()) {
            AddMember(cursorRow);
            if (teamSize_ == kTeamSlots) {
                Layout()->PlayAnimationById(kBanner, kBannerFull);
                list_.SetActive(0);
            }
        } else if (pressed & kPadCross) {
            RemoveLast();
            GetSePlayer()->PlayByKey(kCancelSound);
        }
        // The press that adds the fifth member ends here with 0, so confirming the full team takes
        // another press of circle.
        return 0;
    }
    if (pressed & kPadCircle) {
        CommitTeam();
        Layout()->PlayAnimationById(kBanner, kBannerCommit);
        GetSePlayer()->PlayByKey(kDecideSound);
        return 1;
    }
    // Taking one member out of the full team reopens the list, and the next frame goes through the
    // branch above again.
    if ((pressed & kPadCross) && RemoveLast()) {
        Layout()->PlayAnimationById(kBanner, kBannerOpen);
        list_.SetActive(1);
        GetSePlayer()->PlayByKey(kCancelSound);
    }
    return 0;
}

void SceneNetModeChara::OnEnterState(int state) {
    // pageState is assigned at the end of this function, so here it still names the state being
    // left. kSelect needs that to tell a return from the profile from a first entry.
    const int from = pageState;
    GuideOverlay* guide = GetGuideOverlay();
    switch (state) {
        case kIntro: {
            guide->Reset(0);
            guide->SetPartVisible(8, 6, 11);
            if (teamMode_) {
                Layout()->PlayAnimationById(kBanner, NetPageAnim::kFrameIn);
                SetPartLabelText(kTeamTitle, "NB0_0006");
            } else {
                SetPartHidden(Layout(), kBanner, 0);
            }
            Layout()->PlayAnimationById(kFrame, NetPageAnim::kFrameIn);
            GetTabWindow()->SetFrame(6, 0, 0, kPanelWidth, kPanelHeight, 0, 3);
            const int mode = NetStatePtr ? NetStatePtr->S32(NetState::kCurrentModeWord) : 0;
            const char* caption = mode == 257 ? "YC0_0016" : (mode == kTeamMode ? "YC0_0020" : "YF0_0022");
            guide->SetPartText(6, MessageTable::GetTextByLabel(caption));
            ShowIcons(false);
            list_.SetActive(0);
            break;
        }
        case kSelect:
            Layout()->PlayAnimationById(kFrame, NetPageAnim::kFrameShown);
            guide->AddButton(kPadCircle, 0);
            if (teamMode_) {
                Layout()->PlayAnimationById(kBanner, kBannerOpen);
                guide->AddButton(kPadCross, 52);
            } else if (!InNetworkMode()) {
                guide->AddButton(kPadCross, 1);
            }
            guide->AddButton(kPadSquare, 33);
            guide->SetPartText(0, MessageTable::GetTextByLabel("YB0_0008"));
            ShowIcons(true);
            list_.SetActive(1);
            handedOver_ = 0;
            if (from == kProfile) {
                if (InNetworkMode()) guide->RemoveButtonByLabel(1);
                guide->RemoveButtonByLabel(4);
                guide->RemoveButtonByLabel(44);
                guide->RemoveButtonByLabel(14);
                MenuFadeIn(0.5f);
            } else {
                // Only a first entry starts the countdown and empties the team. Coming back from
                // the profile keeps both, so looking at profiles gains no time.
                if (InNetworkMode()) StartCountdown(kCountdownSeconds);
                SetCursor(0, true);
                teamSize_ = 0;
            }
            break;
        case kProfile: {
            // Step has checked that the row is in range and available before asking for this
            // state.
            const CharaEntry& e = entries_[size_t(cursorRow)];
            if (e.id == -1)
                friend_.ShowMember(100, -1);
            else
                friend_.ShowMember(e.id, e.id);
            guide->RemoveButtonByLabel(33);
            MenuFadeIn(0.5f);
            break;
        }
        case kWait:
            if (InNetworkMode()) {
                // The wait task exists in network mode only; without one, Step moves on from kWait
                // straight away.
                wait_ = SceneNew<NetWaitTask>();
                if (wait_) wait_->Start(0, 0);
            }
            guide->SetPartText(0, MessageTable::GetTextByLabel("YB0_0009"));
            break;
        case kLeave:
            if (handedOver_) {
                NetModeFlow::TeamChosen();
                NetModeFlow::Advance();
            }
            break;
        default:
            break;
    }
    pageState = state;
}

void SceneNetModeChara::Step(float) {
    const uint32_t pressed = GetPad()->pressed;
    switch (pageState) {
        case kIntro:
            if (IsPartStopped(Layout(), kFrame)) ChangeState(kSelect, 0, 0);
            break;
        case kSelect: {
            const bool countdownOver = IsCountdownOver();
            if ((pressed & kPadSquare) && cursorRow < int(entries_.size()) && entries_[size_t(cursorRow)].available) {
                // The fade-out started here is matched by the fade-in on entering the state, and
                // the list is switched off so that the row stays put meanwhile.
                ChangeState(kProfile, 30, 0);
                MenuFadeOut(0.5f);
                GetSePlayer()->PlayByKey(kDecideSound);
                list_.SetActive(0);
                break;
            }
            if (teamMode_) {
                if (countdownOver) {
                    AutoFill();
                    Deciding();
                    GetSePlayer()->PlayByKey(kDecideSound);
                    break;
                }
                // Cross leaves the page only while the team is empty; with members in it,
                // TeamInput uses the same button to remove the last one.
                if (teamSize_ == 0 && ListCancelled() && !InNetworkMode()) {
                    ChangeState(kOutro, 0, 0);
                    break;
                }
                if (TeamInput()) Deciding();
                break;
            }
            // A cancel leaves outside network mode; in network mode it is
            // ignored and the countdown still decides on that frame.
            if (ListCancelled() && !InNetworkMode()) {
                ChangeState(kOutro, 0, 0);
                break;
            }
            if (ListDecided() || countdownOver) {
                DecideSingle();
                Deciding();
                if (countdownOver) {
                    list_.ShowDecided();
                    GetSePlayer()->PlayByKey(kDecideSound);
                }
            }
            break;
        }
        case kProfile:
            // When the time runs out in the profile, the page first returns to kSelect, where the
            // expired countdown then makes the choice.
            if ((pressed & kPadCross) || IsCountdownOver()) {
                ChangeState(kSelect, 30, 0);
                MenuFadeOut(0.5f);
                GetSePlayer()->PlayByKey(kCancelSound);
            }
            break;
        case kWait:
            if (!wait_ || wait_->IsDone(0)) ChangeState(kOutro, 0, 0);
            break;
        case kOutro:
            if (IsPartStopped(Layout(), kFrame)) ChangeState(kLeave, 0, 0);
            break;
        default:
            break;
    }
}

int SceneNetModeChara::Update(float dt) {
    ReceiveRecords(NetRecord::kSize);
    if (pageState != kProfile) {
        list_.Update(dt);
        // The cursor is brought up to date before Step, so a decision in this frame applies to the
        // row now selected.
        SetCursor(ListCursorRow(), false);
    }
    MenuPage::Update(dt);
    Tick(dt);
    if (GetSceneManager()->IsChanging())
        list_.SetActive(0);
    else if (!IsBusy())
        Step(dt);
    // The list's flags are cleared after Step has had its chance to read them, so a press made
    // while the page is busy is dropped and does not act later.
    ClearListFlags();
    Common()->Update(dt);
    if (pageState != kProfile) {
        Layout()->Update(dt);
        icons_.Update(dt);
        GetTabWindow()->Update(dt);
    }
    if (pageState == kProfile && !GetSceneManager()->IsChanging()) friend_.Update(dt);
    ShowCountdown();
    GetGuideOverlay()->Update(dt);
    // The own record is sent in the states before kWait; from kWait on the page just receives.
    if (pageState < kWait) SendRecord(own_, NetRecord::kSize);
    return pageState == kLeave ? 8 : 0;
}
