// hostcore's object manager and the scene objects it makes: the stage
// background, the shadow caster and self-contained render objects. Objects
// belong to hostcore; a scene gives each back with Release.
#pragma once
#include <cstddef>
#include <cstdint>

#include "host/Types.h"

class SceneObject {
public:
    virtual ~SceneObject();
    virtual void Draw();
    // Advance the object's animation by `seconds` at `rate` frames per second.
    void Advance(float rate, float seconds);
};

// The stage background object.
class StageObject : public SceneObject {
public:
    void Draw() override;
    void SetActive(int active);
    int IsActive() const { return active_; }
    // The colour of the stage's light environment (the scene's ambient colour).
    ColorArgb GetLightColor() const;

private:
    int active_ = 0;
};

// Draws a model's planar shadow.
class ShadowCaster : public SceneObject {
public:
    void DrawModel(const void* model);
};

// A self-contained animated object (the ad hoc result's holder).
class RenderObject : public SceneObject {
public:
    void Advance(float seconds);
    using SceneObject::Draw;
    void Draw(const void* cameraBlock, const char* text, const char* text2);
    void SetValue(int value);
    // 0 once the object has reached `value`'s state.
    int Test(int value);
};

class ObjectManager {
public:
    ShadowCaster* CreateShadowCaster(const void* shadowA, const void* shadowB);
    // The stage background from its model and textures, built in the
    // graphics block the battle reserved for it.
    StageObject* CreateBackground(const void* model, uint32_t size, const void* textures, void* graphicsBlock,
                                  uint32_t graphicsSize);
    RenderObject* CreateRenderObject(const void* model, uintptr_t graphicsAddress, const void* screenObject);
    // Accepts null.
    void Release(SceneObject* object);
};
ObjectManager* GetObjectManager();
