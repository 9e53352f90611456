/*
 * Reads a GMO model from a memory buffer into a GmoModel and keeps its pose up to date afterwards.
 * The data is a tree of nested blocks: a bounds-checking reader walks it, and a loader for each
 * known kind of object copies the values out and records rest values. Callers then push weighted
 * values in through the channel setters, which leave marks and accumulated weights on the bone or
 * material. gmoModelUpdate uses those marks to mix in the rest values, then rebuilds the matrices
 * that changed. Setters therefore have to run before the update that should show their values, and
 * again before the next one to hold them.
 */
#include "zekos/src/gmomodel.h"

#include <cmath>
#include <cstring>
#include <new>

#include "common/bytes/Bytes.h"
#include "zekos/src/gimpicture.h"

namespace {

// A block of the file: its type (without the short-form bit), its data and
// its children, every range inside the file.
struct Block {
    // The short-form bit is masked off, so a stored 0x8012 and a stored 0x0012 both read as 18 and
    // the loaders need one case for the two forms.
    uint32_t type = 0;
    uint32_t at = 0, end = 0;           // the whole block
    uint32_t data = 0, dataEnd = 0;     // its data
    uint32_t children = 0;              // first child (== end: none)
};

// A view of the caller's buffer that owns nothing, so the buffer has to stay alive while blocks
// are read. ReadBlock guarantees that a block's ranges lie inside the buffer, but U32 and F32 do
// not check their index: compare it with Words first.
struct File {
    const uint8_t* p;
    uint32_t size;
    bool ReadBlock(uint32_t at, uint32_t limit, Block* b) const {
        // The limit is compared by subtraction because at + 8 could wrap around for an offset near
        // the top of 32 bits. Eight bytes cover the type, header size and block size words that
        // both forms share.
        if (at > limit || limit - at < 8) return false;
        const uint32_t type = ReadU16LE(p + at);
        const uint32_t headerSize = ReadU16LE(p + at + 2);
        const uint32_t blockSize = ReadU32LE(p + at + 4);
        // A minimum of 8 also makes a walk over siblings finish, since the next offset is then
        // larger than the current one.
        if (blockSize < 8 || blockSize > limit - at) return false;
        b->type = type & 0x7FFF;
        b->at = at;
        b->end = at + blockSize;
        // The short form has an 8-byte header and no child offset, so its data runs to the end of
        // the block and it has no children.
        if (type & 0x8000) {
            b->data = at + 8;
            b->dataEnd = b->end;
            b->children = b->end;
            return true;
        }
        if (blockSize < 12) return false;
        const uint32_t child = ReadU32LE(p + at + 8);
        // These limits keep data <= dataEnd <= end, which the unsigned subtraction in Words relies
        // on.
        if (headerSize < 12 || headerSize > blockSize || child > blockSize) return false;
        b->data = at + headerSize;
        // A child offset that points into the header, such as 0, means there are no children. For
        // a block at 16 with header size 12, block size 64 and child offset 32, the data is 28 to
        // 48 and the children run from 48 to 80.
        b->children = child < headerSize ? b->end : at + child;
        b->dataEnd = b->children;
        return true;
    }
    // Whole words only: up to three trailing bytes are not counted, so a word index below this
    // count can be read in full.
    uint32_t Words(const Block& b) const { return (b.dataEnd - b.data) / 4; }
    uint32_t U32(const Block& b, uint32_t i) const { return ReadU32LE(p + b.data + 4 * i); }
    float F32(const Block& b, uint32_t i) const {
        const uint32_t v = U32(b, i);
        float f;
        std::memcpy(&f, &v, 4);
        // Infinities and NaN become 0 here, so a bad float in the file cannot spread through the
        // blends and matrix products later on.
        return std::isfinite(f) ? f : 0.0f;
    }
    // Up to n floats from word `first` (missing ones keep their value).
    void Floats(const Block& b, uint32_t first, float* out, uint32_t n) const {
        // Stopping at the block's last word lets a short block fill just the leading elements, for
        // instance x and y of a translation while z keeps its default.
        for (uint32_t i = 0; i < n && first + i < Words(b); ++i) out[i] = F32(b, first + i);
    }
};

// Visits the children of a block in order; false when one is out of bounds.
template <class Fn>
bool GmomodelEachChild(const File& f, const Block& parent, Fn fn) {
    // The walk has to land exactly on the parent's end. Leftover bytes are read as another block
    // and fail if they do not form one. A visitor that returns false ends the walk with the same
    // result, so skipped blocks must return true.
    for (uint32_t at = parent.children; at < parent.end;) {
        Block c;
        if (!f.ReadBlock(at, parent.end, &c)) return false;
        if (!fn(c)) return false;
        at = c.end;
    }
    return true;
}

// Quaternions here are stored as x, y, z, w. One of zero length has no direction to keep and
// becomes the identity rotation instead of being divided by zero.
void Normalise(float q[4]) {
    const float n = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    if (n > 0)
        for (int i = 0; i < 4; ++i) q[i] /= n;
    else
        q[0] = q[1] = q[2] = 0, q[3] = 1;
}

// The Hamilton product a * b, which as a rotation applies b first and then a. It is built in a
// local array so that out may be one of the inputs.
void Multiply(const float a[4], const float b[4], float out[4]) {
    const float r[4] = {a[3] * b[0] + a[0] * b[3] + a[1] * b[2] - a[2] * b[1],
                        a[3] * b[1] - a[0] * b[2] + a[1] * b[3] + a[2] * b[0],
                        a[3] * b[2] + a[0] * b[1] - a[1] * b[0] + a[2] * b[3],
                        a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2]};
    std::memcpy(out, r, sizeof r);
}

