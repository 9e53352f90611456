/*
 * Keeps one process-wide flag for whether the guide is hidden, set through the control side and
 * cleared by the module's reset.
 */
#include "host/DisplayControl.h"

#include "hostcore/StandInModule.h"
#include "hostcore/control/DisplayControlControl.h"

namespace {
bool g_guideHidden = false;
void ResetDisplay() { g_guideHidden = false; }
StandIn::Module g_displayControlModule("DisplayControl", &ResetDisplay);
}  // namespace

bool DisplayControl::IsGuideHidden() { return g_guideHidden; }

void DisplayControlControl::SetGuideHidden(bool hidden) { g_guideHidden = hidden; }
