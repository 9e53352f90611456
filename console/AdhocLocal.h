// The ad hoc node table's own implementation (console/Adhoc.cpp). The public
// calls of console/Adhoc.h run these, or send them to the process that holds
// the table (console/AdhocLink.cpp).
#pragma once
#include "console/Adhoc.h"

namespace console {
namespace local {

#include "console/AdhocCalls.inc"

}  // namespace local
}  // namespace console
