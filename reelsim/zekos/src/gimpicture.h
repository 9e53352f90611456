// Picture library: GIM files, the other image files (TIM2, BMP, TGA) converted
// into the same image and palette blocks, picture objects and their texture state.
#pragma once
#include <cstdint>

// An image or palette block: the 48-byte header of the GIM format followed by
// its level/frame table. In memory the table holds offsets from the block's
// pixel base (the header itself, or the caller's pixels given to gimImageCreate).
struct GimPicture {
    int32_t refs;
    uint32_t properties;
    uint8_t* image;
    uint8_t* palette;
    uint16_t bufferWidth;
    uint16_t paletteLoad;
    float uOffset, vOffset, uScale, vScale;
    int32_t imageFrame, paletteFrame;
    uint8_t** sequences;
    uint32_t sequenceCount;
    uint32_t paletteShift, paletteMask, paletteStart;
};

enum : uint32_t {
    kGimLevels = 0x01,
    kGimFrames = 0x02,
    kGimPaletteLevels = 0x04,
    kGimPaletteFrames = 0x08,
    kGimAnimated = 0x10,
    kGimUvTransform = 0x20,
    kGimNotPowerOfTwo = 0x40,
};

using GimAllocFn = void* (*)(uint32_t size);
using GimFreeFn = void (*)(void* p);
void gimSetAllocator(GimAllocFn alloc, GimFreeFn free);
void gimSetDmaAllocator(GimAllocFn alloc, GimFreeFn free);
void* gimAlloc(uint32_t size);
void* gimAllocDma(uint32_t size);
void gimFree(void* p);
void gimFreeDma(void* p);
void gimFreeVram(void* p);

// Size 0 means unknown; with a size every offset is checked against it.
bool gimIsGim(const void* data, uint32_t size);
int gimCountPictures(const void* data, uint32_t size = 0);
const uint8_t* gimFindPicture(const void* data, uint32_t size, int n);
// The checked header of a picture block's first image (type 4) or palette
// (type 5) block, in place; limit bounds the picture block.
const uint8_t* gimFindBlockHeader(const uint8_t* pictureBlock, uint32_t limit, int type, uint32_t* size);

GimPicture* gimPictureCreate(const uint8_t* pictureBlock);
void gimPictureRelease(GimPicture* picture);
void gimPictureClear(GimPicture* picture);
bool gimPictureLoad(GimPicture* picture, const void* data, uint32_t size, int index);
// Why the last gimPictureLoad failed ("" after one that succeeded).
const char* gimLastError();
bool gimPictureLoadBlock(GimPicture* picture, const uint8_t* pictureBlock);
GimPicture* gimPictureClone(GimPicture* picture, uint32_t mode);
bool gimImageCreate(GimPicture* picture, int format, int order, int width, int height, int levels, int frames,
                    const void* pixels);
bool gimImageCreate(GimPicture* picture, int format, int width, int height, int levels, int frames, const void* pixels);
bool gimPaletteCreate(GimPicture* picture, int format, int colours, int levels, int frames, const void* pixels);
uint8_t* gimGetImageData(const GimPicture* picture, int level, int frame);
uint8_t* gimGetPaletteData(const GimPicture* picture, int level, int frame);
bool gimPictureIsAnimated(const GimPicture* picture);

// Block header fields (both image and palette blocks).
int gimBlockFormat(const uint8_t* block);
int gimBlockOrder(const uint8_t* block);
int gimBlockWidth(const uint8_t* block);
int gimBlockHeight(const uint8_t* block);
int gimBlockBitsPerPixel(const uint8_t* block);
int gimBlockRowAlign(const uint8_t* block);
int gimBlockLevels(const uint8_t* block);
int gimBlockFrames(const uint8_t* block);
int gimBlockLevelType(const uint8_t* block);
uint32_t gimBlockPlaneMask(const uint8_t* block);
// Bytes of one row of a level `width` pixels wide.
uint32_t gimRowBytes(const uint8_t* block, int width);

// Texture state.
bool gimPictureBind(GimPicture* picture);
bool gimPictureWriteState(GimPicture* picture, uint32_t** cursor, uint32_t* room, uint32_t parts);
float* gimPictureGetUvTransform(GimPicture* picture);
