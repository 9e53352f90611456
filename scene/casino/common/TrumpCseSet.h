// The shared card sprites of a table: two card layouts and five pools of
// node clones (big cards, small cards, two cursors, the FreeCell cursor).
// A card sprite takes the next clone of its pool each time it is drawn; the
// resource rewinds the two card pools every frame, so a pool's size is the
// number of such cards drawn in one frame. Cursors take theirs for good.
#pragma once
#include <vector>

#include "host/Layout.h"
#include "host/NodeClone.h"
#include "scene/common/arbeit/ArbeitResource.h"

class CasinoResource;

// Card images are frames of the templates' animation: 0-51 faces
// (suit x 13 + number), 52 the joker, 53 the back, 54 a pile edge.
void DrawTrumpFace(const CseNodeRef& node, int suit, int number, const float scale[2], const float position[2],
                   const uint8_t colour[4]);
void DrawTrumpBack(const CseNodeRef& node, const float scale[2], const float position[2], const uint8_t colour[4]);
void DrawTrumpDepth(const CseNodeRef& node, const float scale[2], const float position[2]);

class TrumpCseSet {
public:
    enum Pool { kBigCards, kSmallCards, kCursor1, kCursor2, kFreecellCursor, kPoolCount };
    static constexpr int kFaceBack = 53;
    static constexpr int kFaceJoker = 52;
    static constexpr int kFaceDepth = 54;

    TrumpCseSet();
    ~TrumpCseSet();
    TrumpCseSet(const TrumpCseSet&) = delete;
    TrumpCseSet& operator=(const TrumpCseSet&) = delete;

    // Layout A from package entries 2/3, layout B from 4/5; then the
    // template animations.
    void Init(CasinoResource* resource);
    void PlayTemplateAnims();
    void Build(int big, int small, int cursor1, int cursor2, int freecellCursor);
    void TakeBigCard(CseNodeRef* out) { Take(kBigCards, out); }
    void TakeSmallCard(CseNodeRef* out) { Take(kSmallCards, out); }
    void TakeCursor1(CseNodeRef* out) { Take(kCursor1, out); }
    void TakeCursor2(CseNodeRef* out) { Take(kCursor2, out); }
    void TakeFreecellCursor(CseNodeRef* out) { Take(kFreecellCursor, out); }
    // The next clone of the big (0) or small (1) card pool, held by the pool
    // (no reference taken for each card drawn); null when the pool is spent.
    const CseNodeRef* TakeCardClone(int size) {
        PoolData& p = pools_[size == 0 ? kBigCards : kSmallCards];
        return p.take < p.clones.size() ? &p.clones[p.take++] : nullptr;
    }
    // Take positions of the two card pools back to 0 (every frame).
    void RewindCards();
    void Release();
    void Term();
    size_t GetPoolSize(int pool) const { return pool >= 0 && pool < kPoolCount ? pools_[pool].clones.size() : 0; }

    // The set the card sprites take their clones from (the resource's).
    static TrumpCseSet* Current();
    static void SetCurrent(TrumpCseSet* set);

    CseSlot layoutA;
    CseSlot layoutB;

private:
    struct PoolData {
        std::vector<CseNodeRef> clones;
        unsigned take = 0;
    };
    void Take(int pool, CseNodeRef* out);
    CSENode* TemplateNode(int pool) const;
    PoolData pools_[kPoolCount];
};
