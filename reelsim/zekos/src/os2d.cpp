/*
 * Draws a 2D layer as words for the graphics engine. Groups hang in one list ordered by priority,
 * primitives hang in their group in entry order, and os2dDraw walks both lists and hands each
 * visible primitive to DrawPrim. Everything shares the single record behind g_work, so os2dInit
 * has to succeed before groups are added or anything is drawn. Register values already sent in a
 * pass are remembered there, which lets repeated state be left out. A primitive without kPrimKeep
 * is let go after one pass and has to be entered again.
 */
#include "zekos/src/os2d.h"

#include <cstring>

#include "common/bytes/Bytes.h"
#include "console/Graphics.h"
#include "console/Kernel.h"
#include "zekos/src/gimpicture.h"

struct Os2dWork {
    List groups;
    // Bit 0 is set when os2dInit allocated the extra buffer, and tells os2dTerm to free it.
    uint32_t flags;
    uint32_t groupTag, primTag;
    // Stands in when os2dEntryPrim gets no group. The first group added fills it, and removing
    // that group empties it.
    Os2dGroup* current;
    // Compared by address alone within a pass. os2dDraw clears it, so a texture record edited
    // between passes is sent again.
    const void* lastTexture;
    bool texturing;
    bool dither;
    void* extra;
    uint32_t extraSize;
    // What this pass last set of the state most primitives repeat (kUnset:
    // not yet): a word that would set the same again is left out.
    uint32_t filter, colour, alpha, vertexType;
};

