// hostcore's friends window: the player's friend list with its own button
// guide, shown over a scene until the player closes it (CROSS). The friends
// functions in it are offered only while its use flag is set.
#pragma once
#include <cstdint>
#include <string>

class MotionLibrary;

class FriendWindow {
public:
    FriendWindow();
    ~FriendWindow();
    void Setup(int mode, MotionLibrary* motions);
    void Open(int animate);
    void Update(float dt);
    bool IsOpen() const { return open_; }
    void Draw();
    void Release();
    // Opens on one character's profile: `who` 100 the player, else a
    // network team member (`member` its index).
    void ShowMember(int who, int member);
    int ShownMember() const { return shown_; }

    uint8_t useFlag = 0;
    // Set when the player removed an entry before closing (the stand-in's
    // window removes none unless a test says so).
    uint8_t result = 0;
    std::string title;

private:
    bool open_ = false;
    int shown_ = -1;
    uint32_t inputFrom_ = 0;
};
