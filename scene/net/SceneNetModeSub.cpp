/*
 * Carries the work the network menus share: exchange records, a status copy of each player,
 * message texts and list events. A page calls StartExchange, then sends its own record with
 * SendRecord and takes in the area with ReceiveRecords, which hands each accepted record to
 * OnReceive and then to StorePeerStatus. SetPhase marks the own record's progress and can open a
 * wait for the others; CheckSyncFailure turns a failed wait into a network error. The list
 * callbacks write one file-wide set of values that pages poll, so it has to be cleared between
 * uses.
 */
#include "scene/net/SceneNetModeSub.h"

#include <charconv>
#include <cstdio>
#include <cstring>

#include "common/bytes/Bytes.h"
#include "host/Adhoc.h"
#include "host/AdhocLobby.h"
#include "host/MenuFrame.h"
#include "host/MenuPage.h"
#include "host/MessageWindow.h"
#include "host/NameHash.h"
#include "host/TabWindow.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_SOUND()

namespace NetRecord {
uint32_t Word(const uint8_t* record, size_t at) { return ReadU32LE(record + at); }
void SetWord(uint8_t* record, size_t at, uint32_t value) { WriteU32LE(record + at, value); }
// The sender sits in bits 8 to 11, next to the valid bit: flags of 0x1200 are a valid record from
// player 2. The field can hold up to 15, so check the range before indexing with it.
int Sender(const uint8_t* record) { return int((Word(record, kFlags) >> 8) & 0xF); }
bool IsValid(const uint8_t* record) { return (Word(record, kFlags) & kValid) != 0; }
uint32_t Size(const uint8_t* record) { return ReadU16LE(record + kSizeField); }
// The flags word stays zero, so IsValid refuses the record until the valid bit is set on send.
void Init(uint8_t* record, uint32_t size, uint32_t kind, uint32_t phase) {
    std::memset(record, 0, size);
    WriteU16LE(record + kSizeField, uint16_t(size));
    SetWord(record, kKind, kind);
    SetWord(record, kPhase, phase);
}
}  // namespace NetRecord

namespace {
// The list values shared by every menu of the overlay.
struct ListValues {
    bool decided = false;
    bool cancelled = false;
    int cursor = 0;
};
ListValues g_list;
}  // namespace

SceneNetModeSub::SceneNetModeSub() {}
SceneNetModeSub::~SceneNetModeSub() {}

void SceneNetModeSub::EnterState(int state) { OnEnterState(state); }

std::string SceneNetModeSub::Narrow(const char16_t* text, int count) {
    std::string out;
    // The limit is tested before the character, so a name that fills its field without a NUL is
    // not read past `count`.
    for (int i = 0; i < count && text[i]; ++i) out += char(text[i] & 0xFF);
    return out;
}

const char* SceneNetModeSub::Narrow(char* out, const char16_t* text, int count) {
    int i = 0;
    for (; i < count && text[i]; ++i) out[i] = char(text[i] & 0xFF);
    out[i] = '\0';
    return out;
}

void SceneNetModeSub::OpenLayouts(const void* layoutData, const void* layoutTextures, const char* entry) {
    // The scene opened the pack within its loaded size before handing it on.
    if (layoutData) layoutPack_.Attach(layoutData);
    textures_ = Layout_CreateTextureManager(&layoutPack_);
    layout_.reset(new CSE);
    if (entry) {
        const uint32_t key = HashName(entry);
        layout_->Load(layoutPack_.EntryData(key), layoutPack_.EntrySize(key), &textures_);
    }
    LoadCommonLayout(textures_, layoutPack_);
    if (layoutTextures) LoadCseTexturePack(layoutTextures, textures_, 4);
}

// Goes from user to source: the layouts first, then their textures, and the pack last because the
// texture manager reads from it on demand.
void SceneNetModeSub::CloseLayouts() {
    layout_.reset();
    ReleaseCommonLayout();
    textures_.reset();
    layoutPack_.Detach();
}

void SceneNetModeSub::SetPartText(int part, const char* text) {
    if (layout_) layout_->GetNodeById(part)->SetText(text);
}

