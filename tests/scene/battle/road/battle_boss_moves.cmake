# A boss that uses its own moves (config/start_info_boss_moves.xml: the boss
# of the boss road with AI_006; the watching player skips the intro): the
# boss enters its special phase (72) and strikes with its combos (73),
# which land on the brawler; the boss control powers it up as it weakens,
# and the brawler knocks it out.
include(${CMAKE_CURRENT_LIST_DIR}/MoveRun.cmake)
move_run(boss_moves ${SRC}/intro_skip.pad 5500 SEED 16
         --disc-file config/start_info.xml=${DISC}/config/start_info_boss_moves.xml)

# (Square brackets would keep a CMake list from splitting: "." stands for them.)
set(c "\"op\":\"FighterAction::Change\",\"args\":.")
file(STRINGS ${OUT}/boss_moves.jsonl events
     REGEX "\"op\":\"(FighterAction::Change|ActionAttack::StrikeHit|BattleBossControl::SetLevel)\"")
road_expect_in_order(events "the boss-moves road's"
  "${c}1,[0-9]+,72," "${c}1,72,"
  "${c}1,0,73," "\"ActionAttack::StrikeHit\",\"args\":.1,0,[1-9][0-9.]*,"
  "\"BattleBossControl::SetLevel\",\"args\":.[1-5].")
