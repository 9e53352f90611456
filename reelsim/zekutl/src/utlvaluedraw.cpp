/*
 * Draws numbers as rows of font glyphs and builds an editable number field and a clock display on
 * top of them. A value is clamped to what its cells can hold, turned into right-aligned glyph
 * codes, and written into per-cell vertices; leading cells are hidden by starting the primitive at
 * a later cell. The input field keeps a selected code per cell, changes it on key presses and
 * redraws through the same display. The clock takes its layout from named movie objects and
 * rewrites fields as the time changes. Glyph codes have to be stored before positions are
 * computed, because a cell's far corner depends on its glyph's size.
 */
#include "zekutl/src/utlvaluedraw.h"

#include <cstring>

#include "common/bytes/Bytes.h"
#include "zekos/src/osmem.h"
#include "zekos/src/ospad.h"
#include "zekos/src/ospara.h"
#include "zekutl/src/utlgfont.h"
#include "zekutl/src/utlsswpos.h"

namespace {
// The digits and separators the largest value of a row needs; 9999999 takes 7 digits and 2
// separators. Rows rise in width, which Bound relies on.
struct RangeRow {
    int64_t largest;
    int digits, separators;
};
const RangeRow kRanges[] = {{9, 1, 0},      {99, 2, 0},      {999, 3, 0},      {9999, 4, 1},      {99999, 5, 1},
                            {999999, 6, 1}, {9999999, 7, 2}, {99999999, 8, 2}, {999999999, 9, 2}, {2147483647, 10, 3}};

// The bound of a cell count; a count that fits no row (free by design) takes
// the largest row that fits in it, or 0.
int64_t Bound(int cells, int32_t flags) {
    // Five cells with kVdGroup and kVdSignCell leave room for 4. No grouped row needs exactly 4,
    // as 9999 takes 5 with its separator, so the bound falls back to 999. Without grouping it
    // would be 9999.
    int room = cells - ((flags & kVdSignCell) ? 1 : 0);
    int64_t fallback = 0;
    for (const RangeRow& r : kRanges) {
        int need = r.digits + ((flags & kVdGroup) ? r.separators : 0);
        if (need == room) return r.largest;
        if (need < room) fallback = r.largest;
    }
    return fallback;
}

int ValuedrawCells(const ValueDraw* d) { return d->cells < 0 ? 0 : d->cells > kValueDrawCells ? kValueDrawCells : d->cells; }

void Place(ValueDraw* d) {
    // A cell holds two corners in 20 bytes: x, y and z at 4, 6 and 8 for the near one, at 14, 16
    // and 18 for the far one. The other bytes are left alone.
    for (int i = 0; i < ValuedrawCells(d); ++i) {
        uint8_t* v = d->vertices[i];
        int16_t x = int16_t(d->x + d->offsets[i][0]), y = int16_t(d->y + d->offsets[i][1]);
        WriteS16LE(v + 4, x);
        WriteS16LE(v + 6, y);
        WriteS16LE(v + 8, int16_t(d->z));
        WriteS16LE(v + 14, int16_t(x + utlGfontGetGlyphWidth(d->font, d->codes[i])));
        WriteS16LE(v + 16, int16_t(y + utlGfontGetGlyphHeight(d->font, d->codes[i])));
        WriteS16LE(v + 18, int16_t(d->z));
    }
}

void ShowFrom(ValueDraw* d, int first) { utlValueDrawSetRange(d, first, ValuedrawCells(d) - first); }
}  // namespace

