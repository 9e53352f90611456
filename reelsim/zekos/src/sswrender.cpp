// ssw drawing: the display tree becomes transformed primitive records in the
// movie's record pool, and the records become 2D primitives in a draw buffer.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "common/bytes/Bytes.h"
#include "zekos/src/gimpicture.h"
#include "zekos/src/sswinternal.h"

namespace {

// Depth of the transform stack: level 0 holds the movie's base, so shown objects can nest through
// levels 1 to 7.
constexpr int kLevels = 8;
constexpr uint32_t kCacheBytes = 8192;

// Returns -1 so that a failing caller can report and return in one statement.
int SswrenderFail(const char* what) {
    std::printf("ssw draw: %s\n", what);
    return -1;
}

// A record is 16 bytes: a type byte (0x80 while free), the index of the next record at byte 4 and
// its values from byte 8. Index 0 means "none", both as a link and as the result of TakeRecord.
uint8_t* SswrenderEntry(SswMovie* m, uint32_t i) { return m->records + 16 * i; }
uint32_t Link(SswMovie* m, uint32_t i) { return ReadU32LE(SswrenderEntry(m, i) + 4); }

// The records or their list changed: buffers drawn before no longer match them.
void Changed(SswMovie* m) {
    // Generation 0 marks a kept draw as empty, so the counter skips it when it wraps.
    if (++m->drawGeneration == 0) m->drawGeneration = 1;
}

void SetLink(SswMovie* m, uint32_t i, uint32_t next) {
    // Index 0 is accepted and ignored, which lets the first append of a walk go through with no
    // predecessor. A link that already has the wanted value is left alone, so rebuilding an
    // identical list does not outdate the kept draws.
    if (!i || Link(m, i) == next) return;
    WriteU32LE(SswrenderEntry(m, i) + 4, next);
    Changed(m);
}

uint32_t TakeRecord(SswMovie* m) {
    uint32_t n = m->recordPoolSize;
    for (uint32_t k = 0; k < n; ++k) {
        // The search goes round the pool once from just after the last record taken. With 100
        // records and recordSearch at 98 it tries 98, 99, 0 (skipped), 1 and so on.
        uint32_t i = (m->recordSearch + k) % n;
        if (i == 0 || !(SswrenderEntry(m, i)[0] & 0x80)) continue;
        // Zeroing also clears the 0x80 mark, which is what takes the record out of the free set.
        std::memset(SswrenderEntry(m, i), 0, 16);
        Changed(m);
        m->recordSearch = (i + 1) % n;
        ++m->recordsUsed;
        return i;
    }
    return 0;
}

// Multiplies the object's own transform into the level in place. A level is 17 floats: a 3x3
// matrix by rows, four colour factors, four colour offsets. The level must hold the parent's
// transform on entry, since parent times child is the order used.
void Compose(float* level, const SswObject* o) {
    float w[9];
    const float* p = level;
    const float* c = o->matrix;
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k) w[r * 3 + k] = p[r * 3] * c[k] + p[r * 3 + 1] * c[3 + k] + p[r * 3 + 2] * c[6 + k];
    std::memcpy(level, w, sizeof w);
    float* cx = level + 9;
    for (int i = 0; i < 4; ++i) {
        // Both results come from the parent's old factor before either is stored. Parent factor
        // 0.5 and offset 10 with child factor 0.5 and offset 20 give factor 0.25 and offset 20 *
        // 0.5 + 10 = 20.
        float mult = o->cx[i] * cx[i];
        float add = o->cx[4 + i] * cx[i] + cx[4 + i];
        cx[i] = mult;
        cx[4 + i] = add;
    }
}

// Drops the fraction, then clamps to a byte: 200 * 0.5 + 10 gives 110, 200 * 1 + 100 is held at
// 255.
uint8_t Channel(float c, float mult, float add) {
    float v = std::trunc(c * mult + add);
    return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
}

