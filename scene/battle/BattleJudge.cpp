/*
 * Decides when a battle is over and who won, then turns the outcome into rewards and records.
 * Judge asks the ad hoc session, the knockouts, the special conditions and the clock in that
 * order, and the first to settle writes BattleManager's result: 0 won, 1 lost, 2 drawn. Along the
 * way fighters get flags for won and out, and LogEvent keeps a list of knockouts. ComputeRewards
 * and the defeated lists are built from that list, so they must run after the decision and before
 * Reset. The write-back methods then carry result, health and tallies into the saved and network
 * records.
 */
#include "scene/battle/BattleJudge.h"

#include <cstring>

#include "host/Adhoc.h"
#include "host/BattleRecords.h"
#include "host/BattleSetup.h"
#include "host/GameData.h"
#include "host/HonourRecord.h"
#include "host/NetState.h"
#include "host/PlayRecords.h"
#include "host/PlayerData.h"
#include "host/Trace.h"
#include "scene/battle/BattleClock.h"
#include "scene/battle/BattleDifficulty.h"
#include "scene/battle/BattleLessons.h"
#include "scene/battle/BattleLimitConditions.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/BattleStartInfo.h"
#include "scene/battle/action/ActionHeat.h"
#include "scene/battle/fighter/BattleFighterManager.h"
#include "scene/battle/fighter/BattleSkills.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterAbilities.h"
#include "scene/battle/fighter/FighterAction.h"
#include "scene/battle/fighter/FighterDamageLog.h"
#include "scene/battle/fighter/FighterHealth.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr size_t kRecordFighterId = 0;
constexpr size_t kRecordEnemy = 12;
constexpr size_t kJudgeExpReward = 56;
constexpr size_t kJudgeMoneyReward = 60;
// Both bonus bytes are read as signed, so a record can lower a reward as well as raise it.
constexpr size_t kRecordMoneyBonus = 218;
constexpr size_t kRecordExpBonus = 219;
// In these battles ComputeRewards gives no extra experience for events marked as heat actions.
constexpr int kNoHeatBonusBattles[] = {12100, 11403};
constexpr int kPlayModeNoHonours = 2;

Fighter* JudgePresent(int slot) {
    BattleManager* m = BattleManager::Current();
    return m && m->fighters ? m->fighters->AliveFighterGet(slot) : nullptr;
}

Fighter* JudgePlayerFighter() {
    BattleManager* m = BattleManager::Current();
    return m && m->fighters ? m->fighters->PlayerFighterGet() : nullptr;
}

// The player's heat action, which keeps its tallies.
const ActionHeat* PlayerHeat() {
    const Fighter* player = JudgePlayerFighter();
    return player && player->action ? player->action->heat : nullptr;
}

bool JudgeDecided(const Fighter* f) { return (f->flags & kFighterDecided) != 0; }
bool IsEnemy(const Fighter* f) { return (f->flags & kFighterEnemy) != 0; }

// The fraction is cut off, so ratios of 0.509 and 0.501 both count as 50 and tie at time up. A
// fighter without a health part counts as full.
int HealthPercent(const Fighter* f) { return f->health ? int(f->health->ratio * 100.0f) : 100; }

// True for a battle that is not endless, so callers can simply add it to their test for beaten
// enemies. An endless one also needs the count to reach its maximum, and without start info it is
// not done.
bool EndlessDone(const BattleManager* m, int defeated) {
    return !m->endless || (m->startInfo && defeated >= m->startInfo->endlessMax);
}

// The session's result exchange in an ad hoc battle, or null.
AdhocExchange* ResultExchange() {
    BattleManager* m = BattleManager::Current();
    AdhocSession* s = m && m->adhoc ? GetAdhocSession() : nullptr;
    return s ? s->GetResultExchange() : nullptr;
}

bool IsAdhocMode(const BattleManager* m, int mode) {
    return m->adhoc && m->startInfo && m->startInfo->adhocMode == mode;
}

// The record numbered by the player's slot carries the reward bonuses.
int PlayerRecordByte(size_t field) {
    // The byte is widened with its sign: a stored 246 reads as -10 and scales the reward by 0.9.
    BattleManager* m = BattleManager::Current();
    if (!m || !BattleSetupPtr || !BattleSetup::IsRecordIndex(m->playerSlot)) return 0;
    return int8_t(BattleSetupPtr->U8(BattleSetup::RecordOffset(m->playerSlot) + field));
}

// Cuts towards zero, so a chain of calls may lose a fraction at each step and their order matters.
int Scaled(int value, float factor) { return int(float(value) * factor); }
}  // namespace

void BattleJudge::Reset() {
    eventCount = 0;
    for (float& c : endClock) c = 0;
    money = experience = styleExperience = 0;
    // Empty entries are -1, since 0 is a record number of its own. Unplayed rounds likewise hold
    // -1, which the round counts take for neither a win nor a loss.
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
        case kBySession:
            return "session";
        default:
            return "undecided";
    }
}

