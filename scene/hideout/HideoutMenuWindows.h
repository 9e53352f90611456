// The thin menus that host a window of hostcore and return to the top menu
// when it is done: friends (menus 2 and 18), item sort (1 and 15) and the
// network battle page of the in-game menu (14).
#pragma once
#include "scene/hideout/HideoutManuBase.h"

class FriendWindow;
class ItemSortWindow;

class HideoutMenuFriend : public HideoutManuBase {
public:
    ~HideoutMenuFriend() override;
    void Enter(uint8_t cursor) override;
    void Leave() override;
    void Update(float dt) override;
    void Draw() override;
    void SetupGuide() override;

    FriendWindow* window = nullptr;
};

class HideoutMenuItemSort : public HideoutManuBase {
public:
    ~HideoutMenuItemSort() override;
    void Enter(uint8_t cursor) override;
    void Leave() override;
    void Update(float dt) override;
    void Draw() override;
    void SetupGuide() override;

    ItemSortWindow* window = nullptr;
};

class HideoutMenuNetBattle : public HideoutManuBase {
public:
    void Enter(uint8_t cursor) override;
    void Leave() override {}
    void Update(float dt) override;
    void Draw() override {}
    void SetupGuide() override;

    int step = 0;
};
