// The eleven sound channels and the machine sounds. The channel thread ticks
// every channel once a vertical blank under "osSnd channel": it takes the
// channel's commands, stops and starts what the channel plays, fades its
// level and restarts looping effects.
#include <cstdio>
#include <cstring>

#include "console/Audio.h"
#include "console/Display.h"
#include "console/Kernel.h"
#include "zekos/src/ospara.h"
#include "zekos/src/ossnd.h"
#include "zekos/src/ossndwork.h"

namespace {

// One pool serves every channel, so a burst on one channel can use up the commands the others
// need.
constexpr int kChannelCommands = 176;

struct ChannelCommand {
    // Must stay the first member: Queue and TickChannel cast a ListNode pointer straight to
    // ChannelCommand.
    ListNode node;
    int code, a, b, c;
};

// The semaphore guards the command lists and the ticks; stop and up are atomic because they are
// read without it.
struct ChannelWork {
    SoundChannel channels[kSndChannels];
    ChannelCommand nodes[kChannelCommands];
    List freeList;
    // Each mask holds the bit of the channel that last started a track there, or 0 once that
    // channel has stopped it: channel 3 on stream 2 gives ownerMask[1] = 8.
    uint32_t ownerMask[2];  // stream 1, stream 2
    int sema = -1;
    int thread = -1;
    std::atomic<bool> stop{false};
    std::atomic<bool> up{false};
    bool held = false;  // under the semaphore
    int muted = 0;
};

ChannelWork g_ch;

// Clearing playing also cancels a start still waiting in the sound queue, since osSndFuncChSeOn
// returns when it finds the flag at 0.
void ClearSlot(VoiceSlot& s) {
    s.id = kSndIdNone;
    s.voice[0] = -1, s.voice[1] = -1;
    s.rate[0] = s.rate[1] = 0;
    s.handle = 0, s.loop = -1, s.stereo = 0, s.playing = 0;
}

void osSndChOpen(SoundChannel& c, int n) {
    osListInit(&c.pending, osTag("SNDH"));
    c.fade = {0, 0, 127, 127};
    c.number = n;
    c.currentId = kSndIdNone;
    c.bits = 0;
    for (auto& s : c.slots) ClearSlot(s);
    c.volume = 0x8000;
    c.pan = 64;
    c.level = 127;
    c.volumeFlag = false;
}

// The meaning of a, b and c depends on the code: 0 play (id, parameter, loop), 1 stop, 2 level
// (target, ticks), 6 volume. Appending at the tail keeps a channel's commands in order.
void Queue(int channel, int code, int a, int b, int c) {
    if (!g_ch.up || channel < 0 || channel >= kSndChannels) return;
    console::SemaWait(g_ch.sema);
    ListNode* n = osListFirst(&g_ch.freeList);
    if (osListIsData(n)) {  // an empty pool drops the command
        osListRemove(n);
        ChannelCommand* cmd = reinterpret_cast<ChannelCommand*>(n);
        cmd->code = code, cmd->a = a, cmd->b = b, cmd->c = c;
        osListInsert(g_ch.channels[channel].pending.tail.prev, n);
    }
    console::SemaSignal(g_ch.sema, 1);
}

// The playing flag covers the time between a tick queuing a start and the voices being keyed on;
// without it the slot would look free.
bool SlotBusy(const VoiceSlot& s) { return s.voice[0] >= 0 || s.voice[1] >= 0 || s.playing; }

// Stops the channel's effect voices by handle.
void osSndChProcSubOffSe(SoundChannel& c) {
    for (auto& s : c.slots) {
        if (s.id != kSndIdNone || SlotBusy(s)) console::VoiceKeyOffHandle(s.handle);
        ClearSlot(s);
    }
}

// Looks for effects whose voices have all gone silent, then frees the slot or queues another
// start. The loop field decides: -1 ends, 0 repeats without end, and a start value of 2 goes 2, 1,
// -1 over two restarts, which makes three plays.
void osSndChProcSubLoopSub(SoundChannel& c, int n) {
    for (int i = 0; i < 2; ++i) {
        VoiceSlot& s = c.slots[i];
        // A slot still waiting for its start has no voices yet and must not count as finished, or
        // its repeats would run down unheard.
        if (s.playing || (s.voice[0] < 0 && s.voice[1] < 0)) continue;
        bool sounding = false;
        for (int v = 0; v < 2; ++v) sounding |= s.voice[v] >= 0 && console::VoiceIsSounding(s.voice[v]);
        if (sounding) continue;
        s.voice[0] = -1, s.voice[1] = -1;
        if (s.loop == -1) {
            s.id = kSndIdNone;
            continue;
        }
        s.loop = s.loop == 0 ? 0 : s.loop == 1 ? -1 : int16_t(s.loop - 1);
        s.playing = 1;
        SndQueue(11, 0, uint32_t(n), uint32_t(i), 0);
    }
}

struct Play {
    int id = kSndIdNone;
    int type = 0, parameter = 0, loop = -1;
};

void osSndChProcSubOnSub(SoundChannel& c, int n, const Play& p) {
    if (p.type == 0) {
        for (int i = 0; i < 2; ++i) {
            VoiceSlot& s = c.slots[i];
            if (SlotBusy(s)) continue;
            // The queued command carries just the channel and slot numbers and osSndFuncChSeOn
            // reads the rest from the slot, so these fields must be filled before SndQueue.
            s.id = p.id;
            s.stereo = uint8_t(p.parameter);
            // 1 (the machine's one-shot) plays once like -1; n >= 2 then
            // plays n + 1 times through the repeat rule.
            s.loop = int16_t(p.loop == 1 ? -1 : p.loop);
            s.handle = SndNextHandle();
            s.playing = 1;
            SndQueue(11, 0, uint32_t(n), uint32_t(i), 0);
            break;
        }
        return;
    }
    // The level goes ahead of the play so that the track starts with it: code 16, unlike code 6,
    // leaves the stream's level alone.
    SndQueue(15, uint32_t(p.type), uint32_t(n), 0, 0);
    SndQueue(16, uint32_t(p.type), uint32_t(p.id), 0, p.loop);
    c.currentId = p.id;
    c.bits |= 1u << p.type;
    // Overwriting the whole mask takes the stream from another channel, which finds its bit gone
    // on its next tick and forgets its track without queuing a stop.
    g_ch.ownerMask[p.type - 1] = 1u << n;
}

// Needs the semaphore held. Stopping comes before the repeats so that a stopped loop is not
// started again, and before the new play so that it does not cut that off. In bits, bit 0 stands
// for effects and bits 1 and 2 for the streams.
void TickChannel(SoundChannel& c, int n) {
    // 1. What plays now.
    uint32_t bits = 0;
    for (int t = 1; t <= 2; ++t) {
        bool owns = (g_ch.ownerMask[t - 1] >> n) & 1u;
        if (owns && !SndStreamIdle(t))
            bits |= 1u << t;
        else if (c.bits & (1u << t))
            c.currentId = kSndIdNone;
    }
    for (auto& s : c.slots)
        if (SlotBusy(s)) bits |= 1u;
    c.bits = bits;
    // 2. Commands of this tick.
    Play play;
    bool stop = false;
    const SoundIdRow* ids = osSndIdTable();
    // The commands fold into one stop and one play: the last play wins and a stop cancels the
    // plays before it. Play 5, stop, play 9 stops the channel and starts 9.
    for (ListNode* l = osListFirst(&c.pending); osListIsData(l);) {
        // Read first, because moving the node to the free list rewrites its links.
        ListNode* next = l->next;
        ChannelCommand* cmd = reinterpret_cast<ChannelCommand*>(l);
        switch (cmd->code) {
            case 0:
                if (cmd->a >= 0 && cmd->a < kSndIdCount && ids[cmd->a].id == uint32_t(cmd->a))
                    play = Play{cmd->a, int(ids[cmd->a].type), cmd->b, cmd->c};
                break;
            case 1:
                stop = true;
                play = Play{};
                break;
            case 2:
                c.fade.start = c.fade.target;
                c.fade.target = cmd->a;
                c.fade.duration = cmd->b;
                c.fade.elapsed = 0;
                break;
            case 6:
                c.volume = cmd->a;
                c.volumeFlag = true;
                break;
        }
        osListRemove(l);
        osListInsert(g_ch.freeList.tail.prev, l);
        l = next;
    }
    // 3. The stream-1 track already playing is not restarted.
    if (play.id != kSndIdNone && play.type == 1 && play.id == c.currentId) play = Play{};
    // 4. Stop what plays.
    if (stop || play.id != kSndIdNone) {
        osSndChProcSubOffSe(c);
        for (int t = 1; t <= 2; ++t)
            if ((g_ch.ownerMask[t - 1] >> n) & 1u) {
                // A fade length of 0 ends the track without a fade-out. This must be queued ahead
                // of a new track's play, or it would stop that one.
                SndQueue(7, uint32_t(t), kSndIdNone, 0, 0);
                g_ch.ownerMask[t - 1] = 0;
            }
        c.bits = 0;
        c.currentId = kSndIdNone;
    }
    // 5. Level fade.
    if (c.fade.duration == 0) {
        c.level = c.fade.target;
    } else {
        // Going from 127 to 0 in 4 ticks gives 127, 96, 64, 32, 0; elapsed then stays at duration,
        // which holds the target.
        c.level = c.fade.start + (c.fade.target - c.fade.start) * c.fade.elapsed / c.fade.duration;
        if (c.fade.elapsed < c.fade.duration) ++c.fade.elapsed;
    }
    bool fading = c.level != c.fade.target;
    // 6. Repeats. 7. The new play.
    osSndChProcSubLoopSub(c, n);
    if (play.id != kSndIdNone) osSndChProcSubOnSub(c, n, play);
    // 8. Level and volume to what plays.
    if (fading || c.volumeFlag) {
        // An effect started in this tick is not in bits and needs no message, since
        // osSndFuncChSeOn works out its volume at key-on.
        if (c.bits & 1u) SndQueue(12, 0, uint32_t(n), 0, 0);
        for (int t = 1; t <= 2; ++t)
            if (c.bits & (1u << t)) SndQueue(15, uint32_t(t), uint32_t(n), 0, 0);
        c.volumeFlag = false;
    }
}

void TickAll() {
    for (int i = 0; i < kSndChannels; ++i) TickChannel(g_ch.channels[i], i);
}

int ChannelThread(unsigned, void*) {
    while (!g_ch.stop) {
        console::SemaWait(g_ch.sema);
        if (!g_ch.held) TickAll();
        console::SemaSignal(g_ch.sema, 1);
        console::DisplayWaitVblank();
    }
    return 0;
}

}  // namespace

