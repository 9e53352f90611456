// hostcore's ready-made windows of the part-time jobs: difficulty select,
// result and rank result.
#pragma once
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <vector>

#include "host/Layout.h"

// Callbacks of the job windows: the first value is hostcore's and unused by
// the scenes; then the scene's context and the callback's own values.
typedef void (*JobWindowDecide)(int first, void* context, uint8_t a, uint8_t b);
typedef void (*JobWindowText)(int first, void* context, uint16_t* out, int capacity, int line);
typedef void (*JobWindowNotify)(int first, void* context);

// What a window gets besides its byte record: the layouts it draws with and
// the scene's callbacks (hostcore keeps pointers apart from the record, so
// the record's offsets hold on every target).
struct JobWindowLinks {
    CseRef layout[2];
    void* context = nullptr;
    JobWindowDecide decide = nullptr;
    JobWindowText text = nullptr;
    JobWindowNotify notify[3] = {nullptr, nullptr, nullptr};
};

// One ready-made window: opened with its record, then updated and drawn until
// the player ends it; it reports through the callbacks. Once the scene has
// asked its state (the window runs), the stand-in takes the pad in Update:
// the difficulty select moves its cursor with UP/DOWN over the five
// difficulties and decides with CIRCLE (a rank attempt) or SQUARE (not);
// the result's CIRCLE pays (notify 0), then closes (notify 1); the rank
// result's CIRCLE plays its cue (notify 1), then closes (notify 0).
class JobWindow {
public:
    explicit JobWindow(int kind);
    ~JobWindow();
    JobWindow(const JobWindow&) = delete;
    JobWindow& operator=(const JobWindow&) = delete;
    void Open(const uint8_t* record, uint32_t size, const JobWindowLinks* links);
    void Update(float dt);
    void Draw();
    void Term();
    int GetState();
    // The line text the window shows when the scene has none of its own.
    void FormatDefaultText(uint16_t* out, int capacity, int line);

private:
    friend struct JobWindowAccess;
    int kind_;
    bool open_ = false;
    bool running_ = false;
    int presses_ = 0;
    int cursor_ = 0;
    std::vector<uint8_t> record_;
    JobWindowLinks links_;
};
class DifficultySelectWindow : public JobWindow {
public:
    DifficultySelectWindow() : JobWindow(0) {}
};
class ResultWindow : public JobWindow {
public:
    ResultWindow() : JobWindow(1) {}
};
class RankResultWindow : public JobWindow {
public:
    RankResultWindow() : JobWindow(2) {}
    bool IsPromoted();
};
