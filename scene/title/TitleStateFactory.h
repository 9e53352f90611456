// The title overlay's states by id, for the state manager.
#pragma once
#include "scene/common/title/TitleStateManager.h"

ITitleState* CreateTitleState(int id);
// Whether the title has a state of that id (CreateTitleState builds one).
bool IsTitleState(int id);
