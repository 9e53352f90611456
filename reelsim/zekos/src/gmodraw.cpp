// Drawing a model into the graphics library's current list: engine words
// written at the list cursor, so the stand-in engine decodes the draws.
#include <algorithm>
#include <cstring>

#include "console/Graphics.h"
#include "zekos/src/gimpicture.h"
#include "zekos/src/gmomodel.h"

namespace {

using console::ge::Address;
using console::ge::Float24Word;
using console::ge::Word;
using console::ge::kAmbientAlpha;
using console::ge::kAmbientColour;
using console::ge::kBase;
using console::ge::kDiffuseColour;
using console::ge::kPrim;
using console::ge::kBlendFixDest;
using console::ge::kBlendFixSource;
using console::ge::kBlendFunc;
using console::ge::kSpecularColour;
using console::ge::kSpecularPower;
using console::ge::kTriangleStrip;
using console::ge::kVertexAddress;
using console::ge::kVertexType;
using console::ge::kWorldData;
using console::ge::kWorldSelect;

using console::ge::kIndexAddress;
constexpr uint32_t kBoneSelect = 0x2A, kBoneData = 0x2B;
constexpr uint32_t kMorphWeight0 = 0x2C;
constexpr uint32_t kTexMatrixSelect = 0x40, kTexMatrixData = 0x41;
constexpr uint32_t kTexOffsetU = 0x4A, kTexOffsetV = 0x4B;
constexpr uint32_t kTexMapMode = 0xC0;  // mode | projection << 8
constexpr uint32_t kTexEnvLights = 0xC1;
constexpr uint32_t kDefaultState = 0xFCFF;
constexpr uint32_t kEnvironmentMapping = 0x1000000;

// The render-state bits and the engine words each one sets: the register,
// its argument with the bit set and with it clear.
struct StateBit {
    uint32_t bit, reg, on, off;
};
constexpr StateBit kStateBits[] = {
    {0x001, 0x17, 1, 0},       // lighting
    {0x002, 0x1F, 1, 0},
    {0x004, 0x1E, 1, 0},       // texture mapping
    {0x008, 0x1D, 1, 0},       // face culling
    {0x010, 0x23, 1, 0},       // depth test
    {0x020, 0xE7, 0, 1},       // depth writes: the mask register is 1 when they are off
    {0x040, 0x22, 1, 0},       // alpha test
    {0x080, 0xE9, 0, 0xFF},
    {0x100, 0x9B, 1, 0},       // culling direction
    {0x200, 0x51, 1, 0},
    {0x200, 0x38, 1, 0},
    {0x400000, 0x5E, 1, 0},
};

uint32_t Packed(const float c[4], int i) {
    auto b = [](float v) { return uint32_t(v <= 0 ? 0 : v >= 1 ? 255 : v * 255.0f + 0.5f); };
    return i == 3 ? b(c[3]) : b(c[0]) | b(c[1]) << 8 | b(c[2]) << 16;
}

// The drawing context: the list words and what was last sent, so that meshes
// sharing a colour or a vertex type do not send it again.
struct Context {
    uint32_t* at;
    uint32_t* end;
    bool full = false;
    uint32_t ambient = 0xFFFFFFFF, diffuse = 0xFFFFFFFF, alpha = 0xFFFFFFFF, specular = 0xFFFFFFFF,
             power = 0xFFFFFFFF, blend = 0xFFFFFFFF, fixSource = 0xFFFFFFFF, fixDest = 0xFFFFFFFF,
             vertexType = 0xFFFFFFFF, texScale[2] = {0xFFFFFFFF, 0xFFFFFFFF},
             texOffset[2] = {0xFFFFFFFF, 0xFFFFFFFF}, mapMode = 0xFFFFFFFF, envLights = 0xFFFFFFFF;
    uint32_t state = 0;  // the render-state word last written
    bool stateKnown = false;
    const void* texture = nullptr;  // the picture last bound (the white texture's own key without one)
    const GmoLayer* texMatrix = nullptr;  // the layer whose texture matrix was last sent
    bool Put(uint32_t cmd, uint32_t arg) {
        if (at >= end) return !(full = true);
        *at++ = Word(cmd, arg);
        return true;
    }
    // Whole words; as many as there is room for.
    void PutWords(const uint32_t* w, size_t n) {
        if (size_t(end - at) >= n) {
            std::memcpy(at, w, n * sizeof *w);
            at += n;
            return;
        }
        for (size_t i = 0; i < n && !full; ++i) {
            if (at >= end) full = true;
            else *at++ = w[i];
        }
    }
    void PutCached(uint32_t cmd, uint32_t arg, uint32_t& last) {
        if (last == arg) return;
        if (Put(cmd, arg)) last = arg;
    }
};

void DrawBoneParts(Context& c, const GmoModel* m, const GmoBone& b);

void WorldMatrix(Context& c, const float m[16]) {
    uint32_t w[13];
    w[0] = Word(kWorldSelect, 0);
    // Column by column of the 4 x 3 affine part, as the engine takes it.
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 3; ++row) w[1 + col * 3 + row] = Word(kWorldData, Float24Word(m[row * 4 + col]));
    c.PutWords(w, 13);
}

