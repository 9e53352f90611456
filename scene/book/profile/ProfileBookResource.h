// The profile book's resource: its archive and the 5120-byte profile file
// (64 profiles of 28 bytes, then 128 condition records of 26 bytes).
#pragma once
#include <cstdint>

#include "scene/book/common/BookResource.h"

class ProfileBookResource : public BookResource {
public:
    static constexpr uint32_t kParameterSize = 5120;
    static constexpr int kProfileCount = 64;
    static constexpr int kProfileSize = 28;
    static constexpr int kStepCount = 11;
    static constexpr uint32_t kConditionsAt = 1792;
    static constexpr int kConditionCount = 128;
    static constexpr int kConditionSize = 26;
    static constexpr int kConditionText = 24;
    static constexpr int kParameterEntry = 7;

    explicit ProfileBookResource(SceneBook* scene);
    ~ProfileBookResource() override;
    void Load() override;
    void Release() override;
    void Update() override {}
    JobArchive* GetArchive() override { return &archive; }

    // The record of profile `id` (from 1), null for none.
    const uint8_t* FindProfile(int id) const;
    int GetCategory(int id) const;
    int GetPart(int id) const;
    int GetNameNumber(int id) const;
    // Step key i (0..10) of profile id; 0 for none.
    int GetStep(int id, int i) const;
    // The condition text of `key` (the first record's when none has the key),
    // copied with its terminator into `out` of kConditionText + 1 bytes.
    void FindCondition(int key, char* out) const;

    int stateId;
    int stateIdCopy;
    BookArchive archive;
    uint8_t parameters[kParameterSize];
};