// Writes the character's primitive records, transformed by the level, into records the object
// owns. The records are taken once and rewritten in place on later calls, so their links and their
// place in the list survive a change of transform.
int Instance(SswMovie* m, SswObject* o, const float* level) {
    const SswDictEntry& d = m->dict[o->character];
    Changed(m);
    if (!(o->flags & kObjRecords)) {
        uint32_t prev = 0;
        o->first = o->last = 0;
        // One record fewer than the dictionary count is taken: the copy loop below stops at a
        // source record of type 0 without needing a place for it.
        for (uint32_t i = 0; i + 1 < d.count; ++i) {
            uint32_t e = TakeRecord(m);
            if (!e) return SswrenderFail("render records ran out");
            if (prev)
                SetLink(m, prev, e);
            else
                o->first = e;
            o->last = e;
            prev = e;
            // Set inside the loop, along with first and last, so that if the pool runs out midway
            // sswFreeRecords can still give back what was taken.
            o->flags |= kObjRecords;
        }
        if (prev) SetLink(m, prev, 0);
    }
    uint32_t e = o->first;
    for (uint32_t i = 0; i < d.count; ++i) {
        const uint8_t* src = m->data + d.data + 16 * i;
        if (src[0] == 0) return 0;
        if (!e) return SswrenderFail("primitive records beyond their entries");
        uint8_t* dst = SswrenderEntry(m, e);
        // Bytes 4 to 7 are left out of both copies because they hold the record's link.
        std::memcpy(dst, src, 4);
        std::memcpy(dst + 8, src + 8, 8);
        switch (src[0]) {
        case 5:
            for (int c = 0; c < 4; ++c) dst[8 + c] = Channel(src[8 + c], level[9 + c], level[13 + c]);
            break;
        case 3: {
            float x = ReadF32LE(src + 8), y = ReadF32LE(src + 12);
            WriteF32LE(dst + 8, level[0] * x + level[1] * y + level[2]);
            WriteF32LE(dst + 12, level[3] * x + level[4] * y + level[5]);
            break;
        }
        case 1:
            // Only types 0x20 and 0x21 carry a width to scale. The factor 20 cancels the 0.05 of
            // the base transform: width 10 under an unscaled object gives 10 * 0.05 * 20 = 10.
            if ((src[8] & 0x70) == 0x20) {
                float w = std::trunc(float(ReadU16LE(src + 10)) * level[0] * 20.0f);
                WriteU16LE(dst + 10, uint16_t(int32_t(w < 0 ? 0 : w > 65535 ? 65535 : w)));
            }
            break;
        default: break;
        }
        // The last record's link leads on into the next object's records once the list is built,
        // so the object's own end is found by index and not by a zero link.
        if (e == o->last) e = 0; else e = Link(m, e);
    }
    return 0;
}

// Goes through the children depth first, in sibling order, and appends the records of each shown
// primitive object to the movie's list. `changed` says the parent's transform is new, which makes
// every cached transform below it stale.
int Walk(SswMovie* m, SswObject* o, bool changed) {
    o->first = o->flags & kObjRecords ? o->first : 0;
    uint32_t ownFirst = 0;
    if (!(o->flags & kObjCacheValid)) changed = true;
    for (SswObject* c = SswObj(m, o->child); c; c = SswObj(m, c->next)) {
        // A skipped child adds nothing to the list, and its records, if it has some, stay its own
        // for when it is shown again.
        if (!(c->flags & kObjPlaced) || (c->flags & kObjHidden) || c->character == 0) continue;
        const SswDictEntry& d = m->dict[c->character];
        if (!d.kind) return SswrenderFail("shown character not defined");
        // The error returns leave stackDepth raised; sswRender sets it back to 0 before each walk.
        if (m->stackDepth + 1 >= kLevels) return SswrenderFail("display tree deeper than the transform stack");
        float* level = m->stack[++m->stackDepth];
        std::memcpy(level, m->stack[m->stackDepth - 1], sizeof m->stack[0]);
        bool cChanged = false;
        // The cached transform already includes the ancestors, so it is usable only while neither
        // they nor the child itself changed.
        if (!changed && (c->flags & kObjCacheValid)) {
            std::memcpy(level, c->worldMatrix, sizeof c->worldMatrix);
            std::memcpy(level + 9, c->worldCx, sizeof c->worldCx);
        } else {
            Compose(level, c);
            std::memcpy(c->worldMatrix, level, sizeof c->worldMatrix);
            std::memcpy(c->worldCx, level + 9, sizeof c->worldCx);
            cChanged = true;
        }
        uint32_t cFirst = 0;
        if (d.kind == kDictPrimitives) {
            // With an unchanged transform and records in hand, the records still hold the right
            // values and only need linking.
            if ((cChanged || !(c->flags & kObjRecords)) && Instance(m, c, level) < 0) return -1;
            if (c->first) {
                // Joins the object's whole chain at once: the previous tail is linked to its first
                // record and the tail moves to its last. The links inside the chain are untouched.
                SetLink(m, m->listLast, c->first);
                m->listLast = c->last;
                cFirst = c->first;
            }
        } else if (d.kind == kDictSprite) {
            // The tail moves only if something below the sprite was appended, which is how an
            // empty sprite is told from one with a first record.
            uint32_t before = m->listLast;
            if (Walk(m, c, cChanged) < 0) return -1;
            cFirst = m->listLast != before ? c->first : 0;
        }
        c->flags |= kObjCacheValid;
        // Children that appended nothing give 0, so this keeps the first record found in list
        // order.
        if (!ownFirst) ownFirst = cFirst;
        --m->stackDepth;
    }
    o->flags |= kObjCacheValid;
    // A sprite's own first entry is the first of its subtree; its primitives records stay its own.
    if (m->dict[o->character].kind == kDictSprite) o->first = ownFirst;
    return 0;
}

