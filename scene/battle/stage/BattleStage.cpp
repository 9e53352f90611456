/*
 * Holds a battle stage: a collision mesh, the background model, and one settings record per
 * collision group, matched by index with the group number a face carries. Load builds the mesh and
 * the records, and BuildBackground makes the model, without which the visual steps are skipped.
 * HitGroup uses up a group's durability and swaps its look; props wait in pendingBreaks until
 * UpdatePendingBreaks sees the break animation end. For walls, a SetContact call stores a request
 * on the fighter, and UpdateContact has SolveContact push the fighter out and record the result.
 */
#include "scene/battle/stage/BattleStage.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/bytes/Bytes.h"
#include "host/NameHash.h"
#include "host/StageSetup.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/BattleMath.h"
#include "scene/battle/BattleResourceLoader.h"
#include "scene/battle/BattleStartInfo.h"
#include "scene/battle/camera/BattleCameraBase.h"
#include "scene/battle/camera/BattleCameraManager.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterBody.h"
#include "scene/battle/fighter/FighterFacing.h"
#include "scene/battle/fighter/FighterMotion.h"
#include "scene/battle/stage/BattleSound.h"
#include "scene/battle/weapon/BattleWeaponManager.h"
#include "scene/common/SceneMemory.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr uint32_t kDefaultStageSet = 0x44A103CE;
constexpr const char* kGroupTable = "stage group table";
constexpr uint8_t kFaceSolid = 0x2;
constexpr uint8_t kFaceDisabled = 0x4;
constexpr uint8_t kFaceTriangle = 0x1;
constexpr uint32_t kMaskBase = 0x1;
constexpr uint32_t kMaskAtPosition = 0x400;
// Cosine of 45 degrees: with unit vectors, a face is passed over when its normal lies within 45
// degrees of the ignored direction.
constexpr float kIgnoredCone = 0.70710677f;
constexpr float kContactThickness = 2.0f;
constexpr float kNoDepth = 10000.0f;
constexpr int kMaxNear = 64;
// Probe body points of mask bits 0x2 .. 0x200.
constexpr int kProbePoints[9] = {1, 12, 13, 8, 9, 18, 19, 15, 16};
// Row 0 names the intact look, rows 1 and 2 the look after the first and second hit.
constexpr int kNameRows = 3;

bool IsAnime(const char* name) { return std::strncmp(name, "anime", 5) == 0; }

Vector3 Add(const Vector3& a, const Vector3& b) { return Vector3{a.x + b.x, a.y + b.y, a.z + b.z}; }
Vector3 Sub(const Vector3& a, const Vector3& b) { return Vector3{a.x - b.x, a.y - b.y, a.z - b.z}; }
Vector3 Scale(const Vector3& a, float k) { return Vector3{a.x * k, a.y * k, a.z * k}; }

// Within its limit: the motion has not passed its attack record's frameF.
bool WithinLimit(const Fighter* f) { return f && f->motion && f->motion->frame <= float(f->motion->attack.frameF); }

using Contact = BattleStage::Contact;

// Kinds 2, 3 and 4 carry their own direction. For kind 4 that direction is the whole displacement
// and u is 1.
Vector3 Correction(const Contact& c) { return c.kind == 1 ? Scale(c.face->normal, c.t) : Scale(c.direction, c.u); }
}  // namespace

int32_t StageGroupSettings::Durability() const { return ReadS32LE(row + kDurability); }
int32_t StageGroupSettings::Remaining() const { return ReadS32LE(row + kRemaining); }
void StageGroupSettings::SetRemaining(int32_t v) { WriteS32LE(row + kRemaining, v); }
uint32_t StageGroupSettings::Flags() const { return ReadU32LE(row + kFlags); }
void StageGroupSettings::SetFlags(uint32_t v) { WriteU32LE(row + kFlags, v); }
// Three rows of four 16-byte names: row 1, name 2 starts 96 bytes into the names. An index out of
// range gives an empty name, which callers treat as nothing to show.
const char* StageGroupSettings::NameAt(int r, int n) const {
    static const char kEmpty[1] = {0};
    if (r < 0 || r >= kNameRows || n < 0 || n > 3) return kEmpty;
    return reinterpret_cast<const char*>(row + kNames + uint32_t(r * 4 + n) * 16);
}
uint32_t StageGroupSettings::PropType(int i) const {
    return i >= 0 && i < kPropCount ? ReadU32LE(row + kProps + uint32_t(i) * kPropSize) : 0;
}

