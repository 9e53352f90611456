// System-font text textures: a text rendered once into a 4-bit texture with a
// 16-level alpha palette, shown by a textured sprite until deleted.
#pragma once
#include <cstdint>

#include "zekos/src/os2d.h"

struct FontText {
    ListNode node;
    Os2dTexture texture;
    uint16_t palette[16];
    uint32_t width, height;
    uint32_t glyphs;  // characters drawn
    uint8_t* pixels;
};

int osFontInit();
int osFontTerm();
int osFontOpen();
void osFontClose();
void osFontSetCharSpace(int v);
void osFontSetBaseY(int v);
void osFontSetStartX(int v);
void osFontSetLineSpace(int v);
FontText* osFontCreateText(const uint16_t* text, int length, int textureWidth, int textureHeight, int areaWidth,
                           int areaHeight, int maxColumns, int maxLines);
void osFontDeleteText(FontText* text);
void osFontSetSprite(FontText* text, Os2dSprite* prim);
int osFontTextCount();
