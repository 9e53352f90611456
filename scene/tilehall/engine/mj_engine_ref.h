// The rules code's short name for the engine's one state block.
#pragma once
#include "scene/tilehall/engine/mj_engine.h"

namespace {
MahjongEngine& E = g_mahjong;
}  // namespace
