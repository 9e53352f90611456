// Street chatter: reads the town's chat table (entries of up to three lines
// under game-flag conditions, each with an optional follow-up), watches the
// talkative citizens near the player and opens a balloon over one of four
// screen slots. Switched off while a town script runs.
#pragma once
#include <boost/shared_ptr.hpp>
#include <cstdint>

#include "host/Layout.h"
#include "host/Types.h"
#include "scene/city/character/CitizenChat.h"

namespace city {
class CharacterBase;
class CitySequenceManager;
}  // namespace city

// A view of the chat table (not owned). Entries are 60 bytes after an
// 8-byte header; a count the data cannot hold is cut to what it holds.
class ChatTable {
public:
    static constexpr uint32_t kEntrySize = 60, kHeaderSize = 8, kAltSize = 16;
    struct Alternative {
        uint32_t message;
        uint32_t condition;
        int32_t followKey;
        int32_t followDelay;
    };
    void Attach(const void* data, uint32_t size);
    void Detach() {}
    const uint8_t* Find(int32_t key) const;
    int GetKind(int32_t key) const;
    // False when the entry or its chosen alternative is absent.
    bool Choose(int32_t key, Alternative* out) const;

    int32_t count = 0;
    const uint8_t* entries = nullptr;
};

struct ChatRequest {
    Vector3 player;
    Vector3 speaker;
    int32_t mode;
    uint32_t message;
    int32_t kind;
    float range;
    int32_t followKey;
    float followDelay;
};

class CitizenChatManager {
public:
    static constexpr uint32_t kTableKey = 0xC3EE75E6u;
    static constexpr uint32_t kLayoutKey = 0x14F65AEDu;
    static constexpr int32_t kPositionProbeKey = 1000007;
    static constexpr int kMaxSlots = 4;
    // Design nodes 0..3 and their text children; anchors are nodes 4..7.
    static constexpr int kDesignText[4] = {442, 677, 498, 638};

    CitizenChatManager();
    ~CitizenChatManager();
    CitizenChatManager(const CitizenChatManager&) = delete;
    CitizenChatManager& operator=(const CitizenChatManager&) = delete;

    bool Load(int half, const void* table, uint32_t tableSize, const void* layoutData, uint32_t layoutSize,
              const LayoutTexturesPtr& textures);
    void Release();
    void ShowNear(city::CharacterBase* player, int ticks, float dt);
    void Draw();
    void Show(int32_t entry, const Vector3& player, const Vector3& speaker, int mode, float range);
    city::CitizenChat* FindWindowBalloonForEntry(int32_t entry);
    uint32_t MessageOf(int32_t entry) const;
    void CloseAll();
    // A balloon of that entry is up.
    bool IsShowing(int32_t entry) const { return FindActiveForEntry(entry) >= 0; }
    bool AnyShowing() const { return BusyCount() > 0; }
    void OnSequenceStart();
    void OnSequenceEnd(bool pending);
    static void StartListener(void* self, city::CitySequenceManager*, bool);
    static void EndListener(void* self, city::CitySequenceManager*, bool pending);

    // CR, LF and CR LF each break a line; 0 for an empty text.
    static int ChatLineCount(const char* text);
    // The screen quadrant of the camera's horizontal direction (0..3).
    static int CameraQuadrant(const Vector3& eye, const Vector3& target);

    city::CitizenChatBase* Active(int slot) const { return slot >= 0 && slot < count ? active[slot] : nullptr; }
    city::CitizenChat* WindowBalloon(int slot) { return slot >= 0 && slot < count ? &windowBalloons[slot] : nullptr; }
    city::CitizenChatCse* LayoutBalloon(int slot) {
        return slot >= 0 && slot < count ? &layoutBalloons[slot] : nullptr;
    }

    city::CitizenChatBase* active[kMaxSlots];
    city::CitizenChat* windowBalloons;
    city::CitizenChatCse* layoutBalloons;
    int32_t half;
    int32_t count;
    ChatTable table;
    CSE layout;
    // A slot's own copies of the four design nodes (by design number), so
    // that two slots may show the same design at once.
    struct ChatSlotNodes {
        boost::shared_ptr<CSENode> designs[4];
    };
    ChatSlotNodes* slotNodes;
    uint8_t enabled;

private:
    int BusyCount() const;
    int FindActiveForEntry(int32_t entry) const;
    void CloseKind(int kind);
    void SearchSpeakers(city::CharacterBase* player);
    void Place(const ChatRequest& request);
    void FreeSlot(int slot);
};
