#include "zekos/src/os2d.h"

#include <cstring>

#include "console/Graphics.h"
#include "console/Kernel.h"
#include "common/bytes/Bytes.h"
#include "zekos/src/gimpicture.h"

struct Os2dWork {
    List groups;
    uint32_t flags;
    uint32_t groupTag, primTag;
    Os2dGroup* current;
    const void* lastTexture;
    bool texturing;
    bool dither;
    void* extra;
    uint32_t extraSize;
};

namespace {

constexpr uint32_t kTextureTag = 0x32445458;
enum : int { kPrimLines = 1, kPrimLineStrip = 2, kPrimTriangleStrip = 4, kPrimTriangleFan = 5, kPrimSprites = 6 };
// Vertex types: texture coordinates, colour, position (all 16-bit).
enum : int { kVtxPos = 1, kVtxTex = 2, kVtxColour = 4 };

Os2dWork* g_work = nullptr;
bool g_workAllocated = false;

void SelectTexture(const Os2dPrim* prim, void* texture) {
    if (texture == g_work->lastTexture) return;
    g_work->lastTexture = texture;
    bool on = false;
    if (prim->flags & kPrimOsTexture) {
        auto* t = static_cast<const Os2dTexture*>(texture);
        if (t && t->tag == kTextureTag && t->image) {
            console::GuCall("GuTexMode", {t->pixelFormat, t->mipmaps, t->modeValue, t->swizzle});
            console::GuCall("GuTexImage", {t->level, t->width, t->height, t->bufferWidth});
            if (t->palette && t->paletteBlocks > 0) {
                console::GuCall("GuClutMode", {t->paletteFormat, t->paletteShift, t->paletteMask, t->paletteStart});
                console::GuCall("GuClutLoad", {t->paletteBlocks});
            }
            on = true;
        }
    } else {
        gimPictureBind(static_cast<GimPicture*>(texture));
        on = true;
    }
    console::GuCall(on ? "GuEnable" : "GuDisable", {1 /* texture */});
    g_work->texturing = on;
}

void Filter(uint32_t flags) {
    if (flags & kPrimTrilinear)
        console::GuCall("GuTexFilter", {2 /* linear mipmap linear */, 1});
    else if (flags & kPrimBilinear)
        console::GuCall("GuTexFilter", {1 /* linear mipmap nearest */, 1});
    else
        console::GuCall("GuTexFilter", {0, 0});
}

void Colour(const Os2dPrim* p) { console::GuCall("GuColor", {p->colour.word}); }

const int kDither[16] = {-4, 0, -3, 1, 2, -2, 3, -1, -3, 1, -4, 0, 3, -1, 2, -2};

// The fixed 2D state as engine words, written into the display list (into a
// local buffer when the list has no room) and run, so that the engine's
// registers hold the state the calls above record.
void StateWords(bool dither) {
    using namespace console::ge;
    uint32_t local[32];
    uint32_t* at = console::GuListCursor();
    const bool inList = at && console::GuListRoom() >= sizeof local;
    uint32_t* w = inList ? at : local;
    int n = 0;
    w[n++] = Word(kAlphaFunc, 4 | 0 << 8 | 255 << 16);
    w[n++] = Word(kAlphaTestEnable, 1);
    w[n++] = Word(kBlendFunc, 2 | 3 << 4 | 0 << 8);
    w[n++] = Word(kBlendEnable, 1);
    w[n++] = Word(kDepthNear, 65535);
    w[n++] = Word(kDepthFar, 0);
    w[n++] = Word(kDepthMask, 0);
    w[n++] = Word(kDepthFunc, 6);
    w[n++] = Word(kDepthTestEnable, 1);
    w[n++] = Word(kScissorStart, 0);
    w[n++] = Word(kScissorEnd, (272 - 1) << 10 | (480 - 1));
    w[n++] = Word(kScissorEnable, 1);
    for (int row = 0; row < 4; ++row) {
        uint32_t v = 0;
        for (int col = 0; col < 4; ++col) v |= uint32_t(kDither[row * 4 + col] & 0xF) << (col * 4);
        w[n++] = Word(kDither0 + uint32_t(row), v);
    }
    w[n++] = Word(kDitherEnable, dither ? 1 : 0);
    w[n++] = Word(kLightingEnable, 0);
    w[n++] = Word(kCullEnable, 0);
    w[n++] = Word(kFogEnable, 0);
    w[n++] = Word(kTexFunc, 0 | 1 << 8);
    w[n++] = Word(kTexWrap, 1 | 1 << 8);
    if (inList) console::GuListSetCursor(at + n);
    console::GeRunWords(w, uint32_t(n));
}

void DrawArray(int prim, int vtype, uint32_t count, const void* vertices) {
    console::DcacheWritebackAll();
    console::GuCall("GuDrawArray", {prim, vtype, count, vertices ? 1 : 0});
}

void DrawStrips(const Os2dStrips* p, int prim, int vtype, uint32_t perStrip) {
    const uint8_t* v = static_cast<const uint8_t*>(p->vertices);
    int size = ((vtype & kVtxTex) ? 4 : 0) + ((vtype & kVtxColour) ? 4 : 0) + 6;
    for (uint32_t i = 0; i < p->strips && v; ++i) DrawArray(prim, vtype, perStrip, v + size_t(i) * perStrip * size);
}

void DrawPrim(Os2dPrim* p) {
    switch (p->type) {
        case 0: {
            auto* r = static_cast<Os2dRect*>(p);
            auto* v = static_cast<uint8_t*>(console::GuGetMemory(12));
            if (!v) return;
            WriteS16LE(v, r->x), WriteS16LE(v + 2, r->y), WriteU16LE(v + 4, r->z);
            WriteS16LE(v + 6, int16_t(r->x + r->width)), WriteS16LE(v + 8, int16_t(r->y + r->height));
            WriteU16LE(v + 10, r->z);
            console::GuCall("GuDisable", {1});
            g_work->texturing = false;
            g_work->lastTexture = nullptr;
            Colour(p);
            DrawArray(kPrimSprites, kVtxPos, 2, v);
            break;
        }
        case 1: {
            auto* l = static_cast<Os2dList*>(p);
            console::GuCall("GuDisable", {1});
            g_work->texturing = false;
            g_work->lastTexture = nullptr;
            Colour(p);
            DrawArray(kPrimSprites, kVtxPos, l->count * 2, l->vertices);
            break;
        }
        case 2: {
            auto* s = static_cast<Os2dSprite*>(p);
            SelectTexture(p, s->texture);
            Filter(p->flags);
            auto* v = static_cast<uint8_t*>(console::GuGetMemory(20));
            if (!v) return;
            os2dMakeSpriteVertex(s, v);
            Colour(p);
            DrawArray(kPrimSprites, kVtxTex | kVtxPos, 2, v);
            break;
        }
        case 3: {
            auto* l = static_cast<Os2dList*>(p);
            SelectTexture(p, l->texture);
            Filter(p->flags);
            Colour(p);
            DrawArray(kPrimSprites, kVtxTex | kVtxPos, l->count * 2, l->vertices);
            break;
        }
        case 4: {
            auto* q = static_cast<Os2dQuad*>(p);
            SelectTexture(p, q->texture);
            Filter(p->flags);
            auto* v = static_cast<uint8_t*>(console::GuGetMemory(40));
            if (!v) return;
            for (int i = 0; i < 4; ++i) {
                uint8_t* o = v + i * 10;
                WriteU16LE(o, q->uv[i][0]), WriteU16LE(o + 2, q->uv[i][1]);
                WriteS16LE(o + 4, q->xyz[i][0]), WriteS16LE(o + 6, q->xyz[i][1]),
                    WriteU16LE(o + 8, uint16_t(q->xyz[i][2]));
            }
            Colour(p);
            DrawArray(kPrimTriangleStrip, kVtxTex | kVtxPos, 4, v);
            break;
        }
        case 5:
        case 6:
        case 9:
        case 10: {
            auto* s = static_cast<Os2dStrips*>(p);
            SelectTexture(p, s->texture);
            Filter(p->flags);
            bool coloured = p->type == 6 || p->type == 9;
            if (!coloured) Colour(p);
            int prim = p->type <= 6 ? kPrimTriangleStrip : kPrimTriangleFan;
            uint32_t per = p->type == 9 ? p->colour.word : s->perStrip;
            DrawStrips(s, prim, kVtxTex | kVtxPos | (coloured ? kVtxColour : 0), per);
            break;
        }
        case 7:
        case 8: {
            auto* s = static_cast<Os2dStrips*>(p);
            console::GuCall("GuDisable", {1});
            g_work->texturing = false;
            g_work->lastTexture = nullptr;
            if (p->type == 7) Colour(p);
            DrawStrips(s, kPrimLineStrip, kVtxPos | (p->type == 8 ? kVtxColour : 0), s->perStrip);
            break;
        }
        case 11: {
            auto* s = static_cast<Os2dScissor*>(p);
            console::GuCall("GuScissor", {p->colour.xy[0], p->colour.xy[1], s->width, s->height});
            break;
        }
        case 12:
            if (p->colour.word)
                console::GuCall("GuBlendFunc", {0 /* add */, 2 /* source alpha */, 10 /* fix */, 0, 0xFFFFFFFF});
            else
                console::GuCall("GuBlendFunc", {0, 2, 3 /* one minus source alpha */, 0, 0});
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
    g_work = work;
    return 1;
}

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
    g->system = system;
    return g;
}

int os2dAddGroup(Os2dGroup* group) {
    if (!group || !g_work || group->node.next) return 0;
    ListNode* after = &g_work->groups.head;
    for (ListNode* n = after->next; osListIsData(n); n = n->next)
        if (reinterpret_cast<Os2dGroup*>(n)->priority <= group->priority) after = n;
    osListInsert(after, &group->node);
    if (!g_work->current) g_work->current = group;
    return 1;
}

void os2dRemoveGroup(Os2dGroup* group) {
    if (!group) return;
    osListRemove(&group->node);
    if (g_work && g_work->current == group) g_work->current = nullptr;
}

void os2dDeleteGroup(Os2dGroup* group) {
    if (!group) return;
    os2dRemoveGroup(group);
    // Its primitives belong to their callers: they are only let go.
    for (ListNode* n = group->prims.head.next; osListIsData(n);) {
        ListNode* next = n->next;
        osListRemove(n);
        reinterpret_cast<Os2dPrim*>(n)->flags |= kPrimNotEntered;
        n = next;
    }
    osMemFree(group->system ? 2 : 0, group);
}

void os2dSetCurrentGroup(Os2dGroup* group) {
    if (group && g_work) g_work->current = group;
}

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
    if (osListInsert(group->prims.tail.prev, &prim->node)) prim->flags &= ~kPrimNotEntered;
}