void SceneNetModeSub::SetPartLabelText(int part, const char* label) {
    SetPartText(part, MessageTable::GetTextByLabel(label));
}

void SceneNetModeSub::DrawTabPanel(int x, int y, int width, int height) {
    DrawPanel(x, y, width, height, GetTabWindow()->GetPanelColor());
}

const char* SceneNetModeSub::NumberedLabel(char* out, const char* prefix, int n) {
    // By hand: a page builds dozens of labels in the frame it opens, with
    // prefixes of three or four characters.
    size_t length = 0;
    // Six of the 32 bytes are held back for "_", four digits and the NUL. A prefix that does not
    // end within 26 characters is left to snprintf below.
    while (prefix[length] && length < kLabelRoom - 6) {
        out[length] = prefix[length];
        ++length;
    }
    if (n < 0 || n > 9999 || prefix[length]) {
        std::snprintf(out, kLabelRoom, "%s_%04d", prefix, n);
        return out;
    }
    // With the prefix "abc" and 42 the digits are 0, 0, 4 and 2, giving "abc_0042".
    char* digits = out + length;
    digits[0] = '_';
    digits[1] = char('0' + n / 1000);
    digits[2] = char('0' + n / 100 % 10);
    digits[3] = char('0' + n / 10 % 10);
    digits[4] = char('0' + n % 10);
    digits[5] = '\0';
    return out;
}
std::string SceneNetModeSub::NumberedLabel(const char* prefix, int n) {
    char label[kLabelRoom];
    return NumberedLabel(label, prefix, n);
}

namespace {
// The first "%" followed by `kind` in `text`, or null.
const char* FindMark(const char* text, char kind) {
    const char* mark = std::strchr(text, '%');
    while (mark && mark[1] != kind) mark = std::strchr(mark + 1, '%');
    return mark;
}
}  // namespace

// Built in pieces: a page fills a few of these for each row it shows.
std::string SceneNetModeSub::FillLabel(const char* label, const char* text, int number, bool appendNumber) {
    std::string out;
    FillText(&out, MessageTable::GetTextByLabel(label), text, number, appendNumber);
    return out;
}
// Neither `source` nor `text` may point into `out`, which is cleared before they are copied. "%s:
// %d" with "Abc" and 7 gives "Abc: 7"; "Rank" without a text gives "Rank7" when appendNumber is
// set.
void SceneNetModeSub::FillText(std::string* out, const char* source, const char* text, int number, bool appendNumber) {
    char digits[16];
    const size_t digitCount = size_t(std::to_chars(digits, digits + sizeof digits, number).ptr - digits);
    out->clear();
    out->reserve(std::strlen(source) + (text ? std::strlen(text) : 0) + digitCount);
    const char* rest = source;
    if (const char* mark = text ? FindMark(source, 's') : nullptr) {
        out->append(source, size_t(mark - source));
        out->append(text);
        // The number is looked for only behind the "%s", so a "%d" inside the inserted text is
        // copied as it stands.
        rest = mark + 2;
    }
    if (const char* mark = FindMark(rest, 'd')) {
        out->append(rest, size_t(mark - rest));
        out->append(digits, digitCount);
        out->append(mark + 2);
    } else {
        out->append(rest);
        if (appendNumber) out->append(digits, digitCount);
    }
}

// Keeps pointers into `source`, which must outlive every Write. Without a "%d", after_ points at
// the closing NUL and Write puts the number at the end.
void SceneNetModeSub::NumberText::Split(const char* source) {
    source_ = source;
    const char* mark = FindMark(source, 'd');
    before_ = mark ? size_t(mark - source) : std::strlen(source);
    after_ = mark ? mark + 2 : source + before_;
    afterLength_ = std::strlen(after_);
}
const char* SceneNetModeSub::NumberText::Write(int number) {
    char digits[16];
    const size_t count = size_t(std::to_chars(digits, digits + sizeof digits, number).ptr - digits);
    const size_t length = before_ + count + afterLength_;
    char* out = buffer_;
    // The NUL needs a byte too: 63 characters still fit buffer_, 64 go to spill_.
    if (length >= sizeof buffer_) {
        spill_.resize(length);
        out = &spill_[0];
    }
    std::memcpy(out, source_, before_);
    std::memcpy(out + before_, digits, count);
    std::memcpy(out + before_ + count, after_, afterLength_);
    out[length] = '\0';
    return out;
}

