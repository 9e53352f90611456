/*
 * Plays sound effects and passes stream requests on through one command queue. Public calls look
 * an id up in a fixed table and queue a command addressed to a target: 0 for effects, 1 and 2 for
 * the streams. An effect thread takes target 0's commands before each block of samples, mixes the
 * voices and outputs the block; the other targets are emptied through SndTakeCommands. One
 * semaphore guards the queue, so callers never touch the voices directly when playing. osSndInit
 * must come before loading banks or playing, and osSndTerm stops the threads before it deletes the
 * semaphore.
 */
#include "zekos/src/ossnd.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>

#include "console/Audio.h"
#include "console/Display.h"
#include "console/Kernel.h"
#include "console/Module.h"
#include "zekos/src/osfile.h"
#include "zekos/src/ossndwork.h"
#include "zekos/src/ossync.h"

namespace {

// Also the limit on commands waiting at once, for the three targets together; when all are in use
// SndQueue returns false.
constexpr int kCommandNodes = 64;
constexpr int kGrain = 512;

SoundIdRow g_ids[kSndIdCount];

// Machine-sound numbers 0..69 own one or two rows; these own one.
bool SingleRow(int number) {
    // Seven numbers with one row make 70 * 2 - 7 = 133 rows, which is why the next group starts at
    // id 133. Changing this list shifts the ids after it.
    return number == 7 || number == 8 || number == 9 || number == 19 || number == 24 || number == 34 || number == 35;
}

// id is both the index and the stored id, which PlayEffect compares. For type 0, bankOrFile is a
// bank and program a sound in it; for types 1 and 2 it is a stream file and the type is the queue
// target.
void Row(int id, uint32_t type, uint32_t bankOrFile, uint32_t program, const char* name) {
    g_ids[id].id = uint32_t(id);
    g_ids[id].type = type;
    g_ids[id].bankOrFile = bankOrFile;
    g_ids[id].program = program;
    std::snprintf(g_ids[id].name, sizeof g_ids[id].name, "%s", name);
}

// Groups sit at fixed ids: machine sounds 0 to 132, mechanical effects 133 to 140, system effects
// 141 to 152, streams 153 to 171 and mini sounds 172 to 180. It returns a value only so that a
// static initializer can run it.
bool BuildIds() {
    int id = 0;
    for (int n = 0; n < 70; ++n) {
        char name[12];
        std::snprintf(name, sizeof name, "%03d", n);
        // The program in bank 2 equals the id, not the sound number: number 0 owns ids 0 and 1,
        // number 7 owns 14 alone and number 8 owns 15.
        for (int r = 0; r < (SingleRow(n) ? 1 : 2); ++r, ++id) Row(id, 0, 2, uint32_t(id), name);
    }
    const char* mach[] = {"SE Motor",    "SE Hopper1",  "SE Hopper2",  "SE Hopper3",
                          "SE Coinpay1", "SE Coinpay2", "SE Coinpay3", "SE Coinin"};
    for (int i = 0; i < 8; ++i) Row(133 + i, 0, 1, uint32_t(i), mach[i]);
    const char* sys[] = {"SE Cancel", "SE Move",       "SE Move2",      "SE Ok L",       "SE OK R",    "SE Ok2 L",
                         "SE Ok2 R",  "SE MoneyGet L", "SE MoenyGet R", "SE PageMekuri", "SE PayLoop", "SE WndOpen"};
    for (int i = 0; i < 12; ++i) Row(141 + i, 0, 0, uint32_t(i), sys[i]);
    struct S {
        const char* name;
        uint32_t type, file;
    };
    const S streams[] = {
        {"STRM LCD", 1, 0},      {"STRM config", 1, 9},     {"STRM hd", 1, 10},      {"STRM hd input", 1, 11},
        {"STRM hd list", 1, 12}, {"STRM mainmenu", 1, 13},  {"STRM pd", 1, 14},      {"STRM pd input", 1, 15},
        {"STRM save", 1, 16},    {"STRM title", 1, 17},     {"STRM title-s", 2, 18}, {"STRM mini 01", 1, 1},
        {"STRM mini 02", 1, 2},  {"STRM mini 03", 1, 3},    {"STRM mini 04", 1, 4},  {"STRM mini 05", 1, 5},
        {"STRM mini 06", 1, 6},  {"STRM mini clear", 1, 7}, {"STRM mini lost", 1, 8}};
    for (int i = 0; i < 19; ++i) Row(153 + i, streams[i].type, streams[i].file, 0, streams[i].name);
    const char* mini[] = {"mini line feed", "mini page turn", "mini shop sel", "mini shop grow", "mini shop fall",
                          "mini bell-L",    "mini bell-R",    "mini event-L",  "mini event-R"};
    for (int i = 0; i < 9; ++i) Row(172 + i, 0, 3, uint32_t(i), mini[i]);
    return true;
}
const bool g_idsBuilt = BuildIds();

const char* const kBankPaths[kSndBanks] = {"snd/banksys", "snd/bankmach", "snd/subsnd", "snd/mini", "snd/bankutl"};

// A null block means the slot is empty. The heap is remembered because the block must be freed to
// the one it came from, and refs counts loads not yet released.
struct SoundBank {
    void* block;  // 48 + header (rounded to 16) + samples, one allocation
    int handle;
    int heap;
    int refs;
};

struct SoundWork {
    SoundCommand nodes[kCommandNodes];
    // Outside the semaphore each node is on exactly one of these two lists; pending keeps the
    // order of the calls.
    List freeList, pending;
    SoundBank banks[kSndBanks];
    SoundGroup groups[4];
    int sema;
    // Two blocks of 512 stereo samples. half selects the one to mix into and flips after each
    // output, so the block just handed over is not overwritten by the next mix.
    int16_t mix[2][kGrain * 2];
    int half;
    std::atomic<uint32_t> nextHandle;
    bool up;
};

SoundWork g_snd;

bool& Up() { return g_snd.up; }

// Each round handles commands first, so a play queued before the round is heard in the block mixed
// next. The blocking output paces the loop; while osUmdIsReady is false, two waits for vertical
// blank slow it further.
int EffectThread(unsigned, void*) {
    SoundGroup& g = g_snd.groups[0];
    while (!g.stop.load()) {
        osSndSndpCmdLoop();
        console::VoiceMix(g_snd.mix[g_snd.half]);
        if (!osUmdIsReady()) console::DisplayWaitVblank();
        console::AudioOutputBlocking(0, g.volume.load(), g.volume.load(), g_snd.mix[g_snd.half]);
        g_snd.half ^= 1;
        if (!osUmdIsReady()) console::DisplayWaitVblank();
    }
    // On stopping, the voices are keyed off and two more blocks are mixed so they can fade instead
    // of being cut. Two silent blocks then follow before the channel is released.
    console::VoiceKeyOffAll();
    for (int i = 0; i < 2; ++i) {
        console::VoiceMix(g_snd.mix[g_snd.half]);
        console::AudioOutputBlocking(0, g.volume.load(), g.volume.load(), g_snd.mix[g_snd.half]);
        g_snd.half ^= 1;
    }
    std::memset(g_snd.mix, 0, sizeof g_snd.mix);
    for (int i = 0; i < 2; ++i) console::AudioOutputBlocking(0, 0, 0, g_snd.mix[i]);
    console::AudioChRelease(0);
    return 0;
}

void PlayEffect(uint32_t id, uint32_t handle) {
    if (id >= uint32_t(kSndIdCount) || g_ids[id].id != id || g_ids[id].type != 0) return;
    const SoundBank& bank = g_snd.banks[g_ids[id].bankOrFile];
    if (!bank.block) return;  // not loaded: silently not played
    int rate = console::VoiceProgramRate(bank.handle, int(g_ids[id].program));
    if (rate <= 0) return;
    // The pitch is relative to 44100 Hz with 4096 as unity: a 22050 Hz program gets 22050 * 4096 /
    // 44100 = 2048. The handle is attached to the voice so that code 2 can later key off just that
    // one.
    console::VoiceKeyOn(bank.handle, int(g_ids[id].program), 64, rate * 4096 / 44100, 127, 64, handle);
}

// Carries out the commands of target 0. It runs inside SndTakeCommands with the queue's semaphore
// held, so it must not queue commands itself.
SndTakeResult EffectTake(SoundCommand* c, void*) {
    SoundGroup& g = g_snd.groups[0];
    switch (c->code) {
        case 1:
            // While effects are disabled the command is still consumed, so plays made in that time
            // are dropped and not heard later on.
            if (g.enabled) PlayEffect(c->a, c->b);
            return kTakeDone;
        case 2:
            console::VoiceKeyOffHandle(c->a);
            return kTakeDone;
        case 5:
            console::VoiceKeyOffAll();
            return kTakeDone;
        case 8:
            g.enabled = 1;
            return kTakeDone;
        case 9:
            console::VoiceKeyOffAll();
            g.enabled = 0;
            return kTakeDone;
        case 11:
            // With effects off the channel's slot is marked as not playing, since no sound was
            // started for it. The slot number is masked to 0 or 1.
            if (g.enabled)
                osSndFuncChSeOn(int(c->a), int(c->b));
            else if (SoundChannel* ch = SndChannel(int(c->a)))
                ch->slots[c->b & 1].playing = 0;
            return kTakeDone;
        case 12:
            if (g.enabled) SndChannelApplyVolume(int(c->a));
            return kTakeDone;
        case 6:
        case 7:
        case 10:
            return kTakeLeave;
        default:  // 0, 3, 4: nothing to do
            return kTakeDone;
    }
}

// Limits a volume to 0 to 0x8000; groups start at the upper end.
int Clamp(int v) { return v < 0 ? 0 : v > 0x8000 ? 0x8000 : v; }

// Returns a negative value on failure, 1 when the bank was already loaded, and otherwise the voice
// library's handle. The slot is filled only after every step has succeeded, so a failed load
// leaves it empty and can be tried again.
int LoadBank(int n, int heap) {
    if (!Up() || n < 0 || n >= kSndBanks) return -1;
    SoundBank& b = g_snd.banks[n];
    // A second load only adds a reference; the heap asked for is then ignored and the first one
    // stays.
    if (b.block) {
        ++b.refs;
        return 1;
    }
    // A run with no root mounted was given no disc (the operating layer's
    // own test screen alone): there is no bank to look for, nor to miss.
    if (!osFsHasRoot()) return -1;
    std::string base = kBankPaths[n];
    std::string phd = base + ".phd", pbd = base + ".pbd";
    // Without its bank a sound is not played: the run goes on and says so.
    const auto unplayed = [&base](const std::string& why) {
        std::printf("osSnd: bank %s not loaded (%s): its sounds are not played\n", base.c_str(), why.c_str());
        return -1;
    };
    OsFileNoticeScope notices;
    int64_t hsize = osFileGetSize(phd.c_str());
    int64_t ssize = osFileGetSize(pbd.c_str());
    if (hsize <= 0 || ssize <= 0) return unplayed("a file missing, empty or too large");
    // The limits of 16 MB and 64 MB also keep the sum of sizes below within 32 bits and the int
    // casts exact.
    if (hsize > 0x1000000 || ssize > 0x4000000) return unplayed("larger than a bank");
    // Rounds up to 16 so the samples start at a multiple of 16 from the header: 100 bytes become
    // 112.
    uint32_t hround = (uint32_t(hsize) + 15) & ~15u;
    uint8_t* block = static_cast<uint8_t*>(osMemAlloc(heap, 48 + hround + uint32_t(ssize), "bank", __LINE__));
    if (!block) return unplayed("no memory");
    uint8_t* header = block + 48;
    uint8_t* samples = header + hround;
    // Both reads must return the full size measured earlier; a short one frees the block so that
    // no partial bank is registered.
    if (osFileLoad(phd.c_str(), header, int(hsize)) != int(hsize) ||
        osFileLoad(pbd.c_str(), samples, int(ssize)) != int(ssize)) {
        osMemFree(heap, block);
        return unplayed("cut short when read");
    }
    // The library is given pointers into the block, so the block is kept until the bank is
    // unregistered.
    int handle = console::VoiceBankRegister(header, uint32_t(hsize), samples, uint32_t(ssize));
    if (handle < 0) {  // refused: freed, its error returned
        osMemFree(heap, block);
        unplayed("refused by the voice library: not a whole bank");
        return handle;
    }
    b = SoundBank{block, handle, heap, 1};
    return handle;
}

}  // namespace

