// The baccarat table's resource: the card-game resource with the lucky-draw
// layout, the bet-board objects, the bet board and the visit's history.
#pragma once
#include "scene/casino/common/CasinoResource.h"

class BaccaratBetMenu;
class BaccaratCseObjFactory;
class BaccaratHistoryBoard;

class BaccaratResource : public CasinoResource {
public:
    static constexpr int kInOutLayoutEntry = 12;
    static constexpr int kInOutTextureEntry = 13;

    explicit BaccaratResource(SceneCasino* scene);
    ~BaccaratResource() override;
    void Init() override;
    // What the table adds to the common resource: the lucky-draw layout, the
    // bet-board objects, the bet board and the history.
    void InitTable();
    void Release() override;
    AbstractCasinoCseObjFactory* GetGameCseFactory() override;
    BaccaratCseObjFactory* GetCseFactory() { return factory; }
    void GetInOutLayout(CseRef* out) { *out = inOutLayout.cse; }
    BaccaratBetMenu* GetBetMenu() { return betMenu; }
    BaccaratHistoryBoard* GetHistoryBoard() { return historyBoard; }

    CseHolder inOutLayout;
    BaccaratCseObjFactory* factory;
    BaccaratBetMenu* betMenu;
    BaccaratHistoryBoard* historyBoard;
};
