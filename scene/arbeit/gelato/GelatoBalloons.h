// The two balloons over the counter: how many customers are left, and the
// customer's comment after each press.
#pragma once

class ArbeitResource;
class ArbeitSprite;

class GelatoOrderBalloon {
public:
    enum State { kHidden, kAppearing, kShown, kLeaving };
    static constexpr int kTensPart = 313;
    static constexpr int kOnesPart = 326;

    GelatoOrderBalloon();
    ~GelatoOrderBalloon();
    void Create(ArbeitResource* res);
    void Destroy();
    void Update(float dt);
    void Draw();
    // Shows the last two digits of `count`; no tens digit below 10.
    void Show(int count);
    void Hide();

    int state;
    ArbeitSprite* sprite;
};

class GelatoCommentBalloon {
public:
    enum State { kHidden, kAppearing, kHolding, kLeaving };
    enum Mood { kMiss, kGood, kGreat };

    GelatoCommentBalloon();
    ~GelatoCommentBalloon();
    void Create(ArbeitResource* res);
    void Destroy();
    void Update(float dt);
    void Draw();
    void Show(const char* text);

    int state;
    int mood;
    ArbeitSprite* sprite;
    float timer;
};
