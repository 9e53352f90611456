// The sound of the card tables: the casino bank, the ambience stream and
// sound effects by row of a fixed 16-row cue table.
#pragma once
#include <cstdint>

class CasinoSound {
public:
    static constexpr int kRowCount = 16;
    static void LoadBanks();
    static void LoadBank() { LoadBanks(); }
    // Stops the ambience before the banks go.
    static void Release();
    static void PlayBgm();
    static void StopBgm();
    // The handle of the cue of `row`; with fade > 0 the handle is also faded
    // to full volume over `fade` seconds. A row outside 0..15 plays nothing
    // and gives 0.
    static int PlaySe(int row, float fade);
    static void StopSe(int row);
    // Bank key and cue of a row (false outside 0..15).
    static bool GetRow(int row, uint32_t* bank, uint32_t* cue);
};
