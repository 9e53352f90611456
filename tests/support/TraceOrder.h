// Where host calls fall in the recorded trace, for tests of call order.
#pragma once
#include <cstddef>
#include <string_view>
#include <vector>

#include "hostcore/control/TraceControl.h"

namespace test_trace {
// The index in HostTrace::Calls() of the first call of `op` at or after
// `from`; the record count when there is none.
inline size_t FirstCall(std::string_view op, size_t from = 0) {
    const std::vector<TraceRecord>& calls = HostTrace::Calls();
    for (size_t i = from; i < calls.size(); ++i)
        if (calls[i].op == op) return i;
    return calls.size();
}
}  // namespace test_trace