// Draw buffers -----------------------------------------------------------------------

struct Vtx {
    float u, v;
    uint32_t colour;
    float x, y;
};

// Primitives this thread's current draw entered (checked against the buffer
// before the buffer is kept).
thread_local uint32_t t_entered = 0;

void Enter(SswPlayer* p, Os2dPrim* prim) {
    ++t_entered;
    os2dEntryPrim(p->group, prim);
}

// Draw-buffer pieces (a primitive's record, its vertices) are rounded to the
// record's alignment, so that every record lies aligned (8 bytes where it
// holds a 64-bit pointer, 4 otherwise).
constexpr uint32_t kDrawAlign = alignof(Os2dStrips) > 4 ? uint32_t(alignof(Os2dStrips)) : 4u;
// Rounds up by masking, which needs kDrawAlign to be a power of two. With 8, 13 becomes 16 and 16
// stays 16.
uint32_t DrawRound(uint32_t n) { return (n + kDrawAlign - 1) & ~(kDrawAlign - 1); }

uint8_t* TakeBytes(SswPlayer* p, int buffer, uint32_t n) {
    n = DrawRound(n);
    // Compared with the room left, not as a sum, so a large n cannot wrap past the check. On
    // failure the fill is unchanged.
    if (n > p->bufferSize - p->fill[buffer]) return nullptr;
    uint8_t* at = p->buffers[buffer] + p->fill[buffer];
    p->fill[buffer] += n;
    return at;
}

// Sizes must match what PutVertex writes: 6 bytes of position for all types, 4 more for texture
// coordinates except in 7 and 8, and 4 more for colour in 6, 8 and 9.
int VertexSize(uint32_t type) {
    switch (type) {
    case 7: return 6;
    case 8: return 10;
    case 6: case 9: return 14;
    default: return 10;
    }
}

// The fields go in a fixed order: texture coordinates, colour, position, with those the type lacks
// left out.
void PutVertex(uint8_t* at, uint32_t type, const Vtx& v, uint16_t z) {
    uint8_t* o = at;
    if (type != 7 && type != 8) {
        WriteU16LE(o, sswTex16(v.u)), WriteU16LE(o + 2, sswTex16(v.v));
        o += 4;
    }
    if (type == 6 || type == 8 || type == 9) {
        WriteU32LE(o, v.colour);
        o += 4;
    }
    WriteS16LE(o, int16_t(sswRound16(v.x))), WriteS16LE(o + 2, int16_t(sswRound16(v.y))), WriteU16LE(o + 4, z);
}

// Twice the bytes per texel, because TriangleBytes multiplies it by the cross product, which is
// twice the area, and divides by 4.
int QuarterBytes(uint32_t format) {
    switch (format) {
    case 0: case 1: case 2: return 4;
    case 4: return 1;
    case 5: return 2;
    default: return 8;
    }
}

