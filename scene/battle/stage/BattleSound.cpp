/*
 * Turns battle events into sound: cue indexes go through one table to cue numbers in the battle
 * bank or in a fighter's voice bank, and the battle's data picks the music track and the voices.
 * Load copies the tables and resets the state, and LoadVoices must follow it, because PlayVoice
 * finds its bank through bankSlot and voiceBankKey, which LoadVoices fills. A bank key of 0 stands
 * for no bank. The stream volume is the product of two factors, and Update returns the second to
 * 1.0 when the watched voices end.
 */
#include "scene/battle/stage/BattleSound.h"

#include <cstdio>
#include <cstring>

#include "common/bytes/Bytes.h"
#include "host/BattleSetup.h"
#include "host/FrameClock.h"
#include "host/Graphics.h"
#include "host/Console.h"
#include "host/NameHash.h"
#include "host/Sound.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/BattlePauseInput.h"
#include "scene/battle/fighter/BattleFighterManager.h"
#include "scene/battle/BattleMath.h"
#include "scene/battle/BattleStartInfo.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_SOUND()

namespace {
constexpr uint32_t kSwitchSilent = 0x400;
constexpr const char* kAnnouncerBank = "sound/voice_btl_dj_v_common.sgd";

// Entries 0..69 are cue numbers in the battle bank and entries 70..85 cue numbers in a voice bank;
// -1 plays nothing. Voice cue 1 reads entry 71 and plays cue 5, while voice cue 0 reads entry 70
// and stays silent.
constexpr int8_t kCueTable[BattleSound::kCueCount] = {
    -1, 4,  6,  5,  1,  3,  2,  7,  8,  8,  13, 15, 16, 14, 12, 17, 17, 17, 18, 18, 18, 0,  9,  22, 20, 21, 25, 26, 27,
    28, 11, 10, 19, 23, 24, 29, 30, 31, 32, 34, 33, 35, 23, 24, 45, 46, 47, 36, 37, 38, 39, 40, 41, 51, 44, 49, 48, 50,
    16, 52, 53, 55, 54, 56, 57, 58, 59, 60, 61, 62, -1, 5,  6,  7,  8,  9,  0,  1,  2,  3,  4,  10, 11, 12, 13, 14,
};

// The voice numbers; a voice's index is its place here.
constexpr int kVoiceCount = 26;
// LoadVoices stores a place in this list in the start info, so reordering the list would change
// what a stored index means.
constexpr int kVoiceNumbers[kVoiceCount] = {65, 51, 56, 63, 62, 54, 52, 53, 55, 57, 61, 64, 71,
                                            72, 73, 74, 81, 82, 83, 91, 92, 93, 94, 95, 96, 97};
// Rows for the table values 100 to 103. The seven columns match voicePoolUsed, so a group with
// fewer voices repeats some to fill its row.
constexpr int kVoiceGroups[4][7] = {
    {51, 52, 53, 54, 55, 56, 57}, {61, 62, 63, 64, 65, 63, 64}, {71, 72, 73, 74, 71, 72, 73}, {81, 82, 83, 81, 82, 83, 82}};

// Rows for the track values 100 to 108. A draw picks one of four columns, so a pair of tracks is
// written twice.
constexpr int kMusicGroups[9][4] = {
    {10, 11, 10, 11}, {1, 19, 1, 19}, {10, 19, 10, 19}, {0, 9, 0, 9}, {7, 8, 7, 8},
    {6, 16, 6, 16},   {5, 16, 5, 16}, {26, 27, 26, 27}, {2, 7, 8, 9},
};

// Copies a table of `recordSize`-byte rows; the whole rows it holds.
uint32_t LoadTable(EntryCopy* table, const void* data, uint32_t size, const char* what, uint32_t recordSize) {
    if (!table->Load(data, size, what, recordSize)) return 0;
    return WholeRecords(what, size, recordSize);
}

bool Silenced() {
    BattleManager* m = BattleManager::Current();
    return m && (m->SwitchWord() & kSwitchSilent);
}
}  // namespace