// Writes the codes right-aligned and returns the flags with the sign that does not apply removed.
// In seven cells with kVdGroup, kVdMinus and kVdSignCell, -1234 becomes 0, 10, 1, 13, 2, 3, 4 with
// firstShown 1: code 10 is the minus, 11 the plus, 13 the separator. Fewer than one cell writes no
// codes.
int32_t utlValueDrawFormat(int8_t* codes, int* firstShown, int cells, int minShown, int32_t value, int32_t flags) {
    if (cells > kValueDrawCells) cells = kValueDrawCells;
    if (cells < 1) {
        if (firstShown) *firstShown = 0;
        return flags;
    }
    int64_t bound = Bound(cells, flags);
    int64_t v = value < -bound ? -bound : value > bound ? bound : value;
    // At most one sign flag survives, so the test for kVdMinus below is enough to choose the code.
    flags &= v < 0 ? ~kVdPlus : ~kVdMinus;
    bool sign = flags & (kVdMinus | kVdPlus);
    std::memset(codes, 0, size_t(cells));
    int64_t magnitude = v < 0 ? -v : v;
    int pos = cells - 1, written = 0;
    // Zero writes nothing here and is left to the checks for a row of all zeros below.
    while (magnitude > 0 && pos >= 0) {
        codes[pos--] = int8_t(magnitude % 10);
        magnitude /= 10;
        ++written;
        // A separator goes in only while digits remain to its left, so 123 gets none and 1234 gets
        // one.
        if ((flags & kVdGroup) && written % 3 == 0 && magnitude > 0 && pos >= 0) codes[pos--] = 13;
    }
    int first = 0;
    while (first < cells && codes[first] == 0) ++first;
    bool atStart = false;
    if (sign) {
        // The number fills all cells and leaves none for the sign, so no sign is written although
        // its flag is still returned.
        if (first == 0) {
            atStart = true;
        } else if (first == cells) {
            // Zero is shown as a single 0 without a sign, even when kVdPlus is set.
            first = cells - 1;
        } else {
            codes[first - 1] = int8_t((flags & kVdMinus) ? 10 : 11);
            --first;
        }
    } else if (flags & kVdZeros) {
        first = 0;
    } else if (first == cells) {
        first = cells - 1;
    }
    // At least minShown cells stay visible: 7 in five cells with minShown 3 moves first from 4 to
    // 2 and shows 007.
    if (!atStart && first > cells - minShown) first = cells - minShown;
    if (first < 0) first = 0;
    if (firstShown) *firstShown = first;
    return flags;
}

// Builds the display in the caller's buffer, or in a new block when buffer is null; the result is
// null only if that allocation fails. Codes, when given, must fill kValueDrawCells entries, while
// offsets are read just for the cells in use.
ValueDraw* utlValueDrawCreate(ValueDraw* buffer, int font, int cells, int x, int y, int z, const int16_t (*offsets)[2],
                              const int8_t* codes, int32_t flags) {
    ValueDraw* d = buffer;
    if (!d) d = static_cast<ValueDraw*>(osMemAlloc(0, sizeof(ValueDraw), "utlvaluedraw", __LINE__));
    if (!d) return nullptr;
    std::memset(static_cast<void*>(d), 0, sizeof *d);
    // Remembered so that utlValueDrawDelete frees nothing but blocks allocated here.
    d->allocated = buffer ? 0 : 1;
    d->cells = int8_t(cells < 1 ? 1 : cells > kValueDrawCells ? kValueDrawCells : cells);
    d->flags = flags;
    d->font = font;
    for (int i = 0; offsets && i < d->cells; ++i) d->offsets[i][0] = offsets[i][0], d->offsets[i][1] = offsets[i][1];
    os2dInitPrim(&d->prim, 3);
    d->prim.colour.word = 0xFFFFFFFF;
    d->prim.texture = utlGfontGetPicture(font);
    utlValueDrawShowAll(d);
    int8_t none[kValueDrawCells] = {};
    d->x = int16_t(x), d->y = int16_t(y), d->z = uint16_t(z);
    utlValueDrawSetChars(d, codes ? codes : none);
    utlValueDrawSetPos(d, x, y, z);
    d->shown = 1;
    return d;
}

ValueDraw* utlValueDrawCreateSpaced(ValueDraw* buffer, int font, int cells, int x, int y, int z, int spacing,
                                    const int8_t* codes, int32_t flags) {
    int16_t offsets[kValueDrawCells][2] = {};
    for (int i = 0; i < kValueDrawCells; ++i) offsets[i][0] = int16_t(i * spacing);
    return utlValueDrawCreate(buffer, font, cells, x, y, z, offsets, codes, flags);
}

ValueDraw* utlValueDrawCreateNumber(ValueDraw* buffer, int font, int cells, int x, int y, int z, int spacing,
                                    int32_t value, int32_t flags) {
    int8_t codes[kValueDrawCells] = {};
    int first = 0;
    int32_t used = utlValueDrawFormat(codes, &first, cells, 0, value, flags);
    ValueDraw* d = utlValueDrawCreateSpaced(buffer, font, cells, x, y, z, spacing, codes, used);
    if (!d) return nullptr;
    // Creation shows all cells, so the leading ones are hidden afterwards. The value stored next
    // is the one passed in, not the clamped one.
    ShowFrom(d, first);
    d->value = value;
    return d;
}