namespace {

// os2dInitTexture stamps this into a record; SelectTexture leaves texturing off for a record
// without it.
constexpr uint32_t kTextureTag = 0x32445458;
using console::ge::Address;
using console::ge::Word;
using console::ge::kAlphaFunc;
using console::ge::kAlphaTestEnable;
using console::ge::kAmbientAlpha;
using console::ge::kAmbientColour;
using console::ge::kBase;
using console::ge::kBlendEnable;
using console::ge::kBlendFixDest;
using console::ge::kBlendFixSource;
using console::ge::kBlendFunc;
using console::ge::kClutAddress;
using console::ge::kClutAddressHigh;
using console::ge::kClutLoad;
using console::ge::kClutMode;
using console::ge::kCullEnable;
using console::ge::kDepthFar;
using console::ge::kDepthFunc;
using console::ge::kDepthMask;
using console::ge::kDepthNear;
using console::ge::kDepthTestEnable;
using console::ge::kDither0;
using console::ge::kDitherEnable;
using console::ge::kFilterLinear;
using console::ge::kFilterLinearMipLinear;
using console::ge::kFilterLinearMipNearest;
using console::ge::kFilterNearest;
using console::ge::kFogEnable;
using console::ge::kLightingEnable;
using console::ge::kLineStrip;
using console::ge::kPrim;
using console::ge::kScissorEnable;
using console::ge::kScissorEnd;
using console::ge::kScissorStart;
using console::ge::kSprites;
using console::ge::kTexAddress0;
using console::ge::kTexBufferWidth0;
using console::ge::kTexFilter;
using console::ge::kTexFlush;
using console::ge::kTexFormat;
using console::ge::kTexFunc;
using console::ge::kTexMode;
using console::ge::kTexSize0;
using console::ge::kTexWrap;
using console::ge::kTextureEnable;
using console::ge::kTriangleFan;
using console::ge::kTriangleStrip;
using console::ge::kVertexAddress;
using console::ge::kVertexType;
using console::ge::kVtxColour8888;
using console::ge::kVtxPos16;
using console::ge::kVtxTex16;
using console::ge::kVtxThrough;
// Vertex types of the 2D layer: screen coordinates, all 16-bit.
constexpr uint32_t kPos = kVtxPos16 | kVtxThrough, kTexPos = kPos | kVtxTex16, kTexColourPos = kTexPos | kVtxColour8888;

Os2dWork* g_work = nullptr;
bool g_workAllocated = false;
constexpr uint32_t kUnset = 0xFFFFFFFF;  // beyond any 24-bit argument

// Writes the word unless the pass already set the register to the argument.
template <class W>
void Put(W& w, uint32_t command, uint32_t argument, uint32_t& last) {
    // Right only while every write to the register in a pass goes through the same remembered
    // value. Two rectangles of one colour in a row send the colour words once.
    if (last == argument) return;
    last = argument;
    w(command, argument);
}

// Engine words on their way into the display list. When the list has no room
// they are run at once, so the engine still holds what the layer set.
class Words {
public:
    void operator()(uint32_t command, uint32_t argument) {
        // Tested before storing, so the 33rd word first sends the 32 waiting ones and then starts
        // the buffer afresh.
        if (n_ == kMax) Emit();
        w_[n_++] = Word(command, argument);
    }
    void Emit() {
        if (n_ && !console::GuListPut(w_, n_)) console::GeRunWords(w_, n_);
        n_ = 0;
    }
    // Also covers the early returns in DrawPrim: words already queued still go out, so the
    // remembered register values stay true for the next primitive.
    ~Words() { Emit(); }

private:
    static constexpr uint32_t kMax = 32;
    uint32_t w_[kMax];
    uint32_t n_ = 0;
};

// The least n (at most 31) with 2^n >= v.
uint32_t Log2Up(uint32_t v) {
    // Keeps 0 and 1 away from the bit count below, which is undefined for a zero argument. For
    // 480, v - 1 is 479 with 23 leading zeros, giving 9 (512); for 256 it gives exactly 8.
    if (v <= 1) return 0;
    const uint32_t n = 32 - uint32_t(__builtin_clz(v - 1));
    return n > 31 ? 31 : n;
}

void Texturing(Words& w, bool on) {
    w(kTextureEnable, on ? 1 : 0);
    g_work->texturing = on;
}

// The untextured types switch texturing off: left on, a rectangle or line
// after a textured primitive would be drawn with that texture over it.
void NoTexture(Words& w) {
    Texturing(w, false);
    // Forgetting the texture makes the next textured primitive bind it again, even the same one,
    // and so switch texturing back on.
    g_work->lastTexture = nullptr;
}

void SelectTexture(Words& w, const Os2dPrim* prim, void* texture) {
    if (texture == g_work->lastTexture) return;
    g_work->lastTexture = texture;
    bool on = false;
    // The flag decides how the untyped pointer is read: as an Os2dTexture when set, as a
    // GimPicture otherwise. A flag that doesn't match the object makes the wrong fields be read.
    if (prim->flags & kPrimOsTexture) {
        auto* t = static_cast<const Os2dTexture*>(texture);
        if (t && t->tag == kTextureTag && t->image) {
            // The mask keeps the register offsets below within eight mip levels.
            const uint32_t level = t->level & 7, image = Address(t->image);
            w(kTexMode, t->mipmaps << 16 | (t->modeValue & 0xFF) << 8 | (t->swizzle & 1));
            w(kTexFormat, t->pixelFormat);
            w(kTexAddress0 + level, image);
            // An argument has 24 bits, so the top byte of the address travels in bits 16 to 23
            // here. Address 0x08A12340 with a buffer width of 512 gives 0x080200.
            w(kTexBufferWidth0 + level, (t->bufferWidth & 0xFFFF) | (image >> 24) << 16);
            // The engine takes sizes as powers of two: a 480 x 272 image gives 9 and 9, packed as
            // 0x909.
            w(kTexSize0 + level, Log2Up(t->height) << 8 | Log2Up(t->width));
            // Without the flush the engine could go on using cached texels of the texture before.
            w(kTexFlush, 0);
            if (t->palette && t->paletteBlocks > 0) {
                const uint32_t clut = Address(t->palette);
                w(kClutMode, t->paletteStart << 16 | (t->paletteMask & 0xFF) << 8 | (t->paletteShift & 0x1F) << 2 |
                                 (t->paletteFormat & 3));
                w(kClutAddress, clut);
                w(kClutAddressHigh, (clut >> 24) << 16);
                // Comes last because the load reads from the address and in the format set just
                // before.
                w(kClutLoad, t->paletteBlocks);
            }
            on = true;
        }
    } else {
        w.Emit();  // the picture library writes its words after these
        gimPictureBind(static_cast<GimPicture*>(texture));
        on = true;
    }
    // A missing, unstamped or imageless record arrives here with texturing off, so the primitive
    // is drawn in plain colour and not with the previous texture.
    Texturing(w, on);
}

// Trilinear wins when both flags are set. The low byte is the filter for shrinking and the next
// byte the one for enlarging, which has no mip levels to choose between.
void Filter(Words& w, uint32_t flags) {
    uint32_t& last = g_work->filter;
    if (flags & kPrimTrilinear)
        Put(w, kTexFilter, kFilterLinearMipLinear | kFilterLinear << 8, last);
    else if (flags & kPrimBilinear)
        Put(w, kTexFilter, kFilterLinearMipNearest | kFilterLinear << 8, last);
    else
        Put(w, kTexFilter, kFilterNearest | kFilterNearest << 8, last);
}

// The colour word has alpha in its top byte: 0x80FFFFFF sends 0xFFFFFF as colour and 0x80 as
// alpha.
void Colour(Words& w, const Os2dPrim* p) {
    Put(w, kAmbientColour, p->colour.word & 0xFFFFFF, g_work->colour);
    Put(w, kAmbientAlpha, p->colour.word >> 24, g_work->alpha);
}

const int kDither[16] = {-4, 0, -3, 1, 2, -2, 3, -1, -3, 1, -4, 0, 3, -1, 2, -2};

// Sets the state each pass starts from. Scissor and blending are set here too, so a change made by
// primitive types 11 and 12 ends with its pass.
void StateWords(bool dither) {
    Words w;
    // Pixels with alpha 0 fail the test, so the clear parts of a sprite write no depth that would
    // hide what is drawn later behind them.
    w(kAlphaFunc, 4 /* greater */ | 0 << 8 | 255 << 16);
    w(kAlphaTestEnable, 1);
    w(kBlendFunc, 2 /* source alpha */ | 3 /* one minus source alpha */ << 4 | 0 /* add */ << 8);
    w(kBlendEnable, 1);
    w(kDepthNear, 65535);
    w(kDepthFar, 0);
    w(kDepthMask, 0);
    // A larger z lies in front. At equal z the later primitive wins, so group priority and entry
    // order settle ties.
    w(kDepthFunc, 6 /* greater or equal */);
    w(kDepthTestEnable, 1);
    w(kScissorStart, 0);
    // The end corner is inclusive, hence the minus ones for a 480 x 272 screen.
    w(kScissorEnd, (272 - 1) << 10 | (480 - 1));
    w(kScissorEnable, 1);
    for (int row = 0; row < 4; ++row) {
        uint32_t v = 0;
        // Each offset becomes a signed 4-bit field, first column lowest. Row 0 (-4, 0, -3, 1)
        // gives C, 0, D, 1 and packs to 0x1D0C.
        for (int col = 0; col < 4; ++col) v |= uint32_t(kDither[row * 4 + col] & 0xF) << (col * 4);
        w(kDither0 + uint32_t(row), v);
    }
    w(kDitherEnable, dither ? 1 : 0);
    // With lighting off, the ambient colour serves vertices that carry none; Colour relies on
    // this.
    w(kLightingEnable, 0);
    // Mirrored sprites and caller-made strips may wind either way, so no face is culled.
    w(kCullEnable, 0);
    w(kFogEnable, 0);
    w(kTexFunc, 0 /* modulate */ | 1 /* with alpha */ << 8);
    w(kTexWrap, 1 /* clamp */ | 1 << 8);
}

void Vertices(Words& w, uint32_t vtype, const void* vertices) {
    const uint32_t a = Address(vertices);
    Put(w, kVertexType, vtype, g_work->vertexType);
    // The base holds the top address byte and must be set before the address word, which is
    // combined with it. Neither is remembered, as drawing moves the vertex address on.
    w(kBase, (a >> 24) << 16);
    w(kVertexAddress, a);
}

void DrawArray(Words& w, uint32_t kind, uint32_t vtype, uint32_t count, const void* vertices) {
    // The engine reads memory directly, so vertices still in the processor's cache have to be
    // written back before the draw.
    console::DcacheWritebackAll();
    Vertices(w, vtype, vertices);
    w(kPrim, kind << 16 | (count & 0xFFFF));
}

// One vertex address; each strip's draw goes on where the last one ended.
void DrawStrips(Words& w, const Os2dStrips* p, uint32_t kind, uint32_t vtype, uint32_t perStrip) {
    if (!p->vertices || !p->strips) return;
    console::DcacheWritebackAll();
    Vertices(w, vtype, p->vertices);
    // With three strips of four vertices, the draws take vertices 0 to 3, 4 to 7 and 8 to 11.
    for (uint32_t i = 0; i < p->strips; ++i) w(kPrim, kind << 16 | (perStrip & 0xFFFF));
}

// Keeps a coordinate to its ten bits, so that x can't run into y, which starts at bit 10.
uint32_t ScissorField(int v) { return uint32_t(v) & 0x3FF; }

// The type picks the record the primitive is cast to, so the type given to os2dInitPrim must match
// the structure it sits in. An unknown type draws nothing.
void DrawPrim(Os2dPrim* p) {
    Words w;
    switch (p->type) {
        case 0: {
            auto* r = static_cast<Os2dRect*>(p);
            // Two opposite corners of three 16-bit values each. When no memory is left the
            // rectangle is skipped.
            auto* v = static_cast<uint8_t*>(console::GuGetMemory(12));
            if (!v) return;
            WriteS16LE(v, r->x), WriteS16LE(v + 2, r->y), WriteU16LE(v + 4, r->z);
            WriteS16LE(v + 6, int16_t(r->x + r->width)), WriteS16LE(v + 8, int16_t(r->y + r->height));
            WriteU16LE(v + 10, r->z);
            NoTexture(w);
            Colour(w, p);
            DrawArray(w, kSprites, kPos, 2, v);
            break;
        }
        case 1: {
            auto* l = static_cast<Os2dList*>(p);
            NoTexture(w);
            Colour(w, p);
            // Two corners per rectangle, so a count of 3 sends 6 vertices. The engine is given the
            // caller's array, not a copy, so it must stay intact until the list has run.
            DrawArray(w, kSprites, kPos, l->count * 2, l->vertices);
            break;
        }
        case 2: {
            auto* s = static_cast<Os2dSprite*>(p);
            SelectTexture(w, p, s->texture);
            Filter(w, p->flags);
            auto* v = static_cast<uint8_t*>(console::GuGetMemory(20));
            if (!v) return;
            os2dMakeSpriteVertex(s, v);
            Colour(w, p);
            DrawArray(w, kSprites, kTexPos, 2, v);
            break;
        }
        case 3: {
            auto* l = static_cast<Os2dList*>(p);
            SelectTexture(w, p, l->texture);
            Filter(w, p->flags);
            Colour(w, p);
            DrawArray(w, kSprites, kTexPos, l->count * 2, l->vertices);
            break;
        }
        case 4: {
            auto* q = static_cast<Os2dQuad*>(p);
            SelectTexture(w, p, q->texture);
            Filter(w, p->flags);
            auto* v = static_cast<uint8_t*>(console::GuGetMemory(40));
            if (!v) return;
            // The corners form a strip, triangles 0-1-2 and 1-2-3, so they must be given in zigzag
            // order and not around the edge.
            for (int i = 0; i < 4; ++i) {
                uint8_t* o = v + i * 10;
                WriteU16LE(o, q->uv[i][0]), WriteU16LE(o + 2, q->uv[i][1]);
                WriteS16LE(o + 4, q->xyz[i][0]), WriteS16LE(o + 6, q->xyz[i][1]),
                    WriteU16LE(o + 8, uint16_t(q->xyz[i][2]));
            }
            Colour(w, p);
            DrawArray(w, kTriangleStrip, kTexPos, 4, v);
            break;
        }
        case 5:
        case 6:
        case 9:
        case 10: {
            auto* s = static_cast<Os2dStrips*>(p);
            SelectTexture(w, p, s->texture);
            Filter(w, p->flags);
            // Types 5 and 6 are strips, 9 and 10 fans; 6 and 9 carry a colour in each vertex,
            // while 5 and 10 use the primitive's one colour.
            bool coloured = p->type == 6 || p->type == 9;
            if (!coloured) Colour(w, p);
            uint32_t kind = p->type <= 6 ? kTriangleStrip : kTriangleFan;
            // Type 9 needs no colour of its own, and its colour word holds the vertices per fan
            // instead.
            uint32_t per = p->type == 9 ? p->colour.word : s->perStrip;
            DrawStrips(w, s, kind, coloured ? kTexColourPos : kTexPos, per);
            break;
        }
        case 7:
        case 8: {
            auto* s = static_cast<Os2dStrips*>(p);
            NoTexture(w);
            if (p->type == 7) Colour(w, p);
            DrawStrips(w, s, kLineStrip, kPos | (p->type == 8 ? kVtxColour8888 : 0u), s->perStrip);
            break;
        }
        case 11: {
            auto* s = static_cast<Os2dScissor*>(p);
            // Draws nothing itself: it clips the primitives after it. The corner sits in the
            // colour field, and the end is inclusive, so x 10 with width 100 ends at 109.
            const int x = p->colour.xy[0], y = p->colour.xy[1];
            w(kScissorStart, ScissorField(x) | ScissorField(y) << 10);
            w(kScissorEnd, ScissorField(x + s->width - 1) | ScissorField(y + s->height - 1) << 10);
            break;
        }
        case 12:
            // A nonzero word selects additive blending, source times its alpha plus the whole
            // destination; zero goes back to normal blending. Either holds for the primitives that
            // follow.
            if (p->colour.word) {
                w(kBlendFunc, 2 /* source alpha */ | 10 /* fixed */ << 4 | 0 /* add */ << 8);
                w(kBlendFixSource, 0);
                w(kBlendFixDest, 0xFFFFFF);
            } else {
                w(kBlendFunc, 2 | 3 /* one minus source alpha */ << 4);
            }
            break;
        default:
            break;
    }
}

}  // namespace