BattleStage::BattleStage() : groups(nullptr), groupCount(0), tableRows(0), background(nullptr) { ClearPending(); }

BattleStage::~BattleStage() { Unload(); }

void BattleStage::ClearPending() {
    for (PendingBreak& p : pendingBreaks) p = PendingBreak{nullptr, 0};
}

void BattleStage::BuildBackground() {
    BattleManager* m = BattleManager::Current();
    int stageNo = (m && m->startInfo) ? m->startInfo->stage : 0;
    char name[32];
    std::snprintf(name, sizeof(name), "bat_bg%02d.csc", stageNo);
    StageSetup* setup = GetStageSetup();
    setup->Select(HashName(name));
    setup->BeginBuild();
    BattleResourceLoader* loader = BattleResourceLoader::Instance();
    if (loader) {
        loader->LoadStage();
        const BattleResource& model = loader->stage[0];
        background = GetObjectManager()->CreateBackground(model.data, model.size, loader->stage[1].data,
                                                          loader->graphicsBlock.data, loader->graphicsBlock.size);
    }
    setup->EndBuild();
    setup->Apply();
    setup->Select(kDefaultStageSet);
}

void BattleStage::Load(const void* coll, uint32_t cSize, const void* groupTable, uint32_t gSize) {
    collisionData.Load(coll, cSize, "stage collision");
    // A mesh from an earlier load points into the copy just replaced: it is
    // dropped, so a stage without a collision entry has none rather than a
    // dangling one.
    collision.Clear();
    if (!collisionData.IsEmpty()) collision.Load(collisionData.Data(), collisionData.Size(), kCellSize);
    if (groups) SceneDeleteArray(groups, groupCount);
    groups = nullptr;
    groupCount = 0;
    const int n = collision.GroupCount();
    if (n > 0) {
        groups = SceneNewArray<StageGroupSettings>(uint32_t(n));
        if (groups) {
            groupCount = uint32_t(n);
            // A group without a row in the table keeps these zeros: it has no durability, so
            // HitGroup refuses it, and no flags.
            std::memset(groups, 0, sizeof(StageGroupSettings) * groupCount);
        }
    }
    LoadGroupSettings(groupTable, gSize);
    // Needs the settings in place, because durability and initial flags come from the rows just
    // copied.
    ResetGroups();
    ApplyGroupCollisionFlags();
    // Queued breaks point into the old groups array, which is gone by now.
    ClearPending();
}

// Every collision group takes a copy of the first row of its name; the
// table is outside input: its row count is held to the rows it holds.
void BattleStage::LoadGroupSettings(const void* table, uint32_t size) {
    const uint8_t* p = static_cast<const uint8_t*>(table);
    tableRows = 0;
    if (!p || size == 0) return;
    if (size < 4) {
        ReportDamagedEntry(kGroupTable, size, "is too short");
        return;
    }
    const uint32_t rows = RecordsThatFit(kGroupTable, size, 4, ReadU32LE(p), kGroupRowSize);
    tableRows = rows;
    if (!groups) return;
    for (uint32_t i = 0; i < groupCount; ++i) {
        const char* name = collision.GroupNameAt(int(i));
        for (uint32_t r = 0; r < rows; ++r) {
            const uint8_t* row = p + 4 + r * kGroupRowSize;
            char rowName[17];
            // A name may fill its 16 bytes without a terminator, so one is added before comparing.
            std::memcpy(rowName, row, 16);
            rowName[16] = 0;
            if (std::strcmp(rowName, name) != 0) continue;
            std::memcpy(groups[i].row, row, kGroupRowSize);
            break;
        }
    }
}

// Puts back hit counts and flags, undoing what HitGroup changed, but not the background;
// ApplyGroupVisuals does that and is called separately.
void BattleStage::ResetGroups() {
    collision.ResetGroups();
    for (uint32_t i = 0; i < groupCount; ++i) {
        StageGroupSettings& g = groups[i];
        g.SetRemaining(g.Durability());
        g.SetFlags(ReadU32LE(g.row + StageGroupSettings::kInitialFlags));
    }
}

