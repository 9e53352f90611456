// The 48 one-shot effects of the common effect layout (package entries 8
// and 9): an effect is played once, shown while it plays and hides itself
// when it ends. Effect 1 (won) brings cue 9, effect 2 (lost) cue 10.
#pragma once
#include "scene/casino/common/CasinoCSEObj.h"

class CasinoResource;

class CasinoCommonCse {
public:
    static constexpr int kEffectCount = 48;
    static constexpr int kWon = 1;
    static constexpr int kLost = 2;
    static constexpr int kReturned = 3;

    CasinoCommonCse();
    ~CasinoCommonCse();
    CasinoCommonCse(const CasinoCommonCse&) = delete;
    CasinoCommonCse& operator=(const CasinoCommonCse&) = delete;
    void Init(CasinoResource* resource);
    // Nothing for an index outside 0..47.
    void Play(int index);
    void Update();
    void Draw();
    void StopAll();
    bool IsAnyPlaying() const;
    CasinoCSEObj* GetObject(int index) const;
    void Release();

    CseRef layout;
    const void* data = nullptr;
    CasinoCSEObjRef objects[kEffectCount];
    CasinoResource* owner = nullptr;
};
