// The poker table's resource: the card-game resource with the table's
// layout objects and the lucky draw's in_out layout.
#pragma once
#include "scene/casino/common/CasinoResource.h"

class PokerCseObjFactory;

class PokerResource : public CasinoResource {
public:
    // Card-game package entries of the in_out layout and its textures.
    static constexpr int kInOutLayoutEntry = 12;
    static constexpr int kInOutTextureEntry = 13;

    explicit PokerResource(SceneCasino* scene);
    ~PokerResource() override;
    void Init() override;
    // What the table adds to the common resource: state id 0, the layout
    // objects and the in_out layout.
    void InitTable();
    void Release() override;
    AbstractCasinoCseObjFactory* GetGameCseFactory() override;
    PokerCseObjFactory* GetCseFactory() { return factory; }
    void GetInOutLayout(CseRef* out) { *out = inOutLayout.cse; }

    PokerCseObjFactory* factory = nullptr;
    CseHolder inOutLayout;
};