BattleSound::BattleSound() : voiceRows(0), musicRows(0) {
    announcerBankKey = bossAnnouncerBankKey = 0;
    Reset();
}

BattleSound::~BattleSound() { FreeTables(); }

void BattleSound::Load(const void* voice, uint32_t vSize, const void* music, uint32_t mSize) {
    FreeTables();
    voiceRows = LoadTable(&voiceTable, voice, vSize, "voice table", kVoiceRecordSize);
    musicRows = LoadTable(&musicTable, music, mSize, "music table", kMusicRecordSize);
    Reset();
    // Cleared here and not in Reset, so the marks LoadVoices made survive ResetForRetry.
    std::memset(shareable, 0, sizeof(shareable));
    GetStreamPlayer()->AllocSlot(0, 0x180000);
}

void BattleSound::Reset() {
    for (int i = 0; i < 4; ++i) {
        bankSlot[i] = 0;
        watched[i] = 0;
        quiet[i] = 0;
        voiceBankKey[i] = 0;
    }
    // SetDuckFactor multiplies by factorA, so factorA needs its value before the call.
    factorA = factorB = 1.0f;
    SetDuckFactor(1.0f);
    std::memset(voicePoolUsed, 0, sizeof(voicePoolUsed));
}

void BattleSound::ResetForRetry() {
    uint32_t keys[4];
    std::memcpy(keys, voiceBankKey, sizeof(keys));
    Reset();
    std::memcpy(voiceBankKey, keys, sizeof(keys));
    // Reset points the four slots at bank 0; this gives each fighter slot its own bank again and
    // drops what ShareBank had assigned.
    for (int i = 0; i < 4; ++i) bankSlot[i] = i;
}

void BattleSound::FreeTables() {
    voiceTable.Free();
    musicTable.Free();
    voiceRows = musicRows = 0;
}

// The music leaves the battle at full volume, whatever the fight lowered it to.
void BattleSound::Unload() {
    FreeTables();
    GetStreamPlayer()->SetVolume(128);
}

void BattleSound::LoadVoices() {
    SoundSystem* system = GetSoundSystem();
    system->LoadBank(kSoundBankNames[kBankBattle]);
    // The ChooseVoice calls below pass false for resetPool, so the pool is emptied here once and
    // the fighters of one battle draw different places.
    std::memset(voicePoolUsed, 0, sizeof(voicePoolUsed));
    BattleManager* m = BattleManager::Current();
    for (int i = 0; i < 4; ++i) {
        bankSlot[i] = i;
        Fighter* f = m && m->fighters ? m->fighters->FighterGet(i) : nullptr;
        if (!f) continue;
        if (f->code > 0 || m->endless) {
            int voice = -1, index = -1;
            ChooseVoice(f->code, f->recordIndex, &voice, &index, false);
            char path[40];
            std::snprintf(path, sizeof(path), "sound/voice_btl_%03d.sgd", voice < 0 ? 0 : voice);
            system->LoadBank(path);
            voiceBankKey[i] = HashName(path);
            // Kept for a retry, which then speaks with the same voice.
            if (f->code > 0 && f->recordIndex >= 0 && m->startInfo) m->startInfo->fighters[i].voice = int8_t(index);
        }
        if (f->code <= 0 || (f->flags & kFighterEnemy)) shareable[i] = 1;
    }
    int bossId = m ? m->GetBossId() : 0;
    announcerBankKey = bossAnnouncerBankKey = 0;
    // Both keys stay 0 outside boss battles, which makes the announcer methods do nothing.
    if (!bossId) return;
    system->LoadBank(kAnnouncerBank);
    announcerBankKey = HashName(kAnnouncerBank);
    if (const char* bank = BossAnnouncerBank(bossId)) {
        system->LoadBank(bank);
        bossAnnouncerBankKey = HashName(bank);
    }
}

