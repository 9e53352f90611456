#include "scene/battle/BattleJudge.h"

#include <cstring>

#include "host/Adhoc.h"
#include "host/BattleSetup.h"
#include "host/GameData.h"
#include "host/PlayerData.h"
#include "scene/battle/BattleClock.h"
#include "scene/battle/BattleLimitConditions.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/BattleStartInfo.h"
#include "scene/battle/fighter/BattleFighterManager.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterHealth.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr size_t kSetupModeWord = 4;  // the set-up record's mode word takes the result

BattleManager* Manager() { return BattleManager::Current(); }

Fighter* Present(int slot) {
    BattleManager* m = Manager();
    return m && m->fighters ? m->fighters->AliveFighterGet(slot) : nullptr;
}

bool Decided(const Fighter* f) { return (f->flags & (kFighterWon | kFighterOut)) != 0; }

int HealthPercent(const Fighter* f) { return f->health ? int(f->health->ratio * 100.0f) : 100; }
}  // namespace

void BattleJudge::Reset() {
    eventCount = 0;
    for (float& c : endClock) c = 0;
    money = experience = styleExperience = 0;
    for (int i = 0; i < kMaxEvents; ++i) defeatedIds[i] = newDefeatedIds[i] = -1;
    adhocHeatActions = adhocTwoPlatoons = adhocBeaten = 0;
    std::memset(events, 0, sizeof(events));
    matchOutcome = 0;
    for (Round& r : rounds) r = Round{-1, 0, 0, 0, 0};
    endlessDefeated = 0;
    decision = kUndecided;
}

const char* BattleJudge::DecisionName(int how) {
    switch (how) {
        case kByKnockout:
            return "knockout";
        case kByConditions:
            return "conditions";
        case kByTimeUp:
            return "time up";
        default:
            return "undecided";
    }
}

void BattleJudge::RetryReset() {
    BattleManager* m = Manager();
    if (m && m->adhoc && m->startInfo && m->startInfo->adhocMode == 0) {
        Round kept[kRounds];
        std::memcpy(kept, rounds, sizeof(rounds));
        Reset();
        std::memcpy(rounds, kept, sizeof(rounds));
        return;
    }
    Reset();
}

void BattleJudge::CopyClock(float out[4]) const {
    BattleManager* m = Manager();
    const BattleClock* c = m ? m->clock : nullptr;
    out[0] = c ? c->ticks : 0;
    out[1] = c ? float(c->seconds) : 0;
    out[2] = c ? float(c->minutes) : 0;
    out[3] = c ? float(c->hours) : 0;
}

bool BattleJudge::Judge() {
    BattleManager* m = Manager();
    if (!m) return false;
    if (JudgeKnockouts()) {
        decision = kByKnockout;
        return true;
    }
    // Met conditions win; failed ones (looked at only when not met) lose.
    const bool met = m->specialConditions && m->specialConditions->IsSucceeded();
    if (met || (m->specialConditions && m->specialConditions->IsFailed())) {
        m->flags |= kBattleDecided;
        if (!AllFightersIdle()) return false;
        m->result = met ? 0 : 1;
        decision = kByConditions;
        return true;
    }
    bool timeUp = m->clock && m->clock->IsTimeUp();
    if (IsAdhocActive()) {
        AdhocSession* s = GetAdhocSession();
        if (s && s->GetResultExchange()) return false;
        if (s && s->PeerTimeUp()) timeUp = true;
    }
    if (!timeUp) return false;
    m->flags |= kBattleDecided;
    if ((m->flags & kBattleResultShown) || !AllFightersIdle()) return false;
    JudgeTimeUp();
    decision = kByTimeUp;
    return true;
}

// The ad hoc settlements through the session come with the ad hoc exchange;
// here the fighters' won and out bits decide.
bool BattleJudge::JudgeKnockouts() {
    BattleManager* m = Manager();
    int p = 0, pOut = 0, pWon = 0, e = 0, eOut = 0, eWon = 0;
    for (int i = 0; i < BattleFighterManager::kCount; ++i) {
        Fighter* f = Present(i);
        if (!f || (f->flags & kFighterWithdrawn)) continue;
        bool enemy = (f->flags & kFighterEnemy) != 0;
        (enemy ? e : p)++;
        if (f->flags & kFighterOutSeen) (enemy ? eOut : pOut)++;
        if (f->flags & kFighterWonSeen) (enemy ? eWon : pWon)++;
    }
    bool endlessDone = !m->endless || (m->startInfo && endlessDefeated >= m->startInfo->endlessMax);
    if (e > 0 && eOut == e && endlessDone) {
        for (int i = 0; i < BattleFighterManager::kCount; ++i) {
            Fighter* f = Present(i);
            if (f && !(f->flags & (kFighterWithdrawn | kFighterEnemy)) && !Decided(f)) f->flags |= kFighterWon;
        }
        if (pWon == p - pOut) {
            m->result = 0;
            return true;
        }
    }
    bool lost = p > 0 && pOut == p;
    Fighter* player = m->fighters ? m->fighters->PlayerFighterGet() : nullptr;
    if (player && (player->flags & kFighterOut) && !m->adhoc) lost = true;
    if (!lost) return false;
    for (int i = 0; i < BattleFighterManager::kCount; ++i) {
        Fighter* f = Present(i);
        if (f && !(f->flags & kFighterWithdrawn) && (f->flags & kFighterEnemy) && !Decided(f)) f->flags |= kFighterWon;
    }
    if (eWon == e - eOut) {
        m->result = 1;
        return true;
    }
    return false;
}