// Estimates the texture bytes a triangle covers. Corners (0,0), (128,0), (0,128) in format 0 give
// a cross product of 16384, so 16384 * 4 / 4 = 16384 bytes.
uint32_t TriangleBytes(const Vtx& a, const Vtx& b, const Vtx& c, uint32_t format) {
    int64_t u0 = sswTex16(a.u), v0 = sswTex16(a.v), u1 = sswTex16(b.u), v1 = sswTex16(b.v);
    int64_t u2 = sswTex16(c.u), v2 = sswTex16(c.v);
    int64_t cross = (u1 - u0) * (v2 - v0) - (u2 - u0) * (v1 - v0);
    if (cross < 0) cross = -cross;
    int64_t bytes = cross * QuarterBytes(format) / 4;
    return bytes > 0x7FFFFFFF ? 0x7FFFFFFF : uint32_t(bytes);
}

// Lays a primitive and its vertex space next to each other in the buffer, the order that PrimEnd
// and Readable count on. Returns null if either does not fit; the caller fills in the vertices.
Os2dStrips* NewPrim(SswPlayer* p, int buffer, uint32_t type, uint32_t count, uint8_t** vertices) {
    auto* prim = reinterpret_cast<Os2dStrips*>(TakeBytes(p, buffer, sizeof(Os2dStrips)));
    *vertices = prim ? TakeBytes(p, buffer, count * uint32_t(VertexSize(type))) : nullptr;
    if (!prim || !*vertices) {
        SswrenderFail("frame beyond the draw buffer");
        return nullptr;
    }
    std::memset(static_cast<void*>(prim), 0, sizeof *prim);
    os2dInitPrim(prim, type);
    prim->strips = 1;
    prim->perStrip = count;
    prim->vertices = *vertices;
    // Type 9 takes its colours from the vertices and holds the vertex count in this word, so
    // callers must not store a colour over it.
    if (type == 9) prim->colour.word = count;
    return prim;
}

// The point i/n of the way towards p1 plus j/n towards p2, in whole numbers. For x values 0, 10,
// 20 with n = 2 and i = j = 1 it is (10 + 20) / 2 = 15, the middle of the far side.
Vtx Lerp(const Vtx& p0, const Vtx& p1, const Vtx& p2, int i, int j, int n) {
    // Whole coordinates as 32-bit numbers; a movie's value past them (or not
    // a number) is held at the range's end, and the steps summed in 64 bits.
    auto whole = [](float f) -> int64_t {
        if (!(f == f)) return 0;
        if (f >= 2147483520.0f) return 2147483520;
        if (f <= -2147483648.0f) return INT32_MIN;
        return int64_t(int32_t(f));
    };
    auto mix = [&](float a, float b, float c) {
        return float(whole(a) + ((whole(b) - whole(a)) * i + (whole(c) - whole(a)) * j) / n);
    };
    Vtx v;
    v.x = mix(p0.x, p1.x, p2.x);
    v.y = mix(p0.y, p1.y, p2.y);
    v.u = mix(p0.u, p1.u, p2.u);
    v.v = mix(p0.v, p1.v, p2.v);
    v.colour = 0;
    // Each channel is mixed on its own so that a negative difference cannot borrow from its
    // neighbour.
    for (int k = 0; k < 4; ++k) {
        int c0 = (p0.colour >> (8 * k)) & 255, c1 = (p1.colour >> (8 * k)) & 255, c2 = (p2.colour >> (8 * k)) & 255;
        int c = c0 + ((c1 - c0) * i + (c2 - c0) * j) / n;
        v.colour |= uint32_t(c & 255) << (8 * k);
    }
    return v;
}

