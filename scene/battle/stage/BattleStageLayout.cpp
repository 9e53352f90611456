/*
 * Turns the stage's layout record into a set of offsets and answers queries by reading the owned
 * copy at them. Load walks the header, the counted lists and the fixed blocks in file order on the
 * caller's bytes; the copy is made and the offsets are stored after the whole walk has fitted. The
 * getters read through S32 and F32, which check the offset against the copy's size, and list
 * entries go through ListEntry, which checks the index against the stored count. Unload clears
 * copy and offsets together, so an empty layout answers zeros.
 */
#include "scene/battle/stage/BattleStageLayout.h"

#include "common/bytes/Bytes.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr const char* kLayoutWhat = "stage layout";
constexpr uint32_t kHeaderBytes = 28;  // screen setting, camera speed, happen yaw
constexpr uint32_t kBasePointBytes = 16;
constexpr uint32_t kEntryBlockBytes = 40;
constexpr uint32_t kEntryPointBytes = 12;
constexpr uint32_t kWeaponKindBytes = 12;
constexpr uint32_t kWeaponBytes = 32;

// Steps over a counted list at `*off`; false when it does not fit.
bool SkipList(const uint8_t* p, uint32_t size, uint32_t* off, uint32_t entryBytes) {
    // Callers keep *off at or below size, so this subtraction cannot wrap.
    if (size - *off < 4) return false;
    uint32_t count = ReadU32LE(p + *off);
    uint32_t room = size - *off - 4;
    // Dividing the room avoids the overflow that count * entryBytes could have: with 100 bytes
    // left and 16-byte entries, 6 entries pass and 7 fail.
    if (count > room / entryBytes) return false;
    *off += 4 + count * entryBytes;
    return true;
}

bool Skip(uint32_t size, uint32_t* off, uint32_t bytes) {
    if (size - *off < bytes) return false;
    *off += bytes;
    return true;
}
}  // namespace

BattleStageLayout::BattleStageLayout() { Unload(); }

BattleStageLayout::~BattleStageLayout() { Unload(); }

bool BattleStageLayout::Load(const void* data, uint32_t bytes) {
    // Emptied first, so that a failed load leaves no offsets from an earlier record.
    Unload();
    if (!data || bytes == 0) return false;
    if (bytes < kHeaderBytes) {
        ReportDamagedEntry(kLayoutWhat, bytes, "is too short");
        return false;
    }
    const uint8_t* p = static_cast<const uint8_t*>(data);
    uint32_t off = kHeaderBytes;
    uint32_t at[8];
    bool ok = true;
    // With two player points and one enemy point the lists start at 28 and 64, and the entry block
    // at 84. After a failed step the short-circuit stops the walk.
    at[0] = off;
    ok = ok && SkipList(p, bytes, &off, kBasePointBytes);
    at[1] = off;
    ok = ok && SkipList(p, bytes, &off, kBasePointBytes);
    at[2] = off;
    ok = ok && Skip(bytes, &off, kEntryBlockBytes);
    at[3] = off;
    ok = ok && SkipList(p, bytes, &off, kEntryPointBytes);
    at[4] = off;
    ok = ok && Skip(bytes, &off, kWeaponKindBytes);
    at[5] = off;
    ok = ok && SkipList(p, bytes, &off, kWeaponBytes);
    at[6] = off;
    ok = ok && Skip(bytes, &off, kWeaponKindBytes);
    at[7] = off;
    ok = ok && SkipList(p, bytes, &off, kWeaponBytes);
    if (!ok) {
        ReportDamagedEntry(kLayoutWhat, bytes, "has a list running past its end");
        return false;
    }
    if (!record.Load(data, bytes, kLayoutWhat, kHeaderBytes)) return false;
    playerBase_ = at[0];
    enemyBase_ = at[1];
    entryBlock_ = at[2];
    entryPoints_ = at[3];
    weaponKinds_ = at[4];
    weapons_ = at[5];
    adhocWeaponKinds_ = at[6];
    adhocWeapons_ = at[7];
    return true;
}

void BattleStageLayout::Unload() {
    record.Free();
    playerBase_ = enemyBase_ = entryBlock_ = entryPoints_ = 0;
    weaponKinds_ = weapons_ = adhocWeaponKinds_ = adhocWeapons_ = 0;
}