void BattleJudge::JudgeTimeUp() {
    BattleManager* m = Manager();
    if ((m->limitBattle && !m->adhoc) || m->endless || (m->adhoc && m->startInfo && m->startInfo->adhocMode == 3)) {
        m->result = 1;
        return;
    }
    int s = 0, t = 0;
    Fighter* firstPlayer = nullptr;
    Fighter* firstEnemy = nullptr;
    for (int i = 0; i < BattleFighterManager::kCount; ++i) {
        Fighter* f = Present(i);
        if (!f || Decided(f)) continue;
        if (f->flags & kFighterEnemy) {
            t += HealthPercent(f);
            if (!firstEnemy) firstEnemy = f;
        } else {
            s += HealthPercent(f);
            if (!firstPlayer) firstPlayer = f;
        }
    }
    bool playerWins = t < s;
    bool enemyWins = s < t;
    for (int i = 0; i < BattleFighterManager::kCount; ++i) {
        Fighter* f = Present(i);
        if (!f || Decided(f)) continue;
        bool enemy = (f->flags & kFighterEnemy) != 0;
        if (playerWins) {
            f->flags |= enemy ? kFighterOut : kFighterWon;
            if (enemy) LogEvent(kEventTimeUp, firstPlayer, f);
        } else if (enemyWins) {
            f->flags |= enemy ? kFighterWon : kFighterOut;
            if (!enemy) LogEvent(kEventTimeUp, firstEnemy, f);
        } else {
            f->flags |= kFighterOut;
        }
    }
    m->result = playerWins ? 0 : enemyWins ? 1 : 2;
}

void BattleJudge::LogEvent(int kind, Fighter* attacker, Fighter* victim) {
    if (attacker) ++attacker->killCount;
    if (eventCount >= kMaxEvents) return;
    Event& ev = events[eventCount];
    int side = 0;
    if (attacker) side = (attacker->flags & kFighterEnemy) ? 2 : 1;
    ev.kind = kind | side;
    ev.attackerSlot = attacker ? attacker->slot : -1;
    ev.attackerRecord = attacker ? attacker->recordIndex : -1;
    ev.victimSlot = victim ? victim->slot : -1;
    ev.victimRecord = victim ? victim->recordIndex : -1;
    CopyClock(ev.clock);
    ++eventCount;
}

void BattleJudge::CountEndlessKnockout(Fighter* victim) {
    BattleManager* m = Manager();
    if (m && m->endless && victim && (victim->flags & kFighterEnemy)) ++endlessDefeated;
}

bool BattleJudge::IsFinalKnockout() {
    int enemies = 0, enemiesOut = 0, players = 0, playersOut = 0;
    for (int i = 0; i < BattleFighterManager::kCount; ++i) {
        Fighter* f = Present(i);
        if (!f) continue;
        bool enemy = (f->flags & kFighterEnemy) != 0;
        (enemy ? enemies : players)++;
        if (f->flags & kFighterOut) (enemy ? enemiesOut : playersOut)++;
    }
    BattleManager* m = Manager();
    bool endlessDone = !m->endless || (m->startInfo && endlessDefeated >= m->startInfo->endlessMax);
    if (enemiesOut == enemies && endlessDone) return true;
    return players > 0 && playersOut == players;
}

Fighter* BattleJudge::FindFighter(int recordIndex) {
    for (int i = 0; i < BattleFighterManager::kCount; ++i) {
        Fighter* f = Present(i);
        if (f && f->recordIndex == recordIndex) return f;
    }
    return nullptr;
}

bool BattleJudge::CountsForRecord(int recordIndex) {
    Fighter* f = FindFighter(recordIndex);
    BattleManager* m = Manager();
    if (!f || !m->startInfo || f->slot < 0 || f->slot >= BattleStartInfo::kSlotCount) return false;
    return m->startInfo->fighters[f->slot].teamMark != 0;
}