int os2dInit(int bufferSize, Os2dWork* work) {
    if (!work) {
        work = static_cast<Os2dWork*>(osMemAlloc(2, sizeof(Os2dWork), "2d", __LINE__));
        if (!work) return 0;
        g_workAllocated = true;
    } else {
        g_workAllocated = false;
    }
    // Clears a caller's record too, so anything still linked in it is forgotten.
    std::memset(static_cast<void*>(work), 0, sizeof(Os2dWork));
    if (bufferSize > 0) {
        work->extra = osMemAlloc(0, uint32_t(bufferSize), "2d buffer", __LINE__);
        if (!work->extra) return 0;
        work->extraSize = uint32_t(bufferSize);
        work->flags |= 1;
    }
    work->groupTag = osTag("2DGP");
    work->primTag = osTag("2DEN");
    osListInit(&work->groups, work->groupTag);
    work->dither = true;
    // Set last, so a first os2dInit that fails leaves the layer off and the functions that test
    // g_work do nothing.
    g_work = work;
    return 1;
}

// The buffer goes before the record that holds its pointer. A record supplied by the caller is
// left to the caller, and groups are not freed here.
void os2dTerm() {
    if (!g_work) return;
    if (g_work->flags & 1) osMemFree(0, g_work->extra);
    if (g_workAllocated) osMemFree(2, g_work);
    g_work = nullptr;
    g_workAllocated = false;
}

