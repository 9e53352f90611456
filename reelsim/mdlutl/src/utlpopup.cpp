/*
 * Holds small services for the screens: a popup queue, sound cues, a cache of text textures and
 * two helpers for hall values. The queue runs one popup at a time and keeps one more waiting;
 * utlPopupUpdate has to be called repeatedly to drive it. The text cache counts the users of each
 * texture and keeps unused ones for reuse, so a caller tries utlStrFind, then utlStrCreate, and
 * ends with utlStrRelease. Queue and cache each live behind a global pointer that is null until
 * their init call succeeds.
 */
#include "mdlutl/src/utlpopup.h"

#include <cstring>
#include <initializer_list>

#include "mdlutl/src/utlhdata.h"
#include "zekos/src/osmem.h"
#include "zekos/src/ossnd.h"
#include "zekos/src/oswstr.h"

namespace {
struct PopupEntry {
    uint32_t id, a, b;
};
// An id of kPopupNone marks current or next as empty. While running is null, the function for
// current has yet to be looked up.
struct PopupService {
    PopupEntry current, next;
    const PopupRow* table;
    uint32_t rowCount;
    PopupFn running;
};
PopupService* g_popup = nullptr;

struct CueRow {
    uint32_t sound, kind;
};
const CueRow kCues[] = {{3, 2}, {1, 2}, {0, 2}, {0, 2}};
// Marks a row of kind 0 or 1 as silent; rows of kind 2 are not tested against it.
constexpr int kNoSound = 181;

// A node is in one list at a time: active while it has users, idle when it has none but keeps its
// texture, free before its first use. Nodes never return to free.
struct TextCache {
    List active, idle, free;
    TextCacheNode* pool;
    int count;
    uint16_t defaultSize, renderWidth, renderHeight;
};
TextCache* g_cache = nullptr;

TextCacheNode* AsText(ListNode* n) { return reinterpret_cast<TextCacheNode*>(n); }

// Appending at the end keeps idle in order of release, so its first node is the one unused for
// longest.
void MoveTo(List* list, TextCacheNode* node) {
    osListRemove(&node->node);
    osListInsert(list->tail.prev, &node->node);
}

// Scales the sprite's size from a base of 18, multiplying first so that little is lost to
// whole-number division: 100 wide at size 12 gives 1200 / 18 = 66. Without a sprite nothing is
// drawn, so a text can be cached ahead of use.
void PopupShow(Os2dSprite* sprite, TextCacheNode* node, int width, int height) {
    if (!sprite) return;
    osFontSetSprite(node->texture, sprite);
    sprite->width = int16_t(sprite->width * width / 18);
    sprite->height = int16_t(sprite->height * height / 18);
    sprite->colour.rgba[3] = 255;
}

TextCacheNode* FindIn(List* list, const uint16_t* text) {
    for (ListNode* n = osListFirst(list); osListIsData(n); n = n->next)
        if (osWstrCmp(AsText(n)->text, text) == 0) return AsText(n);
    return nullptr;
}
}  // namespace

// Replaces a running service. The table is kept by pointer, so it must outlive the service.
int utlPopupInit(const PopupRow* table, uint32_t rowCount) {
    utlPopupTerm();
    g_popup = static_cast<PopupService*>(osMemAlloc(0, sizeof(PopupService), "utlpopup", __LINE__));
    if (!g_popup) return 0;
    std::memset(g_popup, 0, sizeof *g_popup);
    g_popup->current.id = g_popup->next.id = kPopupNone;
    g_popup->table = table;
    g_popup->rowCount = rowCount;
    return 1;
}

void utlPopupTerm() {
    if (g_popup) osMemFree(0, g_popup);
    g_popup = nullptr;
}

// With one popup current and one waiting, a further request is dropped without notice.
void utlPopupQueue(uint32_t id, uint32_t a, uint32_t b) {
    if (!g_popup) return;
    if (g_popup->current.id == kPopupNone)
        g_popup->current = {id, a, b};
    else if (g_popup->next.id == kPopupNone)
        g_popup->next = {id, a, b};
}

