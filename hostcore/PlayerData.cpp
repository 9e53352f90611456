/*
 * Player state lives in a GameRecord, and this code reads and writes it as words, bytes and single
 * bits at fixed offsets. Setting track experience recomputes the level from scratch, while setting
 * style experience can only raise that style's level. RecalcPlayerStats turns the current style
 * and its level into maximum health; no setter here calls it, so it has to run after a style
 * change for the maximum to follow. Learnt, available and new marks share one bit table reached
 * through DojoRecord. The style words can also be streamed out and back as one block.
 */
#include "host/PlayerData.h"

#include <cstdio>

#include "host/MessageWindow.h"
#include "host/NameHash.h"
#include "host/Stream.h"
#include "host/StyleTable.h"
#include "host/Trace.h"

namespace PlayerData {
// An index outside the four words gives 0, which a caller can't tell from a stored 0. The range
// check comes before the size_t cast, since a negative index would turn into a huge offset. Region
// 2 reads the word 8 bytes past kGauges.
int GetGauge(GameRecord* player, int region) {
    return region >= 0 && region < 4 ? player->S32(kGauges + 4 * size_t(region)) : 0;
}

int GetVanish(GameRecord* player, int which) {
    return which >= 0 && which < 2 ? player->S32(kVanish + 4 * size_t(which)) : 0;
}

int GetFreeSkillId(GameRecord* player, int index) {
    return index >= 0 && index < 7 ? player->S32(kFreeSkillIds + 4 * size_t(index)) : 0;
}

// A bad index is dropped silently. SetTrackExp also writes through here, so one of these words can
// hold a level derived from experience.
void SetFreeSkill(GameRecord* player, int index, int value) {
    if (index >= 0 && index < 7) player->SetS32(kFreeSkills + 4 * size_t(index), value);
}

// Any nonzero mode byte counts as special, not just the 1 that PrepareSpecialMode stores.
bool IsSpecialPlayMode(GameRecord* player) { return player->U8(kPlayMode) != 0; }
}  // namespace PlayerData

int GetHealth(GameRecord* player) { return player->S32(PlayerData::kHealth); }
int GetMaxHealth(GameRecord* player) { return player->S32(PlayerData::kMaxHealth); }
// The value is stored as given, with no clamp against the maximum.
void SetHealth(GameRecord* player, int health) { player->SetS32(PlayerData::kHealth, health); }
void SetChapterCondition(GameRecord* player, int percent) {
    HOST_CALL(percent);
    player->SetS32(PlayerData::kChapterCondition, percent);
}
bool IsGrowthLocked(GameRecord*) { return HOST_RETURN(false); }

int GetStyle(GameRecord* player) { return player->S32(PlayerData::kStyle); }
void SetStyle(GameRecord* player, int style) { player->SetS32(PlayerData::kStyle, style); }
void ApplyStyle(GameRecord* player, int style) {
    (void)player;
    HOST_CALL(style);
}

// Style -1 stands for the current style. The range check follows that substitution, so a current
// style that is itself out of range gives level 0.
int GetStyleLevel(GameRecord* player, int style) {
    if (style == -1) style = GetStyle(player);
    if (style < 0 || style >= PlayerData::kStyleCount) return 0;
    return player->S32(PlayerData::kStyleLevels + 4 * size_t(style));
}

// These five words are also part of the streamed style record, so the limit here and the count in
// kStyleSpans must change together.
void SetStylePart(GameRecord* player, int index, int value) {
    HOST_CALL(index, value);
    if (index >= 0 && index < 5) player->SetS32(PlayerData::kStyleParts + 4 * size_t(index), value);
}
int GetStylePart(GameRecord* player, int index) {
    return index >= 0 && index < 5 ? player->S32(PlayerData::kStyleParts + 4 * size_t(index)) : 0;
}

int GetFreeSkill(GameRecord* player, int index) {
    return index >= 0 && index < 7 ? player->S32(PlayerData::kFreeSkills + 4 * size_t(index)) : 0;
}