// In ad hoc mode 0 the rounds already fought outlive the reset, as RecordRound and SettleMatch
// count over all of them; everything else starts afresh.
void BattleJudge::RetryReset() {
    BattleManager* m = BattleManager::Current();
    if (m && IsAdhocMode(m, 0)) {
        Round kept[kRounds];
        std::memcpy(kept, rounds, sizeof(rounds));
        Reset();
        std::memcpy(rounds, kept, sizeof(rounds));
        return;
    }
    Reset();
}

// The order is ticks, seconds, minutes, hours, all zero when there is no clock.
void BattleJudge::CopyClock(float out[4]) const {
    BattleManager* m = BattleManager::Current();
    const BattleClock* c = m ? m->clock : nullptr;
    out[0] = c ? c->ticks : 0;
    out[1] = c ? float(c->seconds) : 0;
    out[2] = c ? float(c->minutes) : 0;
    out[3] = c ? float(c->hours) : 0;
}

// The decision is recorded for a reader of the trace (the runner reports it).
bool BattleJudge::Decide(int how) {
    // Must run after the result is written, because both Winner and the trace read it. It returns
    // true in every case so that Judge can end on it directly.
    decision = how;
    BattleManager* m = BattleManager::Current();
    const Fighter* w = Winner();
    HostTrace::Event("BattleJudge::Result", m->result, DecisionName(how),
                     w ? (IsEnemy(w) ? "enemy" : "player") : "none", w ? w->slot : -1, w ? w->code : 0);
    return true;
}

// A draw has no winner. The first fighter flagged as won is taken; where none is flagged, as can
// happen after JudgeByConditions, the player stands for a win and the player's opponent for a
// loss.
Fighter* BattleJudge::Winner() {
    BattleManager* m = BattleManager::Current();
    if (!m || (m->result != 0 && m->result != 1)) return nullptr;
    for (int i = 0; i < BattleFighterManager::kCount; ++i) {
        Fighter* f = JudgePresent(i);
        if (f && (f->flags & kFighterWon)) return f;
    }
    Fighter* player = JudgePlayerFighter();
    return m->result == 0 ? player : player ? player->opponent : nullptr;
}

// Returns false as long as nothing is settled, and is meant to be asked again; some outcomes need
// several calls because flags are raised first and the result follows later.
bool BattleJudge::Judge() {
    BattleManager* m = BattleManager::Current();
    if (!m) return false;
    // A session with a result exchange has the only say on knockouts.
    int how = kByKnockout;
    // The session may claim the decision without having one yet. Then `how` has changed, the
    // knockouts are skipped, and the conditions and the clock below still get their turn.
    if (JudgeBySession(&how) || (how == kByKnockout && JudgeKnockouts())) return Decide(how);
    BattleSpecialConditions* conditions = m->specialConditions;
    // Once the conditions have spoken the clock is not looked at, even while the fighters are
    // still busy and this returns false.
    if (conditions && conditions->IsSucceeded()) return JudgeByConditions(true) && Decide(kByConditions);
    if (conditions && conditions->IsFailed()) return JudgeByConditions(false) && Decide(kByConditions);
    bool timeUp = m->clock && m->clock->IsTimeUp();
    if (IsAdhocActive()) {
        AdhocSession* s = GetAdhocSession();
        // With a result exchange the time is not judged here either; the outcome has to come
        // through JudgeBySession.
        if (s && s->GetResultExchange()) return false;
        // A peer whose time has run out ends the fight here too, although the local clock may lag
        // behind.
        if (s && s->PeerTimeUp()) timeUp = true;
    }
    if (!timeUp) return false;
    // The battle is marked decided at once, but the health is compared only when the fighters are
    // idle, so an action under way is played out before the verdict.
    m->flags |= kBattleDecided;
    if ((m->flags & kBattleResultShown) || !AllFightersIdle()) return false;
    JudgeTimeUp();
    return Decide(kByTimeUp);
}

// Met conditions win the fight for the player, failed ones lose it; the
// event is logged only when the conditions say it decides the fight.
bool BattleJudge::JudgeByConditions(bool succeeded) {
    BattleManager* m = BattleManager::Current();
    // The mark stays set over the calls that still wait for idle fighters; result and event come
    // with the call that finds them idle.
    m->flags |= kBattleDecided;
    if (!AllFightersIdle()) return false;
    Fighter* player = JudgePlayerFighter();
    Fighter* target = player ? player->opponent : nullptr;
    // The event credits the winner and names the other as victim, so rewards and defeated lists
    // see it like a knockout. Without it the result is set but this victim brings no reward.
    if (m->specialConditions->IsDecisive(succeeded)) {
        Fighter* victim = succeeded ? target : player;
        LogEvent(kEventKnockout, succeeded ? player : target, victim);
        if (victim) victim->flags |= kFighterOut;
    }
    m->result = succeeded ? 0 : 1;
    return true;
}