// Angles (radians) to a quaternion: order 73 applies x, then y, then z;
// order 74 z, then y, then x.
void AnglesToQuat(const float a[3], bool zyx, float q[4]) {
    // Half angles are used because a quaternion turns by twice the angle it stores: 90 degrees
    // about x gives roughly (0.707, 0, 0, 0.707).
    const float qx[4] = {std::sin(a[0] / 2), 0, 0, std::cos(a[0] / 2)};
    const float qy[4] = {0, std::sin(a[1] / 2), 0, std::cos(a[1] / 2)};
    const float qz[4] = {0, 0, std::sin(a[2] / 2), std::cos(a[2] / 2)};
    float t[4];
    // The factor on the right acts first, so qz * (qy * qx) turns about x, then y, then z.
    // Swapping the arguments would reverse the order.
    if (!zyx) {
        Multiply(qy, qx, t);
        Multiply(qz, t, q);
    } else {
        Multiply(qy, qz, t);
        Multiply(qx, t, q);
    }
}

// Spherical interpolation from a to b. The second input is copied and out is written one element
// at a time after the weights are known, so the setters can pass a bone's rotation as both a and
// out.
void Slerp(const float a[4], const float b[4], float t, float out[4]) {
    float bb[4] = {b[0], b[1], b[2], b[3]};
    float d = a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
    // q and -q are the same rotation, so a negative dot product is flipped to take the shorter way
    // round.
    if (d < 0) {
        d = -d;
        for (float& v : bb) v = -v;
    }
    float wa = 1 - t, wb = t;
    // For nearly equal rotations the sine approaches 0 and the division breaks down, so the plain
    // linear weights stay in use. This branch also catches a dot product that rounding pushed
    // above 1, where acos would give NaN. Normalise then restores unit length.
    if (d < 0.9995f) {
        const float th = std::acos(d), s = std::sin(th);
        wa = std::sin((1 - t) * th) / s;
        wb = std::sin(t * th) / s;
    }
    for (int i = 0; i < 4; ++i) out[i] = wa * a[i] + wb * bb[i];
    Normalise(out);
}

void Blend(float* cur, const float* v, int n, float f) {
    for (int i = 0; i < n; ++i) cur[i] += (v[i] - cur[i]) * f;
}

// Index into a bone's accumulated weights. Channels that write the same value share a group, so a
// rotation given as angles and one given as a quaternion are averaged together. Channel 66 has no
// group because it is set outright, without a weight.
int GroupOf(int channel) {
    switch (channel) {
        case 71: return 0;
        case 72: return 1;
        case 73: case 74: case 75: return 2;
        case 76: case 77: case 225: return 3;
        case 67: case 79: return 4;
        default: return -1;
    }
}

// The mark a channel leaves in the low half of GmoBone::channels; the same bit shifted up by 16
// says that full weight was reached. FinishBone's masks are built from these bits, so both have to
// change together.
uint32_t BitOf(int channel) {
    switch (channel) {
        case 71: return 0x40;
        case 72: return 0x01;
        case 73: case 74: case 75: return 0x02;
        case 76: return 0x04;
        case 77: return 0x08;
        case 225: return 0x10;
        case 67: return 0x100;
        case 79: return 0x200;
        case 66: return 0x800;
        default: return 0;
    }
}

void Identity(float m[16]) {
    std::memset(m, 0, 16 * sizeof(float));
    m[0] = m[5] = m[10] = m[15] = 1;
}

// Matrices are row-major and act on column vectors, with the translation in elements 3, 7 and 11.
// The result is computed from the bone's separate values and overwrites local, so it must not run
// for a bone that has ownLocal set.
void BuildLocal(GmoBone& b) {
    const float* q = b.rotate;
    const float x = q[0], y = q[1], z = q[2], w = q[3];
    float m[16] = {1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w), 0,
                   2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w), 0,
                   2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y), 0,
                   0, 0, 0, 1};
    // Multiplying column c by scale[c] puts the scale before the rotation. Modes other than 76 do
    // not enter this matrix; their factors stay in b.scale.
    if (b.scaleMode == 76)
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) m[r * 4 + c] *= b.scale[c];
    // With a pivot the translation becomes t + p - M * p, which leaves the pivot point in place
    // apart from t. With scale 2, no rotation and pivot x = 1, the offset is 1 - 2 = -1, and the
    // point x = 1 maps to 2 - 1 = 1.
    float t[3] = {b.translate[0], b.translate[1], b.translate[2]};
    if (b.hasPivot) {
        // Rotation and scale act about the pivot.
        for (int r = 0; r < 3; ++r)
            t[r] += b.pivot[r] - (m[r * 4] * b.pivot[0] + m[r * 4 + 1] * b.pivot[1] + m[r * 4 + 2] * b.pivot[2]);
    }
    m[3] = t[0], m[7] = t[1], m[11] = t[2];
    std::memcpy(b.local, m, sizeof m);
}