// The render-state word: each bit that changed (every bit the first time) as its engine words.
void RenderState(Context& c, uint32_t word) {
    if (c.stateKnown && word == c.state) return;
    const uint32_t changed = c.stateKnown ? word ^ c.state : 0xFFFFFFFF;
    for (const StateBit& b : kStateBits)
        if (changed & b.bit) c.Put(b.reg, word & b.bit ? b.on : b.off);
    c.state = word, c.stateKnown = true;
}

// Level 1 (a pass's preset bits) then the mesh's bits override the model's
// base bits, each only where the model has not locked them.
uint32_t EffectiveState(const GmoModel* m, uint32_t passMask, uint32_t passBits, const GmoMesh& mesh) {
    uint32_t w = m->stateBits;
    const uint32_t lm = passMask & ~m->lockedBits;
    w = (w & ~lm) | (passBits & lm);
    const uint32_t mm = mesh.flags & ~m->lockedBits;
    return (w & ~mm) | (mesh.flagValues & mm);
}

// With texture mapping on: the pass's picture (the white texture without
// one), the texture offset and scale of the model, the layer and the picture
// combined, and the mapping mode.
void TextureState(Context& c, const GmoModel* model, const GimPicture* picture, const GmoLayer* layer, uint32_t state) {
    static const char kWhiteKey = 0;
    const void* key = picture ? static_cast<const void*>(picture) : &kWhiteKey;
    if (key != c.texture && !c.full) {
        uint32_t room = uint32_t(c.end - c.at) * 4;
        if (gimPictureWriteState(const_cast<GimPicture*>(picture), &c.at, &room, 1))
            c.texture = key;
        else
            c.full = true;
    }
    // The model's transform is the outermost: its result goes through the
    // layer's, then through the picture's (a picture's place in its
    // power-of-two texture).
    float s[2] = {1, 1}, o[2] = {0, 0};
    auto apply = [&](const float* t) {  // u offset, v offset, u scale, v scale
        for (int i = 0; i < 2; ++i) s[i] *= t[2 + i], o[i] = o[i] * t[2 + i] + t[i];
    };
    if (model->contents & 0x04) apply(model->texOffsetScale);
    if (layer) apply(layer->texOffsetScale);
    if (picture)
        if (const float* t = gimPictureGetUvTransform(const_cast<GimPicture*>(picture))) apply(t);
    c.PutCached(console::ge::kTexScaleU, Float24Word(s[0]), c.texScale[0]);
    c.PutCached(console::ge::kTexScaleV, Float24Word(s[1]), c.texScale[1]);
    c.PutCached(kTexOffsetU, Float24Word(o[0]), c.texOffset[0]);
    c.PutCached(kTexOffsetV, Float24Word(o[1]), c.texOffset[1]);
    if (state & kEnvironmentMapping) {
        // Environment mapping: lights 2 and 3 are its axes.
        c.PutCached(kTexMapMode, 2, c.mapMode);
        c.PutCached(kTexEnvLights, 2 | 3 << 8, c.envLights);
    } else if (layer && layer->hasMatrix) {
        // The texture matrix, from texture coordinates (0), normalised normals (1) or positions.
        const uint32_t projection = layer->mapping == 0 ? 1 : layer->mapping == 1 ? 2 : 0;
        c.PutCached(kTexMapMode, 1 | projection << 8, c.mapMode);
        if (c.texMatrix != layer) {
            uint32_t w[13];
            w[0] = Word(kTexMatrixSelect, 0);
            for (int col = 0; col < 4; ++col)
                for (int row = 0; row < 3; ++row)
                    w[1 + col * 3 + row] = Word(kTexMatrixData, Float24Word(layer->matrix[row * 4 + col]));
            c.PutWords(w, 13);
            c.texMatrix = layer;
        }
    } else {
        c.PutCached(kTexMapMode, 0, c.mapMode);
    }
}

