// The stand-in's own control: bring every module back to its start state, as
// a fresh hostcore would be (tests call it between cases).
#pragma once

namespace StandIn {
void Reset();
}  // namespace StandIn