const SoundIdRow* osSndIdTable() { return g_ids; }

// Shared with the stream and channel files.
bool SndIsUp() { return g_snd.up; }
// Masks the number to 0 to 3, so the index stays inside the array.
SoundGroup& SndGroup(int n) { return g_snd.groups[n & 3]; }
int SndBankHandle(int bank) {
    return bank >= 0 && bank < kSndBanks && g_snd.banks[bank].block ? g_snd.banks[bank].handle : -1;
}

// Hands out 0x10000 to 0x1FFFF and then starts over at 0x10000. That range lies above the plain
// ids and below the stream handles (0x20000 plus the type), which lets osSndStop tell them apart.
// The exchange is retried with the fresh value when another thread got in first, so two callers do
// not get the same step.
uint32_t SndNextHandle() {
    uint32_t h = g_snd.nextHandle.load();
    while (!g_snd.nextHandle.compare_exchange_weak(h, h >= 0x1FFFF ? 0x10000 : h + 1)) {
    }
    return h;
}

// Appends a command for a target's thread and returns at once. False means the system is down or
// no node is free, and the command is then lost. The meaning of a, b and c depends on the code.
bool SndQueue(uint32_t code, uint32_t target, uint32_t a, uint32_t b, int32_t c) {
    if (!g_snd.up) return false;
    console::SemaWait(g_snd.sema);
    ListNode* n = osListFirst(&g_snd.freeList);
    bool ok = osListIsData(n);
    if (ok) {
        osListRemove(n);
        // The cast needs the list node to be the first member of SoundCommand.
        SoundCommand* cmd = reinterpret_cast<SoundCommand*>(n);
        cmd->code = code, cmd->target = target, cmd->a = a, cmd->b = b, cmd->c = c;
        osListInsert(g_snd.pending.tail.prev, n);
    }
    console::SemaSignal(g_snd.sema, 1);
    return ok;
}

