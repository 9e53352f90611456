// hostcore's objective banner: a crime's or mission's title and the line
// that says what to do, shown for a few seconds. The stand-in keeps the
// message keys and whether it is open; it draws nothing.
#pragma once
#include <cstdint>

class MissionPanel {
public:
    void Setup();
    void Update(float dt);
    void Draw();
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
};

MissionPanel* GetMissionPanel();
