// Three short events: the name card and the illustration slide a HUD picture
// down into view, wait for CIRCLE and slide it out; the bill takes the money,
// adds the bill to the play records and waits for the player to close it.
#pragma once
#include <cstddef>

#include "scene/nightclub/state/event/NightclubEvent.h"

class NightclubHudNameCard;

// The slide of the name card and the illustration; they differ only in the
// HUD widget they move.
class NightclubEventPicture : public NightclubEvent {
public:
    static constexpr float kSpeed = 272.0f;  // pixels a second: one screen height
    enum State { kSlideIn, kShown, kSlideOut, kFinished };
    using NightclubEvent::NightclubEvent;
    void Start() override;
    void End() override {}
    void Update(float dt) override;
    void Draw() override {}
    bool IsRunning() override { return state_ != kFinished; }
    int state() const { return state_; }
    float y() const { return y_; }

protected:
    virtual NightclubHudNameCard* Widget() = 0;

private:
    int state_ = kFinished;
    float x_ = 0.0f, y_ = 0.0f, z_ = 0.0f;
};

class NightclubEventNameCard : public NightclubEventPicture {
public:
    using NightclubEventPicture::NightclubEventPicture;

protected:
    NightclubHudNameCard* Widget() override;
};

class NightclubEventIllustration : public NightclubEventPicture {
public:
    using NightclubEventPicture::NightclubEventPicture;

protected:
    NightclubHudNameCard* Widget() override;
};

class NightclubEventAccount : public NightclubEvent {
public:
    // The block of the club in the play records.
    static constexpr size_t kPlayRecordsClub = 544;
    enum State { kOpen, kPay, kCounting, kWaitClose, kClose, kFinished };
    using NightclubEvent::NightclubEvent;
    void Start() override;
    void End() override;
    void Update(float dt) override;
    void Draw() override {}
    bool IsRunning() override { return state_ != kFinished; }
    int state() const { return state_; }

private:
    int state_ = kFinished;
    float timer_ = 0.0f;
};
