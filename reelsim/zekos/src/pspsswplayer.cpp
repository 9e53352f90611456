// The ssw player: a movie with its memory, textures and two draw buffers, and
// the value bindings between program integers and movie variables.
#include "zekos/src/pspsswplayer.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "common/bytes/Bytes.h"
#include "zekos/src/gimpicture.h"
#include "zekos/src/osfile.h"
#include "zekos/src/osmem.h"
#include "zekos/src/sswinternal.h"

namespace {

constexpr uint32_t kMaxDrawBuffer = 24576;
constexpr uint32_t kTexMagic = 0x00584554;

// The player being stepped, set only around sswMovieUpdate. PlayerCallback receives the movie but
// not its player, and finds the bindings through this.
SswPlayer* g_current = nullptr;

// Kind 1 takes video memory, any other kind the heap. Free must be given the same kind, which is
// why the player keeps it in memoryKind.
void* Alloc(uint32_t kind, uint32_t size, const char* tag) {
    return kind == 1 ? osVramAlloc(size) : osMemAllocAlign(0, size, 16, tag, __LINE__);
}
void Free(uint32_t kind, void* p) {
    if (!p) return;
    if (kind == 1)
        osVramFree(p);
    else
        osMemFree(0, p);
}

int BitsPerTexel(uint32_t format) {
    switch (format) {
    case 0: case 1: case 2: return 16;
    case 3: return 32;
    case 4: return 4;
    case 5: return 8;
    default: return -1;
    }
}

// Extra draw-buffer bytes for textures larger than one unit of 8192 16-bit words. A 256 by 256
// texture at 8 bits is 32768 words or 4 units, which adds 8 * (44 * 2 + 16 * 18) = 3008 bytes. An
// unknown format, an empty image or more than 16 units makes the whole allowance 0, not just that
// texture's share.
uint32_t TextureAllowance(const SswPlayer* p) {
    uint32_t total = 0;
    for (uint32_t i = 0; i < p->textureCount; ++i) {
        const Os2dTexture& t = p->textures[i];
        if (!t.image) continue;
        int bits = BitsPerTexel(t.pixelFormat);
        if (bits < 0) return 0;
        uint64_t units = (uint64_t(t.width) * t.height * uint32_t(bits) / 16 + 8191) / 8192;
        if (units == 0 || units > 16) return 0;
        uint32_t prims = 0, verts = 0;
        if (units >= 2 && units <= 4) prims = 2, verts = 18;
        else if (units >= 5 && units <= 9) prims = 2, verts = 34;
        else if (units >= 10) prims = 2, verts = 54;
        total += 8 * (44 * prims + 16 * verts);
    }
    return total;
}

// The binding applied to one typed value: program to movie or movie to program.
void Apply(SswValueBinding* b, SswTypedValue* v) {
    // Even modes send the program's integer to the movie as a float, which is exact only up to
    // 2^24 in size; modes 1 and 3 bring the movie's value back.
    if (b->mode == 0 || b->mode == 2 || b->mode == 4) {
        v->type = 2;
        v->value.f = float(*b->value);
    } else if (b->mode == 1 || b->mode == 3) {
        // Converting an out-of-range float to an integer is undefined, so the ends are clamped:
        // 3.9 gives 3, 3e9 gives 2147483647, and NaN fails each comparison and gives 0.
        if (v->type == 2)
            *b->value = int32_t(std::trunc(v->value.f) >= 2147483520.0f    ? 2147483647
                                : std::trunc(v->value.f) <= -2147483648.0f ? -2147483647 - 1
                                : v->value.f == v->value.f                 ? int32_t(v->value.f)
                                                                           : 0);
        else if (v->type == 1)
            *b->value = v->value.i;
        else
            return;  // a string stays where it is
    } else {
        return;
    }
    // Modes 2 and 3 work once and then switch off as -1; mode 4 sends once and then reads as mode
    // 1. A string value returned earlier, so a pending mode 3 stays pending.
    if (b->mode == 2 || b->mode == 3) b->mode = -1;
    else if (b->mode == 4) b->mode = 1;
}

void PlayerCallback(SswMovie*, SswTypedValue* v) {
    if (!g_current) return;
    // The walk does not stop at the first match, so several bindings may share one variable name.
    for (SswValueBinding* b = g_current->bindings; b; b = b->next)
        if (b->name && v->name && std::strcmp(b->name, v->name) == 0) Apply(b, v);
}

void Exchange(SswPlayer* p) {
    for (SswValueBinding* b = p->bindings; b; b = b->next) {
        if (b->mode < 0 || b->mode > 4 || !b->name || !b->value) continue;
        SswTypedValue v{b->name, 0, {}};
        if (sswGetVariable(p->movie, &v) < 0 || v.type == 0) continue;
        // Apply may change the mode, so the old one is kept: a mode 2 binding is already -1
        // afterwards, yet its value must still be written to the movie.
        int32_t mode = b->mode;
        Apply(b, &v);
        if (mode == 0 || mode == 2 || mode == 4) sswSetVariable(p->movie, &v);
    }
}

}  // namespace

