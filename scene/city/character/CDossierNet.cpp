/*
 * Runs the shared pre-battle page as a state machine numbered 1 to 8, with 0 meaning closed.
 * StartEncounter copies the fighters into the slot arrays and opens state 1; after that Update
 * advances RunState once per call and publishes the page state and countdown for the other
 * consoles. Those published entries are read back to hold states 2, 5 and 6 until the peers have
 * caught up, while a client takes its countdown from the host. State 7 plays the closing animation
 * and, when a commit value is set, waits there until Finish has posted it. LoadNetwork has to come
 * first, because without a layout the opening animation never counts as ended.
 */
#include "scene/city/character/CDossierNet.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/bytes/Bytes.h"
#include "host/AdhocLobby.h"
#include "host/BattleSetup.h"
#include "host/CompanionData.h"
#include "host/Draw2D.h"
#include "host/Console.h"
#include "host/GameData.h"
#include "host/GameMenu.h"
#include "host/GuideOverlay.h"
#include "host/MessageWindow.h"
#include "host/NetMission.h"
#include "host/NetState.h"
#include "host/Pad.h"
#include "host/PlayerData.h"
#include "host/ResourceManager.h"
#include "host/Screen.h"
#include "host/Sound.h"
#include "host/TextCodes.h"
#include "host/Trace.h"
#include "scene/city/CityState.h"
#include "scene/city/ui/CCityPostEffect.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
// Layout parts, by slot.
constexpr int kPlayerPanels[4] = {589, 844, 845, 846};
constexpr int kPlayerNames[4] = {838, 847, 848, 849};
constexpr int kReadyMarks[4] = {860, 863, 871, 873};
constexpr int kGaugeAnchors[4] = {802, 850, 851, 852};
constexpr int kIconAnchors[4] = {798, 799, 800, 801};
constexpr int kEnemyPanels[3] = {482, 495, 500};
constexpr int kEnemyNames[3] = {485, 497, 502};
constexpr int kEnemyStyles[3] = {494, 499, 504};
constexpr int kEnemyLevels[3] = {886, 887, 888};
// Indexed in the order ShowLevel uses: a level below 10 has its own part, while two-digit levels
// use the units and tens parts.
constexpr int kOwnLevelDigits[3] = {780, 782, 781};      // single, units, tens
constexpr int kPartnerLevelDigits[3] = {895, 896, 897};  // single, units, tens
constexpr int kPlayerBlock = 588;
constexpr int kEnemyBlock = 481;
constexpr int kFurtherEnemies = 842;
constexpr int kIconAnchor = 797;
constexpr int kFramePart = 656;
constexpr int kFrameParts[] = {864, kPlayerBlock, kEnemyBlock, 854};
// The same part as kPlayerPanels[0]. RunState watches its animation to leave states 1 and 7, so
// PlayOpenClose has to play the key on it as well.
constexpr int kOpenPanel = 589;
constexpr int kJoinMessage = 856;
constexpr int kFullMessage = 855;
constexpr int kOwnStyle = 596;

constexpr uint32_t kCircle = 0x2000;
constexpr uint32_t kTriangle = 0x1000;
// Circle's colour while the page still waits for peers; PeersReached puts 0xFFFFFFFF back once the
// button may be used.
constexpr uint32_t kDimmed = 0x60FFFFFFu;
constexpr uint32_t kDecideCue = 0xBCC3DE4Bu;
constexpr uint32_t kWaitMessage = 0x6FD553D4u;
constexpr uint32_t kCaptionMessage = 0x2371C36Fu;
constexpr uint32_t kFurtherMessage = 0xDA5E6D5Au;

// The result is used unchecked by the helpers below, so the network game state must exist whenever
// the page runs.
NetGameState* Game() { return GetNetGameState(); }
bool NetworkActive() { return Game()->NetworkMode() != 0; }
int OwnPlayer() { return Game()->S32(NetGameState::kOwnPlayerWord); }
int GamePlayers() { return Game()->S32(NetGameState::kCapacityWord); }
// Guards the shifts and record lookups that take a player number, since the own and host numbers
// may lie outside 0 to 3.
bool IsNetPlayer(int player) { return player >= 0 && player < 4; }

CCityPostEffect* DossierNetPostEffect() {
    city::CityState* cs = city::CityState::Current();
    return cs ? cs->postEffect : nullptr;
}

// A 16-bit text of at most `units` units as shown text: the field's end
// ends it when no terminator comes first; units outside ASCII read '?'.
void CopyWideText(const uint8_t* p, size_t units, char* out, size_t outSize) {
    // The test on n + 1 keeps one byte free for the terminator, so outSize must be at least 1. The
    // units 'A', 0x3042, 0 come out as "A?".
    size_t n = 0;
    for (size_t i = 0; i < units && n + 1 < outSize; ++i) {
        const uint16_t c = ReadU16LE(p + 2 * i);
        if (c == 0) break;
        out[n++] = c < 0x80 ? char(c) : '?';
    }
    out[n] = '\0';
}