void os2dRemovePrim(Os2dPrim* prim) {
    if (!prim || !prim->node.next) return;
    osListRemove(&prim->node);
    prim->flags |= kPrimNotEntered;
}

void os2dSetPrimFlags(Os2dPrim* prim, uint32_t bits) {
    if (prim) prim->flags |= bits;
}

uint8_t* os2dMakeSpriteVertex(const Os2dSprite* p, uint8_t* buffer) {
    uint16_t u0 = p->u, u1 = uint16_t(p->u + p->texWidth);
    uint16_t v0 = p->v, v1 = uint16_t(p->v + p->texHeight);
    int16_t x0 = p->x, x1 = int16_t(p->x + p->width);
    int16_t y0 = p->y, y1 = int16_t(p->y + p->height);
    if (p->flags & kPrimSwapU) std::swap(u0, u1);
    if (p->flags & kPrimSwapV) std::swap(v0, v1);
    if (p->flags & kPrimSwapX) std::swap(x0, x1);
    if (p->flags & kPrimSwapY) std::swap(y0, y1);
    WriteU16LE(buffer, u0), WriteU16LE(buffer + 2, v0);
    WriteS16LE(buffer + 4, x0), WriteS16LE(buffer + 6, y0), WriteU16LE(buffer + 8, p->z);
    WriteU16LE(buffer + 10, u1), WriteU16LE(buffer + 12, v1);
    WriteS16LE(buffer + 14, x1), WriteS16LE(buffer + 16, y1), WriteU16LE(buffer + 18, p->z);
    return buffer + 20;
}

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
    console::GuCall("GuAlphaFunc", {4 /* greater */, 0, 255});
    console::GuCall("GuEnable", {2 /* alpha test */});
    console::GuCall("GuBlendFunc", {0, 2, 3, 0, 0});
    console::GuCall("GuEnable", {3 /* blend */});
    console::GuCall("GuDepthRange", {65535, 0});
    console::GuCall("GuDepthMask", {0 /* writes on */});
    console::GuCall("GuDepthFunc", {6 /* greater or equal */});
    console::GuCall("GuEnable", {4 /* depth test */});
    console::GuCall("GuScissor", {0, 0, 480, 272});
    console::GuCall("GuEnable", {0 /* scissor */});
    console::GuCall("GuSetDither", {-4, 0, -3, 1, 2, -2, 3, -1});
    console::GuCall(g_work->dither ? "GuEnable" : "GuDisable", {5 /* dither */});
    console::GuCall("GuDisable", {6 /* lighting */});
    console::GuCall("GuDisable", {7 /* face culling */});
    console::GuCall("GuDisable", {8 /* fog */});
    console::GuCall("GuTexFunc", {0 /* modulate */, 1 /* with alpha */});
    console::GuCall("GuTexWrap", {1 /* clamp */, 1});
    StateWords(g_work->dither);
    for (ListNode* gn = g_work->groups.head.next; osListIsData(gn); gn = gn->next) {
        auto* g = reinterpret_cast<Os2dGroup*>(gn);
        if (g->flags & kGroupSkipOnce) {
            g->flags &= ~kGroupSkipOnce;
            continue;
        }
        for (ListNode* pn = g->prims.head.next; osListIsData(pn);) {
            ListNode* next = pn->next;
            auto* p = reinterpret_cast<Os2dPrim*>(pn);
            if (!(g->flags & kGroupHidden)) DrawPrim(p);
            if (!(p->flags & kPrimKeep)) {
                osListRemove(pn);
                p->flags |= kPrimNotEntered;
            }
            pn = next;
        }
    }
    console::GuCall("GuSetAllStatus");
}

void os2dResetForTests() {
    g_work = nullptr;
    g_workAllocated = false;
}