// The ad hoc battles the session settles. *how becomes kBySession when the
// session has the say (then the knockouts are not looked at).
bool BattleJudge::JudgeBySession(int* how) {
    // Returns true only when the result is final. Mode 2 is left out because it has a judge of its
    // own in JudgeAdhocMode2.
    BattleManager* m = BattleManager::Current();
    if (!m->adhoc || m->IsAdhocMode2()) return false;
    if (AdhocExchange* exchange = ResultExchange()) {
        *how = kBySession;
        // A result already set in the exchange is not settled again; BattleManager's result is
        // taken as it stands.
        if (exchange->resultSet) return true;
        // An answer of 0 means still open, 1 means won, and any other value counts as lost.
        const int settled = AdhocExchange_Settle(exchange, AllFightersIdle());
        if (settled == 0) return false;
        m->result = settled == 1 ? 0 : 1;
        MarkNetworkSlots(settled == 1 ? kFighterWon : kFighterOut);
        return true;
    }
    if (!BattleSetupPtr || !BattleSetupPtr->U8(BattleSetup::kSharedEnemies)) return false;
    uint8_t won = 0, lost = 0;
    // No outcome yet leaves `how` untouched, so Judge goes on to the knockouts.
    if (!AdhocSession_QueryOutcome(GetAdhocSession(), &won, &lost)) return false;
    *how = kBySession;
    // A win is looked at first: if both bytes are set the fight is won. If neither is, it is a
    // draw and no fighter gets a flag.
    if (won) {
        m->result = 0;
        MarkNetworkSlots(kFighterWon);
    } else if (lost == 0) {
        m->result = 2;
    } else {
        m->result = 1;
        MarkNetworkSlots(kFighterOut);
    }
    return true;
}

// The network players hold the first slots.
void BattleJudge::MarkNetworkSlots(uint32_t bit) {
    BattleManager* m = BattleManager::Current();
    // The peer count comes from the network state, so it is cut to the number of fighter slots
    // before it serves as an index.
    int players = GetNetGameState()->PeerCount();
    if (players > BattleFighterManager::kCount) players = BattleFighterManager::kCount;
    for (int i = 0; i < players; ++i) {
        Fighter* f = m->fighters ? m->fighters->FighterGet(i) : nullptr;
        if (f) f->flags |= bit;
    }
}

// Every fighter for himself: the last one standing wins once seen.
bool BattleJudge::JudgeAdhocMode2() {
    BattleManager* m = BattleManager::Current();
    int standing = 0, wonSeen = 0;
    Fighter* last = nullptr;
    for (int i = 0; i < BattleFighterManager::kCount; ++i) {
        Fighter* f = JudgePresent(i);
        if (!f) continue;
        if (!(f->flags & kFighterOut)) {
            ++standing;
            last = f;
        }
        if (f->flags & kFighterWonSeen) ++wonSeen;
    }
    if (standing != 1) return false;
    // A fighter already decided is not marked again.
    if (!JudgeDecided(last)) last->flags |= kFighterWon;
    if (wonSeen != 1) return false;
    m->result = last == JudgePlayerFighter() ? 0 : 1;
    return true;
}

// A player knocked out loses the fight alone outside ad hoc battles, and in
// ad hoc mode 3 unless a human teammate fights on.
bool BattleJudge::IsPlayerOutLost(const Fighter* player) const {
    // Reads the out flag itself, not the out-seen one, so the loss can be found before the
    // knockout has been seen. In the other ad hoc modes it returns false and the whole side has to
    // be out.
    BattleManager* m = BattleManager::Current();
    if (!player || !(player->flags & kFighterOut)) return false;
    if (!m->adhoc) return true;
    if (!IsAdhocMode(m, 3)) return false;
    for (const Fighter* mate : {player->teammateA, player->teammateB})
        if (mate && mate != player && mate->IsHumanControlled()) return false;
    return true;
}

// Works in two steps for either side: the survivors of the winning side are flagged as won, and
// the result is set only when all of them have been seen as such. With two players, one of them
// out, the first call flags the other (pWon 0, needed 2 - 1 = 1) and a later call with pWon 1 sets
// result 0.
bool BattleJudge::JudgeKnockouts() {
    BattleManager* m = BattleManager::Current();
    if (m->IsAdhocMode2()) return JudgeAdhocMode2();
    int p = 0, pOut = 0, pWon = 0, e = 0, eOut = 0, eWon = 0;
    for (int i = 0; i < BattleFighterManager::kCount; ++i) {
        Fighter* f = JudgePresent(i);
        // Withdrawn fighters belong to neither count, so they can neither hold up a victory nor
        // prevent a defeat.
        if (!f || (f->flags & kFighterWithdrawn)) continue;
        const bool enemy = IsEnemy(f);
        (enemy ? e : p)++;
        if (f->flags & kFighterOutSeen) (enemy ? eOut : pOut)++;
        if (f->flags & kFighterWonSeen) (enemy ? eWon : pWon)++;
    }
    // At least one enemy must be present, or an empty enemy side would pass as beaten, 0 out of 0.
    if (e > 0 && eOut == e && EndlessDone(m, endlessDefeated)) {
        for (int i = 0; i < BattleFighterManager::kCount; ++i) {
            Fighter* f = JudgePresent(i);
            if (f && !(f->flags & kFighterWithdrawn) && !IsEnemy(f) && !JudgeDecided(f)) f->flags |= kFighterWon;
        }
        // This comes before the test for a loss, so when both sides are wholly out the fight
        // counts as won: with one player who is out, 0 == 1 - 1 holds at once.
        if (pWon == p - pOut) {
            m->result = 0;
            return true;
        }
    }
    const bool lost = (p > 0 && pOut == p) || IsPlayerOutLost(JudgePlayerFighter());
    if (!lost) return false;
    for (int i = 0; i < BattleFighterManager::kCount; ++i) {
        Fighter* f = JudgePresent(i);
        if (f && !(f->flags & kFighterWithdrawn) && IsEnemy(f) && !JudgeDecided(f)) f->flags |= kFighterWon;
    }
    // The same wait as on the player's side: each enemy still standing must have been seen as
    // winner.
    if (eWon == e - eOut) {
        m->result = 1;
        return true;
    }
    return false;
}