// Returns an empty string for a playable movie and otherwise the reason it is refused.
std::string sswMovieProblem(const void* data, uint32_t size) {
    const int32_t need = sswMovieSize(data, size);
    if (need < 0) return std::string("not an ssw movie: ") + sswLastProblem();
    // A trial load walks every definition: what a player would meet first.
    struct Block {
        void* p;
        // Frees the trial block on each return path, with the same alignment it was allocated
        // with.
        ~Block() { ::operator delete(p, std::align_val_t(64)); }
    } block{::operator new(uint32_t(need), std::align_val_t(64), std::nothrow)};
    if (!block.p) return "no memory to look into it";
    sswNoteProblem("");
    const SswMovie* m = sswMovieLoad(data, size, block.p, uint32_t(need));
    if (!m) return std::string("not a playable ssw movie: ") + sswLastProblem();
    // The texture blocks behind the movie part, each whole.
    uint64_t at = m->textureArea;
    for (uint32_t i = 0; i < m->textureCount; ++i) {
        // The offset is 64-bit, so the sum cannot wrap; passing this test also keeps the
        // subtraction in the size check below from going under zero.
        if (at + 16 > size || ReadU32LE(m->data + at) != kTexMagic)
            return "texture block " + std::to_string(i) + " is missing or damaged";
        const uint32_t n = ReadU32LE(m->data + at + 4);
        if (n > size - at - 16) return "texture block " + std::to_string(i) + " runs past the file's end";
        const uint8_t* picture = m->data + at + 16;
        Os2dTexture t{};
        if (gimIsGim(picture, n) && !sswTextureFromGim(&t, picture, n))
            return "texture " + std::to_string(i) + " is not a usable GIM picture";
        at += 16 + uint64_t(n);
    }
    return "";
}

// On success the caller owns the buffer, which comes from heap 0. A short read or a refused movie
// frees it and returns null, and size is then left untouched.
void* sswLoadFile(const char* path, int* size) {
    // The loader says why a file it cannot read is missing.
    int64_t n = osFileGetSize(path);
    if (n < 0 || n > 0x7FFFFFFF) return nullptr;
    // An empty file still gets one byte, so it reaches the movie check and is refused there with a
    // reason.
    void* buffer = osMemAlloc(0, uint32_t(n ? n : 1), "ssw", __LINE__);
    if (!buffer) return nullptr;
    if (osFileLoad(path, buffer, int(n)) != int(n)) {
        osMemFree(0, buffer);
        return nullptr;
    }
    if (const std::string problem = sswMovieProblem(buffer, uint32_t(n)); !problem.empty()) {
        osFileFault(path, problem);
        osMemFree(0, buffer);
        return nullptr;
    }
    if (size) *size = int(n);
    return buffer;
}

// Returns 0 only when memory runs out or a GIM picture is unusable. On failure the texture array
// stays with the player, and sswPlayerCreate frees it through sswPlayerRelease.
int sswPlayerLoadTextures(SswPlayer* p) {
    SswMovie* m = p->movie;
    // Kept buffers point at the textures they were drawn with.
    if (SswKeptDraw* kept = SswKeptDraws(m)) kept[0].generation = kept[1].generation = 0;
    p->textureCount = m->textureCount;
    if (!p->textureCount) return 1;
    p->textures = static_cast<Os2dTexture*>(Alloc(p->memoryKind, p->textureCount * sizeof(Os2dTexture), "ssw tex"));
    if (!p->textures) return 0;
    uint32_t at = m->textureArea;
    bool walking = true;
    for (uint32_t i = 0; i < p->textureCount; ++i) {
        Os2dTexture* t = &p->textures[i];
        std::memset(static_cast<void*>(t), 0, sizeof *t);
        os2dInitTexture(t);
        // A damaged block has no reliable size to step over, so the walk ends there; the remaining
        // textures are still initialised, just without an image. Comparing the offset before
        // subtracting keeps the unsigned difference from wrapping.
        if (!walking || at > m->dataSize || m->dataSize - at < 16 || ReadU32LE(m->data + at) != kTexMagic) {
            walking = false;  // this texture and the later ones are missing
            continue;
        }
        uint32_t size = ReadU32LE(m->data + at + 4);
        if (size > m->dataSize - at - 16) {
            walking = false;
            continue;
        }
        const uint8_t* picture = m->data + at + 16;
        if (gimIsGim(picture, size) && !sswTextureFromGim(t, picture, size)) {
            std::printf("ssw: texture %u has no usable image\n", unsigned(i));
            sswNoteProblem("a texture without a usable image");
            return 0;
        }
        at += 16 + size;
    }
    return 1;
}

