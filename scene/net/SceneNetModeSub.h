// The base of the network mode's menus: a hostcore menu page that keeps the
// players in step. Each menu sends one exchange record a frame, reads the
// others' records from the receive area, lets the leading player's choice
// drive the other players' cursors, and waits at phase barriers before a
// choice takes effect.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "host/Layout.h"
#include "host/ListBox.h"
#include "host/PackReader.h"
#include "host/NetMode.h"

// One exchange record (120 bytes; the ranking's is 520). Its header is
// hostcore's: stamp, size, sender and the valid bit are filled in on send.
namespace NetRecord {
constexpr uint32_t kSize = 120;
constexpr uint32_t kLargeSize = 520;
constexpr uint32_t kStatusSize = 112;  // what is kept of each player
constexpr size_t kStamp = 0;
constexpr size_t kSizeField = 4;  // u16
constexpr size_t kFlags = 8;
constexpr size_t kPhase = 12;
constexpr size_t kPhaseValue = 20;
constexpr size_t kKind = 24;
constexpr size_t kChoice = 112;
constexpr uint32_t kValid = 0x1000;
constexpr uint32_t kChoiceSet = 0x10000000;

constexpr uint32_t kPhaseFirst = 0x1000;
constexpr uint32_t kPhaseChoosing = 0x1001;
constexpr uint32_t kPhaseDecided = 0x1002;
constexpr uint32_t kPhaseAccepted = 0x1003;
constexpr uint32_t kPhaseDeclined = 0x1004;

uint32_t Word(const uint8_t* record, size_t at);
void SetWord(uint8_t* record, size_t at, uint32_t value);
int Sender(const uint8_t* record);
bool IsValid(const uint8_t* record);
uint32_t Size(const uint8_t* record);
// Clears a record and sets its kind and first phase.
void Init(uint8_t* record, uint32_t size, uint32_t kind, uint32_t phase);
}  // namespace NetRecord

// The pages' frame animations: coming in, and shown.
namespace NetPageAnim {
constexpr uint32_t kFrameIn = 0xF4BCB5A3u;
constexpr uint32_t kFrameShown = 0xD5E8EE20u;
}  // namespace NetPageAnim

class SceneNetModeSub : public NetModePage {
public:
    static constexpr int kPlayers = 4;

    SceneNetModeSub();
    ~SceneNetModeSub() override;

    // A state change of the page takes effect.
    void EnterState(int state) override;
    virtual void OnEnterState(int state) { pageState = state; }

    // The synchroniser ended a wait with a failure: hostcore's network error.
    static int CheckSyncFailure();
    void ReceiveRecords(uint32_t ownRecordSize);
    void StorePeerStatus(const uint8_t* record);
    static int SendRecord(uint8_t* record, uint32_t size);
    static void SetPhase(uint8_t* own, uint32_t phase, uint32_t value, uint32_t syncPhase, int timeout, uint8_t notify);
    static void StartExchange(uint32_t recordSize);
    static void EncodeChoice(uint8_t* record, int row);
    static int DecodeChoice(uint32_t word) { return int(word & 0x0FFFFFFFu); }
    static bool HasChoice(uint32_t word) { return (word & NetRecord::kChoiceSet) != 0; }
    bool IsLeaderChoice(const uint8_t* record) const;

    // The list handlers every menu attaches; the values live for one frame.
    static void AttachListHandlers(ListBox* list, void* context);
    static void ClearListValues();
    // The decided and cancelled flags (the cursor row stays).
    static void ClearListFlags();
    static bool ListDecided();
    static bool ListCancelled();
    static int ListCursorRow();
    static void OnListDecide(void* context, ListBox* list, ListBoxItem* item);
    static void OnListCancel(void* context, ListBox* list, ListBoxItem* item);
    static void OnListCursor(void* context, ListBox* list, ListBoxItem* item);

    const uint8_t* PeerStatus(int player) const { return peerStatus_[player]; }
    bool IsOpen() const { return openFlag_ != 0; }

    // Network mode is active (byte +46468 of the network game state).
    static bool InNetworkMode();

    // The message label `prefix`_`n` (four digits), and a value held to lo..hi.
    static std::string NumberedLabel(const char* prefix, int n);
    // The same written into `out` (kLabelRoom bytes, cut as snprintf cuts); `out`.
    static constexpr size_t kLabelRoom = 32;
    static const char* NumberedLabel(char* out, const char* prefix, int n);
    // The list and layout texts are 8-bit: a 16-bit name keeps the low byte
    // of each character.
    static std::string Narrow(const char16_t* text, int count);
    // The same into `out` (room for `count` characters and a NUL); `out`.
    static const char* Narrow(char* out, const char16_t* text, int count);
    // The text labelled `label` with its first "%s" replaced by `text` (when
    // given) and its first "%d" by `number`; a text without "%d" gets the
    // number appended when `appendNumber` is set. Message texts are data:
    // they are never used as formats.
    static std::string FillLabel(const char* label, const char* text, int number, bool appendNumber = true);
    // The same from the label's text `source` into `out` (its room kept: a
    // page's rows reuse one string each).
    static void FillText(std::string* out, const char* source, const char* text, int number, bool appendNumber = true);
    // FillText without a text, for one label's text and many numbers: the
    // text is split at its number once (a page writes a column of rows).
    class NumberText {
    public:
        // Takes the label's text (kept by the message table).
        void Split(const char* source);
        bool IsSplit() const { return source_ != nullptr; }
        // The text with `number`, valid until the next Write.
        const char* Write(int number);

    private:
        const char* source_ = nullptr;
        size_t before_ = 0;  // characters before the number
        const char* after_ = nullptr;  // the text after it
        size_t afterLength_ = 0;
        char buffer_[64];
        std::string spill_;
    };
    static int ClampInt(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

    // The page's own layout (an empty one when the page has none).
    CSE* Layout() const { return layout_.get(); }
    CSE* Common() const { return commonLayout.get(); }

protected:
    // Builds the page's layouts from the scene's buffers: its own layout
    // `entry` (none when null), the common layout, then the layouts'
    // textures. Without a layout pack the layouts are empty but usable.
    void OpenLayouts(const void* layoutData, const void* layoutTextures, const char* entry);
    void CloseLayouts();
    void SetPartText(int part, const char* text);
    // The text of message label `label` into `part` of the own layout.
    void SetPartLabelText(int part, const char* label);
    // A panel in the tab window's panel colour.
    static void DrawTabPanel(int x, int y, int width, int height);
    // Zeroes `bytes` through the C library's vector loop: a record array
    // cleared in place is a string store that counts one instruction a word.
    static void ClearBytes(void* to, size_t bytes);

    // The texture manager reads textures from the pack as they are asked for.
    PackReader layoutPack_;
    TextureManagerRef textures_;
    CseRef layout_;
    uint8_t openFlag_ = 0;
    uint8_t keepOwnStatus_ = 1;
    uint8_t reportPeerFailure_ = 1;
    uint8_t peerStatus_[kPlayers][NetRecord::kStatusSize] = {};
    uint32_t recordKind_ = 15;
};
