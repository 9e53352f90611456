// The FreeCell table's resource: the card-game resource with the FreeCell
// layout objects.
#pragma once
#include "scene/casino/common/CasinoResource.h"

class FreecellCseObjFactory;

class FreecellResource : public CasinoResource {
public:
    explicit FreecellResource(SceneCasino* scene);
    ~FreecellResource() override;
    void Init() override;
    void InitTable();
    void Release() override;
    AbstractCasinoCseObjFactory* GetGameCseFactory() override;
    FreecellCseObjFactory* GetCseFactory() { return cseFactory; }

    FreecellCseObjFactory* cseFactory = nullptr;
};
