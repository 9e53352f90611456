/*
 * Unpacks a motion's packed attack record into an AttackData. Decode takes the presence bits and
 * the event mask from the header, then reads the bit stream front to back through one BitReader;
 * no field has a stored position, so the order and widths of the reads are the format. StreamBits
 * adds up the same widths, and the two must change together. Once all is read, a second pass turns
 * the stored frames into ticks through ConvertFrame.
 */
#include "scene/battle/fighter/AttackData.h"

#include <cstdint>
#include <cstring>

#include "common/bytes/Bytes.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
// The top three values of a 10-bit field are codes, so the largest plain frame is 1020, which
// converts to 2040 ticks.
constexpr uint32_t kAbsentFrame = 1021;
constexpr uint32_t kEndOfMotion = 1022;
constexpr uint32_t kNeverReached = 1023;

// Reads the stream most significant bit first; a field goes on in the next
// byte where the current one runs out. Bits past the readable bytes are 0.
class BitReader {
public:
    BitReader(const uint8_t* data, uint32_t size) : data_(data), size_(size), byte_(0), bit_(0) {}

    // Takes at most the rest of the current byte per pass. Read(10) at the start of the bytes FF
    // 40 takes 8 bits of the first, then the top 2 of the second: 255 * 4 + 1 = 1021.
    uint32_t Read(int n) {
        uint32_t value = 0;
        while (n > 0) {
            const int take = n < 8 - bit_ ? n : 8 - bit_;
            const uint32_t byte = byte_ < size_ ? data_[byte_] : 0;
            value = (value << take) | ((byte >> (8 - bit_ - take)) & ((1u << take) - 1));
            bit_ += take;
            n -= take;
            if (bit_ == 8) {
                bit_ = 0;
                // Moves on past size_ as well, so BytesUsed can exceed the readable bytes and
                // Decode can tell that the record was cut short.
                ++byte_;
            }
        }
        return value;
    }

    // Bytes touched so far.
    uint32_t BytesUsed() const { return byte_ + (bit_ ? 1 : 0); }

private:
    const uint8_t* data_;
    uint32_t size_;
    uint32_t byte_;
    int bit_;
};

// An absent group uses up no bits of the stream; its frames get the absent code, which the later
// conversion turns into kNever.
void ReadFrames(BitReader& in, bool present, int32_t* out, int n) {
    for (int i = 0; i < n; ++i) out[i] = present ? int32_t(in.Read(10)) : int32_t(kAbsentFrame);
}

void ReadHit(BitReader& in, AttackHit* hit) {
    // The stream's order differs from the record's.
    hit->start = int32_t(in.Read(10));
    hit->end = int32_t(in.Read(10));
    hit->part = int32_t(in.Read(5));
    hit->hitStrength = int32_t(in.Read(2));
    hit->hitSide = int32_t(in.Read(2));
    hit->mode = int32_t(in.Read(3));
    hit->hitDamage = int32_t(in.Read(7));
    hit->heat = int32_t(in.Read(8)) * 10;
    hit->hitLevel = int32_t(in.Read(3));
    hit->damageSlot = int32_t(in.Read(3));
    hit->staminaCost = int32_t(in.Read(6));
}

int PresentHits(uint32_t presence) {
    // The eight-hit bit wins when both are set.
    if (presence & kAttackHasEightHits) return AttackData::kHits;
    return (presence & kAttackHasOneHit) ? 1 : 0;
}

int CountBits(uint32_t v) {
    int n = 0;
    for (; v; v &= v - 1) ++n;
    return n;
}

void ConvertAll(int32_t* frames, int n, float endFrame) {
    for (int i = 0; i < n; ++i) frames[i] = PackedAttackRecord::ConvertFrame(uint32_t(frames[i]), endFrame);
}
}  // namespace

// The fields are plain numbers, so zero bytes make each of them 0. A frame left at 0 means tick 0,
// not kNever.
void AttackData::Clear() { std::memset(this, 0, sizeof(*this)); }