void BattleJudge::FillDefeatedLists(bool withNew) {
    for (int i = 0; i < kMaxEvents; ++i) defeatedIds[i] = newDefeatedIds[i] = -1;
    int n = 0;
    for (int i = 0; i < eventCount; ++i)
        if (events[i].kind & 1) defeatedIds[n++] = events[i].victimRecord;
    if (withNew && eventCount > 0) {
        const Event& last = events[eventCount - 1];
        if ((last.kind & 1) && CountsForRecord(last.victimRecord)) newDefeatedIds[0] = last.victimRecord;
    }
}

// The rewards of the victims' set-up records; the bonuses and factors follow
// with the skills and the parameter curves.
void BattleJudge::ComputeRewards() {
    CopyClock(endClock);
    int exp = 0, cash = 0;
    for (int i = 0; i < eventCount; ++i) {
        if (!(events[i].kind & 1)) continue;
        int record = events[i].victimRecord;
        if (!BattleSetup::IsRecordIndex(record) || !BattleSetupPtr) continue;
        size_t off = BattleSetup::RecordOffset(record);
        exp += BattleSetupPtr->S32(off + 56);
        cash += BattleSetupPtr->S32(off + 60);
    }
    experience = exp < 0 ? 0 : exp;
    if (cash % 100 > 0) cash += 100 - cash % 100;
    money = cash < 0 ? 0 : cash;
    FillDefeatedLists(false);
    styleExperience = int(float(experience) * 0.5f);
}

void BattleJudge::WriteBack() {
    BattleManager* m = Manager();
    if (!m || !BattleSetupPtr) return;
    BattleSetupPtr->SetS32(kSetupModeWord, m->result);
    if (BattleSetupPtr->U8(BattleSetup::kByte10687)) return;
    GameRecord* player = PlayerDataPtr;
    if (!player) return;
    int health = GetHealth(player);
    int maximum = GetMaxHealth(player);
    if (maximum > 0 && float(health) / float(maximum) < 0.3f)
        SetHealth(player, int(0.3f * float(maximum)));
    else
        SetHealth(player, health);
}

bool BattleJudge::RecordRound(int count) {
    BattleManager* m = Manager();
    if (count >= 1 && count <= kRounds) {
        Round& r = rounds[count - 1];
        r.result = m->result;
        r.seconds = m->clock ? m->clock->ElapsedSeconds() : 0;
        r.heatActions = 0;
        Fighter* player = m->fighters ? m->fighters->PlayerFighterGet() : nullptr;
        r.playerRecord = player ? player->recordIndex : -1;
        r.targetRecord = -1;
    }
    int won = 0, lost = 0;
    for (int i = 0; i < count && i < kRounds; ++i) {
        if (rounds[i].result == 0) ++won;
        if (rounds[i].result == 1) ++lost;
    }
    return won > 2 || lost > 2 || count > 4;
}

void BattleJudge::SettleMatch() {
    int won = 0, lost = 0;
    for (const Round& r : rounds) {
        if (r.result == 0) ++won;
        if (r.result == 1) ++lost;
    }
    matchOutcome = won > lost ? 0 : lost > won ? 1 : 2;
}

void BattleJudge::SettleAdhocMode1() { CopyClock(endClock); }
void BattleJudge::RecordAdhocMode1() {}

void BattleJudge::SettleAdhocMode3() {
    CopyClock(endClock);
    BattleManager* m = Manager();
    adhocBeaten = (m->result == 0 && m->startInfo) ? m->startInfo->fighterCount - 1 : 0;
}
void BattleJudge::RecordAdhocMode3() {}

void BattleJudge::AdhocWriteBack() {
    BattleManager* m = Manager();
    GameRecord* player = PlayerDataPtr;
    if (player) {
        int health = GetHealth(player);
        SetHealth(player, health <= 0 ? GetMaxHealth(player) * 25 / 100 : health);
    }
    NetGame_ReportResult(NetGame_Instance(), m && m->result == 0);
}

void BattleJudge::RecordDefeat(int value) { (void)value; }

const char* BattleJudge::GetResultName() {
    BattleManager* m = Manager();
    if (!m || !m->startInfo) return "";
    int own = NetStatePtr ? NetState::OwnPlayer(NetStatePtr) : 0;
    int index = (matchOutcome == 0 ? own ^ 1 : own) & 3;
    return m->startInfo->adhocNames[index];
}

bool BattleJudge::AllFightersIdle() {
    for (int i = 0; i < BattleFighterManager::kCount; ++i) {
        Fighter* f = Present(i);
        if (f && f->GetActionId() != 0 && f->GetActionId() != 33 && f->GetActionId() != 34) return false;
    }
    return true;
}