namespace PlayerData {
// A null player matches no mode. The stored mode is one byte, so a mode outside 0 to 255 never
// matches.
int TestMode(GameRecord* player, int mode) { return HOST_RETURN(player && player->U8(kPlayMode) == mode ? 1 : 0, mode); }
void EnterCity(GameRecord* player) {
    HOST_CALL();
    if (player) player->SetU8(kInTown, 1);
}
int IsClockHeld(GameRecord* player) { return HOST_RETURN(player ? int(player->U8(kClockHeld)) : 0); }
int IsZoomRequested(GameRecord* player) { return HOST_RETURN(player ? int(player->U8(kZoomRequest)) : 0); }
// Reading the request doesn't consume it; it stays set until this is called.
void ClearZoomRequest(GameRecord* player) {
    HOST_CALL();
    if (player) player->SetU8(kZoomRequest, 0);
}
void LeaveCity(GameRecord* player) {
    HOST_CALL();
    if (player) player->SetU8(kInTown, 0);
}
void Refresh(GameRecord* player) {
    (void)player;
    HOST_CALL();
}
// Only this one word is cleared, and unlike the functions above that test for null, this one needs
// a real record.
void ResetSession(GameRecord* player) {
    HOST_CALL();
    player->SetS32(kSessionWord, 0);
}
void PrepareSpecialMode(GameRecord* player) {
    HOST_CALL();
    player->SetU8(kPlayMode, 1);
}
int GetSkillSlot(GameRecord* player, int index) {
    return index >= 0 && index < kSkillSlotCount ? player->S32(kSkillSlots + 4 * size_t(index)) : 0;
}
int GetStyleValue(GameRecord* player, int index) {
    return index >= 0 && index < kStyleValueCount ? player->S32(kStyleValues + 4 * size_t(index)) : 0;
}
}  // namespace PlayerData

// Only the low eight bits are kept, so 257 reads back as 1. The base play mode is a separate byte
// and stays as it was.
void SetPlayMode(GameRecord* player, int mode) { player->SetU8(PlayerData::kPlayMode, uint8_t(mode)); }
int GetPlayMode(GameRecord* player) { return player->U8(PlayerData::kPlayMode); }
int GetBasePlayMode(GameRecord* player) { return player->U8(PlayerData::kBasePlayMode); }
void SetSkillSlot(GameRecord* player, int index, int value) {
    if (index >= 0 && index < PlayerData::kSkillSlotCount)
        player->SetS32(PlayerData::kSkillSlots + 4 * size_t(index), value);
}
void SetStyleValue(GameRecord* player, int index, int value) {
    if (index >= 0 && index < PlayerData::kStyleValueCount)
        player->SetS32(PlayerData::kStyleValues + 4 * size_t(index), value);
}
namespace {
constexpr int kStyleNameCount = 64;
}

// Each name is built on first use and kept in a static table, so the returned pointer stays valid
// for the life of the program. Style 7 gives "STY_0007"; a number outside the table gives the name
// of style 0.
const char* GetStyleNameOf(int style) {
    // Style ids beyond the player's eight name the network styles.
    static char names[kStyleNameCount][12];
    if (style < 0 || style >= kStyleNameCount) style = 0;
    // An empty first character marks an entry not built yet. The name takes 8 characters and a
    // terminator, which fits the 12 bytes.
    if (!names[style][0]) std::snprintf(names[style], sizeof names[style], "STY_%04d", style);
    return names[style];
}
// The techniques' texts: the numbered labels of the kick and punch names,
// the description 100 further on.
const char* GetTechniqueName(bool kick, int number) {
    HOST_CALL(kick, number);
    return GetMessageTextNumbered(kick ? 0x2C4AE25Cu : 0x6C7E2CB9u, number, 4);
}
const char* GetTechniqueDescription(bool kick, int number) {
    HOST_CALL(kick, number);
    return GetMessageTextNumbered(kick ? 0x2C4AE25Cu : 0x6C7E2CB9u, number + 100, 4);
}
// Returns the hash of the label, not its text, so the label can live on the stack. Style 12 hashes
// "SUP_0012".
uint32_t GetStyleUpgradeNameKey(int style) {
    if (style < 0 || style >= kStyleNameCount) style = 0;
    char label[16];
    std::snprintf(label, sizeof label, "SUP_%04d", style);
    return HashName(label);
}
const char* GetStyleName(GameRecord* player) { return GetStyleNameOf(GetStyle(player)); }
// The range is checked before GetStyleLevel because that would take -1 as the current style and
// could answer true.
bool HasStyle(GameRecord* player, int style) {
    return player && style >= 0 && style < PlayerData::kStyleCount && GetStyleLevel(player, style) > 0;
}

