// hostcore's stage set-up: the stage set a battle selects and builds, and the
// screen-filter data the set holds by key.
#pragma once
#include <cstdint>

class StageSetup {
public:
    // Select the stage set (name key of its ".csc" file).
    void Select(uint32_t key);
    void BeginBuild();
    void EndBuild();
    void Apply();
    // Filter data the stage set holds under a key, or null.
    const void* FindFilterData(uint32_t key);
};
StageSetup* GetStageSetup();
