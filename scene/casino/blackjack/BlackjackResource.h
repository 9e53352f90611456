// The blackjack table's resource: the card-game resource with the lucky-round
// hint layout and the table's layout objects.
#pragma once
#include "scene/casino/common/CasinoResource.h"

class BlackJackCseObjFactory;

class BlackjackResource : public CasinoResource {
public:
    // Card-game package entries of the hint layout and its textures.
    static constexpr int kInOutLayoutEntry = 12;
    static constexpr int kInOutTextureEntry = 13;

    explicit BlackjackResource(SceneCasino* scene);
    ~BlackjackResource() override;
    void Init() override;
    // What the table adds to the common resource: the hint layout and the
    // layout objects.
    void InitTable();
    void Release() override;
    AbstractCasinoCseObjFactory* GetGameCseFactory() override;
    BlackJackCseObjFactory* GetCseFactory() { return factory; }
    void GetInOutLayout(CseRef* out) { *out = inOutLayout.cse; }

    BlackJackCseObjFactory* factory;
    CseHolder inOutLayout;
};