// --- level track, growth, style experience ---

namespace {
bool IsLevelTrack(int track) { return track == PlayerData::kLevelTrack; }
// Experience at which a level begins: 0 for level 1, 100 for level 2, 300 for level 3, 600 for
// level 4. Each level costs 100 more than the one before.
int PlayerLevelStart(int level) { return 50 * level * (level - 1); }
}  // namespace

int GetTrackExp(GameRecord* player, int track) {
    return IsLevelTrack(track) ? player->S32(PlayerData::kTrackExp) : 0;
}

// Other tracks are ignored. Negative experience is stored as 0.
void SetTrackExp(GameRecord* player, int track, int experience) {
    HOST_CALL(track, experience);
    if (!IsLevelTrack(track)) return;
    if (experience < 0) experience = 0;
    player->SetS32(PlayerData::kTrackExp, experience);
    // The search restarts at level 1, so lowering the experience lowers the level too. With 350 it
    // passes 100 and 300, stops before 600 and stores level 3, provided kMaxLevel allows it.
    int level = 1;
    while (level < PlayerData::kMaxLevel && experience >= PlayerLevelStart(level + 1)) ++level;
    PlayerData::SetFreeSkill(player, track, level);
}

// Uses the same thresholds as SetTrackExp. Levels past kMaxLevel get the start of the last level,
// so the result stops growing there.
int GetTrackLevelExp(GameRecord*, int track, int level) {
    if (!IsLevelTrack(track) || level < 1) return 0;
    return PlayerLevelStart(level > PlayerData::kMaxLevel ? PlayerData::kMaxLevel : level);
}

int GetMaxLevel(GameRecord*, int) { return PlayerData::kMaxLevel; }
// The division drops the remainder: levels 1 to 9 give 2 points, level 25 gives 4.
int GetLevelUpPoints(GameRecord*, int level) { return level < 1 ? 0 : 2 + level / 10; }

// A negative amount spends points. The sum isn't clamped, so the caller must keep it in range.
void AddGrowthPoints(GameRecord* player, int points) {
    HOST_CALL(points);
    player->SetS32(PlayerData::kGrowthPoints, player->S32(PlayerData::kGrowthPoints) + points);
}
int GetGrowthPoints(GameRecord* player) { return player->S32(PlayerData::kGrowthPoints); }

// Unlike GetStyleLevel, this gives -1 no special meaning and returns 0 for it.
int GetStyleExpOf(GameRecord* player, int style) {
    return style >= 0 && style < PlayerData::kStyleCount ? player->S32(PlayerData::kStyleExp + 4 * size_t(style)) : 0;
}
int GetStyleExp(GameRecord* player) { return GetStyleExpOf(player, GetStyle(player)); }

// Works on the current style, so SetStyle has to come first when another style is meant.
void SetStyleExp(GameRecord* player, int experience) {
    const int style = GetStyle(player);
    HOST_CALL(style, experience);
    if (style < 0 || style >= PlayerData::kStyleCount) return;
    player->SetS32(PlayerData::kStyleExp + 4 * size_t(style), experience);
    const int level = GetStyleTable()->GetLevelOfExp(experience);
    // The level is only raised. Lower experience is stored but leaves the level alone, which also
    // keeps a level granted by MarkStyleOwned.
    if (level > GetStyleLevel(player, style)) player->SetS32(PlayerData::kStyleLevels + 4 * size_t(style), level);
}