// Cuts a long text to fit and still terminates it; null becomes an empty text.
void CopyText(const char* text, char* out, size_t outSize) { std::snprintf(out, outSize, "%s", text ? text : ""); }

// Published page states and countdowns are another console's: a
// countdown outside what the page shows is bounded, NaN reads 0.
float BoundedCountdown(float seconds) {
    // Written as a negated >= because NaN fails every ordered comparison; a plain "< 0" test would
    // let it through. So -3 gives 0 and 150 gives 99, the largest whole number ShowTime's two
    // digits can hold.
    if (!(seconds >= 0.0f)) return 0.0f;
    return seconds > 99.0f ? 99.0f : seconds;
}

// Null for a number outside 0 to 3, so callers can pass an unverified player and test only the
// result.
const uint8_t* Entry(int player) { return IsNetPlayer(player) ? NetSession::GetPeerEntry(GetNetSession(), player) : nullptr; }
// A missing entry reads as state 0, the same as a closed page. The waiting checks therefore see
// such a peer as not there yet, and AnyPeerLeft sees it as gone.
int PublishedState(int player) {
    const uint8_t* e = Entry(player);
    return e ? ReadS32LE(e + NetSession::kEntryPageState) : 0;
}

// Looks at the low four bits only: mask 0b1010 gives 1, and a mask with none of them set gives -1.
int LowestPlayer(unsigned mask) {
    for (int p = 0; p < 4; ++p)
        if (mask & (1u << p)) return p;
    return -1;
}
}  // namespace

// The slot structs have no initialisers of their own, so they are zeroed here to make every
// present flag start at 0. They hold plain data only, which is what allows memset.
CDossierNet::CDossierNet() {
    std::memset(players, 0, sizeof players);
    std::memset(enemies, 0, sizeof enemies);
}

CDossierNet::~CDossierNet() = default;

// Keeps the caller's data pointer in layoutData as well as loading from it. ClearAll comes last so
// that a reload also drops the slots, mask and countdown of an earlier encounter.
void CDossierNet::LoadNetwork(const void* data, uint32_t size, LayoutTexturesPtr textures) {
    layoutData = data;
    layout.reset(new CSE());
    layout->Load(data, size, &textures);
    gauges.reset(new GaugeBar[kPlayerSlots]);
    for (int i = 0; i < kPlayerSlots; ++i) gauges[i].Init();
    icons.reset(new SlotIcons());
    icons->Init();
    notice.reset(new NetWaitNotice());
    ClearAll();
}

// The null checks let this run before LoadNetwork or twice in a row. Icons and gauges get their
// own Release before they are destroyed, and pageState 0 makes Update and Draw2D return at once
// afterwards.
void CDossierNet::Release() {
    ClearAll();
    notice.reset();
    if (icons) icons->Release();
    icons.reset();
    if (gauges)
        for (int i = 0; i < kPlayerSlots; ++i) gauges[i].Release();
    gauges.reset();
    layout.reset();
    layoutData = nullptr;
    pageState = 0;
}

// Resets the encounter's data but not pageState, which Release sets itself. The screen effect
// belongs to the town's root, so it is only touched while that root exists.
void CDossierNet::ClearAll() {
    std::memset(players, 0, sizeof players);
    std::memset(enemies, 0, sizeof enemies);
    commitValue = 0;
    SetCountdown(0.0f);
    delay = 0.0f;
    loaded = gaugesShown = checksPassed = 0;
    participantMask = 0;
    arrangement = 0;
    if (CCityPostEffect* e = DossierNetPostEffect()) {
        e->Clear();
        e->StopCameraSway();
    }
}

// --- layout helpers ---

void CDossierNet::ShowPart(int part, bool shown) {
    // The flag handed to the node is inverted: 0 for a shown part, 1 for a hidden one.
    if (layout) layout->GetNodeById(part)->SetVisible(shown ? 0 : 1);
}
void CDossierNet::SetPartText(int part, const char* text) {
    if (layout) layout->GetNodeById(part)->SetText(text ? text : "");
}
// A digit part holds the frame it is given (its animation would run on).
void CDossierNet::SetPartFrame(int part, int frame) {
    if (!layout) return;
    CSENode* node = layout->GetNodeById(part);
    node->SetPaused(1);
    node->SetFrame(float(frame));
}

// The frame part has a key of its own; the blocks and the open panel share the second. States 1, 2
// and 7 each pass their own pair.
void CDossierNet::PlayOpenClose(uint32_t frameKey, uint32_t blockKey) {
    if (!layout) return;
    layout->PlayAnimationById(kFramePart, frameKey);
    for (int part : kFrameParts) layout->PlayAnimationById(part, blockKey);
    layout->PlayAnimationById(kOpenPanel, blockKey);
}

// --- filling the slots ---

