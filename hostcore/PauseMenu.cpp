/*
 * Keeps the open flag of one shared menu, set by Open, cleared by Close and cleared again when the
 * module is reset.
 */
#include "host/PauseMenu.h"

#include "host/Trace.h"
#include "hostcore/StandInModule.h"

namespace {
void ResetPauseMenu() { PauseMenu::Get()->Close(); }
StandIn::Module g_pauseMenuModule("PauseMenu", &ResetPauseMenu);
}  // namespace

PauseMenu* PauseMenu::Get() {
    static PauseMenu menu;
    return &menu;
}
void PauseMenu::Open() {
    open_ = true;
    HOST_CALL();
}
void PauseMenu::Close() {
    open_ = false;
    HOST_CALL();
}