// Runs once the fighters are idle. Limit battles outside ad hoc play, endless battles and ad hoc
// mode 3 are simply lost when time runs out, with no flags and no events.
void BattleJudge::JudgeTimeUp() {
    BattleManager* m = BattleManager::Current();
    if ((m->limitBattle && !m->adhoc) || m->endless || IsAdhocMode(m, 3)) {
        m->result = 1;
        return;
    }
    if (m->IsAdhocMode2()) {
        JudgeTimeUpAdhocMode2();
        return;
    }
    // The sides compare sums of percentages, not averages, so numbers count: enemies at 30 and 40
    // make 70 and beat a lone player at 60.
    int s = 0, t = 0;
    Fighter* firstPlayer = nullptr;
    Fighter* firstEnemy = nullptr;
    for (int i = 0; i < BattleFighterManager::kCount; ++i) {
        Fighter* f = JudgePresent(i);
        if (!f || JudgeDecided(f)) continue;
        if (IsEnemy(f)) {
            t += HealthPercent(f);
            // The first undecided fighter of a side stands for it as attacker in the events logged
            // below.
            if (!firstEnemy) firstEnemy = f;
        } else {
            s += HealthPercent(f);
            if (!firstPlayer) firstPlayer = f;
        }
    }
    // Both comparisons are fixed before the second loop changes any flags; equal sums leave both
    // false and make a draw.
    const bool playerWins = t < s;
    const bool enemyWins = s < t;
    for (int i = 0; i < BattleFighterManager::kCount; ++i) {
        Fighter* f = JudgePresent(i);
        if (!f || JudgeDecided(f)) continue;
        const bool enemy = IsEnemy(f);
        if (playerWins) {
            f->flags |= enemy ? kFighterOut : kFighterWon;
            // One event for each beaten fighter, all credited to the same attacker, whose kill
            // count rises by as many.
            if (enemy) LogEvent(kEventTimeUp, firstPlayer, f);
        } else if (enemyWins) {
            f->flags |= enemy ? kFighterWon : kFighterOut;
            if (!enemy) LogEvent(kEventTimeUp, firstEnemy, f);
        } else {
            // In a draw everybody is out and no event is logged, so nobody is credited.
            f->flags |= kFighterOut;
        }
    }
    m->result = playerWins ? 0 : enemyWins ? 1 : 2;
}

// The healthiest undecided fighter wins; a tie at the top is a draw for all.
void BattleJudge::JudgeTimeUpAdhocMode2() {
    BattleManager* m = BattleManager::Current();
    // Two parallel arrays, fighter and percentage; each swap in the sort must move both or the
    // ranking names the wrong fighter.
    Fighter* order[BattleFighterManager::kCount];
    int percent[BattleFighterManager::kCount];
    int n = 0;
    for (int i = 0; i < BattleFighterManager::kCount; ++i) {
        Fighter* f = JudgePresent(i);
        if (!f || JudgeDecided(f)) continue;
        order[n] = f;
        percent[n++] = HealthPercent(f);
    }
    if (n < 2) return;
    // Sorts downwards by percentage, so place 0 is the healthiest and place 1 is all the tie test
    // needs.
    for (int j = 0; j < n; ++j)
        for (int k = j + 1; k < n; ++k)
            if (percent[k] > percent[j]) {
                std::swap(percent[j], percent[k]);
                std::swap(order[j], order[k]);
            }
    // With 80, 80 and 40 the top is shared, so all three are out, the third as well.
    if (percent[1] >= percent[0]) {
        for (int j = 0; j < n; ++j) order[j]->flags |= kFighterOut;
        m->result = 2;
        return;
    }
    order[0]->flags |= kFighterWon;
    // Goes from the weakest up, which makes the runner-up the victim of the last event, the one
    // FillDefeatedLists looks at for a new entry.
    for (int j = n - 1; j >= 1; --j) {
        order[j]->flags |= kFighterOut;
        LogEvent(kEventTimeUp, order[0], order[j]);
    }
    m->result = order[0] == JudgePlayerFighter() ? 0 : 1;
}

