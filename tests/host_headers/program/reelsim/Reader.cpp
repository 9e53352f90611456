// Reaches into the game's engine for its byte accessors: refused.
#include "host/GameData.h"