Os2dGroup* os2dCreateGroup(uint32_t priority, uint32_t system) {
    auto* g = static_cast<Os2dGroup*>(system ? osMemAlloc(2, sizeof(Os2dGroup), "2d-g", __LINE__)
                                             : osMemAlloc(0, sizeof(Os2dGroup), "2d-g", __LINE__));
    if (!g) return nullptr;
    osListInitNode(&g->node, osTag("2DGP"), 1);
    osListInit(&g->prims, osTag("2DEN"));
    g->flags = 0;
    g->priority = priority;
    // Remembered so that os2dDeleteGroup gives the memory back to the heap it came from.
    g->system = system;
    return g;
}

int os2dAddGroup(Os2dGroup* group) {
    // A linked node has a next pointer, so adding a group twice is refused.
    if (!group || !g_work || group->node.next) return 0;
    ListNode* after = &g_work->groups.head;
    // Ends on the last group whose priority is not above the new one. Adding 20 to 10, 20, 20, 30
    // puts it after the second 20; lower numbers are drawn first.
    for (ListNode* n = after->next; osListIsData(n); n = n->next)
        if (reinterpret_cast<Os2dGroup*>(n)->priority <= group->priority) after = n;
    osListInsert(after, &group->node);
    if (!g_work->current) g_work->current = group;
    return 1;
}