// A remembered voice wins; otherwise the first matching table row gives a voice or a group to draw
// from, and without a match group 100 is drawn.
int BattleSound::ChooseVoice(int characterId, int recordIndex, int* voice, int* index, bool resetPool) {
    int number = -1, at = -1;
    if (characterId > 0 && recordIndex >= 0 && BattleSetupPtr && BattleSetup::IsRecordIndex(recordIndex)) {
        // Read as signed, so a stored byte of 0xFF is -1 and counts as nothing remembered.
        const int remembered = int8_t(BattleSetupPtr->U8(BattleSetup::RecordOffset(recordIndex) + 232));
        // A remembered index outside the list is not a voice: the table decides.
        if (remembered >= 0 && remembered < kVoiceCount) {
            number = kVoiceNumbers[remembered];
            at = remembered;
        }
    }
    if (number < 0) {
        BattleManager* m = BattleManager::Current();
        const BattleStartInfo* info = m ? m->startInfo : nullptr;
        int v = 100;
        for (uint32_t row = 0; row < voiceRows; ++row) {
            const uint8_t* r = voiceTable.Data() + row * kVoiceRecordSize;
            const uint32_t key = ReadU32LE(r);
            if (key == 0) break;
            // Flag bit 0 makes the row match the battle's soundKey in place of the character id.
            const int against = (r[4] & 1) ? (info ? info->soundKey : 0) : characterId;
            if (key == uint32_t(against)) {
                v = r[5];
                break;
            }
        }
        // Below 100 the value is itself a voice number; above 103 it is neither voice nor group,
        // and the result stays -1.
        if (v < 100) {
            number = v;
        } else if (v <= 103) {
            if (resetPool) std::memset(voicePoolUsed, 0, sizeof(voicePoolUsed));
            // The four groups share the seven used marks: place 2 taken from one group is closed
            // in the others too. With all seven used, no voice is drawn.
            int free = 0;
            for (uint8_t used : voicePoolUsed) free += used ? 0 : 1;
            if (free > 0) {
                int pick = BattleRandomInt(free);
                // Walks to the free place numbered pick. With places 0, 2 and 5 free and pick 1,
                // place 0 counts pick down to 0, place 1 is passed uncounted, and place 2 is
                // taken; group 101 then gives voice 63.
                for (int p = 0; p < 7; ++p) {
                    if (voicePoolUsed[p] || pick-- > 0) continue;
                    voicePoolUsed[p] = 1;
                    number = kVoiceGroups[v - 100][p];
                    break;
                }
            }
        }
        for (int k = 0; k < kVoiceCount && number >= 0; ++k)
            if (kVoiceNumbers[k] == number) {
                at = k;
                break;
            }
    }
    if (voice) *voice = number;
    if (index) *index = at;
    return number;
}

void BattleSound::ShareBank(Fighter* fighter) {
    if (!fighter || fighter->slot < 0 || fighter->slot >= 4) return;
    int count = 0;
    for (uint8_t s : shareable) count += s ? 1 : 0;
    if (!count) return;
    int pick = BattleRandomInt(count);
    for (int i = 0; i < 4; ++i) {
        // The same walk as in ChooseVoice, over the shareable slots. The fighter's slot is pointed
        // at the drawn slot's bank, and no bank is loaded.
        if (!shareable[i] || pick-- > 0) continue;
        bankSlot[fighter->slot] = i;
        return;
    }
}