// One fan triangle cut into n x n pieces, drawn as one strip of bands joined by a repeated vertex.
bool CutTriangle(SswPlayer* p, int buffer, const Os2dStrips* fan, bool perVertex, const Vtx& a, const Vtx& b,
                 const Vtx& c, int n) {
    // Enough for n up to 4: the bands take n * n + 2 * n vertices and the joins n - 1, so 16 + 8 +
    // 3 = 27. A larger n would need a longer array.
    Vtx seq[32];
    int count = 0;
    // Row k lies k/n of the way from a to the side b-c, and j runs along it from the a-b side to
    // the a-c side.
    auto L = [&](int k, int j) { return Lerp(a, b, c, k - j, j, n); };
    for (int k = 0; k < n; ++k) {
        // Bands alternate direction, so each starts on the side where the one before ended and the
        // repeated vertex makes only triangles without area.
        bool forward = (k % 2) == 0;
        if (k > 0) seq[count] = seq[count - 1], ++count;
        if (forward) {
            for (int j = 0; j <= k; ++j) seq[count++] = L(k + 1, j), seq[count++] = L(k, j);
            seq[count++] = L(k + 1, k + 1);
        } else {
            seq[count++] = L(k + 1, k + 1);
            for (int j = k; j >= 0; --j) seq[count++] = L(k, j), seq[count++] = L(k + 1, j);
        }
    }
    uint32_t type = perVertex ? 6 : 5;
    uint8_t* v;
    Os2dStrips* s = NewPrim(p, buffer, type, uint32_t(count), &v);
    if (!s) return false;
    s->texture = fan->texture;
    s->flags |= fan->flags & ~kPrimNotEntered;
    s->colour = fan->colour;
    for (int i = 0; i < count; ++i) PutVertex(v + i * VertexSize(type), type, seq[i], uint16_t(p->depth));
    Enter(p, s);
    return true;
}

// Enters a textured fan, cut while its triangles overflow the texture cache.
bool EnterFan(SswPlayer* p, int buffer, Os2dStrips* fan, const Vtx* vs, int count) {
    auto* tex = static_cast<const Os2dTexture*>(fan->texture);
    uint32_t format = tex ? tex->pixelFormat : 0;
    bool perVertex = fan->type == 9;
    int i = 0;
    for (; i + 2 < count; ++i) {
        uint32_t bytes = TriangleBytes(vs[0], vs[i + 1], vs[i + 2], format);
        // Cache loads, rounded up. The cut gives n * n pieces, at least as many as the loads:
        // 16384 bytes are 2 loads and n = 2 makes 4 pieces. From 17 loads on, even 16 pieces would
        // not do, and the triangle is not cut.
        uint32_t units = (bytes + kCacheBytes - 1) / kCacheBytes;
        if (bytes <= kCacheBytes || units >= 17) break;
        int n = units <= 4 ? 2 : units <= 9 ? 3 : 4;
        if (!CutTriangle(p, buffer, fan, perVertex, vs[0], vs[i + 1], vs[i + 2], n)) return false;
    }
    // Nothing was cut, so the fan already laid in the buffer is entered as it is.
    if (i == 0) {
        Enter(p, fan);
        return true;
    }
    if (i + 2 >= count) return true;  // every triangle was cut
    // The triangles left uncut go on as a fan of their own: the centre and vertices i + 1 onwards.
    int left = count - i;
    uint8_t* v;
    Os2dStrips* rest = NewPrim(p, buffer, fan->type, uint32_t(left), &v);
    if (!rest) return false;
    rest->texture = fan->texture;
    rest->flags |= fan->flags & ~kPrimNotEntered;
    if (fan->type != 9) rest->colour = fan->colour;
    int size = VertexSize(fan->type);
    PutVertex(v, fan->type, vs[0], uint16_t(p->depth));
    for (int k = 1; k < left; ++k) PutVertex(v + k * size, fan->type, vs[i + k], uint16_t(p->depth));
    Enter(p, rest);
    return true;
}

// Turns a record's type byte into the 2D layer's primitive type; 0 means unknown, and
// sswPlayerDraw skips such a primitive.
uint32_t PrimType(uint8_t t, bool* textured) {
    *textured = false;
    switch (t) {
    case 0x20: return 7;
    case 0x21: return 8;
    case 0x40: return 5;
    case 0x41: return 6;
    case 0x50: return 10;
    case 0x51: return 9;
    case 0x32: case 0x52: *textured = true; return 10;
    case 0x42: case 0x62: *textured = true; return 9;
    default: return 0;
    }
}

