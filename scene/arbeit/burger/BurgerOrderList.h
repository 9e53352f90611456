// The order card: up to three lines of the current order, each an
// ingredient icon, "x" and the count still needed.
#pragma once

class ArbeitSprite;
class BurgerResource;

class BurgerOrderList {
public:
    enum State { kClosed = 0, kOpening = 1, kOpen = 2, kClosing = 3 };

    BurgerOrderList();
    virtual ~BurgerOrderList();
    void Create(BurgerResource* res);
    void Destroy();
    void Open();
    void Close();
    void Update(float dt);
    void Draw();

    BurgerResource* resource;
    int state;
    ArbeitSprite* sprite;

private:
    void RefreshLines();
};