// A pass of a material: its preset's colour slots (0 opaque black, 1..5 the
// colours 130..134) for the diffuse, ambient (with its alpha) and specular
// registers, and its blending (operation, source, destination).
struct Pass {
    int slots[3];
    uint32_t blend[3];
    const GmoLayer* layer;
    uint32_t stateMask, stateBits;  // the preset's render-state bits
};

Pass Preset(const GmoMaterial& m, uint32_t kind, const GmoLayer* layer) {
    Pass p{{0, 0, 0}, {0, 6, 1}, layer, 0, 0};
    switch (kind) {
        case 130:
            p.slots[0] = 1;
            p.slots[1] = (m.layerKinds & 0x08) ? 0 : 4;
            p.slots[2] = (m.layerKinds & 0x02) ? 0 : 2;
            p.blend[2] = 7;
            break;
        case 131: p.slots[2] = 2, p.stateMask = p.stateBits = 0x400000; break;
        case 132: p.slots[1] = 3, p.stateMask = 0x001; break;  // lighting off
        case 133: p.slots[1] = 4; break;
        case 134:  // lighting off, environment mapping on
            p.slots[1] = 5, p.blend[2] = 7, p.stateMask = 0x001 | kEnvironmentMapping, p.stateBits = kEnvironmentMapping;
            break;
        default: p.blend[1] = 0; break;  // 135, 136 and others: zero, one
    }
    if (layer && layer->blendSet) std::memcpy(p.blend, layer->blend, sizeof p.blend);
    return p;
}

// The passes of a material in drawing order: base, its layers, emission, reflection.
int Passes(const GmoMaterial& m, Pass* out, int room) {
    int n = 0;
    if (m.basePass && n < room) out[n++] = Preset(m, 130, nullptr);
    for (const GmoLayer& l : m.layerList)
        if (n < room) out[n++] = Preset(m, l.kind, &l);
    if (m.emissionPass && n < room) out[n++] = Preset(m, 132, nullptr);
    if (m.reflectionPass && n < room) out[n++] = Preset(m, 134, nullptr);
    return n;
}

// The material's colours packed (red, green, blue; alpha), re-packed only when they changed.
void Repack(const GmoMaterial& m) {
    if (m.packedValid && !std::memcmp(m.packedFrom, m.colours, sizeof m.packedFrom)) return;
    for (int i = 0; i < 5; ++i) m.packed[i][0] = Packed(m.colours[i], 0), m.packed[i][1] = Packed(m.colours[i], 3);
    std::memcpy(m.packedFrom, m.colours, sizeof m.packedFrom);
    m.packedValid = true;
}

// Slot s's packed colour (part 0) or alpha (part 1): 0 opaque black, 1..5 the colours 130..134.
uint32_t SlotWord(const GmoMaterial& m, int slot, int part) {
    return slot >= 1 && slot <= 5 ? m.packed[slot - 1][part] : part ? 0xFF : 0;
}

// A blend factor of the file (0 zero, 1 one, 2/3 source colour, 4/5
// destination colour, 6/7 source alpha, 8/9 destination alpha, the odd ones
// "one minus") as the engine's code; zero and one are its fixed colours.
uint32_t Factor(uint32_t code, uint32_t* fix) {
    switch (code) {
        case 0: *fix = 0x000000; return 10;
        case 1: *fix = 0xFFFFFF; return 10;
        case 2: case 4: return 0;
        case 3: case 5: return 1;
        case 6: return 2;
        case 7: return 3;
        case 8: return 4;
        case 9: return 5;
        default: *fix = 0xFFFFFF; return 10;
    }
}