void CDossierNet::FillPlayerSlot(int slot, int player) {
    // Combines two sources: level and current health come from the session's peer entry, the name,
    // style and maximum health from the player's record. If either is unavailable the slot keeps
    // what it had.
    const uint8_t* entry = Entry(player);
    if (!entry || !NetStatePtr) return;
    const size_t r = NetState::PlayerRecord(player);
    DossierSlot& s = players[slot];
    CopyWideText(NetStatePtr->Bytes(r + NetState::kRecordName, 2 * NetState::kRecordNameUnits),
                 NetState::kRecordNameUnits, s.name, sizeof s.name);
    s.level = int32_t(ReadU32LE(entry + NetSession::kEntryLevel));
    s.style = NetStatePtr->S32(r + NetState::kRecordStyle);
    s.subId = NetStatePtr->S32(r + NetState::kRecordSubId);
    const uint32_t health = ReadU32LE(entry + NetSession::kEntryHealth);
    // The larger value becomes the maximum, so a gauge never gets more health than its maximum:
    // health 1200 with a stored 1000 gives 1200 of 1200.
    const uint32_t stored = NetStatePtr->U32(r + NetState::kRecordMaxHealth);
    s.health = int32_t(health);
    s.maxHealth = int32_t(stored > health ? stored : health);
    s.present = 1;
    s.player = player;
}

int CDossierNet::FillEnemySlots() {
    GameRecord* setup = BattleSetupPtr;
    if (!setup) return 0;
    // Record 0 is counted among the enemies only when the companion state is non-zero; otherwise
    // the scan starts at 1. FillPartnerFromRequest reads that same record 0 for the partner.
    const int start = CompanionData::GetState(CompanionDataPtr) != 0 ? 0 : 1;
    int end = start + setup->S32(BattleSetup::kEnemyCount);
    // A count of zero or less still examines one record, and the window never runs past the record
    // table.
    if (end < start + 1) end = start + 1;
    if (end > BattleSetup::kRecordCount) end = BattleSetup::kRecordCount;
    int filled = 0;
    // With start 1 and a count of 2 the window is records 1 and 2. If record 1 is invalid or not
    // alive, the end moves on by one and records 2 and 3 are examined, table size permitting. Gaps
    // after the first enemy found do not widen it, so fewer slots may be filled than the count
    // says.
    for (int i = start; i < end && filled < kEnemySlots; ++i) {
        const size_t at = BattleSetup::RecordOffset(i);
        if (setup->S32(at + BattleSetup::kRecordValid) == 0 || setup->U8(at + BattleSetup::kRecordAlive) == 0) {
            // A gap before the first enemy widens the window.
            if (filled == 0 && end < BattleSetup::kRecordCount) ++end;
            continue;
        }
        DossierSlot& s = enemies[filled++];
        CopyText(BattleSetup::GetCharacterName(setup->S32(at + BattleSetup::kRecordFighter)), s.name, sizeof s.name);
        s.level = setup->S32(at + BattleSetup::kRecordLevel);
        s.style = setup->S32(at + BattleSetup::kRecordStyle);
        s.subId = setup->S32(at + BattleSetup::kRecordSubId);
        s.health = s.maxHealth = int32_t(setup->F32(at + BattleSetup::kRecordHealth));
        s.present = 1;
    }
    return filled;
}

// Puts the requested partner from record 0 into player slot 1. The partner flag keeps that slot
// out of CountPlayers and the peer checks, as no console stands behind it. Without a pending
// request nothing is written.
bool CDossierNet::FillPartnerFromRequest() {
    GameRecord* setup = BattleSetupPtr;
    if (!setup || !BattleRequest::IsPending(setup)) return false;
    const size_t at = BattleSetup::RecordOffset(0);
    DossierSlot& s = players[1];
    CopyText(MessageTable::GetText(uint32_t(setup->S32(at + BattleSetup::kRecordFighter))), s.name, sizeof s.name);
    s.level = setup->S32(at + BattleSetup::kRecordLevel);
    s.style = setup->S32(at + BattleSetup::kRecordStyle);
    s.subId = setup->S32(at + BattleSetup::kRecordSubId);
    s.health = s.maxHealth = int32_t(setup->F32(at + BattleSetup::kRecordHealth));
    s.present = 1;
    s.partner = 1;
    return true;
}