// Offers one target's commands to take, oldest first, and skips those of other targets. kTakeDone
// frees the node, kTakeWait ends the pass with that command and the later ones still queued, and
// another result leaves it queued and goes on. The callback runs with the semaphore held, so
// calling SndQueue or osSndPendingCount from it would wait forever.
void SndTakeCommands(uint32_t target, SndTake take, void* arg) {
    if (!g_snd.up) return;
    console::SemaWait(g_snd.sema);
    for (ListNode* n = osListFirst(&g_snd.pending); osListIsData(n);) {
        // Read before the callback, because moving a finished node to the free list changes its
        // links.
        ListNode* next = n->next;
        SoundCommand* cmd = reinterpret_cast<SoundCommand*>(n);
        if (cmd->target == target) {
            SndTakeResult r = take(cmd, arg);
            if (r == kTakeWait) break;
            if (r == kTakeDone) {
                osListRemove(n);
                osListInsert(g_snd.freeList.tail.prev, n);
            }
        }
        n = next;
    }
    console::SemaSignal(g_snd.sema, 1);
}

// Drops a play at the head of a target's commands when the next one for that target would replace
// or end it: a play (6 or 16), a stop (7) or code 9. The sequence 6, 6, 6, 7 shrinks to 7, while
// 6, 8, 6 stays whole because 8 supersedes nothing.
void SndDropSupersededPlays(uint32_t target) {
    if (!g_snd.up) return;
    console::SemaWait(g_snd.sema);
    for (;;) {
        SoundCommand* first = nullptr;
        SoundCommand* second = nullptr;
        // Finds the target's first two commands afresh after each removal; other targets' commands
        // between them do not matter.
        for (ListNode* n = osListFirst(&g_snd.pending); osListIsData(n) && !second; n = n->next) {
            SoundCommand* c = reinterpret_cast<SoundCommand*>(n);
            if (c->target != target) continue;
            (first ? second : first) = c;
        }
        bool play = first && (first->code == 6 || first->code == 16);
        if (!play || !second || (second->code != 6 && second->code != 16 && second->code != 7 && second->code != 9))
            break;
        osListRemove(&first->node);
        osListInsert(g_snd.freeList.tail.prev, &first->node);
    }
    console::SemaSignal(g_snd.sema, 1);
}