// Tells whether local still matches the values it was built from. An input added to BuildLocal has
// to be added here and in KeepBuilt too, or changes to it would leave an old matrix in use.
bool SameBuilt(const GmoBone& b) {
    const GmoBone::Built& k = b.built;
    return b.builtValid && k.scaleMode == b.scaleMode && k.hasPivot == b.hasPivot &&
           !std::memcmp(k.translate, b.translate, sizeof k.translate) && !std::memcmp(k.rotate, b.rotate, sizeof k.rotate) &&
           !std::memcmp(k.scale, b.scale, sizeof k.scale) && !std::memcmp(k.pivot, b.pivot, sizeof k.pivot);
}

void KeepBuilt(GmoBone& b) {
    GmoBone::Built& k = b.built;
    std::memcpy(k.translate, b.translate, sizeof k.translate);
    std::memcpy(k.rotate, b.rotate, sizeof k.rotate);
    std::memcpy(k.scale, b.scale, sizeof k.scale);
    std::memcpy(k.pivot, b.pivot, sizeof k.pivot);
    k.scaleMode = b.scaleMode;
    k.hasPivot = b.hasPivot;
}

// Records the pose that FinishBone falls back to when a channel is not driven at full weight. It
// has to run after the bone's commands have been read.
void KeepRest(GmoBone& b) {
    std::memcpy(b.rest.translate, b.translate, sizeof b.translate);
    std::memcpy(b.rest.rotate, b.rotate, sizeof b.rotate);
    std::memcpy(b.rest.scale, b.scale, sizeof b.scale);
    std::memcpy(b.rest.morphWeights, b.morphWeights, sizeof b.morphWeights);
    b.rest.morphIndex = b.morphIndex;
    b.rest.visibility = b.visibility;
}

// Commands are applied in file order, so a later one of the same kind replaces single values,
// while draw parts and blend bones add up.
bool LoadBone(const File& f, const Block& blk, GmoBone& b) {
    bool ok = GmomodelEachChild(f, blk, [&](const Block& c) {
        const uint32_t n = f.Words(c);
        switch (c.type) {
            case 65: if (n >= 1) b.parent = f.U32(c, 0) & 0xFFF; break;
            case 66: if (n >= 1) b.visibility = int32_t(f.U32(c, 0)), b.visibilitySet = true; break;
            case 67: {
                if (n < 1) break;
                const uint32_t count = std::min<uint32_t>(std::min<uint32_t>(f.U32(c, 0), 8), n - 1);
                // The count is limited by the array of 8 and by the words present: a stored 10 in
                // a block of 4 words gives min(8, 3) = 3.
                b.morphCount = int(count);
                f.Floats(c, 1, b.morphWeights, count);
                break;
            }
            case 68: {
                if (n < 1) break;
                const uint32_t count = std::min<uint32_t>(f.U32(c, 0), n - 1);
                for (uint32_t i = 0; i < count && i < 64; ++i) b.blendBones.push_back(f.U32(c, 1 + i));
                break;
            }
            case 69: {
                // A count, then that many 4 x 4 matrices.
                if (n < 1) break;
                // One word holds the count and a matrix takes 16, so a block of 33 words yields at
                // most two matrices.
                const uint32_t count = std::min<uint32_t>(f.U32(c, 0), (n - 1) / 16);
                b.blendOffsets.clear();
                for (uint32_t i = 0; i < count && i < 64; ++i) {
                    b.blendOffsets.emplace_back();
                    f.Floats(c, 1 + 16 * i, b.blendOffsets.back().data(), 16);
                }
                break;
            }
            case 70: f.Floats(c, 0, b.pivot, 3), b.hasPivot = true; break;
            // A matrix from the file takes over from the separate translation, rotation and scale.
            // ownLocal stops gmoModelUpdateParts from rebuilding it out of those values.
            case 71: if (n >= 16) f.Floats(c, 0, b.local, 16), b.ownLocal = true; break;
            case 72: f.Floats(c, 0, b.translate, 3); break;
            case 73: case 74: {
                float a[3] = {};
                f.Floats(c, 0, a, 3);
                AnglesToQuat(a, c.type == 74, b.rotate);
                break;
            }
            case 75: f.Floats(c, 0, b.rotate, 4), Normalise(b.rotate); break;
            case 76: case 77: case 225: f.Floats(c, 0, b.scale, 3), b.scaleMode = int(c.type); break;
            case 78: if (n >= 1 && b.drawParts.size() < 4096) b.drawParts.push_back(f.U32(c, 0)); break;
            case 79: if (n >= 1) b.morphIndex = f.F32(c, 0); break;
            case 226: if (n >= 2 && f.U32(c, 0) == 0) b.late = int32_t(f.U32(c, 1)); break;
            default: break;  // other commands are skipped
        }
        return true;
    });
    // Without command 66 a bone is visible exactly when it draws parts.
    if (!b.visibilitySet) b.visibility = b.drawParts.empty() ? 0 : -1;
    static constexpr std::array<float, 16> kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Makes the two lists run in parallel: blend bones without a matrix get the identity, and
    // surplus matrices are dropped. It waits until here because the two commands may come in
    // either order.
    b.blendOffsets.resize(b.blendBones.size(), kIdentity);
    KeepRest(b);
    return ok;
}

// The lowest byte is the first component, so 0xFF000080 becomes about (0.5, 0, 0, 1).
void UnpackColour(uint32_t c, float out[4]) {
    for (int i = 0; i < 4; ++i) out[i] = float((c >> (8 * i)) & 0xFF) / 255.0f;
}

