// Map marks: small icon models at fixed places of the town ("map_mark_000.bin"),
// each placed while its game flags allow and sized or hidden by the
// background's current map variant.
#pragma once
#include <cstdint>

namespace city {
class CCharacterItem;
class CharacterBase;

class MapMarkManager {
public:
    static constexpr uint32_t kRecordSize = 64;
    static constexpr int kPoolSize = 25;
    static constexpr int kKindOneNodes = 5;
    static constexpr int kIconKindOne = 6, kIconKindTwo = 7;
    static constexpr uint32_t kNoFlag = 48;

    struct Node {
        int kind;
        CCharacterItem* model;
        Node* next;
        uint32_t variantKey[5];
        float size[5];
    };

    MapMarkManager();
    ~MapMarkManager();

    void Load();
    void Reload();
    void Release();
    void Refresh();
    void Update(float dt);
    void Draw();
    int PlacedCount() const;

    const uint8_t* records;
    uint32_t count;
    Node* pool;
    Node* placed;
    Node* freeList;
    uint32_t currentVariant;
    CharacterBase* player;
    uint8_t drawFlag;

private:
    bool Allows(const uint8_t* record) const;
};
}  // namespace city