void BattleJudge::LogEvent(int kind, Fighter* attacker, Fighter* victim) {
    // The kill count rises even when the list is full and the event itself is dropped.
    if (attacker) ++attacker->killCount;
    if (eventCount >= kMaxEvents) return;
    Event& ev = events[eventCount];
    int side = 0;
    if (attacker) side = IsEnemy(attacker) ? kSideEnemy : kSidePlayer;
    // The attacker's side is joined to the kind as a bit. An event without an attacker has no
    // side, so neither rewards nor defeated lists take it up.
    ev.kind = kind | side;
    ev.attackerSlot = attacker ? attacker->slot : -1;
    ev.attackerRecord = attacker ? attacker->recordIndex : -1;
    ev.victimSlot = victim ? victim->slot : -1;
    ev.victimRecord = victim ? victim->recordIndex : -1;
    CopyClock(ev.clock);
    // Raised last, after the entry is complete; being capped above, it also bounds the loops that
    // read the list.
    ++eventCount;
    HostTrace::Event("BattleJudge::LogEvent", ev.kind, ev.attackerSlot, ev.victimSlot);
}

// Feeds the count that EndlessDone compares with the maximum. Where a session has a result
// exchange nothing is counted, since the session decides there.
void BattleJudge::CountEndlessKnockout(Fighter* victim) {
    BattleManager* m = BattleManager::Current();
    if (!m || ResultExchange()) return;
    if (m->endless && victim && IsEnemy(victim)) ++endlessDefeated;
}

// Tells whether the fight is over with this knockout, without changing any flag or result. It
// reads the out flag, where JudgeKnockouts waits for out-seen, so it can be true earlier; unlike
// there, withdrawn fighters are counted.
bool BattleJudge::IsFinalKnockout() {
    BattleManager* m = BattleManager::Current();
    if (!m || ResultExchange()) return false;
    int enemies = 0, enemiesOut = 0, players = 0, playersOut = 0;
    for (int i = 0; i < BattleFighterManager::kCount; ++i) {
        Fighter* f = JudgePresent(i);
        if (!f) continue;
        const bool enemy = IsEnemy(f);
        (enemy ? enemies : players)++;
        if (f->flags & kFighterOut) (enemy ? enemiesOut : playersOut)++;
    }
    // Every fighter for himself: with four present and three out, 4 - 3 = 1 is left and the fight
    // is over.
    if (m->IsAdhocMode2()) return enemies + players - enemiesOut - playersOut == 1;
    if (enemiesOut == enemies && EndlessDone(m, endlessDefeated)) return true;
    const bool lost = (players > 0 && playersOut == players) || IsPlayerOutLost(JudgePlayerFighter());
    return lost || (m->specialConditions && m->specialConditions->IsSucceeded());
}

Fighter* BattleJudge::FindFighter(int recordIndex) {
    BattleManager* m = BattleManager::Current();
    if (!m || !m->fighters) return nullptr;
    for (int i = 0; i < BattleFighterManager::kCount; ++i) {
        Fighter* f = m->fighters->FighterGet(i);
        // A slot without a model is passed over even if its record number fits.
        if (f && f->model && f->recordIndex == recordIndex) return f;
    }
    return nullptr;
}

// A fighter can only be found through a manager, so the manager needs no test of its own after the
// check on the fighter.
bool BattleJudge::CountsForRecord(int recordIndex) {
    Fighter* f = FindFighter(recordIndex);
    BattleManager* m = BattleManager::Current();
    if (!f || !m->startInfo || f->slot < 0 || f->slot >= BattleStartInfo::kSlotCount) return false;
    return m->startInfo->fighters[f->slot].teamMark != 0;
}

// The first list holds the victims of the player side in the order they fell, with -1 behind them.
// It cannot overflow, as LogEvent keeps no more than kMaxEvents events.
void BattleJudge::FillDefeatedLists(bool withNew) {
    for (int i = 0; i < kMaxEvents; ++i) defeatedIds[i] = newDefeatedIds[i] = -1;
    int n = 0;
    for (int i = 0; i < eventCount; ++i)
        if (events[i].kind & kSidePlayer) defeatedIds[n++] = events[i].victimRecord;
    if (!withNew || eventCount == 0) return;
    // At most one new entry is made, from the very last event: its victim must have fallen to the
    // player side, carry a team mark and not be in the net team yet.
    const Event& last = events[eventCount - 1];
    if (!(last.kind & kSidePlayer) || !CountsForRecord(last.victimRecord)) return;
    BattleManager* m = BattleManager::Current();
    const int slot = last.victimSlot;
    if (!m->startInfo || slot < 0 || slot >= BattleStartInfo::kSlotCount) return;
    if (!NetTeam_Contains(NetTeamPtr, m->startInfo->fighters[slot].recordId)) newDefeatedIds[0] = last.victimRecord;
}

