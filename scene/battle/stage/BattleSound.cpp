#include "scene/battle/stage/BattleSound.h"

#include <cstdio>
#include <cstring>

#include "common/bytes/Bytes.h"
#include "host/NameHash.h"
#include "host/Sound.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/BattleMath.h"
#include "scene/battle/BattleStartInfo.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_SOUND()

namespace {
constexpr uint32_t kSwitchSilent = 0x400;
constexpr const char* kAnnouncerBank = "sound/voice_btl_dj_v_common.sgd";

constexpr int8_t kCueTable[BattleSound::kCueCount] = {
    -1, 4,  6,  5,  1,  3,  2,  7,  8,  8,  13, 15, 16, 14, 12, 17, 17, 17, 18, 18, 18, 0,  9,  22, 20, 21, 25, 26, 27,
    28, 11, 10, 19, 23, 24, 29, 30, 31, 32, 34, 33, 35, 23, 24, 45, 46, 47, 36, 37, 38, 39, 40, 41, 51, 44, 49, 48, 50,
    16, 52, 53, 55, 54, 56, 57, 58, 59, 60, 61, 62, -1, 5,  6,  7,  8,  9,  0,  1,  2,  3,  4,  10, 11, 12, 13, 14,
};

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

BattleSound::~BattleSound() { Unload(); }

void BattleSound::Load(const void* voice, uint32_t vSize, const void* music, uint32_t mSize) {
    Unload();
    voiceRows = LoadTable(&voiceTable, voice, vSize, "voice table", kVoiceRecordSize);
    musicRows = LoadTable(&musicTable, music, mSize, "music table", kMusicRecordSize);
    Reset();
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
    factorA = factorB = 1.0f;
    SetDuckFactor(1.0f);
    std::memset(voicePoolUsed, 0, sizeof(voicePoolUsed));
}

void BattleSound::ResetForRetry() {
    uint32_t keys[4];
    std::memcpy(keys, voiceBankKey, sizeof(keys));
    Reset();
    std::memcpy(voiceBankKey, keys, sizeof(keys));
    for (int i = 0; i < 4; ++i) bankSlot[i] = i;
}

void BattleSound::Unload() {
    voiceTable.Free();
    musicTable.Free();
    voiceRows = musicRows = 0;
}

// The fighters' voice banks are chosen with the fighters' voices; the battle
// bank is what every cue plays from.
void BattleSound::LoadVoices() {
    SoundSystem* system = GetSoundSystem();
    system->LoadBank(kSoundBankNames[kBankBattle]);
    std::memset(voicePoolUsed, 0, sizeof(voicePoolUsed));
    for (int i = 0; i < 4; ++i) bankSlot[i] = i;
    BattleManager* m = BattleManager::Current();
    int bossId = m ? m->GetBossId() : 0;
    announcerBankKey = bossAnnouncerBankKey = 0;
    if (!bossId) return;
    system->LoadBank(kAnnouncerBank);
    announcerBankKey = HashName(kAnnouncerBank);
    if (const char* bank = BossAnnouncerBank(bossId)) {
        system->LoadBank(bank);
        bossAnnouncerBankKey = HashName(bank);
    }
}

const char* BattleSound::BossAnnouncerBank(int bossId) {
    static const char* const kBanks[8] = {"sound/voice_btl_dj_v_alley.sgd",   "sound/voice_btl_dj_v_dock.sgd",
                                          "sound/voice_btl_dj_v_roof.sgd",    "sound/voice_btl_dj_v_arcade.sgd",
                                          "sound/voice_btl_dj_v_station.sgd", "sound/voice_btl_dj_v_garage.sgd",
                                          "sound/voice_btl_dj_v_tower.sgd",   "sound/voice_btl_dj_v_finale.sgd"};
    // Boss ids 21..32 to their bank: 21, 22, 31, 32 share the first, 28 and 29 the seventh.
    static const int8_t kBankOfBoss[12] = {0, 0, 1, 2, 3, 4, 5, 6, 6, 7, 0, 0};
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
            int against = (r[2] & 1) ? info->setupWords[0] : info->battleId;
            if (key == uint16_t(against)) {
                track = r[3];
                break;
            }
        }
    }
    if (track >= 100 && track <= 108) track = kMusicGroups[track - 100][BattleRandomInt(4)];
    return track;
}

void BattleSound::StartMusic(bool wait) {
    char path[40];
    std::snprintf(path, sizeof(path), "sound/bgm_btl_%03d.sgd", ChooseTrack());
    StreamPlayer* player = GetStreamPlayer();
    player->StopSlot(0, -1);
    player->Play(0, path, wait ? 0 : 120);
}

int BattleSound::PlayCue(int index) {
    if (index < 0 || index >= 70 || Silenced()) return 0;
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
    se->StopKey(bank, 0);
    if (quiet[fighter->slot])
        se->PlayCueVolume(bank, cue, 64);
    else
        se->PlayCue(bank, cue, 0);
    return 1;
}

void BattleSound::WatchVoice(Fighter* fighter) {
    if (fighter && fighter->slot >= 0 && fighter->slot < 4) watched[fighter->slot] = 1;
}

void BattleSound::PlayGameOverMusic() {
    StreamPlayer* player = GetStreamPlayer();
    player->StopSlot(0, -1);
    player->Play(0, "sound/gameover.sgd", 120);
}

void BattleSound::SetLevelFactor(float a) {
    factorA = a;
    float v = factorA * factorB * 128.0f;
    GetStreamPlayer()->SetVolume(v < 0 ? 0 : v > 128 ? 128 : int(v));
}

void BattleSound::SetDuckFactor(float b) {
    factorB = b;
    SetLevelFactor(factorA);
}

void BattleSound::Update(float seconds) { (void)seconds; }