// Parks the cells at (480, 272), just outside the PSP's 480 by 272 screen, until a position is
// set.
ValueDraw* utlValueDrawCreateDefault(ValueDraw* buffer, int font, int cells, int32_t flags) {
    return utlValueDrawCreateSpaced(buffer, font, cells, 480, 272, 0, 0, nullptr, flags);
}

void utlValueDrawDelete(ValueDraw* d) {
    if (d && d->allocated) osMemFree(0, d);
}

void utlValueDrawEntry(ValueDraw* d, Os2dGroup* group) {
    if (d && d->shown && d->prim.count > 0) os2dEntryPrim(group, &d->prim);
}

// Copies kValueDrawCells codes whatever the cell count, so a shorter array would be read past its
// end. Corner positions are not recomputed here.
void utlValueDrawSetChars(ValueDraw* d, const int8_t* codes) {
    std::memcpy(d->codes, codes, kValueDrawCells);
    for (int i = 0; i < ValuedrawCells(d); ++i) utlGfontSetGlyph(d->font, d->codes[i], d->vertices[i]);
}

// The flags replace the stored ones rather than adding to them, so pass the full set each time.
void utlValueDrawSetValue(ValueDraw* d, int32_t value, int32_t flags) {
    int8_t codes[kValueDrawCells] = {};
    int first = 0;
    d->flags = utlValueDrawFormat(codes, &first, ValuedrawCells(d), d->minShown, value, flags);
    ShowFrom(d, first);
    utlValueDrawSetChars(d, codes);
    Place(d);
    d->value = value;
}

void utlValueDrawSetPos(ValueDraw* d, int x, int y, int z) {
    d->x = int16_t(x), d->y = int16_t(y), d->z = uint16_t(z);
    Place(d);
}

// Takes absolute positions and stores them relative to cell 0; x and y then shift the whole row.
// Positions 100 and 112 with x = 5 give offsets 0 and 12 from a base of 105.
void utlValueDrawSetPosList(ValueDraw* d, int x, int y, int z, const int16_t (*positions)[2]) {
    for (int i = 0; i < ValuedrawCells(d); ++i) {
        d->offsets[i][0] = int16_t(positions[i][0] - positions[0][0]);
        d->offsets[i][1] = int16_t(positions[i][1] - positions[0][1]);
    }
    utlValueDrawSetPos(d, positions[0][0] + x, positions[0][1] + y, z);
}

// A range that leaves the cells in use is ignored and the previous one stays. An empty range at
// the very end points back to cell 0, so the pointer stays inside the vertex array.
void utlValueDrawSetRange(ValueDraw* d, int first, int count) {
    if (first < 0 || count < 0 || first > ValuedrawCells(d) || count > ValuedrawCells(d) || first + count > ValuedrawCells(d)) return;
    d->prim.count = uint32_t(count);
    d->prim.vertices = d->vertices[first < kValueDrawCells ? first : 0];
}

void utlValueDrawShowAll(ValueDraw* d) { utlValueDrawSetRange(d, 0, ValuedrawCells(d)); }

// Changes the count alone; the range on show stays as it was until it is next set.
void utlValueDrawSetCells(ValueDraw* d, int n) {
    if (n >= 0 && n <= kValueDrawCells) d->cells = int8_t(n);
}

// Despite its name, n is the least number of cells utlValueDrawSetValue keeps visible, counted
// from the right.
void utlValueDrawSetStartCell(ValueDraw* d, int n) {
    if (n >= 0 && n <= ValuedrawCells(d)) d->minShown = int8_t(n);
}

void utlValueDrawSetColor(ValueDraw* d, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    d->prim.colour.rgba[0] = r, d->prim.colour.rgba[1] = g, d->prim.colour.rgba[2] = b, d->prim.colour.rgba[3] = a;
}

// The mask folds n into 0 to 15, so 16 reads cell 0 again.
int16_t utlValueDrawGetCellX(const ValueDraw* d, int n) { return int16_t(d->x + d->offsets[n & 15][0]); }
int16_t utlValueDrawGetCellY(const ValueDraw* d, int n) { return int16_t(d->y + d->offsets[n & 15][1]); }