const char* BattleSound::BossAnnouncerBank(int bossId) {
    static const char* const kBanks[8] = {"sound/voice_btl_dj_v_alley.sgd",   "sound/voice_btl_dj_v_dock.sgd",
                                          "sound/voice_btl_dj_v_roof.sgd",    "sound/voice_btl_dj_v_arcade.sgd",
                                          "sound/voice_btl_dj_v_station.sgd", "sound/voice_btl_dj_v_garage.sgd",
                                          "sound/voice_btl_dj_v_tower.sgd",   "sound/voice_btl_dj_v_finale.sgd"};
    // Boss ids 21..32 to their bank: 21, 22, 31, 32 share the first, 28 and 29 the seventh.
    static const int8_t kBankOfBoss[12] = {0, 0, 1, 2, 3, 4, 5, 6, 6, 7, 0, 0};
    // The range check keeps the index within the twelve entries: boss 28 reads entry 7, which
    // names bank 6, the tower bank.
    if (bossId < 21 || bossId > 32) return nullptr;
    return kBanks[kBankOfBoss[bossId - 21]];
}

int BattleSound::PlayAnnouncer(int cue) {
    if (!announcerBankKey || Silenced()) return 0;
    GetSePlayer()->PlayCue(announcerBankKey, cue, 0);
    return 1;
}

int BattleSound::PlayBossAnnouncer(int cue) {
    if (!bossAnnouncerBankKey || Silenced()) return 0;
    GetSePlayer()->PlayCue(bossAnnouncerBankKey, cue, 0);
    return 1;
}

bool BattleSound::IsAnnouncerPlaying() { return announcerBankKey && GetSePlayer()->IsPlayingKey(announcerBankKey); }

bool BattleSound::IsBossAnnouncerPlaying() {
    return bossAnnouncerBankKey && GetSePlayer()->IsPlayingKey(bossAnnouncerBankKey);
}

void BattleSound::StopAnnouncer() {
    if (announcerBankKey) GetSePlayer()->StopKey(announcerBankKey, 0);
}

void BattleSound::StopBossAnnouncer() {
    if (bossAnnouncerBankKey) GetSePlayer()->StopKey(bossAnnouncerBankKey, 0);
}

// The first rule that fits decides: the adhoc flag, stage 33, the endless flag, then the music
// table, with group 100 when no row matches. Groups are drawn anew on every call, so two calls can
// give different tracks.
int BattleSound::ChooseTrack() const {
    BattleManager* m = BattleManager::Current();
    const BattleStartInfo* info = m ? m->startInfo : nullptr;
    int track = 100;
    if (m && m->adhoc) {
        track = (info && info->adhocMode == 3) ? 108 : 107;
    } else if (info && info->stage == 33) {
        track = 29;
    } else if (m && m->endless) {
        track = 4;
    } else if (info) {
        for (uint32_t row = 0; row < musicRows; ++row) {
            const uint8_t* r = musicTable.Data() + row * kMusicRecordSize;
            uint16_t key = ReadU16LE(r);
            if (key == 0) break;
            int against = (r[2] & 1) ? info->soundKey : info->battleId;
            if (key == uint16_t(against)) {
                track = r[3];
                break;
            }
        }
    }
    // A track of 103 draws 0 or 9; numbers outside 100..108 are tracks already.
    if (track >= 100 && track <= 108) track = kMusicGroups[track - 100][BattleRandomInt(4)];
    return track;
}

void BattleSound::StartMusic(bool wait) {
    char path[40];
    std::snprintf(path, sizeof(path), "sound/bgm_btl_%03d.sgd", ChooseTrack());
    StreamPlayer* player = GetStreamPlayer();
    player->StopSlot(0, -1);
    player->LoadSlot(0, path, 0);
    if (!wait) {
        player->PlaySlot(0, 120, 0, 0);
        return;
    }
    player->PrepareSlot(0);
    player->PlaySlot(0, 0, 0, 0);
    // A stream that never starts must not hold the battle: after the bound
    // the battle goes on and the stream starts when it can.
    for (int frame = 0; !player->IsPlaying(); ++frame) {
        if (frame == kMusicWaitFrames) {
            HostPrintf("BattleSound: music %s did not start\n", path);
            return;
        }
        // The caller's frame loop stands still during this wait, so the sound system and the host
        // are kept running from here, one frame per pass.
        GetSoundSystem()->Update(1.0f, 1.0f / 60.0f);
        HostPumpA();
        HostPumpB();
        WaitVblank();
    }
}

