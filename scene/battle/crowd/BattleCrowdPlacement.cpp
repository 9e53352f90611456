/*
 * Reads a crowd placement entry into spots, model lists and chances, and answers bounded queries
 * on them. Load copies the data and walks its sections in a fixed order, noting where lists,
 * levels, groups and guest rows start; only the spots are unpacked into arrays, while the rest is
 * decoded from the copy when asked for. Queries outside the data return zero, an empty record or
 * null, so the crowd builder can ask without checking first.
 */
#include "scene/battle/crowd/BattleCrowdPlacement.h"

#include "common/bytes/Bytes.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/BattleStartInfo.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr const char* kPlacementWhat = "crowd placement";
constexpr uint32_t kAdhocLevel = 4;

// Reads the entry's words in order; the first read past the end is reported
// once and every later read comes back empty.
class SectionWalker {
public:
    SectionWalker(const uint8_t* data, uint32_t size) : data_(data), size_(size) {}
    bool Word(int32_t* out) {
        // The position is compared with the size before subtracting, because the unsigned
        // difference would wrap to a huge value.
        if (failed_ || at_ > size_ || size_ - at_ < 4) return Fail("ends inside a section");
        *out = ReadS32LE(data_ + at_);
        at_ += 4;
        return true;
    }
    // A count followed by records: where they start and how many are read.
    bool Records(uint32_t recordSize, uint32_t* at, uint32_t* count) {
        int32_t claimed = 0;
        *at = 0;
        *count = 0;
        if (!Word(&claimed)) return false;
        if (claimed < 0) return Fail("holds a negative count");
        const uint32_t fits = RecordsThatFit(kPlacementWhat, size_, at_, uint32_t(claimed), recordSize);
        // A section that does not fit whole is dropped, not shortened: with 10 records claimed and
        // room for 7, the count stays 0 and the walk ends. The flag is set directly here, so Fail
        // adds no second message.
        if (fits < uint32_t(claimed)) {
            failed_ = true;
            return false;
        }
        *at = at_;
        *count = fits;
        at_ += fits * recordSize;
        return true;
    }
    // Passes over a fixed block and hands back where it starts, for reading later.
    bool Skip(uint32_t bytes, uint32_t* at) {
        if (failed_ || size_ - at_ < bytes) return Fail("ends inside a section");
        *at = at_;
        at_ += bytes;
        return true;
    }
    bool Failed() const { return failed_; }

private:
    bool Fail(const char* problem) {
        if (!failed_) ReportDamagedEntry(kPlacementWhat, size_, problem);
        failed_ = true;
        return false;
    }
    const uint8_t* data_;
    uint32_t size_;
    uint32_t at_ = 0;
    bool failed_ = false;
};

CrowdSpot ReadSpot(const uint8_t* p) {
    CrowdSpot s;
    s.kind = ReadS32LE(p);
    s.position = Vector3{ReadF32LE(p + 4), ReadF32LE(p + 8), ReadF32LE(p + 12)};
    s.heading = ReadF32LE(p + 16);
    s.turnArc = ReadF32LE(p + 20);
    s.stanceArc = ReadF32LE(p + 24);
    s.listBPercent = ReadS32LE(p + 28);
    // The word at offset 32 is passed over.
    s.noAdhoc = ReadS32LE(p + 36);
    s.extras = ReadS32LE(p + 40);
    return s;
}
}  // namespace

CrowdPlacementSet::CrowdPlacementSet() : spots_(nullptr), guestSpots_(nullptr) { Free(); }

CrowdPlacementSet::~CrowdPlacementSet() { Free(); }

void CrowdPlacementSet::Free() {
    copy_.Free();
    // Both arrays are deleted with the counts they were made with, so the counts are cleared
    // further down.
    SceneDeleteArray(spots_, spotCount_);
    SceneDeleteArray(guestSpots_, guestSpotCount_);
    crowdChance_ = exciteChance_ = 0;
    for (int l = 0; l < kLists; ++l) listAt_[l] = listCount_[l] = 0;
    throwAt_ = pinionAt_ = 0;
    levelsRead_ = false;
    groupAt_ = groupCount_ = spotCount_ = 0;
    rowAt_ = rowCount_ = guestSpotCount_ = 0;
}

// No records count as success and leave the pointer alone; a failed allocation returns false, so
// the caller keeps its count at zero.
bool CrowdPlacementSet::ReadSpots(uint32_t at, uint32_t count, CrowdSpot** out) {
    if (count == 0) return true;
    *out = SceneNewArray<CrowdSpot>(count);
    if (!*out) return false;
    for (uint32_t i = 0; i < count; ++i) (*out)[i] = ReadSpot(copy_.Data() + at + i * kSpotSize);
    return true;
}

