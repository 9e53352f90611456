# The continue screen's further choices, each from a prepared game that sets
# the set-up's continue byte, the player striking nothing:
# - the lower difficulty (SRC/continue_start_info.xml without its special
#   condition, read as config/start_info.xml; prepared/third_defeat.sav sets
#   the hard level, 2; the pad SRC/third_defeat.pad): the fight is lost and
#   retried twice (continue results 1 at level 2); the third time "retry"
#   asks whether to lower the difficulty (screen state 5), yes and its
#   confirmation (6) retry at level 1 (result 1, level 1), and the fight
#   starts again (flow 44, then 1 and the fight, 5);
# - game over in a fight a scene asked for (prepared/lost_in_town.sav: the
#   town's evening with little health; the pad SRC/lost_in_town.pad): the
#   player runs into the street's walker, loses the street fight (the
#   walker's blows knock it out, or it outlasts the player: a loss either
#   way) and gives up on the continue screen (result 4, the title queued,
#   title state 1); the flow goes to game over (50, its caption, 51) and,
#   as a scene left the request, ends the scene (transition 3) and waits in
#   52; the runner opens the title; the judge wrote the loss back into the
#   set-up (its mode word 1).
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
road_require(battle_continue_choices HOSTCORE DISC OUT SRC)
# The pads react to the fights, so any seed plays them (FIGHT_SEED, 1 when
# not given).
if(NOT DEFINED FIGHT_SEED)
  set(FIGHT_SEED 1)
endif()

file(READ ${SRC}/continue_start_info.xml start)
string(REGEX REPLACE "[ ]*<limit_battle>[^<]*</limit_battle>\n" "" start "${start}")
file(WRITE ${OUT}/lost_start_info.xml "${start}")
set(trace ${OUT}/lower_difficulty.jsonl)
road_run(${HOSTCORE} --disc ${DISC} --scene 2 --frames 5000 --seed ${FIGHT_SEED} --pad ${SRC}/third_defeat.pad
         --disc-file config/start_info.xml=${OUT}/lost_start_info.xml
         --load ${DISC}/prepared/third_defeat.sav --trace-events ${trace})
road_trace_lines(events ${trace} "\"op\":\"(BattleFlow::State|BattleCseContinue::(State|Result))\"")
road_expect_count(events "\"BattleCseContinue::Result\",\"args\":.1,2." 2 "retries at level 2 before the question")
road_expect_in_order(events "the lower-difficulty road's"
  "\"BattleCseContinue::Result\",\"args\":.1,2."
  "\"BattleFlow::State\",\"args\":.44."
  "\"BattleCseContinue::Result\",\"args\":.1,2."
  "\"BattleFlow::State\",\"args\":.44."
  "\"BattleFlow::State\",\"args\":.43."
  "\"BattleCseContinue::State\",\"args\":.5."
  "\"BattleCseContinue::State\",\"args\":.6."
  "\"BattleCseContinue::Result\",\"args\":.1,1."
  "\"BattleFlow::State\",\"args\":.44."
  "\"BattleFlow::State\",\"args\":.1."
  "\"BattleFlow::State\",\"args\":.5.")

set(trace ${OUT}/game_over_in_town.jsonl)
set(records ${OUT}/game_over_in_town.json)
road_run(${HOSTCORE} --disc ${DISC} --scene 1 --frames 2000 --seed ${FIGHT_SEED} --pad ${SRC}/lost_in_town.pad
         --load ${DISC}/prepared/lost_in_town.sav --trace-events ${trace}
         --trace-calls SceneManager::EndScene,SceneManager::PushScene --records-out ${records})
road_trace_lines(events ${trace}
  "\"op\":\"(BattleFlow::(State|Result|Caption)|BattleCseContinue::(State|Result)|SceneManager::[A-Za-z]+)\"")
road_expect_in_order(events "the town's game-over road's"
  "\"BattleFlow::Result\",\"args\":.\"lost\",\"(knockout|time up)\"."
  "\"BattleFlow::State\",\"args\":.43."
  "\"BattleCseContinue::State\",\"args\":.7."
  "\"SceneManager::PushScene\",\"args\":.0,1,0,0."
  "\"BattleCseContinue::Result\",\"args\":.4,"
  "\"BattleFlow::State\",\"args\":.50."
  "\"BattleFlow::Caption\",\"args\":.0,\"game over\"."
  "\"BattleFlow::State\",\"args\":.51."
  "\"SceneManager::EndScene\",\"args\":.3."
  "\"BattleFlow::State\",\"args\":.52.")
road_expect_count(events "SceneManager::PushScene" 1 "scene requests (the screen's title alone)")
if(NOT out MATCHES "scene 1 \\(city\\) args 0 0 0\nscene 2 \\(battle\\) args 4000 0 0\nscene 0 \\(title\\) args 1 0 0\n")
  message(FATAL_ERROR "the town's lost fight did not lead to the title (title state 1):\n${out}")
endif()
road_expect_records(${records} "\"mode_word\": 1")