// A buffer holds its primitives one after another, each followed by its
// vertices. Where the next one begins:
uint32_t PrimEnd(const Os2dStrips* prim, uint32_t at) {
    // Must round each part just as TakeBytes does, or a walk over the buffer would land between
    // primitives.
    return at + DrawRound(uint32_t(sizeof(Os2dStrips))) + DrawRound(prim->perStrip * uint32_t(VertexSize(prim->type)));
}

// A fan cut for the texture cache is not entered itself: its pieces (the only
// textured strips a buffer holds) follow it.
bool CutFan(const uint8_t* buffer, uint32_t fill, const Os2dStrips* prim, uint32_t end) {
    if ((prim->type != 9 && prim->type != 10) || end >= fill) return false;
    auto* next = reinterpret_cast<const Os2dStrips*>(buffer + end);
    // The texture test matters because plain strips, which are also type 5 or 6, may follow an
    // uncut fan.
    return (next->type == 5 || next->type == 6) && next->texture;
}

// Whether the buffer reads back as the draw laid it out, with `entered`
// primitives entered: only then can they be entered again.
bool Readable(const SswPlayer* p, int buffer, uint32_t fill, uint32_t entered) {
    const uint8_t* b = p->buffers[buffer];
    const uint32_t header = DrawRound(uint32_t(sizeof(Os2dStrips)));
    uint32_t n = 0;
    for (uint32_t at = 0; at < fill;) {
        if (fill - at < header) return false;
        auto* prim = reinterpret_cast<const Os2dStrips*>(b + at);
        const uint32_t end = PrimEnd(prim, at);
        // The vertex pointer must point right behind its own record; the end check also keeps
        // `fill - at` from going below zero on the next turn.
        if (end > fill || prim->vertices != b + at + header) return false;
        if (!CutFan(b, fill, prim, end)) ++n;
        at = end;
    }
    return n == entered;
}

// Enters again what the buffer was last filled with, when the records are the
// ones it was filled from and nothing else its primitives carry changed: the
// primitives a new draw would lay out, at the same places.
bool DrawKept(SswPlayer* p, int buffer, const SswKeptDraw& k) {
    if (!k.generation || k.generation != p->movie->drawGeneration || k.depth != p->depth ||
        k.extraFlags != p->extraFlags || k.fill > p->bufferSize)
        return false;
    uint8_t* b = p->buffers[buffer];
    // Only once the 2D layer has let go of every one of them (it does after drawing).
    for (uint32_t at = 0; at < k.fill;) {
        auto* prim = reinterpret_cast<Os2dStrips*>(b + at);
        // All primitives are checked before the first is entered, so a refusal leaves the group
        // untouched and the caller can draw afresh.
        if (!(prim->flags & kPrimNotEntered)) return false;
        at = PrimEnd(prim, at);
    }
    for (uint32_t at = 0; at < k.fill;) {
        auto* prim = reinterpret_cast<Os2dStrips*>(b + at);
        const uint32_t end = PrimEnd(prim, at);
        if (!CutFan(b, k.fill, prim, end)) os2dEntryPrim(p->group, prim);
        at = end;
    }
    // Leaves the fill where the original draw did, so a further draw into this buffer goes behind
    // these primitives.
    p->fill[buffer] = k.fill;
    return true;
}

}  // namespace

void sswInitRecords(SswMovie* m) {

    // Starts at 1: record 0 stands for "none" and is never marked free.
    for (uint32_t i = 1; i < m->recordPoolSize; ++i) SswrenderEntry(m, i)[0] = 0x80;
    std::memset(SswrenderEntry(m, 0), 0, 16);
    m->recordsUsed = 0;
    m->recordSearch = 1;
    Changed(m);
}

void sswFreeRecords(SswMovie* m, SswObject* o) {
    // A sprite's first record belongs to an object below it, so freeing from there would release
    // records another object still uses.
    if (m->dict[o->character].kind != kDictPrimitives) {
        o->flags &= ~kObjRecords;
        return;
    }
    Changed(m);
    uint32_t e = o->first;
    for (uint32_t guard = 0; e && guard < m->recordPoolSize; ++guard) {
        // Stops at the object's own last record, whose link may lead into the next object. The
        // guard bounds the loop should the links form a ring.
        uint32_t next = e == o->last ? 0 : Link(m, e);
        SswrenderEntry(m, e)[0] = 0x80;
        --m->recordsUsed;
        e = next;
    }
    o->first = o->last = 0;
    o->flags &= ~kObjRecords;
}

