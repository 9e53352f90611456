// Movie files: loaded within their bounds, then stepped, rendered and drawn
// for a few frames with keys down; nothing reads or writes past its memory.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "zekos/src/os2d.h"
#include "zekos/src/osmem.h"
#include "zekos/src/pspsswplayer.h"
#include "tests/fuzz/FuzzTarget.h"

HS_FUZZ_TARGET(ssw_movie) {
    static bool up = [] {
        osMemInitHeaps();
        os2dInit(0, nullptr);
        // A looping block fails after 2,000 records, not the program's
        // 100,000: the time a movie that loops for ever costs is what bounds
        // the runs (about 100 times as many a minute).
        sswSetBlockBudget(2000);
        return true;
    }();
    (void)up;
    if (size > 1 << 16) return 0;
    std::vector<uint8_t> movie(data, data + size);
    int32_t need = sswMovieSize(movie.data(), uint32_t(movie.size()));
    if (need < 0 || need > (8 << 20)) return 0;
    sswResetShared();
    SswPlayer player;
    if (!sswPlayerCreate(&player, movie.data(), uint32_t(movie.size()), 0, nullptr)) return 0;
    Os2dGroup* group = os2dCreateGroup(0, 0);
    player.group = group;
    for (int frame = 0; frame < 8; ++frame) {
        sswPlayerSetKey(&player, frame & 1 ? 0x20 : 0x10001);
        sswPlayerUpdate(&player, 1, -1);
        SswObject* root = sswGetRoot(player.movie);
        sswFindObject(player.movie, root, "_root.a._parent.b");
        SswTypedValue v{nullptr, 0, {}};
        for (int i = 0; i < 64 && sswGetVariableAt(player.movie, i, &v) == 0; ++i) {
        }
        if (frame == 4) sswGotoFrame(player.movie, root, 0);
        // The frame's primitives are let go before the buffers are drawn again.
        for (ListNode* n = group->prims.head.next; osListIsData(n);) {
            ListNode* next = n->next;
            os2dRemovePrim(reinterpret_cast<Os2dPrim*>(n));
            n = next;
        }
    }
    os2dDeleteGroup(group);
    sswPlayerRelease(&player);
    return 0;
}
