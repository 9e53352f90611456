// Up to three companions walking the town with the player: their
// characters in slots (from hostcore's companion record, from citizen
// records or for network peers), the controller of each, which one
// follows, placing the current one beside the player, writing them back to
// hostcore's record when the town is left, fading the current one in, and
// the companion's request event (a ripening timer that shows an icon and
// chat balloons until the player answers it).
#pragma once
#include <cstdint>

#include "host/Types.h"
#include "scene/city/character/CharacterTypeB.h"
#include "scene/city/character/CitizenCharacters.h"

class CityNetworkDataManager;

namespace city {
class CharacterBase;
class CityCharacterAiBase;

// A type-C companion made from a model id and a variant (a record's or a
// companion entry's); the manager gives it its controller.
class CompanionTypeC : public CitizenTypeC {
public:
    void Initialize(const uint8_t* record) override;
    // Its one item (the hunger gauge), animated.
    void AttachItem(int kind) override;
    // Caught up: the companion AI is reset.
    void Notify(int kind, int value) override;
    // Hidden outside a script it fades; inside one only while the script's
    // variable of its id is set.
    bool IsFree() override;
};
// The type-B companions, made from a character type.
class CompanionTypeBMale : public CharacterTypeBMale {
public:
    void Initialize(const uint8_t*) override {}
    void Update(float dt) override;
    void Finalize() override;
    void InitializeKind(int kind);
};
class CompanionTypeBFemale : public CharacterTypeBFemale {
public:
    void Initialize(const uint8_t*) override {}
    void Update(float dt) override;
    void Finalize() override;
    void InitializeKind(int kind);
};

class CompanionManager {
public:
    static constexpr int kSlots = 4;
    static constexpr int kCompanionSlots = 3;
    static constexpr uint32_t kTemporary = 1u;
    static constexpr int kRecordKind = 9;
    // The enemy a peer's session shows before its record names one.
    static constexpr int kSessionEnemyId = 851;
    static constexpr int kTeamDefaultModel = 812;
    static constexpr int kRequestItemKind = 11;
    static constexpr float kRequestRange = 100.0f;
    struct Slot {
        CharacterBase* character;
        int32_t kind;
        int32_t aiMode;
        uint32_t flags;
        uint8_t record[68];
        int32_t id;
        uint16_t peerEnemyId;
        CharacterBase* peerEnemy;
        bool peerEnemyListed;  // in the citizen manager's network enemies
    };

    CompanionManager();
    virtual ~CompanionManager();

    Slot* GetSlot(int index);
    CharacterBase* GetCharacter(int index);
    int GetId(int index) const;
    int IndexOfId(int id) const;
    CharacterBase* GetCharacterById(int id);
    Slot* FindCurrent();
    CharacterBase* GetCurrent();
    int GetSelectedId() const;
    int FindSlotByNetId(int id) const;
    CityNetworkDataManager* GetNetRecord(int index);
    // A network peer's character in companion slot `index`, replayed from
    // its records (a guest: role flags 64) and present.
    void AddNetworkPeer(int index, int id, int kind);
    // The forwarding entry: a peer's record to the controller of its slot.
    // False when the slot keeps no record or the record was dropped.
    bool ReceiveNetRecord(int index, const uint8_t* data, uint32_t size);
    bool SetSelected(int index);
    bool SetSelectedById(int id) { return SetSelected(IndexOfId(id)); }

    void Create(int index, int id, int type, int aiMode, bool guest);
    void AddFromRecord(const uint8_t* citizenRecord);
    void AddById(int id, bool fromTeam);
    void SetAiMode(int mode, int index);
    void Dismiss();
    bool PlaceAll(bool snap);
    void ClearAll();
    void ClearSlots();
    // Leaving the town: the characters go, the citizen list forgets them.
    void Release();
    static void SetRecordFlags(int id, bool set);

    void StoreToRecord();
    void AddCurrent();
    bool LoadFromRecord();

    void Enter(CharacterBase* player);
    void Update(float dt);
    void PlaceNearPlayer();
    // A network session: the player and the peers' characters at their
    // start places or where they were last.
    void PlaceNetworkPlayers(CharacterBase* player);
    void CopyPlayerScale(CharacterBase* player);
    // 0 in a network session or without a companion.
    float GetFollowDistance();
    // Ignored without a companion or for a distance not above 0.
    void SetFollowDistance(float distance);
    void Appear(bool immediately);
    void SetAlpha(float alpha);
    float GetAlpha();
    bool ShowChat(int chatId, const Vector3* listener, const Vector3* speaker, bool force, float range);
    int DrawEventReward();
    // Ends the companion event: clears hostcore's two event flags (its
    // waiting event goes with them) and detaches the selected companion's
    // item. Nothing without a selected companion.
    void EndEvent();
    void OnScriptStart();
    void OnScriptEnd(bool skipped);

    Slot slots[kSlots];
    int32_t selected;
    bool entered;

private:
    // The parameter record of the selected companion, null when none.
    const uint8_t* SelectedParams() const;
    void UpdateRequest(float dt);
    void UpdateNetwork(float dt);
    void ReleaseSlot(int index);
    void DropPeerEnemy(Slot& s);
    void RebuildLists();
    CharacterBase* Player() const;
};
}  // namespace city
