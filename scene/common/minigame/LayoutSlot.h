// A layout slot of the mini-game scenes: a layout and the texture set that
// holds its textures, two shared handles the scene owns.
#pragma once
#include <boost/shared_ptr.hpp>

#include "host/Layout.h"

struct LayoutSlot {
    CseRef cse;
    TextureManagerRef textures;
};

// Sets the slot to two empty handles.
void CseSlot_Construct(LayoutSlot* slot);
// Releases the slot's handles, the texture set first, then the layout.
void CseSlot_Destroy(LayoutSlot* slot);