void utlValueDrawSetValueAt(ValueDraw* d, int32_t value, int x, int y, int z, const int16_t (*positions)[2],
                            bool plus) {
    int cells = ValuedrawCells(d);
    // Formatting drops the sign flag that did not apply, so kVdMinus is put back on each call;
    // otherwise a negative value after a positive one would lose its sign.
    int32_t flags = d->flags | kVdGroup | (plus ? kVdMinus | kVdPlus : kVdMinus);
    int8_t codes[kValueDrawCells] = {};
    int first = 0;
    d->flags = utlValueDrawFormat(codes, &first, cells, 0, value, flags);
    ShowFrom(d, first);
    // Reads kValueDrawCells positions even for fewer cells. Rewriting every offset also undoes the
    // sign shift of an earlier call.
    for (int i = 0; i < kValueDrawCells; ++i) {
        d->offsets[i][0] = int16_t(positions[i][0] - positions[0][0]);
        d->offsets[i][1] = int16_t(positions[i][1] - positions[0][1]);
    }
    int shownCells = cells - first;
    // A sign standing where a separator goes moves one digit pitch left of the next cell.
    if (cells >= 5 && shownCells > 0 && shownCells % 4 == 0 && (codes[first] == 10 || codes[first] == 11) &&
        first + 1 < cells) {
        // For -123 the sign sits in the fourth cell from the right, where 1,234 has its separator.
        // With the next cell at 40 and the last two at 50 and 60, the pitch is 10 and the sign
        // goes to 30.
        int16_t pitch = int16_t(d->offsets[cells - 1][0] - d->offsets[cells - 2][0]);
        d->offsets[first][0] = int16_t(d->offsets[first + 1][0] - pitch);
        d->offsets[first][1] = d->offsets[first + 1][1];
    }
    d->value = value;
    std::memcpy(d->codes, codes, kValueDrawCells);
    utlValueDrawSetPos(d, positions[0][0] + x, positions[0][1] + y, z);
    utlValueDrawSetChars(d, codes);
}

// Shows 1, a mark and the value, for three to six cells; other counts leave the display unchanged.
// Values are capped at 999, or at 9999 with six cells. For values of 1 and up the offsets are read
// to index 3, even with three cells.
void utlValueDrawSetRatio(ValueDraw* d, int32_t value, int x, int y, int z, const int16_t (*offsets)[2]) {
    int cells = ValuedrawCells(d);
    if (cells < 3 || cells > 6) return;
    int32_t n = value > (cells < 6 ? 999 : 9999) ? (cells < 6 ? 999 : 9999) : value;
    int8_t codes[kValueDrawCells] = {};
    for (int i = 0; i < cells; ++i) d->offsets[i][0] = offsets[i][0], d->offsets[i][1] = offsets[i][1];
    if (n < 1) {
        // Values below 1 show code 10, the minus of the formatter, on both sides of the mark.
        const int8_t none[6] = {10, 12, 10, 10, 10, 10};
        std::memcpy(codes, none, size_t(cells));
        utlValueDrawShowAll(d);
    } else {
        int slots = cells - 2, digits = 0;
        int8_t reversed[4] = {};
        // Digits come out lowest first and are turned round when copied behind the mark.
        for (int32_t m = n; m > 0 && digits < slots; m /= 10) reversed[digits++] = int8_t(m % 10);
        codes[0] = 1;
        codes[1] = 12;
        for (int i = 0; i < digits; ++i) codes[2 + i] = reversed[digits - 1 - i];
        utlValueDrawSetRange(d, 0, digits + 2);
        int unused = slots - digits;
        int16_t pitch = int16_t(offsets[3][0] - offsets[2][0]);
        // Digits fill from cell 2, so the row moves right to keep its right edge. With offsets 0,
        // 10, 20, 30, 40, 54 and the value 25, two cells are unused and x grows by 20, putting the
        // digits at 40 and 50. The correction below adds 14 - 10 to the last one, which lands on
        // 54 as in a full row.
        x += unused * pitch;
        if (unused > 0)
            d->offsets[2 + digits - 1][0] =
                int16_t(d->offsets[2 + digits - 1][0] + (offsets[cells - 1][0] - offsets[cells - 2][0]) - pitch);
    }
    std::memcpy(d->codes, codes, kValueDrawCells);
    d->value = value;
    utlValueDrawSetPos(d, x, y, z);
    utlValueDrawSetChars(d, codes);
}