// The attacker of the last event, whoever's side he is on; the player only when there is no event
// or it has no valid attacker slot.
Fighter* BattleJudge::ResultFighter() {
    BattleManager* m = BattleManager::Current();
    if (eventCount > 0 && m && m->fighters) {
        const int slot = events[eventCount - 1].attackerSlot;
        if (slot >= 0 && slot < BattleFighterManager::kCount) return m->fighters->FighterGet(slot);
    }
    return JudgePlayerFighter();
}

// The reward `field` of the request: half the enemies' in a shared-enemies
// ad hoc battle, else the victims' of the player side's events.
int BattleJudge::SumRewards(size_t field) const {
    GameRecord* setup = BattleSetupPtr;
    if (!setup) return 0;
    int sum = 0;
    if (setup->U8(BattleSetup::kAdhoc) && setup->U8(BattleSetup::kSharedEnemies)) {
        // The bound joins the entrants and the endless maximum, and the loop also stops at the
        // last record so that no offset leaves the table.
        const int n = setup->S32(BattleSetup::kAdhocEntry) + setup->S32(BattleSetup::kEndlessMax);
        for (int i = 0; i < n && i < BattleSetup::kRecordCount; ++i) {
            const size_t at = BattleSetup::RecordOffset(i);
            if (setup->S32(at + kRecordFighterId) != 0 && setup->U8(at + kRecordEnemy)) sum += setup->S32(at + field);
        }
        // The whole sum is halved, not each reward, so at most one point is lost: 301 gives 150.
        return sum / 2;
    }
    for (int i = 0; i < eventCount; ++i) {
        const int record = events[i].victimRecord;
        // The record number is checked before it becomes an offset, since an event without a
        // victim carries -1.
        if ((events[i].kind & kSidePlayer) && BattleSetup::IsRecordIndex(record))
            sum += setup->S32(BattleSetup::RecordOffset(record) + field);
    }
    return sum;
}

// Fills experience, money, style experience and the defeated lists from the logged events.
// Experience is worked out in full before style experience, which is half of its final value.
void BattleJudge::ComputeRewards() {
    BattleManager* m = BattleManager::Current();
    if (!m) return;
    CopyClock(endClock);
    Fighter* resultFighter = ResultFighter();
    const int32_t bonus = m->finisherResult;
    const float expFactor = m->difficulty ? m->difficulty->GetExperienceLevelFactor() : 1.0f;
    const float moneyFactor = m->difficulty ? m->difficulty->GetMoneyLevelFactor() : 1.0f;

    int exp = SumRewards(kJudgeExpReward);
    if (m->lessons) exp += m->lessons->GetRewardExperience();
    // Without base experience the heat bonus is skipped altogether, so heat actions alone earn
    // nothing.
    if (exp != 0) {
        const int battleId = m->startInfo ? m->startInfo->battleId : 0;
        bool heatBonus = true;
        for (int id : kNoHeatBonusBattles) heatBonus = heatBonus && battleId != id;
        const float curve = resultFighter && resultFighter->abilities ? resultFighter->abilities->HeatReward() : 0.0f;
        for (int i = 0; heatBonus && i < eventCount; ++i) {
            const int kind = events[i].kind;
            if (!(kind & kSidePlayer)) continue;
            // The first matching bit counts, not their sum. With a base of 200, one event worth 40
            // and a curve of 1.5, 60 is added to make 260; a record bonus of 25 raises it to 325,
            // and kBonusExperience to 406 at a level factor of 1.
            const int add = (kind & kEventHeat1) ? 20 : (kind & kEventHeat2) ? 40 : (kind & kEventHeat3) ? 60 : 0;
            exp += Scaled(add, curve);
        }
        exp = Scaled(exp, 1.0f + float(PlayerRecordByte(kRecordExpBonus)) / 100.0f);
        exp = Scaled(exp, expFactor);
        // Negative values, possible through a signed record bonus, are cut off before the last
        // bonus.
        if (exp < 0) exp = 0;
        if (bonus & kBonusExperience) exp = Scaled(exp, 1.25f);
    }
    const bool suppressed = IsRewardSuppressed();
    // A ranking battle pays no experience when the second rank number is equal to or above the
    // first. Money is not touched by this or by the suppression.
    if ((m->rankingBattle && m->startInfo && m->startInfo->ranks[1] >= m->startInfo->ranks[0]) || suppressed) exp = 0;
    experience = exp;

    int cash = SumRewards(kJudgeMoneyReward);
    cash = Scaled(cash, m->skillTable ? m->skillTable->GetMoneyFactor(resultFighter) : 1.0f);
    cash = Scaled(cash, 1.0f + float(PlayerRecordByte(kRecordMoneyBonus)) / 100.0f);
    cash = Scaled(cash, moneyFactor);
    if (bonus & kBonusMoney) cash = Scaled(cash, 1.25f);
    // A damaged request's negative rewards take no money away.
    if (cash < 0) cash = 0;
    // Rounds up to full hundreds, 1234 to 1300 while 1200 stays. It comes after the cut at zero,
    // so the remainder is not negative.
    if (cash % 100 > 0) cash += 100 - cash % 100;
    money = cash;

    FillDefeatedLists((bonus & kBonusDefeatedList) != 0);
    // Taken from the final experience and cut, so 325 gives 162.
    styleExperience = suppressed ? 0 : Scaled(experience, 0.5f);
}