bool IsStyleMaxed(GameRecord* player, int style) {
    return HOST_RETURN(GetStyleLevel(player, style) >= StyleTable::kMaxStyleLevel, style);
}

// Owning a style means having level 1 or more, which is what HasStyle tests. A higher level is
// kept, and the experience isn't touched.
void MarkStyleOwned(GameRecord* player, int style) {
    HOST_CALL(style);
    if (style >= 0 && style < PlayerData::kStyleCount && GetStyleLevel(player, style) < 1)
        player->SetS32(PlayerData::kStyleLevels + 4 * size_t(style), 1);
}

// Only the maximum is rewritten, from a base of 300 with no extra inputs; the fraction is cut off.
// Current health stays as it was, even if it now exceeds the maximum.
void RecalcPlayerStats(GameRecord* player) {
    HOST_CALL();
    const int style = GetStyle(player);
    const float factor = GetStyleTable()->GetHealthFactor(style, GetStyleLevel(player, style), nullptr, 0);
    player->SetS32(PlayerData::kMaxHealth, int(300.0f * factor));
}

// The health depends on style, level and inputs; skill only goes to the trace. Null inputs are
// left out of the trace text and passed on as null.
int ComputeFighterHealth(GameRecord*, int skill, int style, int level, const int* inputs, int count) {
    char in[96] = "";
    // Builds text such as "1,2,3" for the trace. Seven ints of at most 11 characters with six
    // commas need 83 characters, so the 96-byte buffer holds them; a higher limit needs a bigger
    // buffer.
    for (int i = 0, at = 0; inputs && i < count && i < 7; ++i)
        at += std::snprintf(in + at, sizeof in - size_t(at), i ? ",%d" : "%d", inputs[i]);
    const int health = int(300.0f * GetStyleTable()->GetHealthFactor(style, level, inputs, count));
    return HOST_RETURN(health, skill, style, level, count, static_cast<const char*>(in));
}

// Level 10 gives 450; zero and negative levels give 300.
int HealthForLevel(int level) { return HOST_RETURN(300 + 15 * (level > 0 ? level : 0), level); }

// The array is static and shared by all callers, so the next call overwrites the values, even for
// another player. Copy them if they must last.
const int* GetHealthInputs(GameRecord* player) {
    static int inputs[7];
    for (int i = 0; i < 7; ++i) inputs[i] = GetFreeSkill(player, i);
    return inputs;
}

// Truncates, so 100 of 300 gives 33. Health above the maximum gives more than 100, and a maximum
// of 0 or less gives 0 instead of a division by zero.
int GetHealthPercent(GameRecord* player) {
    const int maximum = GetMaxHealth(player);
    return maximum > 0 ? int(100.0 * double(GetHealth(player)) / double(maximum)) : 0;
}

// Adds the four regions and limits the total: 40, 30, 20 and 25 make 115, returned as 100.
int GetDamagePercent(GameRecord* player) {
    int sum = 0;
    for (int part = 0; part < 4; ++part) sum += PlayerData_GetRegionDamage(player, part);
    return sum < 0 ? 0 : sum > 100 ? 100 : sum;
}

void PlayerDataSync(GameRecord*) { HOST_CALL(); }
uint8_t GetFirstTimeFlags(GameRecord* player) { return player->U8(PlayerData::kFirstTime); }
// Replaces the whole byte. To add one flag, combine it with GetFirstTimeFlags first.
void SetFirstTimeFlags(GameRecord* player, uint8_t flags) {
    HOST_CALL(flags);
    player->SetU8(PlayerData::kFirstTime, flags);
}
void PlayerFlagsHook() { HOST_CALL(); }

