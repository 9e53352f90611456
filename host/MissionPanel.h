// hostcore's objective banner: a crime's or mission's title and the line
// that says what to do, shown for a few seconds. A scene builds its own and
// steps and draws it. The stand-in keeps the message keys and whether it is
// open; it draws nothing.
#pragma once
#include <cstdint>

class MissionPanel {
public:
    MissionPanel() = default;
    MissionPanel(const MissionPanel&) = delete;
    MissionPanel& operator=(const MissionPanel&) = delete;
    // Closed and empty (recorded).
    void Setup();
    // Counts the open message's time down; it closes when its seconds are up
    // (recorded).
    void Update(float dt);
    // Recorded with whether the panel is open.
    void Draw();
    // Closed and empty again (recorded).
    void Release();
    void SetMessage(uint32_t titleKey, uint32_t textKey, float seconds);
    void Open();
    // Forgets the message.
    void Clear();
    void Close(int kind, int immediate);
    bool IsOpen() const { return open; }

    uint32_t title = 0;
    uint32_t text = 0;
    float seconds = 0.0f;
    float shown = 0.0f;
    bool open = false;

private:
    void Reset();
};
