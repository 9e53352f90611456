/*
 * Plays the sound effects, voices and streamed music of the part-time job scenes. A static
 * initialiser fills one table that maps cue indices to bank and cue keys; Load then picks the
 * job's archive entries by scene id and registers its two banks, after which the PlaySe and
 * PlayStream calls can find their data. Update has to run each frame, because it remembers the
 * stream position and restarts a stream that has stopped. Unload gives back the blocks that Load
 * took.
 */
#include "scene/common/arbeit/ArbeitAudio.h"

#include <algorithm>

#include "host/FrameClock.h"
#include "host/Archive.h"
#include "host/SecondHeap.h"
#include "host/Memory.h"
#include "host/NameHash.h"
#include "host/SceneManager.h"
#include "host/Sound.h"
#include "scene/common/StaticInit.h"
#include "scene/common/arbeit/ArbeitResource.h"
#include "scene/common/arbeit/SceneArbeit.h"

namespace {
// Declared ahead because the initialiser macro needs the name before the tables the function reads
// are defined.
void FillCueTable();
}  // namespace
OVERLAY_STATIC_INIT_PLAIN_EX(FillCueTable)

namespace {
struct BankRange {
    int first;
    const char* path;
};
// The bank of each range of cue indices (a range ends where the next begins).
const BankRange kBankRanges[] = {
    {0, "sound/se_common.sgd"},
    {11, "sound/se_ming_poledance.sgd"},
    {23, "sound/voice_ming_poledance.sgd"},
    {61, "sound/se_ming_ramen.sgd"},
    {84, "sound/voice_ming_ramen.sgd"},
    {115, "sound/se_ming_ice.sgd"},
    {137, "sound/voice_ming_ice.sgd"},
    {159, "sound/se_ming_burger.sgd"},
    {174, "sound/voice_ming_burger.sgd"},
    {186, "sound/se_ming_karaoke.sgd"},
    {207, "sound/voice_ming_karaoke.sgd"},
    {217, "sound/se_ming_massage.sgd"},
    {227, "sound/voice_ming_massage.sgd"},
    {256, "sound/se_ming_stelbo.sgd"},
};

// Indices that name one cue in different banks: each takes the key of the
// group's first index.
const int16_t kSameCue[][9] = {
    {5, 6, -1},
    {10, 263, -1},
    {11, 19, 81, -1},
    {12, 63, 117, 160, -1},
    {13, 64, 118, 161, 201, -1},
    {14, 66, 120, 163, 217, -1},
    {15, 16, 67, 68, 121, 122, 164, 165, -1},
    {17, 69, 123, 166, -1},
    {18, 70, 124, 167, -1},
    {62, 116, 159, 256, -1},
    {65, 119, 162, -1},
    {75, 126, -1},
    {76, 131, 168, 200, -1},
    {77, 132, 169, -1},
    {78, 133, 170, -1},
    {79, 134, 172, 173, -1},
    {129, 226, -1},
    {196, 202, -1},
    {218, 261, -1},
    {224, 260, -1},
};

// Rows without a name in the cue list keep a key numbered by row.
constexpr uint32_t kCueKeyBase = 0xC0E00000u;

struct NamedCue {
    int row;
    const char* name;
};
const NamedCue kNamedCues[] = {
#include "ArbeitCueNames.inc"
};

ArbeitCue g_cues[ArbeitAudio::kCueCount];

// Bank keys exist once the name hash can run: filled by the file's static
// initialiser (an overlay compiles this file as one of its own sources).
void FillCueTable() {
    const int ranges = int(sizeof(kBankRanges) / sizeof(kBankRanges[0]));
    for (int r = 0; r < ranges; ++r) {
        // A range covers its first index up to the one before the next range: the poledance
        // effects own cues 11 to 22. The last range runs to the end of the table.
        const int end = r + 1 < ranges ? kBankRanges[r + 1].first : ArbeitAudio::kCueCount;
        const uint32_t key = HashName(kBankRanges[r].path);
        for (int i = kBankRanges[r].first; i < end; ++i) g_cues[i] = ArbeitCue{key, kCueKeyBase + uint32_t(i)};
    }
    // Only the cue key is shared, while each row keeps its own bank key. In the group 11, 19, 81
    // the rows 19 and 81 take 0xC0E0000B, yet 81 still plays from the ramen bank. The -1 ends a
    // group before the zeros that pad its row.
    for (const auto& group : kSameCue)
        for (int k = 1; k < 9 && group[k] >= 0; ++k) g_cues[group[k]].cueKey = kCueKeyBase + uint32_t(group[0]);
    // A named row gives its name's key to every row of its equal group.
    for (const NamedCue& named : kNamedCues) {
        // This pass must follow the numbered one, which would otherwise overwrite the names' keys.
        if (named.row < 0 || named.row >= ArbeitAudio::kCueCount) continue;
        const uint32_t key = HashName(named.name);
        // Set here as well as in the loop below, since a row may belong to no group.
        g_cues[named.row].cueKey = key;
        for (const auto& group : kSameCue) {
            bool member = false;
            for (int k = 0; k < 9 && group[k] >= 0; ++k) member = member || group[k] == named.row;
            if (member)
                for (int k = 0; k < 9 && group[k] >= 0; ++k) g_cues[group[k]].cueKey = key;
        }
    }
}

// What one job loads: archive entry numbers for its banks and streams, and the paths whose hashes
// name the banks. Each job fills its own stream slots, 0 to 8 over all jobs, so the index of
// another job's stream finds a null pointer.
struct JobSound {
    int effectEntry;
    const char* effectPath;
    int voiceEntry;
    int massageVoiceEntry;  // the voice bank when the request's second parameter is set
    const char* voicePath;
    int8_t streamSlots[2];  // -1: none
    int16_t streamEntries[2];
};

const JobSound& SoundOfJob(int job) {
    static const JobSound kRamen = {229,    "sound/se_ming_ramen.sgd", 242, 242, "sound/voice_ming_ramen.sgd", {2, -1},
                                    {25, 0}};
    static const JobSound kGelato = {230,    "sound/se_ming_ice.sgd", 243, 243, "sound/voice_ming_ice.sgd", {3, -1},
                                     {26, 0}};
    static const JobSound kBurger = {
        231, "sound/se_ming_burger.sgd", 244, 244, "sound/voice_ming_burger.sgd", {4, -1}, {27, 0}};
    static const JobSound kKaraoke = {
        232, "sound/se_ming_karaoke.sgd", 245, 245, "sound/voice_ming_karaoke.sgd", {5, 6}, {28, 29}};
    static const JobSound kMassage = {
        233, "sound/se_ming_massage.sgd", 246, 247, "sound/voice_ming_massage.sgd", {7, -1}, {30, 0}};
    static const JobSound kPhoto = {
        234, "sound/se_ming_stelbo.sgd", 248, 248, "sound/voice_ming_stelbo.sgd", {8, -1}, {31, 0}};
    static const JobSound kPole = {
        228, "sound/se_ming_poledance.sgd", 241, 241, "sound/voice_ming_poledance.sgd", {0, 1}, {23, 24}};
    switch (job) {
        case 101:
            return kRamen;
        case 102:
            return kGelato;
        case 103:
            return kBurger;
        case 104:
            return kKaraoke;
        case 105:
            return kMassage;
        case 107:
            return kPhoto;
        // Any other id ends here, including the -1 that Load stores when the resource has no
        // scene.
        default:
            return kPole;
    }
}

// Gives null when there is no archive or GetEntry leaves the entry unfilled. The block belongs to
// this class afterwards and goes back through FreeBlock.
const void* TakeEntry(JobArchive* archive, int entry) {
    JobEntry e = {nullptr, 0};
    if (archive) archive->GetEntry(entry, &e, 0);
    return e.data;
}

// Clearing the pointer makes a repeated Unload harmless for the block.
void FreeBlock(const void*& block) {
    if (block) SecondHeap::Free(block);
    block = nullptr;
}
}  // namespace

