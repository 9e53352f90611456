// The play diary's shared view state and the helpers its modes share.
#pragma once
#include <cstdint>
#include <string>

#include "mdlutl/src/utlpdata.h"
#include "zekos/src/os2d.h"

struct Os2dGroup;
struct FileEntry;
struct ValueDraw;
struct Os2dSprite;
struct TextCacheNode;

struct PdDate {
    uint16_t year;
    uint8_t month;
    uint8_t day;
};

// The part of the view every mode reads and writes.
struct PdView {
    NameEntry* shop;        // parlour filter, null for all parlours
    int32_t dayEntryCount;  // entries of the last month, day or year selected
    int32_t hasEntries;
    int32_t modified;
    int32_t refresh;
    int32_t popupDone;
    int32_t origin;
    int32_t focusCalendar;
    int32_t topType;
    PdDate selDate;
    PdDate today;
    Os2dGroup* const* groups;    // the module's nine draw groups
    const FileEntry* resources;  // the module's 24 resources by id
};

constexpr int kPdDefaultRate = 50;

// Adds the default parlour "名称未設定" to an empty store's name table.
NameEntry* pdAddDefaultName(PdataStore* store);
// The default parlour's name text.
const uint16_t* pdDefaultName();

// Entry date fields (year stored minus 2005).
inline int pdEntryYear(uint32_t date) { return int(date & 15) + 2005; }
inline int pdEntryMonth(uint32_t date) { return int(date >> 4 & 15); }
inline int pdEntryDay(uint32_t date) { return int(date >> 8 & 31); }

// One in N for a bonus count over games, in tenths; 0 unless 0 < count <= games.
int32_t pdBonusRatio(int32_t count, int32_t games);
// 0 won, 1 lost, 2 even.
int pdResult(int64_t collected, int64_t investment);
// Win rate in percent; 0 without play days.
uint32_t pdWinRate(uint32_t winDays, uint32_t playDays);
// What a face draws, display by display, for the run's report lines: the
// glyphs as text ("-" minus or dash, "+", "/" one in N, "," a thousands
// separator, "Y" the yen mark) and "_" for a display that shows nothing.
std::string pdFaceText(const ValueDraw* displays, int count);
// A face movie's grid anchors "wa_01" and "wa_02" into `anchors`; false (and
// `anchors` untouched) when the movie is null or lacks either.
bool pdFaceAnchors(const void* movie, uint32_t movieSize, int16_t (*anchors)[2]);
// One in N of a bonus count (six cells, `pitch` apart) with its row at (x, y):
// the display moves its own origin by the digits it leaves out.
void pdFaceRatio(ValueDraw* display, uint32_t count, uint32_t games, int x, int y, int pitch);
// A name sprite through the text cache: releases `node`, then (for a
// non-empty text) finds or makes the text at `width` x `height` and places
// the sprite at (x, y, z); the node now held, null for none.
TextCacheNode* pdFaceName(Os2dSprite* sprite, TextCacheNode* node, const uint16_t* text, int width, int height, int x,
                          int y, int z);
// The same with a text of the caller's own, outside the cache: `own` keeps
// the text and its 256 x 32 texture (made again only for another text);
// returns `own`, or null (texture freed) for an empty text.
TextCacheNode* pdOwnText(Os2dSprite* sprite, TextCacheNode* own, const uint16_t* text, int width, int height, int x,
                         int y, int z);
void pdOwnTextFree(TextCacheNode* own);

// ASCII of a wide text for the report lines (others as '?'), at most `max` units.
std::string pdAscii(const uint16_t* text, int max = 128);

// The filtered parlour's name drawn twice on the month, year and period
// screens: size 10 at the jump menu's origin, size 14 at origin + offset,
// white. The positions follow the jump menu when drawn.
struct PdFaceNames {
    Os2dSprite sprites[2];
    TextCacheNode* nodes[2];
    int32_t hidden;  // set by the screen's "title-off": the names stay set, undrawn
};
// `name` null or empty clears the names.
void pdFaceNamesSet(PdFaceNames* names, const uint16_t* name);
void pdFaceNamesDraw(PdFaceNames* names, Os2dGroup* group);
void pdFaceNamesFree(PdFaceNames* names);
// " = <name>@x,y / <name>@x,y" while names are set and not hidden (placed as
// drawn now), else "".
std::string pdFaceNamesText(PdFaceNames* names);
