// The list widgets seen from tests.
#pragma once
#include <vector>

#include "host/ListBox.h"

namespace ListBoxControl {
// List boxes alive, oldest first.
std::vector<ListBox*> Live();
}  // namespace ListBoxControl