int32_t BattleStageLayout::S32(uint32_t off) const {
    const uint32_t size = record.Size();
    // The test off <= size comes first because size - off would wrap around otherwise.
    return (IsLoaded() && off <= size && size - off >= 4) ? ReadS32LE(record.Data() + off) : 0;
}
float BattleStageLayout::F32(uint32_t off) const {
    const uint32_t size = record.Size();
    return (IsLoaded() && off <= size && size - off >= 4) ? ReadF32LE(record.Data() + off) : 0.0f;
}

StageScreenSetting BattleStageLayout::GetScreenSetting() const {
    return StageScreenSetting{S32(0), S32(4), F32(8), F32(12), F32(16)};
}
float BattleStageLayout::GetOpeningCameraSpeed() const { return F32(20); }
float BattleStageLayout::GetHappenYaw() const { return F32(24); }
int BattleStageLayout::GetEntryBlock() const { return IsLoaded() ? S32(entryBlock_) : 0; }
uint32_t BattleStageLayout::GetPlayerBaseCount() const { return IsLoaded() ? uint32_t(S32(playerBase_)) : 0; }
uint32_t BattleStageLayout::GetEnemyBaseCount() const { return IsLoaded() ? uint32_t(S32(enemyBase_)) : 0; }
uint32_t BattleStageLayout::GetEntryPointCount() const { return IsLoaded() ? uint32_t(S32(entryPoints_)) : 0; }
uint32_t BattleStageLayout::GetWeaponCount(bool adhoc) const {
    return IsLoaded() ? uint32_t(S32(adhoc ? adhocWeapons_ : weapons_)) : 0;
}

Vector3 BattleStageLayout::Vec3(uint32_t off) const { return Vector3{F32(off), F32(off + 4), F32(off + 8)}; }

uint32_t BattleStageLayout::ListEntry(uint32_t list, int n, uint32_t entryBytes) const {
    // The count sits at the list's own offset. Returning 0 can mark a miss because lists start
    // behind the 28-byte header.
    if (!IsLoaded() || n < 0 || uint32_t(n) >= uint32_t(S32(list))) return 0;
    // Entry 2 of a list at 28 with 16-byte entries lies at 28 + 4 + 32 = 64.
    return list + 4 + uint32_t(n) * entryBytes;
}

StageBasePoint BattleStageLayout::BaseAt(uint32_t list, int n) const {
    const uint32_t at = ListEntry(list, n, kBasePointBytes);
    if (!at) return StageBasePoint{Vector3{0, 0, 0}, 0.0f};
    return StageBasePoint{Vec3(at), F32(at + 12)};
}

StageBasePoint BattleStageLayout::GetPlayerBase(int n) const { return BaseAt(playerBase_, n); }
StageBasePoint BattleStageLayout::GetEnemyBase(int n) const { return BaseAt(enemyBase_, n); }

StageEntry BattleStageLayout::GetEntry(int which) const {
    if (!IsLoaded() || which < 0 || which > 1) return StageEntry{0, Vector3{0, 0, 0}, 0.0f};
    // The 40-byte block holds two entries of 20 bytes, so the special one starts 20 bytes in.
    const uint32_t at = entryBlock_ + uint32_t(which) * (kEntryBlockBytes / 2);
    return StageEntry{S32(at), Vec3(at + 4), F32(at + 16)};
}

Vector3 BattleStageLayout::GetEntryPoint(int n) const {
    const uint32_t at = ListEntry(entryPoints_, n, kEntryPointBytes);
    return at ? Vec3(at) : Vector3{0, 0, 0};
}

StageWeaponKinds BattleStageLayout::GetWeaponKinds(bool adhoc) const {
    if (!IsLoaded()) return StageWeaponKinds{0, 0, 0};
    const uint32_t at = adhoc ? adhocWeaponKinds_ : weaponKinds_;
    return StageWeaponKinds{S32(at), S32(at + 4), S32(at + 8)};
}

StageWeapon BattleStageLayout::GetWeapon(bool adhoc, int n) const {
    const uint32_t at = ListEntry(adhoc ? adhocWeapons_ : weapons_, n, kWeaponBytes);
    if (!at) return StageWeapon{0, Vector3{0, 0, 0}, Vector3{0, 0, 0}, 0};
    return StageWeapon{uint32_t(S32(at)), Vec3(at + 4), Vec3(at + 16), S32(at + 28)};
}
