/*
 * Loads the two card layouts, copies five template nodes into pools of clones and draws card
 * images on them. The order of calls is Init, which loads the layouts and starts the template
 * animations, then Build, which fills the pools. Drawing code then takes clones from the set
 * published through SetCurrent, and RewindCards makes the card clones available again. Release
 * empties the pools, and Term also lets the layouts go.
 */
#include "scene/casino/common/TrumpCseSet.h"

#include "host/NameHash.h"
#include "host/NodeClone.h"
#include "scene/casino/common/AbstractCasinoCseObjFactory.h"

namespace {
// The node id is looked up in layout B when layoutB is set and in layout A otherwise.
struct PoolTemplate {
    bool layoutB;
    int node;
    const char* anim;
};
// The rows follow the order of the Pool enum, because a pool number indexes this table directly. A
// new pool needs its row at the same place.
const PoolTemplate kTemplates[TrumpCseSet::kPoolCount] = {
    {false, 0, "t_big_anim"},      {true, 3476, "t_small_anim"},    {false, 3442, "cursor1_loop"},
    {false, 3435, "cursor2_loop"}, {false, 3481, "cursor_fc_loop"},
};

TrumpCseSet* g_current = nullptr;

// Positions are cut to whole units, so 12.9 is placed at 12.
void Place(const CseNodeRef& node, const float scale[2], const float position[2]) {
    node->SetVisible(0);
    node->SetScale(scale[0], scale[1]);
    node->SetPosition(int(position[0]), int(position[1]));
}

// Reorders r, g, b, a bytes into one word with alpha on top: {255, 128, 0, 255} becomes
// 0xFFFF8000.
uint32_t Argb(const uint8_t rgba[4]) {
    return uint32_t(rgba[3]) << 24 | uint32_t(rgba[0]) << 16 | uint32_t(rgba[1]) << 8 | rgba[2];
}
}  // namespace

void DrawTrumpFace(const CseNodeRef& node, int suit, int number, const float scale[2], const float position[2],
                   const uint8_t colour[4]) {
    if (!node) return;
    // Suit 2 with number 11 gives frame 2 * 13 + 11 = 37. The joker has one frame whatever its
    // number, and any other suit leaves the node on the frame it already shows.
    if (suit >= 0 && suit <= 3)
        node->SetFrame(float(suit * 13 + number));
    else if (suit == 4)
        node->SetFrame(float(TrumpCseSet::kFaceJoker));
    Place(node, scale, position);
    node->SetColor(ColorFromArgb(Argb(colour)));
    node->Draw();
}

void DrawTrumpBack(const CseNodeRef& node, const float scale[2], const float position[2], const uint8_t colour[4]) {
    if (!node) return;
    node->SetFrame(float(TrumpCseSet::kFaceBack));
    Place(node, scale, position);
    node->SetColor(ColorFromArgb(Argb(colour)));
    node->Draw();
}

// Takes no colour, unlike the face and the back, so the node is drawn with the colour it already
// has.
void DrawTrumpDepth(const CseNodeRef& node, const float scale[2], const float position[2]) {
    if (!node) return;
    node->SetFrame(float(TrumpCseSet::kFaceDepth));
    Place(node, scale, position);
    node->Draw();
}

TrumpCseSet::TrumpCseSet() {}
TrumpCseSet::~TrumpCseSet() {
    // Only the current set withdraws itself, so destroying an older set leaves a newer current one
    // in place.
    if (g_current == this) g_current = nullptr;
}

TrumpCseSet* TrumpCseSet::Current() { return g_current; }
void TrumpCseSet::SetCurrent(TrumpCseSet* set) { g_current = set; }

void TrumpCseSet::Init(CasinoResource* resource) {
    AbstractCasinoCseObjFactory::LoadLayout(&layoutA, resource, 2, 3);
    AbstractCasinoCseObjFactory::LoadLayout(&layoutB, resource, 4, 5);
    // Must follow both loads, since the template nodes are looked up inside the layouts.
    PlayTemplateAnims();
}

// Null when the pool's layout is not loaded; the callers then pass over that pool.
CSENode* TrumpCseSet::TemplateNode(int pool) const {
    const CseSlot& slot = kTemplates[pool].layoutB ? layoutB : layoutA;
    return slot.cse ? slot.cse->GetNodeById(kTemplates[pool].node) : nullptr;
}

void TrumpCseSet::PlayTemplateAnims() {
    for (int pool = 0; pool < kPoolCount; ++pool) {
        CSENode* node = TemplateNode(pool);
        if (node) node->PlayAnimation(HashName(kTemplates[pool].anim));
        // Rewinds every pool, the cursor pools included, so clones already handed out for cursors
        // would be handed out again after this call.
        pools_[pool].take = 0;
    }
}

// Clones are appended, so a second Build without a Release makes the pools larger. It can also
// move the vectors' storage, which ends the validity of pointers obtained from TakeCardClone.
void TrumpCseSet::Build(int big, int small, int cursor1, int cursor2, int freecellCursor) {
    const int counts[kPoolCount] = {big, small, cursor1, cursor2, freecellCursor};
    for (int pool = 0; pool < kPoolCount; ++pool) {
        CSENode* node = TemplateNode(pool);
        if (!node) continue;
        for (int i = 0; i < counts[pool]; ++i) {
            CseNodeRef clone = CSENode_Clone(node);
            // A clone that could not be made is left out, so a pool may hold fewer than asked but
            // has no null entries.
            if (clone) pools_[pool].clones.push_back(clone);
        }
    }
}

void TrumpCseSet::Take(int pool, CseNodeRef* out) {
    PoolData& p = pools_[pool];
    if (p.take < p.clones.size())
        *out = p.clones[p.take++];
    else
        out->reset();
}

// The cursor pools are left alone: a cursor keeps its clone, and rewinding would give the same
// clone to a second cursor.
void TrumpCseSet::RewindCards() {
    pools_[kBigCards].take = 0;
    pools_[kSmallCards].take = 0;
}

void TrumpCseSet::Release() {
    for (PoolData& p : pools_) {
        p.take = 0;
        p.clones.clear();
    }
}

void TrumpCseSet::Term() {
    // The clones go before the layouts that hold the nodes they were copied from.
    Release();
    AbstractCasinoCseObjFactory::ReleaseLayout(&layoutA);
    AbstractCasinoCseObjFactory::ReleaseLayout(&layoutB);
}