// Writes a pass's colours, blending and texture; false when the pass is
// skipped (its second colour has alpha 0).
bool PassState(Context& c, const GmoModel* model, const GmoMaterial& m, const GmoMesh& mesh, const Pass& p) {
    if (SlotWord(m, p.slots[1], 1) == 0) return false;
    const uint32_t state = EffectiveState(model, p.stateMask, p.stateBits, mesh);
    RenderState(c, state);
    c.PutCached(kDiffuseColour, SlotWord(m, p.slots[0], 0), c.diffuse);
    c.PutCached(kAmbientColour, SlotWord(m, p.slots[1], 0), c.ambient);
    c.PutCached(kAmbientAlpha, SlotWord(m, p.slots[1], 1), c.alpha);
    c.PutCached(kSpecularColour, SlotWord(m, p.slots[2], 0), c.specular);
    c.PutCached(kSpecularPower, Float24Word(m.power), c.power);
    uint32_t fixSource = 0, fixDest = 0;
    const uint32_t source = Factor(p.blend[1], &fixSource), dest = Factor(p.blend[2], &fixDest);
    c.PutCached(kBlendFunc, source | dest << 4 | (p.blend[0] & 7) << 8, c.blend);
    if (source == 10) c.PutCached(kBlendFixSource, fixSource, c.fixSource);
    if (dest == 10) c.PutCached(kBlendFixDest, fixDest, c.fixDest);
    if (state & 0x004) {
        const GimPicture* picture = nullptr;
        if (p.layer && p.layer->texture >= 0 && size_t(p.layer->texture) < model->textures.size())
            picture = model->textures[size_t(p.layer->texture)].picture;
        TextureState(c, model, picture, p.layer, state);
    }
    return true;
}

// A mesh without a material draws once in white, blended by source alpha.
bool WhiteState(Context& c, const GmoModel* model, const GmoMesh& mesh) {
    const uint32_t state = EffectiveState(model, 0, 0, mesh);
    RenderState(c, state);
    if (state & 0x004) TextureState(c, model, nullptr, nullptr, state);
    static const float kWhite[4] = {1, 1, 1, 1};
    static const float kBlack[4] = {0, 0, 0, 0};
    c.PutCached(kDiffuseColour, Packed(kWhite, 0), c.diffuse);
    c.PutCached(kAmbientColour, Packed(kWhite, 0), c.ambient);
    c.PutCached(kAmbientAlpha, Packed(kWhite, 3), c.alpha);
    c.PutCached(kSpecularColour, Packed(kBlack, 0), c.specular);
    return true;
}

// The checks and words of a mesh draw (kinds 102 and 105): nothing drawable
// when the engine would read a vertex or index outside the command's arrays.
void Prepare(const GmoPart& part, GmoDrawCommand& d) {
    d.prepared = true;
    d.drawable = false;
    d.words.clear();
    if (d.array >= part.arrays.size() || d.kind == 104 || d.kind == 106) return;
    const GmoArray& a = part.arrays[d.array];
    const uint32_t vertexSize = a.format >> 24;
    const bool indexed = !(d.typeWord & 0x100);
    d.vertexType = a.format & 0xFFFFFF;
    if (!indexed) d.vertexType &= ~0x1800u;  // the index bits
    if (d.kind == 105) {
        // A rectangular mesh: a triangle strip for each pair of rows, through
        // an index list of the grid (16-bit indices).
        d.indices.clear();
        const uint64_t width = d.perPrim, rows = d.prims ? d.prims - 1 : 0;
        if (width * 2 * rows <= 0x100000)
            for (uint64_t r = 0; r < rows; ++r)
                for (uint64_t x = 0; x < width; ++x)
                    d.indices.push_back(uint16_t(r * width + x)), d.indices.push_back(uint16_t((r + 1) * width + x));
        d.maxIndex = 0;
        for (uint16_t i : d.indices) d.maxIndex = std::max<uint32_t>(d.maxIndex, i);
        d.vertexType = (a.format & 0xFFFFFF & ~0x1800u) | console::ge::kVtxIndex16;
    }
    // The engine would read every vertex the command names: all inside the array.
    const uint64_t used = uint64_t(d.perPrim) * (d.kind == 105 ? 2 * (d.prims ? d.prims - 1 : 0) : d.prims);
    const uint64_t vertices = vertexSize ? a.vertices.size() / vertexSize : 0;
    if (d.kind == 105 ? (d.indices.size() < used || uint64_t(d.perPrim) * d.prims > 0x10000 ||
                         (used && d.maxIndex >= vertices))
                      : indexed ? (d.indices.size() < used || (used && d.maxIndex >= vertices)) : d.start + used > vertices) return;
    d.drawable = true;
    const uint64_t first = indexed || d.kind == 105 ? 0 : uint64_t(d.start) * vertexSize;
    if ((indexed || d.kind == 105) && !d.indices.empty()) {
        const uint32_t ia = Address(d.indices.data());
        d.words.push_back(Word(kBase, (ia >> 24) << 16));
        d.words.push_back(Word(kIndexAddress, ia));
    }
    const uint32_t va = Address(a.vertices.data() + first);
    d.words.push_back(Word(kBase, (va >> 24) << 16));
    d.words.push_back(Word(kVertexAddress, va));
    if (d.kind == 105) {
        for (uint32_t row = 0; row + 1 < d.prims && row < 4096; ++row)
            d.words.push_back(Word(kPrim, kTriangleStrip << 16 | ((2 * d.perPrim) & 0xFFFF)));
        return;
    }
    const uint32_t kind = d.typeWord & 0x0F;
    for (uint32_t p = 0; p < d.prims && p < 4096; ++p) d.words.push_back(Word(kPrim, kind << 16 | (d.perPrim & 0xFFFF)));
}

