// The Speed table's resource: the card-game resource with the Speed layout
// objects.
#pragma once
#include "scene/casino/common/CasinoResource.h"

class SpeedCseObjFactory;

class SpeedResource : public CasinoResource {
public:
    explicit SpeedResource(SceneCasino* scene);
    ~SpeedResource() override;
    void Init() override;
    void InitTable();
    void Release() override;
    AbstractCasinoCseObjFactory* GetGameCseFactory() override;
    SpeedCseObjFactory* GetCseFactory() { return cseFactory; }

    SpeedCseObjFactory* cseFactory = nullptr;
};
