/*
 * Gives the club's states their shared way to act on the visit: they format a label, hash it and
 * hand it to the state manager, which also takes state requests and choices. Calls that go to the
 * manager do nothing, or return 0, when it is null.
 */
#include "scene/nightclub/state/NightclubState.h"

#include <cstdarg>
#include <cstdio>

#include "host/NameHash.h"
#include "host/Trace.h"
#include "scene/common/StaticInit.h"
#include "scene/nightclub/NightclubGame.h"
#include "scene/nightclub/state/NightclubStateManager.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
// Shared by both variadic calls, which own args and end it themselves. The label is cut before
// hashing, so two labels alike in their first 31 characters name the same entry.
void PlayFormatted(NightclubStateManager* manager, const char* entry, const char* format, va_list args) {
    char label[32];
    std::vsnprintf(label, sizeof label, format, args);
    label[31] = 0;
    HostTrace::Event("NightclubState::Play", label, entry ? entry : "");
    // An entry of 0 stands for no inner label.
    if (manager) manager->Play(HashName(label), entry ? HashName(entry) : 0);
}
}  // namespace

void NightclubState::Play(const char* format, ...) {
    va_list args;
    va_start(args, format);
    PlayFormatted(Manager(), nullptr, format, args);
    va_end(args);
}

void NightclubState::PlayAt(const char* entry, const char* format, ...) {
    va_list args;
    va_start(args, format);
    PlayFormatted(Manager(), entry, format, args);
    va_end(args);
}

void NightclubState::RequestState(int id) {
    if (NightclubStateManager* m = Manager()) m->RequestState(id);
}

int NightclubState::GetChoice() { return Manager() ? Manager()->GetChoice() : 0; }

void NightclubState::SetChoices(int a, int b, int c, int d) {
    if (NightclubStateManager* m = Manager()) m->SetChoices(a, b, c, d);
}

NightclubLocalParam* NightclubState::Param() { return game_->param; }
NightclubStateManager* NightclubState::Manager() { return game_->states; }
