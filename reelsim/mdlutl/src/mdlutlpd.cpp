/*
 * Gives the play diary's modes their shared sums, report texts, movie anchors and name sprites. A
 * name sprite comes about in one of two ways: pdFaceName holds a node of the shared text cache,
 * while pdOwnText keeps text and texture in a node the caller owns. The PdFaceNames functions
 * build on the first. Setting a name takes the nodes, and each draw or report then places the
 * sprites afresh from the jump menu. A PdFaceNames has to start zeroed, because its node pointers
 * are read on the first set.
 */
#include "mdlutl/src/mdlutlpd.h"

#include <cstring>

#include "mdlutl/src/mdlutlpdjump.h"
#include "mdlutl/src/utlpopup.h"
#include "zekos/src/osfont.h"
#include "zekos/src/oswstr.h"
#include "zekutl/src/utlsswpos.h"
#include "zekutl/src/utlvaluedraw.h"

const uint16_t* pdDefaultName() {
    static uint16_t name[kNameMaxChars + 1];
    // The static buffer starts zeroed, so an empty first unit means the conversion has not run
    // yet; later calls return the same buffer.
    if (!name[0]) osUtf8ToWstr(name, "名称未設定", kNameMaxChars);
    return name;
}

NameEntry* pdAddDefaultName(PdataStore* store) {
    return utlNameTblAdd(&store->names, pdDefaultName(), nullptr, kNameFlagDefault);
}

// The result is in tenths: 3 bonuses in 1000 games give 10000 / 3 = 3333, shown as 333.3. The
// product is taken in 64 bits because games * 10 can pass the 32-bit range. The first test also
// keeps a zero count away from the division.
int32_t pdBonusRatio(int32_t count, int32_t games) {
    if (count <= 0 || count > games) return 0;
    return int32_t(int64_t(games) * 10 / count);
}

int pdResult(int64_t collected, int64_t investment) {
    if (collected > investment) return 0;
    return collected < investment ? 1 : 2;
}

// The division drops the fraction: 2 winning days out of 3 give 66.
uint32_t pdWinRate(uint32_t winDays, uint32_t playDays) { return playDays ? winDays * 100 / playDays : 0; }

std::string pdFaceText(const ValueDraw* displays, int count) {
    static const char kGlyph[] = "0123456789-+/,Y";
    std::string text;
    for (int i = 0; i < count; ++i) {
        if (i) text += ' ';
        int8_t codes[kValueDrawCells] = {};
        const int n = utlValueDrawVisible(&displays[i], codes);
        if (n == 0) text += '_';
        // The cell codes index kGlyph: 0 to 9 are the digits, 10 minus, 11 plus, 12 the slash, 13
        // the comma and 14 the yen mark.
        for (int c = 0; c < n; ++c) text += codes[c] >= 0 && codes[c] <= 14 ? kGlyph[codes[c]] : '?';
    }
    return text;
}

bool pdFaceAnchors(const void* movie, uint32_t movieSize, int16_t (*anchors)[2]) {
    static const char* const kAnchors[] = {"wa_01", "wa_02"};
    static const SswPosGroup kGroup = {kAnchors, 2, 0};
    SswPosGroupOut out[1] = {};
    int16_t(*positions)[2] = movie ? utlSswPosLoadGroups(out, movie, movieSize, &kGroup, 1) : nullptr;
    if (!positions) return false;
    // A point counts as missing only when both coordinates hold the missing values. The loaded
    // positions are freed whether or not both points are there.
    bool found = true;
    for (int i = 0; i < 2; ++i)
        found = found && !(positions[i][0] == kSswPosMissingX && positions[i][1] == kSswPosMissingY);
    if (found) std::memcpy(anchors, positions, sizeof(int16_t[2][2]));
    utlSswPosFreeGroups(positions);
    return found;
}

void pdFaceRatio(ValueDraw* d, uint32_t count, uint32_t games, int x, int y, int pitch) {
    int16_t offsets[6][2] = {};
    // Cells stand side by side on one row: a pitch of 8 gives offsets 0, 8, 16, 24, 32 and 40.
    for (int c = 0; c < 6; ++c) offsets[c][0] = int16_t(c * pitch);
    utlValueDrawSetCells(d, 6);
    utlValueDrawSetRatio(d, pdBonusRatio(int32_t(count), int32_t(games)), x, y, 0x2000, offsets);
}