const ArbeitCue* ArbeitAudio::GetCue(int cue) {
    if (cue < 0 || cue >= kCueCount) return nullptr;
    return &g_cues[cue];
}

// The value -1 stands for no sound in a slot, no current stream and no job.
ArbeitAudio::ArbeitAudio()
    : seBank(nullptr), voiceBank(nullptr), currentStream(-1), timer(0.0f), jobId(-1), paused(0), position(0.0f) {
    std::fill(seHandles, seHandles + kSeSlots, -1);
    std::fill(streams, streams + kStreamCount, nullptr);
}
// The owner calls Unload first.
ArbeitAudio::~ArbeitAudio() {}

// Fills the bank and stream pointers without freeing what they held, so a second Load needs an
// Unload in between.
void ArbeitAudio::Load(ArbeitResource* res) {
    GetTempHeap()->SetActive(0);
    if (!res) return;
    const SceneRequest* request = GetSceneManager()->GetSceneParameter();
    // A job opened without a request has no second parameter: it counts as 0.
    const int param2 = request ? request->arg[1] : 0;
    JobArchive* archive = res->GetArchive();
    // Stored before RegisterBanks, which looks up the bank paths by jobId again.
    jobId = res->scene ? res->scene->GetSceneId() : -1;
    const JobSound& sound = SoundOfJob(jobId);
    seBank = TakeEntry(archive, sound.effectEntry);
    // The parameter matters for job 105 alone, where it selects entry 247 instead of 246; the
    // other jobs list the same entry twice.
    voiceBank = TakeEntry(archive, param2 != 0 ? sound.massageVoiceEntry : sound.voiceEntry);
    for (int k = 0; k < 2; ++k)
        if (sound.streamSlots[k] >= 0) streams[sound.streamSlots[k]] = TakeEntry(archive, sound.streamEntries[k]);
    RegisterBanks();
}