bool LoadLayer(const File& f, const Block& blk, GmoLayer& layer) {
    return GmomodelEachChild(f, blk, [&](const Block& c) {
        const uint32_t n = f.Words(c);
        switch (c.type) {
            case 145: if (n >= 1) layer.texture = int32_t(f.U32(c, 0)); break;
            case 146: if (n >= 1) layer.kind = f.U32(c, 0); break;
            case 148:
                if (n >= 3) {
                    for (int i = 0; i < 3; ++i) layer.blend[i] = f.U32(c, uint32_t(i));
                    layer.blendSet = true;
                }
                break;
            case 152: f.Floats(c, 0, layer.texOffsetScale, 4); break;
            case 153: if (n >= 1) layer.mapping = f.U32(c, 0); break;
            case 154: if (n >= 16) f.Floats(c, 0, layer.matrix, 16), layer.hasMatrix = true; break;
            default: break;  // 147 and 149..151 are skipped
        }
        // The copy is repeated after each command and therefore ends up with the last offset and
        // scale, which FinishMaterial blends back to.
        std::memcpy(layer.restTexOffsetScale, layer.texOffsetScale, sizeof layer.texOffsetScale);
        return true;
    });
}

bool LoadMaterial(const File& f, const Block& blk, GmoMaterial& m) {
    const bool ok = GmomodelEachChild(f, blk, [&](const Block& c) {
        const uint32_t n = f.Words(c);
        // Colours come either as four floats or as one packed word, told apart by the number of
        // words.
        if (c.type >= 130 && c.type <= 134) {
            float* col = m.colours[c.type - 130];
            if (n >= 4) f.Floats(c, 0, col, 4);
            else if (n >= 1) UnpackColour(f.U32(c, 0), col);
            // The power follows the colour: word 4 after four floats, word 1 after a packed
            // colour. With no such word it is 0.
            if (c.type == 131) m.power = n >= 5 ? f.F32(c, 4) : n >= 2 ? f.F32(c, 1) : 0;
            if (c.type == 133) m.hasColour133 = true;
        } else if (c.type == 135 || c.type == 136) {
            if (n >= 1) m.values[c.type - 135] = f.F32(c, 0);
        } else if (c.type == 9) {
            ++m.layers;
            m.layerList.emplace_back();
            GmoLayer& layer = m.layerList.back();
            if (!LoadLayer(f, c, layer)) return false;
            // Collects the layer kinds 130 to 134 as bits 0 to 4, which the pass decisions below
            // test once the layers have been read.
            if (layer.kind >= 130 && layer.kind <= 134) m.layerKinds |= 1u << (layer.kind - 130);
        } else if (c.type == 129 && n >= 2) {
            const uint32_t bit = f.U32(c, 0) & 31;
            // flags records which bits the file mentions and flagValues what they were set to, so
            // a reader can tell "set to 0" from "not given".
            m.flags |= 1u << bit;
            if (f.U32(c, 1)) m.flagValues |= 1u << bit;
            else m.flagValues &= ~(1u << bit);
        }
        return true;
    });
    // Without colour 133 the fourth colour is a copy of the first.
    if (!m.hasColour133) std::memcpy(m.colours[3], m.colours[0], sizeof m.colours[0]);
    // The implicit passes: base, emission and reflection, unless a layer of that kind stands in.
    m.basePass = m.colours[0][3] != 0 && !(m.layerKinds & 0x01);
    // Emission needs a non-zero red, green or blue, while reflection looks at the fourth component
    // alone. The masks 0x04 and 0x10 stand for layers of kind 132 and 134.
    m.emissionPass = (m.colours[2][0] != 0 || m.colours[2][1] != 0 || m.colours[2][2] != 0) && !(m.layerKinds & 0x04);
    m.reflectionPass = m.colours[4][3] != 0 && !(m.layerKinds & 0x10);
    // Taken after the copy into the fourth colour, so that colour's rest value follows the first
    // one too.
    std::memcpy(m.rest, m.colours, sizeof m.rest);
    return ok;
}

bool LoadTexture(const File& f, const Block& blk, GmoTexture& t) {
    return GmomodelEachChild(f, blk, [&](const Block& c) {
        if (c.type == 18) {
            const char* s = reinterpret_cast<const char*>(f.p + c.data);
            // The length is bounded by the block, so a name without a terminator ends where the
            // data ends.
            t.fileName.assign(s, strnlen(s, c.dataEnd - c.data));
        } else if (c.type == 19 && f.Words(c) >= 1) {
            const uint32_t size = f.U32(c, 0);
            // The first word is the size of the picture that follows. Words >= 1 was checked
            // above, so subtracting 4 cannot wrap.
            if (size > c.dataEnd - c.data - 4) return false;
            // A second picture block replaces the first, whose reference is given up here. If
            // loading fails, the new picture stays in the texture and Clear releases it.
            if (t.picture) gimPictureRelease(t.picture);
            t.picture = gimPictureCreate(nullptr);
            if (!t.picture || !gimPictureLoad(t.picture, f.p + c.data + 4, size, 0)) return false;
        }
        return true;
    });
}