// Assigns the other participants to slots 1 to 3; slot 0 stays the own player's. Returns true once
// a player number within the game's capacity has been placed, and only then resets the layout
// offset and publishes the mask.
bool CDossierNet::FillParticipants() {
    if (participantMask == 0) return false;
    NetSession* session = GetNetSession();
    const int own = OwnPlayer();
    const int host = NetSession::GetHostPlayer(session);
    arrangement = GetNetPlayerData()->ArrangeByMask(own, participantMask, host);
    unsigned others = participantMask ^ (IsNetPlayer(own) ? 1u << own : 0u);
    const int inGame = GamePlayers();
    bool filled = false;
    auto fill = [&](int slot, int player) {
        if (player < 0 || player >= inGame) return;
        FillPlayerSlot(slot, player);
        ShowPlayerSlot(slot);
        filled = true;
    };
    // With a non-zero arrangement the host takes slot 2, the lowest remaining player slot 3 and
    // the next one slot 1. For own player 2, host 0 and mask 0b1111 that puts player 0 in slot 2,
    // player 1 in slot 3 and player 3 in slot 1.
    if (arrangement != 0) {
        if (IsNetPlayer(host)) others ^= 1u << host;
        fill(2, host);
        const int third = LowestPlayer(others);
        if (third >= 0) others &= ~(1u << third);
        fill(3, third);
        if (others) fill(1, LowestPlayer(others));
    } else {
        // Otherwise the slots fill in order, the host first unless this console is the host, then
        // ascending numbers. The same example gives players 0, 1 and 3 in slots 1, 2 and 3.
        int slot = 1;
        if (!NetSession::IsHost(session)) {
            if (IsNetPlayer(host)) others ^= 1u << host;
            fill(slot++, host);
        }
        for (int p = 0; p < 4 && slot < kPlayerSlots; ++p)
            if (others & (1u << p)) fill(slot++, p);
    }
    if (filled) {
        LayoutPlayers(0.0f, 0.0f);
        NetSession::PublishMask(session, participantMask);
    }
    return filled;
}

// Settles on one participant mask by taking the numerically greatest published one, not a union:
// own 0b0011 against a peer's 0b0111 becomes 0b0111. Returns true when the slots were refilled,
// which tells PeersReached to check the peers again.
bool CDossierNet::MergeMasks() {
    if (participantMask == 0 || !NetworkActive()) return false;
    uint8_t merged = participantMask;
    for (int i = 1; i < kPlayerSlots; ++i) {
        if (!players[i].present || players[i].player == OwnPlayer()) continue;
        const uint8_t* e = Entry(players[i].player);
        if (e && e[NetSession::kEntryMask] > merged) merged = e[NetSession::kEntryMask];
    }
    bool refilled = false;
    if (merged != participantMask) {
        SetParticipantMask(merged);
        refilled = FillParticipants();
    }
    NetSession* session = GetNetSession();
    // Only the host records the agreed mask; clients just adopt the greater value for themselves.
    if (NetSession::IsHost(session)) NetSession::SetAgreedMask(session, participantMask);
    return refilled;
}

void CDossierNet::SetParticipantMask(uint8_t mask) {
    // Only players a session can hold: bits past the fourth are another
    // console's noise.
    participantMask = uint8_t(mask & 0x0Fu);
}

// --- showing ---

void CDossierNet::ShowPlayerSlot(int i) {
    // A partner is hidden here because ShowPartnerPanel gives it separate parts. The ready mark is
    // cleared in both cases, so refilling a slot also undoes its ready state.
    if (i < 0 || i >= kPlayerSlots) return;
    DossierSlot& s = players[i];
    if (!s.present || s.partner) {
        ShowPart(kPlayerPanels[i], false);
    } else {
        ShowPart(kPlayerPanels[i], true);
        SetPartText(kPlayerNames[i], s.name);
        if (gauges) gauges[i].SetValues(s.health, s.maxHealth, s.level);
        s.gaugeShown = 1;
    }
    SetReadyMark(i, 0);
}

void CDossierNet::ShowEnemySlot(int i) {
    const DossierSlot& s = enemies[i];
    if (!s.present) {
        ShowPart(kEnemyPanels[i], false);
        return;
    }
    SetPartText(kEnemyStyles[i], GetStyleNameOf(s.style));
    char level[16];
    std::snprintf(level, sizeof level, "%d", int(s.level));
    SetPartText(kEnemyLevels[i], level);
    SetPartText(kEnemyNames[i], s.name);
    ShowPart(kEnemyPanels[i], true);
}

void CDossierNet::ShowPartnerPanel() {
    // Uses the same pending test as FillPartnerFromRequest, whose copy in players[1] must already
    // be filled when this runs.
    if (BattleSetupPtr && BattleRequest::IsPending(BattleSetupPtr)) {
        ShowPart(890, true);
        SetPartText(899, players[1].name);
        SetPartText(898, GetStyleNameOf(players[1].style));
        ShowPart(901, true);
    } else {
        ShowPart(890, false);
    }
}

// Changes the visible mark and the slot's flag together, since AllPlayersReady judges by the flag.
void CDossierNet::SetReadyMark(int i, int value) {
    ShowPart(kReadyMarks[i], value != 0);
    players[i].ready = uint8_t(value);
}

// Clearing present is what removes the player from the counts and waits; the copied name and
// numbers stay in the slot.
void CDossierNet::ClearSlot(int i) {
    players[i].present = 0;
    players[i].gaugeShown = 0;
    ShowPart(kPlayerPanels[i], false);
}

