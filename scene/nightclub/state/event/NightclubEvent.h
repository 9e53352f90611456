// The base of the club's interactive events: a script starts one through
// "nightclubevent" and waits until it stops running.
#pragma once

class NightclubGame;

class NightclubEvent {
public:
    explicit NightclubEvent(NightclubGame* owner) : owner_(owner) {}
    virtual ~NightclubEvent() {}
    // Called when a script starts the event; resets the event's state.
    virtual void Start() = 0;
    // Called on the frame after the event stops running.
    virtual void End() = 0;
    virtual void Update(float dt) = 0;
    virtual void Draw() = 0;
    virtual bool IsRunning() = 0;

protected:
    NightclubGame* owner_;
};