namespace {
// A size the compiler cannot see, or it stores the piece a word at a time
// (noipa is GCC's; clang does not propagate into a function it may not inline).
#if defined(__clang__)
__attribute__((noinline))
#else
__attribute__((noipa))
#endif
void ClearPiece(void* to, size_t bytes) { std::memset(to, 0, bytes); }
}  // namespace

// In pieces below 2 KB: the C library stores a larger block a byte at a time.
void SceneNetModeSub::ClearBytes(void* to, size_t bytes) {
    constexpr size_t kPiece = 1024;
    unsigned char* at = static_cast<unsigned char*>(to);
    // Four 520-byte records, 2080 bytes in all, are cleared as 1024, 1024 and 32.
    while (bytes > 0) {
        const size_t piece = bytes < kPiece ? bytes : kPiece;
        ClearPiece(at, piece);
        at += piece;
        bytes -= piece;
    }
}

bool SceneNetModeSub::InNetworkMode() { return GetNetGameState()->NetworkMode() != 0; }

// A wait still running gives 0 just like a successful one, so 0 does not tell the caller that the
// barrier has been passed.
int SceneNetModeSub::CheckSyncFailure() {
    NetPhaseSync* sync = GetNetPhaseSync();
    if (sync->reached && sync->failure) {
        GetNetErrorHandler()->Raise(1);
        return 1;
    }
    return 0;
}

void SceneNetModeSub::ReceiveRecords(uint32_t ownRecordSize) {
    NetGameState* state = GetNetGameState();
    if (InNetworkMode()) {
        const uint8_t* area = state->GetReceiveArea(0);
        const size_t areaSize = NetGameState::kReceiveAreaSize;
        // The last offset where a record of the page's own size still fits. An own size as large
        // as the area or larger gives 0, so at most the first record is read.
        const size_t last = ownRecordSize < areaSize ? areaSize - ownRecordSize : 0;
        size_t at = 0;
        int walked = 0;
        // Each record says its own size: only the two sizes the menus send,
        // and only whole within the area, are taken (a 0 would never move on).
        while (at + NetRecord::kStatusSize <= areaSize && NetRecord::IsValid(area + at)) {
            const uint32_t size = NetRecord::Size(area + at);
            if ((size != NetRecord::kSize && size != NetRecord::kLargeSize) || at + size > areaSize) break;
            // OnReceive runs before the status is stored, so during it PeerStatus still shows what
            // the sender reported earlier.
            OnReceive(area + at);
            StorePeerStatus(area + at);
            ++walked;
            at += size;
            if (at > last) break;
        }
        if (walked == 0) state->NoteEmptyFrame(1);
    }
    if (keepOwnStatus_) {
        // StorePeerStatus skips the own player, so the own slot is filled here, before all four
        // slots are checked together. The check runs even with reportPeerFailure_ clear; the flag
        // only holds back the error.
        const int own = state->S32(NetGameState::kOwnPlayerWord);
        if (own >= 0 && own < kPlayers) std::memcpy(peerStatus_[own], state->GetOwnStatus(0), NetRecord::kStatusSize);
        if (CheckPeerStatus(&peerStatus_[0][0], NetRecord::kStatusSize) && reportPeerFailure_)
            GetNetErrorHandler()->Raise(1);
    }
}

void SceneNetModeSub::StorePeerStatus(const uint8_t* record) {
    if (NetRecord::Word(record, NetRecord::kKind) != 15) return;
    const int sender = NetRecord::Sender(record);
    if (sender > 3 || sender == GetNetGameState()->S32(NetGameState::kOwnPlayerWord)) return;
    if (!NetRecord::IsValid(record)) return;
    // An unchanged stamp means this record is already kept.
    if (NetRecord::Word(record, NetRecord::kStamp) == NetRecord::Word(peerStatus_[sender], NetRecord::kStamp)) return;
    std::memcpy(peerStatus_[sender], record, NetRecord::kStatusSize);
}