// Returns true when the slot was emptied, so callers skip it. A strict check also drops a player
// who is still present but whose connection reads 4.
bool CDossierNet::DropIfGone(int i, bool strict) {
    const int player = players[i].player;
    if (Game()->IsPlayerPresent(player) &&
        !(strict && NetSession::GetConnection(GetNetSession(), player) == 4))
        return false;
    ClearSlot(i);
    return true;
}

void CDossierNet::ShowLevel(int level, int which) {
    // Levels outside 0 to 99 leave the earlier digits standing. Level 7 shows the single part at
    // frame 7; level 47 shows the tens part at frame 4 and the units part at frame 7.
    if (level < 0 || level >= 100) return;
    const int* digits = which == 0 ? kOwnLevelDigits : kPartnerLevelDigits;
    if (level < 10) {
        ShowPart(digits[0], true);
        SetPartFrame(digits[0], level);
        ShowPart(digits[1], false);
        ShowPart(digits[2], false);
    } else {
        ShowPart(digits[0], false);
        ShowPart(digits[1], true);
        ShowPart(digits[2], true);
        SetPartFrame(digits[1], level % 10);
        SetPartFrame(digits[2], level / 10);
    }
}

void CDossierNet::ShowTime(float seconds) {
    // The negated test also turns NaN away before the conversion to int, which would be undefined
    // for it. Fractions are cut off: 9.9 shows a lone 9, with the tens part hidden.
    if (!(seconds >= 0.0f) || seconds >= 100.0f) return;
    const int s = int(seconds);
    ShowPart(867, s >= 10);
    SetPartFrame(867, s / 10);
    SetPartFrame(869, s % 10);
}

void CDossierNet::LayoutPlayers(float x, float y) {
    if (!layout) return;
    layout->GetNodeById(kPlayerBlock)->SetPosition(x, y);
    CSENode* block = layout->GetNodeById(kPlayerBlock);
    CSENode* common = layout->GetNodeById(kIconAnchor);
    for (int k = 0; k < SlotIcons::kSlots; ++k) {
        CSENode* anchor = layout->GetNodeById(kIconAnchors[k]);
        // The slot's present value is handed back unchanged, so this call only moves the icon.
        // FillPage does the reverse and keeps the position while setting the value.
        if (icons)
            icons->SetSlot(k, k, icons->SlotValue(k), block->X() + common->X() + anchor->X() + x,
                           block->Y() + common->Y() + anchor->Y() + y);
    }
    for (int i = 0; i < kPlayerSlots; ++i) {
        CSENode* anchor = layout->GetNodeById(kGaugeAnchors[i]);
        if (gauges) gauges[i].SetPosition(anchor->X() + block->X() + x, anchor->Y() + block->Y() + y);
    }
}

void CDossierNet::LayoutEnemies(float x, float y) {
    if (!layout) return;
    layout->GetNodeById(kEnemyBlock)->SetPosition(x, y);
    // This part gets the opposite offset: with y at 10 the enemy block goes to 10 and this part to
    // -10.
    layout->GetNodeById(kFurtherEnemies)->SetPosition(-x, -y);
}

// Leaves the partner out, because the result is compared with the session's player capacity.
int CDossierNet::CountPlayers() const {
    int n = 0;
    for (const DossierSlot& s : players)
        if (s.present && !s.partner) ++n;
    return n;
}

bool CDossierNet::CanJoinMore() const { return CountPlayers() < GamePlayers(); }

// Relies on the slots StartEncounter has filled. FillParticipants runs last because it shows slots
// 1 to 3 anew from the mask, over what the first loop put there.
void CDossierNet::FillPage() {
    for (int i = 0; i < kPlayerSlots; ++i) ShowPlayerSlot(i);
    for (int i = 0; i < kEnemySlots; ++i) ShowEnemySlot(i);
    SetPartText(kOwnStyle, GetStyleNameOf(players[0].style));
    SetPartText(794, MessageTable::GetText(kCaptionMessage));
    // The own player's four slot values: their average, and each as its icon.
    int sum = 0;
    for (int j = 0; j < NetState::kSlotValues; ++j) {
        const int value = NetState::SlotValue(NetStatePtr, OwnPlayer(), j);
        sum += value;
        if (icons) icons->SetSlot(j, j, SlotIcons::ValueOf(value), icons->SlotX(j), icons->SlotY(j));
    }
    char average[16];
    // Integer division drops the fraction of the average.
    std::snprintf(average, sizeof average, "%d", sum / NetState::kSlotValues);
    SetPartText(795, average);
    if (NetStatePtr) {
        char text[32];
        CopyWideText(NetStatePtr->Bytes(NetState::PlayerRecord(0) + NetState::kRecordText, 2 * 28), 28, text,
                     sizeof text);
        SetPartText(839, text);
    }
    const int count = BattleSetupPtr ? BattleSetupPtr->S32(BattleSetup::kEnemyCount) : 0;
    // Only three enemies have panels, so the rest are given as a number: a count of 5 puts 2 into
    // the message.
    if (count > 3) {
        char text[16];
        WideSnprintf(text, sizeof text, MessageTable::GetText(kFurtherMessage), {count - 3});
        SetPartText(843, text);
        ShowPart(kFurtherEnemies, true);
    } else {
        ShowPart(kFurtherEnemies, false);
    }
    // Fixed battles take their code from the id; others use byte 6 of the current mission record.
    // With neither, code stays 0 and the part keeps its text.
    const int battleId = BattleSetupPtr ? BattleSetupPtr->S32(BattleSetup::kBattleId) : 0;
    int code = 0;
    if (NetMission::IsFixedBattle(battleId)) {
        code = battleId == 40151 || battleId == 40154 ? '4' : '3';
    } else if (const uint8_t* record = NetMission::Get()->CurrentRecord()) {
        code = record[6];
    }
    if (code != 0) {
        char text[32];
        BattleCodeText(code, text, sizeof text);
        SetPartText(837, text);
    }
    ShowPartnerPanel();
    FillParticipants();
}