void ArbeitAudio::Unload() {
    StopAll();
    for (int i = 0; i < kStreamCount; ++i) FreeBlock(streams[i]);
    // The banks leave the sound system before the blocks they were added from are freed.
    GetSoundSystem()->UnloadBanks();
    FreeBlock(voiceBank);
    FreeBlock(seBank);
}

// Drops the loaded banks and adds the job's own again from the blocks in memory, skipping a null
// one. The cue table hashes the same path texts, so the paths in SoundOfJob and kBankRanges must
// match exactly or PlaySe asks for an unknown bank.
void ArbeitAudio::RegisterBanks() {
    SoundSystem* system = GetSoundSystem();
    system->UnloadBanks();
    const JobSound& sound = SoundOfJob(jobId);
    if (seBank) system->AddBankFromMemory(HashName(sound.effectPath), seBank, 0);
    if (voiceBank) system->AddBankFromMemory(HashName(sound.voicePath), voiceBank, 0);
}

// Does nothing while paused, so a paused stream is not taken for a stopped one.
void ArbeitAudio::Update() {
    if (paused) return;
    StreamPlayer* player = GetStreamPlayer();
    if (player->IsPlaying()) {
        const float p = player->GetPosition(0);
        // A position of 0 is ignored, so the last useful one survives for a restart.
        if (p > 0.0f) position = p;
    }
    timer += FrameClockPtr->frameSeconds;
    // The restart check runs about once a second, not each frame.
    if (timer <= 1.0f) return;
    timer = 0.0f;
    // A chosen stream that no longer plays is started again at the remembered position, with the
    // banks registered anew first. StopStream prevents this by setting currentStream to -1.
    if (!player->IsPlaying() && currentStream >= 0 && streams[currentStream]) {
        RegisterBanks();
        player->PlayFrom(streams[currentStream], 1, 0, 0, position);
    }
}

// Returns the player's handle, or -1 for a cue outside the table. With a valid slot the handle is
// also kept there and replaces the slot's earlier sound; with any other slot the caller holds the
// only handle.
int ArbeitAudio::PlaySe(int cue, int slot, float fade) {
    const ArbeitCue* row = GetCue(cue);
    if (!row) return -1;
    SePlayer* player = GetSePlayer();
    const int handle = player->PlayCueFade(row->bankKey, row->cueKey, fade);
    if (fade > 0.0f) player->FadeHandle(handle, 128, fade);
    if (slot >= 0 && slot < kSeSlots) {
        // The new sound has already started when the old one is cut without a fade.
        if (seHandles[slot] >= 0) player->StopHandle(seHandles[slot], 0.0f);
        seHandles[slot] = handle;
    }
    return handle;
}

void ArbeitAudio::StopSe(int cue) {
    const ArbeitCue* row = GetCue(cue);
    if (row) GetSePlayer()->StopCue(row->bankKey, row->cueKey);
}

void ArbeitAudio::StopSeHandle(int handle, float fade) { GetSePlayer()->StopHandle(handle, fade); }

// Values below 0.01, zero and negatives included, are raised to 0.01.
void ArbeitAudio::SetSeParam(int handle, float value) { GetSePlayer()->SetHandleParam(handle, std::max(value, 0.01f)); }

// Stops the playing stream even when the index is out of range or its slot is empty; only a loaded
// stream is started and becomes current.
void ArbeitAudio::PlayStream(int index, int fadeFrames) {
    StreamPlayer* player = GetStreamPlayer();
    player->Stop(60);
    // Timer and position restart together, so Update neither checks too early nor resumes the new
    // stream at the old one's position.
    timer = 0.0f;
    position = 0.0f;
    if (index < 0 || index >= kStreamCount || !streams[index]) return;
    // A fade of 0 or fewer frames becomes 1.
    player->PlayFrom(streams[index], std::max(fadeFrames, 1), 0, 0, 0.0f);
    currentStream = index;
}

void ArbeitAudio::StopStream(int fadeFrames) {
    GetStreamPlayer()->Stop(fadeFrames);
    // Without this, Update would start the stream again within about a second.
    currentStream = -1;
}

void ArbeitAudio::StopAll() {
    StopStream(120);
    GetSoundSystem()->StopAll();
}

void ArbeitAudio::SetStreamPaused(bool on) {
    // The flag halts Update's restart check, and the player itself is paused separately.
    paused = on ? 1 : 0;
    GetStreamPlayer()->SetPause(on);
}
