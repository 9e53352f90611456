// Fine: its own folder and the shared one.
#include "scene/alpha/Alpha.h"
#include "scene/common/Shared.h"
