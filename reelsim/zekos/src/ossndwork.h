// The sound system's shared work, seen by its three source files only.
#pragma once
#include <atomic>
#include <cstdint>

#include "zekos/src/osmem.h"
#include "zekos/src/ossnd.h"

struct SoundCommand {
    ListNode node;
    uint32_t code, target, a, b;
    int32_t c;
};

struct SoundGroup {
    uint32_t id;
    int thread;
    std::atomic<int> enabled;
    std::atomic<int> stop;
    std::atomic<int> volume;
};

struct VoiceSlot {
    std::atomic<int> id;
    std::atomic<int> voice[2];
    int rate[2];
    uint32_t handle;
    int16_t loop;
    std::atomic<uint8_t> stereo;
    std::atomic<uint8_t> playing;
};

struct SoundChannel {
    List pending;
    struct {
        int duration, elapsed, start, target;
    } fade;
    int number;
    std::atomic<int> currentId;
    uint32_t bits;
    VoiceSlot slots[2];
    std::atomic<int> volume;
    uint8_t pan;
    std::atomic<int> level;
    bool volumeFlag;
};

// Queue a command to the effect side (0) or a stream (1, 2); false when no
// node is free or the system is down.
bool SndQueue(uint32_t code, uint32_t target, uint32_t a, uint32_t b, int32_t c);
// Next effect handle: 0x10000 .. 0x1FFFF, then around again.
uint32_t SndNextHandle();
SoundGroup& SndGroup(int n);
bool SndIsUp();
// The voice library's handle of a loaded bank, or -1.
int SndBankHandle(int bank);
SoundChannel* SndChannel(int n);
// Streams, for the channel thread: idle or not.
bool SndStreamIdle(int stream);
void SndStreamsInit();
void SndStreamsStart();
void SndStreamsResetForTests();
// Effect side of channel commands 11 and 12.
void osSndFuncChSeOn(int channel, int slot);
void SndChannelApplyVolume(int channel);
void SndChannelsResetForTests();
// Walks the pending commands of `target` under "osSnd": `take` answers
// kTakeDone to free the node, kTakeLeave to leave it, kTakeWait to leave it
// and end this walk (a command that must wait holds back the ones behind it).
enum SndTakeResult { kTakeDone, kTakeLeave, kTakeWait };
using SndTake = SndTakeResult (*)(SoundCommand* cmd, void* arg);
void SndTakeCommands(uint32_t target, SndTake take, void* arg);
// Stream 1's rule: a play directly followed (among its commands at the front)
// by another play, a stop or a disable is discarded.
void SndDropSupersededPlays(uint32_t target);
