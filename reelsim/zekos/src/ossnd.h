// Sound system: sound ids and banks, the sound command queue, the sound-effect
// thread, the two background-stream threads, the eleven sound channels and
// the machine sounds. Callers only queue commands; the threads play them.
#pragma once
#include <cstdint>

constexpr int kSndIdCount = 181;
constexpr int kSndIdNone = 181;
constexpr uint32_t kSndStream1 = 0x20001;
constexpr uint32_t kSndStream2 = 0x20002;
constexpr int kSndChannels = 11;
constexpr int kSndBanks = 5;

struct SoundIdRow {
    uint32_t id;
    uint32_t type;  // 0 effect, 1 stream 1, 2 stream 2
    uint32_t bankOrFile;
    uint32_t program;
    char name[16];
};
const SoundIdRow* osSndIdTable();

// Start-up and shutdown (the bring-up loads banks 0, 1 into heap 2 and 2 into
// heap 0 and starts the channel thread; see osSndStartUp / osSndShutDown).
void osSndInit();
void osSndTerm();
void osSndStartUp();
void osSndShutDown();

int osSndPlayParam(int id, uint32_t parameter);
int osSndPlay(int id);
int osSndStop(int handle);
int osSndStopStreamFade(int handle, int frames);
void osSndEnableSe();
void osSndEnableStream();
void osSndStopSe();
void osSndStopBgm();
void osSndSetSeVolume(int volume);
void osSndSetBgmVolume(int volume);
int osSndGetBgmVolume();
int osSndGetSeVolume();
int osSndLoadBank(int n);
int osSndLoadBankSys(int n);
int osSndReleaseBank(int n);
void osSndPlaySysSe(int n);
// The effect side's turn at the command queue (the effect thread runs it).
void osSndSndpCmdLoop();

// Streams.
void osSndStopStream1();
void osSndRestartStream1();
struct StreamInfo {
    int state;  // 0 idle, 1 open, 2 first data, 3 playing, 4 end, 5 fading
    int file;   // 19 none
    uint32_t fadeLength;
    uint32_t fadeOutputs;  // output blocks played while fading
    uint32_t tracksStarted;
    uint32_t opens;  // opens of a track tried
};
StreamInfo osSndStreamInfo(int stream);

// Channels.
void osSndChInit();
void osSndChTerm();
void osSndChPlayLoop(int channel, int id, int parameter, int loop);
void osSndChPlay(int channel, int id, int parameter);
void osSndChStop(int channel);
void osSndChSetLevel(int channel, int level, int ticks);
void osSndChSetVolume(int channel, int volume);
// One tick of every channel (the channel thread runs it once a vertical blank).
void osSndChTick();
// For tests: while held the channel thread skips its ticks and only
// osSndChTick ticks, so a test decides which commands share a tick.
void osSndChHoldTicks(bool hold);
struct ChannelInfo {
    int currentId;
    int volume;
    int level;
    uint32_t bits;
    int slotIds[2];
};
ChannelInfo osSndChInfo(int channel);

// Machine sounds (channels 0..9).
int osSndMachPlay(int channel, int number, int loop);
void osSndMachStop(int channel);
void osSndMachSetLevel(int channel, int level, int time);
void osSndMachMute(int flag);
int osSndMachMapId(int number);

// Commands still queued (for tests and shutdown).
int osSndPendingCount();
// Plays queued since start-up and the id of the last (for tests: the effect
// thread takes the queue at its own pace).
uint32_t osSndPlaysQueued();
int osSndLastPlayed();
void osSndResetForTests();
