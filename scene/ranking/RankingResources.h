// The ranking board's resources: the dojo's scene resource manager (two
// arenas with the texture, layout and setting packs) and the shared texture
// manager of its layout. One instance from GetInstance to Release.
#pragma once
#include <cstdint>

#include "host/Layout.h"
#include "scene/common/SceneSingleton.h"
#include "scene/common/menu/SceneResourceManager.h"

class RankingResources : public SceneResourceManager, public SceneSingleton<RankingResources> {
public:
    static constexpr uint32_t kTextureArenaSize = 512000;
    static constexpr uint32_t kPackArenaSize = 204800;

    static RankingResources* GetInstance() { return Instance(); }
    // Runs Term and destroys the instance, if there is one.
    static void Release();

    // Both arenas from heap 2 and the texture manager.
    void Init();
    // Frees both arenas' blocks and resets them.
    void Term();

    TextureManagerRef textures;

private:
    friend struct ::SceneMemoryAccess;
    RankingResources() = default;
    ~RankingResources() { Term(); }
};
