/*
 * Looks up named objects in a movie's display tree and hands back their coordinates as 16-bit
 * integers, with (480, 272) standing for an object that was not found. Movie data is loaded into
 * temporary memory, updated once, gathered into a list of named objects, matched against the
 * requested names and released before the caller gets its result. A movie that a screen plays is
 * searched in place instead, and its table keeps the movie pointer so that positions can be reread
 * while that movie lives. Tracking builds on the second path, group loading on the first.
 */
#include "zekutl/src/utlsswpos.h"

#include <cstring>

#include "zekos/src/osmem.h"
#include "zekos/src/pspsswplayer.h"
#include "zekutl/src/utlssw.h"

namespace {
constexpr uint32_t kCollectMax = 128;
constexpr int kDepthMax = 64;  // display trees stop at 64 levels

struct Collected {
    ListNode node;
    const char* name;
    SswObject* object;
    int16_t x, y;
};
struct Collection {
    List list;
    Collected items[kCollectMax];
    uint32_t used;
};

// The object's place in its parent, truncated towards zero.
void ReadXY(SswMovie* m, SswObject* o, int16_t* x, int16_t* y) {
    float fx = 0, fy = 0;
    sswGetX(m, o, &fx);
    sswGetY(m, o, &fy);
    *x = int16_t(int32_t(fx));
    *y = int16_t(int32_t(fy));
}

// Lists an object before its children and those before its next sibling, so list order is tree
// order. Once 128 names are stored, further ones are passed over.
void Collect(Collection* c, SswMovie* m, SswObject* o, int depth) {
    for (; o && depth < kDepthMax; o = sswGetNextSibling(m, o)) {
        const char* name = sswGetName(m, o);
        if (name && c->used < kCollectMax) {
            Collected& e = c->items[c->used++];
            osListInitNode(&e.node, osTag("USPS"), 1);
            // The pointer is kept, not the text, so the list has to be used up before the movie is
            // released.
            e.name = name;
            e.object = o;
            ReadXY(m, o, &e.x, &e.y);
            osListInsert(c->list.tail.prev, &e.node);
        }
        Collect(c, m, sswGetFirstChild(m, o), depth + 1);
    }
}

// The first collected object of the name, taken out so a second request gets the next.
void Take(Collection* c, const char* name, SswPosEntry* out) {
    for (ListNode* n = osListFirst(&c->list); osListIsData(n); n = n->next) {
        Collected* e = reinterpret_cast<Collected*>(n);
        if (std::strcmp(e->name, name) != 0) continue;
        *out = SswPosEntry{name, e->object, e->x, e->y};
        // With two objects of one name, the first request gets the earlier one, the second the
        // later, and a third is reported missing.
        osListRemove(n);
        return;
    }
    *out = SswPosEntry{nullptr, nullptr, kSswPosMissingX, kSswPosMissingY};
}

SswPosTable* NewTable(uint32_t count) {
    // Header and entries share one block, so a single osMemFree releases both.
    uint32_t bytes = uint32_t(sizeof(SswPosTable) + count * sizeof(SswPosEntry));
    auto* t = static_cast<SswPosTable*>(osMemAlloc(0, bytes, "utlsswpos", __LINE__));
    if (!t) return nullptr;
    std::memset(t, 0, bytes);
    t->count = count;
    t->entries = reinterpret_cast<SswPosEntry*>(t + 1);
    return t;
}

// Opens movie data for reading positions and collects its named objects.
bool OpenMovie(SswPosTable* t, const void* movie, uint32_t movieSize, Collection** collection) {
    int32_t size = sswMovieSize(movie, movieSize);
    if (size <= 0) return false;
    t->memory = osMemAllocTmp(0, uint32_t(size), "utlsswpos movie", __LINE__);
    if (!t->memory) return false;
    t->movie = sswMovieLoad(movie, movieSize, t->memory, uint32_t(size));
    auto* c = static_cast<Collection*>(osMemAllocTmp(0, sizeof(Collection), "utlsswpos names", __LINE__));
    // On failure the name list is freed here, while the movie and its memory stay in the table for
    // CloseMovie.
    if (!t->movie || !c) {
        if (c) osMemFree(0, c);
        return false;
    }
    sswMovieUpdate(t->movie);
    std::memset(c, 0, sizeof *c);
    osListInit(&c->list, osTag("USPS"));
    Collect(c, t->movie, sswGetRoot(t->movie), 0);
    *collection = c;
    return true;
}

// Also cleans up after an OpenMovie that stopped halfway. The movie is released before the memory
// it was loaded into. Clearing the movie pointer makes utlSswPosRefresh refuse the table from then
// on, as its object pointers then serve as found marks and nothing more.
void CloseMovie(SswPosTable* t, Collection* c) {
    if (c) osMemFree(0, c);
    if (t->movie) sswMovieRelease(t->movie);
    if (t->memory) osMemFree(0, t->memory);
    t->movie = nullptr;
    t->memory = nullptr;
}
}  // namespace

