// Sound cues that belong to a character's motion (a glass set down, a step):
// the club's MOTION_APPEND file lists them per motion with the motion time
// at which each starts or stops a cue. Every character's track fires the
// records whose time it has just passed.
//
// MOTION_APPEND, little-endian: u32 N; N index entries of 12 bytes (motion
// key, record count, first record), sorted by key as signed 32-bit; then
// the records of 12 bytes (f32 time, u32 kind HashName("PLAY_SE") or
// HashName("STOP_SE"), u32 cue key).
#pragma once
#include <cstdint>

class NightclubGame;

class NightclubMotionAppendTable {
public:
    explicit NightclubMotionAppendTable(NightclubGame* owner) : owner_(owner) {}
    ~NightclubMotionAppendTable() { Unload(); }
    // Unpacks the loaded "MOTION_APPEND" into a main-heap block; a file whose
    // index or records leave it is reported and the table stays empty.
    void Load();
    // Takes `size` bytes of MOTION_APPEND (copied), checked as Load checks them.
    bool LoadFrom(const void* data, uint32_t size);
    void Unload();
    // The index entry of `key`, null when none.
    const uint8_t* Find(uint32_t key) const;
    // The entry's first record, null for no entry.
    const uint8_t* GetRecords(const uint8_t* entry) const;
    uint32_t Count() const { return count_; }

private:
    // Keeps the main-heap block `b` when its index and records fit it.
    bool Adopt(uint8_t* b, uint32_t size);
    [[maybe_unused]] NightclubGame* owner_;
    uint8_t* data_ = nullptr;
    uint32_t count_ = 0;
    const uint8_t* index_ = nullptr;
    const uint8_t* records_ = nullptr;
};

// Follows one motion of one character: the character starts it with each
// motion and feeds it the motion time; the character manager attaches its
// table.
class NightclubMotionSeTrack {
public:
    explicit NightclubMotionSeTrack(NightclubGame* owner) : owner_(owner) {}
    void Attach(const NightclubMotionAppendTable* table) { table_ = table; }
    void Start(uint32_t motionKey, float startTime);
    void Update(float time);
    void Reset();

private:
    void Fire(const uint8_t* record);

    NightclubGame* owner_;
    const NightclubMotionAppendTable* table_ = nullptr;
    uint32_t motionKey_ = 0;
    float previous_ = 0.0f;
    const uint8_t* entry_ = nullptr;
    const uint8_t* records_ = nullptr;
};
