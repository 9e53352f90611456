// The speech balloon that counts the customers still waiting: it pops up,
// holds two seconds and leaves.
#pragma once

class ArbeitSprite;
class BurgerResource;

class BurgerOrderBalloon {
public:
    enum State { kHidden = 0, kAppearing = 1, kHolding = 2, kLeaving = 3 };
    static constexpr int kTensPart = 485;
    static constexpr int kOnesPart = 496;

    BurgerOrderBalloon();
    virtual ~BurgerOrderBalloon();
    void Create(BurgerResource* res);
    void Destroy();
    void Show(int count);
    void Update(float dt);
    void Draw();

    int state;
    ArbeitSprite* sprite;
    float timer;
};