// --- timing and peers ---

void CDossierNet::TickTimer(bool allowSkip, float dt) {
    // Once the countdown has reached zero nothing moves it again here, so a late value from the
    // host cannot revive it.
    if (!IsCountdownRunning() || CountdownLeft() <= 0.0f) return;
    NetSession* session = GetNetSession();
    if (!NetworkActive() || NetSession::IsHost(session)) {
        if (allowSkip && Pad::IsPressed(kCircle)) SetCountdown(0.0f);
        Tick(dt);
        return;
    }
    const uint8_t* host = NetSession::GetHostEntry(session);
    if (!host) return;
    const int hostState = ReadS32LE(host + NetSession::kEntryPageState);
    // A client does not count by itself; it copies the host's bounded time. Outside host states 3
    // to 6 the copy is skipped and the last value stands.
    if (hostState >= 3 && hostState <= 6) SetCountdown(BoundedCountdown(ReadF32LE(host + NetSession::kEntryCountdown)));
}

bool CDossierNet::SkipRequested() {
    NetSession* session = GetNetSession();
    if (!NetworkActive() || NetSession::IsHost(session)) return Pad::IsPressed(kCircle);
    const uint8_t* host = NetSession::GetHostEntry(session);
    // A client ignores its own button and goes on when the host's page is ahead, for instance host
    // in state 4 while this page is in 3.
    return host && pageState < ReadS32LE(host + NetSession::kEntryPageState);
}

// Peers that have gone are dropped on the way, so a lost console cannot hold up the wait. The
// first slow peer ends the check, leaving later slots for another call.
bool CDossierNet::AllPeersAtLeast(int state) {
    if (!NetworkActive()) return true;
    for (int i = 0; i < kPlayerSlots; ++i) {
        if (!players[i].present || players[i].partner || players[i].player == OwnPlayer()) continue;
        if (DropIfGone(i, true)) continue;
        if (PublishedState(players[i].player) < state) return false;
    }
    return true;
}

void CDossierNet::MarkReadyPeers() {
    for (int i = 0; i < kPlayerSlots; ++i) {
        if (!players[i].present || players[i].ready || players[i].partner) continue;
        if (DropIfGone(i, true)) continue;
        // A published state above 5 means the peer has left its preparation, which counts as
        // ready.
        if (PublishedState(players[i].player) > 5) SetReadyMark(i, 1);
    }
}

bool CDossierNet::AllPlayersReady() {
    if (!NetworkActive()) return true;
    // Runs through every slot even after finding one not ready, so that each departed player is
    // dropped in the same call.
    bool ready = true;
    for (int i = 0; i < kPlayerSlots; ++i) {
        if (!players[i].present || players[i].partner) continue;
        if (DropIfGone(i, false)) continue;
        ready = ready && players[i].ready;
    }
    return ready;
}

// Unlike DropIfGone this goes by the published page: a peer whose page is closed, or who has no
// entry, has left.
bool CDossierNet::AnyPeerLeft() {
    for (int i = 0; i < kPlayerSlots; ++i)
        if (players[i].present && !players[i].partner && players[i].player != OwnPlayer() &&
            PublishedState(players[i].player) == 0)
            return true;
    return false;
}

void CDossierNet::WaitNotice(float dt) {
    // OnEnterState sets waited back to 0, so each state gets its own delay of 2.0 before the
    // notice. The IsShown test keeps it from being shown again on every call.
    waited += dt;
    if (waited >= 2.0f && notice && !notice->IsShown()) notice->Show(kWaitMessage);
}

bool CDossierNet::ReadyForCountdown(float dt) { return PeersReached(2, dt); }

bool CDossierNet::ReadyForStart(float dt) { return PeersReached(5, dt); }

