// The operation guide seen from tests: whether a guide is open.
#pragma once

#include "host/OperationGuide.h"

namespace OperationGuideControl {
bool IsOpen(const OperationGuide* guide);
}  // namespace OperationGuideControl
