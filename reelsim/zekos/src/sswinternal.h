// The ssw player's records, shared by its loader and timeline, its action
// interpreter and its renderer. Positions in the movie are byte offsets into
// its data, so every read can be bounded by the data's size.
#pragma once
#include <cstddef>
#include <cstdint>

#include "zekos/src/pspsswplayer.h"

constexpr uint16_t kSswNone = 0xFFFF;

enum : uint16_t {
    kObjStopped = 0x0001,
    kObjHidden = 0x0002,
    kObjClipLayer = 0x0004,
    kObjRecords = 0x0008,
    kObjInSeek = 0x0010,
    kObjGotoSeek = 0x0020,
    kObjGotoReplay = 0x0040,
    kObjGotoLast = 0x0080,
    kObjLoaded = 0x0100,
    kObjPlaced = 0x0200,
    kObjCacheValid = 0x0800,
    kObjProgramSet = 0x1000,
    kObjEnded = 0x2000,
    kObjInUse = 0x8000,
};

enum : uint8_t {
    kDictTexture = 2,
    kDictPrimitives = 3,
    kDictMorph = 4,
    kDictSprite = 5,
    kDictSound = 6,
    kDictFont = 7,
    kDictFont2 = 8,
    kDictText = 9,
    kDictJpeg = 10,
    kDictButton = 11,
};

struct SswObject {
    uint16_t parent, child, prev, next;  // pool indexes, kSswNone for none
    uint16_t flags;
    uint16_t character;
    uint16_t created;
    uint16_t depth;
    uint32_t name;  // offset of the instance name in the data, 0 for none
    float matrix[9];
    float cx[8];
    float worldMatrix[9];
    float worldCx[8];
    uint32_t first, last;  // render records
    uint16_t lastTag;
    uint16_t frame;
    uint32_t label;   // current frame label (offset), 0 for none
    uint32_t reader;  // next tag of its timeline
    uint32_t clip;    // CLIPACTIONS (offset), 0 for none
};

struct SswDictEntry {
    uint8_t kind;
    uint8_t unused;
    uint16_t count;   // frames of a sprite, records of a primitives character
    uint32_t data;    // first tag of a sprite, first record of primitives
    uint32_t labels;  // FrameLabelTable data, 0 for none
    uint32_t index;   // FrameIndex data, 0 for none
};

struct SswCommand {
    uint8_t kind;  // 2 command
    const char* command;
    const char* argument;
};

struct SswQueued {
    SswObject* object;
    uint16_t tag;
    uint32_t reader;
    uint32_t end;
};

// Action values. Types: 0 string, 1 number, 3 undefined, 5 comparison, 10..16
// parts of a function entry, 14 object, 15 variable name, 17 _global, and 19 an
// integer handed back by a variable callback.
enum : int32_t {
    kValString = 0,
    kValNumber = 1,
    kValUndefined = 3,
    kValBool = 5,
    kValFuncCode = 10,
    kValFuncAddress = 11,
    kValFuncBits = 12,
    kValObject = 14,
    kValName = 15,
    kValFuncName = 16,
    kValGlobal = 17,
    kValInteger = 19,
};
struct ActionValue {
    int32_t type;
    union {
        float f;
        int32_t i;
        uint32_t u;
        const char* s;
        SswObject* o;
    };
};

constexpr int kVariableCells = 512;
struct SswVarTable {
    ActionValue* cells;
    uint32_t used;
    uint32_t capacity;
};
struct SswActionMemory {
    uint32_t bytesUsed;
    SswVarTable table;
    ActionValue store[kVariableCells];
};

struct SswMovie {
    uint32_t pass;
    uint8_t version;
    uint16_t frameCount;
    uint16_t frameRate;
    int16_t width, height;
    uint32_t textureCount;
    uint32_t textureArea;
    uint32_t fileLength;
    uint32_t dictionarySize, objectCount, recordPoolSize, maxPrimitives, maxVertices;
    uint32_t commandCount;
    SswCommand commands[8];
    SswQueued queue[64];
    uint32_t head, tail;
    SswActionMemory* actions;
    uint32_t keys;
    int32_t countdown;
    int32_t stackDepth;
    float stack[8][17];
    uint8_t *arenaBase, *arenaNext, *arenaEnd;
    SswDictEntry* dict;
    uint32_t lastDefined;
    uint8_t* records;
    uint32_t recordsUsed, recordSearch, listLast;
    SswObject* objects;
    uint32_t objectsUsed, objectSearch;
    SswObject* root;
    uint32_t treeChanges;  // objects inserted, removed or renamed, for lookups kept by callers
    bool unplaced;         // an object was unplaced since the last sweep of the whole tree
    bool renderDirty;      // something drawn changed since the last render (see sswTouch)
    bool renderOk;         // the last render succeeded
    bool clipEvents;       // the next update has clip actions to run or program-set fields to clear
    SswVariableCallback callback;
    const uint8_t* data;
    uint32_t dataSize;
    SswMovie* self;
    uint32_t blockSize;
    void* owner;
    // Changes whenever the render records or their list may have changed: a
    // draw buffer filled from the same generation holds the same primitives.
    uint32_t drawGeneration;
};

// What a draw buffer was last filled from, kept in the movie block's spare
// bytes after its pools (see SswKeptDraws).
struct SswKeptDraw {
    uint32_t generation;  // 0: nothing kept
    uint32_t fill;
    uint32_t depth;
    uint32_t extraFlags;
};
// The two buffers' records, or null when the block has no room for them.
inline SswKeptDraw* SswKeptDraws(SswMovie* m) {
    return m->arenaEnd - m->arenaNext >= ptrdiff_t(2 * sizeof(SswKeptDraw))
               ? reinterpret_cast<SswKeptDraw*>(m->arenaNext)
               : nullptr;
}

