// The memory-card screens (sys/mscheck.upc and the save screens of sd/): a
// file the disc check passes is opened as the screens' table opens it and
// played for a few frames with keys down; nothing reads past its memory.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/fuzz/FuzzTarget.h"
#include "zekos/src/os2d.h"
#include "zekos/src/osmem.h"
#include "zekos/src/pspsswplayer.h"
#include "zekutl/src/utlfilecheck.h"
#include "zekutl/src/utlssw.h"

HS_FUZZ_TARGET(card_screens) {
    static bool up = [] {
        osMemInitHeaps();
        os2dInit(0, nullptr);
        sswSetBlockBudget(2000);  // as fuzz_ssw_movie: a looping block ends soon
        return true;
    }();
    (void)up;
    if (size > 1 << 16) return 0;
    std::vector<uint8_t> file(data, data + size);
    // The first byte picks the file's name: the check goes by it.
    const char* const names[] = {"sys/mscheck.upc", "sd/backload.upc"};
    if (file.empty() || !utlFileProblem(names[file[0] & 1], file.data() + 1, uint32_t(file.size() - 1)).empty())
        return 0;
    const uint8_t* bytes = file.data() + 1;
    const uint32_t length = uint32_t(file.size() - 1);
    sswResetShared();
    utlSswInit(nullptr);
    Os2dGroup* group = os2dCreateGroup(0, 0);
    Os2dGroup* const groups[] = {group};
    SswScreen screens[4] = {};
    const SswScreenRow rows[4] = {{1, 0, kSswReqPlay, 1, 1, 0, 10},
                                  {1, 1, kSswReqFocus, 1, 1, 0, 20},
                                  {1, 2, kSswStartNone, 0, 1, 0, 30},
                                  {1, 3, kSswReqPlay, 0, 2, 0, 40}};
    // A single movie is a screen of its own; a pack opens by its entries.
    if (length >= 3 && bytes[0] == 'W' && bytes[1] == 'S' && bytes[2] == 'S')
        utlSswOpen(&screens[0], bytes, length, "mscheck", kSswReqFocus, 1, 1, group, 10);
    else
        utlSswOpenScreens(bytes, length, screens, 4, rows, 4, groups, 0);
    for (int frame = 0; frame < 8; ++frame) {
        utlSswSetInput(frame & 1 ? 0x4000u : 0x2000u);
        utlSswUpdate();
        for (ListNode* n = group->prims.head.next; osListIsData(n);) {
            ListNode* next = n->next;
            os2dRemovePrim(reinterpret_cast<Os2dPrim*>(n));
            n = next;
        }
    }
    for (SswScreen& s : screens) utlSswClose(&s);
    os2dDeleteGroup(group);
    utlSswTerm();
    return 0;
}
