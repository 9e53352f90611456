// The operation guide seen from tests: whether a guide is open.
#pragma once

#include "host/OperationGuide.h"

namespace OperationGuideControl {
bool IsOpen(const OperationGuide* guide);
// The page count hostcore reads from a guide's layout (1 unless set).
void SetPageCount(OperationGuide* guide, int count);
}  // namespace OperationGuideControl
