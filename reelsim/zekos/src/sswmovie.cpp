// ssw movies: the format reader, the object pool and the timelines.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/bytes/Bytes.h"
#include "zekos/src/sswinternal.h"

namespace {

// Loads an ssw movie into one block of memory given by the caller and plays its timelines.
// sswMovieLoad checks the header, carves the pools out of the block and walks the tags once to
// fill the dictionary. After that, each sswMovieUpdate that is due runs clip events, steps the
// tree of objects from the root through ReadTags and runs the action blocks this queued. Objects
// refer to each other by 16-bit pool indexes and to the movie by byte offsets, so the movie's data
// must stay in place while it plays. Removal has two stages: tags only unplace an object, and a
// later sweep frees it unless it was placed again first.
constexpr uint32_t kHeaderMin = 21;
constexpr uint16_t kMarker = 275;
// Create refuses an object that would lie more than 64 levels below the root. This also bounds the
// recursion of the functions that walk the tree, such as sswStepObject, ClipEvents and
// sswRemoveObject.
constexpr int kMaxNesting = 64;

// Holds the pointer and not a copy, so what is stored here must outlive its readers; the texts in
// this code are literals. Each thread sees its own last problem.
thread_local const char* g_lastProblem = "";

// Returns false so that a bool function can fail in one statement; others put it before a comma
// and give their own value, as in "return SswmovieFail(...), -1".
bool SswmovieFail(const char* what) {
    std::printf("ssw: %s\n", what);
    g_lastProblem = what;
    return false;
}

// HeaderProblem fills this as it reads, so after a failure only part of it is set.
struct Header {
    uint8_t version;
    uint32_t fileLength;
    int16_t width, height;
    uint16_t rate, frames;
    uint32_t info;  // MovieInfo offset
    uint32_t tags;
    uint16_t textures;
    uint32_t dictionary, objects, pool, prims, verts;
};

// What is wrong with the header, or null.
const char* HeaderProblem(const uint8_t* d, uint32_t size, Header* h) {
    // The size is tested before any byte is read: the signature, the version and FileLength take
    // the first 8 bytes.
    if (!d || size < 8 || d[0] != 'W' || d[1] != 'S' || d[2] != 'S') return "no WSS signature";
    h->version = d[3];
    h->fileLength = ReadU32LE(d + 4);
    if (h->fileLength < kHeaderMin) return "a FileLength below 21";
    // A movie part longer than the file is a file cut short: its tags would be missing.
    if (h->fileLength > size) return "a FileLength past the file's end (cut short?)";
    SswReader r{d, 8, size, 0, 0, false};
    int n = int(r.Bits(5));
    // The bounds come as x0, x1, y0, y1, each n bits wide, in units of 20 to a pixel: x0 = 0 and
    // x1 = 9600 give a width of 480. The subtraction is done in 64 bits so that it cannot
    // overflow.
    int32_t x0 = r.SBits(n), x1 = r.SBits(n), y0 = r.SBits(n), y1 = r.SBits(n);
    h->width = int16_t((int64_t(x1) - x0) / 20);
    h->height = int16_t((int64_t(y1) - y0) / 20);
    // The rate is stored with its fraction in the low byte, which is dropped: 0x0C00 gives 12.
    h->rate = uint16_t(r.U16() >> 8);
    h->frames = r.U16();
    h->info = r.pos;
    // The reader's bad flag stays set once a read fails, so this one test covers all the reads
    // above. The 36 bytes are the MovieInfo record read below, with the first tag right behind it.
    if (r.bad || size - r.pos < 36) return "a header cut short";
    const uint8_t* i = d + r.pos;
    if (ReadU16LE(i) != kMarker) return "a MovieInfo marker other than 275";
    h->textures = ReadU16LE(i + 2);
    h->dictionary = ReadU32LE(i + 8);
    h->objects = ReadU32LE(i + 12);
    h->pool = ReadU32LE(i + 16);
    h->prims = ReadU32LE(i + 20);
    h->verts = ReadU32LE(i + 24);
    h->tags = r.pos + 36;
    // Pools beyond these could not be addressed by the 16-bit indexes.
    if (h->dictionary < 1 || h->dictionary > 0x10000 || h->objects < 1 || h->objects >= kSswNone ||
        h->pool > 0x100000)
        return "pool sizes out of range";
    // Each texture block is at least its 16-byte header.
    const uint64_t area = (uint64_t(h->fileLength) + 3) & ~uint64_t(3);
    // Textures start at the file length rounded up to 4. A length of 1001 puts them at 1004, and
    // two textures then need a size of at least 1036.
    if (h->textures > 0 && area + 16ull * h->textures > size) return "a texture area shorter than its texture count";
    return nullptr;
}

// Notes the problem without printing it, so sswMovieSize can probe data quietly while sswMovieLoad
// prints the reason itself.
bool ReadHeader(const uint8_t* d, uint32_t size, Header* h) {
    const char* problem = HeaderProblem(d, size, h);
    if (problem) g_lastProblem = problem;
    return problem == nullptr;
}

// Arena blocks keep the alignment of the host's widest field (pointers in the action memory).
uint64_t Round16(uint64_t v) { return (v + 15) & ~uint64_t(15); }

// Hands out the next part of the block; parts are not given back singly. The memory is already
// zero from the memset in sswMovieLoad. A request that would use up the block to its last byte is
// refused, so a block must be larger than the sum of its parts.
void* Take(SswMovie* m, uint64_t bytes) {
    uint64_t n = Round16(bytes);
    if (n >= uint64_t(m->arenaEnd - m->arenaNext)) return nullptr;
    void* p = m->arenaNext;
    m->arenaNext += n;
    return p;
}

// Registers a definition; the first one of an id wins. -1 fails the load.
int SswmovieDefine(SswMovie* m, uint16_t id, uint8_t kind, uint16_t count, uint32_t data) {
    if (id >= m->dictionarySize) return SswmovieFail("character id beyond the dictionary"), -1;
    // Id 0 is the main timeline, entered by sswMovieLoad. The results 0 (nothing entered) and 1
    // (entered) tell DefineTag whether a sprite's tables belong to this definition.
    if (id == 0 || m->dict[id].kind) return 0;
    m->dict[id] = SswDictEntry{kind, 0, count, data, 0, 0};
    m->lastDefined = id;
    return 1;
}

int DefinePass(SswMovie* m, uint16_t owner, uint32_t pos, int depth);

// One define-pass tag; -1 fails.
int DefineTag(SswMovie* m, uint16_t owner, uint16_t code, uint32_t start, uint32_t end, int depth) {
    // The reader ends with the tag, so a short tag fails or reads zeros instead of taking bytes
    // from the next one.
    SswReader r{m->data, start, end, 0, 0, false};
    switch (code) {
    case 6: case 21: case 35: return SswmovieDefine(m, r.U16(), kDictJpeg, 0, 0) < 0 ? -1 : 0;
    case 7: case 34: case 37: return SswmovieDefine(m, r.U16(), kDictButton, 0, 0) < 0 ? -1 : 0;
    case 10: return SswmovieDefine(m, r.U16(), kDictFont, 0, 0) < 0 ? -1 : 0;
    case 11: case 33: return SswmovieDefine(m, r.U16(), kDictText, 0, 0) < 0 ? -1 : 0;
    case 14: return SswmovieDefine(m, r.U16(), kDictSound, 0, 0) < 0 ? -1 : 0;
    case 20: case 36: return SswmovieDefine(m, r.U16(), kDictTexture, r.U16(), 0) < 0 ? -1 : 0;
    case 46: return SswmovieDefine(m, r.U16(), kDictMorph, 0, 0) < 0 ? -1 : 0;
    case 48: return SswmovieDefine(m, r.U16(), kDictFont2, 0, 0) < 0 ? -1 : 0;
    case 79: {
        uint16_t id = r.U16(), count = r.U16();
        r.U8();
        if (r.bad) return SswmovieFail("short primitives tag"), -1;
        // The records stay in the movie's data and the dictionary keeps the offset of the first,
        // so all of them must lie inside the tag: a count of 3 needs 48 bytes after the 5 read
        // above.
        if (uint64_t(count) * 16 > end - r.pos) return SswmovieFail("primitive records beyond their tag"), -1;
        return SswmovieDefine(m, id, kDictPrimitives, count, r.pos) < 0 ? -1 : 0;
    }
    case 39: {
        uint16_t id = r.U16(), frames = r.U16();
        // Two bytes are passed over so that r.pos is the sprite's first tag, which becomes its
        // data offset.
        r.U16();
        if (r.bad) return SswmovieFail("short sprite tag"), -1;
        int d = SswmovieDefine(m, id, kDictSprite, frames, r.pos);
        if (d < 0) return -1;
        // DefinePass and DefineTag call each other once per level of nesting; this bounds that
        // recursion. The main timeline is walked at depth 0.
        if (depth >= 16) return SswmovieFail("sprites nested too deeply"), -1;
        // The sprite's own stream is walked for its definitions (a redefinition's too: its
        // tags are checked either way).
        return DefinePass(m, d > 0 ? id : kSswNone, r.pos, depth + 1) < 0 ? -1 : 0;
    }
    case 82: case 83:
        // The first table of each kind wins. The owner is kSswNone inside a definition that was
        // not entered, so its tables cannot replace those of the sprite that holds the id.
        if (owner != kSswNone && !(code == 82 ? m->dict[owner].labels : m->dict[owner].index))
            (code == 82 ? m->dict[owner].labels : m->dict[owner].index) = start;
        return 0;
    default: return 0;
    }
}

// Walks one stream up to its End tag. After a nested sprite the outer walk goes on at the end of
// the sprite's tag, whatever the inner walk read.
int DefinePass(SswMovie* m, uint16_t owner, uint32_t pos, int depth) {
    for (;;) {
        uint16_t code;
        uint32_t start, end;
        if (!sswReadTagHeader(m, pos, &code, &start, &end)) return SswmovieFail("tag beyond the data"), -1;
        if (code >= 84) return SswmovieFail("invalid tag code"), -1;
        if (code == 0) return 0;
        if (DefineTag(m, owner, code, start, end, depth) < 0) return -1;
        pos = end;
    }
}

// Insert lets no two siblings share a depth, so the first match is the only one. The match may be
// an object that was unplaced but not yet swept, which is how a placement gets it back.
SswObject* Child(SswMovie* m, SswObject* parent, uint16_t depth) {
    for (SswObject* c = SswObj(m, parent->child); c; c = SswObj(m, c->next))
        if (c->depth == depth) return c;
    return nullptr;
}

// Searches the pool in a circle from the slot after the last one taken: with 4 slots and a start
// of 3 it tries 3, 0, 1, 2. The object comes back zeroed and unlinked, so the caller must Insert
// it or give the slot back as Create does.
SswObject* TakeObject(SswMovie* m) {
    for (uint32_t i = 0; i < m->objectCount; ++i) {
        uint32_t n = (m->objectSearch + i) % m->objectCount;
        SswObject* o = &m->objects[n];
        if (o->flags & kObjInUse) continue;
        std::memset(static_cast<void*>(o), 0, sizeof *o);
        o->flags = kObjInUse;
        // Zero is a valid pool index, so the cleared links have to be set to none.
        o->parent = o->child = o->prev = o->next = kSswNone;
        m->objectSearch = (n + 1) % m->objectCount;
        ++m->objectsUsed;
        return o;
    }
    SswmovieFail("no free object slot");
    return nullptr;
}

// Keeps the siblings in rising order of depth. An occupied depth fails before any link has been
// changed.
bool Insert(SswMovie* m, SswObject* parent, SswObject* o) {
    SswObject* before = nullptr;
    for (SswObject* c = SswObj(m, parent->child); c; c = SswObj(m, c->next)) {
        if (c->depth == o->depth) return SswmovieFail("depth already occupied");
        if (c->depth > o->depth) break;
        before = c;
    }
    o->parent = SswIndex(m, parent);
    o->prev = SswIndex(m, before);
    // Takes over the old successor before before->next or the parent's child is pointed at o;
    // after that it could no longer be found.
    o->next = before ? before->next : parent->child;
    if (SswObject* n = SswObj(m, o->next)) n->prev = SswIndex(m, o);
    if (before)
        before->next = SswIndex(m, o);
    else
        parent->child = SswIndex(m, o);
    ++m->treeChanges;
    return true;
}

// Finds or makes the object for character c at depth d; null fails the step.
SswObject* Create(SswMovie* m, SswObject* p, uint16_t c, uint16_t d, uint16_t f, bool move) {
    SswObject* old = Child(m, p, d);
    // An object of the same character is kept, with its own frame and children, when it was
    // created no later than this placement's frame. After a jump back, a placement at frame 5
    // keeps an object created at 5 but replaces one created at 10.
    if (old && old->character == c && old->created <= f) {
        // A kept object starts from the identity again, so a placement without a matrix does not
        // inherit the last one. Fields set by the program are left alone.
        if (!(old->flags & kObjProgramSet)) sswIdentity(old->matrix, old->cx);
        return old;
    }
    float matrix[9], cx[8];
    sswIdentity(matrix, cx);
    if (old) {
        // The transform is copied out before the removal because TakeObject may hand out the same
        // slot again and zero it.
        if (move) std::memcpy(matrix, old->matrix, sizeof matrix), std::memcpy(cx, old->cx, sizeof cx);
        sswRemoveObject(m, old);
    }
    if (c >= m->dictionarySize) return SswmovieFail("placed character beyond the dictionary"), nullptr;
    // A sprite that places itself would nest without end: the tree stops at 64 levels.
    int levels = 0;
    // Counts p and its ancestors and gives up at 65, so a full chain fails without being walked
    // further than needed.
    for (SswObject* a = p; a && levels <= kMaxNesting; a = SswObj(m, a->parent)) ++levels;
    if (levels > kMaxNesting) return SswmovieFail("objects nested too deeply"), nullptr;
    SswObject* o = TakeObject(m);
    if (!o) return nullptr;
    o->character = c;
    o->created = f;
    o->depth = d;
    std::memcpy(o->matrix, matrix, sizeof matrix);
    std::memcpy(o->cx, cx, sizeof cx);
    // The sprite's frame is still 0 here; sswStepObject raises it to 1 before it reads the first
    // tag.
    if (m->dict[c].kind == kDictSprite) o->reader = m->dict[c].data;
    if (!Insert(m, p, o)) {
        o->flags = 0;
        --m->objectsUsed;
        return nullptr;
    }
    return o;
}

// Carries out a placement, tag 26 or 80. The fields are packed one after the other with no
// lengths, so each one flagged has to be read in this order even if its value is not used.
bool Place(SswMovie* m, SswObject* p, uint16_t code, uint32_t start, uint32_t end) {
    SswReader r{m->data, start, end, 0, 0, false};
    uint8_t flags = r.U8();
    uint16_t depth = r.U16();
    // Tag 80 brings its own frame number and tag 26 takes the timeline's current one. Create
    // compares it with the frame in which an existing object was created.
    uint16_t frame = code == 80 ? r.U16() : p->frame;
    bool hasChar = flags & 0x02;
    uint16_t character = hasChar ? r.U16() : 0;
    if (r.bad) return SswmovieFail("short placement");
    SswObject* o = hasChar ? Create(m, p, character, depth, frame, flags & 0x01) : Child(m, p, depth);
    // Create has already reported its own failure; only a move to an empty depth needs a message
    // here.
    if (!o) return hasChar ? false : SswmovieFail("placement without an object");
    // Saves an object unplaced earlier in this step from the coming sweep. It must also come
    // before the sswTouch below, which ignores unplaced objects.
    o->flags |= kObjPlaced;
    // Read into locals so that the reader moves past them even when the object's fields are held
    // by the program.
    float matrix[9], cx[8];  // each read whole when its flag is set
    bool setM = false, setC = false;
    if (flags & 0x04) sswReadMatrix(r, matrix), setM = true;
    if (flags & 0x08) sswReadCxform(r, cx, true, code == 26), setC = true;
    if (flags & 0x10) r.U16();
    if (flags & 0x20) {
        const uint32_t name = r.String();
        // Names are compared by offset and not by text. The count tells callers that lookups they
        // kept may be stale.
        if (name != o->name) ++m->treeChanges;
        o->name = name;
    }
    if (flags & 0x40) {
        r.U16();
        o->flags |= kObjClipLayer;
    }
    uint32_t clip = 0;
    if (flags & 0x80) {
        if (code == 80) {
            uint32_t off = r.U32();
            // The offset counts from the parent timeline's first tag. The sum is made in 64 bits
            // so that it cannot wrap, and one beyond the data means no clip actions.
            uint64_t at = uint64_t(sswFirstTag(m, p)) + off;
            clip = at < m->dataSize ? uint32_t(at) : 0;
        } else {
            r.Align();
            clip = r.pos;
        }
    }
    if (r.bad) return SswmovieFail("short placement");
    if (!(o->flags & kObjProgramSet)) {
        if (setM) std::memcpy(o->matrix, matrix, sizeof matrix);
        if (setC) std::memcpy(o->cx, cx, sizeof cx);
    }
    // A clip layer's alpha is fixed at 0.05, with nothing added, whatever the placement or the
    // program set.
    if (o->flags & kObjClipLayer) o->cx[3] = 0.05f, o->cx[7] = 0;
    o->flags &= ~kObjCacheValid;
    o->clip = m->version >= 5 ? clip : 0;
    if (o->clip) m->clipEvents = true;
    sswTouch(m, o);
    return true;
}

// Takes o off the timeline but leaves it linked, so that a placement before the next sweep can
// keep it. The touch comes first because sswTouch stops at an object without kObjPlaced. Clearing
// kObjLoaded makes clip actions start over with event 0x80 if it is placed again.
void Unplace(SswMovie* m, SswObject* o) {
    sswTouch(m, o);
    m->unplaced = true;
    o->flags &= ~(kObjPlaced | kObjProgramSet | kObjLoaded);
    o->clip = 0;
}

// An empty depth is no error.
bool RemoveAt(SswMovie* m, SswObject* p, uint16_t depth) {
    if (SswObject* o = Child(m, p, depth)) Unplace(m, o);
    return true;
}

// Frees the objects that were not placed again, each with its whole subtree, and looks deeper only
// in the sprites that stay. The next sibling is fetched first because a removal releases the slot.
void FreeUnplaced(SswMovie* m, SswObject* p) {
    for (SswObject* c = SswObj(m, p->child); c;) {
        SswObject* next = SswObj(m, c->next);
        if (!(c->flags & kObjPlaced))
            sswRemoveObject(m, c);
        else if (m->dict[c->character].kind == kDictSprite)
            FreeUnplaced(m, c);
        c = next;
    }
}

enum ReadResult { kShowFrame, kStopped, kSeekEnd, kFailed };

ReadResult ReadTags(SswMovie* m, SswObject* o, uint32_t& pos, bool seek);

// A ring of 64 that holds at most 63 blocks, since head equal to tail means empty. When it is full
// the entry just written lies in the unused slot and the tail does not move, so it does not count.
bool SswmovieQueue(SswMovie* m, SswObject* o, uint16_t code, uint32_t start, uint32_t end) {
    m->queue[m->tail] = SswQueued{o, code, start, end};
    uint32_t next = (m->tail + 1) % 64;
    if (next == m->head) return SswmovieFail("action queue full");
    m->tail = next;
    return true;
}

// Reads tags of o's timeline (or of a SeekBlock) from pos.
ReadResult ReadTags(SswMovie* m, SswObject* o, uint32_t& pos, bool seek) {
    for (;;) {
        uint16_t code;
        uint32_t start, end;
        const uint32_t tagAt = pos;
        if (!sswReadTagHeader(m, pos, &code, &start, &end)) return SswmovieFail("tag beyond the data"), kFailed;
        if (code >= 84) return SswmovieFail("invalid tag code"), kFailed;
        o->lastTag = code;
        // For a timeline pos is the object's own reader, so the next step goes on after the last
        // tag read. Only an End tag moves it elsewhere.
        pos = end;
        switch (code) {
        case 0:
            // The End of a seek block closes just that block and leaves the timeline's state
            // alone.
            if (seek) return kSeekEnd;
            o->flags |= kObjEnded;
            // The frame was raised before reading, so a timeline of one frame meets its End as
            // frame 2. It goes back to frame 1 and stops instead of looping. The same test stops a
            // timeline that comes to a second End within one step, as its frame is then 1.
            if (o->frame < 3) {
                o->frame = 1;
                o->flags |= kObjStopped;
                pos = tagAt;  // stays at its End
                return kStopped;
            }
            // A longer timeline starts over within the same step and builds frame 1 at once.
            o->frame = 1;
            pos = sswFirstTag(m, o);
            sswTouch(m, o);
            // The children lose only kObjPlaced: those placed again while the first frame is read
            // can be kept with their state, and the rest go in the sweep. Unlike Unplace, this
            // keeps what the program set and the clip actions.
            for (SswObject* c = SswObj(m, o->child); c; c = SswObj(m, c->next)) c->flags &= ~kObjPlaced;
            m->unplaced = true;
            break;
        case 1: return kShowFrame;
        case 5: {
            SswReader r{m->data, start, end, 0, 0, false};
            // Tag 5 has a character id before the depth, which is passed over; tag 28 has the
            // depth alone.
            r.U16();
            uint16_t d = r.U16();
            if (r.bad) return SswmovieFail("short remove"), kFailed;
            RemoveAt(m, o, d);
            break;
        }
        case 28: {
            SswReader r{m->data, start, end, 0, 0, false};
            uint16_t d = r.U16();
            if (r.bad) return SswmovieFail("short remove"), kFailed;
            RemoveAt(m, o, d);
            break;
        }
        case 12:
            // Actions are queued and not run here, so they see the frame complete. sswGotoFrame1
            // relies on this to drop the blocks of the frames it passes through.
            if (!SswmovieQueue(m, o, code, start, end)) return kFailed;
            break;
        case 26: case 80:
            if (!Place(m, o, code, start, end)) return kFailed;
            break;
        case 43: {
            SswReader r{m->data, start, end, 0, 0, false};
            o->label = r.String();
            break;
        }
        case 81:
            // Blocks nested in a running block are passed over.
            if ((o->flags & kObjGotoSeek) && !(o->flags & kObjInSeek)) {
                // The block gets a position of its own so that the timeline's reader stays behind
                // the block's tag.
                uint32_t inner = start;
                o->flags |= kObjInSeek;
                ReadResult rr = ReadTags(m, o, inner, true);
                o->flags &= ~kObjInSeek;
                if (rr == kFailed) return kFailed;
            }
            break;
        default: break;
        }
        if (o->flags & kObjStopped) return kStopped;
    }
}

// The clip actions of o for this frame.
int RunClipActions(SswMovie* m, SswObject* o) {
    SswReader r = SswReaderAt(m, o->clip);
    bool wide = m->version >= 6;
    // The leading fields are passed over; what counts is the flags of each record that follows.
    // Event flags take 4 bytes from version 6 and 2 before.
    r.U16();
    if (wide) r.U32(); else r.U16();
    for (int guard = 0; guard < 4096; ++guard) {
        uint8_t b[4] = {0, 0, 0, 0};
        for (int i = 0; i < (wide ? 4 : 2); ++i) b[i] = r.U8();
        if (r.bad) return SswmovieFail("short clip actions"), -1;
        // Reverses the bits of a byte, so 0x01 becomes 0x80 and 0x03 becomes 0xC0.
        auto rev = [](uint8_t v) {
            uint8_t o = 0;
            for (int i = 0; i < 8; ++i) o = uint8_t(o | (((v >> i) & 1) << (7 - i)));
            return uint32_t(o);
        };
        uint32_t events = (rev(b[0]) | rev(b[1]) << 8 | rev(b[2]) << 16) & 0x00E0FFFF;
        // The end of the list is judged by the raw bytes. A record whose events are all masked out
        // is passed over by its size instead.
        if (!b[0] && !b[1] && !b[2] && !b[3]) break;
        uint32_t size = r.U32();
        if (r.bad || size > r.end - r.pos) return SswmovieFail("clip action beyond the data"), -1;
        uint32_t at = r.pos;
        r.pos += size;
        // The first pass after placement runs only event 0x80 and later passes run everything
        // else. A record with events 0x83 runs as 0x80 once and as 0x03 from then on.
        uint32_t counting = (o->flags & kObjLoaded) ? (events & ~0x80u) : (events & 0x80u);
        if (counting && sswRunClipEvent(m, o, at, size, counting) < 0) return -1;
    }
    // Set after the whole list, so every record of a pass sees the same state, and a pass that
    // failed is tried again as the first one.
    o->flags |= kObjLoaded;
    return 0;
}

// Visits the tree below p, parents before children. It ends the program's hold on each object, so
// placements in the step that follows apply again, and it marks the next update while clip actions
// remain.
int ClipEvents(SswMovie* m, SswObject* p) {
    for (SswObject* c = SswObj(m, p->child); c; c = SswObj(m, c->next)) {
        c->flags &= ~kObjProgramSet;
        // An unplaced object's children are not visited: the next update visits again.
        if (c->clip || (!(c->flags & kObjPlaced) && c->child != kSswNone)) m->clipEvents = true;
        if (c->clip && RunClipActions(m, c) < 0) return -1;
        if ((c->flags & kObjPlaced) && m->dict[c->character].kind == kDictSprite && ClipEvents(m, c) < 0) return -1;
    }
    return 0;
}

// Head and tail are read again on each turn, so blocks queued while one runs are run in the same
// call.
int RunQueue(SswMovie* m) {
    while (m->head != m->tail) {
        SswQueued& q = m->queue[m->head];
        // A failing block stays at the head: the movie waits on it.
        if (sswRunQueuedAction(m, q.object, q.tag, q.reader, q.end) < 0) return -1;
        m->head = (m->head + 1) % 64;
    }
    return 0;
}

// Bytes of the label or index table at `table`: (frame, label) or (frame, offset) pairs.
bool LookupLabel(const SswMovie* m, uint32_t table, const char* label, int* frame) {
    SswReader r = SswReaderAt(m, table);
    for (;;) {
        int f = r.U16();
        // Frames in the table count from 1, so a 0 ends it. *frame is written only on a match.
        if (r.bad || f < 1) return false;
        uint32_t s = r.String();
        if (r.bad) return false;
        if (std::strcmp(SswText(m, s), label) == 0) return *frame = f, true;
    }
}

// Clears the flag on o alone; its children keep theirs.
void InvalidateTree(SswObject* o) { o->flags &= ~kObjCacheValid; }

// The translation cells of the matrix, in units of 20 to a pixel.
float& Tx(SswObject* o) { return o->matrix[2]; }
float& Ty(SswObject* o) { return o->matrix[5]; }

// A field the program set holds against the timeline's placements until the
// next update's clip events (the root's for good: they do not visit it).
void ProgramSet(SswMovie* m, SswObject* o) {
    o->flags |= kObjProgramSet;
    if (m && o != m->root) m->clipEvents = true;
}

// The hold is taken even when the value is unchanged, or a placement could replace it in the next
// step. Only a real change marks the render.
void SetField(SswMovie* m, SswObject* o, float& field, float v) {
    ProgramSet(m, o);
    if (field != v) {
        field = v;
        InvalidateTree(o);
        if (m) sswTouch(m, o);
    }
}

}  // namespace