// Returns 0 when there is no popup, otherwise 1, also on the call that ends one. A popup stays
// current as long as its function returns nonzero; the waiting one then moves up and first runs on
// the next call.
int utlPopupUpdate() {
    if (!g_popup || g_popup->current.id == kPopupNone) return 0;
    if (!g_popup->running) {
        // An id without a row ends at once.
        uint32_t id = g_popup->current.id;
        g_popup->running = id < g_popup->rowCount ? g_popup->table[id].fn : nullptr;
    }
    PopupEntry now = g_popup->current;
    if (g_popup->running && g_popup->running(now.a, now.b)) return 1;
    // Must be cleared, or the next popup would run with the function of the one that ended.
    g_popup->running = nullptr;
    g_popup->current = g_popup->next;
    g_popup->next.id = kPopupNone;
    return 1;
}

// Returns -1 for a cue out of range or without sound. Kind 2 returns the sound number itself, the
// other kinds what the play call returns.
int utlSoundCue(int n) {
    if (n < 0 || n >= int(sizeof kCues / sizeof kCues[0])) return -1;
    const CueRow& c = kCues[n];
    if (c.kind == 2) {
        osSndPlaySysSe(int(c.sound));
        return int(c.sound);
    }
    if (c.kind > 1 || c.sound == kNoSound) return -1;
    return c.kind == 0 ? osSndPlay(int(c.sound)) : osSndPlayParam(int(c.sound), 16);
}

void utlSoundStopAll() {
    osSndStopBgm();
    osSndStopSe();
}
// The numbers cross over here: utlSoundCue0 plays row 1 and utlSoundCue1 plays row 0.
void utlSoundCue0() { utlSoundCue(1); }
void utlSoundCue1() { utlSoundCue(0); }
void utlSoundCue2() { utlSoundCue(2); }
void utlSoundCue3() { utlSoundCue(3); }

// Ends an existing cache first, even when count is below 1 and no new one is made.
int utlStrInit(int count, uint16_t defaultSize, uint16_t renderWidth, uint16_t renderHeight) {
    utlStrTerm();
    if (count < 1) return 0;
    g_cache = static_cast<TextCache*>(osMemAlloc(0, sizeof(TextCache), "utlstr", __LINE__));
    if (!g_cache) return 0;
    std::memset(g_cache, 0, sizeof *g_cache);
    g_cache->pool =
        static_cast<TextCacheNode*>(osMemAlloc(0, uint32_t(count * sizeof(TextCacheNode)), "utlstr pool", __LINE__));
    // The half-built cache is undone, so a non-null g_cache means that its pool exists.
    if (!g_cache->pool) {
        osMemFree(0, g_cache);
        g_cache = nullptr;
        return 0;
    }
    std::memset(g_cache->pool, 0, size_t(count) * sizeof(TextCacheNode));
    uint32_t tag = osTag("USTR");
    osListInit(&g_cache->active, tag);
    osListInit(&g_cache->idle, tag);
    osListInit(&g_cache->free, tag);
    for (int i = 0; i < count; ++i) {
        osListInitNode(&g_cache->pool[i].node, tag, 1);
        osListInsert(g_cache->free.tail.prev, &g_cache->pool[i].node);
    }
    g_cache->count = count;
    g_cache->defaultSize = defaultSize;
    g_cache->renderWidth = renderWidth;
    g_cache->renderHeight = renderHeight;
    return 1;
}

int utlStrCapacity() { return g_cache ? g_cache->count : 0; }

void utlStrTerm() {
    if (!g_cache) return;
    // Nodes in the free list have never had a texture, so two lists are enough. Node pointers held
    // by callers end here too.
    for (List* l : {&g_cache->active, &g_cache->idle})
        for (ListNode* n = osListFirst(l); osListIsData(n); n = n->next) {
            osFontDeleteText(AsText(n)->texture);
            AsText(n)->texture = nullptr;
        }
    osMemFree(0, g_cache->pool);
    osMemFree(0, g_cache);
    g_cache = nullptr;
}