void osSndSndpCmdLoop() { SndTakeCommands(0, EffectTake, nullptr); }

// Does nothing when already up, so calling it twice is harmless.
void osSndInit() {
    if (g_snd.up) return;
    g_snd.half = 0;
    g_snd.nextHandle = 0x10000;
    for (int i = 0; i < 4; ++i) {
        SoundGroup& g = g_snd.groups[i];
        g.id = uint32_t(i), g.thread = -1, g.enabled = 1, g.stop = 0, g.volume = 0x8000;
    }
    // Empties the slots without freeing, so banks belong to one run between init and term and must
    // be loaded after this.
    for (auto& b : g_snd.banks) b = SoundBank{nullptr, -1, 0, 0};
    osListInit(&g_snd.freeList, osTag("SNDC"));
    osListInit(&g_snd.pending, osTag("SNDC"));
    for (auto& n : g_snd.nodes) {
        osListInitNode(&n.node, osTag("SNDC"), 1);
        osListInsert(g_snd.freeList.tail.prev, &n.node);
    }
    console::UtilityLoadAvModule(0x301);
    console::UtilityLoadAvModule(0x300);
    console::UtilityLoadAvModule(0x302);
    console::AudioChReserve(0, kGrain);
    console::VoiceInit(32, kGrain);
    console::SeqPlayerInit(-1, -1, 0, 0, 4096, 4096, 1, 1);
    // Created with a count of 1 and a maximum of 1, so it works as a lock.
    g_snd.sema = console::SemaCreate("osSnd", 1, 1, console::kSemaWaitersByPriority);
    // Set before the threads start, because SndQueue and SndTakeCommands do nothing while it is
    // false.
    g_snd.up = true;
    g_snd.groups[0].thread = console::ThreadCreate("ossnd se thread", EffectThread, 18, 0x800);
    console::ThreadStart(g_snd.groups[0].thread, 0, nullptr);
    SndStreamsInit();
    SndStreamsStart();
}

