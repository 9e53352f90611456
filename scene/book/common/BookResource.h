// The base of the two books' resources: the job resource's fader and
// layout slots (three of them, from pairs of book archive entries), the
// books' hideout ambience and their two cues, and the 14-row sprite table.
#pragma once
#include <cstdint>

#include "host/Archive.h"
#include "scene/common/arbeit/ArbeitResource.h"

class SceneBook;

struct BookSpriteRow {
    int32_t slot;
    uint16_t part;
    uint32_t animKey;
};

class BookResource : public ArbeitResource {
public:
    static constexpr int kLayoutSlots = 3;
    static constexpr int kSpriteRows = 14;
    static constexpr const char* kAmbience = "sound/amb_hideout_LR.sgd";
    enum Cue { kCueTab = 0, kCueClose = 1 };

    explicit BookResource(SceneBook* scene);
    ~BookResource() override;
    // Layout slot n from its pair of archive entries (0: 0 and 1, 1: 2 and 3, 2: 4 and 5).
    void LoadLayout(int slot);
    void ReleaseLayouts();
    void StartSound() {}
    void StopSound();
    static void PlayBgm();
    static void StopBgm();
    static int PlaySe(int row, float fade);
    // Row n of the book sprite table (null outside 0..13).
    static const BookSpriteRow* GetBookSpriteRow(int row);
    // The shared layout of slot n (empty outside 0..2).
    CseRef GetLayout(int slot) const;
    // The entry `entry` of the book archive, copied into the temporary heap,
    // into `out` of exactly `size` bytes; zero-filled when the entry has
    // another size or is missing.
    void ReadParameterFile(int entry, uint8_t* out, uint32_t size);
};
