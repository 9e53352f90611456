// The runner's view of the game records by name. The names are the records'
// and fields' names in hostcore's headers (lower case with underscores).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/BattleSetup.h"
#include "host/CasinoSession.h"
#include "host/BookRecords.h"
#include "host/CatLounge.h"
#include "host/CityState.h"
#include "host/HonourRecord.h"
#include "host/CompanionData.h"
#include "host/EditData.h"
#include "host/ItemStore.h"
#include "host/ClubState.h"
#include "host/JobRecords.h"
#include "host/NetBoard.h"
#include "host/NetState.h"
#include "host/PlayRecords.h"
#include "host/PlayerData.h"
#include "host/PlayerMoney.h"
#include "host/MailData.h"
#include "host/SystemData.h"
#include "host/VectorGameState.h"
#include "hostcore/IntegerText.h"
#include "hostcore/control/RecordFieldsControl.h"

namespace RecordFields {
namespace {
// Indexed by GameRecordId, so the order here must be the order of the enum: FindRecord turns a
// position straight back into an id. The texts are also the keys of the JSON and the record part
// of a line given to ApplyLine, matched exactly, capitals included.
const char* const kRecordNames[kGameRecordCount] = {
    "SystemData",    "GameFlags",       "HonourRecord",   "BattleSetup",   "PlayerData",      "ItemStore",
    "StoryProgress", "CityState",       "CompanionData",  "NetState",      "MailData",        "JobRecords",
    "CasinoSession", "CatLounge",       "PlayRecords",    "MiniGameRecords", "BookRecords",   "ClubState",
    "VectorGameState", "NetTeam",       "EditData",       "ExecLink",      "BalanceTable",    "ExtrasData",
};

// Each row gives the record, the field's name, the byte offset of its first element, the kind, the
// number of elements and the bytes from one element to the next. A stride larger than the kind
// picks one member out of an array of structures: bag_items and bag_counts walk the same slots,
// two bytes apart. A record's rows need not be adjacent, but their order is the order of the JSON,
// and a name must be unique within its record because FindField stops at the first match.
const Field kFields[] = {
    {kSystemData, "difficulty", SystemData::kDifficulty, kS32, 1, 4},
    {kSystemData, "game_phase", SystemData::kGamePhase, kS32, 1, 4},
    {kSystemData, "title_flags", SystemData::kTitleFlags, kU32, 1, 4},
    {kSystemData, "start_mode", SystemData::kStartMode, kS32, 1, 4},
    {kSystemData, "extra_value", SystemData::kExtraValue, kS32, 1, 4},
    {kSystemData, "option_subtitles", SystemData::kOptionSubtitles, kS32, 1, 4},
    {kSystemData, "option_movie_skip", SystemData::kOptionMovieSkip, kS32, 1, 4},
    {kSystemData, "option_area_names", SystemData::kOptionAreaNames, kS32, 1, 4},
    {kMailData, "new_mail", MailData::kNewMail, kS32, 1, 4},
    {kMailData, "sent_count", MailData::kSentCount, kS32, 1, 4},
    {kMailData, "last_sent", MailData::kLastSent, kS32, 5, 4},
    {kPlayerData, "granted_exp", PlayerData::kGrantedExp, kU8, PlayerData::kGrantedExpBytes, 1},

    {kHonourRecord, "honours", 0, kU8, 32, 1},
    {kHonourRecord, "book_complete", HonourRecord::kBookCompleteA, kU8, 2, 1},
    {kBookRecords, "target_level", BookRecords::kTargetLevel, kU8, 1, 1},
    {kBookRecords, "target_pages", BookRecords::kTargetPageStates + 1, kU8, 8, 1},
    {kBookRecords, "profile_marks", BookRecords::kProfileNew + 2, kU8, 8, 1},

    {kBattleSetup, "mode_word", BattleSetup::kModeWord, kS32, 1, 4},
    {kBattleSetup, "battle_id", BattleSetup::kBattleId, kS32, 1, 4},
    {kBattleSetup, "approach", BattleSetup::kSetupWords, kS32, 1, 4},
    {kBattleSetup, "enemy_group", BattleSetup::kEnemyGroup, kS32, 1, 4},
    {kBattleSetup, "enemy_ids", BattleSetup::kEnemyIdA, kU16, 2, 2},
    {kBattleSetup, "current_battle", BattleSetup::kCurrentBattle, kS32, 1, 4},
    {kBattleSetup, "approach_flag", BattleSetup::kApproachFlag, kS32, 1, 4},
    {kBattleSetup, "network_id", BattleSetup::kNetworkId, kS32, 1, 4},
    {kBattleSetup, "offline", BattleSetup::kOffline, kU8, 1, 1},
    {kBattleSetup, "fighter_count", BattleSetup::kFighterCount, kS32, 1, 4},
    {kBattleSetup, "fighter_ids", BattleSetup::kRecords, kS32, 4, BattleSetup::kRecordSize},
    {kBattleSetup, "fighter_health", BattleSetup::kRecords + 8, kF32, 4, BattleSetup::kRecordSize},

    {kPlayerData, "health", PlayerData::kHealth, kS32, 1, 4},
    {kPlayerData, "max_health", PlayerData::kMaxHealth, kS32, 1, 4},
    {kPlayerData, "zoom_request", PlayerData::kZoomRequest, kU8, 1, 1},
    {kPlayerData, "style", PlayerData::kStyle, kS32, 1, 4},
    {kPlayerData, "style_levels", PlayerData::kStyleLevels, kS32, PlayerData::kStyleCount, 4},
    {kPlayerData, "play_mode", PlayerData::kPlayMode, kU8, 1, 1},
    {kPlayerData, "base_play_mode", PlayerData::kBasePlayMode, kU8, 1, 1},
    {kPlayerData, "skill_slots", PlayerData::kSkillSlots, kS32, PlayerData::kSkillSlotCount, 4},
    {kPlayerData, "style_values", PlayerData::kStyleValues, kS32, PlayerData::kStyleValueCount, 4},
    {kPlayerData, "session_word", PlayerData::kSessionWord, kU32, 1, 4},
    {kPlayerData, "town_position", PlayerData::kTownPosition, kF32, 3, 4},
    {kPlayerData, "town_angle", PlayerData::kTownAngle, kF32, 1, 4},
    {kPlayerData, "in_town", PlayerData::kInTown, kU8, 1, 1},
    {kPlayerData, "experience", PlayerData::kExperience, kS32, 1, 4},
    {kPlayerData, "kick_techniques", DojoRecord::kBase + DojoRecord::kKick * DojoRecord::kFields * DojoRecord::kBytes,
     kU8, DojoRecord::kBytes, 1},
    {kPlayerData, "punch_techniques", DojoRecord::kBase, kU8, DojoRecord::kBytes, 1},
    {kPlayerData, "dojo_skills", DojoRecord::kBase + DojoRecord::kSkill * DojoRecord::kFields * DojoRecord::kBytes, kU8,
     DojoRecord::kBytes, 1},
    {kPlayerData, "free_skills", DojoRecord::kBase + DojoRecord::kFreeSkill * DojoRecord::kFields * DojoRecord::kBytes,
     kU8, DojoRecord::kBytes, 1},
    {kPlayerData, "tutorial_cleared", DojoRecord::kTutorialCleared, kU8, DojoRecord::kBytes, 1},
    {kPlayerData, "money", PlayerMoney::kMoney, kS32, 1, 4},
    {kPlayerData, "chips", CasinoChips::kChips, kS32, 1, 4},
    {kPlayerData, "den_tokens", DenTokens::kTokens, kS32, 1, 4},
    {kPlayerData, "track_exp", PlayerData::kTrackExp, kS32, 1, 4},
    {kPlayerData, "growth_points", PlayerData::kGrowthPoints, kS32, 1, 4},
    {kPlayerData, "first_time", PlayerData::kFirstTime, kU8, 1, 1},
    {kPlayerData, "style_exp", PlayerData::kStyleExp, kS32, PlayerData::kStyleCount, 4},

    {kItemStore, "counts", ItemStore::kCounts, kU16, ItemStore::kItemCount, 2},
    {kItemStore, "bag_items", ItemStore::kBags, kU16, ItemStore::kBagCount* ItemStore::kBagSlots, ItemStore::kSlotSize},
    {kItemStore, "bag_counts", ItemStore::kBags + 2, kU16, ItemStore::kBagCount* ItemStore::kBagSlots,
     ItemStore::kSlotSize},

    {kCityState, "costume", CityState::kCostume, kS32, 1, 4},
    {kCityState, "return_pending", CityState::kReturnPending, kU8, 1, 1},
    {kCityState, "crime_info_pending", CityState::kCrimeInfoPending, kU8, 1, 1},
    {kCityState, "place", CityState::kPlace, kS32, 1, 4},
    {kCityState, "district", CityState::kDistrict, kS32, 1, 4},
    {kCityState, "area_state", CityState::kAreaState, kS32, 1, 4},
    {kCityState, "area_move", CityState::kAreaMove, kU8, 1, 1},
    {kCityState, "camera_area", CityState::kCameraArea, kS32, 1, 4},
    {kCityState, "pending_script", CityState::kPendingScript, kU32, 1, 4},
    {kCityState, "pending_label", CityState::kPendingLabel, kU32, 1, 4},
    {kCityState, "return_position", CityState::kReturnPosition, kU8, 1, 1},
    {kCityState, "network_start", CityState::kNetworkStart, kU8, 1, 1},
    {kCityState, "leave_word", CityState::kLeaveWord, kU32, 1, 4},
    {kCityState, "requested_companion", CityState::kRequestedCompanion, kS32, 1, 4},
    {kCityState, "opening_script_taken", CityState::kOpeningScriptTaken, kU8, 1, 1},
    {kCityState, "use_stored_position", CityState::kUseStoredPosition, kU8, 1, 1},
    {kCityState, "talk_byte", CityState::kTalkByte, kU8, 1, 1},
    {kCityState, "talk_result", CityState::kTalkResult, kS32, 1, 4},
    {kCityState, "talk_flag", CityState::kTalkFlag, kU8, 1, 1},
    {kCityState, "bump_count", CityState::kBumpCount, kS32, 1, 4},
    {kCityState, "crime_pending", CrimeEventState::kPendingPlace, kS32, 3, 4},
    {kCityState, "crime_start_now", CrimeEventState::kPendingStartNow, kU8, 1, 1},
    {kCityState, "crime_last_point", CrimeEventState::kLastCrimePoint, kS32, 1, 4},
    {kCityState, "crime_saved", CrimeEventState::kSavedCrime, kU32, CrimeEventState::kSavedCrimeWords, 4},
    {kCityState, "crime_saved_valid", CrimeEventState::kSavedCrimeValid, kU8, 1, 1},
    {kCityState, "crime_result", CrimeEventState::kCrimeResultKey, kU32, 2, 4},
    {kCityState, "crimes_solved", CrimeEventState::kSolvedCount, kS32, 1, 4},
    {kCityState, "club_time", CrimeEventState::kClubTime, kF32, 1, 4},
    {kCityState, "repayment_count", CrimeEventState::kRepaymentCount, kS32, 1, 4},
    {kCityState, "repayments", CrimeEventState::kRepayments, kS32,
     CrimeEventState::kRepaymentMax * CrimeEventState::kRepaymentSize / 4, 4},

    {kCompanionData, "id", CompanionData::kId, kS32, 1, 4},
    {kCompanionData, "state", CompanionData::kState, kS32, 1, 4},
    {kCompanionData, "flags", CompanionData::kFlags, kU32, 1, 4},
    {kCompanionData, "changes", CompanionData::kChanges, kS32, 1, 4},
    {kCompanionData, "entry_count", CompanionData::kEntryCount, kS32, 1, 4},
    {kCompanionData, "entry_id", CompanionData::kEntries, kS32, CompanionData::kMaxEntries, CompanionData::kEntrySize},
    {kCompanionData, "entry_model", CompanionData::kEntries + 4, kS32, CompanionData::kMaxEntries, CompanionData::kEntrySize},
    {kCompanionData, "entry_params", CompanionData::kEntries + 16, kS32, CompanionData::kMaxEntries, CompanionData::kEntrySize},
    {kCompanionData, "param_count", CompanionData::kParamCount, kS32, 1, 4},
    {kCompanionData, "param_id", CompanionData::kParams, kU16, CompanionData::kMaxParams, CompanionData::kParamSize},
    {kCompanionData, "param_fallback", CompanionData::kParams + 14, kU16, CompanionData::kMaxParams,
     CompanionData::kParamSize},

    {kCasinoSession, "flags_a", CasinoSession::kFlagsA, kU8, 1, 1},
    {kCasinoSession, "flags_b", CasinoSession::kFlagsB, kU8, 1, 1},
    {kCasinoSession, "min_bet", CasinoSession::kMinBet, kS32, 1, 4},
    {kCasinoSession, "max_bet", CasinoSession::kMaxBet, kS32, 1, 4},
    {kCasinoSession, "ante", CasinoSession::kAnte, kS32, 1, 4},
    {kCasinoSession, "raise", CasinoSession::kRaise, kS32, 1, 4},
    {kCasinoSession, "raise2", CasinoSession::kRaise2, kS32, 1, 4},
    {kCasinoSession, "table_flag", CasinoSession::kTableFlag, kS32, 1, 4},

    {kJobRecords, "burger_first_play", JobRecords::kBurgerFirstPlay, kU8, 1, 1},
    {kJobRecords, "job_flawless", JobRecords::kJobFlawless, kU8, 1, 1},
    {kJobRecords, "burger_rank", JobRecords::kBurgerRank, kU8, 1, 1},
    {kJobRecords, "burger_clears", JobRecords::kBurgerClears, kU8, 1, 1},
    {kJobRecords, "burger_streak_passes", JobRecords::kBurgerStreakPasses, kU8, 1, 1},
    {kJobRecords, "burger_rank_attempt", JobRecords::kBurgerRankAttempt, kU8, 1, 1},
    {kJobRecords, "burger_select_value", JobRecords::kBurgerSelectValue, kS32, 1, 4},
    {kJobRecords, "burger_result_value", JobRecords::kBurgerResultValue, kS32, 1, 4},
    {kJobRecords, "burger_wage", JobRecords::kBurgerWage, kS32, 1, 4},
    {kJobRecords, "burger_catches", JobRecords::kBurgerCatches, kS32, 1, 4},
    {kJobRecords, "gelato_flags", JobRecords::kGelatoFlags, kU8, 1, 1},
    {kJobRecords, "gelato_rank", JobRecords::kGelatoRank, kU8, 1, 1},
    {kJobRecords, "gelato_clears", JobRecords::kGelatoClears, kU8, 1, 1},
    {kJobRecords, "gelato_combo_passes", JobRecords::kGelatoComboPasses, kU8, 1, 1},
    {kJobRecords, "gelato_rank_attempt", JobRecords::kGelatoRankAttempt, kU8, 1, 1},
    {kJobRecords, "gelato_select_value", JobRecords::kGelatoSelectValue, kS32, 1, 4},
    {kJobRecords, "gelato_result_value", JobRecords::kGelatoResultValue, kS32, 1, 4},
    {kJobRecords, "gelato_wage", JobRecords::kGelatoWage, kS32, 1, 4},
    {kJobRecords, "gelato_hits", JobRecords::kGelatoHits, kS32, 1, 4},
    {kJobRecords, "ramen_flags", JobRecords::kRamenFlags, kU8, 1, 1},
    {kJobRecords, "ramen_rank", JobRecords::kRamenRank, kU8, 1, 1},
    {kJobRecords, "ramen_clears", JobRecords::kRamenClears, kU8, 1, 1},
    {kJobRecords, "ramen_streak_passes", JobRecords::kRamenStreakPasses, kU8, 1, 1},
    {kJobRecords, "ramen_rank_attempt", JobRecords::kRamenRankAttempt, kU8, 1, 1},
    {kJobRecords, "ramen_select_value", JobRecords::kRamenSelectValue, kS32, 1, 4},
    {kJobRecords, "ramen_result_value", JobRecords::kRamenResultValue, kS32, 1, 4},
    {kJobRecords, "ramen_wage", JobRecords::kRamenWage, kS32, 1, 4},
    {kJobRecords, "ramen_hits", JobRecords::kRamenHits, kS32, 1, 4},
    {kJobRecords, "karaoke_flags", JobRecords::kKaraokeFlags, kU8, 1, 1},
    {kJobRecords, "karaoke_ranking", JobRecords::kKaraokeRanking, kU16, 2 * JobRecords::kKaraokeRankingCount, 2},
    {kJobRecords, "karaoke_song_best", JobRecords::kKaraokeSongBest, kS32, JobRecords::kKaraokeSongCount, 4},
    {kJobRecords, "karaoke_last_score", JobRecords::kKaraokeLastScore, kS32, 1, 4},
    {kJobRecords, "massage_flags", JobRecords::kMassageFlags, kU8, 1, 1},
    {kJobRecords, "massage_best", JobRecords::kMassageBest, kU32, 1, 4},
    {kJobRecords, "booth_flags", JobRecords::kBoothFlags, kU8, 1, 1},
    {kClubState, "booth_value", ClubState::kBoothValue, kS32, 1, 4},
    {kClubState, "hostess_visits", ClubState::kHostessRecords + ClubHostess::kVisits, kS32, ClubState::kHostessCount,
     ClubState::kHostessSize},
    {kClubState, "hostess_highest", ClubState::kHostessRecords + ClubHostess::kHighest, kS32, ClubState::kHostessCount,
     ClubState::kHostessSize},
    {kJobRecords, "pole_flags", JobRecords::kPoleFlags, kU8, 1, 1},
    {kJobRecords, "pole_rank", JobRecords::kPoleRank, kU8, 1, 1},
    {kJobRecords, "pole_combo_count", JobRecords::kPoleComboCount, kU8, 1, 1},
    {kJobRecords, "pole_clear_count", JobRecords::kPoleClearCount, kU8, 1, 1},
    {kJobRecords, "pole_challenge", JobRecords::kPoleChallenge, kU8, 1, 1},
    {kJobRecords, "pole_pay", JobRecords::kPolePay, kS32, 1, 4},
    {kJobRecords, "pole_served", JobRecords::kPoleServed, kS32, 1, 4},
    {kJobRecords, "job4_rank", JobRankRecord::kGame4 + JobRankRecord::kRank, kU8, 1, 1},
    {kJobRecords, "job4_progress", JobRankRecord::kGame4 + JobRankRecord::kProgress, kU16, 1, 2},
    {kJobRecords, "job4_target_hits", JobRankRecord::kGame4 + JobRankRecord::kTargetHits, kU16, 1, 2},
    {kJobRecords, "job4_best_pay", JobRankRecord::kGame4 + JobRankRecord::kBestPay, kS32, 1, 4},
    {kJobRecords, "job6_rank", JobRankRecord::kGame6 + JobRankRecord::kRank, kU8, 1, 1},
    {kJobRecords, "job6_best_pay", JobRankRecord::kGame6 + JobRankRecord::kBestPay, kS32, 1, 4},
    {kJobRecords, "job7_rank", JobRankRecord::kGame7 + JobRankRecord::kRank, kU8, 1, 1},
    {kJobRecords, "job7_best_pay", JobRankRecord::kGame7 + JobRankRecord::kBestPay, kS32, 1, 4},

    {kMiniGameRecords, "shooting_gallery", MiniGameRecords::kShootingGallery, kS32, 1, 4},
    {kMiniGameRecords, "mahjong_points", MahjongPoints::kPoints, kS32, 1, 4},
    {kMiniGameRecords, "show_manual", MiniGameRecords::kShootingShowManual, kS32, 1, 4},
    {kMiniGameRecords, "shooting_best_score", MiniGameRecords::kShootingBestScore, kS32, 1, 4},
    {kMiniGameRecords, "shooting_best_minutes", MiniGameRecords::kShootingBestMinutes, kS32, 1, 4},
    {kMiniGameRecords, "shooting_best_seconds", MiniGameRecords::kShootingBestSeconds, kS32, 1, 4},
    {kMiniGameRecords, "shooting_scores", MiniGameRecords::kShootingScores, kS32, 9, 4},
    {kMiniGameRecords, "shooting_score_names", MiniGameRecords::kShootingScoreNames, kU8, 36, 1},
    {kMiniGameRecords, "shooting_time_minutes", MiniGameRecords::kShootingTimeMinutes, kS32, 9, 4},
    {kMiniGameRecords, "shooting_time_seconds", MiniGameRecords::kShootingTimeSeconds, kS32, 9, 4},
    {kMiniGameRecords, "shooting_time_names", MiniGameRecords::kShootingTimeNames, kU8, 36, 1},
    {kMiniGameRecords, "shooting_kills", MiniGameRecords::kShootingKills, kS32, 1, 4},
    {kMiniGameRecords, "floorstaff_rank", MiniGameRecords::kFloorstaffRank, kS32, 1, 4},
    {kMiniGameRecords, "floorstaff_condition1", MiniGameRecords::kFloorstaffCondition1, kS32, 1, 4},
    {kMiniGameRecords, "floorstaff_condition2", MiniGameRecords::kFloorstaffCondition2, kS32, 1, 4},
    {kMiniGameRecords, "floorstaff_best_pay", MiniGameRecords::kFloorstaffBestPay, kS32, 1, 4},
    {kMiniGameRecords, "floorstaff_new_marks", MiniGameRecords::kFloorstaffNewMarks, kS32, 5, 4},
    {kMiniGameRecords, "floorstaff_total_dishes", MiniGameRecords::kFloorstaffTotalDishes, kS32, 1, 4},
    {kMiniGameRecords, "floorstaff_first_play", MiniGameRecords::kFloorstaffFirstPlay, kS32, 1, 4},
    {kPlayRecords, "totals", PlayRecordTotals::kTotals, kS32, PlayRecordTotals::kCount, 4},
    {kPlayRecords, "counters", PlayRecordCounters::kCounters, kS32, PlayRecordCounters::kCount, 4},
    {kPlayRecords, "completion_done", PlayRecordCompletion::kDone, kU8,
     PlayRecordCompletion::kLists* PlayRecordCompletion::kListBytes, 1},
    {kPlayRecords, "completion_seen", PlayRecordCompletion::kSeen, kU8,
     PlayRecordCompletion::kLists* PlayRecordCompletion::kListBytes, 1},
    {kPlayRecords, "defend_rankings", DefendRanking::kBlock, kU8, DefendRanking::kLists* DefendRanking::kRecordSize, 1},
    {kPlayRecords, "list_values", PlayRecordLists::kValues, kS32, PlayRecordLists::kCount, 4},
    {kCatLounge, "count", CatLounge::kCount, kS32, 1, 4},
    {kCatLounge, "rare_count", CatLounge::kRareCount, kS32, 1, 4},
    {kCatLounge, "rank", CatLounge::kRank, kS32, 1, 4},
    {kNetState, "title_flag", NetState::kTitleFlag, kS32, 1, 4},
    {kNetState, "flag", NetState::kFlagWord, kS32, 1, 4},
    {kNetState, "current_mode", NetState::kCurrentModeWord, kS32, 1, 4},
    {kNetState, "stage_set", NetState::kStageSetWord, kS32, 1, 4},
    {kNetState, "stage_value", NetState::kStageValueWord, kS32, 1, 4},
    {kNetState, "limit", NetState::kLimitWord, kS32, 1, 4},
    {kNetState, "city", NetState::kCityWord, kS32, 1, 4},
    {kNetState, "return_requests", NetState::kReturnRequests, kS32, 12, 4},
    {kNetState, "fighters", NetState::kFighters, kS32, 4, 4},
    {kNetState, "team_slots", NetState::kTeamSlots, kS32, 20, 4},
    {kNetState, "challenge_row", NetState::kChallengeRowWord, kS32, 1, 4},
    {kNetState, "challenge_result", NetState::kChallengeResultWord, kS32, 1, 4},
    {kNetState, "seed", NetState::kSeedWord, kU32, 1, 4},
    {kNetState, "player_count", NetState::kPlayerCountWord, kS32, 1, 4},
    {kNetState, "fighter_slots", NetState::kFighterSlots, kS32, 4, 4},
    {kNetState, "ladder_target_rank", NetLadder::kLadderOffset + NetLadder::kTargetRank, kS32, 1, 4},
    {kNetState, "board_entries", NetBoard::kBoardOffset + NetBoard::kEntries, kU8,
     int(NetBoard::kMaxEntries * NetBoard::kEntrySize), 1},
    {kNetState, "board_count", NetBoard::kBoardOffset + NetBoard::kCount, kS32, 1, 4},
    {kNetState, "board_kind", NetBoard::kBoardOffset + NetBoard::kKind, kS32, 1, 4},
    {kNetState, "board_current", NetBoard::kBoardOffset + NetBoard::kCurrent, kS32, 1, 4},
    {kEditData, "needs_edit", EditData::kNeedsEdit, kS32, 1, 4},
    {kVectorGameState, "plays", VectorGameState::kPlays, kS32, 1, 4},
    {kVectorGameState, "won_values", VectorGameState::kWonValues, kU16, VectorGameState::kWonValueCount, 2},
    {kVectorGameState, "game_number", VectorGameState::kGameNumber, kU8, 1, 1},
    {kVectorGameState, "stake", VectorGameState::kStake, kS32, 1, 4},
    {kVectorGameState, "selector", VectorGameState::kSelector, kS32, 1, 4},
    {kVectorGameState, "guide_shown", VectorGameState::kGuideShown, kU32, 1, 4},
    {kEditData, "edit_flags", EditData::kFlags, kU32, 1, 4},
    {kEditData, "part_marks", EditData::kPartMarks, kU8, EditData::kPartMarkCount, 1},
    // The character record: names, the type-4 choice, the body values and
    // voice, and the appearance block's choices of types 0..3, 5..7, 10, 8, 9.
    {kEditData, "character_names", EditData::kCharacter, kU16, 18, 2},
    {kEditData, "character_face", EditData::kCharacter + 36, kU16, 2, 2},
    {kEditData, "character_values", EditData::kCharacter + 60, kU16, 4, 2},
    {kEditData, "character_parts", EditData::kCharacter + 68 + 26, kU16, 20, 2},
    // The appearance block's ten colour records (20 bytes each, as 16-bit units).
    {kEditData, "character_colors", EditData::kCharacter + 68 + 66, kU16, 100, 2},
    {kVectorGameState, "completion", VectorGameState::kCompletion, kS32, 1, 4},
    {kVectorGameState, "rewards", VectorGameState::kRewards, kS32, VectorGameState::kRewardCount, 4},
    // The game flags of keys 0..511 (bit key % 8 of byte key / 8), which the
    // sample disc's rewards use.
    {kGameFlags, "flags_low", 0, kU8, 64, 1},
    {kCatLounge, "hunt_state", CatRecord::kHuntState, kS32, 1, 4},
    {kCatLounge, "hunt_level", CatRecord::kLevel, kS32, 1, 4},
    {kCatLounge, "cats_found", CatRecord::kFound, kU8, 8, 1},
    {kCatLounge, "cats_found_by_game", CatRecord::kFoundByGame, kU8, 8, 1},
    {kCatLounge, "spot_choices", CatRecord::kSpotChoices, kU8, CatRecord::kRuns, 1},
    {kNetState, "own_player", NetState::kOwnPlayerWord, kS32, 1, 4},
    // The first names of the profiles the lobby handed over (players 0 and 1).
    {kNetState, "member_name_0", NetState::kMemberProfiles, kU16, 6, 2},
    {kNetState, "member_name_1", NetState::kMemberProfiles + NetState::kMemberProfileSize, kU16, 6, 2},
};

// Every kind other than u8 and u16 takes four bytes, floats included. The bounds check in
// ApplyLine, the zero test and the marking of named bytes all rest on this, so a kind of another
// width has to be added here first.
size_t KindSize(Kind kind) { return kind == kU8 ? 1 : kind == kU16 ? 2 : 4; }

// The kind's numeric value is the index and is not checked, so the names must stay in the enum's
// order, starting at kU8. The same texts are the suffixes that FindKind accepts, so changing one
// changes the syntax of the input lines.
const char* KindName(Kind kind) {
    static const char* const kNames[] = {"u8", "u16", "s32", "u32", "f32"};
    return kNames[kind];
}

// Compares the name with each KindName from kU8 to kF32, which needs the enum values to be
// contiguous. The comma expression stores the kind and then yields true; without a match *out is
// left unset, so callers must test the result before using it.
bool FindKind(std::string_view name, Kind* out) {
    for (int k = kU8; k <= kF32; ++k)
        if (name == KindName(Kind(k))) return *out = Kind(k), true;
    return false;
}

// Integers print as plain decimals, signed only for kS32: four bytes of 0xFF give -1 as s32 and
// 4294967295 as u32. The caller must keep the offset and the kind's size inside the record, as
// nothing is checked here.
std::string ValueJson(const GameRecord* r, size_t at, Kind kind) {
    char text[40];
    switch (kind) {
        case kU8:
            return std::to_string(r->U8(at));
        case kU16:
            return std::to_string(r->U16(at));
        case kS32:
            return std::to_string(r->S32(at));
        case kU32:
            return std::to_string(r->U32(at));
        default: {
            const float f = r->F32(at);
            if (!std::isfinite(f)) return "null";  // JSON has no NaN or infinity
            // Nine significant digits are enough for a 32-bit float to be read back as the same
            // value; 0.1f prints as 0.100000001. The longest result, such as -1.17549435e-38, is
            // well within the buffer.
            std::snprintf(text, sizeof text, "%.9g", double(f));
            return text;
        }
    }
}

// Tests the stored bytes and not the value, so a float of -0.0, whose sign bit is set, does not
// count as zero and is still listed by RecordsJson.
bool IsZero(const GameRecord* r, size_t at, Kind kind) {
    for (size_t i = 0; i < KindSize(kind); ++i)
        if (r->U8(at + i)) return false;
    return true;
}

// Narrows the view without copying, so the result lives only as long as the caller's text. A
// carriage return is dropped at the end only, which lets lines from a file with CRLF endings
// through once they are split at the line feed.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Hands over begin and end pointers because a string_view need not end in a null character; here
// the text is usually a slice from the middle of a line.
bool ParseInteger(std::string_view text, long long lo, long long hi, long long* out) {
    return ParseIntegerIn(text.data(), text.data() + text.size(), lo, hi, out);
}

// Writes `text` as a value of `kind` at `at`; false when it does not fit.
bool WriteValue(GameRecord* r, size_t at, Kind kind, std::string_view text) {
    if (kind == kF32) {
        // strtof needs a null-terminated string, which the view does not promise, hence the copy.
        // It must outlive the test of *end below, since end points into it.
        const std::string s(text);
        char* end = nullptr;
        const float f = std::strtof(s.c_str(), &end);
        // An empty text needs its own test, because strtof then leaves end on the terminator and
        // *end alone would accept it as 0. A non-null *end catches trailing text such as "1.5x"
        // and text that is no number at all. The last test refuses "nan", "inf" and values too
        // large for a float, such as 1e99, which strtof turns into infinity.
        if (s.empty() || *end || !std::isfinite(f)) return false;
        r->SetF32(at, f);
        return true;
    }
    long long v;
    // The range is worked out in long long so that the u32 maximum fits beside the negative s32
    // minimum. Only s32 admits a sign: -1 is refused for u8, u16 and u32, and 256 is refused for
    // u8 instead of wrapping to 0.
    const long long lo = kind == kS32 ? INT32_MIN : 0;
    const long long hi = kind == kU8 ? 0xFF : kind == kU16 ? 0xFFFF : kind == kS32 ? INT32_MAX : 0xFFFFFFFFll;
    if (!ParseInteger(text, lo, hi, &v)) return false;
    // Exactly one of these tests holds, as kF32 has already returned. The range check has passed
    // by now, so the casts lose nothing, and a refused value has left the record untouched.
    if (kind == kU8) r->SetU8(at, uint8_t(v));
    if (kind == kU16) r->SetU16(at, uint16_t(v));
    if (kind == kS32) r->SetS32(at, int32_t(v));
    if (kind == kU32) r->SetU32(at, uint32_t(v));
    return true;
}
}  // namespace

// Returns null for an id outside the table, so a caller can count upwards from 0 until the names
// run out.
const char* RecordName(int record) { return record >= 0 && record < kGameRecordCount ? kRecordNames[record] : nullptr; }

// The position in kRecordNames becomes the id. As in FindKind, *out is written only on a match.
bool FindRecord(std::string_view name, GameRecordId* out) {
    for (int i = 0; i < kGameRecordCount; ++i)
        if (name == kRecordNames[i]) return *out = GameRecordId(i), true;
    return false;
}

// Scans the whole table, comparing the record first and then the text of the name. The pointer
// returned is into kFields, so it stays valid and must not be freed; null means that this record
// has no such field.
const Field* FindField(GameRecordId record, std::string_view name) {
    for (const Field& f : kFields)
        if (f.record == record && name == f.name) return &f;
    return nullptr;
}

// Writes one object with a line for each record: first its named fields in table order, then
// "words", which holds the non-zero data that no row of kFields covers. Between them a change in
// an unnamed byte shows up as well as one in a known field. Each pointer in
// GameDataInstance.records must be set before the call, as each is read without a test.
std::string RecordsJson() {
    std::string out = "{\n";
    for (int id = 0; id < kGameRecordCount; ++id) {
        const GameRecord* r = GameDataInstance.records[id];
        // One flag for each byte of the record, set for the bytes that a field covers. It starts
        // afresh for every record, and the words at the end leave the flagged bytes out so that no
        // value is reported twice.
        std::vector<bool> named(r->Size(), false);
        out += std::string("  \"") + kRecordNames[id] + "\": {";
        const char* sep = "";
        for (const Field& f : kFields) {
            if (f.record != id) continue;
            out += std::string(sep) + "\"" + f.name + "\": ";
            sep = ", ";
            // Marks only the bytes of the elements themselves, not the gaps a larger stride
            // leaves. A u16 list with stride 4 marks bytes 0, 1, 4 and 5 from its offset, while 2,
            // 3, 6 and 7 stay unnamed unless another row covers them. The vector's index is
            // unchecked, so a row's last element must end inside the record.
            for (int i = 0; i < f.count; ++i)
                for (size_t b = 0; b < KindSize(f.kind); ++b) named[f.offset + size_t(i) * f.stride + b] = true;
            // A single value is printed even when it is 0, so its key is present in every dump,
            // unlike the elements of a list.
            if (f.count == 1) {
                out += ValueJson(r, f.offset, f.kind);
                continue;
            }
            // A list becomes an object keyed by index, holding the non-zero elements only, which
            // keeps long lists short. Elements 0, 3, 0, 7 print as {"1": 3, "3": 7}, and a list of
            // zeros prints as {}. A reader has to take a missing index as 0.
            out += "{";
            const char* inner = "";
            for (int i = 0; i < f.count; ++i) {
                const size_t at = f.offset + size_t(i) * f.stride;
                if (IsZero(r, at, f.kind)) continue;
                out += std::string(inner) + "\"" + std::to_string(i) + "\": " + ValueJson(r, at, f.kind);
                inner = ", ";
            }
            out += "}";
        }
        // For a record without a row in kFields sep is still empty, so "words" becomes the first
        // key without a stray comma. The key shares the object with the field names, so no field
        // may be called "words".
        out += std::string(sep) + "\"words\": {";
        const char* inner = "";
        // The bound is tested as at + 4 so that the four reads below stay within the record even
        // when its size is not a multiple of four.
        for (size_t at = 0; at + 4 <= r->Size(); at += 4) {
            uint32_t word = 0;
            // Puts the word together with its lowest byte first, leaving named bytes as 0. With
            // unnamed bytes 5, 1, 0, 0 the word is 5 + 1 * 256 = 261; if a field covers the first
            // of them, the same bytes give 256.
            for (size_t b = 0; b < 4; ++b)
                if (!named[at + b]) word |= uint32_t(r->U8(at + b)) << (8 * b);
            if (!word) continue;
            // The key is the byte offset, not the number of the word, so it can serve as the
            // offset in an ApplyLine target of the form Record@offset:u32. Where a field shares
            // the word, writing the printed number back that way would also zero the field's
            // bytes.
            out += std::string(inner) + "\"" + std::to_string(at) + "\": " + std::to_string(word);
            inner = ", ";
        }
        // Closes "words" and the record. JSON allows no comma after the last member, so the last
        // id gets none.
        out += std::string("}}") + (id + 1 < kGameRecordCount ? "," : "") + "\n";
    }
    return out + "}\n";
}

// Applies one assignment, written as Record.field, Record.field[index] or Record@offset:kind, then
// '=' and a value. Blank lines and pure comments succeed without doing anything. The record is
// touched only by WriteValue at the very end, so a line that fails changes nothing. On failure
// *why holds the reason, set by the left side of a comma expression before false is returned; on
// success it is left as it was, so it must not be used to tell the two apart.
bool ApplyLine(std::string_view line, std::string* why) {
    // The comment is cut before anything else is looked at, so an '=' inside it is not mistaken
    // for an assignment. No value can contain '#', as all of them are numbers.
    const size_t hash = line.find('#');
    if (hash != std::string_view::npos) line = line.substr(0, hash);
    line = Trim(line);
    if (line.empty()) return true;
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) return *why = "no '=' in the line", false;
    const std::string_view target = Trim(line.substr(0, eq));
    const std::string_view value = Trim(line.substr(eq + 1));
    // Whichever of '.' and '@' comes first ends the record's name and picks the form of the
    // target. In "PlayerData.money" cut is 10, leaving "PlayerData" before it and "money" after
    // it. Spaces are trimmed only at the ends of the target, so one before the dot makes the name
    // unknown.
    const size_t cut = target.find_first_of(".@");
    GameRecordId id;
    // The npos test has to come first: FindRecord would otherwise accept a bare record name, and
    // target[cut] below would then read outside the view. In the message substr(0, npos) is simply
    // the whole target.
    if (cut == std::string_view::npos || !FindRecord(target.substr(0, cut), &id))
        return *why = "no record named '" + std::string(target.substr(0, cut)) + "'", false;
    GameRecord* r = GameDataInstance.records[id];
    size_t at;
    Kind kind;
    if (target[cut] == '@') {  // Record@offset:kind
        const std::string_view rest = target.substr(cut + 1);
        const size_t colon = rest.find(':');
        long long offset;
        // The kind is settled before the offset because the bounds check below needs its size.
        if (colon == std::string_view::npos || !FindKind(rest.substr(colon + 1), &kind))
            return *why = "'" + std::string(target) + "' does not end in :u8, :u16, :s32, :u32 or :f32", false;
        // The parse limits the offset to the record's size, and the second test makes the whole
        // value fit. In a 100-byte record 98:u16 is accepted, as 98 + 2 = 100, while 98:u32 would
        // end at 102 and is refused. The order matters, as offset is only set once the parse has
        // succeeded. Alignment is not required.
        if (!ParseInteger(rest.substr(0, colon), 0, (long long)r->Size(), &offset) ||
            size_t(offset) + KindSize(kind) > r->Size())
            return *why = "offset '" + std::string(rest.substr(0, colon)) + "' is outside the " + std::to_string(r->Size()) +
                          "-byte record",
                   false;
        at = size_t(offset);
    } else {  // Record.field or Record.field[index]
        std::string_view name = target.substr(cut + 1);
        // Stays 0 when no index is given, so a single field resolves to its own offset below.
        long long index = 0;
        const size_t open = name.find('[');
        if (open != std::string_view::npos) {
            // A view containing '[' is not empty, so back() is valid here. Requiring ']' at the
            // end also keeps the length below from wrapping round, since the name is then at least
            // open + 2 long. For "counts[12]" open is 6 and the size 10, so two characters from
            // position 7 give "12".
            if (name.back() != ']') return *why = "'" + std::string(target) + "' has no closing ']'", false;
            const std::string_view text = name.substr(open + 1, name.size() - open - 2);
            name = name.substr(0, open);
            const Field* f = FindField(id, name);
            // An unknown field is passed over here, so that the lookup below reports it by name
            // instead of complaining about the index. The upper limit is count - 1, which means
            // that a single field also accepts [0] and nothing else.
            if (f && !ParseInteger(text, 0, f->count - 1, &index))
                return *why = "index '" + std::string(text) + "' is outside " + f->name + "[0.." +
                              std::to_string(f->count - 1) + "]",
                       false;
        }
        const Field* f = FindField(id, name);
        if (!f) return *why = std::string(kRecordNames[id]) + " has no field named '" + std::string(name) + "'", false;
        // Refused instead of falling back on element 0, which would write to one entry while the
        // line seems to set the whole list.
        if (f->count > 1 && open == std::string_view::npos)
            return *why = std::string(f->name) + " is a list: give an index", false;
        // The stride, not the kind's size, leads to the element: bag_counts[3] lies at kBags + 2 +
        // 3 * kSlotSize. The index has been checked against the count, so the address is as sound
        // as the row in kFields.
        at = f->offset + size_t(index) * f->stride;
        kind = f->kind;
    }
    // Both forms of target meet here with an offset and a kind. The value is judged only now,
    // because what fits depends on the kind: 300 is fine for a u16 but refused for a u8. An empty
    // value, as in "PlayerData.money =", is left to WriteValue to turn down as well.
    if (!WriteValue(r, at, kind, value))
        return *why = "'" + std::string(value) + "' is not a " + KindName(kind) + " value", false;
    return true;
}
}  // namespace RecordFields