void osSndTerm() {
    if (!g_snd.up) return;
    // Stops the two stream threads first and the effect thread last. Each is waited for before it
    // is deleted, and the semaphore goes only after that, since the threads wait on it.
    for (int i : {1, 2, 0}) {
        SoundGroup& g = g_snd.groups[i];
        if (g.thread < 0) continue;
        g.stop = 1;
        console::ThreadWaitEnd(g.thread, nullptr);
        console::ThreadDelete(g.thread);
        g.thread = -1;
    }
    console::SemaDelete(g_snd.sema);
    g_snd.up = false;
}

// Init comes first because LoadBank refuses while the system is down. Load results are ignored:
// without its bank an effect is just not heard.
void osSndStartUp() {
    osSndInit();
    osSndLoadBankSys(0);
    osSndLoadBankSys(1);
    osSndLoadBank(2);
    osSndChInit();
}

void osSndShutDown() {
    osSndReleaseBank(1);
    osSndReleaseBank(0);
    osSndReleaseBank(2);
    osSndChTerm();
    osSndTerm();
}

namespace {
// Counts only plays that got into the queue, so one refused by a full queue changes neither value.
std::atomic<uint32_t> g_playsQueued{0};
std::atomic<int> g_lastPlayed{-1};

bool PlayQueued(int id, bool queued) {
    if (queued) {
        g_lastPlayed = id;
        ++g_playsQueued;
    }
    return queued;
}
}  // namespace

// Returns a handle for osSndStop, or -1 when nothing was queued. An effect gets a fresh handle and
// ignores parameter; a stream gets one fixed by its type, such as 0x20001 for type 1. A handle
// does not prove that the sound is heard, since a missing bank or disabled effects are found only
// when the thread takes the command.
int osSndPlayParam(int id, uint32_t parameter) {
    if (!g_snd.up || id < 0 || id >= kSndIdCount) return -1;
    const SoundIdRow& r = g_ids[id];
    if (r.type == 0) {
        uint32_t h = SndNextHandle();
        return PlayQueued(id, SndQueue(1, 0, uint32_t(id), h, 0)) ? int(h) : -1;
    }
    if (r.type > 2) return -1;
    return PlayQueued(id, SndQueue(6, r.type, uint32_t(id), parameter, -1)) ? int(0x20000 + r.type) : -1;
}

uint32_t osSndPlaysQueued() { return g_playsQueued; }
int osSndLastPlayed() { return g_lastPlayed; }

int osSndPlay(int id) { return osSndPlayParam(id, 0); }