namespace DojoRecord {
// The table is laid out by kind, then field, each field taking kBytes bytes. Neither argument is
// checked here, and Test and Set check only kind and id, so field must be a valid constant.
size_t BitsAt(int kind, int field) { return kBase + size_t(kind * kFields + field) * kBytes; }
bool Test(GameRecord* player, int kind, int field, int id) {
    if (!player || id < 0 || id >= kIds || kind < 0 || kind >= kKinds) return false;
    // Ids are packed eight to a byte, lowest bit first: id 13 is bit 5 of byte 1.
    return (player->U8(BitsAt(kind, field) + size_t(id / 8)) >> (id % 8)) & 1;
}
void Set(GameRecord* player, int kind, int field, int id, bool on) {
    if (!player || id < 0 || id >= kIds || kind < 0 || kind >= kKinds) return;
    const size_t at = BitsAt(kind, field) + size_t(id / 8);
    const uint8_t bit = uint8_t(1u << (id % 8));
    // The byte is read back first so that the seven neighbouring ids keep their marks.
    player->SetU8(at, on ? uint8_t(player->U8(at) | bit) : uint8_t(player->U8(at) & ~bit));
}
}  // namespace DojoRecord

namespace {
// Set 1 means kicks; every other value, 0 included, falls to punches.
int TechniqueKind(int set) { return set == 1 ? DojoRecord::kKick : DojoRecord::kPunch; }
}  // namespace

bool HasTechnique(GameRecord* p, int set, int id) {
    return HOST_RETURN(DojoRecord::Test(p, TechniqueKind(set), DojoRecord::kLearnt, id), set, id);
}
bool IsTechniqueAvailable(GameRecord* p, int set, int id) {
    return HOST_RETURN(DojoRecord::Test(p, TechniqueKind(set), DojoRecord::kAvailable, id), set, id);
}
bool IsTechniqueNew(GameRecord* p, int set, int id) {
    return DojoRecord::Test(p, TechniqueKind(set), DojoRecord::kNew, id);
}
void SetTechniqueNew(GameRecord* p, int set, int id, int on) {
    DojoRecord::Set(p, TechniqueKind(set), DojoRecord::kNew, id, on != 0);
}
void SetTechniqueAvailable(GameRecord* p, int set, int id, int on) {
    HOST_CALL(set, id, on);
    DojoRecord::Set(p, TechniqueKind(set), DojoRecord::kAvailable, id, on != 0);
}
// Changes the learnt bit alone. The available and new bits are independent, so a caller that wants
// them to follow must set them itself.
void LearnTechnique(GameRecord* p, int set, int id, int on) {
    HOST_CALL(set, id, on);
    DojoRecord::Set(p, TechniqueKind(set), DojoRecord::kLearnt, id, on != 0);
}
bool HasSkill(GameRecord* p, int i) { return DojoRecord::Test(p, DojoRecord::kSkill, DojoRecord::kLearnt, i); }
bool IsSkillAvailable(GameRecord* p, int i) {
    return DojoRecord::Test(p, DojoRecord::kSkill, DojoRecord::kAvailable, i);
}
bool IsSkillNew(GameRecord* p, int i) { return DojoRecord::Test(p, DojoRecord::kSkill, DojoRecord::kNew, i); }
void SetSkillNew(GameRecord* p, int i, int on) {
    DojoRecord::Set(p, DojoRecord::kSkill, DojoRecord::kNew, i, on != 0);
}
void SetSkillLearned(GameRecord* p, int i, int on) {
    HOST_CALL(i, on);
    DojoRecord::Set(p, DojoRecord::kSkill, DojoRecord::kLearnt, i, on != 0);
}
bool HasFreeSkill(GameRecord* p, int i) {
    return DojoRecord::Test(p, DojoRecord::kFreeSkill, DojoRecord::kLearnt, i);
}
bool IsFreeSkillAvailable(GameRecord* p, int i) {
    return DojoRecord::Test(p, DojoRecord::kFreeSkill, DojoRecord::kAvailable, i);
}
bool IsFreeSkillNew(GameRecord* p, int i) {
    return DojoRecord::Test(p, DojoRecord::kFreeSkill, DojoRecord::kNew, i);
}
void SetFreeSkillNew(GameRecord* p, int i, int on) {
    DojoRecord::Set(p, DojoRecord::kFreeSkill, DojoRecord::kNew, i, on != 0);
}
void SetFreeSkillLearned(GameRecord* p, int i, int on) {
    HOST_CALL(i, on);
    DojoRecord::Set(p, DojoRecord::kFreeSkill, DojoRecord::kLearnt, i, on != 0);
}
bool HasStyleUpgrade(GameRecord* p, int s) {
    return DojoRecord::Test(p, DojoRecord::kStyleUpgrade, DojoRecord::kLearnt, s);
}
bool IsStyleUpgradeNew(GameRecord* p, int s) {
    return DojoRecord::Test(p, DojoRecord::kStyleUpgrade, DojoRecord::kNew, s);
}
void ClearStyleUpgradeNew(GameRecord* p, int s) {
    DojoRecord::Set(p, DojoRecord::kStyleUpgrade, DojoRecord::kNew, s, false);
}
void SetStyleUpgrade(GameRecord* p, int s, int on) {
    HOST_CALL(s, on);
    DojoRecord::Set(p, DojoRecord::kStyleUpgrade, DojoRecord::kLearnt, s, on != 0);
}
uint8_t GetDojoExplained(GameRecord* p) { return p ? p->U8(DojoRecord::kExplained) : 0; }
void SetDojoExplained(GameRecord* p, uint8_t bits) {
    HOST_CALL(bits);
    if (p) p->SetU8(DojoRecord::kExplained, bits);
}
// Cleared tutorials have their own bit array outside the kind and field table, with the same
// packing: row 10 is bit 2 of byte 1.
bool IsTutorialCleared(GameRecord* p, int row) {
    if (!p || row < 0 || row >= DojoRecord::kIds) return false;
    return (p->U8(DojoRecord::kTutorialCleared + size_t(row / 8)) >> (row % 8)) & 1;
}
// There is no off argument: this can set a row's bit but not clear it.
void SetTutorialCleared(GameRecord* p, int row) {
    HOST_CALL(row);
    if (!p || row < 0 || row >= DojoRecord::kIds) return;
    const size_t at = DojoRecord::kTutorialCleared + size_t(row / 8);
    p->SetU8(at, uint8_t(p->U8(at) | (1u << (row % 8))));
}