// Brings records and list up to date with the display tree. A failed walk leaves renderOk false,
// so the next call tries again even if nothing was marked dirty.
int sswRender(SswMovie* m) {
    if (!m) return -1;
    // Nothing drawn changed: the records and their list stand as they are.
    if (!m->renderDirty && m->renderOk) return 0;
    m->renderDirty = false;
    m->stackDepth = 0;
    float* level = m->stack[0];
    // The base scales positions by 1/20, so 200 becomes 10, and leaves colours as they are:
    // factors 1, offsets 0.
    const float base[17] = {0.05f, 0, 0, 0, 0.05f, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0};
    std::memcpy(level, base, sizeof base);
    Compose(level, m->root);
    m->listLast = 0;
    const uint32_t first = m->root->first, last = m->root->last;
    // False suffices here: Walk treats the root as changed by itself while its cache flag is off.
    int r = Walk(m, m->root, false);
    SetLink(m, m->listLast, 0);
    m->root->last = m->listLast;
    // SetLink notices changed links but not a moved head or tail, for instance when the last
    // object is hidden or the first one goes, so those are compared here.
    if (r < 0 || m->root->first != first || m->root->last != last) Changed(m);
    m->renderOk = r == 0;
    return r;
}

// Reads the list as groups: a type 1 record opens a primitive, and the records up to the next type
// 1 set its texture, colours and vertices. Draws add behind what the buffer already holds.
int sswPlayerDraw(SswPlayer* p, int buffer) {
    if (!p || !p->movie || buffer < 0 || buffer > 1 || !p->buffers[buffer]) return -1;
    SswMovie* m = p->movie;
    SswKeptDraw* kept = SswKeptDraws(m);
    const bool fromStart = p->fill[buffer] == 0;
    if (kept && fromStart && DrawKept(p, buffer, kept[buffer])) return 0;
    // Cleared before the buffer is written, so a draw that fails partway leaves no kept draw
    // behind.
    if (kept) kept[buffer].generation = 0;
    t_entered = 0;
    uint32_t e = m->root->first;
    Vtx vs[256];
    for (uint32_t guard = 0; e && guard < m->recordPoolSize;) {
        const uint8_t* r = SswrenderEntry(m, e);
        if (r[0] == 0) break;
        if (r[0] != 1) {
            e = e == m->root->last ? 0 : Link(m, e);
            ++guard;
            continue;
        }
        bool textured;
        uint32_t type = PrimType(r[8], &textured);
        uint32_t want = ReadU16LE(r + 14);
        bool oneColour = type == 5 || type == 7 || type == 10;
        int count = 0;
        // Colour and texture coordinates gather here until a type 3 record supplies the position
        // and completes the vertex. The coordinates carry over to the next vertex; a per-vertex
        // colour goes back to white.
        Vtx next{0, 0, 0xFFFFFFFF, 0, 0};
        uint32_t colour = 0xFFFFFFFF, texture = 0xFFFFFFFF;
        bool bad = false;
        e = e == m->root->last ? 0 : Link(m, e);
        ++guard;
        for (; e && guard < m->recordPoolSize; ++guard) {
            const uint8_t* q = SswrenderEntry(m, e);
            if (q[0] == 0 || q[0] == 1) break;
            switch (q[0]) {
            case 2: texture = ReadU16LE(q + 10); break;
            case 3:
                next.x = ReadF32LE(q + 8), next.y = ReadF32LE(q + 12);
                // Counting goes on past the array without storing, so that an overlong primitive
                // is rejected below by its count.
                if (count < 256) vs[count] = next;
                ++count;
                next.colour = oneColour ? colour : 0xFFFFFFFF;
                break;
            case 4: next.u = ReadF32LE(q + 8), next.v = ReadF32LE(q + 12); break;
            case 5:
                // For a one-colour primitive the last colour record wins, as the colour is stored
                // once after all records are read.
                if (oneColour) colour = ReadU32LE(q + 8);
                else next.colour = ReadU32LE(q + 8);
                break;
            default: break;
            }
            e = e == m->root->last ? 0 : Link(m, e);
        }
        // By now e stands at the next primitive, so skipping this one costs nothing further.
        if (!type) continue;
        if (count < 2 || count > 256 || uint32_t(count) != want || ((type == 9 || type == 10) && count < 3)) {
            SswrenderFail(count < 3 ? "primitive with too few vertices" : "primitive vertex count does not match");
            bad = true;
        }
        Os2dTexture* tex = nullptr;
        if (textured && !bad) {
            // The starting value 0xFFFFFFFF fails this test too, which catches a textured
            // primitive without a texture record.
            if (texture >= p->textureCount) {
                SswrenderFail("texture index beyond the textures");
                bad = true;
            } else {
                tex = &p->textures[texture];
            }
        }
        if (bad) continue;
        uint8_t* v;
        Os2dStrips* prim = NewPrim(p, buffer, type, uint32_t(count), &v);
        if (!prim) return -1;
        if (type != 9) prim->colour.word = colour;
        prim->texture = tex;
        if (textured) prim->flags |= p->extraFlags | kPrimOsTexture;
        int size = VertexSize(type);
        for (int i = 0; i < count; ++i) PutVertex(v + i * size, type, vs[i], uint16_t(p->depth));
        if (textured) {
            if (!EnterFan(p, buffer, prim, vs, count)) return -1;
        } else {
            Enter(p, prim);
        }
    }
    // Only a draw that began in an empty buffer is kept, since DrawKept reads from offset 0.
    if (kept && fromStart && Readable(p, buffer, p->fill[buffer], t_entered))
        kept[buffer] = SswKeptDraw{m->drawGeneration, p->fill[buffer], p->depth, p->extraFlags};
    return 0;
}

