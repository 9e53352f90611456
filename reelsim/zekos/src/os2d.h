// 2D draw groups and primitives: callers enter primitive records into groups;
// os2dDraw draws every group in priority order once a frame.
#pragma once
#include <cstdint>

#include "zekos/src/osmem.h"

enum : uint32_t {
    kPrimNotEntered = 0x01,
    kPrimKeep = 0x02,
    kPrimBilinear = 0x04,
    kPrimTrilinear = 0x08,
    kPrimSwapU = 0x10,
    kPrimSwapV = 0x20,
    kPrimSwapX = 0x40,
    kPrimSwapY = 0x80,
    kPrimOsTexture = 0x100,
};

enum : uint32_t { kGroupHidden = 0x1, kGroupSkipOnce = 0x2 };

struct Os2dGroup {
    ListNode node;
    List prims;
    uint32_t flags;
    uint32_t priority;
    uint32_t system;
};

// The header of every primitive. Types that need no colour keep other values
// in its place: type 9 the vertices per fan, type 11 the scissor's x and y,
// type 12 the additive flag.
struct Os2dPrim {
    ListNode node;
    uint32_t type;
    uint32_t flags;
    union {
        uint8_t rgba[4];
        uint32_t word;
        int16_t xy[2];
    } colour;
};

struct Os2dRect : Os2dPrim {  // type 0
    int16_t x, y;
    uint16_t z;
    int16_t width, height;
};
struct Os2dList : Os2dPrim {  // types 1 and 3 (count of rectangles, 2 vertices each)
    uint32_t count;
    const void* vertices;
    void* texture;
};
struct Os2dSprite : Os2dPrim {  // type 2
    int16_t x, y;
    uint16_t z;
    int16_t width, height;
    uint16_t u, v, texWidth, texHeight;
    void* texture;
};
struct Os2dQuad : Os2dPrim {  // type 4
    int16_t xyz[4][3];
    uint16_t uv[4][2];
    void* texture;
};
struct Os2dStrips : Os2dPrim {  // types 5 to 8 and 10; type 9 takes its per-fan count from the colour
    uint32_t perStrip;
    uint32_t strips;
    const void* vertices;
    void* texture;
};
struct Os2dScissor : Os2dPrim {  // type 11: x, y in the colour
    int16_t width, height;
};

struct Os2dTexture {
    uint32_t tag;  // 0x32445458 once set up
    uint32_t pixelFormat, mipmaps, modeValue, swizzle;
    uint32_t level, width, height, bufferWidth;
    const void* image;
    uint32_t paletteFormat, paletteShift, paletteMask, paletteStart;
    uint32_t paletteBlocks;
    const void* palette;
};

struct Os2dWork;

int os2dInit(int bufferSize, Os2dWork* work);
void os2dTerm();
Os2dGroup* os2dCreateGroup(uint32_t priority, uint32_t system);
int os2dAddGroup(Os2dGroup* group);
void os2dRemoveGroup(Os2dGroup* group);
void os2dDeleteGroup(Os2dGroup* group);
void os2dSetCurrentGroup(Os2dGroup* group);
void os2dInitPrim(Os2dPrim* prim, uint32_t type);
void os2dInitTexture(Os2dTexture* texture);
void os2dEntryPrim(Os2dGroup* group, Os2dPrim* prim);
void os2dRemovePrim(Os2dPrim* prim);
// Unlinks every primitive lying in [block, block + size): an owner calls it
// before freeing records that may still wait in a group for this frame's draw.
void os2dRemovePrimsIn(const void* block, uint32_t size);
void os2dSetPrimFlags(Os2dPrim* prim, uint32_t bits);
uint8_t* os2dMakeSpriteVertex(const Os2dSprite* prim, uint8_t* buffer);
void os2dDitherOn();
void os2dDitherOff();
void os2dDraw();
