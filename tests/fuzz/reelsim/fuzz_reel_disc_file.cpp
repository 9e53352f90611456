// The checks of the disc files the simulator loads whole (a movie, a screen
// pack, a pac archive, a GIM picture; the input's first byte picks which):
// any bytes are judged within their bounds, and bytes judged whole are read
// by the format's reader without leaving them: a movie loads, a pack's and
// an archive's entries lie inside, a picture's texture points into it (as the
// cabinet's textures are read from their archive).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "common/bytes/Bytes.h"
#include "tests/fuzz/FuzzTarget.h"
#include "zekos/src/gimpicture.h"
#include "zekos/src/os2d.h"
#include "zekos/src/osmem.h"
#include "zekos/src/pspsswplayer.h"
#include "zekutl/src/utlfilecheck.h"
#include "zekutl/src/utlpac.h"
#include "zekutl/src/utlpack.h"

namespace {

using FuzzTargets::Require;

bool Inside(const std::vector<uint8_t>& f, const void* p, uint64_t n) {
    auto* b = static_cast<const uint8_t*>(p);
    return b >= f.data() && b <= f.data() + f.size() && n <= uint64_t(f.data() + f.size() - b);
}

// A texture the GIM reader makes of `data` points into it, or there is none.
void Texture(const std::vector<uint8_t>& f, const uint8_t* data, uint32_t size) {
    Os2dTexture t{};
    if (!gimIsGim(data, size) || !sswTextureFromGim(&t, data, size)) return;
    Require(Inside(f, t.image, 1));
    if (t.palette) Require(Inside(f, t.palette, 1));
}

}  // namespace

HS_FUZZ_TARGET(reel_disc_file) {
    static bool up = [] {
        osMemInitHeaps();
        return true;
    }();
    (void)up;
    if (size < 1 || size > 1 << 20) return 0;
    static const char* const kPaths[4] = {"infowin/exitWindow.ssw", "utl/pdtop.upc", "app/kyotai.pac",
                                          "utl/pdframen.gim"};
    const int kind = data[0] & 3;
    std::vector<uint8_t> f(data + 1, data + size);  // no slack behind the file
    const std::string problem = utlFileProblem(kPaths[kind], f.data(), uint32_t(f.size()));
    if (!problem.empty()) return 0;
    if (kind == 0 || (kind == 1 && f.size() >= 3 && f[0] == 'W' && f[1] == 'S' && f[2] == 'S')) {
        const int32_t need = sswMovieSize(f.data(), uint32_t(f.size()));
        Require(need > 0);
        void* memory = ::operator new(uint32_t(need), std::align_val_t(64));
        Require(sswMovieLoad(f.data(), uint32_t(f.size()), memory, uint32_t(need)) != nullptr);
        ::operator delete(memory, std::align_val_t(64));
    } else if (kind == 1) {
        UtlPack* p = utlPackOpen(f.data(), uint32_t(f.size()));
        Require(p != nullptr && utlPackGetCount(p) == int(ReadU32LE(f.data() + 12)));
        for (int i = 0; i < utlPackGetCount(p); ++i) {
            const void* d = utlPackGetData(p, i);
            Require(d != nullptr && Inside(f, d, utlPackGetSize(p, i)));
        }
        utlPackClose(p);
    } else if (kind == 2) {
        PacHandle h;
        const int n = pacAttach(&h, f.data(), uint32_t(f.size()));
        for (int i = 0; i < n && i < 4096; ++i) {
            const uint8_t* d = nullptr;
            uint32_t s = 0;
            Require(pacGetEntry(&h, &d, &s, i) && Inside(f, d, s));
            Texture(f, d, s);
        }
    } else {
        Texture(f, f.data(), uint32_t(f.size()));
    }
    return 0;
}
