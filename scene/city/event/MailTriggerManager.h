// Decides when the player's phone gets a mail: triggers from the "MTRG"
// table are armed by game flags (some at random as time passes) and fire
// when the player stands in their district, camera area and rectangle long
// enough; a fired trigger hands its mail to hostcore's mail record, and a
// mail that carries a script starts it when it arrives.
#pragma once
#include <cstdint>

#include "scene/city/event/CityEventHub.h"

namespace city {
class MailTriggerData : public BinaryHeader {
public:
    static constexpr uint32_t kMagic = 0x4752544Du;  // "MTRG"
    static constexpr uint32_t kRecordSize = 56;
    enum Bits { kRect = 1, kRandom = 2, kDwell = 4, kImmediate = 8 };
    // Counts that run past `size` leave the table empty.
    bool Attach(const void* data, uint32_t size);
    void Detach() { data = records_ = nullptr; }
    uint32_t GetKey(int index) const override;
    const uint8_t* GetRecord(int index) const;
    const uint8_t* FindByKey(uint32_t key) const { return GetRecord(IndexOf(key)); }
    bool HasFlag(int index, uint32_t bit) const;
    // Strictly inside the rectangle around the centre of the record's area.
    bool IsInArea(int index, float x, float z) const;
};

class MailTriggerManager {
public:
    static constexpr uint32_t kTableKey = 0x3FFAE36Du;
    static constexpr float kRandomSeconds = 420.0f;

    MailTriggerManager() = default;
    ~MailTriggerManager() { Release(); }
    void Load(const void* tableData, uint32_t size);
    void Release();
    void Update(float dt, float x, float z);
    void OnSequenceStart() { suppress = 0; }
    void OnSequenceEnd(bool sceneChangePending) {
        if (!sceneChangePending) suppress = 1;
    }
    int Count() const { return int(data.Count()); }

    int32_t* candidates = nullptr;
    float* timers = nullptr;
    uint32_t slots = 0;
    float randomTimer = 0.0f;
    MailTriggerData data;
    uint8_t enabled = 1;
    uint8_t checkTriggers = 1;
    uint8_t suppress = 0;

    void CheckImmediate();
    void PickRandom();
    void CheckTriggers(float dt, float x, float z);
    void StartArrivedMail(float dt);
};
}  // namespace city
