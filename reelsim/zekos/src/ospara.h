// System parameter block and clock.
#pragma once
#include <cstdint>

constexpr int kParaSettingsSize = 204;

struct ParaBlock {
    uint16_t year, month, day, hour, minute, second;
    uint32_t microsecond;
    uint8_t settings[kParaSettingsSize];
    int8_t active;
    int8_t second_flag;
};

ParaBlock* osParaInit(ParaBlock* work);
bool osParaIsActive();
void osParaSetActive(bool active);
// The block exists and was made inactive: the program is to end.
bool osParaEnded();
uint8_t* osParaGetSettings();
void osClockUpdate();
uint16_t osClockGetYear();
uint16_t osClockGetMonth();
uint16_t osClockGetDay();
uint16_t osClockGetHour();
uint16_t osClockGetMinute();
uint16_t osClockGetSecond();
uint32_t osClockGetMicrosecond();
