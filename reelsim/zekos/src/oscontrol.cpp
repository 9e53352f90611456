/*
 * Resets the operating layer module by module, heaps last, because earlier resets, such as the
 * files', still free blocks from them.
 */
#include "zekos/src/oscontrol.h"

#include "zekos/src/ossavedata.h"
#include "zekos/src/ossnd.h"
#include "zekos/src/pspsswplayer.h"

void osLayerResetForTests() {
    osSndResetForTests();
    osUtilityResetForTests();
    osSavedataInit();
    os2dResetForTests();
    osPadResetForTests();
    osParaResetForTests();
    osSyncResetForTests();
    osFileResetForTests();
    gfxResetForTests();
    sswResetShared();
    osMemResetForTests();
}