// Resets only the fill; the bytes stay, which is what lets the next draw enter them again.
void sswPlayerClearSlot(SswPlayer* p, int buffer) {
    if (p && buffer >= 0 && buffer <= 1) p->fill[buffer] = 0;
}

// Fills the texture from a GIM picture. Image and palette pointers lead into `data`, which must
// outlive the texture. On a missing palette it returns false with the other fields already
// written.
bool sswTextureFromGim(Os2dTexture* t, const void* data, uint32_t size) {
    const uint8_t* picture = gimFindPicture(data, size, 0);
    if (!picture) return false;
    uint32_t limit = uint32_t(static_cast<const uint8_t*>(data) + size - picture);
    uint32_t imageSize = 0;
    const uint8_t* im = gimFindBlockHeader(picture, limit, 4, &imageSize);
    if (!im) return false;
    uint32_t format = ReadU16LE(im + 4);
    if (format > 5) return false;
    uint32_t width = ReadU16LE(im + 8), height = ReadU16LE(im + 10);
    t->pixelFormat = format;
    t->mipmaps = 0;
    t->modeValue = 0;
    t->swizzle = ReadU16LE(im + 6);
    t->level = 0;
    uint32_t w = 1;
    while (w < width && w <= 1024) w <<= 1;
    // Width rounded up to a power of two: 100 gives 128 and 1024 stays. Wider images get 0, while
    // bufferWidth keeps the real value.
    t->width = width > 1024 ? 0 : w;
    t->height = height;
    t->bufferWidth = width;
    // Two steps, both relative to the block header: the value at 24 locates a table of offsets,
    // and its first entry locates the pixels.
    t->image = im + ReadU32LE(im + ReadU32LE(im + 24));
    if (format == 4 || format == 5) {
        const uint8_t* pal = gimFindBlockHeader(picture, limit, 5, nullptr);
        if (!pal) return false;
        t->paletteFormat = ReadU16LE(pal + 4);
        t->paletteShift = 0;
        t->paletteMask = 255;
        t->paletteStart = 0;
        // Palette size in blocks of 32 bytes: 256 entries of 32 bits are 8192 / 8 = 1024 bytes, so
        // 32 blocks.
        t->paletteBlocks = uint32_t(ReadU16LE(pal + 8)) * ReadU16LE(pal + 12) / 8 / 32;
        t->palette = pal + ReadU32LE(pal + ReadU32LE(pal + 24));
    }
    return true;
}