SoundChannel* SndChannel(int n) { return n >= 0 && n < kSndChannels ? &g_ch.channels[n] : nullptr; }

// Starts the effect a tick has put in the slot, with one voice, or two from neighbouring programs
// when stereo is set. A program without a valid rate is skipped.
void osSndFuncChSeOn(int channel, int slot) {
    SoundChannel* c = SndChannel(channel);
    if (!c || slot < 0 || slot > 1) return;
    VoiceSlot& s = c->slots[slot];
    if (!s.playing) return;  // stopped before the effect side came to it
    int id = s.id;
    const SoundIdRow* ids = osSndIdTable();
    // A volume of 0x8000 leaves the level unchanged; level 127 at 0x4000 gives 63.
    int volume = c->level * c->volume >> 15;
    if (id >= 0 && id < kSndIdCount && ids[id].type == 0) {
        int bank = SndBankHandle(int(ids[id].bankOrFile));
        for (int v = 0; v < (s.stereo ? 2 : 1) && bank >= 0; ++v) {
            int program = int(ids[id].program) + v;
            int rate = console::VoiceProgramRate(bank, program);
            if (rate <= 0) continue;
            // The pitch counts 4096 as 44100 Hz, so a 22050 Hz program gets 2048. Both voices
            // share the handle, so one key-off call covers them.
            s.voice[v] = console::VoiceKeyOn(bank, program, 64, rate * 4096 / 44100, volume, c->pan, s.handle);
            s.rate[v] = rate;
        }
    }
    // Cleared after the voices are stored, so the slot does not look free in between. If no voice
    // could start, this frees it.
    s.playing = 0;
}