// Only switches states on, so ResetGroups, which first resets the mesh's groups, has to run before
// it.
void BattleStage::ApplyGroupCollisionFlags() {
    for (uint32_t i = 0; i < groupCount; ++i) {
        const uint32_t key = collision.GroupAt(int(i));
        const uint32_t flags = groups[i].Flags();
        if (flags & StageGroupSettings::kEnabled) collision.EnableGroup(key);
        if (flags & StageGroupSettings::kModeA) collision.SetGroupModeA(key);
    }
}

void BattleStage::Reset() {
    ResetGroups();
    ApplyGroupCollisionFlags();
    ClearPending();
}

void BattleStage::Unload() {
    if (background) GetObjectManager()->Release(background);
    background = nullptr;
    // The mesh points into collisionData, so it is cleared before the data is freed.
    collision.Clear();
    collisionData.Free();
    if (groups) SceneDeleteArray(groups, groupCount);
    groups = nullptr;
    groupCount = 0;
    tableRows = 0;
    ClearPending();
}

void BattleStage::Update(float frames) {
    if (!background) return;
    background->Advance(60.0f, frames / 60.0f);
    background->Update(frames / 60.0f);
}

// ---------------------------------------------------------------------------
// Breaks

void BattleStage::ApplyColour(const StageGroupSettings* g, uint32_t offset, bool unhide) {
    if (!background) return;
    const uint32_t key = HashName(reinterpret_cast<const char*>(g->row + StageGroupSettings::kMaterial));
    // A component outside 0..1 (a damaged table) is held to 0..255 rather
    // than wrapped into another colour by the byte's truncation.
    auto channel = [g, offset](int i) {
        // 0.5 becomes 127. Components 1.0, 0.5 and 0.0 in this order end as 0x00007FFF.
        const float v = ReadF32LE(g->row + offset + uint32_t(i) * 4) * 255.0f;
        return uint32_t(v < 0.0f ? 0.0f : (v > 255.0f ? 255.0f : v)) & 0xFFu;
    };
    // Alpha 0; red, green and blue from the third, second and first components.
    const uint32_t argb = (channel(2) << 16) | (channel(1) << 8) | channel(0);
    if (unhide) background->SetMaterialHidden(key, 0);
    background->SetMaterialColor(key, ColorArgb{argb});
}

void BattleStage::ApplyGroupVisuals() {
    if (!background) return;
    for (uint32_t i = 0; i < groupCount; ++i) {
        const StageGroupSettings& g = groups[i];
        // Flags are read as they are now, so this belongs after ResetGroups: a group whose hit
        // ended kBreakable would be skipped.
        if (!(g.Flags() & StageGroupSettings::kBreakable)) continue;
        // The looks of the later hits are put away first and the intact look is shown after them,
        // so a name used in both ends up visible.
        for (int r = 1; r <= 2; ++r)
            for (int n = 0; n < 4; ++n) {
                const char* name = g.NameAt(r, n);
                if (!name[0]) continue;
                if (IsAnime(name)) {
                    if (SceneAnimation* a = background->FindAnimation(HashName(name))) {
                        a->Rewind();
                        a->SetPlaying(0);
                    }
                } else {
                    background->SetPartVisible(HashName(name), 0);
                }
            }
        for (int n = 2; n < 4; ++n) {
            const char* name = g.NameAt(0, n);
            if (!name[0]) continue;
            if (IsAnime(name)) {
                if (SceneAnimation* a = background->FindAnimation(HashName(name))) {
                    a->Rewind();
                    a->SetPlaying(1);
                    a->SetLoop(1);
                }
            } else {
                background->SetPartVisible(HashName(name), 1);
            }
        }
        ApplyColour(&g, StageGroupSettings::kIntactColour, true);
    }
}

// HitGroup turns the result into the animation's loop setting, so true means UpdatePendingBreaks
// will wait for the animation to end. A group without props, or a full queue, gives false.
bool BattleStage::QueuePendingBreak(StageGroupSettings* group, int hit) {
    bool props = false;
    for (int i = 0; i < StageGroupSettings::kPropCount; ++i) props = props || group->PropType(i) != 0;
    if (!props) return false;
    for (PendingBreak& p : pendingBreaks)
        if (!p.group) {
            p = PendingBreak{group, hit};
            return true;
        }
    return false;
}

