// hostcore's profile view: the player's network profile data (name, rank,
// team) and the view that shows it beside a menu in one of two pages.
#pragma once
#include <cstdint>

class NetProfileData {
public:
    NetProfileData();
    ~NetProfileData();
};

class NetProfileView {
public:
    explicit NetProfileView(int style);
    virtual ~NetProfileView();
    virtual void Init(NetProfileData* data, int flags);
    virtual void Term();
    virtual void Update(float dt);
    virtual void Draw();
    virtual void Refresh();
    virtual void ShowPage0(int animate);
    virtual void ShowPage1(int animate);
    int Page() const { return page_; }

    uint8_t shown = 0;    // cleared by the opener before Init
    uint8_t animate = 0;  // set when the list beside it is rebuilt with animation

private:
    int page_ = -1;
};