// A bounded reader over the movie's bytes, bits most significant first.
struct SswReader {
    const uint8_t* base;
    uint32_t pos;
    uint32_t end;
    int bit;  // bits used of base[pos] (0 = aligned)
    uint8_t cur;
    bool bad;

    void Align() {
        if (bit) bit = 0, ++pos;
    }
    // Most significant bit first, as many as the current byte holds at a time
    // (placements read matrices every frame).
    uint32_t Bits(int n) {
        uint32_t v = 0;
        while (n > 0) {
            if (bit == 0) {
                if (pos >= end) {
                    bad = true;
                    return 0;
                }
                cur = base[pos];
            }
            const int take = n < 8 - bit ? n : 8 - bit;
            v = (v << take) | ((uint32_t(cur) >> (8 - bit - take)) & ((1u << take) - 1));
            n -= take;
            bit += take;
            if (bit == 8) bit = 0, ++pos;
        }
        return v;
    }
    int32_t SBits(int n) {
        uint32_t v = Bits(n);
        if (n > 0 && n < 32 && (v & (1u << (n - 1)))) v |= ~0u << n;
        return int32_t(v);
    }
    bool Need(uint32_t n) {
        Align();
        if (bad || n > end - pos || pos > end) return bad = true, false;
        return true;
    }
    uint8_t U8() { return Need(1) ? base[pos++] : 0; }
    uint16_t U16() {
        if (!Need(2)) return 0;
        uint16_t v = uint16_t(base[pos] | base[pos + 1] << 8);
        pos += 2;
        return v;
    }
    uint32_t U32() {
        if (!Need(4)) return 0;
        uint32_t v = uint32_t(base[pos]) | uint32_t(base[pos + 1]) << 8 | uint32_t(base[pos + 2]) << 16 |
                     uint32_t(base[pos + 3]) << 24;
        pos += 4;
        return v;
    }
    // A zero-ended string: its offset, or 0 when it runs past the end.
    uint32_t String() {
        Align();
        uint32_t at = pos;
        while (pos < end && base[pos]) ++pos;
        if (pos >= end) return bad = true, 0;
        ++pos;
        return at;
    }
};

// Screen and texture coordinates of the draw buffers. A movie's transforms
// can make a coordinate NaN: it draws at 0 (NaN passes every clamp, and its
// conversion to an integer is undefined). Half away from zero; inside the
// clamps a conversion truncates as floor and trunc would (every vertex of
// every movie frame comes through here).
inline int sswRound16(float v) {
    if (v != v) return 0;
    const float a = (v < 0 ? -v : v) + 0.5f;
    if (a >= 32768.0f) return v < 0 ? -32768 : 32767;
    const int r = int(a);
    return v < 0 ? -r : r;
}
inline uint16_t sswTex16(float v) {
    if (v != v) return 0;
    const float a = v + 0.5f;
    if (a < 1.0f) return 0;
    return a >= 65535.0f ? 65535 : uint16_t(int32_t(a));
}

inline SswReader SswReaderAt(const SswMovie* m, uint32_t pos) {
    return SswReader{m->data, pos, m->dataSize, 0, 0, pos > m->dataSize};
}
inline const char* SswText(const SswMovie* m, uint32_t offset) {
    return offset ? reinterpret_cast<const char*>(m->data + offset) : nullptr;
}
inline SswObject* SswObj(SswMovie* m, uint16_t index) { return index == kSswNone ? nullptr : &m->objects[index]; }
inline uint16_t SswIndex(const SswMovie* m, const SswObject* o) {
    return o ? uint16_t(o - m->objects) : kSswNone;
}

// Before or after a change to o: a change shows in the next render only when
// o is in the tree drawn (placed, shown and defined up to the root).
inline void sswTouch(SswMovie* m, const SswObject* o) {
    if (m->renderDirty) return;
    for (const SswObject* a = o; a; a = a->parent == kSswNone ? nullptr : &m->objects[a->parent]) {
        if (a == m->root) {
            m->renderDirty = true;
            return;
        }
        if (!(a->flags & kObjPlaced) || (a->flags & kObjHidden) || a->character == 0) return;
    }
}

// Reads a tag header: code and where its data begins and ends.
bool sswReadTagHeader(const SswMovie* m, uint32_t pos, uint16_t* code, uint32_t* dataStart, uint32_t* dataEnd);
void sswReadMatrix(SswReader& r, float out[9]);
void sswReadCxform(SswReader& r, float out[8], bool withAlpha, bool alphaAdd);
void sswIdentity(float matrix[9], float cx[8]);

// Timeline and objects.
int sswStepObject(SswMovie* m, SswObject* o);
void sswRemoveObject(SswMovie* m, SswObject* o);
int sswGotoFrame1(SswMovie* m, SswObject* o, int target);
uint32_t sswFirstTag(const SswMovie* m, const SswObject* o);
// The last indexed frame not after target and where its tags begin (frame 1 and
// the first tag without an index).
int sswIndexedFrame(const SswMovie* m, const SswObject* o, int target, uint32_t* position);

// Actions.
void sswActionMemoryInit(SswMovie* m);
int sswRunQueuedAction(SswMovie* m, SswObject* o, uint16_t tag, uint32_t reader, uint32_t end);
int sswRunClipEvent(SswMovie* m, SswObject* o, uint32_t reader, uint32_t size, uint32_t events);

// Rendering: records are freed with their object.
void sswFreeRecords(SswMovie* m, SswObject* o);
void sswInitRecords(SswMovie* m);