// A command never prepared (a model put together by hand) is checked now.
[[gnu::noinline]] void DrawUnprepared(Context& c, const GmoPart& part, const GmoDrawCommand& d) {
    GmoDrawCommand checked = d;
    Prepare(part, checked);
    if (!checked.drawable) return;
    c.PutCached(kVertexType, checked.vertexType, c.vertexType);
    c.PutWords(checked.words.data(), checked.words.size());
}

void DrawCommand(Context& c, const GmoPart& part, const GmoMesh& mesh, const GmoDrawCommand& d) {
    if (d.array >= part.arrays.size()) return;
    if (d.kind == 104 || d.kind == 106) {
        // Curved surfaces: the stand-in engine has no patch primitive; the
        // control points, a spline's edge types (type word bits 12..13 and
        // 14..15) and the divisions are recorded.
        auto div = [](float v) { return int64_t(v < 1 ? 1 : v > 64 ? 64 : v); };
        if (d.kind == 104)
            console::GuCall("sceGuDrawSpline", {int64_t(d.perPrim), int64_t(d.prims), int64_t(d.typeWord >> 12 & 3),
                                                int64_t(d.typeWord >> 14 & 3), div(mesh.divisions[0]),
                                                div(mesh.divisions[1])});
        else
            console::GuCall("sceGuDrawBezier",
                            {int64_t(d.perPrim), int64_t(d.prims), div(mesh.divisions[0]), div(mesh.divisions[1])});
        return;
    }
    if (!d.prepared) return DrawUnprepared(c, part, d);
    if (!d.drawable) return;
    c.PutCached(kVertexType, d.vertexType, c.vertexType);
    c.PutWords(d.words.data(), d.words.size());
}

// The column-by-column 4 x 3 affine part of a matrix, 12 words of `cmd`.
void MatrixWords(uint32_t cmd, const float m[16], uint32_t* w) {
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 3; ++row) w[col * 3 + row] = Word(cmd, Float24Word(m[row * 4 + col]));
}

// A skinned bone: the engine's world matrix is the model matrix (unless it was
// applied to the roots), and each blend bone (at most 8) gets its offset
// followed by that bone's world matrix and the model's base matrix.
void BlendMatrices(Context& c, const GmoModel* m, const GmoBone& b) {
    static const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    WorldMatrix(c, m->flags & 1 ? kIdentity : m->matrix);
    for (size_t j = 0; j < b.blendBones.size() && j < 8; ++j) {
        const uint32_t n = b.blendBones[j] & 0xFFF;
        float mat[16];
        // Column vectors: the offset acts first on a vertex, the base matrix last.
        const float* offset = j < b.blendOffsets.size() ? b.blendOffsets[j].data() : kIdentity;
        gmoMatrixMultiply(n < m->bones.size() ? m->bones[n].world : kIdentity, offset, mat);
        if (m->contents & 0x02) gmoMatrixMultiply(m->baseMatrix, mat, mat);
        uint32_t w[13];
        w[0] = Word(kBoneSelect, uint32_t(j * 12));
        MatrixWords(kBoneData, mat, w + 1);
        c.PutWords(w, 13);
    }
}

