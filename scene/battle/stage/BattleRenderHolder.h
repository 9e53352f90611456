// Holds the one animated object the ad hoc match result shows.
#pragma once
#include <cstdint>

class RenderObject;

class BattleRenderHolder {
public:
    BattleRenderHolder() : object(nullptr) {}
    void Create(const void* model, uintptr_t graphicsAddress);
    void Advance(float seconds);
    void Draw(const void* cameraBlock, const char* text);
    void SetValue(int value);
    bool IsClear(int value);
    bool HasObject() const { return object != nullptr; }

    RenderObject* object;
};

// Releases the held object through the object manager.
void ReleaseSceneObject(BattleRenderHolder* holder);