bool LoadDrawCommand(const File& f, const Block& c, GmoMesh& mesh) {
    // Blocks that are too short, and commands past the cap of 4096, are skipped without failing
    // the model.
    if (f.Words(c) < 4 || mesh.commands.size() >= 4096) return true;
    GmoDrawCommand d;
    d.kind = c.type;
    d.array = f.U32(c, 0);
    d.typeWord = f.U32(c, 1);
    d.perPrim = f.U32(c, 2);
    d.prims = f.U32(c, 3);
    const uint32_t after = c.data + 16;
    // With bit 0x100 the command carries no index list; an optional fifth word gives the start
    // instead.
    if (d.typeWord & 0x100) {
        if (f.Words(c) >= 5) d.start = f.U32(c, 4);
    } else {
        // The index list: as many 16-bit indices as the block holds, at most
        // what the primitives use.
        const uint64_t wanted = uint64_t(d.perPrim) * d.prims;
        // With 3 indices for each of 10 primitives, 30 are wanted; if 40 bytes remain the block
        // holds 20, and 20 are read. The product is formed in 64 bits so that large counts do not
        // wrap to a small number.
        const uint32_t held = (c.dataEnd - after) / 2;
        const uint32_t n = uint32_t(std::min<uint64_t>(wanted, held));
        d.indices.resize(n);
        for (uint32_t i = 0; i < n; ++i) {
            d.indices[i] = ReadU16LE(f.p + after + 2 * i);
            // Keeps the largest index seen, so the vertex range can be checked without going
            // through the list again.
            d.maxIndex = std::max<uint32_t>(d.maxIndex, d.indices[i]);
        }
    }
    mesh.commands.push_back(std::move(d));
    return true;
}

bool LoadMesh(const File& f, const Block& blk, GmoMesh& mesh) {
    return GmomodelEachChild(f, blk, [&](const Block& c) {
        const uint32_t n = f.Words(c);
        switch (c.type) {
            case 22:
                // The data is kept whole, including the first word whose low three bits were
                // tested.
                if (n >= 1 && (f.U32(c, 0) & 7) == 0) mesh.userData.assign(f.p + c.data, f.p + c.dataEnd);
                return true;
            case 97: if (n >= 1) mesh.material = int32_t(f.U32(c, 0)); return true;
            case 98: {
                if (n < 1) return true;
                const uint32_t count = std::min<uint32_t>(std::min<uint32_t>(f.U32(c, 0), n - 1), 64);
                for (uint32_t i = 0; i < count; ++i) mesh.blendSubset.push_back(f.U32(c, 1 + i));
                return true;
            }
            case 99: f.Floats(c, 0, mesh.divisions, 2); return true;
            case 102: case 104: case 105: case 106: return LoadDrawCommand(f, c, mesh);
            // Commands 107 and 108 fill separate halves of the mask, so either may come first.
            case 107: if (n >= 1) mesh.drawMask = (mesh.drawMask & 0xFFFF0000u) | (f.U32(c, 0) & 0xFFFF); return true;
            case 108:
                if (n >= 2) {
                    uint32_t high = 0;
                    // The range includes both ends: 2 and 4 set bits 2, 3 and 4, giving 0x1C in
                    // the upper half. A first value above the last clears that half.
                    for (uint32_t b = f.U32(c, 0); b <= f.U32(c, 1) && b < 16; ++b) high |= 1u << b;
                    mesh.drawMask = (mesh.drawMask & 0xFFFF) | high << 16;
                }
                return true;
            case 129:
                if (n >= 2) {
                    const uint32_t bit = f.U32(c, 0) & 31;
                    mesh.flags |= 1u << bit;
                    if (f.U32(c, 1)) mesh.flagValues |= 1u << bit;
                    else mesh.flagValues &= ~(1u << bit);
                }
                return true;
            default: return true;
        }
    });
}

bool LoadMotion(const File& f, const Block& blk, GmoMotion& mo) {
    return GmomodelEachChild(f, blk, [&](const Block& c) {
        const uint32_t n = f.Words(c);
        switch (c.type) {
            case 12:
                // Format, dimensions, key count, then the keys (bounded by the block).
                if (n >= 3 && mo.fcurves.size() < 4096) {
                    GmoFCurve fc;
                    fc.format = f.U32(c, 0), fc.dims = f.U32(c, 1), fc.keys = f.U32(c, 2);
                    // The data is sized by the block and not by the stored counts, so code that
                    // walks the keys has to check against data.size() as well.
                    fc.data.resize(n - 3);
                    f.Floats(c, 3, fc.data.data(), n - 3);
                    mo.fcurves.push_back(std::move(fc));
                }
                break;
            case 177: if (n >= 2) mo.loopStart = f.F32(c, 0), mo.loopEnd = f.F32(c, 1); break;
            case 178: if (n >= 1) mo.rate = f.F32(c, 0); break;
            case 179:
                if (n >= 5 && mo.targets.size() < 4096)
                    mo.targets.push_back({f.U32(c, 0), f.U32(c, 1), f.U32(c, 2), f.U32(c, 3), f.U32(c, 4)});
                break;
            case 180: if (n >= 1) mo.loopMode = f.U32(c, 0); break;
            default: break;
        }
        return true;
    });
}

bool LoadPart(const File& f, const Block& blk, GmoPart& part) {
    return GmomodelEachChild(f, blk, [&](const Block& c) {
        if (c.type == 6) {
            part.meshes.emplace_back();
            return LoadMesh(f, c, part.meshes.back());
        }
        // Unlike most short blocks, an array without its 16-byte head refuses the whole model.
        if (c.type == 7) {
            // Format word, three further words, then the vertices from offset 16.
            if (c.dataEnd - c.data < 16) return false;
            part.arrays.emplace_back();
            GmoArray& a = part.arrays.back();
            a.format = f.U32(c, 0);
            a.vertices.assign(f.p + c.data + 16, f.p + c.dataEnd);
        }
        return true;
    });
}