bool BattleStage::HitGroup(StageGroupSettings* g) {
    if (!g || g->Remaining() < 1) return false;
    g->SetRemaining(g->Remaining() - 1);
    // k is the number of hits taken and also the name row to show: durability 2 with remaining
    // just lowered to 1 gives row 1, the next hit row 2. The count has already gone down when a
    // larger k returns false.
    const int k = g->Durability() - g->Remaining();
    if (k < 1 || k >= kNameRows) return false;  // a durability above 2 has no name row for the hit
    if (background) {
        const char* breakName = g->NameAt(k, 0);
        SceneAnimation* a = breakName[0] ? background->FindAnimation(HashName(breakName)) : nullptr;
        if (a) {
            // A looping animation would not finish, and UpdatePendingBreaks waits for the finished
            // state, so a queued break plays once.
            a->SetLoop(QueuePendingBreak(g, k) ? 0 : 1);
            a->SetPlaying(1);
            a->SetTime(0.0f);
        }
        const char* follow = g->NameAt(k, 1);
        if (SceneAnimation* b = follow[0] ? background->FindAnimation(HashName(follow)) : nullptr) {
            b->SetLoop(0);
            b->SetHold(1);
            b->SetPlaying(1);
            b->SetTime(0.0f);
        }
        // Names 2 and 3 are parts that replace each other: the part of the row before is hidden
        // when this row names a new one, and stays otherwise.
        for (int n = 2; n < 4; ++n) {
            const char* shown = g->NameAt(k, n);
            if (!shown[0]) continue;
            background->SetPartVisible(HashName(shown), 1);
            const char* hidden = g->NameAt(k - 1, n);
            if (hidden[0]) background->SetPartVisible(HashName(hidden), 0);
        }
        ApplyColour(g, StageGroupSettings::kBrokenColour, false);
    }
    BattleManager* m = BattleManager::Current();
    if (m && m->sound) m->sound->PlayCue(ReadS32LE(g->row + StageGroupSettings::kBreakSound));
    uint32_t flags = g->Flags();
    // The mesh wants a group key, and the record does not hold its own index, so the index is
    // found by address.
    if (flags & StageGroupSettings::kHitDisables) {
        for (uint32_t i = 0; i < groupCount; ++i)
            if (&groups[i] == g) collision.DisableGroup(collision.GroupAt(int(i)), 0);
    }
    // Losing kBreakable takes the group out of the face searches and of HasNoBreakableLeft;
    // kStaysTarget keeps it in them.
    if ((flags & StageGroupSettings::kHitEndsBreakable) && !(flags & StageGroupSettings::kStaysTarget))
        flags &= ~StageGroupSettings::kBreakable;
    if (flags & StageGroupSettings::kHitMarks) flags |= StageGroupSettings::kMarked;
    g->SetFlags(flags);
    return true;
}

void BattleStage::UpdatePendingBreaks() {
    if (!background) return;
    BattleManager* m = BattleManager::Current();
    for (PendingBreak& p : pendingBreaks) {
        if (!p.group) continue;
        SceneAnimation* a = background->FindAnimation(HashName(p.group->NameAt(p.hit, 0)));
        if (!a || a->GetState() != SceneAnimation::kFinished) continue;
        // Without a weapon manager the props are not released, but the entry is freed all the
        // same.
        if (m && m->weapons)
            m->weapons->ReleaseGroupProps(p.group->row + StageGroupSettings::kProps, StageGroupSettings::kPropCount);
        a->SetPlaying(0);
        p = PendingBreak{nullptr, 0};
    }
}

void BattleStage::ApplyStage29Variant(int stage, int bossId) {
    if (stage != 29 || !background) return;
    constexpr uint32_t kParts[3] = {0x4C706930, 0x4C706932, 0x4C706933};
    for (uint32_t part : kParts) background->SetPartVisible(part, 0);
    background->SetPartVisible(bossId == 25 ? kParts[2] : bossId == 27 ? kParts[1] : kParts[0], 1);
}