// The waiting check of states 2 and 5: the peers' pages reached `state`
// (the gathering also agrees on the participants first).
bool CDossierNet::PeersReached(int state, float dt) {
    // Once passed, the check stays passed until the next state is entered, so the button is set up
    // only once and a slower peer cannot revoke it.
    if (checksPassed) return true;
    if (!AllPeersAtLeast(state)) {
        WaitNotice(dt);
        return false;
    }
    // New masks may have brought new players into the slots, and those have not been checked yet;
    // waiting one more call covers them.
    if (state == 2 && MergeMasks()) return false;
    GuideOverlay* guide = GetGuideOverlay();
    guide->SetButtonColor(kCircle, 0xFFFFFFFFu);
    guide->SetButtonPressed(kCircle, 0);
    if (state == 5) guide->AddButton(kTriangle, 23);
    checksPassed = 1;
    if (notice) notice->Close();
    return true;
}

// --- the state machine ---

void CDossierNet::OnEnterState(int state) {
    GuideOverlay* guide = GetGuideOverlay();
    switch (state) {
        case 1:
            FillPage();
            PlayOpenClose(0xC7CD7DE5u, 0xF4BCB5A3u);
            ShowPart(kFullMessage, false);
            ShowPart(kJoinMessage, false);
            guide->SetMode(0);
            guide->SetPartVisible(11);
            gaugesShown = 0;
            // Sets the full time for display during the opening. RunState does not call TickTimer
            // before state 3, so it stays at 60.
            SetCountdown(kCountdownSeconds);
            if (CCityPostEffect* e = DossierNetPostEffect()) {
                e->StartWithCapture(2, 1, 1.0f, 0.0f);
                e->Blend(7, 5, 1.0f, 0.0f);
            }
            break;
        case 2:
            PlayOpenClose(0x6B7C0D86u, 0xD5E8EE20u);
            ShowPart(kFullMessage, false);
            ShowPart(kJoinMessage, false);
            if (NetSession::IsHost(GetNetSession())) {
                guide->AddButton(kCircle, 24);
                guide->SetButtonColor(kCircle, kDimmed);
            }
            StartCountdown(kCountdownSeconds);
            // Update works this out again from the resource manager before each RunState, so it is
            // only held at 0 until then.
            loaded = 0;
            gaugesShown = 1;
            break;
        case 3:
            ShowPart(kFullMessage, !CanJoinMore());
            ShowPart(kJoinMessage, CanJoinMore());
            break;
        case 4:
            delay = 1.0f;
            break;
        case 5:
            ShowPart(kFullMessage, true);
            ShowPart(kJoinMessage, false);
            guide->AddButton(kCircle, 24);
            guide->SetButtonColor(kCircle, kDimmed);
            StartCountdown(kCountdownSeconds);
            break;
        case 6:
            SetReadyMark(0, 1);
            // Runs down only while every player is ready, leaving the last ready mark on screen
            // for a moment before the page closes.
            delay = 2.0f;
            break;
        case 7:
            PlayOpenClose(0x18E01E8Cu, 0x007A8562u);
            guide->FadeOut(0.2f);
            gaugesShown = 0;
            if (CCityPostEffect* e = DossierNetPostEffect()) {
                e->ToggleCapture();
                e->StartCameraSway(16, 1.0f, swayValue, 0.2617994f, 0.3f);
            }
            break;
        default:
            break;
    }
    // Set after the switch, so the code above still runs with the old pageState. Clearing
    // checksPassed here makes states 2 and 5 each do their own peer check.
    pageState = state;
    checksPassed = 0;
    waited = 0.0f;
    HostTrace::Event("CDossierNet::State", state);
}

void CDossierNet::RunState(float dt) {
    // False without a layout. The layout has already been advanced in this Update, so the end is
    // seen in the same call.
    const bool openAtEnd = layout && layout->GetNodeById(kOpenPanel)->IsAnimationAtEnd();
    switch (pageState) {
        case 1:
            if (openAtEnd) ChangeState(2, 0, 0);
            break;
        case 2:
            // A full group goes straight to state 4, skipping the joining countdown and the wait
            // for loading and peers.
            if (CountPlayers() >= GamePlayers())
                ChangeState(4, 0, 0);
            else if (loaded && ReadyForCountdown(dt))
                ChangeState(3, 0, 0);
            break;
        case 3:
            if (CountPlayers() >= GamePlayers()) {
                ChangeState(4, 0, 0);
                break;
            }
            TickTimer(false, dt);
            if (CountdownLeft() <= 0.0f || SkipRequested()) {
                GetSePlayer()->PlayByKey(kDecideCue);
                GetGuideOverlay()->SetButtonPressed(kCircle, 1);
                ChangeState(4, 0, 0);
            }
            break;
        case 4:
            delay -= dt;
            if (delay <= 0.0f) ChangeState(5, 0, 0);
            break;
        case 5:
            RunPreparation(dt);
            break;
        case 6:
            MarkReadyPeers();
            TickTimer(false, dt);
            if (AllPlayersReady()) {
                delay -= dt;
                if (delay <= 0.0f) ChangeState(7, 0, 0);
            } else if (AnyPeerLeft()) {
                ChangeState(7, 0, 0);
            }
            break;
        case 7:
            // Two things must be done, in either order: the closing animation and Finish, which
            // clears commitValue. If the encounter was started with network false, the value is 0
            // from the beginning.
            if (openAtEnd && commitValue == 0) ChangeState(8, 0, 0);
            break;
        case 8:
            ChangeState(0, 0, 0);
            break;
        default:
            break;
    }
}