void DrawBone(Context& c, const GmoModel* m, const GmoBone& b) {
    if (b.visibility == 0) return;
    if (!b.blendBones.empty()) {
        BlendMatrices(c, m, b);
        return DrawBoneParts(c, m, b);
    }
    float world[16];
    // The model matrix goes to the engine unless it was applied to the roots.
    if (m->flags & 1)
        std::memcpy(world, b.world, sizeof world);
    else
        gmoMatrixMultiply(m->matrix, b.world, world);
    if (b.scaleMode == 77 || b.scaleMode == 225)
        for (int r = 0; r < 3; ++r)
            for (int col = 0; col < 3; ++col) world[r * 4 + col] *= b.scale[col];
    if (m->contents & 0x02) gmoMatrixMultiply(world, m->baseMatrix, world);
    WorldMatrix(c, world);
    DrawBoneParts(c, m, b);
}

void DrawBoneParts(Context& c, const GmoModel* m, const GmoBone& b) {
    if (b.morphCount > 0 || b.morphIndex >= 0) {
        float w[8];
        gmoBoneMorphWeights(&b, w);
        for (int i = 0; i < 8; ++i) c.Put(kMorphWeight0 + i, Float24Word(w[i]));
    }
    for (size_t i = 0; i < b.drawParts.size(); ++i) {
        if (i < 32 && !(uint32_t(b.visibility) >> i & 1)) continue;
        if (b.drawParts[i] >= m->parts.size()) continue;
        const GmoPart& part = m->parts[b.drawParts[i]];
        for (const GmoMesh& mesh : part.meshes) {
            const uint32_t mask = mesh.drawMask & m->drawMask;
            if (!(mask & 0xFFFF) || !(mask >> 16)) continue;
            const GmoMaterial* mat = mesh.material >= 0 && size_t(mesh.material) < m->materials.size()
                                         ? &m->materials[size_t(mesh.material)]
                                         : nullptr;
            if (!mat) {
                WhiteState(c, m, mesh);
                for (const GmoDrawCommand& d : mesh.commands) DrawCommand(c, part, mesh, d);
                continue;
            }
            // Each pass of the material draws the mesh once; most materials have
            // only their base pass (no layers, no emission or reflection colour).
            Pass passes[16];
            static const Pass kBase{{1, 4, 2}, {0, 6, 7}, nullptr, 0, 0};
            const bool baseOnly = mat->layerList.empty() && !mat->emissionPass && !mat->reflectionPass;
            const int n = baseOnly ? (mat->basePass ? 1 : 0) : Passes(*mat, passes, 16);
            if (baseOnly) passes[0] = kBase;
            Repack(*mat);
            for (int k = 0; k < n; ++k) {
                if (!PassState(c, m, *mat, mesh, passes[k])) continue;
                for (const GmoDrawCommand& d : mesh.commands) DrawCommand(c, part, mesh, d);
            }
        }
    }
}

}  // namespace

void gmoModelPrepareDraw(GmoModel* model) {
    if (!model) return;
    for (GmoPart& part : model->parts)
        for (GmoMesh& mesh : part.meshes)
            for (GmoDrawCommand& d : mesh.commands) Prepare(part, d);
}

bool gmoModelDraw(GmoModel* model) {
    if (!model) return false;
    uint32_t* start = console::GuListCursor();
    if (!start) return false;
    Context c{start, start + console::GuListRoom() / 4};
    for (int late = 0; late < 2; ++late)
        for (const GmoBone& b : model->bones)
            if ((b.late != 0) == (late == 1)) DrawBone(c, model, b);
    if (model->flags & 2) RenderState(c, kDefaultState);
    // The words written run as the cursor moves past them.
    console::GuListSetCursor(c.at);
    // The model changed the engine's matrices behind the library's back.
    console::GuCall("sceGumMatrixMode", {3});
    return !c.full;
}