void BattleStage::ApplyStage16Variant(int stage, int bossId) {
    if (stage != 16 || !background) return;
    constexpr uint32_t kBossPart = 0x16E6460D, kOtherPart = 0x2468155C;
    constexpr uint32_t kMaterials[6] = {0x6DC44748, 0x6DC4474C, 0x6DC4474D, 0x6DC4474E, 0x6DC4474F, 0xB54FBD44};
    // What either variant shows is hidden first, so each branch below has just its own part and
    // materials to switch on.
    background->SetPartVisible(kBossPart, 0);
    background->SetPartVisible(kOtherPart, 0);
    for (uint32_t key : kMaterials) background->SetMaterialHidden(key, 1);
    if (bossId == 31) {
        background->SetPartVisible(kBossPart, 1);
        background->SetMaterialHidden(0xB54FBD44, 0);
        background->SetMaterialHidden(0x6DC4474C, 0);
    } else {
        background->SetPartVisible(kOtherPart, 1);
        for (uint32_t key : {0x6DC44748u, 0x6DC4474Du, 0x6DC4474Eu, 0x6DC4474Fu}) background->SetMaterialHidden(key, 0);
    }
}

// ---------------------------------------------------------------------------
// Queries

StageGroupSettings* BattleStage::GroupOf(const BgFace* face) const {
    // The face's group number indexes groups directly, since Load makes them in the mesh's group
    // order. With no groups the count is 0 and the result is null.
    return face && face->group < groupCount ? &groups[face->group] : nullptr;
}

// A face whose group lies beyond the groups is unusable (the collision file
// is outside input).
bool BattleStage::IsUsable(const BgFace* face) const {
    const StageGroupSettings* g = GroupOf(face);
    return g && (face->flags & kFaceSolid) && !(face->flags & kFaceDisabled) &&
           !(g->Flags() & StageGroupSettings::kIgnored);
}

Vector3 BattleStage::Centroid(const BgFace* face, int vertices) const {
    Vector3 c{0, 0, 0};
    for (int k = 0; k < vertices; ++k) c = Add(c, collision.VertexAt(face->vertex[k]));
    return Scale(c, 1.0f / float(vertices));
}

const BgFace* BattleStage::FindWallOnSegment(const Vector3* from, const Vector3* to) const {
    for (int i = 0; i < collision.FaceCount(); ++i) {
        // The first match in mesh order is returned, which need not be the one nearest to from.
        const BgFace* f = collision.FaceAt(i);
        if (IsUsable(f) && collision.SegmentHitsFace(f, from, to)) return f;
    }
    return nullptr;
}

// Shared search of the three finders: a usable face qualifies when its group has both needed
// flags, none of the refused ones, and passes accept. The result is a face index or -1, and
// centroid is written only on a match.
template <typename Accept>
int BattleStage::FindFace(int start, Vector3* centroid, Accept accept) const {
    constexpr uint32_t kNeed = StageGroupSettings::kEnabled | StageGroupSettings::kBreakable;
    constexpr uint32_t kRefuse =
        StageGroupSettings::kModeA | StageGroupSettings::kIgnored | StageGroupSettings::kNotSearched;
    for (int i = start < 0 ? 0 : start; i < collision.FaceCount(); ++i) {
        const BgFace* f = collision.FaceAt(i);
        if (!IsUsable(f)) continue;
        const StageGroupSettings* g = GroupOf(f);
        const uint32_t flags = g->Flags();
        if ((flags & kNeed) != kNeed || (flags & kRefuse) || !accept(*g)) continue;
        if (centroid) *centroid = Centroid(f, (f->flags & kFaceTriangle) ? 3 : 4);
        return i;
    }
    return -1;
}

namespace {
// A spent group has no hits left but still counts as a target.
bool Spent(const StageGroupSettings& g) { return g.Remaining() == 0 && (g.Flags() & StageGroupSettings::kStaysTarget); }
}  // namespace

int BattleStage::FindHittableFace(int start, Vector3* centroid) const {
    const int i = FindFace(start, centroid, [](const StageGroupSettings& g) {
        return g.Remaining() > 0 || (g.Flags() & StageGroupSettings::kStaysTarget);
    });
    // Returns the place to search from next, not the face: a match at face 6 gives 7. The other
    // two finders return the face index, so their caller adds one to go on.
    return i < 0 ? -1 : i + 1;
}