bool sswReadTagHeader(const SswMovie* m, uint32_t pos, uint16_t* code, uint32_t* start, uint32_t* end) {
    uint32_t limit = m->dataSize;
    if (pos > limit || limit - pos < 2) return false;
    // The header's upper 10 bits are the code and the lower 6 the length: 0x0685 is code 26 with 5
    // bytes. A length of 63 means that the real one follows in 32 bits.
    uint16_t w = ReadU16LE(m->data + pos);
    *code = uint16_t(w >> 6);
    uint32_t len = w & 63;
    pos += 2;
    if (len == 63) {
        if (limit - pos < 4) return false;
        len = ReadU32LE(m->data + pos);
        pos += 4;
    }
    // Lengths are compared with what is left and not added to pos first, so a huge one cannot wrap
    // around. *end is then within the data and is where the next tag begins.
    if (len > limit - pos) return false;
    *start = pos;
    *end = pos + len;
    return true;
}

// In cx the first four values multiply and the last four are added, with alpha at 3 and 7.
void sswIdentity(float matrix[9], float cx[8]) {
    const float id[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::memcpy(matrix, id, sizeof id);
    const float c[8] = {1, 1, 1, 1, 0, 0, 0, 0};
    std::memcpy(cx, c, sizeof c);
}

namespace {

// Matrices read lately, keyed by their bytes: a playing movie places the same
// objects from the same tags frame after frame, and the same bytes always
// give the same matrix (whichever movie or buffer they are in).
struct MatrixMemo {
    uint8_t length;  // bytes of the encoding; 0: empty
    // Room for the longest encoding: two optional pairs of 68 bits and a translation of 67 make
    // 203 bits, or 26 bytes.
    uint8_t bytes[32];
    float matrix[9];
};
thread_local MatrixMemo t_matrixMemo[256];

// The product wraps at 32 bits and its top 8 bits pick one of the 256 slots. Positions that share
// a slot only replace each other, since the bytes decide whether an entry fits.
MatrixMemo& MemoFor(uint32_t pos) { return t_matrixMemo[(pos * 2654435761u) >> 24]; }

}  // namespace

void sswReadMatrix(SswReader& r, float out[9]) {
    r.Align();
    const uint32_t start = r.pos;
    MatrixMemo& memo = MemoFor(start);
    if (memo.length && start <= r.end && memo.length <= r.end - start &&
        !std::memcmp(memo.bytes, r.base + start, memo.length)) {
        std::memcpy(out, memo.matrix, sizeof memo.matrix);
        // Leaves the reader where a full decode would: aligned, just behind the matrix.
        r.pos = start + memo.length;
        return;
    }
    float sx = 1, sy = 1, r0 = 0, r1 = 0;
    if (r.Bits(1)) {
        int n = int(r.Bits(5));
        // Scale and rotation have 16 fraction bits, so 98304 is 1.5. Without their flag they stay
        // at 1 and 0. The translation below has no fraction.
        sx = float(r.SBits(n)) / 65536.0f;
        sy = float(r.SBits(n)) / 65536.0f;
    }
    if (r.Bits(1)) {
        int n = int(r.Bits(5));
        r0 = float(r.SBits(n)) / 65536.0f;
        r1 = float(r.SBits(n)) / 65536.0f;
    }
    int n = int(r.Bits(5));
    float tx = float(r.SBits(n)), ty = float(r.SBits(n));
    const float m[9] = {sx, r1, tx, r0, sy, ty, 0, 0, 1};
    std::memcpy(out, m, sizeof m);
    r.Align();
    // Only a matrix read whole is remembered; after a failed read the missing values are zeros.
    if (!r.bad && r.pos - start <= sizeof memo.bytes) {
        memo.length = uint8_t(r.pos - start);
        std::memcpy(memo.bytes, r.base + start, memo.length);
        std::memcpy(memo.matrix, m, sizeof m);
    }
}

void sswReadCxform(SswReader& r, float out[8], bool withAlpha, bool alphaAdd) {
    r.Align();
    const float c[8] = {1, 1, 1, 1, 0, 0, 0, 0};
    std::memcpy(out, c, sizeof c);
    // The flag for the added values comes first, but the multipliers come first in the data. A
    // multiplier of 255 reads as 1.0, while added values keep their stored scale.
    bool add = r.Bits(1), mult = r.Bits(1);
    int n = int(r.Bits(4));
    if (mult)
        for (int i = 0; i < (withAlpha ? 4 : 3); ++i) out[i] = float(r.SBits(n)) / 255.0f;
    if (add)
        for (int i = 0; i < (alphaAdd ? 4 : 3); ++i) out[4 + i] = float(r.SBits(n));
    r.Align();
}

// Meaningful for sprites and for character 0, the main timeline, whose entries hold a tag offset
// in data.
uint32_t sswFirstTag(const SswMovie* m, const SswObject* o) { return m->dict[o->character].data; }

// Frees o and everything below it. The touch comes before the unlinking because sswTouch climbs
// through the parents. Each child unlinks itself, so the loop ends when none is left.
void sswRemoveObject(SswMovie* m, SswObject* o) {
    sswTouch(m, o);
    while (SswObject* c = SswObj(m, o->child)) sswRemoveObject(m, c);
    SswObject* p = SswObj(m, o->parent);
    if (SswObject* prev = SswObj(m, o->prev))
        prev->next = o->next;
    else if (p)
        p->child = o->next;
    if (SswObject* next = SswObj(m, o->next)) next->prev = o->prev;
    if (o->flags & kObjRecords) sswFreeRecords(m, o);
    // Returns the slot to the pool, so the records, known by a flag, have to be freed before this.
    o->flags = 0;
    --m->objectsUsed;
    ++m->treeChanges;
}

// Moves o on by one frame, then its child sprites. A sprite placed by this very step is stepped
// too and shows its first frame at once.
int sswStepObject(SswMovie* m, SswObject* o) {
    if (!(o->flags & kObjStopped)) {
        // Raised before the tags are read so that placements see the number of the frame being
        // built.
        ++o->frame;
        o->label = 0;
        o->flags &= ~kObjEnded;
        if (ReadTags(m, o, o->reader, false) == kFailed) return -1;
    }
    // While a goto replays frames the children wait; sswGotoFrame1 steps the new ones once at the
    // end.
    if (o->flags & kObjGotoReplay) return 0;
    for (SswObject* c = SswObj(m, o->child); c;) {
        SswObject* next = SswObj(m, c->next);
        // In that last step of a goto, children kept from before stay on their frame and only
        // those still at frame 0 are started.
        if (m->dict[c->character].kind == kDictSprite && (!(o->flags & kObjGotoLast) || c->frame == 0))
            if (sswStepObject(m, c) < 0) return -1;
        c = next;
    }
    return 0;
}

// The block is sized from this build's records, not from the console's fixed
// figures (a 2,388-byte movie record, 188-byte objects): with 64-bit pointers
// the records are larger, and a block of the fixed size would not hold them.
int32_t sswMovieSize(const void* data, uint32_t dataSize) {
    Header h;
    if (!ReadHeader(static_cast<const uint8_t*>(data), dataSize, &h)) return -1;
    // Must cover each Take in sswMovieLoad. The 32 bytes on top meet the spare room Take insists
    // on and are just enough for the two 16-byte records of SswKeptDraws.
    uint64_t n = Round16(sizeof(SswMovie)) + Round16(16ull * h.dictionary) +
                 Round16(uint64_t(sizeof(SswObject)) * h.objects) + Round16(16ull * (h.pool + 1)) +
                 Round16(sizeof(SswActionMemory)) + 32;
    return n > 0x7FFFFFFF ? -1 : int32_t(n);
}

// Builds the movie inside the given memory and returns that same address. Neither the data nor the
// memory is copied or owned, so the caller must keep both while the movie is used. Null means
// failure, with the reason in sswLastProblem.
SswMovie* sswMovieLoad(const void* data, uint32_t dataSize, void* memory, uint32_t size) {
    Header h;
    const auto* d = static_cast<const uint8_t*>(data);
    if (!memory || size < sizeof(SswMovie)) return nullptr;
    g_lastProblem = "";
    if (!ReadHeader(d, dataSize, &h)) return std::printf("ssw: not an ssw movie: %s\n", g_lastProblem), nullptr;
    auto* m = static_cast<SswMovie*>(memory);
    // The code below counts on the zeros: dictionary kind 0 is a free id, object flags 0 a free
    // slot, and a countdown of 0 makes the first update step.
    std::memset(memory, 0, size);
    m->arenaBase = m->arenaNext = static_cast<uint8_t*>(memory) + Round16(sizeof(SswMovie));
    m->arenaEnd = static_cast<uint8_t*>(memory) + size;
    m->data = d;
    m->dataSize = dataSize;
    m->self = m;
    m->blockSize = size;
    m->version = h.version;
    m->fileLength = h.fileLength;
    m->width = h.width;
    m->height = h.height;
    m->frameRate = h.rate;
    m->frameCount = h.frames;
    m->textureCount = h.textures;
    m->textureArea = uint32_t((uint64_t(h.fileLength) + 3) & ~uint64_t(3));
    m->dictionarySize = h.dictionary;
    m->objectCount = h.objects;
    m->recordPoolSize = h.pool + 1;  // entry 0 is the list's end
    m->maxPrimitives = h.prims;
    m->maxVertices = h.verts;
    m->actions = static_cast<SswActionMemory*>(Take(m, sizeof(SswActionMemory)));
    m->dict = static_cast<SswDictEntry*>(Take(m, 16ull * h.dictionary));
    m->records = static_cast<uint8_t*>(Take(m, 16ull * m->recordPoolSize));
    m->objects = static_cast<SswObject*>(Take(m, uint64_t(sizeof(SswObject)) * h.objects));
    if (!m->actions || !m->dict || !m->records || !m->objects) return SswmovieFail("movie memory too small"), nullptr;
    sswInitRecords(m);
    // The main timeline is entered as a sprite, so the root steps, loops and seeks through the
    // same code as any other sprite.
    m->dict[0] = SswDictEntry{kDictSprite, 0, h.frames, h.tags, 0, 0};
    // Cannot fail: the header check asks for at least one object and the pool is still empty.
    SswObject* root = TakeObject(m);
    root->character = 0;
    sswIdentity(root->matrix, root->cx);
    root->reader = h.tags;
    root->flags |= kObjPlaced;
    m->root = root;
    m->renderDirty = true;
    sswActionMemoryInit(m);
    m->head = m->tail = 0;
    // Comes last because it needs the dictionary with entry 0, which receives the main timeline's
    // own label and index tables.
    if (DefinePass(m, 0, h.tags, 0) < 0) return nullptr;
    m->pass = 1;
    return m;
}

void sswMovieRelease(SswMovie*) {}

const char* sswLastProblem() { return g_lastProblem; }
void sswNoteProblem(const char* what) { g_lastProblem = what ? what : ""; }

// Called once per display frame and returns -1 on failure. With a rate of 12 the countdown is set
// to 60 / 12 = 5, so four calls return early and the fifth steps.
int sswMovieUpdate(SswMovie* m) {
    if (!m) return -1;
    --m->countdown;
    // Emptied even on calls that do not step, so commands must be fetched before the next update.
    m->commandCount = 0;
    if (m->countdown >= 1) return 0;
    // Clip events clear what the program set and run the clip actions: with
    // neither there is nothing to visit the tree for. A pass marks the next
    // update again when it meets a clip or leaves a part of the tree unvisited.
    if (m->clipEvents) {
        // Cleared before the pass because the pass itself sets it again for the next update.
        m->clipEvents = false;
        if (ClipEvents(m, m->root) < 0) {
            m->clipEvents = true;
            return -1;
        }
    }
    // Runs what was left or queued since the last step before the new frame is read; the second
    // call runs what that frame queued.
    if (RunQueue(m) < 0) return -1;
    if (sswStepObject(m, m->root) < 0) return -1;
    if (RunQueue(m) < 0) return -1;
    // Most frames unplace nothing: the tree is swept only after one did.
    if (m->unplaced) {
        // Comes after the queue has run because queued blocks point at their objects.
        FreeUnplaced(m, m->root);
        m->unplaced = false;
    }
    // A full command list fails before the countdown is set, so the next call steps again and the
    // keys are kept.
    if (m->commandCount >= 8) return -1;
    // A rate of 0 steps every display frame.
    m->countdown = m->frameRate ? 60 / m->frameRate : 0;
    // Keys gather over the calls that did not step and are dropped once a step has seen them.
    m->keys = 0;
    return 0;
}

SswObject* sswGetRoot(SswMovie* m) { return m ? m->root : nullptr; }
uint32_t sswGetTreeChanges(const SswMovie* m) { return m ? m->treeChanges : 0; }

// Children come in rising order of depth and can include objects unplaced since the last sweep.
SswObject* sswGetFirstChild(SswMovie* m, SswObject* o) { return m && o ? SswObj(m, o->child) : nullptr; }
SswObject* sswGetNextSibling(SswMovie* m, SswObject* o) { return m && o ? SswObj(m, o->next) : nullptr; }
const char* sswGetName(SswMovie* m, SswObject* o) { return m && o && o->name ? SswText(m, o->name) : nullptr; }

// Looks at direct children only, and at the root's when parent is null. If a name occurs twice,
// the lowest depth wins.
SswObject* sswFindChild(SswMovie* m, SswObject* parent, const char* name) {
    if (!m || !name) return nullptr;
    if (!parent) parent = m->root;
    for (SswObject* c = SswObj(m, parent->child); c; c = SswObj(m, c->next))
        if (c->name && std::strcmp(SswText(m, c->name), name) == 0) return c;
    return nullptr;
}

SswObject* sswFindObject(SswMovie* m, SswObject* start, const char* path) {
    if (!m || !path) return nullptr;
    // Resolves one component per turn, as in "_root.menu.item". With a null start a name is looked
    // up under the root, but "_parent" finds nothing. An empty component, as in "menu..item",
    // fails.
    SswObject* cur = start;
    const char* p = path;
    for (;;) {
        const char* dot = std::strchr(p, '.');
        size_t len = dot ? size_t(dot - p) : std::strlen(p);
        // Components are kept in an 80-byte buffer: longer ones are refused.
        if (len == 0 || len >= 80) return nullptr;
        char part[80];
        std::memcpy(part, p, len);
        part[len] = 0;
        if (std::strcmp(part, "_root") == 0)
            cur = m->root;
        else if (std::strcmp(part, "_parent") == 0)
            cur = cur ? SswObj(m, cur->parent) : nullptr;
        else
            cur = sswFindChild(m, cur ? cur : m->root, part);
        if (!cur) return nullptr;
        if (!dot) return cur;
        p = dot + 1;
    }
}

int sswIndexedFrame(const SswMovie* m, const SswObject* o, int target, uint32_t* position) {
    int frame = 1;
    *position = sswFirstTag(m, o);
    if (uint32_t table = m->dict[o->character].index) {
        SswReader r = SswReaderAt(m, table);
        for (;;) {
            int f = r.U16();
            uint32_t off = r.U32();
            // The entries are taken to be in rising order, so the search ends at the first one
            // past target: with 1, 10 and 20 in the index, target 15 gives 10.
            if (r.bad || f == 0 || f > target) break;
            uint64_t pos = uint64_t(sswFirstTag(m, o)) + off;
            if (pos >= m->dataSize) break;
            frame = f, *position = uint32_t(pos);
        }
    }
    return frame;
}

// Goes to a frame counted from 1 and stops there. It plays the frames in between without their
// actions, from the nearest indexed frame if that is needed.
int sswGotoFrame1(SswMovie* m, SswObject* o, int target) {
    if (!m || !o || m->dict[o->character].kind != kDictSprite || target < 1 || target > 0xFFFF) return -1;
    if (o->frame == target) {
        o->flags |= kObjStopped;
        return 0;
    }
    uint32_t at;
    int fi = sswIndexedFrame(m, o, target, &at);
    // With an indexed frame at 10 and target 15, an object at 12 simply plays on, while one at 3
    // or 20 restarts from 10. The frame is set one lower because the step raises it before
    // reading.
    if (o->frame < fi || o->frame > target) {
        o->reader = at;
        o->frame = uint16_t(fi - 1);
        // What the replay does not place again is freed below.
        for (SswObject* c = SswObj(m, o->child); c; c = SswObj(m, c->next)) Unplace(m, c);
    }
    o->flags &= ~(kObjStopped | kObjProgramSet);
    o->flags |= kObjGotoReplay | kObjGotoSeek;
    uint32_t tail = m->tail;
    int result = 0;
    for (;;) {
        if (sswStepObject(m, o) < 0) {
            result = -1;
            break;
        }
        if (o->frame == target) break;
        // Drops the actions queued by a frame on the way. The target frame leaves the loop above
        // this line, so its own actions stay queued.
        m->tail = tail;
        // Meeting the End before the target means the timeline is too short; without this test a
        // looping one would be replayed forever.
        if ((o->flags & (kObjEnded | kObjStopped))) {
            SswmovieFail("goto beyond the timeline's end");
            result = -1;
            break;
        }
    }
    o->flags &= ~(kObjGotoReplay | kObjGotoSeek);
    o->flags |= kObjStopped;
    if (result < 0) return -1;
    FreeUnplaced(m, o);
    // The object is stopped by now, so this step reads none of its tags and only starts its new
    // children.
    o->flags |= kObjGotoLast;
    int r = sswStepObject(m, o);
    o->flags &= ~kObjGotoLast;
    return r;
}

// Frames count from 0 for callers and from 1 inside, as in sswGetCurrentFrame.
int sswGotoFrame(SswMovie* m, SswObject* o, int frame) { return sswGotoFrame1(m, o, frame + 1); }

int sswGotoLabel(SswMovie* m, SswObject* o, const char* label) {
    if (!m || !o || !label) return -1;
    int frame;
    uint32_t table = m->dict[o->character].labels;
    if (!table || !LookupLabel(m, table, label, &frame)) return SswmovieFail("unknown label"), -1;
    return sswGotoFrame(m, o, frame - 1);
}

void sswObjectPlay(SswMovie*, SswObject* o) {
    if (o) o->flags &= ~kObjStopped;
}
void sswObjectStop(SswMovie*, SswObject* o) {
    if (o) o->flags |= kObjStopped;
}
// An object not yet stepped reports 0, the same as one on its first frame.
int sswGetCurrentFrame(SswMovie*, SswObject* o, int* out) {
    if (!o || !out) return -1;
    *out = o->frame ? o->frame - 1 : 0;
    return 0;
}
void sswMovieSetVisible(SswMovie* m, SswObject* o, int visible) {
    if (!o) return;
    if (m) sswTouch(m, o);  // shown before
    if (visible)
        o->flags &= ~kObjHidden;
    else
        o->flags |= kObjHidden;
    InvalidateTree(o);
    if (m) sswTouch(m, o);  // or after
}
int sswIsVisible(SswMovie*, SswObject* o, int* out) {
    if (!o || !out) return -1;
    *out = (o->flags & kObjHidden) ? 0 : 1;
    return 0;
}

void sswSetX(SswMovie* m, SswObject* o, float v) {
    if (o) SetField(m, o, Tx(o), v * 20.0f);
}
void sswSetY(SswMovie* m, SswObject* o, float v) {
    if (o) SetField(m, o, Ty(o), v * 20.0f);
}
// Percent: 150 stores 1.5. Only the diagonal cell is replaced; the rotation cells stay.
void sswSetXScale(SswMovie* m, SswObject* o, float v) {
    if (o) SetField(m, o, o->matrix[0], v / 100.0f);
}
void sswSetYScale(SswMovie* m, SswObject* o, float v) {
    if (o) SetField(m, o, o->matrix[4], v / 100.0f);
}
void sswSetAlpha(SswMovie* m, SswObject* o, float v) {
    if (o) SetField(m, o, o->cx[3], v / 100.0f);
}
// Writes all four cells, so 90 degrees gives about 0, -1, 1, 0, and a scale set before is replaced
// by the cosine.
void sswSetRotation(SswMovie* m, SswObject* o, float v) {
    if (!o) return;
    float a = v * 3.14159265f / 180.0f;
    o->matrix[0] = o->matrix[4] = std::cos(a);
    o->matrix[1] = -std::sin(a);
    o->matrix[3] = std::sin(a);
    ProgramSet(m, o);
    InvalidateTree(o);
    if (m) sswTouch(m, o);
}
void sswGetX(SswMovie*, SswObject* o, float* v) {
    if (o && v) *v = Tx(o) / 20.0f;
}
void sswGetY(SswMovie*, SswObject* o, float* v) {
    if (o && v) *v = Ty(o) / 20.0f;
}
void sswGetXScale(SswMovie*, SswObject* o, float* v) {
    if (o && v) *v = o->matrix[0] * 100.0f;
}
void sswGetYScale(SswMovie*, SswObject* o, float* v) {
    if (o && v) *v = o->matrix[4] * 100.0f;
}
void sswGetAlpha(SswMovie*, SswObject* o, float* v) {
    if (o && v) *v = o->cx[3] * 100.0f;
}
// Works from the sine cell alone, so the result lies between -90 and 90: a rotation set to 120
// reads back as 60. The clamp keeps asin in its range when a scaled matrix holds more than 1.
void sswGetRotation(SswMovie*, SswObject* o, float* v) {
    if (!o || !v) return;
    float s = o->matrix[3];
    if (s > 1) s = 1;
    if (s < -1) s = -1;
    *v = s == 0 ? 0 : std::asin(s) * 180.0f / 3.14159265f;
}

bool sswIsKeyDown(SswMovie* m, int code) {
    if (!m || code < 0 || code >= 64) return false;
    uint32_t bit = 0;
    switch (code) {
    case 8: bit = kSswKeyBackspace; break;
    case 13: bit = kSswKeyEnter; break;
    case 37: bit = kSswKeyLeft; break;
    case 38: bit = kSswKeyUp; break;
    case 39: bit = kSswKeyRight; break;
    case 40: bit = kSswKeyDown; break;
    default:
        // The digits' bits follow one another: code 51, the digit 3, is the first bit shifted by
        // 3. Other codes leave bit at 0 and report not down.
        if (code >= 48 && code <= 57) bit = kSswKeyDigit0 << (code - 48);
    }
    return (m->keys & bit) != 0;
}

void sswMovieSetKey(SswMovie* m, uint32_t bits) {
    if (m) m->keys |= bits;
}
// Takes effect when the countdown is next set, after the coming step.
void sswSetFrameRate(SswMovie* m, int rate) {
    if (m) m->frameRate = uint16_t(rate);
}
// Keeps the two pointers and not the text, so the strings must last until the caller has read
// them.
int sswQueueCommand(SswMovie* m, const char* command, const char* argument) {
    if (!m || m->commandCount >= 8) return -1;
    m->commands[m->commandCount++] = SswCommand{2, command, argument};
    return 0;
}
void sswSetVariableCallback(SswMovie* m, SswVariableCallback cb) {
    if (m) m->callback = cb;
}
int sswGetCommandCount(const SswMovie* m) { return m ? int(m->commandCount) : 0; }
// On false the two outputs are left as they were.
bool sswGetCommand(const SswMovie* m, int n, const char** command, const char** argument) {
    if (!m || n < 0 || uint32_t(n) >= m->commandCount) return false;
    *command = m->commands[n].command;
    *argument = m->commands[n].argument;
    return true;
}
void sswSetOwner(SswMovie* m, void* owner) {
    if (m) m->owner = owner;
}
void* sswGetOwner(const SswMovie* m) { return m ? m->owner : nullptr; }
int sswMovieFrameRate(const SswMovie* m) { return m ? m->frameRate : 0; }
int sswObjectFlags(const SswObject* o) { return o ? o->flags : 0; }
const char* sswObjectName(const SswMovie* m, const SswObject* o) { return o ? SswText(m, o->name) : nullptr; }
