// The town's angle helpers are shared with the cat cafe (scene/common/city).
#pragma once
#include "scene/common/city/CityAngles.h"