// Each hit counts as one more use and needs its own utlStrRelease. Null means that the text has to
// be made with utlStrCreate. A size of 0 or less stands for the default size.
TextCacheNode* utlStrFind(Os2dSprite* sprite, const uint16_t* text, int width, int height) {
    if (!g_cache || !text) return nullptr;
    if (width <= 0) width = g_cache->defaultSize;
    if (height <= 0) height = g_cache->defaultSize;
    if (TextCacheNode* n = FindIn(&g_cache->active, text)) {
        if (!n->texture) return nullptr;
        PopupShow(sprite, n, width, height);
        ++n->uses;
        return n;
    }
    TextCacheNode* n = FindIn(&g_cache->idle, text);
    if (!n || !n->texture) return nullptr;
    PopupShow(sprite, n, width, height);
    MoveTo(&g_cache->active, n);
    n->uses = 1;
    return n;
}

// Doesn't look for an existing copy of the text, so call utlStrFind first to avoid duplicates.
// Returns null when all nodes are in use.
TextCacheNode* utlStrCreate(Os2dSprite* sprite, const uint16_t* text, int width, int height) {
    if (!g_cache || !text) return nullptr;
    if (width <= 0) width = g_cache->defaultSize;
    if (height <= 0) height = g_cache->defaultSize;
    ListNode* n = osListFirst(&g_cache->free);
    // With no unused node left, the text idle for longest gives up its node and texture.
    if (!osListIsData(n)) n = osListFirst(&g_cache->idle);
    if (!osListIsData(n)) return nullptr;
    TextCacheNode* node = AsText(n);
    osFontDeleteText(node->texture);
    node->texture = nullptr;
    // Texts longer than the node holds are cut (13 characters and the end).
    int length = 0;
    for (; text[length] && length < 13; ++length) node->text[length] = text[length];
    node->text[length] = 0;
    node->texture = osFontCreateText(node->text, length, g_cache->renderWidth, g_cache->renderHeight,
                                     g_cache->renderWidth, g_cache->renderHeight, -1, -1);
    node->uses = 1;
    PopupShow(sprite, node, width, height);
    MoveTo(&g_cache->active, node);
    return node;
}

// Returns 1 only when the last use ends. After one create and one find the count is 2, so the
// first release returns 0 and the second 1. The texture is kept for a later find.
int utlStrRelease(TextCacheNode* node) {
    if (!node || !g_cache || node->uses == 0) return 0;
    if (--node->uses > 0) return 0;
    MoveTo(&g_cache->idle, node);
    return 1;
}

void utlStrReleaseAll() {
    if (!g_cache) return;
    while (osListIsData(osListFirst(&g_cache->active))) {
        TextCacheNode* n = AsText(osListFirst(&g_cache->active));
        // With the count at 0, a late utlStrRelease from an old holder has no effect.
        n->uses = 0;
        MoveTo(&g_cache->idle, n);
    }
}

ValueDraw* utlValueDrawAlong(ValueDrawAlong* along, const ValueLayout* layout, uint32_t depth, int font,
                             int32_t flags) {
    // The count is held to 1 to 20 and then to the cells a display has.
    int count = layout->count < 1 ? 1 : layout->count > 20 ? 20 : layout->count;
    int cells = count > kValueDrawCells ? kValueDrawCells : count;
    along->layout = layout;
    int16_t offsets[kValueDrawCells][2] = {};
    for (int i = 0; i < cells; ++i) {
        // Cell positions are passed relative to the first point: points at x 100 and 112 give
        // offsets 0 and 12.
        offsets[i][0] = int16_t(layout->points[i][0] - layout->points[0][0]);
        offsets[i][1] = int16_t(layout->points[i][1] - layout->points[0][1]);
    }
    return utlValueDrawCreate(&along->display, font, cells, layout->points[0][0], layout->points[0][1],
                              int(depth & 0xFFFF), offsets, nullptr, flags);
}

// Fills six values, so out needs room for them: the row's five default thresholds, then the last
// one plus 1 as the upper end.
void utlHallScaleRow(int row, uint32_t* out) {
    for (int e = 0; e < 5; ++e) out[e] = utlHdataDefaultThreshold(row, e);
    out[5] = out[4] + 1;
}
