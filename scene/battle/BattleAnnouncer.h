// The announcer of boss battles: cues on the common and the boss channel,
// played one at a time, with the music ducked while a voice plays.
#pragma once
#include <cstdint>

class Fighter;

class BattleAnnouncer {
public:
    static constexpr int kCooldowns = 4;
    static constexpr float kCooldownFrames = 600.0f;

    BattleAnnouncer() : active(0), bossId(0), cooldowns(nullptr), pendingBoss(-1), pendingCommon(-1) {}
    ~BattleAnnouncer() { Release(); }
    void Init();
    void Reset();
    void Release();
    void Update(float frameTime);
    void SayFightStart() { Say(0, false); }
    void SayResult() { Say(7, true); }
    // Health falling under half / a tenth: the player's on the common
    // channel; a tenth of any other fighter's on the boss channel.
    void SayHalfHealth(bool player) {
        if (player) Say(3, true);
    }
    void SayLowHealth(bool player) { Say(player ? 4 : 1, player); }
    // A fourth connecting strike, for the victim: the player's line by
    // chance 0.25 once cooldown 3 ran out, others' by chance 0.5 once
    // cooldown 2 did.
    void SayCombo(bool player);
    // The intro's line, heard only in the battle of boss 30.
    void SayIntro30() {
        if (bossId == 30) Say(3, false);
    }
    // The boss's taunt (not the player's).
    void SayBossAppeal(const Fighter* f);
    // The player's grapple finisher or level-1 heat action: chance 0.5 once
    // cooldown 0 ran out; its level-2 heat action: chance 0.5.
    void SayFinisher(const Fighter* f);
    void SayHeat2(const Fighter* f);
    // The player is dizzy, kneels or leans: chance 0.1 once cooldown 1 ran out.
    void SayPlayerInTrouble(const Fighter* f);

    uint8_t active;
    int32_t bossId;
    float* cooldowns;  // kCooldowns, frames
    int32_t pendingBoss;
    int32_t pendingCommon;

private:
    // The cue becomes pending on its channel; the other channel's pending cue is dropped.
    void Say(int cue, bool common);
    bool TakeCooldown(int cooldown, float chance);
};
