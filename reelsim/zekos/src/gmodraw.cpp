// Drawing a model into the graphics library's current list: engine words
// written at the list cursor, so the stand-in engine decodes the draws.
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
using console::ge::kTextureEnable;
using console::ge::kTriangleStrip;
using console::ge::kVertexAddress;
using console::ge::kVertexType;
using console::ge::kWorldData;
using console::ge::kWorldSelect;

constexpr uint32_t kIndexAddress = 0x02;  // the engine's index-list address
constexpr uint32_t kMorphWeight0 = 0x2C;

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
             texturing = 0xFFFFFFFF, vertexType = 0xFFFFFFFF;
    const void* texture = nullptr;  // the picture last bound (texturing on)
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

void WorldMatrix(Context& c, const float m[16]) {
    uint32_t w[13];
    w[0] = Word(kWorldSelect, 0);
    // Column by column of the 4 x 3 affine part, as the engine takes it.
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 3; ++row) w[1 + col * 3 + row] = Word(kWorldData, Float24Word(m[row * 4 + col]));
    c.PutWords(w, 13);
}

// A pass of a material: its preset's colour slots (0 opaque black, 1..5 the
// colours 130..134) for the diffuse, ambient (with its alpha) and specular
// registers, and its blending (operation, source, destination).
struct Pass {
    int slots[3];
    uint32_t blend[3];
    const GmoLayer* layer;
};

Pass Preset(const GmoMaterial& m, uint32_t kind, const GmoLayer* layer) {
    Pass p{{0, 0, 0}, {0, 6, 1}, layer};
    switch (kind) {
        case 130:
            p.slots[0] = 1;
            p.slots[1] = (m.layerKinds & 0x08) ? 0 : 4;
            p.slots[2] = (m.layerKinds & 0x02) ? 0 : 2;
            p.blend[2] = 7;
            break;
        case 131: p.slots[2] = 2; break;
        case 132: p.slots[1] = 3; break;
        case 133: p.slots[1] = 4; break;
        case 134: p.slots[1] = 5, p.blend[2] = 7; break;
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
bool PassState(Context& c, const GmoModel* model, const GmoMaterial& m, const Pass& p) {
    if (SlotWord(m, p.slots[1], 1) == 0) return false;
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
    // A layer's texture picture is bound; passes without one draw untextured.
    const GimPicture* picture = nullptr;
    if (p.layer && p.layer->texture >= 0 && size_t(p.layer->texture) < model->textures.size())
        picture = model->textures[size_t(p.layer->texture)].picture;
    c.PutCached(kTextureEnable, picture ? 1 : 0, c.texturing);
    if (picture && picture != c.texture && !c.full) {
        uint32_t room = uint32_t(c.end - c.at) * 4;
        if (gimPictureWriteState(const_cast<GimPicture*>(picture), &c.at, &room, 1))
            c.texture = picture;
        else
            c.full = true;
    }
    return true;
}

// A mesh without a material draws once in white, blended by source alpha.
bool WhiteState(Context& c) {
    static const float kWhite[4] = {1, 1, 1, 1};
    static const float kBlack[4] = {0, 0, 0, 0};
    c.PutCached(kDiffuseColour, Packed(kWhite, 0), c.diffuse);
    c.PutCached(kAmbientColour, Packed(kWhite, 0), c.ambient);
    c.PutCached(kAmbientAlpha, Packed(kWhite, 3), c.alpha);
    c.PutCached(kSpecularColour, Packed(kBlack, 0), c.specular);
    c.PutCached(kTextureEnable, 0, c.texturing);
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
    // The engine would read every vertex the command names: all inside the array.
    const uint64_t used = uint64_t(d.perPrim) * (d.kind == 105 ? 2 * (d.prims ? d.prims - 1 : 0) : d.prims);
    const uint64_t vertices = vertexSize ? a.vertices.size() / vertexSize : 0;
    if (indexed ? (d.indices.size() < used || (used && d.maxIndex >= vertices)) : d.start + used > vertices) return;
    d.drawable = true;
    const uint64_t first = indexed ? 0 : uint64_t(d.start) * vertexSize;
    if (indexed && !d.indices.empty()) {
        const uint32_t ia = Address(d.indices.data());
        d.words.push_back(Word(kBase, (ia >> 24) << 16));
        d.words.push_back(Word(kIndexAddress, ia));
    }
    const uint32_t va = Address(a.vertices.data() + first);
    d.words.push_back(Word(kBase, (va >> 24) << 16));
    d.words.push_back(Word(kVertexAddress, va));
    if (d.kind == 105) {
        // A rectangular mesh: a strip for each pair of rows, taking the vertices
        // in order (the grid's index list is not built in the list).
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
        // divisions and control points are recorded.
        auto div = [](float v) { return int64_t(v < 1 ? 1 : v > 64 ? 64 : v); };
        console::GuCall(d.kind == 104 ? "sceGuDrawSpline" : "sceGuDrawBezier",
                        {int64_t(d.perPrim), int64_t(d.prims), div(mesh.divisions[0]), div(mesh.divisions[1])});
        return;
    }
    if (!d.prepared) return DrawUnprepared(c, part, d);
    if (!d.drawable) return;
    c.PutCached(kVertexType, d.vertexType, c.vertexType);
    c.PutWords(d.words.data(), d.words.size());
}

void DrawBone(Context& c, const GmoModel* m, const GmoBone& b) {
    if (b.visibility == 0) return;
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
    // Skinned bones draw with their own world matrix (no blend matrices are
    // loaded), and the render-state bits are not written: the reel model
    // needs neither.
    WorldMatrix(c, world);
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
                WhiteState(c);
                for (const GmoDrawCommand& d : mesh.commands) DrawCommand(c, part, mesh, d);
                continue;
            }
            // Each pass of the material draws the mesh once; most materials have
            // only their base pass (no layers, no emission or reflection colour).
            Pass passes[16];
            static const Pass kBase{{1, 4, 2}, {0, 6, 7}, nullptr};
            const bool baseOnly = mat->layerList.empty() && !mat->emissionPass && !mat->reflectionPass;
            const int n = baseOnly ? (mat->basePass ? 1 : 0) : Passes(*mat, passes, 16);
            if (baseOnly) passes[0] = kBase;
            Repack(*mat);
            for (int k = 0; k < n; ++k) {
                if (!PassState(c, m, *mat, passes[k])) continue;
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
    // The words written run as the cursor moves past them.
    console::GuListSetCursor(c.at);
    // The model changed the engine's matrices behind the library's back.
    console::GuCall("sceGumMatrixMode", {3});
    return !c.full;
}
