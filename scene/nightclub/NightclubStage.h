// The club's lighting and stage background.
#pragma once
#include <cstdint>

class NightclubGame;

class NightclubLight {
public:
    explicit NightclubLight(NightclubGame* owner) : owner_(owner) {}
    // No light set is loaded or applied yet.
    void Initialize() {}
    void Terminate() {}
    void Update(float) {}
    void BeginCharacter() {}

private:
    [[maybe_unused]] NightclubGame* owner_;
};

class NightclubStage {
public:
    explicit NightclubStage(NightclubGame* owner) : owner_(owner) {}
    // Keeps the venue's background record and the work buffer; no stage
    // model ("cab_bg00.csc") is loaded or drawn yet.
    void Initialize(void* workBuffer, uint32_t workSize);
    void Terminate();
    void Update(float) {}
    void Draw() {}
    const uint8_t* background() const { return background_; }

private:
    NightclubGame* owner_;
    const uint8_t* background_ = nullptr;
    void* work_ = nullptr;
    uint32_t workSize_ = 0;
};

// The screen filter and the likability gauge.
class NightclubScreenFilter {
public:
    explicit NightclubScreenFilter(NightclubGame* owner) : owner_(owner) {}
    void Initialize() {}
    void Terminate() {}
    void Update(float) {}
    // No gauge picture yet: the likability shown is recorded each frame drawn.
    void DrawGauge();

private:
    NightclubGame* owner_;
};