// Empties the model in place. Pictures are released first because the reset drops the pointers to
// them, and the reference count survives because existing holders still expect to release the
// model.
void Clear(GmoModel* m) {
    for (GmoTexture& t : m->textures)
        if (t.picture) gimPictureRelease(t.picture);
    const int32_t refs = m->refs;
    *m = GmoModel{};
    m->refs = refs;
}

// New objects are appended before they are filled, so one whose loader fails remains in the list
// partly read. Their order in the file gives the numbers by which bones and materials are looked
// up.
bool LoadModel(const File& f, const Block& blk, GmoModel* m) {
    return GmomodelEachChild(f, blk, [&](const Block& c) {
        const uint32_t n = f.Words(c);
        switch (c.type) {
            case 4:
                m->bones.emplace_back();
                return LoadBone(f, c, m->bones.back());
            case 5:
                m->parts.emplace_back();
                return LoadPart(f, c, m->parts.back());
            case 8:
                m->materials.emplace_back();
                return LoadMaterial(f, c, m->materials.back());
            case 10:
                m->textures.emplace_back();
                return LoadTexture(f, c, m->textures.back());
            case 11:
                m->motions.emplace_back();
                return LoadMotion(f, c, m->motions.back());
            case 20:
                if (n >= 6) f.Floats(c, 0, m->box, 6), m->contents |= 0x01;
                return true;
            case 21:
                // The first word selects what follows: 3 for a texture offset and scale of four
                // floats, 384 for a 4 x 4 matrix. The bits in contents tell which of these the
                // file supplied.
                if (n >= 5 && f.U32(c, 0) == 3) f.Floats(c, 1, m->texOffsetScale, 4), m->contents |= 0x04;
                else if (n >= 17 && f.U32(c, 0) == 384) f.Floats(c, 1, m->baseMatrix, 16), m->contents |= 0x02;
                return true;
            case 22:
                if (n >= 1 && (f.U32(c, 0) & 7) == 0) m->userData.assign(f.p + c.data, f.p + c.dataEnd);
                return true;
            default: return true;
        }
    });
}

}  // namespace

// Row-major a * b, which applies b first to a column vector. The temporary lets out be the same
// array as a or b.
void gmoMatrixMultiply(const float a[16], const float b[16], float out[16]) {
    float r[16];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += a[i * 4 + k] * b[k * 4 + j];
            r[i * 4 + j] = s;
        }
    std::memcpy(out, r, sizeof r);
}

bool gmoIsGmo(const void* data, uint32_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    // A size of 0 skips the length test, so the caller then answers for at least 12 readable
    // bytes.
    if (!p || (size != 0 && size < 32)) return false;
    // Comparing four bytes includes the string's terminator, so the byte after the three letters
    // has to be zero.
    return ReadU32LE(p) == 0x2E474D4F && ReadU32LE(p + 4) == 0x312E3030 && std::memcmp(p + 8, "PSP", 4) == 0;
}

// Takes a bare model block (type 3) without the file header. A null block gives an empty model to
// be filled by gmoModelLoad; a block that cannot be read gives null.
GmoModel* gmoModelCreate(const void* modelBlock, uint32_t size) {
    GmoModel* m = new (std::nothrow) GmoModel();
    if (!m || !modelBlock) return m;
    const File f{static_cast<const uint8_t*>(modelBlock), size};
    Block b;
    if (!f.ReadBlock(0, size, &b) || b.type != 3 || !LoadModel(f, b, m)) {
        gmoModelRelease(m);
        return nullptr;
    }
    gmoModelPrepareDraw(m);
    return m;
}

bool gmoModelLoad(GmoModel* model, const void* data, uint32_t size, int index) {
    // These checks come before Clear, so data that is not a GMO file leaves the previous model
    // untouched. A failure further on does not bring the old contents back.
    if (!model || !data || size < 32 || !gmoIsGmo(data, size)) return false;
    Clear(model);
    const File f{static_cast<const uint8_t*>(data), size};
    Block root;
    // The root block follows the 16-byte file header, and its offsets are counted from the start
    // of the file.
    if (!f.ReadBlock(16, size, &root)) return false;
    int seen = 0;
    bool found = false, ok = true;
    ok = GmomodelEachChild(f, root, [&](const Block& c) {
        // Once the wanted model is loaded the others are passed over, but the walk goes on, so a
        // broken block after it still makes the result false.
        if (c.type != 3 || found) return true;
        // index counts the type 3 blocks alone, from 0. A negative or too large index matches none
        // of them and the function returns false.
        if (seen++ != index) return true;
        found = true;
        return LoadModel(f, c, model);
    });
    // What was built is drawable, also after a refusal.
    gmoModelPrepareDraw(model);
    return ok && found;
}

void gmoModelRelease(GmoModel* model) {
    // Gives up one reference; the model and its pictures go away with the last one.
    if (!model || --model->refs > 0) return;
    Clear(model);
    delete model;
}

// Only the low 12 bits of a reference are the number, so 0x4005 finds bone 5. The pointer leads
// into the model's vector and is no longer valid once the model is loaded again or released.
GmoBone* gmoModelGetBone(GmoModel* model, uint32_t n) {
    n &= 0xFFF;
    return model && n < model->bones.size() ? &model->bones[n] : nullptr;
}

GmoMaterial* gmoModelGetMaterial(GmoModel* model, uint32_t n) {
    n &= 0xFFF;
    return model && n < model->materials.size() ? &model->materials[n] : nullptr;
}

