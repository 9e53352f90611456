// The present: the host's item window over the player's items, where only
// the items the club's PRESENT table lists may be chosen; the choice is the
// visit's present given (-1 when the player cancels).
#pragma once
#include "host/MenuPage.h"
#include "scene/nightclub/state/event/NightclubEvent.h"

class NightclubItemChecker : public ItemChecker {
public:
    explicit NightclubItemChecker(NightclubGame* owner) : owner_(owner) {}
    bool IsDisabled(int item) override;
    void OnChoose(int item) override;
    const char* GetMessage(int flag) override;

private:
    NightclubGame* owner_;
};

class NightclubEventPresent : public NightclubEvent {
public:
    enum State { kOpening, kChoosing, kCancelQuestion, kClosing, kFinished };
    using NightclubEvent::NightclubEvent;
    void Start() override;
    void End() override;
    void Update(float dt) override;
    void Draw() override;
    bool IsRunning() override { return state_ != kFinished; }
    int state() const { return state_; }

private:
    int state_ = kFinished;
};
