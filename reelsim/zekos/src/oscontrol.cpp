#include "zekos/src/oscontrol.h"

#include "zekos/src/ossavedata.h"

void osLayerResetForTests() {
    osUtilityResetForTests();
    osSavedataInit();
    os2dResetForTests();
    osPadResetForTests();
    osParaResetForTests();
    osSyncResetForTests();
    osFileResetForTests();
    gfxResetForTests();
    osMemResetForTests();
}