// Bits outside mask keep their state, so callers can change their own bits without knowing the
// rest.
void gmoModelSetStateBits(GmoModel* model, uint32_t mask, uint32_t value) {
    if (model) model->stateBits = (model->stateBits & ~mask) | (value & mask);
}

void gmoModelSetFlags(GmoModel* model, uint32_t mask, uint32_t value) {
    if (model) model->flags = (model->flags & ~mask) | (value & mask);
}

void gmoModelSetMatrix(GmoModel* model, const float* matrix) {
    if (!model) return;
    if (matrix) std::memcpy(model->matrix, matrix, sizeof model->matrix);
    else Identity(model->matrix);
}

// Mixes a weighted value into a bone as a running average for the current frame. FinishBone later
// resets the weights, and the matrices change at the next gmoModelUpdate. Channels without a group
// and weights that are zero, negative or NaN are ignored.
void gmoBoneSetChannel(GmoBone* b, int channel, int index, const float* v, int count, float weight) {
    if (!b || !v || count < 1) return;
    if (channel == 66) {
        b->visibility = int32_t(v[0] + 0.5f);
        b->channels |= 0x800;
        return;
    }
    const int g = GroupOf(channel);
    if (g < 0 || !(weight > 0)) return;
    const float a = b->accum[g];
    const float t = std::min(1.0f, a + weight);
    // The first value of a frame has f = 1 and replaces what was there. Setting 10 with weight
    // 0.25 and then 20 with 0.75 gives t = 1, f = 0.75 and 10 + 10 * 0.75 = 17.5, the weighted
    // mean.
    const float f = weight / t;
    float q[4];
    switch (channel) {
        case 71:
            if (count >= 16) Blend(b->local, v, 16, f), b->ownLocal = true;
            break;
        case 72: Blend(b->translate, v, std::min(count, 3), f); break;
        case 73: case 74:
            if (count >= 3) AnglesToQuat(v, channel == 74, q), Slerp(b->rotate, q, f, b->rotate);
            break;
        case 75:
            if (count >= 4) std::memcpy(q, v, sizeof q), Normalise(q), Slerp(b->rotate, q, f, b->rotate);
            break;
        case 76: case 77: case 225:
            Blend(b->scale, v, std::min(count, 3), f);
            b->scaleMode = channel;
            break;
        case 67: {
            const int n = std::min(count, 8);
            Blend(b->morphWeights, v, n, f);
            b->morphCount = std::max(b->morphCount, n);
            break;
        }
        case 79: b->morphIndex += (v[0] - b->morphIndex) * f; break;
        default: break;
    }
    (void)index;
    b->accum[g] = t;
    const uint32_t bit = BitOf(channel);
    b->channels |= bit;
    // Full weight is tested with a margin because several weights that should add up to 1 may fall
    // slightly short in floating point.
    if (t > 0.99f) b->channels |= bit << 16;
}

// A weight of 1 replaces whatever was blended in before. The value lasts for one update; without
// another call the following update returns the bone to its rest translation.
void gmoBoneSetTranslate(GmoBone* bone, const float* xyz) { gmoBoneSetChannel(bone, 72, 0, xyz, 3, 1.0f); }
// Takes three angles in radians, applied z, then y, then x.
void gmoBoneSetRotate(GmoBone* bone, const float* angles) { gmoBoneSetChannel(bone, 74, 0, angles, 3, 1.0f); }

void gmoMaterialSetChannel(GmoMaterial* m, int channel, int index, const float* v, int count, float weight) {
    if (!m || !v || count < 1 || !(weight > 0)) return;
    const float t = std::min(1.0f, m->accum + weight), f = weight / t;
    if (channel >= 130 && channel <= 134) {
        Blend(m->colours[channel - 130], v, std::min(count, 4), f);
        // The ambient colour follows the diffuse one unless the file gave its own.
        if (channel == 130 && !m->hasColour133) Blend(m->colours[3], v, std::min(count, 4), f);
    } else if (channel == 135 || channel == 136) {
        m->values[channel - 135] += (v[0] - m->values[channel - 135]) * f;
    } else if (channel == 152 && index >= 0 && size_t(index) < m->layerList.size()) {
        Blend(m->layerList[size_t(index)].texOffsetScale, v, std::min(count, 4), f);
    }
    // A diffuse colour set turns the base pass on unless a layer of kind 130 draws instead.
    if (channel == 130 && !(m->layerKinds & 0x01)) m->basePass = true;
    m->accum = t;
    // Channels 130 to 136 map to bits 0 to 6 and 152 to bit 7, the eight bits that FinishMaterial
    // looks at.
    const uint32_t bit = channel >= 130 && channel <= 136 ? 1u << (channel - 130) : channel == 152 ? 0x80u : 0;
    m->channels |= bit;
    if (t > 0.99f) m->channels |= bit << 16;
}

void gmoMaterialSetDiffuse(GmoMaterial* m, uint32_t rgba) {
    float c[4];
    UnpackColour(rgba, c);
    gmoMaterialSetChannel(m, 130, 0, c, 4, 1.0f);
}