void os2dRemoveGroup(Os2dGroup* group) {
    if (!group) return;
    osListRemove(&group->node);
    // Until another group becomes current, os2dEntryPrim without a group does nothing.
    if (g_work && g_work->current == group) g_work->current = nullptr;
}

void os2dDeleteGroup(Os2dGroup* group) {
    if (!group) return;
    os2dRemoveGroup(group);
    // Its primitives belong to their callers: they are only let go, not left
    // linked into the freed group (their next entry or removal would write
    // into freed memory).
    for (ListNode* n = group->prims.head.next; osListIsData(n);) {
        ListNode* next = n->next;
        osListRemove(n);
        // Lets the owner enter the primitive into another group without initialising it again.
        reinterpret_cast<Os2dPrim*>(n)->flags |= kPrimNotEntered;
        n = next;
    }
    osMemFree(group->system ? 2 : 0, group);
}

void os2dSetCurrentGroup(Os2dGroup* group) {
    if (group && g_work) g_work->current = group;
}

// Overwrites all flags, so os2dSetPrimFlags has to come after it. The mark set here is what lets
// os2dEntryPrim accept the primitive.
void os2dInitPrim(Os2dPrim* prim, uint32_t type) {
    if (!prim) return;
    osListInitNode(&prim->node, osTag("2DEN"), 1);
    prim->type = type;
    prim->flags = kPrimNotEntered;
}

