// Reaches into the other overlay.
#include "scene/alpha/Alpha.h"
