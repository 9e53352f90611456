// Network banners seen from tests.
#pragma once
#include <vector>

#include "host/NetMode.h"

namespace NetBannerControl {
// Banners alive, oldest first.
std::vector<NetBanner*> Live();
}  // namespace NetBannerControl
