// The attack record of a motion, unpacked: what the motion does frame by
// frame. Frame fields are in ticks once decoded (stored motion frames times
// two); 10000 means the frame is never reached.
#pragma once
#include <cstdint>

struct AttackHit {
    int32_t start;  // ticks
    int32_t end;    // ticks
    int32_t part;   // 0 unused; 17-28 name parts 1-12
    int32_t hitStrength;
    int32_t hitSide;
    int32_t hitLevel;
    int32_t mode;  // 6: hits again every 4 ticks
    int32_t hitDamage;
    int32_t heat;  // stored value x 10
    int32_t damageSlot;
    int32_t staminaCost;
};

struct AttackEvent {
    int32_t code;   // 0 unused
    int32_t frame;  // ticks
};

struct AttackData {
    static constexpr int kHits = 8;
    static constexpr int kSounds = 16;
    static constexpr int kEffects = 8;
    static constexpr int kSignals = 8;
    static constexpr int32_t kNever = 10000;

    int32_t flags;  // bit 0 loop
    float rate;     // 1.0 normal speed
    int32_t kind;
    float scaleA;  // tenths
    float scaleB;  // thousandths
    int32_t blendTicks;
    int32_t windowA[2];  // start, end
    int32_t windowB[2];
    int32_t windowC[2];
    int32_t recoverFrame;
    int32_t frameSetA[3];
    int32_t frameD;
    int32_t frameSetB[3];
    int32_t windowD[2];
    int32_t vanishStartFrame;
    int32_t vanishIndex;
    int32_t frameSetC[3];
    int32_t frameF;
    AttackHit hits[kHits];
    AttackEvent sounds[kSounds];
    AttackEvent effects[kEffects];
    AttackEvent signals[kSignals];

    int32_t comboInputFrame() const { return frameSetA[0]; }
    int32_t skipInFrame() const { return frameSetA[1]; }
    int32_t chainFrame() const { return frameSetA[2]; }
    int32_t catchTakeFrame() const { return frameSetC[0]; }
    int32_t weaponStrikeEndFrame() const { return frameSetC[1]; }
    int32_t catchPushableFrame() const { return frameF; }

    // Every field 0.
    void Clear();
};

// Presence bits of a packed record.
enum AttackPresence : uint32_t {
    kAttackHasWindowA = 0x1,
    kAttackHasWindowB = 0x2,
    kAttackHasFrameSetA = 0x4,
    kAttackHasOneHit = 0x8,
    kAttackHasEightHits = 0x10,
    kAttackHasVanish = 0x20,
    kAttackHasFrameSetC = 0x40,
    kAttackHasScaleA = 0x80,
    kAttackHasFrameD = 0x100,
    kAttackHasWindowC = 0x200,
    kAttackHasScaleB = 0x400,
    kAttackHasFrameSetB = 0x800,
    kAttackHasWindowD = 0x1000,
};

// A packed record: presence bits (16) and event mask (32) in six header
// bytes, then the fields as a bit stream, most significant bit first.
namespace PackedAttackRecord {
constexpr uint32_t kHeaderSize = 6;
constexpr int kHitBits = 10 + 10 + 5 + 2 + 2 + 3 + 7 + 8 + 3 + 3 + 6;  // 59

// Bits of the stream of a record with presence bits `presence` and event
// mask `events`.
uint32_t StreamBits(uint32_t presence, uint32_t events);
// Bytes of such a record, header included.
uint32_t Size(uint32_t presence, uint32_t events);

// Unpacks the record at `record`, of which `available` bytes may be read,
// into `out`. Bytes past them read as 0, so a record cut short keeps its
// absent values and zeros from the cut on. `endFrame` is the frame the
// end-of-motion code stands for. False when the record did not fit.
bool Decode(const uint8_t* record, uint32_t available, float endFrame, AttackData* out);

// A stored 10-bit frame in ticks.
int32_t ConvertFrame(uint32_t stored, float endFrame);
}  // namespace PackedAttackRecord

// The hit part with the 17-28 variants mapped onto parts 1-12.
int NormalizeHitPart(int part);