// The caller must replace its pointer with the result, since the old node is released even when
// null comes back. For an empty text the sprite is left as it was, so a null node also means it is
// not to be drawn.
TextCacheNode* pdFaceName(Os2dSprite* sprite, TextCacheNode* node, const uint16_t* text, int width, int height, int x,
                          int y, int z) {
    if (node) utlStrRelease(node);
    if (!text || !text[0]) return nullptr;
    node = utlStrFind(sprite, text, width, height);
    if (!node) node = utlStrCreate(sprite, text, width, height);
    sprite->x = int16_t(x), sprite->y = int16_t(y), sprite->z = uint16_t(z);
    return node;
}

TextCacheNode* pdOwnText(Os2dSprite* sprite, TextCacheNode* own, const uint16_t* text, int width, int height, int x,
                         int y, int z) {
    if (!own) return nullptr;
    if (!text || !text[0]) {
        pdOwnTextFree(own);
        return nullptr;
    }
    int length = 0;
    while (length < 13 && text[length] == own->text[length] && text[length]) ++length;
    // At most 13 units are kept, so texts that agree in their first 13 count as the same. With
    // "ABC" kept and "AB" given, the loop stops at 2, where "C" differs from the terminator, and
    // the texture is made again. A missing texture also forces a new try.
    const bool same = own->texture && own->text[length] == (length < 13 ? text[length] : 0);
    if (!same) {
        pdOwnTextFree(own);
        for (length = 0; text[length] && length < 13; ++length) own->text[length] = text[length];
        own->text[length] = 0;
        own->texture = osFontCreateText(own->text, length, 256, 32, 256, 32, -1, -1);
    }
    if (sprite && own->texture) {
        osFontSetSprite(own->texture, sprite);
        // The size held after osFontSetSprite is scaled by eighteenths: 18 keeps it, and 9 turns a
        // width of 256 into 128.
        sprite->width = int16_t(sprite->width * width / 18);
        sprite->height = int16_t(sprite->height * height / 18);
        sprite->colour.rgba[3] = 255;
        sprite->x = int16_t(x), sprite->y = int16_t(y), sprite->z = uint16_t(z);
    }
    return own->texture ? own : nullptr;
}

// Frees only the texture; the node itself stays with the caller. Clearing the text keeps it in
// step with the missing texture.
void pdOwnTextFree(TextCacheNode* own) {
    if (!own) return;
    osFontDeleteText(own->texture);
    own->texture = nullptr;
    own->text[0] = 0;
}

namespace {
constexpr int kNameSizes[2] = {10, 14};

// At the jump menu's points as they are now.
void Place(PdFaceNames* n) {
    const int x = pdJumpOriginX(), y = pdJumpOriginY();
    n->sprites[0].x = int16_t(x), n->sprites[0].y = int16_t(y);
    n->sprites[1].x = int16_t(x + pdJumpOffsetX()), n->sprites[1].y = int16_t(y + pdJumpOffsetY());
}
}  // namespace

void pdFaceNamesSet(PdFaceNames* n, const uint16_t* name) {
    for (int i = 0; i < 2; ++i) {
        // A slot without a node gets its sprite initialised; one that holds a node keeps its
        // sprite set up. The position passed next is a placeholder until Place runs.
        if (!n->nodes[i]) os2dInitPrim(&n->sprites[i], 2);
        n->nodes[i] = pdFaceName(&n->sprites[i], n->nodes[i], name, kNameSizes[i], kNameSizes[i], kSswPosMissingX,
                                 kSswPosMissingY, 0x2000);
        for (uint8_t& c : n->sprites[i].colour.rgba) c = 255;
    }
}

void pdFaceNamesDraw(PdFaceNames* n, Os2dGroup* group) {
    if (n->hidden) return;
    Place(n);
    for (int i = 0; i < 2; ++i)
        if (n->nodes[i]) os2dEntryPrim(group, &n->sprites[i]);
}

// Setting no name releases both nodes and leaves them null, so a second call releases nothing.
void pdFaceNamesFree(PdFaceNames* n) { pdFaceNamesSet(n, nullptr); }

std::string pdFaceNamesText(PdFaceNames* n) {
    if (n->hidden) return "";
    Place(n);
    std::string out;
    for (int i = 0; i < 2; ++i) {
        if (!n->nodes[i]) continue;
        // The separator depends on what is already written, so the first name present gets " = "
        // even if it is the second slot.
        out += (out.empty() ? " = " : " / ") + pdAscii(n->nodes[i]->text, 14) + "@" + std::to_string(n->sprites[i].x) +
               "," + std::to_string(n->sprites[i].y);
    }
    return out;
}

std::string pdAscii(const uint16_t* text, int max) {
    std::string out;
    for (int i = 0; text && i < max && text[i]; ++i) out += text[i] < 128 ? char(text[i]) : '?';
    return out;
}