int BattleSound::PlayCue(int index) {
    // BattleStage::HitGroup passes an index read from the stage's table, so values out of range
    // have to end here.
    if (index < 0 || index >= kCueCount || Silenced()) return 0;
    int cue = kCueTable[index];
    if (cue < 0) return 0;
    GetSePlayer()->PlayCue(g_soundBanks.bankKeys[kBankBattle], cue, 0);
    return 1;
}

int BattleSound::PlayFighterCue(Fighter* fighter, int index) {
    if (index == 10 && fighter && fighter->IsNotPlayer() && fighter->GetActionId() == 0) return 0;
    return PlayCue(index);
}

void BattleSound::PlayHeatCue(Fighter* fighter, int mode) {
    if (mode == -1)
        PlayCue(31);
    else if (!fighter || fighter->IsNotPlayer())
        PlayCue(32);
    else if (mode == 2 && !Silenced())
        GetSePlayer()->PlayCue(g_soundBanks.bankKeys[kBankCommon], 7, 0);
    else
        PlayCue(34);
}

int BattleSound::PlayVoice(Fighter* fighter, int n) {
    if (!fighter || fighter->slot < 0 || fighter->slot >= 4 || n < 0 || n >= kCueCount - 70 || Silenced()) return 0;
    const int cue = kCueTable[70 + n];
    if (cue < 0) return 0;
    const int slot = bankSlot[fighter->slot];
    const uint32_t bank = slot >= 0 && slot < 4 ? voiceBankKey[slot] : 0;
    SePlayer* se = GetSePlayer();
    // One line at a time per bank: fighters that share a bank through ShareBank cut each other
    // off.
    se->StopKey(bank, 0);
    if (quiet[fighter->slot])
        se->PlayCueVolume(bank, cue, 64);
    else
        se->PlayCue(bank, cue, 0);
    return 1;
}

void BattleSound::WatchVoice(Fighter* fighter) {
    // Call it once the line is playing: an Update that finds the bank idle drops the mark.
    if (fighter && fighter->slot >= 0 && fighter->slot < 4) watched[fighter->slot] = 1;
}

void BattleSound::PlayGameOverMusic() {
    StreamPlayer* player = GetStreamPlayer();
    player->StopSlot(0, -1);
    player->LoadSlot(0, "sound/gameover.sgd", 0);
    player->PlaySlot(0, 120, 0, 0);
}

void BattleSound::SetLevelFactor(float a) {
    factorA = a;
    // Factors of 0.5 and 0.5 give volume 32; the result is held to 0..128.
    float v = factorA * factorB * 128.0f;
    GetStreamPlayer()->SetVolume(v < 0 ? 0 : v > 128 ? 128 : int(v));
}

void BattleSound::SetDuckFactor(float b) {
    factorB = b;
    SetLevelFactor(factorA);
}

void BattleSound::Update(float seconds) {
    (void)seconds;
    BattleManager* m = BattleManager::Current();
    // While either bit is set the watch rests, so a voice that is not playing then does not end
    // it.
    if (m && m->pauseInput && (m->pauseInput->state & (0x20 | BattlePauseInput::kMenuBit))) return;
    bool anyWatched = false, anyPlaying = false;
    for (int i = 0; i < 4; ++i) {
        if (!watched[i]) continue;
        anyWatched = true;
        const int slot = bankSlot[i];
        const uint32_t bank = slot >= 0 && slot < 4 ? voiceBankKey[slot] : 0;
        if (bank && GetSePlayer()->IsPlayingKey(bank))
            anyPlaying = true;
        else
            watched[i] = 0;
    }
    // anyWatched is taken before the marks are cleared, so the Update that sees the last voice end
    // restores the factor; without watched voices the factor is left as it is.
    if (anyWatched && !anyPlaying) SetDuckFactor(1.0f);
}