namespace PackedAttackRecord {

uint32_t StreamBits(uint32_t presence, uint32_t events) {
    // flags, rate, kind, blend, recoverFrame, frameF
    uint32_t bits = 24 + 8 + 5 + 4 + 10 + 10;
    if (presence & kAttackHasScaleA) bits += 10;
    if (presence & kAttackHasScaleB) bits += 10;
    if (presence & kAttackHasWindowA) bits += 20;
    if (presence & kAttackHasWindowB) bits += 20;
    if (presence & kAttackHasWindowC) bits += 20;
    if (presence & kAttackHasFrameSetA) bits += 30;
    if (presence & kAttackHasFrameD) bits += 10;
    if (presence & kAttackHasFrameSetB) bits += 30;
    if (presence & kAttackHasWindowD) bits += 20;
    if (presence & kAttackHasVanish) bits += 16;
    if (presence & kAttackHasFrameSetC) bits += 30;
    bits += uint32_t(PresentHits(presence) * kHitBits);
    // Code and frame of each event present: 8 + 10 bits for a sound, 15 + 10 for an effect, 5 + 10
    // for a signal.
    bits += uint32_t(CountBits(events & 0xFFFF)) * 18;
    bits += uint32_t(CountBits((events >> 16) & 0xFF)) * 25;
    bits += uint32_t(CountBits(events >> 24)) * 15;
    return bits;
}

// Rounds up to whole bytes: with nothing present the stream is 61 bits, so 8 bytes, 14 with the
// header; one hit makes it 120 bits and 21 bytes.
uint32_t Size(uint32_t presence, uint32_t events) { return kHeaderSize + (StreamBits(presence, events) + 7) / 8; }

int32_t ConvertFrame(uint32_t stored, float endFrame) {
    if (stored == kAbsentFrame || stored == kNeverReached) return AttackData::kNever;
    if (stored == kEndOfMotion) {
        // Truncated; kept inside the range of a frame word.
        if (!(endFrame > -2147483648.0f)) return endFrame < 0.0f ? INT32_MIN : 0;
        // Casting a float outside the int32_t range is undefined, hence both bounds. NaN fails the
        // negated test above and has already returned 0.
        if (endFrame >= 2147483648.0f) return INT32_MAX;
        return int32_t(endFrame);
    }
    return int32_t(stored * 2);
}

bool Decode(const uint8_t* record, uint32_t available, float endFrame, AttackData* out) {
    uint8_t header[kHeaderSize] = {};
    if (available) std::memcpy(header, record, available < kHeaderSize ? available : kHeaderSize);
    const uint32_t presence = ReadU16LE(header);
    const uint32_t events = ReadU32LE(header + 2);
    const uint32_t streamBytes = available > kHeaderSize ? available - kHeaderSize : 0;
    // Without stream bytes the record pointer is not offset, so a null record with nothing
    // available works; the reader then yields zeros.
    BitReader in(streamBytes ? record + kHeaderSize : nullptr, streamBytes);

    // Hits and events the record lacks are not written below and keep these zeros; code 0 marks an
    // event as unused.
    out->Clear();
    out->flags = int32_t(in.Read(24));
    out->rate = float(in.Read(8)) / 100.0f;
    out->kind = int32_t(in.Read(5));
    out->scaleA = (presence & kAttackHasScaleA) ? float(in.Read(10)) / 10.0f : 0.0f;
    out->scaleB = (presence & kAttackHasScaleB) ? float(in.Read(10)) / 1000.0f : 0.0f;
    out->blendTicks = int32_t(in.Read(4)) * 2;
    ReadFrames(in, presence & kAttackHasWindowA, out->windowA, 2);
    ReadFrames(in, presence & kAttackHasWindowB, out->windowB, 2);
    ReadFrames(in, presence & kAttackHasWindowC, out->windowC, 2);
    out->recoverFrame = int32_t(in.Read(10));
    ReadFrames(in, presence & kAttackHasFrameSetA, out->frameSetA, 3);
    ReadFrames(in, presence & kAttackHasFrameD, &out->frameD, 1);
    ReadFrames(in, presence & kAttackHasFrameSetB, out->frameSetB, 3);
    ReadFrames(in, presence & kAttackHasWindowD, out->windowD, 2);
    ReadFrames(in, presence & kAttackHasVanish, &out->vanishStartFrame, 1);
    out->vanishIndex = (presence & kAttackHasVanish) ? int32_t(in.Read(6)) : 0;
    ReadFrames(in, presence & kAttackHasFrameSetC, out->frameSetC, 3);
    out->frameF = int32_t(in.Read(10));
    const int hits = PresentHits(presence);
    for (int i = 0; i < hits; ++i) ReadHit(in, &out->hits[i]);
    // Each event keeps the index of its mask bit: sounds use bits 0 to 15, effects 16 to 23,
    // signals 24 to 31. Bit 17 fills effects[1] and leaves effects[0] unused.
    for (int i = 0; i < AttackData::kSounds; ++i)
        if (events & (1u << i)) {
            out->sounds[i].code = int32_t(in.Read(8));
            out->sounds[i].frame = int32_t(in.Read(10));
        }
    for (int i = 0; i < AttackData::kEffects; ++i)
        if (events & (1u << (16 + i))) {
            out->effects[i].code = int32_t(in.Read(15));
            out->effects[i].frame = int32_t(in.Read(10));
        }
    for (int i = 0; i < AttackData::kSignals; ++i)
        if (events & (1u << (24 + i))) {
            out->signals[i].code = int32_t(in.Read(5));
            out->signals[i].frame = int32_t(in.Read(10));
        }

    // Stored motion frames to ticks: windowA through vanishStartFrame (not
    // vanishIndex), frameSetC, frameF, every hit's bounds and every event's
    // frame, read or not.
    ConvertAll(out->windowA, 2, endFrame);
    // Each field may be converted only once, since a second pass would double its ticks again.
    ConvertAll(out->windowB, 2, endFrame);
    ConvertAll(out->windowC, 2, endFrame);
    ConvertAll(&out->recoverFrame, 1, endFrame);
    ConvertAll(out->frameSetA, 3, endFrame);
    ConvertAll(&out->frameD, 1, endFrame);
    ConvertAll(out->frameSetB, 3, endFrame);
    ConvertAll(out->windowD, 2, endFrame);
    ConvertAll(&out->vanishStartFrame, 1, endFrame);
    ConvertAll(out->frameSetC, 3, endFrame);
    ConvertAll(&out->frameF, 1, endFrame);
    for (AttackHit& hit : out->hits) {
        ConvertAll(&hit.start, 1, endFrame);
        ConvertAll(&hit.end, 1, endFrame);
    }
    for (AttackEvent& e : out->sounds) ConvertAll(&e.frame, 1, endFrame);
    for (AttackEvent& e : out->effects) ConvertAll(&e.frame, 1, endFrame);
    for (AttackEvent& e : out->signals) ConvertAll(&e.frame, 1, endFrame);

    // A partly used last byte counts as used, which matches the rounding in Size. The output is
    // filled in even when this is false.
    return available >= kHeaderSize && in.BytesUsed() <= streamBytes;
}

}  // namespace PackedAttackRecord

int NormalizeHitPart(int part) { return part > 16 ? part - 16 : part; }
