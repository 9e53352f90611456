// The target book's resource: its archive, the district variant the
// request names and the 512-byte page file (32 records of 16 bytes).
#pragma once
#include <cstdint>

#include "scene/book/common/BookResource.h"

// One page record of the page file, read by offset.
struct HitmanPage {
    uint8_t id;
    uint8_t unlockLevel;
    uint8_t textBase;
    uint8_t style;
    uint8_t requiredStyle;
    uint8_t number;
    uint8_t variant;
    int32_t shownNumber;
    uint16_t part;
    uint8_t flagIndex;
};

class HitmanBookResource : public BookResource {
public:
    static constexpr uint32_t kParameterSize = 512;
    static constexpr int kPageCount = 32;
    static constexpr int kRecordSize = 16;
    static constexpr int kParameterEntry = 6;

    explicit HitmanBookResource(SceneBook* scene);
    ~HitmanBookResource() override;
    void Load() override;  // the book's Start
    void Release() override;  // its End
    void Update() override {}
    JobArchive* GetArchive() override { return &archive; }

    // The first record whose id is `id` (ids from 1), false for none.
    bool FindPage(int id, HitmanPage* out) const;
    // Game flag `number` of the book's variant ("hit_vsm_%02d" / "hit_trv_%02d").
    uint32_t FlagKey(int number) const;
    const char* GetFlagFormat() const { return variant == 1 ? "hit_trv_%02d" : "hit_vsm_%02d"; }

    int stateId;
    int stateIdCopy;
    BookArchive archive;
    int variant;
    uint8_t parameters[kParameterSize];
};
