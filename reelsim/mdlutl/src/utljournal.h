// Day memos: at most one short text per calendar day, kept in day order.
#pragma once
#include <cstdint>

#include "zekos/src/osmem.h"

constexpr int kJournalMaxChars = 55;

struct JournalEntry {
    ListNode node;
    uint16_t day;
    uint16_t length;
    uint16_t text[kJournalMaxChars + 1];
};

int utlJournalInit(uint32_t capacity);
void utlJournalTerm();
void utlJournalClear();
JournalEntry* utlJournalFind(uint16_t day);
JournalEntry* utlJournalFindDate(uint16_t year, uint8_t month, uint8_t day);
JournalEntry* utlJournalGet(uint16_t day);
JournalEntry* utlJournalGetDate(uint16_t year, uint8_t month, uint8_t day);
void utlJournalDelete(JournalEntry* entry);
const uint16_t* utlJournalText(const JournalEntry* entry);
int utlJournalSetText(JournalEntry* entry, uint16_t* text);
uint32_t utlJournalMaxSize();
uint32_t utlJournalSize(uint32_t* count);
uint32_t utlJournalWrite(uint8_t* buffer);
// Reads `count` packed memos from `size` bytes. A memo whose head or text runs
// past the bytes, whose length exceeds 55 or whose day lies outside the
// accepted dates stops the read: -1, with the memos before it kept.
int utlJournalRead(const uint8_t* buffer, uint32_t size, uint32_t count);