void SndChannelApplyVolume(int channel) {
    SoundChannel* c = SndChannel(channel);
    if (!c) return;
    int volume = c->level * c->volume >> 15;
    for (auto& s : c->slots)
        for (auto& v : s.voice)
            if (v >= 0) console::VoiceSetVolume(v, volume);
}

void osSndChInit() {
    if (g_ch.up) return;
    g_ch.sema = console::SemaCreate("osSnd channel", 1, 1, console::kSemaWaitersByPriority);
    for (int i = 0; i < kSndChannels; ++i) osSndChOpen(g_ch.channels[i], i);
    osListInit(&g_ch.freeList, osTag("SNDH"));
    for (auto& n : g_ch.nodes) {
        osListInitNode(&n.node, osTag("SNDH"), 1);
        osListInsert(g_ch.freeList.tail.prev, &n.node);
    }
    g_ch.ownerMask[0] = g_ch.ownerMask[1] = 0;
    g_ch.stop = false;
    g_ch.held = false;
    // Set once the semaphore, channels and free list are ready, because Queue checks this flag
    // before it touches them.
    g_ch.up = true;
    g_ch.thread = console::ThreadCreate("ossnd ch emu thread", ChannelThread, 17, 0x800);
    console::ThreadStart(g_ch.thread, 0, nullptr);
}