void CDossierNet::RunPreparation(float dt) {
    // Loading is tested first, so no peer check runs and no wait notice is counted while resources
    // are still coming in.
    if (!loaded || !ReadyForStart(dt)) return;
    MarkReadyPeers();
    TickTimer(false, dt);
    GameMenu* menu = GetGameMenu();
    if (menu->IsOpen()) {
        // The menu is told once that time ran out; the page goes on after it closes.
        RefreshTimer();
        if (CountdownLeft() <= 0.0f && menu->GetState() != kMenuTimeUp) menu->SetState(kMenuTimeUp);
        // Returning here keeps the page from also reacting to circle and triangle while the menu
        // is open.
        return;
    }
    if (NetStatePtr && IsNetPlayer(OwnPlayer())) {
        const size_t r = NetState::PlayerRecord(OwnPlayer());
        const int style = NetStatePtr->S32(r + NetState::kRecordStyle);
        const int subId = NetStatePtr->S32(r + NetState::kRecordSubId);
        // Compares the record with the copy in slot 0, so the style text is rewritten only after a
        // change.
        if (style != players[0].style || subId != players[0].subId) {
            players[0].style = style;
            players[0].subId = subId;
            SetPartText(kOwnStyle, GetStyleNameOf(style));
        }
    }
    // Running out of time has the same effect as pressing circle, and circle wins if triangle is
    // pressed too.
    if (CountdownLeft() <= 0.0f || Pad::IsPressed(kCircle)) {
        GetSePlayer()->PlayByKey(kDecideCue);
        GetGuideOverlay()->SetButtonPressed(kCircle, 1);
        ChangeState(6, 0, 0);
    } else if (Pad::IsPressed(kTriangle)) {
        menu->Open(3, 1, 1, nullptr);
    }
}

void CDossierNet::Update(float dt) {
    if (pageState == 0) return;
    if (layout) layout->Update(dt);
    GetGuideOverlay()->Update(dt);
    if (notice) notice->Update(dt);
    loaded = GetResourceManager()->LoadProgress() >= 1.0f ? 1 : 0;
    RunState(dt);
    // Comes after RunState so that peers receive the state and time this step ended with, not
    // those it began with.
    NetSession::PublishPageState(GetNetSession(), pageState, CountdownLeft());
    if (gaugesShown) {
        for (int i = 0; i < kPlayerSlots; ++i)
            if (players[i].gaugeShown && gauges) gauges[i].Update(dt);
        if (icons) icons->Update(dt);
    }
    ShowLevel(players[0].level, 0);
    if (players[1].partner) ShowLevel(players[1].level, 1);
    ShowTime(CountdownLeft());
}

void CDossierNet::Draw2D() {
    if (pageState == 0) return;
    // The order of drawing is the stacking order: veil, gauges and icons, then the layout over
    // them, with the button guide and the notice on top.
    DrawScreenVeil(0xF0121212u, 240.0f, 136.0f);
    if (gaugesShown) {
        for (int i = 0; i < kPlayerSlots; ++i)
            if (players[i].gaugeShown && gauges) gauges[i].Draw();
        if (icons) icons->Draw();
    }
    if (layout) layout->Draw();
    GetGuideOverlay()->Draw();
    if (notice) notice->Draw();
}

void CDossierNet::StartEncounter(const float* cameraData, bool network) {
    commitValue = network ? 1 : 0;
    // Reads the 38th float, so a non-null array must be at least that long. The value is kept for
    // the sway that starts in state 7.
    swayValue = cameraData ? cameraData[37] : 0.0f;
    FillPlayerSlot(0, OwnPlayer());
    const int enemies = FillEnemySlots();
    // Three enemies, or a pending partner, give no offset; two enemies shift both blocks by 10 and
    // one by 20.
    const float offset = FillPartnerFromRequest() ? 0.0f : float(3 - enemies) * 10.0f;
    LayoutPlayers(0.0f, offset);
    LayoutEnemies(0.0f, offset);
    // Last on purpose: entering state 1 shows the slots filled above.
    ChangeState(1, 0, 0);
}

void CDossierNet::Finish() {
    // Makes a second call harmless: the value is posted once, and clearing it is what lets state 7
    // move on.
    if (commitValue == 0) return;
    Screen::PostValue(GetScreen(), int(commitValue));
    commitValue = 0;
}

// Without a network there is nothing to wait for, so the session is not even queried.
bool CDossierNet::IsReady() { return !NetworkActive() || NetSession::Query(GetNetSession()) != 0; }