namespace {

// The groups set but short of full weight take the rest with 1 - accumulated.
void FinishBone(GmoBone& b) {
    // The masks join the channels of a group: 0x1C covers 76, 77 and 225, and 0x300 covers 67 and
    // 79. Group 0 has no row because no rest matrix is kept for channel 71.
    static const struct {
        int group;
        uint32_t bits;
    } kGroups[] = {{1, 0x01}, {2, 0x02}, {3, 0x1C}, {4, 0x300}};
    for (const auto& g : kGroups) {
        const uint32_t set = b.channels & g.bits, full = (b.channels >> 16) & g.bits;
        if (!set) continue;
        // A group at full weight keeps its value and its low bit. If nothing sets it before the
        // next pass, the full bit is gone and the accumulated weight is 0, so w is 1 and the rest
        // value comes back completely.
        if (!full) {
            const float w = 1 - b.accum[g.group];
            switch (g.group) {
                case 1: Blend(b.translate, b.rest.translate, 3, w); break;
                case 2: Slerp(b.rotate, b.rest.rotate, w, b.rotate); break;
                case 3: Blend(b.scale, b.rest.scale, 3, w); break;
                case 4:
                    Blend(b.morphWeights, b.rest.morphWeights, 8, w);
                    b.morphIndex += (b.rest.morphIndex - b.morphIndex) * w;
                    break;
            }
            b.channels &= ~g.bits;  // finished: back to rest unless set again
        }
    }
    if ((b.channels & 0x800) && !((b.channels >> 16) & 0x800)) {
        b.visibility = b.rest.visibility;
        b.channels &= ~0x800u;
    }
    // With the weights at zero, the first value set in the next frame replaces the current one
    // instead of being averaged with it.
    for (float& a : b.accum) a = 0;
    b.channels &= 0xFFFF;
}

void FinishMaterial(GmoMaterial& m) {
    const uint32_t set = m.channels & 0xFF, full = (m.channels >> 16) & 0xFF;
    // Works as in FinishBone, but with one weight for the whole material: full weight on one
    // channel holds them all for this pass.
    if (set && !full) {
        for (int c = 0; c < 5; ++c) Blend(m.colours[c], m.rest[c], 4, 1 - m.accum);
        for (GmoLayer& l : m.layerList) Blend(l.texOffsetScale, l.restTexOffsetScale, 4, 1 - m.accum);
        m.channels &= ~set;
    }
    m.accum = 0;
    m.channels &= 0xFFFF;
}

}  // namespace

// Bit 0 of mask settles the blended values and bit 1 rebuilds the matrices, in that order because
// the matrices are made from the settled values. Settling should happen once per frame: a second
// run with nothing newly set sends fully driven channels back to rest.
void gmoModelUpdateParts(GmoModel* model, uint32_t mask) {
    if (!model) return;
    if (mask & 1) {
        for (GmoBone& b : model->bones) FinishBone(b);
        for (GmoMaterial& m : model->materials) FinishMaterial(m);
    }
    if (mask & 2) {
        // Only what moved is rebuilt: a bone's local matrix when its values
        // changed, its world matrix when its local one, its parent's world or
        // (for a root under flag 0) the model matrix did.
        const bool rootsMoved = !model->builtValid || (model->builtFlags ^ model->flags) & 1 ||
                                ((model->flags & 1) && std::memcmp(model->builtMatrix, model->matrix, sizeof model->matrix));
        for (size_t i = 0; i < model->bones.size(); ++i) {
            GmoBone& b = model->bones[i];
            // A bone with its own matrix counts as moved on each pass, since no copy is kept that
            // would show whether that matrix changed.
            bool moved = b.ownLocal || !b.builtValid;
            if (!b.ownLocal && !SameBuilt(b)) {
                BuildLocal(b);
                KeepBuilt(b);
                moved = true;
            }
            b.builtValid = true;
            // Parents come before their children in the file.
            if (b.parent < i) moved |= model->bones[b.parent].worldMoved;
            else moved |= rootsMoved;
            // Children read this flag later in the same loop, so it has to be stored before the
            // early exit below, also when it is false.
            b.worldMoved = moved;
            if (!moved) continue;
            // A parent number that is not below the bone's own makes it a root. This keeps the
            // product from using a world matrix that this pass has not reached yet.
            if (b.parent < i) gmoMatrixMultiply(model->bones[b.parent].world, b.local, b.world);
            else if (model->flags & 1) gmoMatrixMultiply(model->matrix, b.local, b.world);
            else std::memcpy(b.world, b.local, sizeof b.world);
        }
        // Remembered after the loop, so the comparison above sees the matrix and flags the roots
        // were last built with.
        std::memcpy(model->builtMatrix, model->matrix, sizeof model->matrix);
        model->builtFlags = model->flags;
        model->builtValid = true;
    }
}

void gmoModelUpdate(GmoModel* model) { gmoModelUpdateParts(model, 0xFFFF); }

// Explicit weights take precedence over the morph index. An index of 2.25 gives 0.75 to shape 2
// and 0.25 to shape 3; a negative index or a null bone gives zeros.
void gmoBoneMorphWeights(const GmoBone* b, float out[8]) {
    for (int i = 0; i < 8; ++i) out[i] = 0;
    if (!b) return;
    if (b->morphCount > 0) {
        for (int i = 0; i < b->morphCount && i < 8; ++i) out[i] = b->morphWeights[i];
    } else if (b->morphIndex >= 0) {
        for (int i = 0; i < 8; ++i) out[i] = std::max(0.0f, 1.0f - std::fabs(b->morphIndex - float(i)));
    }
}

bool gmoBoneVisible(const GmoBone* b) { return b && b->visibility != 0; }