void osSndChTerm() {
    if (!g_ch.up) return;
    g_ch.stop = true;
    if (g_ch.thread >= 0) {
        // The thread may be waiting on the semaphore, so it has to end before that is deleted.
        console::ThreadWaitEnd(g_ch.thread, nullptr);
        console::ThreadDelete(g_ch.thread);
    }
    g_ch.thread = -1;
    console::SemaDelete(g_ch.sema);
    g_ch.sema = -1;
    g_ch.up = false;
}

void osSndChTick() {
    if (!g_ch.up) return;
    console::SemaWait(g_ch.sema);
    TickAll();
    console::SemaSignal(g_ch.sema, 1);
}

void osSndChHoldTicks(bool hold) {
    if (!g_ch.up) return;
    // Taken under the semaphore: once this returns no thread tick is under
    // way, so commands queued next wait for the caller's own tick.
    console::SemaWait(g_ch.sema);
    g_ch.held = hold;
    console::SemaSignal(g_ch.sema, 1);
}

void osSndChPlayLoop(int channel, int id, int parameter, int loop) {
    if (!SndIsUp() || id == kSndIdNone) return;
    Queue(channel, 0, id, parameter, loop);
}
void osSndChPlay(int channel, int id, int parameter) { osSndChPlayLoop(channel, id, parameter, -1); }
void osSndChStop(int channel) {
    if (SndIsUp()) Queue(channel, 1, 0, 0, 0);
}
void osSndChSetLevel(int channel, int level, int ticks) {
    if (SndIsUp()) Queue(channel, 2, level & 0xFF, ticks, 0);
}
void osSndChSetVolume(int channel, int volume) {
    if (SndIsUp()) Queue(channel, 6, volume > 0x8000 ? 0x8000 : volume < 0 ? 0 : volume, 0, 0);
}

ChannelInfo osSndChInfo(int channel) {
    SoundChannel* c = SndChannel(channel);
    if (!c || !g_ch.up) return ChannelInfo{kSndIdNone, 0, 0, 0, {kSndIdNone, kSndIdNone}};
    console::SemaWait(g_ch.sema);
    ChannelInfo info{c->currentId, c->volume, c->level, c->bits, {c->slots[0].id, c->slots[1].id}};
    console::SemaSignal(g_ch.sema, 1);
    return info;
}

// Finds the row by its three-digit name, so 7 looks for "007", while 70 maps straight to id 0.
// Numbers outside 0 to 70 give -1 and a name not in the table gives kSndIdNone; osSndMachPlay
// refuses both.
int osSndMachMapId(int number) {
    if (number < 0 || number > 70) return -1;
    if (number == 70) return 0;
    char name[8];
    std::snprintf(name, sizeof name, "%03d", number);
    const SoundIdRow* ids = osSndIdTable();
    for (int i = 0; i < kSndIdCount; ++i)
        if (std::strcmp(ids[i].name, name) == 0) return i;
    return kSndIdNone;
}

int osSndMachPlay(int channel, int number, int loop) {
    int id = osSndMachMapId(number);
    if (id < 0 || id == kSndIdNone) return -1;
    osSndChPlayLoop(channel, id, 0, loop);  // every stereo flag of the map is 0
    return 0;
}

void osSndMachStop(int channel) { osSndChStop(channel); }

void osSndMachSetLevel(int channel, int level, int time) {
    // The machine's times are negative ((parameter - 127) x 2048): the shift
    // is done on the bits, as the console's signed shift does, since a left
    // shift of a negative int is undefined here.
    const int shifted = int(uint32_t(time) << 13);
    // Dividing by 128 first keeps the product in an int: at most 16777216 x 60 = 1006632960.
    osSndChSetLevel(channel, level & 255, (shifted / 128) * 60 / 1000);
}

// The settings count in tenths, so 10 gives 0x8000 and 5 gives 0x4000. Without settings the
// channels go silent, as with the flag set. A flag of 0 applies the current settings again;
// channel 10 is left alone.
void osSndMachMute(int flag) {
    g_ch.muted = flag;
    const uint8_t* s = osParaGetSettings();
    for (int ch = 0; ch < 10; ++ch) {
        int v = 0;
        if (!flag && s) v = ((ch < 8 ? s[12] : ch == 8 ? s[13] : s[14]) << 15) / 10;
        osSndChSetVolume(ch, v);
    }
}

void SndChannelsResetForTests() {
    osSndChTerm();
    g_ch.muted = 0;
}
