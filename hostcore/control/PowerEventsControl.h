// The power events seen from tests: dispatch one, count the callbacks.
#pragma once

namespace PowerEventsControl {
// Calls every registered callback with `kind` on the caller's thread.
void Dispatch(int kind);
int Registered();
}  // namespace PowerEventsControl
