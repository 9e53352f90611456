// Number displays: a row of up to 16 glyph cells of a bitmap font drawn as one
// textured sprite list; ratios 1/N; numbers edited digit by digit.
#pragma once
#include <cstdint>

#include "zekos/src/os2d.h"

constexpr int kValueDrawCells = 16;
enum ValueDrawFlags : int32_t {
    kVdZeros = 0x01,
    kVdSignCell = 0x02,
    kVdMinus = 0x04,
    kVdPlus = 0x08,
    kVdGroup = 0x10,
};

struct ValueDraw {
    Os2dList prim;
    uint8_t vertices[kValueDrawCells][20];
    int32_t font;
    int32_t value;
    int32_t flags;
    int16_t x, y;
    uint16_t z;
    uint16_t allocated;
    uint16_t shown;
    int16_t offsets[kValueDrawCells][2];
    int8_t codes[kValueDrawCells];
    int8_t cells;
    int8_t minShown;
};

int32_t utlValueDrawFormat(int8_t* codes, int* firstShown, int cells, int minShown, int32_t value, int32_t flags);
ValueDraw* utlValueDrawCreate(ValueDraw* buffer, int font, int cells, int x, int y, int z, const int16_t (*offsets)[2],
                              const int8_t* codes, int32_t flags);
ValueDraw* utlValueDrawCreateSpaced(ValueDraw* buffer, int font, int cells, int x, int y, int z, int spacing,
                                    const int8_t* codes, int32_t flags);
ValueDraw* utlValueDrawCreateNumber(ValueDraw* buffer, int font, int cells, int x, int y, int z, int spacing,
                                    int32_t value, int32_t flags);
ValueDraw* utlValueDrawCreateDefault(ValueDraw* buffer, int font, int cells, int32_t flags);
void utlValueDrawDelete(ValueDraw* display);
void utlValueDrawEntry(ValueDraw* display, Os2dGroup* group);
void utlValueDrawSetChars(ValueDraw* display, const int8_t* codes);
void utlValueDrawSetValue(ValueDraw* display, int32_t value, int32_t flags);
void utlValueDrawSetPos(ValueDraw* display, int x, int y, int z);
void utlValueDrawSetPosList(ValueDraw* display, int x, int y, int z, const int16_t (*positions)[2]);
void utlValueDrawSetRange(ValueDraw* display, int first, int count);
void utlValueDrawShowAll(ValueDraw* display);
void utlValueDrawSetCells(ValueDraw* display, int n);
void utlValueDrawSetStartCell(ValueDraw* display, int n);
void utlValueDrawSetColor(ValueDraw* display, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
int16_t utlValueDrawGetCellX(const ValueDraw* display, int n);
int16_t utlValueDrawGetCellY(const ValueDraw* display, int n);
void utlValueDrawSetValueAt(ValueDraw* display, int32_t value, int x, int y, int z, const int16_t (*positions)[2],
                            bool plus);
void utlValueDrawSetRatio(ValueDraw* display, int32_t value, int x, int y, int z, const int16_t (*offsets)[2]);
void utlValueDrawSetRatioAt(ValueDraw* display, int32_t value, const int16_t (*positions)[2], int z);
// The visible cells' codes, first to last (for checks and text forms).
int utlValueDrawVisible(const ValueDraw* display, int8_t* codes);

// Editable numbers.
struct ValueInputCell {
    const int8_t* list;
    int8_t length;
    int8_t editable;
    int8_t initial;
    int8_t current;
};
struct ValueInput {
    ValueInputCell* cells;
    ValueDraw display;
    int8_t count;
    int8_t cursor;
    int8_t active;
    int8_t zeros;
};
using ValueInputKeyFn = int (*)();
void utlValueInputCreate(ValueInput* input, ValueInputCell* cells, int count, int font, int x, int y, int z,
                         int spacing, int32_t flags);
// As utlValueInputCreate, with the cells at a list of positions (the first at x, y).
void utlValueInputCreateAt(ValueInput* input, ValueInputCell* cells, int count, int font, int x, int y, int z,
                           const int16_t (*positions)[2], int32_t flags);
void utlValueInputEntry(ValueInput* input, Os2dGroup* group);
void utlValueInputDelete(ValueInput* input);
void utlValueInputSetColor(ValueInput* input, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
// Bit 0 of `bits` turns leading zeros on (Set) or off (Clear); shown at the next redraw.
void utlValueInputSetZeroFill(ValueInput* input, int32_t bits);
void utlValueInputClearZeroFill(ValueInput* input, int32_t bits);
// Screen position of the cursor cell.
int16_t utlValueInputGetCursorX(const ValueInput* input);
int16_t utlValueInputGetCursorY(const ValueInput* input);
void utlValueInputSetValue(ValueInput* input, int64_t value);
int64_t utlValueInputGetValue(const ValueInput* input);
void utlValueInputSetChars(ValueInput* input, const int8_t* chars);
void utlValueInputGetChars(const ValueInput* input, int8_t* out);
void utlValueInputRedraw(ValueInput* input);
void utlValueInputSetCursor(ValueInput* input, int mode, int cell);
int utlValueInputUpdate(ValueInput* input, ValueInputKeyFn readKey);
int utlValueInputReadPad();

// The date-and-time display: year, month, day, hour, minute, second and a
// frame of marks, laid out at the objects of "utl/utlvdrawtime.ssw".
struct ValueDrawTime {
    ValueDraw fields[6];
    uint16_t shown[6];
    ValueDraw frame;
    int16_t positions[19][2];
    int16_t baseX, baseY;
    Os2dGroup* group;
    uint16_t z;
};
int utlValueDrawTimeCreate(ValueDrawTime* time, int font, const void* movie, uint32_t movieSize, Os2dGroup* group,
                           int z);
void utlValueDrawTimeEntry(ValueDrawTime* time);
void utlValueDrawTimeUpdate(ValueDrawTime* time);
void utlValueDrawTimeDelete(ValueDrawTime* time);
