/*
 * Plays and stops the tables' ambience stream and their sound effects, which callers name by row
 * number. GetRow turns a row into a bank key and a cue, and both PlaySe and StopSe go through it,
 * so a row out of range does nothing in either. The class keeps no state of its own.
 */
#include "scene/casino/common/CasinoSound.h"

#include "host/NameHash.h"
#include "host/Sound.h"

namespace {
const char* const kCommonBank = "sound/se_common.sgd";
const char* const kCasinoBank = "sound/se_ming_casino.sgd";
const char* const kAmbience = "sound/amb_casino_LR.sgd";
const uint32_t kCues[CasinoSound::kRowCount] = {
    0xEDDE823Au, 0x8C14C321u, 0xDCE9B51Bu, 0xA9F8AA30u, 0xE87A1F0Cu, 0x5AFD32B5u, 0xC336D955u, 0x1F7E8211u,
    0x23B8E292u, 0xAA1DD6F7u, 0xAA1DD6F4u, 0xC429F079u, 0xDB6DFCBBu, 0xFD548426u, 0xA08BDE76u, 0xE85937DBu,
};
// Rows 0 to 3 are in the common bank and rows 4 to 15 in the casino bank.
constexpr int kFirstCasinoRow = 4;
}  // namespace

bool CasinoSound::GetRow(int row, uint32_t* bank, uint32_t* cue) {
    if (row < 0 || row >= kRowCount) return false;
    *bank = HashName(row < kFirstCasinoRow ? kCommonBank : kCasinoBank);
    *cue = kCues[row];
    return true;
}

// Loads the casino bank only, so rows 0 to 3 depend on the common bank being loaded elsewhere.
void CasinoSound::LoadBanks() { GetSoundSystem()->LoadBank(kCasinoBank, kCasinoBank); }

void CasinoSound::Release() {
    StopBgm();
    GetSoundSystem()->UnloadBanks();
}

void CasinoSound::PlayBgm() { GetStreamPlayer()->Play(kAmbience, 60, 0); }

void CasinoSound::StopBgm() { GetStreamPlayer()->Stop(0); }

int CasinoSound::PlaySe(int row, float fade) {
    uint32_t bank = 0, cue = 0;
    if (!GetRow(row, &bank, &cue)) return 0;
    const int handle = GetSePlayer()->PlayCueFade(bank, cue, fade);
    if (fade > 0.0f) GetSePlayer()->FadeHandle(handle, 128, fade);
    return handle;
}

void CasinoSound::StopSe(int row) {
    uint32_t bank = 0, cue = 0;
    if (GetRow(row, &bank, &cue)) GetSePlayer()->StopCue(bank, cue);
}