// Reads six positions whatever the cell count, so the array must hold that many.
void utlValueDrawSetRatioAt(ValueDraw* d, int32_t value, const int16_t (*positions)[2], int z) {
    int16_t offsets[6][2];
    for (int i = 0; i < 6; ++i) {
        offsets[i][0] = int16_t(positions[i][0] - positions[0][0]);
        offsets[i][1] = int16_t(positions[i][1] - positions[0][1]);
    }
    utlValueDrawSetRatio(d, value, positions[0][0], positions[0][1], z, offsets);
}

// Copies out the codes on show and returns their number. The first cell is found from how far the
// vertex pointer lies into the array, at 20 bytes a cell.
int utlValueDrawVisible(const ValueDraw* d, int8_t* codes) {
    if (!d->prim.vertices || d->prim.count == 0) return 0;
    int first = int((static_cast<const uint8_t*>(d->prim.vertices) - d->vertices[0]) / 20);
    for (uint32_t i = 0; i < d->prim.count; ++i) codes[i] = d->codes[first + int(i)];
    return int(d->prim.count);
}

namespace {
void ShowInput(ValueInput* in) {
    int8_t codes[kValueDrawCells] = {};
    for (int i = 0; i < in->count; ++i) codes[i] = in->cells[i].list[in->cells[i].current];
    int first = 0;
    // Leading zeros are hidden but the last cell always stays: 0, 0, 7 shows just the 7, and 0, 0,
    // 0 shows one 0.
    if (!in->zeros) {
        while (first < in->count && codes[first] == 0) ++first;
        if (first == in->count) first = in->count - 1;
    }
    utlValueDrawSetChars(&in->display, codes);
    Place(&in->display);
    ShowFrom(&in->display, first);
}

// Falls back to the last list entry when the code is not in the list, so a list needs at least one
// entry.
void Select(ValueInputCell& c, int8_t code) {
    c.current = int8_t(c.length - 1);
    for (int k = 0; k < c.length; ++k)
        if (c.list[k] == code) {
            c.current = int8_t(k);
            break;
        }
}
}  // namespace

// Keeps the pointer to cells and changes their selections, so the array must outlive the input.
// The cleared struct starts inactive, and keys are ignored until utlValueInputSetCursor is called.
// The display lives inside the struct, so deleting it frees nothing.
void utlValueInputCreate(ValueInput* in, ValueInputCell* cells, int count, int font, int x, int y, int z, int spacing,
                         int32_t flags) {
    std::memset(static_cast<void*>(in), 0, sizeof *in);
    in->cells = cells;
    in->count = int8_t(count < 1 ? 1 : count > kValueDrawCells ? kValueDrawCells : count);
    int8_t codes[kValueDrawCells] = {};
    for (int i = 0; i < in->count; ++i) {
        cells[i].current = cells[i].initial;
        codes[i] = cells[i].list[cells[i].initial];
    }
    in->zeros = int8_t(flags & 1);
    utlValueDrawCreateSpaced(&in->display, font, in->count, x, y, z, spacing, codes, 0);
    ShowInput(in);
}

void utlValueInputCreateAt(ValueInput* in, ValueInputCell* cells, int count, int font, int x, int y, int z,
                           const int16_t (*positions)[2], int32_t flags) {
    utlValueInputCreate(in, cells, count, font, x, y, z, 0, flags);
    utlValueDrawSetPosList(&in->display, x, y, z, positions);
}

void utlValueInputEntry(ValueInput* in, Os2dGroup* group) { utlValueDrawEntry(&in->display, group); }
void utlValueInputDelete(ValueInput* in) { utlValueDrawDelete(&in->display); }
void utlValueInputSetColor(ValueInput* in, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    utlValueDrawSetColor(&in->display, r, g, b, a);
}

// Bit 0 alone counts, and the change shows at the next redraw.
void utlValueInputSetZeroFill(ValueInput* in, int32_t bits) {
    if (bits & 1) in->zeros = 1;
}
void utlValueInputClearZeroFill(ValueInput* in, int32_t bits) {
    if (bits & 1) in->zeros = 0;
}