// Returns 1 once the record is handed to Send. With neither state byte set nothing goes out, and
// the 0 tells the caller so.
int SceneNetModeSub::SendRecord(uint8_t* record, uint32_t size) {
    NetGameState* state = GetNetGameState();
    if (!record || size == 0 || !InNetworkMode()) return 0;
    if (!state->U8(NetGameState::kSendingByte) && !state->U8(NetGameState::kFrameReceivedByte)) return 0;
    state->Send(record, size, 0, 0, 0);
    return 1;
}

// An unchanged phase returns at once, so a page may call this each frame without restarting the
// wait; a new `value` is then not written either. A syncPhase of 0 changes the phase without a
// barrier.
void SceneNetModeSub::SetPhase(uint8_t* own, uint32_t phase, uint32_t value, uint32_t syncPhase, int timeout,
                               uint8_t notify) {
    if (NetRecord::Word(own, NetRecord::kPhase) == phase) return;
    if (syncPhase != 0) {
        NetPhaseSync* sync = GetNetPhaseSync();
        sync->Begin(phase, timeout, 1, notify, 1.5f);
        // With phase 0x1003 and syncPhase 0x1004, the wait for accepting players also takes one
        // that declined.
        if (phase != syncPhase) sync->AlsoAccept(syncPhase, timeout);
    }
    NetRecord::SetWord(own, NetRecord::kPhase, phase);
    NetRecord::SetWord(own, NetRecord::kPhaseValue, value);
}

void SceneNetModeSub::StartExchange(uint32_t recordSize) {
    if (!InNetworkMode()) return;
    NetGameState* state = GetNetGameState();
    GetNetMonitor()->Reset(0);
    state->EndFrame(0);
    state->SetupExchange(15, recordSize, 1, 0);
    state->StartExchange();
}

// The flag tells row 0 from no choice: row 5 is sent as 0x10000005 and decodes to 5. `row` must
// not be negative, as decoding drops the top four bits.
void SceneNetModeSub::EncodeChoice(uint8_t* record, int row) {
    NetRecord::SetWord(record, NetRecord::kChoice, uint32_t(row) | NetRecord::kChoiceSet);
}

// Player 0 leads. The size test matters because offset 112 of the 520-byte ranking record holds
// fighter data, not a choice.
bool SceneNetModeSub::IsLeaderChoice(const uint8_t* record) const {
    return NetRecord::Word(record, NetRecord::kKind) == recordKind_ && NetRecord::Sender(record) == 0 &&
           NetRecord::IsValid(record) && NetRecord::Size(record) == NetRecord::kSize &&
           HasChoice(NetRecord::Word(record, NetRecord::kChoice));
}

void SceneNetModeSub::AttachListHandlers(ListBox* list, void* context) {
    list->SetDecideCallback(&OnListDecide, context);
    list->SetCancelCallback(&OnListCancel, context);
    list->SetCursorCallback(&OnListCursor, context);
    // Drops a decision left over from the list attached before.
    ClearListValues();
}
void SceneNetModeSub::ClearListValues() { g_list = ListValues(); }
void SceneNetModeSub::ClearListFlags() { g_list.decided = g_list.cancelled = false; }
bool SceneNetModeSub::ListDecided() { return g_list.decided; }
bool SceneNetModeSub::ListCancelled() { return g_list.cancelled; }
int SceneNetModeSub::ListCursorRow() { return g_list.cursor; }
void SceneNetModeSub::OnListDecide(void*, ListBox*, ListBoxItem*) { g_list.decided = true; }
void SceneNetModeSub::OnListCancel(void*, ListBox*, ListBoxItem*) { g_list.cancelled = true; }
void SceneNetModeSub::OnListCursor(void*, ListBox* list, ListBoxItem*) {
    if (list) g_list.cursor = list->cursorRow;
}