int BattleStage::FindSpentFace(int start, Vector3* centroid) const { return FindFace(start, centroid, Spent); }

int BattleStage::FindUnspentFace(int start, Vector3* centroid) const {
    return FindFace(start, centroid, [](const StageGroupSettings& g) { return !Spent(g); });
}

// Unlike FindFace this does not refuse kNotSearched, so such groups still count as left. A stage
// without faces gives true.
bool BattleStage::HasNoBreakableLeft() const {
    constexpr uint32_t kNeed = StageGroupSettings::kEnabled | StageGroupSettings::kBreakable;
    for (int i = 0; i < collision.FaceCount(); ++i) {
        const BgFace* f = collision.FaceAt(i);
        if (!IsUsable(f)) continue;
        const StageGroupSettings* g = GroupOf(f);
        const uint32_t flags = g->Flags();
        if ((flags & kNeed) == kNeed && !(flags & (StageGroupSettings::kModeA | StageGroupSettings::kIgnored)) &&
            g->Remaining() > 0)
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Contacts

void BattleStage::SetContact(Fighter* f, uint32_t mask, const Vector3* ignored, float share) {
    if (!f) return;
    f->contactRequested = 1;
    // Nothing of the former request stays, so the other setters add their fields after calling
    // this.
    f->stageContact = StageContactRequest{};
    f->stageContact.active = 1;
    f->stageContact.share = share;
    f->stageContact.probeMask = uint16_t(mask);
    // The pointer is kept, not the vector, so the vector has to last until UpdateContact has used
    // the request.
    f->stageContact.ignoredDirection = ignored;
}

void BattleStage::SetContactFrontOnly(Fighter* f, uint32_t mask, float share) {
    SetContact(f, mask, nullptr, share);
    if (f) f->stageContact.frontOnly = 1;
}

void BattleStage::SetContactWithOpponent(Fighter* f, uint32_t mask, float share) {
    SetContact(f, mask, nullptr, share);
    if (!f) return;
    f->stageContact.partner = f->pairPartner;
    f->stageContact.partnerAction = uint32_t(f->partnerAction);
}

void BattleStage::SetContactWithTarget(Fighter* f, uint32_t mask, const Vector3* ignored, int moveCamera, float share) {
    SetContactWithOpponent(f, mask, share);
    if (!f) return;
    f->stageContact.ignoredDirection = ignored;
    f->stageContact.moveCamera = uint8_t(moveCamera);
    f->stageContact.checkPartner = 1;
}

void BattleStage::ClearContact(Fighter* f) {
    if (f) f->contactRequested = 0;
}

void BattleStage::UpdateContact(Fighter* f, float frames) {
    if (!f) return;
    if (!f->contactRequested || (f->flags & kFighterSkipContact)) {
        f->stageResult.hit = 0;
        // Both positions restart at the fighter, so the next sweep does not run from an old place
        // through the walls between. Face and group keep older values here, so test hit before
        // using them.
        f->stageResult.contact[0] = f->stageResult.contact[1] = f->GetPosition();
    } else {
        SolveContact(f, frames);
    }
    // The skip flag lasts for one call; another skip needs it set again.
    f->flags &= ~uint32_t(kFighterSkipContact);
}

Vector3 BattleStage::PointOnFace(const BgFace* face, const Vector3& at) const {
    if (!face) return at;
    const int count = (face->flags & 0x1) ? 3 : 4;
    Vector3 corners[4];
    for (int i = 0; i < count; ++i) corners[i] = collision.VertexAt(face->vertex[i]);
    // The probe runs 100 units to either side along the normal; a miss returns the point
    // unchanged.
    const Vector3 from = Vec3Along(at, face->normal, 100.0f), to = Vec3Along(at, face->normal, -100.0f);
    Vector3 p = at;
    if (!CollisionIntersectSegment(&from, &to, corners, count, &p)) p = at;
    return p;
}

// Moves the sphere at centre out of the faces near it and returns the whole displacement. Up to
// three contacts are kept, smallest t first, faces ahead of borders; the first is corrected in
// full, and the others are tested again from the moved centre. The earlier centre, from, serves to
// catch a face passed through in between.
Vector3 BattleStage::PushSphereOut(Vector3* centre, float r, const Vector3& from, const Vector3* ignored,
                                   bool frontOnly, Contact list[3]) const {
    for (int k = 0; k < 3; ++k) list[k] = Contact{nullptr, kNoDepth, kNoDepth, Vector3{0, 0, 0}, 0};
    // One place more than kMaxNear, because the loop below ends at a null entry.
    const BgFace* near[kMaxNear + 1];
    collision.FacesNear(centre, r, near, kMaxNear + 1);
    for (int i = 0; near[i]; ++i) {
        const BgFace* face = near[i];
        if (!IsUsable(face)) continue;
        if (ignored && Vec3Dot(face->normal, *ignored) > kIgnoredCone) continue;
        if (frontOnly && collision.FaceTowardFace(face, centre) < 0.0f) continue;
        const BgContact hit = collision.SphereFaceContact(face, centre, r, kContactThickness);
        Contact c{face, kNoDepth, kNoDepth, Vector3{0, 0, 0}, hit.kind};
        Vector3 crossing{};
        if (hit.kind == 1) {
            c.t = hit.depth;
        } else if (hit.kind == 2 || hit.kind == 3) {
            c.t = c.u = hit.depth;
            c.direction = hit.direction;
        } else if (collision.SweepHitsFace(face, &from, centre, &crossing)) {
            // The sphere does not touch the face but crossed it since from. The tiny t puts this
            // ahead of deeper contacts, and the direction leads to a point 2r out from the
            // crossing: with r 7, 14 units along the normal.
            c.kind = 4;
            c.t = 0.001f;
            c.u = 1.0f;
            c.direction = Sub(Add(crossing, Scale(face->normal, 2.0f * r)), *centre);
        } else {
            continue;
        }
        for (int k = 0; k < 3; ++k) {
            // Keeps the three smallest: depths 3, 1, 2 end as 1, 2, 3, and a larger fourth falls
            // out. On equal depths the earlier face stays ahead.
            if (list[k].t <= c.t) continue;
            for (int j = 2; j > k; --j) list[j] = list[j - 1];
            list[k] = c;
            break;
        }
    }
    // Faces before borders.
    for (int k = 0; k < 2; ++k) {
        // Kinds 2, 3, 1 become 1, 2, 3: the face moves up and the borders keep their order.
        if (list[k].kind != 2 && list[k].kind != 3) continue;
        for (int j = k + 1; j < 3; ++j) {
            if (list[j].kind != 1 && list[j].kind != 4) continue;
            const Contact up = list[j];
            for (int s = j; s > k; --s) list[s] = list[s - 1];
            list[k] = up;
            break;
        }
    }

    Vector3 total{0, 0, 0};
    if (list[0].kind) {
        total = Correction(list[0]);
        *centre = Add(*centre, total);
        for (int k = 1; k < 3; ++k) {
            Contact& c = list[k];
            if (c.kind < 1 || c.kind > 4) continue;
            const Vector3 mid = Centroid(c.face, 3);
            if (collision.FaceTowardFace(list[0].face, &mid) <= 0.0f) continue;
            // The first push may have cleared this contact, so its depth is measured again; adding
            // the old one would push too far.
            const BgContact again = collision.SphereFaceContact(c.face, centre, r, kContactThickness);
            if (!again.kind) continue;
            c.kind = again.kind;
            c.t = c.u = again.depth;
            if (again.kind != 1) c.direction = again.direction;
            const Vector3 more = Correction(c);
            total = Add(total, more);
            *centre = Add(*centre, more);
        }
    }

    return total;
}

// Builds a sphere around chosen body points, pushes it out of the walls, applies a share of that
// push to the fighter, and perhaps to partner and camera, then writes stageResult. Without a body
// the earlier result stays.
void BattleStage::SolveContact(Fighter* f, float frames) {
    if (!f || !f->body) return;
    StageContactRequest& req = f->stageContact;
    StageContactResult& res = f->stageResult;
    Contact list[3];
    const float share = FrameBlend(req.share, frames);

    // The probe: a box on the ground around the base and the chosen body points.
    const uint32_t mask = req.probeMask;
    // The box starts from this point whichever mask bits are set; the base bits widen it by 4.
    const Vector3 base = (mask & kMaskAtPosition) ? f->body->position : f->body->points[FighterBody::kChestPoint];
    float lo[2] = {base.x, base.z}, hi[2] = {base.x, base.z};
    auto grow = [&lo, &hi](float by) { lo[0] -= by, lo[1] -= by, hi[0] += by, hi[1] += by; };
    if (mask & (kMaskBase | kMaskAtPosition)) grow(4.0f);
    for (int b = 0; b < 9; ++b) {
        // Bit 0x8 is b = 2 and adds body point 13.
        if (!(mask & (0x2u << b))) continue;
        const Vector3& p = f->body->points[kProbePoints[b]];
        lo[0] = std::fmin(lo[0], p.x), hi[0] = std::fmax(hi[0], p.x);
        lo[1] = std::fmin(lo[1], p.z), hi[1] = std::fmax(hi[1], p.z);
    }
    // Margin round the box: with probeMask 0x1 alone it reaches 4 + 3 to each side, so r is 7.
    grow(3.0f);
    Vector3 centre{(lo[0] + hi[0]) / 2, f->body->position.y + 1.0f, (lo[1] + hi[1]) / 2};
    const float r = std::fmax((hi[0] - lo[0]) / 2, (hi[1] - lo[1]) / 2);

    // Here contact[0] still holds the centre of the last solve, the start of the sweep.
    const Vector3 total = PushSphereOut(&centre, r, res.contact[0], req.ignoredDirection, req.frontOnly != 0, list);

    if (req.active && list[0].kind) {
        // The body moves by a share of the push, while centre has taken all of it: a push of 4
        // with a blended share of 0.5 moves the body 2.
        const Vector3 move = Scale(total, share);
        f->body->Move(move);
        Fighter* partner = req.partner;
        if (partner && partner->body) {
            // With checkPartner set, the partner follows only while it is in the expected action
            // and neither motion has passed its limit.
            const bool follow =
                !req.checkPartner ||
                (WithinLimit(f) && uint32_t(partner->GetActionId()) == req.partnerAction && WithinLimit(partner));
            if (follow) partner->body->Move(move);
        }
        BattleManager* m = BattleManager::Current();
        if (req.moveCamera && (WithinLimit(f) || f->GetActionId() == 50) && m && m->cameras && m->cameras->Current()) {
            Vector3& anchor = m->cameras->Current()->anchor;
            anchor = Add(anchor, move);
        }
    }

    // The primary wall: of the face contacts, the one most across the
    // fighter's motion heading.
    if (list[0].kind == 1 || list[0].kind == 4) {
        Vector3 heading;
        DirectionFromAngle(&heading, f->facing ? f->facing->MotionYaw() : 0.0f, 1.0f);
        int best = 0;
        // The sign of the normal does not matter. Heading (0, 0, 1) gives 0 for normal (1, 0, 0)
        // and 1 for (0, 0, -1), so the second wall, met head-on, wins.
        float bestDot = std::fabs(Vec3Dot(list[0].face->normal, heading));
        for (int k = 1; k < 3; ++k) {
            if (list[k].kind != 1 && list[k].kind != 4) continue;
            const float d = std::fabs(Vec3Dot(list[k].face->normal, heading));
            if (d > bestDot) best = k, bestDot = d;
        }
        // The swap changes which wall is reported, not the push, which is already applied.
        if (best) {
            const Contact first = list[best];
            list[best] = list[0];
            list[0] = first;
        }
    }

    // Save the last centre before the new one replaces it; contact[1] is the older of the two.
    res.contact[1] = res.contact[0];
    res.hit = 0;
    res.wall = 0;
    res.face = nullptr;
    res.group = nullptr;
    res.contact[0] = centre;
    // A border counts as a hit but not as a wall.
    if (list[0].kind) {
        res.hit = 1;
        res.face = list[0].face;
        res.group = GroupOf(list[0].face);
        res.wall = (list[0].kind == 1 || list[0].kind == 4) ? 1 : 0;
    }
}