// Returns false for damaged data, yet keeps the sections read before the damage. The order of the
// reads is the entry's layout and cannot be changed.
bool CrowdPlacementSet::Load(const void* data, uint32_t size) {
    Free();
    if (!copy_.Load(data, size, kPlacementWhat, 4)) return false;
    SectionWalker w(copy_.Data(), size);
    uint32_t unread = 0, spotAt = 0, spots = 0, guestAt = 0, guests = 0;
    bool ok = w.Word(&crowdChance_);
    for (int l = 0; ok && l < kLists; ++l) ok = w.Records(kModelEntrySize, &listAt_[l], &listCount_[l]);
    ok = ok && w.Word(&exciteChance_) && w.Skip(kLevels * 4, &throwAt_) && w.Skip(kLevels * 4, &pinionAt_) &&
         w.Skip(kLevels * 4, &unread);
    // Set before the later sections are read, so the throw and pinion chances stay usable when
    // only a later part is damaged.
    levelsRead_ = ok;
    ok = ok && w.Records(4, &groupAt_, &groupCount_) && w.Records(kSpotSize, &spotAt, &spots) &&
         w.Records(kGuestRowSize, &rowAt_, &rowCount_) && w.Records(kSpotSize, &guestAt, &guests);
    if (ReadSpots(spotAt, spots, &spots_)) spotCount_ = spots;
    if (ReadSpots(guestAt, guests, &guestSpots_)) guestSpotCount_ = guests;
    return ok && !w.Failed();
}

uint32_t CrowdPlacementSet::ModelCount(int list) const { return list >= 0 && list < kLists ? listCount_[list] : 0; }

CrowdModelEntry CrowdPlacementSet::Model(int list, uint32_t index) const {
    CrowdModelEntry e{};
    // The empty entry has all states zero, so it offers no variation to pick.
    if (index >= ModelCount(list)) return e;
    const uint8_t* p = copy_.Data() + listAt_[list] + index * kModelEntrySize;
    e.modelId = ReadS32LE(p);
    for (int v = 0; v < CrowdModelEntry::kVariations; ++v) e.states[v] = p[4 + v];
    return e;
}

// Ad hoc battles have a level of their own, 4; others use the difficulty held between 0 and 3.
// Without a battle it is 0.
int CrowdPlacementSet::CurrentLevel() {
    BattleManager* m = BattleManager::Current();
    if (!m) return 0;
    if (m->adhoc) return kAdhocLevel;
    const int level = m->startInfo ? m->startInfo->difficulty : 0;
    return level < 0 ? 0 : level > 3 ? 3 : level;
}

float CrowdPlacementSet::ThrowChance(int level) const {
    if (!levelsRead_ || level < 0 || level >= kLevels) return 0.0f;
    // Stored as a whole percentage: 25 becomes 0.25.
    return float(ReadS32LE(copy_.Data() + throwAt_ + uint32_t(level) * 4)) / 100.0f;
}

float CrowdPlacementSet::PinionChance(int level) const {
    if (!levelsRead_ || level < 0 || level >= kLevels) return 0.0f;
    return float(ReadS32LE(copy_.Data() + pinionAt_ + uint32_t(level) * 4)) / 100.0f;
}

// A group past the last one answers with the end of the spots, which gives the last group its end.
uint32_t CrowdPlacementSet::FirstSpot(uint32_t group) const {
    return group < groupCount_ ? ReadU32LE(copy_.Data() + groupAt_ + group * 4) : spotCount_;
}

// A group runs up to the start of the next. Starts of 0, 5 and 12 with 20 spots give sizes 5, 7
// and 8. Starts that run backwards give 0, and the cap on next keeps GroupSpot inside the array.
uint32_t CrowdPlacementSet::GroupSize(uint32_t group) const {
    if (group >= groupCount_) return 0;
    const uint32_t first = FirstSpot(group);
    uint32_t next = FirstSpot(group + 1);
    if (next > spotCount_) next = spotCount_;
    return first < next ? next - first : 0;
}

const CrowdSpot* CrowdPlacementSet::GroupSpot(uint32_t group, uint32_t i) const {
    if (i >= GroupSize(group)) return nullptr;
    return &spots_[FirstSpot(group) + i];
}

CrowdGuestRow CrowdPlacementSet::GuestRow(uint32_t index) const {
    if (index >= rowCount_) return CrowdGuestRow{0, 0};
    const uint8_t* p = copy_.Data() + rowAt_ + index * kGuestRowSize;
    return CrowdGuestRow{ReadS32LE(p), ReadS32LE(p + 4)};
}

const CrowdSpot* CrowdPlacementSet::GuestSpot(uint32_t index) const {
    // With no guest spots even index 0 gives null, and Build then places no guest.
    return index < guestSpotCount_ ? &guestSpots_[index] : nullptr;
}
