/*
 * Counts machine callbacks in one shared Events object, which Machine resets before it builds each
 * driver.
 */
#include "MachineFixture.h"

namespace slot_test {

Events& TheEvents() {
    static Events e;
    return e;
}

namespace {
template <int N>
int32_t Count(int32_t a, int32_t b, int32_t c) {
    Events& e = TheEvents();
    ++e.count[N];
    e.last[N] = {a, b, c};
    if (N == 9 && e.driver) e.rolesAtAim.push_back(e.driver->Core()->B(0x7E7B));
    if (N == 12 && e.driver)
        for (int r = 0; r < 3; ++r) {
            e.restExtra[r] = e.driver->Reel(r).stopExtra;
            e.restStep[r] = e.driver->Reel(r).stepPosition;
        }
    // Callback 17 takes one medal and answers 1, or 0 with none held: from medalsHeld 1, the first
    // call gives 1 and the next 0.
    if (N == 17) {
        if (e.medalsHeld <= 0) return 0;
        --e.medalsHeld;
        return 1;
    }
    if (N == 18) return e.medalsHeld;
    return 0;
}
// Expands 0 to kCount - 1 into one Count instantiation per slot, so each callback knows its own
// index N.
template <int... I>
MachineCallbacks Make(std::integer_sequence<int, I...>) {
    MachineCallbacks cb;
    ((cb.fn[I] = &Count<I>), ...);
    return cb;
}
void Keep(const char* text) { Messages().push_back(text); }
}  // namespace

MachineCallbacks CountingCallbacks() { return Make(std::make_integer_sequence<int, MachineCallbacks::kCount>{}); }

std::vector<std::string>& Messages() {
    static std::vector<std::string> m;
    return m;
}

void CaptureMessages() {
    Messages().clear();
    SetMachineMessageSink(&Keep);
}

}  // namespace slot_test