// Clears the record without looking at it, so a player that still holds a movie must be released
// first. Returns 1 on success; on failure what was allocated is freed again.
int sswPlayerCreate(SswPlayer* p, const void* data, uint32_t dataSize, uint32_t kind, Os2dGroup* group) {
    if (!p) return 0;
    std::memset(static_cast<void*>(p), 0, sizeof *p);
    p->depth = 65535;
    p->memoryKind = kind;
    sswNoteProblem("");
    int32_t size = sswMovieSize(data, dataSize);
    if (size < 0) return 0;
    void* block = Alloc(kind, uint32_t(size), "ssw movie");
    if (!block) return sswNoteProblem("no memory for the movie"), 0;
    p->movieSize = uint32_t(size);
    p->movie = sswMovieLoad(data, dataSize, block, uint32_t(size));
    if (!p->movie) {
        // The player does not hold the block yet, so sswPlayerRelease could not find it and it is
        // freed directly.
        Free(kind, block);
        p->movie = nullptr;
        return 0;
    }
    if (!sswPlayerLoadTextures(p)) {
        sswPlayerRelease(p);
        return 0;
    }
    // Needs the loaded textures for the allowance. With 100 primitives, 400 vertices and one
    // 4-unit texture this is 4400 + 6400 + 3008 = 13808 bytes per buffer, rounded up to a multiple
    // of 4 and capped at kMaxDrawBuffer.
    uint64_t bytes = uint64_t(p->movie->maxPrimitives) * 44 + uint64_t(p->movie->maxVertices) * 16 + TextureAllowance(p);
    bytes = (bytes + 3) & ~uint64_t(3);
    p->bufferSize = uint32_t(bytes > kMaxDrawBuffer ? kMaxDrawBuffer : bytes);
    for (int i = 0; i < 2; ++i) {
        p->buffers[i] = static_cast<uint8_t*>(Alloc(kind, p->bufferSize ? p->bufferSize : 4, "ssw draw"));
        if (!p->buffers[i]) {
            sswNoteProblem("no memory for the draw buffers");
            sswPlayerRelease(p);
            return 0;
        }
    }
    p->group = group;
    sswSetVariableCallback(p->movie, PlayerCallback);
    return 1;
}

// Copes with a half-built player and with a second call, since Free skips null and the pointers
// are cleared.
int sswPlayerRelease(SswPlayer* p) {
    if (!p) return 0;
    if (p->movie) {
        // The movie lives inside the block, so it has to be released before the block is freed.
        sswMovieRelease(p->movie);
        Free(p->memoryKind, p->movie);
    }
    // A screen closed after this frame's update drew it still has primitives
    // waiting in its group for the frame's draw: they go with their buffers.
    for (int i = 0; i < 2; ++i) {
        if (p->buffers[i]) os2dRemovePrimsIn(p->buffers[i], p->bufferSize);
        Free(p->memoryKind, p->buffers[i]), p->buffers[i] = nullptr;
    }
    Free(p->memoryKind, p->textures);
    p->movie = nullptr;
    p->textures = nullptr;
    p->textureCount = 0;
    if (g_current == p) g_current = nullptr;
    return 1;
}

// Bindings are exchanged after the update, so a value the program sends here is first seen by the
// movie's next step.
void sswPlayerStep(SswPlayer* p) {
    if (!p || !p->movie) return;
    g_current = p;
    sswMovieUpdate(p->movie);
    g_current = nullptr;
    Exchange(p);
}

// Runs n steps but draws once; n = 0 draws the movie again without advancing it. A buffer outside
// 0 and 1 keeps the alternation: with current at 0, this call fills buffer 0 and the next one
// buffer 1.
void sswPlayerUpdate(SswPlayer* p, int n, int buffer) {
    if (!p || !p->movie) return;
    for (int i = 0; i < n; ++i) sswPlayerStep(p);
    if (buffer >= 0 && buffer <= 1) p->current = uint32_t(buffer);
    sswRender(p->movie);
    sswPlayerClearSlot(p, int(p->current));
    sswPlayerDraw(p, int(p->current));
    p->current ^= 1;
}

void sswPlayerSetKey(SswPlayer* p, uint32_t bits) {
    // Zero bits are not passed on, so such a call leaves the movie's key state alone.
    if (p && p->movie && bits) sswMovieSetKey(p->movie, bits);
}