int16_t utlValueInputGetCursorX(const ValueInput* in) { return utlValueDrawGetCellX(&in->display, in->cursor); }
int16_t utlValueInputGetCursorY(const ValueInput* in) { return utlValueDrawGetCellY(&in->display, in->cursor); }

void utlValueInputSetValue(ValueInput* in, int64_t value) {
    // Takes the magnitude without overflow: for the lowest int64_t, adding 1 first makes the
    // negation representable. The sign itself is not kept.
    uint64_t m = value < 0 ? uint64_t(-(value + 1)) + 1 : uint64_t(value);
    int8_t digits[16];
    for (int i = 0; i < 16; ++i, m /= 10) digits[i] = int8_t(m % 10);
    for (int i = in->count - 1, k = 0; i >= 0; --i) {
        // Fixed cells use up no digit. With three editable cells 1234 fills them as 2, 3, 4 and
        // the leading 1 is dropped.
        if (!in->cells[i].editable) continue;
        Select(in->cells[i], k < 16 ? digits[k] : 0);
        ++k;
    }
    ShowInput(in);
}

int64_t utlValueInputGetValue(const ValueInput* in) {
    int64_t v = 0;
    for (int i = 0; i < in->count; ++i) {
        if (!in->cells[i].editable) continue;
        int8_t code = in->cells[i].list[in->cells[i].current];
        // An editable cell holding something other than a digit counts as 0 but keeps its decimal
        // place.
        v = v * 10 + (code >= 0 && code <= 9 ? code : 0);
    }
    return v;
}

// The array holds one code per editable cell, left to right, with no gaps for fixed cells;
// utlValueInputGetChars writes the same layout.
void utlValueInputSetChars(ValueInput* in, const int8_t* chars) {
    for (int i = 0, k = 0; i < in->count; ++i)
        if (in->cells[i].editable) Select(in->cells[i], chars[k++]);
    ShowInput(in);
}

void utlValueInputGetChars(const ValueInput* in, int8_t* out) {
    for (int i = 0, k = 0; i < in->count; ++i)
        if (in->cells[i].editable) out[k++] = in->cells[i].list[in->cells[i].current];
}

void utlValueInputRedraw(ValueInput* in) { ShowInput(in); }

// Mode 0 picks the last cell, 1 the first, 2 the given one if it is in range; otherwise the cursor
// stays. In every case the input becomes active.
void utlValueInputSetCursor(ValueInput* in, int mode, int cell) {
    if (mode == 0) in->cursor = int8_t(in->count - 1);
    if (mode == 1) in->cursor = 0;
    if (mode == 2 && cell >= 0 && cell < in->count) in->cursor = int8_t(cell);
    in->active = 1;
}

// Returns 0 for no change, 1 for a moved cursor, 2 for a changed cell, 3 for confirmed and 4 for
// cancelled or inactive. An inactive input does not read a key at all.
int utlValueInputUpdate(ValueInput* in, ValueInputKeyFn readKey) {
    if (!in->active) return 4;
    int key = readKey ? readKey() : utlValueInputReadPad();
    int result = 0;
    auto move = [&](int step) {
        int c = in->cursor;
        for (int n = 0; n < in->count; ++n) {
            // Adding count keeps the index from going negative: from cell 0 of 4, a step of -1
            // gives 3. With no other editable cell the search runs full circle and reports no
            // move.
            c = (c + step + in->count) % in->count;
            if (in->cells[c].editable) break;
        }
        bool moved = c != in->cursor;
        in->cursor = int8_t(c);
        return moved ? 1 : 0;
    };
    ValueInputCell& cur = in->cells[in->cursor];
    switch (key) {
        case 1:
            result = move(-1);
            break;
        case 2:
            result = move(1);
            break;
        case 3:
            cur.current = int8_t((cur.current + 1) % cur.length);
            result = 2;
            break;
        case 4:
            cur.current = int8_t(cur.current == 0 ? cur.length - 1 : cur.current - 1);
            result = 2;
            break;
        case 5:
            in->active = 0, result = 3;
            break;
        case 6:
            // Cancelling does not restore the earlier selections; a caller that wants them back
            // has to set them again.
            in->active = 0, result = 4;
            break;
        default:
            break;
    }
    if (key != 0) ShowInput(in);
    return result;
}

