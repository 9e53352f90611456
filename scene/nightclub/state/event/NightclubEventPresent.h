// The present: the host's item window over the player's items, where only
// the items the club's PRESENT table lists may be chosen; the choice is the
// visit's present given (-1 when the player cancels).
#pragma once
#include "host/ItemWindow.h"
#include "host/MenuPage.h"
#include "scene/nightclub/state/event/NightclubEvent.h"

// The host window's refusal and choice slots are the club's IsDisabled and OnChoose.
class NightclubItemChecker : public ItemUseChecker {
public:
    explicit NightclubItemChecker(NightclubGame* owner) : owner_(owner) {}
    bool IsDisabled(int item);
    void OnChoose(int item);
    bool IsUnusable(int item) override { return IsDisabled(item); }
    void OnItemUsed(int item) override { OnChoose(item); }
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