// The fighter's health comes first, because the player data's own value is brought up to date only
// by the write-back methods.
int BattleJudge::PlayerHealth() {
    const Fighter* own = JudgePlayerFighter();
    if (own && own->health) return int(own->health->current);
    return PlayerDataPtr ? GetHealth(PlayerDataPtr) : 0;
}

void BattleJudge::WriteBack() {
    BattleManager* m = BattleManager::Current();
    if (!m || !BattleSetupPtr) return;
    // The result is stored before the test on the next line, so it reaches the request even when
    // all the rest is skipped.
    BattleSetupPtr->SetS32(BattleSetup::kModeWord, m->result);
    if (BattleSetupPtr->U8(BattleSetup::kByte10687)) return;
    GameRecord* player = PlayerDataPtr;
    // The player's body regions carry their damage into the next fight.
    if (Fighter* own = JudgePlayerFighter())
        if (own->damage && player)
            for (int region = 1; region <= 4; ++region)
                PlayerData_SetRegionDamage(player, region - 1, int(own->damage->GetValueA(region)));
    // Outside network play the player leaves with at least 30 percent: of a maximum of 1000, a
    // health of 100 is raised to 300. A maximum of 0 avoids the division and the health is stored
    // as it is.
    if (player && !NetState::IsNetworkMode(NetStatePtr)) {
        const int health = PlayerHealth();
        const int maximum = GetMaxHealth(player);
        if (maximum > 0 && float(health) / float(maximum) < 0.3f)
            SetHealth(player, int(0.3f * float(maximum)));
        else
            SetHealth(player, health);
    }
    PlayRecords_CountBattle(PlayRecordsPtr, BattleRecords::kBattleBlock);
    Fighter* me = JudgePlayerFighter();
    // Only after a win, and only for the first teammate found in slot order; the loop stops there.
    if (m->result == 0 && me && m->fighters) {
        for (int i = 0; i < BattleFighterManager::kCount; ++i) {
            Fighter* f = m->fighters->FighterGet(i);
            if (f && f != me && f->slot != -1 && me->IsTeammate(f)) {
                PlayRecords_RecordPartner(PlayRecordsPtr, BattleRecords::kBattleBlock, f->code);
                break;
            }
        }
    }
    if (GetPlayMode(player) != kPlayModeNoHonours) HonourRecord_Update(HonourRecordPtr);
}

// Stores the finished round, with `count` starting at 1, and tells whether the match is over. A
// count outside the table stores nothing, but the totals are still formed.
bool BattleJudge::RecordRound(int count) {
    BattleManager* m = BattleManager::Current();
    if (count >= 1 && count <= kRounds) {
        Round& r = rounds[count - 1];
        r.result = m->result;
        r.seconds = m->clock ? m->clock->ElapsedSeconds() : 0;
        Fighter* player = JudgePlayerFighter();
        r.heatActions = PlayerHeat() ? PlayerHeat()->performed : 0;
        r.playerRecord = player ? player->recordIndex : -1;
        r.targetRecord = player && player->opponent ? player->opponent->recordIndex : -1;
    }
    // Counted anew from the table on each call, so no running total can drift. Three wins or three
    // losses end the match, and so does the fifth round, even at two all with a draw.
    int won = 0, lost = 0;
    for (int i = 0; i < count && i < kRounds; ++i) {
        if (rounds[i].result == 0) ++won;
        if (rounds[i].result == 1) ++lost;
    }
    return won > 2 || lost > 2 || count > 4;
}

// Turns the rounds into the match outcome, with the same 0, 1 and 2 as a battle result. It adds to
// the ad hoc records on each call, so it must run once per match.
void BattleJudge::SettleMatch() {
    int won = 0, lost = 0;
    for (const Round& r : rounds) {
        if (r.result == 0) ++won;
        if (r.result == 1) ++lost;
    }
    if (won > lost) {
        matchOutcome = 0;
        AdhocRecord_Win(PlayRecordsPtr, BattleRecords::kAdhocBlock);
        // A clean sweep means the first three rounds were won; a match of 3 to 1 does not count as
        // one.
        if (rounds[0].result == 0 && rounds[1].result == 0 && rounds[2].result == 0)
            AdhocRecord_Sweep(PlayRecordsPtr, BattleRecords::kAdhocBlock);
    } else if (lost > won) {
        matchOutcome = 1;
        AdhocRecord_Loss(PlayRecordsPtr, BattleRecords::kAdhocBlock);
    } else {
        // A drawn match is written to no record.
        matchOutcome = 2;
    }
}