namespace PlayerData {
namespace {
// The words of the style record, in their serialised order.
struct StyleSpan {
    size_t offset;
    int words;
};
// Both stream functions walk this table, so its order is the stream layout and reordering it
// breaks stored records. kStyleRecordSize must match its total, four bytes for each of 6 + 2 *
// kStyleCount words.
const StyleSpan kStyleSpans[] = {{kStyle, 1}, {kStyleLevels, kStyleCount}, {kStyleExp, kStyleCount}, {kStyleParts, 5}};
}  // namespace

// The write stands before "&& ok", so later words are still written after a failure; one failed
// word makes the result false.
bool WriteStyleRecord(GameRecord* player, StreamWriter* writer) {
    bool ok = true;
    for (const StyleSpan& s : kStyleSpans)
        for (int i = 0; i < s.words; ++i) ok = writer->WriteU32(player->U32(s.offset + 4 * size_t(i))) && ok;
    return ok;
}
bool ReadStyleRecord(GameRecord* player, StreamReader* reader) {
    uint8_t bytes[kStyleRecordSize];
    // The whole record is read before any word is stored, so a failed read leaves the player
    // unchanged.
    if (!reader->ReadBytes(bytes, kStyleRecordSize)) return false;
    const uint8_t* p = bytes;
    for (const StyleSpan& s : kStyleSpans)
        for (int i = 0; i < s.words; ++i, p += 4) player->SetU32(s.offset + 4 * size_t(i), ReadU32LE(p));
    return true;
}
}  // namespace PlayerData
