// hostcore's shop window: the prize exchange the counters open. What it
// sells comes from the shop id and the data blocks it is handed.
#pragma once

class ShopWindow {
public:
    ShopWindow();
    ~ShopWindow();
    ShopWindow(const ShopWindow&) = delete;
    ShopWindow& operator=(const ShopWindow&) = delete;
    void SetMode(int mode);
    // The shop the next Open shows (the town's scripts choose it).
    void SetShop(int shopId) { shop_ = shopId; }
    int Shop() const { return shop_; }
    // Opens the chosen shop.
    void Open(int a, int b);
    bool IsOpen() const { return open_; }
    // Opens shop `shopId` with its goods (two blocks, either may be null).
    void OpenShop(int shopId, const void* goods, const void* prices);
    // The window takes the pad while open; CROSS leaves the shop.
    void Update(float dt);
    void Draw();
    void Close();
    // The player has left the shop (true before any shop was opened).
    bool IsFinished() const { return finished_; }

private:
    int shop_ = 0;
    bool open_ = false;
    bool finished_ = true;
};
