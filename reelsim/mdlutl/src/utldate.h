// One calendar for the record applications: day numbers from 2005-01-01; the
// applications accept 2006-01-01 .. 2009-12-31.
#pragma once
#include <cstdint>

constexpr uint16_t kDateInvalid = 0xFFFF;

int utlDateInit();
void utlDateTerm();
// kDateInvalid for a date outside 2005..2010 or a month outside 1..12.
uint16_t utlDateToDay(uint16_t year, uint8_t month, uint8_t day);
void utlDateFromDay(uint16_t dayNumber, uint16_t* year, uint8_t* month, uint8_t* day);
uint16_t utlDateEnd();
uint16_t utlDateSpan();
bool utlDateIsValidYear(int year);
bool utlDateIsValidMonthStep(int year, int month, int step);
bool utlDateIsInRange(uint16_t dayNumber);
int utlDigitCount(int32_t n);