// Sorts the handle by range. A stream's low bits are its target, so 0x20001 sends code 7 to target
// 1, while an effect handle such as 0x10005 sends code 2 to the effect thread. Returns 1 when the
// command was queued.
int osSndStop(int handle) {
    if (handle == int(kSndStream1) || handle == int(kSndStream2))
        return SndQueue(7, uint32_t(handle) & 3, kSndIdNone, 0, 0) ? 1 : 0;
    if (handle < 0 || handle > 0xFFFF) return SndQueue(2, 0, uint32_t(handle), 0, 0) ? 1 : 0;
    return SndQueue(4, 0, uint32_t(handle), 0, 0) ? 1 : 0;  // a plain id: the effect side ignores it
}

// Like osSndStop for streams, with the frame count carried in b where the plain stop sends 0.
// Other handles are ignored and still give 1.
int osSndStopStreamFade(int handle, int frames) {
    if (handle != int(kSndStream1) && handle != int(kSndStream2)) return 1;
    return SndQueue(7, uint32_t(handle) & 3, kSndIdNone, uint32_t(frames), 0) ? 1 : 0;
}

// Only queues the change: the flag flips when the effect thread takes the command, so plays queued
// before it are still judged by the old state.
void osSndEnableSe() {
    if (g_snd.up && !g_snd.groups[0].enabled) SndQueue(8, 0, 0, 0, 0);
}
void osSndEnableStream() {
    if (g_snd.up && !g_snd.groups[1].enabled) SndQueue(8, 1, 0, 0, 0);
}
// Stream 2 counts as an effect here and in osSndSetSeVolume; stream 1 alone is the background
// music.
void osSndStopSe() {
    SndQueue(5, 0, 0, 0, 0);
    osSndStop(int(kSndStream2));
}
void osSndStopBgm() { osSndStop(int(kSndStream1)); }

void osSndSetSeVolume(int volume) {
    g_snd.groups[0].volume = Clamp(volume);
    g_snd.groups[2].volume = Clamp(volume);
}
void osSndSetBgmVolume(int volume) { g_snd.groups[1].volume = Clamp(volume); }
int osSndGetBgmVolume() { return g_snd.groups[1].volume; }
int osSndGetSeVolume() { return g_snd.groups[0].volume; }

int osSndLoadBank(int n) { return LoadBank(n, 0); }
int osSndLoadBankSys(int n) { return LoadBank(n, 2); }

// Returns -1 when the slot is empty, 1 while other loads still hold the bank and 0 once it is
// freed. A bank loaded twice needs two releases.
int osSndReleaseBank(int n) {
    if (n < 0 || n >= kSndBanks || !g_snd.banks[n].block) return -1;
    SoundBank& b = g_snd.banks[n];
    if (--b.refs > 0) return 1;
    // Unregistered before the free, as the library was given pointers into this block.
    console::VoiceBankUnregister(b.handle);
    osMemFree(b.heap, b.block);
    b = SoundBank{nullptr, -1, 0, 0};
    return 0;
}

// Plays one or two ids per number; -1 marks no second sound. Number 3 queues 144 and 145, the left
// and right halves of one effect. The ids must match the rows from 141 on in BuildIds.
void osSndPlaySysSe(int n) {
    static const int kSys[9][2] = {{141, -1},  {142, -1}, {143, -1}, {144, 145}, {146, 147},
                                   {148, 149}, {150, -1}, {151, -1}, {152, -1}};
    if (n < 0 || n > 8) return;
    for (int id : kSys[n])
        if (id >= 0) osSndPlay(id);
}

// Counts the waiting commands of every target, under the semaphore so that the list cannot change
// during the walk.
int osSndPendingCount() {
    if (!g_snd.up) return 0;
    console::SemaWait(g_snd.sema);
    int n = 0;
    for (ListNode* l = osListFirst(&g_snd.pending); osListIsData(l); l = l->next) ++n;
    console::SemaSignal(g_snd.sema, 1);
    return n;
}

// osSndTerm ends the threads before the stream state is reset. The bank slots are emptied as
// records only, without unregistering or freeing their blocks.
void osSndResetForTests() {
    SndChannelsResetForTests();
    osSndTerm();
    SndStreamsResetForTests();
    for (auto& b : g_snd.banks) b = SoundBank{nullptr, -1, 0, 0};
    g_snd.up = false;
}