void os2dInitTexture(Os2dTexture* texture) {
    if (texture) texture->tag = kTextureTag;
}

void os2dEntryPrim(Os2dGroup* group, Os2dPrim* prim) {
    if (!group && g_work) group = g_work->current;
    if (!group || !prim || !(prim->flags & kPrimNotEntered)) return;
    // Inserting before the tail appends, so a group draws in entry order. The mark is cleared only
    // if the insertion worked, and it stops a second entry.
    if (osListInsert(group->prims.tail.prev, &prim->node)) prim->flags &= ~kPrimNotEntered;
}

// Unlinked only: it is entered again once os2dInitPrim has marked it anew.
void os2dRemovePrim(Os2dPrim* prim) {
    if (!prim || !prim->node.next) return;
    osListRemove(&prim->node);
}

// Unlinks the primitives lying in a memory block, as is needed before the block is reused. Only
// groups added to the layer are searched.
void os2dRemovePrimsIn(const void* block, uint32_t size) {
    if (!g_work || !block) return;
    const auto lo = reinterpret_cast<uintptr_t>(block);
    for (ListNode* gn = g_work->groups.head.next; osListIsData(gn); gn = gn->next) {
        auto* g = reinterpret_cast<Os2dGroup*>(gn);
        for (ListNode* pn = g->prims.head.next; osListIsData(pn);) {
            ListNode* next = pn->next;
            // One unsigned comparison checks both ends, because an address below the block wraps
            // to a huge number. With a block at 0x1000 of size 0x100, 0x10FF passes, while 0x0FFF
            // and 0x1100 do not.
            if (reinterpret_cast<uintptr_t>(pn) - lo < size) os2dRemovePrim(reinterpret_cast<Os2dPrim*>(pn));
            pn = next;
        }
    }
}