int utlValueInputReadPad() {
    uint32_t repeat = osPadGetRepeat(), trigger = osPadGetTrigger();
    // Directions use the repeating state, so holding one keeps stepping; if several are down, up
    // wins, then down, left and right. Circle and cross need a fresh press and override a
    // direction, circle first.
    int key = repeat & kPadUp ? 3 : repeat & kPadDown ? 4 : repeat & kPadLeft ? 1 : repeat & kPadRight ? 2 : 0;
    if (trigger & kPadCircle)
        key = 5;
    else if (trigger & kPadCross)
        key = 6;
    return key;
}

namespace {
// The first 14 names are the digits of the six fields, found through kTimeFirst and kTimeCells;
// the last five place the marks of the frame.
const char* const kTimeObjects[19] = {"y1",  "y2",  "y3", "y4", "m1", "m2", "d1", "d2", "h1", "h2",
                                      "mi1", "mi2", "s1", "s2", "y",  "m",  "d",  "c1", "c2"};
const int kTimeFirst[6] = {0, 4, 6, 8, 10, 12};
const int kTimeCells[6] = {4, 2, 2, 2, 2, 2};

uint16_t ClockField(int f) {
    switch (f) {
        case 0:
            return osClockGetYear();
        case 1:
            return osClockGetMonth();
        case 2:
            return osClockGetDay();
        case 3:
            return osClockGetHour();
        case 4:
            return osClockGetMinute();
        default:
            return osClockGetSecond();
    }
}
}  // namespace

// Returns 0 only when no position table could be made. Positions are stored relative to the first
// object, y1, which serves as the base of the whole display.
int utlValueDrawTimeCreate(ValueDrawTime* t, int font, const void* movie, uint32_t movieSize, Os2dGroup* group, int z) {
    std::memset(static_cast<void*>(t), 0, sizeof *t);
    SswPosTable* table = utlSswPosCreate(movie, movieSize, kTimeObjects, 19);
    if (!table) return 0;
    t->baseX = utlSswPosGetX(table, 0);
    t->baseY = utlSswPosGetY(table, 0);
    for (uint32_t i = 0; i < 19; ++i) {
        t->positions[i][0] = int16_t(utlSswPosGetX(table, i) - t->baseX);
        t->positions[i][1] = int16_t(utlSswPosGetY(table, i) - t->baseY);
    }
    utlSswPosDelete(table);
    t->group = group;
    t->z = uint16_t(z);
    for (int f = 0; f < 6; ++f) {
        const int first = kTimeFirst[f];
        t->shown[f] = ClockField(f);
        // The gap between a field's first two objects sets the pitch for all its cells, so the
        // third and fourth year objects are not consulted.
        int spacing = t->positions[first + 1][0] - t->positions[first][0];
        utlValueDrawCreateNumber(&t->fields[f], font, kTimeCells[f], t->baseX + t->positions[first][0],
                                 t->baseY + t->positions[first][1], z, spacing, t->shown[f], kVdZeros);
    }
    // The array is full length because utlValueDrawSetChars copies kValueDrawCells codes, though
    // five are shown.
    const int8_t marks[kValueDrawCells] = {10, 11, 12, 13, 13};
    int16_t offsets[5][2];
    for (int i = 0; i < 5; ++i) offsets[i][0] = t->positions[14 + i][0], offsets[i][1] = t->positions[14 + i][1];
    utlValueDrawCreate(&t->frame, font, 5, t->baseX, t->baseY, z, offsets, marks, kVdZeros);
    return 1;
}

void utlValueDrawTimeEntry(ValueDrawTime* t) {
    for (auto& f : t->fields) utlValueDrawEntry(&f, t->group);
    utlValueDrawEntry(&t->frame, t->group);
}

void utlValueDrawTimeUpdate(ValueDrawTime* t) {
    // From the second upwards: a field that did not change leaves the larger ones alone.
    for (int f = 5; f >= 0; --f) {
        uint16_t v = ClockField(f);
        // From 12:59:59 to 13:00:00 the second, minute and hour are redrawn, and the unchanged day
        // ends the loop.
        if (v == t->shown[f]) return;
        t->shown[f] = v;
        utlValueDrawSetValue(&t->fields[f], v, kVdZeros);
    }
}

void utlValueDrawTimeDelete(ValueDrawTime* t) {
    for (auto& f : t->fields) utlValueDrawDelete(&f);
    utlValueDrawDelete(&t->frame);
}