// A movie that cannot be opened still yields a table, with every entry missing. Null means no
// movie data, no names or no memory for the table.
SswPosTable* utlSswPosCreate(const void* movie, uint32_t movieSize, const char* const* names, uint32_t count) {
    if (!movie || count == 0) return nullptr;
    SswPosTable* t = NewTable(count);
    if (!t) return nullptr;
    Collection* c = nullptr;
    bool open = OpenMovie(t, movie, movieSize, &c);
    for (uint32_t i = 0; i < count; ++i) {
        if (open)
            Take(c, names[i], &t->entries[i]);
        else
            t->entries[i] = SswPosEntry{nullptr, nullptr, kSswPosMissingX, kSswPosMissingY};
    }
    CloseMovie(t, c);
    return t;
}

// Searches from the root for each name, so a repeated name does not move on to the next object as
// it does in utlSswPosCreate. The movie stays the screen's: memory is left null and deleting the
// table does not release it.
SswPosTable* utlSswPosCreateFromScreen(SswScreen* screen, const char* const* names, uint32_t count) {
    if (!screen || count == 0) return nullptr;
    SswPosTable* t = NewTable(count);
    if (!t) return nullptr;
    t->movie = screen->player.movie;
    for (uint32_t i = 0; i < count; ++i) {
        SswObject* o = t->movie ? sswFindObject(t->movie, sswGetRoot(t->movie), names[i]) : nullptr;
        t->entries[i] = SswPosEntry{o ? names[i] : nullptr, o, kSswPosMissingX, kSswPosMissingY};
        if (o) ReadXY(t->movie, o, &t->entries[i].x, &t->entries[i].y);
    }
    return t;
}

void utlSswPosDelete(SswPosTable* t) {
    if (t) osMemFree(0, t);
}

int16_t utlSswPosGetX(const SswPosTable* t, uint32_t n) {
    return t && n < t->count ? t->entries[n].x : kSswPosMissingX;
}
int16_t utlSswPosGetY(const SswPosTable* t, uint32_t n) {
    return t && n < t->count ? t->entries[n].y : kSswPosMissingY;
}
bool utlSswPosHasObject(const SswPosTable* t, uint32_t n) { return t && n < t->count && t->entries[n].object; }

bool utlSswPosRefresh(SswPosTable* t, uint32_t n) {
    if (!utlSswPosHasObject(t, n) || !t->movie) return false;
    ReadXY(t->movie, t->entries[n].object, &t->entries[n].x, &t->entries[n].y);
    return true;
}

// Reports how far the object names[0] has moved from where it was first seen, not from the
// previous call. First seen at (100, 50) and now at (130, 50), it gives callback(30, 0), and again
// on later calls while it stays there.
void utlSswPosTrack(SswScreen* screen, const char* const* names, uint32_t count, SswPosTracker* tr,
                    SswPosCallback callback) {
    SswPosTable* t = utlSswPosCreateFromScreen(screen, names, count);
    if (t && utlSswPosRefresh(t, 0)) {
        tr->x = t->entries[0].x;
        tr->y = t->entries[0].y;
        if (!tr->started) {
            tr->x0 = tr->x;
            tr->y0 = tr->y;
            tr->started = 1;
        }
    }
    utlSswPosDelete(t);
    // Once started, a call that does not find the object reuses the last position, so its offset
    // is reported again.
    if (!tr->started) return;
    int16_t dx = int16_t(tr->x - tr->x0), dy = int16_t(tr->y - tr->y0);
    if ((dx || dy) && callback) callback(dx, dy);
}

void utlSswPosTrackReset(SswPosTracker* tr) { std::memset(tr, 0, sizeof *tr); }

// Fills one flat array with the positions of all groups, in group order. The caller releases it
// with utlSswPosFreeGroups, after which the pointers in out are dead. On a null return out has not
// been touched.
int16_t (*utlSswPosLoadGroups(SswPosGroupOut* out, const void* movie, uint32_t movieSize, const SswPosGroup* groups,
                              uint32_t groupCount))[2] {
    uint32_t total = 0;
    for (uint32_t g = 0; g < groupCount; ++g) total += groups[g].count;
    if (total == 0) return nullptr;
    auto* positions = static_cast<int16_t(*)[2]>(osMemAllocTmp(0, total * 4, "utlsswpos positions", __LINE__));
    if (!positions) return nullptr;
    std::memset(positions, 0, total * 4);
    SswPosTable* t = NewTable(total);
    Collection* c = nullptr;
    bool open = t && OpenMovie(t, movie, movieSize, &c);
    uint32_t next = 0;
    for (uint32_t g = 0; g < groupCount; ++g) {
        // With counts 4 and 2 the second group starts at positions + 4. The slot, not the group's
        // index, picks the element of out, so out must reach the highest slot.
        out[groups[g].slot] = SswPosGroupOut{positions + next, groups[g].count};
        for (uint32_t i = 0; i < groups[g].count; ++i, ++next) {
            SswPosEntry e{nullptr, nullptr, kSswPosMissingX, kSswPosMissingY};
            // One collection serves all groups, so a name repeated in a later group takes the next
            // object of that name.
            if (open) Take(c, groups[g].names[i], &e);
            positions[next][0] = e.x;
            positions[next][1] = e.y;
        }
    }
    if (t) {
        CloseMovie(t, c);
        utlSswPosDelete(t);
    }
    return positions;
}

void utlSswPosFreeGroups(int16_t (*positions)[2]) {
    if (positions) osMemFree(0, positions);
}