void os2dSetPrimFlags(Os2dPrim* prim, uint32_t bits) {
    if (prim) prim->flags |= bits;
}

uint8_t* os2dMakeSpriteVertex(const Os2dSprite* p, uint8_t* buffer) {
    uint16_t u0 = p->u, u1 = uint16_t(p->u + p->texWidth);
    uint16_t v0 = p->v, v1 = uint16_t(p->v + p->texHeight);
    int16_t x0 = p->x, x1 = int16_t(p->x + p->width);
    int16_t y0 = p->y, y1 = int16_t(p->y + p->height);
    // Swapping U alone mirrors the picture and leaves its place on screen: u 16 with width 32 runs
    // from 48 to 16. Swapping both U and X cancels out.
    if (p->flags & kPrimSwapU) std::swap(u0, u1);
    if (p->flags & kPrimSwapV) std::swap(v0, v1);
    if (p->flags & kPrimSwapX) std::swap(x0, x1);
    if (p->flags & kPrimSwapY) std::swap(y0, y1);
    WriteU16LE(buffer, u0), WriteU16LE(buffer + 2, v0);
    WriteS16LE(buffer + 4, x0), WriteS16LE(buffer + 6, y0), WriteU16LE(buffer + 8, p->z);
    WriteU16LE(buffer + 10, u1), WriteU16LE(buffer + 12, v1);
    WriteS16LE(buffer + 14, x1), WriteS16LE(buffer + 16, y1), WriteU16LE(buffer + 18, p->z);
    // Points past the two 10-byte vertices, so sprites can be written one after another into a
    // list.
    return buffer + 20;
}

// Takes effect at the next os2dDraw, which passes the setting to StateWords.
void os2dDitherOn() {
    if (g_work) g_work->dither = true;
}
void os2dDitherOff() {
    if (g_work) g_work->dither = false;
}

void os2dDraw() {
    if (!g_work) return;
    console::GuCall("GuGetAllStatus");
    g_work->lastTexture = nullptr;
    g_work->texturing = false;
    // Other code may have changed these registers since the last pass, so the first primitive to
    // need one must write it.
    g_work->filter = g_work->colour = g_work->alpha = g_work->vertexType = kUnset;
    StateWords(g_work->dither);
    for (ListNode* gn = g_work->groups.head.next; osListIsData(gn); gn = gn->next) {
        auto* g = reinterpret_cast<Os2dGroup*>(gn);
        // A skipped group keeps all its primitives, even those without kPrimKeep, for the next
        // pass.
        if (g->flags & kGroupSkipOnce) {
            g->flags &= ~kGroupSkipOnce;
            continue;
        }
        for (ListNode* pn = g->prims.head.next; osListIsData(pn);) {
            ListNode* next = pn->next;
            auto* p = reinterpret_cast<Os2dPrim*>(pn);
            // Unlike a skipped group, a hidden one still lets go of its one-pass primitives below.
            if (!(g->flags & kGroupHidden)) DrawPrim(p);
            if (!(p->flags & kPrimKeep)) {
                // The next node was read beforehand, since unlinking may change this one's links.
                osListRemove(pn);
                p->flags |= kPrimNotEntered;
            }
            pn = next;
        }
    }
    console::GuCall("GuSetAllStatus");
}

// Forgets the record without freeing it or its buffer.
void os2dResetForTests() {
    g_work = nullptr;
    g_workAllocated = false;
}
