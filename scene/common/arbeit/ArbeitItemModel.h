// Props of the job games (burger parts, cones, scoops): a handle on one
// model of the job's item-model pack, and the factory that loads the pack.
#pragma once
#include "host/ModelObjects.h"
#include "host/Types.h"

class ArbeitResource;

class ArbeitItemModel {
public:
    ArbeitItemModel();
    virtual ~ArbeitItemModel();
    // Releases the model held, then makes model `modelId` of the pack.
    virtual void Create(int modelId);
    virtual void Release();
    virtual void Update(float dt);
    virtual void Draw();
    void SetPosition(const Vector3* pos);
    Vector3* GetPosition(Vector3* out);
    void SetRotation(const Vector3* angles);

    ItemModel* model;
};

class ArbeitItemModelFactory {
public:
    ArbeitItemModelFactory();
    virtual ~ArbeitItemModelFactory();
    void Load(ArbeitResource* res, int dataEntry, int textureEntry);
    void Unload();
    void Create(int modelId, ArbeitItemModel* model);
};
