// Services of the record applications' screens: a one-deep queue of modal
// pop-ups, the interface sound cues, the text cache, and two layout helpers.
#pragma once
#include <cstdint>

#include "zekos/src/os2d.h"
#include "zekos/src/osfont.h"
#include "zekutl/src/utlvaluedraw.h"

constexpr uint32_t kPopupNone = 0xFFFFFFFF;
using PopupFn = int (*)(uint32_t a, uint32_t b);
struct PopupRow {
    uint32_t id;
    PopupFn fn;
};

int utlPopupInit(const PopupRow* table, uint32_t rowCount);
void utlPopupTerm();
void utlPopupQueue(uint32_t id, uint32_t a, uint32_t b);
int utlPopupUpdate();

int utlSoundCue(int n);
void utlSoundStopAll();
void utlSoundCue0();
void utlSoundCue1();
void utlSoundCue2();
void utlSoundCue3();

// The text cache.
struct TextCacheNode {
    ListNode node;
    FontText* texture;
    uint16_t text[14];
    uint32_t uses;
};
int utlStrInit(int count, uint16_t defaultSize, uint16_t renderWidth, uint16_t renderHeight);
void utlStrTerm();
// The nodes of the cache there is (0 when none).
int utlStrCapacity();
TextCacheNode* utlStrFind(Os2dSprite* sprite, const uint16_t* text, int width, int height);
TextCacheNode* utlStrCreate(Os2dSprite* sprite, const uint16_t* text, int width, int height);
int utlStrRelease(TextCacheNode* node);
void utlStrReleaseAll();

struct ValueLayout {
    const int16_t (*points)[2];
    int count;
};
struct ValueDrawAlong {
    ValueDraw display;
    const ValueLayout* layout;
};
ValueDraw* utlValueDrawAlong(ValueDrawAlong* along, const ValueLayout* layout, uint32_t depth, int font, int32_t flags);
void utlHallScaleRow(int row, uint32_t* out);
