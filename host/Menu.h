// hostcore's vertical menu widget: entries with a caption and an id, a
// cursor moved with UP/DOWN and CIRCLE to choose. Opening takes a few
// frames; the widget then waits for input (state 2). An unavailable entry
// (entry state 3) is shown but cannot be chosen.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Decide and cursor callbacks: the context, the entry's index and id.
// Decide returns 1 when the caller switched away (the widget stops taking
// input) and 0 when it stays.
typedef int (*MenuEntryFn)(void* context, int index, int id);

class Menu {
public:
    enum State { kClosed = 0, kOpening = 1, kWaiting = 2, kDecided = 3 };
    static constexpr int kOpenFrames = 3;
    static constexpr int kUnavailable = 3;

    Menu();
    virtual ~Menu();
    virtual void Init();
    virtual void Term();
    virtual void Update(float dt);
    virtual void Draw();

    void SetStyle(int style);
    void AddEntry(const char* text, int id);
    // The state of the entry with `id` (kUnavailable: shown, not chosen);
    // `flag` is hostcore's redraw flag.
    void SetEntryState(int id, int state, int flag);
    void SetDecideCallback(MenuEntryFn fn, void* context);
    void SetCursorCallback(MenuEntryFn fn, void* context);
    void Open(int animate);
    void SetCursor(int index);
    int GetState() const { return state_; }
    int GetCursorIndex() const { return cursor_; }
    int GetCursorId() const;
    int EntryCount() const { return int(entries_.size()); }
    int EntryId(int index) const;
    const std::string& EntryText(int index) const;
    bool IsEntryAvailable(int index) const;

private:
    struct Entry {
        std::string text;
        int id;
        int state;
    };
    std::vector<Entry> entries_;
    int style_ = 0;
    int state_ = kClosed;
    int cursor_ = 0;
    int openFrames_ = 0;
    MenuEntryFn decide_ = nullptr, moved_ = nullptr;
    void* decideContext_ = nullptr;
    void* movedContext_ = nullptr;
};
