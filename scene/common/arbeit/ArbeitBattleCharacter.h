// A figure built by hostcore's character builder with its own texture
// memory (massage). The owner releases the figure before deleting it.
#pragma once
#include <cstdint>

#include "host/Figure.h"
#include "host/Motion.h"
#include "scene/common/arbeit/ArbeitMotion.h"

class ArbeitBattleCharacter {
public:
    static constexpr uint32_t kTextureMemory = 0x40000;

    ArbeitBattleCharacter();
    // With `textureBytes` of texture memory taken at once (0: none yet; the
    // owner takes it with AllocateTextureMemory when it builds the figure).
    explicit ArbeitBattleCharacter(uint32_t textureBytes);
    virtual ~ArbeitBattleCharacter();
    virtual void Update(float dt);
    virtual void Draw();
    void AllocateTextureMemory(uint32_t bytes);
    // Releases the figure it had, then builds the character; its model and
    // texture names are "QZIM001_03_MDL" and "QZIM001_03_TEX" unless asked
    // for none.
    void Create(bool noDefaultNames);
    void ReleaseFigure();
    void SetLoopMotion(const MotionRef& motion, float blendSeconds);
    // The figure's position (asked only with a figure).
    Vector3* GetPositionRef();
    int IsFigureDone();

    ArbeitMotion motion;
    Figure* figure;
    void* textureMemory;
    uint32_t textureMemorySize;
};