// Copies clock and tallies out of the fight. It has to run before RecordAdhocMode1, which writes
// the copied value and does not look at the fighter.
void BattleJudge::SettleAdhocMode1() {
    CopyClock(endClock);
    const ActionHeat* heat = PlayerHeat();
    adhocHeatActions = heat ? heat->performed : 0;
    adhocTwoPlatoons = heat ? heat->twoPlatoonCount : 0;
}

void BattleJudge::RecordAdhocMode1() {
    BattleManager* m = BattleManager::Current();
    if (m->result == 1) AdhocRecord_Mode1Loss(PlayRecordsPtr, BattleRecords::kAdhocBlock);
    if (m->result == 0) AdhocRecord_Mode1Win(PlayRecordsPtr, BattleRecords::kAdhocBlock, 0);
    // Written for a draw as well, which adds neither a win nor a loss.
    AdhocRecord_Mode1Value(PlayRecordsPtr, BattleRecords::kAdhocBlock, adhocTwoPlatoons);
}

void BattleJudge::SettleAdhocMode3() {
    CopyClock(endClock);
    adhocHeatActions = PlayerHeat() ? PlayerHeat()->performed : 0;
    BattleManager* m = BattleManager::Current();
    // A win counts everybody but the player as beaten, so four fighters give 3; a loss or a draw
    // gives 0.
    adhocBeaten = (m->result == 0 && m->startInfo) ? m->startInfo->fighterCount - 1 : 0;
}

void BattleJudge::RecordAdhocMode3() {
    BattleManager* m = BattleManager::Current();
    if (m->result == 1) AdhocRecord_Mode3Loss(PlayRecordsPtr, BattleRecords::kAdhocBlock);
    if (m->result == 0) AdhocRecord_Mode3Win(PlayRecordsPtr, BattleRecords::kAdhocBlock);
    // Passes on only whether somebody was beaten, not how many, and relies on SettleAdhocMode3
    // having set the count.
    AdhocRecord_Mode3Beaten(PlayRecordsPtr, BattleRecords::kAdhocBlock, adhocBeaten > 0);
}

void BattleJudge::AdhocWriteBack() {
    BattleManager* m = BattleManager::Current();
    GameRecord* player = PlayerDataPtr;
    if (player) {
        // The health is read before the status update and the maximum after it, so the update
        // cannot change the health carried over from the fight.
        const int health = PlayerHealth();
        PlayerData_UpdateStatus(player);
        const int maximum = GetMaxHealth(player);
        // A player who was knocked out gets a quarter back: 250 of 1000.
        SetHealth(player, health <= 0 ? maximum * 25 / 100 : health);
        PlayerData_SetHealthBonus(player, maximum * BalanceTable_GetAdhocHealthPercent(BalanceTablePtr) / 100);
        GameRecord* net = NetStatePtr;
        const size_t entry = NetState::PlayerEntry(NetState::OwnPlayer(net));
        // The own player number comes from the network state, so the entry must lie wholly inside
        // the record before it is written.
        if (net && entry + NetState::kPlayerEntrySize <= net->Size()) {
            net->SetS32(entry + NetState::kEntryHealth, GetHealth(player));
            net->SetS32(entry + NetState::kEntryMaxHealth, maximum);
            net->SetS32(entry + NetState::kEntryFreeSkill6, GetFreeSkill(player, 6));
        }
    }
    const bool win = m && m->result == 0;
    // The result goes to exactly one receiver, chosen by the handle: -1 means the net game
    // instance.
    if (GameData_NetGameHandle() == -1)
        NetGame_ReportResult(NetGame_Instance(), win);
    else
        AdhocResult_Report(&GameDataInstance, win);
}

void BattleJudge::RecordDefeat(int value) {
    PlayRecords_RecordDefeat(PlayRecordsPtr, BattleRecords::kBattleBlock, value);
}

// The entrant index comes from the network state: one outside the four
// names gives no name.
const char* BattleJudge::GetResultName() {
    BattleManager* m = BattleManager::Current();
    if (!m || !m->startInfo) return "";
    const int own = NetStatePtr ? NetState::OwnPlayer(NetStatePtr) : 0;
    // Flipping the lowest bit names the other one of a pair, 0 and 1 or 2 and 3. After a won match
    // it is the opponent's name, after a lost or drawn one the player's own.
    const int index = matchOutcome == 0 ? own ^ 1 : own;
    if (index < 0 || index >= BattleStartInfo::kSlotCount) return "";
    return m->startInfo->adhocNames[index];
}

// Empty slots do not hold anything up. Action numbers 0, 33 and 34 count as idle; one fighter in
// any other action makes the time and condition verdicts wait.
bool BattleJudge::AllFightersIdle() {
    for (int i = 0; i < BattleFighterManager::kCount; ++i) {
        Fighter* f = JudgePresent(i);
        if (f && f->GetActionId() != 0 && f->GetActionId() != 33 && f->GetActionId() != 34) return false;
    }
    return true;
}
