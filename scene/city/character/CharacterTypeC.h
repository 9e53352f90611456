// The type-C model family: everyone built from a model id and a variant
// (citizens, type-C companions, enemies); one motion table for all.
#pragma once
#include "scene/city/character/CharacterBase.h"

namespace city {
class CharacterTypeC : public CharacterBase {
public:
    static constexpr uint32_t kTableEntryKey = 0x7BE7F294u;

    CharacterTypeC();

    void UpdateKind(float dt) override;
    // Key 6 + index of the table for an unlisted character, 12 + index for
    // a listed one (index 0..5, the table bound).
    bool PlayMotionIndex(int index) override;
    // Nothing for a model id below 1.
    virtual void CreateModel(int modelId, int variant);
    virtual void ReleaseModel();

    // Binds the one motion table (count, a word, then keys); a count of 0
    // leaves it unbound, a count beyond the entry is cut to the keys in it.
    static void SetMotionTable(const void* entry, uint32_t size);
    static void ClearMotionTable();
    // -1: random 0..3, -2: random 4..7, else itself.
    static int ResolveVariant(int variant);

};
}  // namespace city
