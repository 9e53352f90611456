/*
 * Reads and writes named fields of a game record. Difficulty, phase, title settings and the extra
 * value use the record the caller passes, which must not be null except in QueryFlag, where null
 * reads as false. The numbered options instead go through the global SystemDataPtr. Several title
 * settings are bits of one word, so their setters read it, change one bit and write the word back.
 */
#include "host/SystemData.h"
#include "host/Trace.h"

namespace SystemData {
int GetDifficulty(GameRecord* system) { return system->S32(kDifficulty); }
}  // namespace SystemData

namespace SystemData {
void SetDifficulty(GameRecord* system, int difficulty) { system->SetS32(kDifficulty, difficulty); }

bool QueryFlag(GameRecord* system) { return system && system->S32(kQueryFlag) != 0; }
int GetGamePhase(GameRecord* system) { return system->S32(kGamePhase); }
namespace {
void SetTitleFlag(GameRecord* system, uint32_t flag, int on) {
    const uint32_t flags = system->U32(kTitleFlags);
    // Touches only the given bit: with flags 0101 and flag 0100, off gives 0001 and on leaves
    // 0101.
    system->SetU32(kTitleFlags, on ? flags | flag : flags & ~flag);
}
}  // namespace
void SetSecondTitleMusic(GameRecord* system, int on) {
    HOST_CALL(on);
    SetTitleFlag(system, kTitleSecondMusic, on);
}
void SetContinueDefault(GameRecord* system, int on) {
    HOST_CALL(on);
    SetTitleFlag(system, kTitleContinueDefault, on);
}
void SetGamePhase(GameRecord* system, int phase) {
    HOST_CALL(phase);
    system->SetS32(kGamePhase, phase);
}
int UseSecondTitleMusic(GameRecord* system) { return (system->U32(kTitleFlags) & kTitleSecondMusic) != 0; }
int IsStartupTaskDone(GameRecord* system) { return (system->U32(kTitleFlags) & kTitleStartupTaskDone) != 0; }
void SetStartupTaskDone(GameRecord* system, int done) {
    const uint32_t flags = system->U32(kTitleFlags);
    system->SetU32(kTitleFlags, done ? flags | kTitleStartupTaskDone : flags & ~kTitleStartupTaskDone);
}
int IsContinueDefault(GameRecord* system) { return (system->U32(kTitleFlags) & kTitleContinueDefault) != 0; }
void SetExtraValue(GameRecord* system, int value) { system->SetS32(kExtraValue, value); }

namespace {
// Returns 0 for a number outside 1 to 3, and both callers take 0 as "no such option", so no option
// can live at field 0.
size_t OptionField(int option) {
    if (option == 1) return kOptionSubtitles;
    if (option == 2) return kOptionAreaNames;
    if (option == 3) return kOptionMovieSkip;
    return 0;
}
}  // namespace

int GetOption(int option) {
    const size_t field = OptionField(option);
    return HOST_RETURN(field ? SystemDataPtr->S32(field) : 0, option);
}
void SetOption(int option, int value) {
    // An unknown option is ignored before SystemDataPtr is used; a known one is stored as 0 or 1,
    // so a value of 7 becomes 1.
    const size_t field = OptionField(option);
    if (field) SystemDataPtr->SetS32(field, value ? 1 : 0);
}
}  // namespace SystemData
