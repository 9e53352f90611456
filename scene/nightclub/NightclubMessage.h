// The club's four fixed questions and notices on hostcore's shared message
// window, and the player's answer for the event that asked.
#pragma once

class NightclubGame;

class NightclubMessage {
public:
    enum Kind { kOrderQuestion = 0, kLeaveQuestion = 1, kCannotOrder = 2, kCancelPresent = 3 };

    explicit NightclubMessage(NightclubGame* owner);
    void Reset();
    void Open(int kind);
    void Update();
    bool IsBusy() const { return busy_; }
    int GetAnswer() const { return answer_; }
    int GetId() const { return id_; }
    void Draw() {}
    void Terminate() {}

private:
    [[maybe_unused]] NightclubGame* owner_;
    bool busy_;
    int id_;
    int answer_;
};
