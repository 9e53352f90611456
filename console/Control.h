// Control of the console stand-in, for tests and the reelsim runner only:
// mapping devices onto host directories, scripting the drive, failures, the
// pad, the utilities' answers and the clock, driving vertical blanks, and
// reading back what the graphics library recorded.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "console/Clock.h"
#include "console/Graphics.h"

namespace console::control {

// Forgets every scripted answer, file mapping, recorded call and counter;
// threads and semaphores are left alone.
void Reset();

// "start <name>" and "end <name>" of every thread, in order (kept across Reset).
std::vector<std::string> ThreadLog();
void ClearThreadLog();
// The priority the last thread of that name was created with (-1: none).
int ThreadPriority(const std::string& name);
// The attribute the last thread of that name was created with (-1: none).
int ThreadAttribute(const std::string& name);

// The user quits through the system's menu: runs the registered exit
// callback (as the console's waiting start thread would); false when none is
// registered. The name it was created with ("" while none).
bool QuitFromSystemMenu();
std::string ExitCallbackName();
// ExitGame's calls, and what it does in place of ending the process (a
// test's hook, after which ExitGame returns; null: the process ends with
// status 0, the output streams flushed, nothing else run).
int ExitGameCount();
void SetExitGameHook(std::function<void()> hook);

// Threads waiting on a semaphore (-1 for an unknown one).
int SemaWaiterCount(int id);
// The attribute the last semaphore of that name was created with (-1: none).
int SemaAttribute(const std::string& name);

// Files: "disc0:" or "host0:" -> a host directory (a path after the prefix is appended).
void MapDevice(const std::string& prefix, const std::string& hostDirectory);
// The host directory of a device ("" when unmapped).
std::string DeviceDirectory(const std::string& prefix);
// The next `count` opens of paths containing `pathPart` fail with `error`.
void FailOpens(const std::string& pathPart, int count, int error);
// The next `count` reads return at most `bytes` bytes.
void ShortReads(int count, uint32_t bytes);
// The next `count` reads fail with `error`; `onFail` runs at each of them
// before the read returns (a test may take the disc away at that moment).
void FailReads(int count, int error, std::function<void()> onFail = nullptr);
int OpenFileCount();
int OpenCount(const std::string& pathPart);  // opens tried on paths containing pathPart
// Called with each path as it is opened, before the open is tried (null: none;
// Reset clears it).
void SetOpenHook(std::function<void(const std::string& path)> hook);

// Drive state (bits of console::kUmd...); a change runs the registered callback.
void SetDriveState(int state);
// Vertical blanks UmdWaitDriveState waits before giving up.
void SetDriveWaitLimit(uint32_t vblanks);

// Vertical blanks: the hook runs at every one, with the new count.
void SetVblankHook(std::function<void(uint32_t)> hook);
// Time spent drawing: the count moves on without a wait.
void AdvanceVblanks(uint32_t count);
// Real time: a vertical blank comes 1/60 s after the one before at the
// earliest (the runner's option).
void SetRealTimeVblank(bool on);

// Pad: the sample each read returns from now on; a script of samples, one per
// read, overrides it until used up, or for good when it repeats (a loop that
// polls while its threads are starved can use up any finite script).
void SetPad(uint32_t buttons, uint8_t lx = 128, uint8_t ly = 128);
void SetPadScript(std::vector<uint32_t> buttonsPerRead, bool repeat = false);
// The samples of a pad script's text: hexadecimal masks separated by blanks,
// "*N" (1..100000) after a line repeats the line's masks N times, '#' starts
// a comment. False with `error` ("line N: ...") for a word that is neither, a
// NUL byte or a script past kMaxPadReads samples, and ("holds no pad reads")
// for a script of none (it would never be used up).
constexpr size_t kMaxPadReads = 1000000;
bool ParsePadScript(const std::string& text, std::vector<uint32_t>* script, std::string* error);
// Runs once, on the first read after a (non-repeating) script was used up;
// the read itself then answers the plain sample.
void SetPadScriptUsedUp(std::function<void()> hook);
// Runs once, on the first read that takes a script's sample with a button
// down (the hook may read the pad itself).
void SetPadScriptFirstPress(std::function<void()> hook);

// Utilities. The save store lives under a host directory: <dir>/<game><save>/<file>.
void SetSaveDirectory(const std::string& hostDirectory);
// The answers of the next list or confirmation: cancel, or the index of the name chosen.
void SaveAnswerCancel();
void SaveAnswerChoose(int index);
// The next save-data operation finishes with this result, doing nothing.
void SaveForceResult(int result);
// Free space the store reports, in kilobytes.
void SetSaveFreeKB(uint32_t kilobytes);
// How many saves the host could not write (or could not keep the old file of) so far.
int SaveWriteFailures();
// Buttons the next dialogs close with (1 yes, 2 no, 3 back); unscripted: 1.
void DialogAnswer(int button);
std::string LastDialogText();
int LastDialogOptions();
int LastDialogMode();
// The last language and button mode set for the system's overlays ({-1, -1} while none).
std::pair<int, int> ImposeLanguageMode();
// The next keyboard closes with this text in every field (result 2) or cancelled (1);
// answers given in turn serve the keyboards in turn.
void KeyboardAnswer(const std::u16string& text);
void KeyboardAnswerCancel();

// Clock: a fixed date from now on; AdvanceClock moves it.
void SetClock(const DateTime& time);
void AdvanceClock(uint32_t seconds);
// RtcTickAddDays calls since the last Reset, with the days of the last one.
uint32_t TickDayAdditions();
int LastTickDays();
// The date the last RtcGetDayOfWeek was asked for ({0, 0, 0} since Reset).
DateTime LastDayOfWeekDate();

// Graphics: the calls recorded since the last Reset or ClearGuCalls; a swap
// (GuSwapBuffers) keeps only those since the swap before it (the frame it
// shows and the one being built). The draws likewise.
struct GuRecord {
    std::string name;
    std::vector<int64_t> args;
};
const std::vector<GuRecord>& GuCalls();
void ClearGuCalls();
int GuCallCount(const std::string& name);
// The display switched off (0) and on (1), in order since Reset.
std::vector<int> DisplaySwitches();
// The draws the engine decoded from its words since the last Reset or
// ClearGeDraws (and the swap before the last).
const std::vector<GeDraw>& GeDraws();
void ClearGeDraws();
// Off: calls and draws are answered and counted as before, but neither list
// grows (a run measuring the program's own work). On again at Reset.
void SetGraphicsRecording(bool on);
// Draws decoded since the last Reset, recorded or not (ClearGeDraws leaves it).
uint32_t GeDrawCount();
uint32_t DrawBufferOffset();
uint32_t DisplayBufferOffset();
uint32_t DepthBufferOffset();
uint32_t DcacheWritebacks();
// The sizes of the kernel copies (KernelMemcpy) since the last Reset, in order.
std::vector<uint32_t> KernelMemcpySizes();
// The frame buffer the display shows (DisplaySetFrameBuf).
const void* ShownFrameBuffer();

// Sound: what each output channel played, the voices keyed on, banks.
struct AudioRecord {
    uint32_t outputs = 0;
    uint32_t frames = 0;
    int volLeft = 0, volRight = 0;
};
AudioRecord AudioOutputs(int channel);
struct KeyOnRecord {
    int bank, program, key, pitch, volume, pan;
    uint32_t handle;
    int voice;
};
std::vector<KeyOnRecord> VoiceKeyOns();
// The words of each sequence-player set-up, in order.
std::vector<std::array<int, 8>> SeqPlayerInits();
// The audio set-up calls in the order they were made: "AudioChReserve c n",
// "AudioChRelease c", "VoiceInit v g", "SeqPlayerInit".
std::vector<std::string> AudioSetUps();
int VoiceBankCount();
int SoundingVoices();

// Video library: the picture numbers converted for display, in order.
std::vector<uint32_t> MpegConvertedPictures();

// Modules: "load <path>", "start <path>", "stop <path>", "unload <path>",
// "av load <n>", "av unload <n>" in call order.
std::vector<std::string> ModuleEvents();
int LoadedModuleCount();
// The next `count` loads (or starts) of paths containing pathPart fail with error.
void FailModuleLoads(const std::string& pathPart, int count, int error);
void FailModuleStarts(const std::string& pathPart, int count, int error);

// Times the user was reported active (PowerTick).
uint32_t PowerTicks();

// User memory: the free chunks from now on (pools and blocks are dropped).
void SetUserMemoryChunks(const std::vector<uint32_t>& sizes);
// The names of the user partition's live fixed-size pools, in creation order.
std::vector<std::string> UserPoolNames();

}  // namespace console::control
