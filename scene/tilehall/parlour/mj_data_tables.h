// The parlour's constant tables, compiled from their readable sources in
// data/tilehall/tables: the opponent roster, the computer classes, the rule
// patterns and the network seats' speech texts. Texts are UTF-8.
#pragma once
#include <cstdint>

enum { MJ_ROSTER_COUNT = 100, MJ_CLASS_COUNT = 63, MJ_PATTERN_COUNT = 25, MJ_SPEECH_COUNT = 17 };
enum { MJ_CLASS_NETWORK = 62 };

struct MjRosterRecord {
    char nickname[16];
    int32_t classNumber;  // row of the class table, 1..13
    int32_t style[4];     // 0..100 each
    char lines[9][23];    // three greetings, three on winning, three on losing
    int32_t voiceType;    // 1..11
};

struct MjClassRow {
    char name[32];
    uint32_t thinkingFlags;
    int32_t winLimit;
};

struct MahjongRulePatternRecord {
    int32_t rule[12];
    int32_t minimum;  // the points balance needed to sit down
    int32_t fee;
    int32_t stake;
    int32_t unused;
    double rate;
};

struct MjSpeechRecord {
    char lines[9][23];
};

extern const MjRosterRecord mj_Roster[MJ_ROSTER_COUNT];
extern const MjClassRow mj_ClassTable[MJ_CLASS_COUNT];
extern const MahjongRulePatternRecord MahjongRulePattern[MJ_PATTERN_COUNT];
extern const MjSpeechRecord mj_NetSpeech[MJ_SPEECH_COUNT];
