// The sound banks and ambience streams every overlay refers to by index.
#pragma once
#include <cstdint>

constexpr int kSoundBankCount = 28;
constexpr int kAmbienceCount = 16;

enum SoundBank {
    kBankCommon = 0,
    kBankCity = 1,
    kBankBattle = 2,
    kBankNightclub = 3,
    kBankTitle = 4,
    kBankMahjong = 5,
    kBankVoiceMahjong = 6,
};

struct SoundBankTable {
    uint32_t bankKeys[kSoundBankCount];
    uint32_t voiceCityKey;
    const char* ambience[kAmbienceCount];
};

extern const char* const kSoundBankNames[kSoundBankCount];
extern const char* const kAmbiencePaths[kAmbienceCount];

// Fill a file's copy of the table: bank keys in order, the city voice key,
// then the ambience paths.
void FillSoundBankTable(SoundBankTable* table);
