# The death match's own continue choices (prepared/death_match_lost.sav: a
# valid death-match request whose records fill the slots from slot 0, the
# player's own record first, and whose continue byte offers the continue
# screen; the player strikes nothing and loses by knockout):
# The runner queues the title's death-match state behind the battle (title
# state 5 with the selection of the first opponent in the first style, 257),
# as the title's death match does.
# - back to the title (SRC/death_match_give_up.pad, the list's last item):
#   the screen goes to its state 9, clears the queued scenes, queues the
#   title's main menu (title state 2, page 4, item 2) and ends the death
#   match's session, which gives the player's own data back; its result 4
#   takes the flow to game over (50, 51), which leaves the queue as it is and
#   ends the scene (transition 3); the runner opens the title as queued; the
#   judge wrote the loss into the set-up's mode word alone (1);
# - the end through the pending scene (SRC/death_match_end.pad, the second
#   item): state 8 hands the queued request on with its third argument 1
#   and ends the scene itself (transition 3), with its result 5 and no game
#   over; the runner opens the death-match state as handed on.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
road_require(battle_death_match HOSTCORE DISC OUT SRC)
set(save ${DISC}/prepared/death_match_lost.sav)
set(watched "\"op\":\"(BattleFlow::(State|Result)|BattleCseContinue::(State|Result)|SceneManager::[A-Za-z]+|DeathMatch::[A-Za-z]+|FighterAction::Change)\"")

set(trace ${OUT}/death_match_title.jsonl)
road_run(${HOSTCORE} --disc ${DISC} --scene 2 --then 0 5 257 0 --frames 1500 --seed 1 --pad ${SRC}/death_match_give_up.pad
         --load ${save} --trace-events ${trace}
         --trace-calls SceneManager::EndScene,SceneManager::PushScene,SceneManager::ClearScenes,DeathMatch::RestorePlayer
         --records-out ${OUT}/death_match_title.json)
road_expect_motions_found(${trace})
road_trace_lines(events ${trace} "${watched}")
# The player's own record in slot 0 (its 60 health, not the player data's
# 300), the opponent's in slot 1 (its 140 x 0.8, the enemy health factor of
# difficulty 0).
road_expect_in_order(events "the death match's slots"
  "\"FighterAction::Change\",\"args\":.0,0,0,60,"
  "\"FighterAction::Change\",\"args\":.1,0,0,112,")
road_expect_in_order(events "the death match's give-up"
  "\"BattleFlow::Result\",\"args\":.\"lost\",\"knockout\"."
  "\"BattleCseContinue::State\",\"args\":.1."
  "\"BattleFlow::State\",\"args\":.43."
  "\"BattleCseContinue::State\",\"args\":.9."
  "\"SceneManager::ClearScenes\""
  "\"SceneManager::PushScene\",\"args\":.0,2,4,2."
  "\"DeathMatch::RestorePlayer\""
  "\"BattleCseContinue::Result\",\"args\":.4,"
  "\"BattleFlow::State\",\"args\":.50."
  "\"BattleFlow::State\",\"args\":.51."
  "\"SceneManager::EndScene\",\"args\":.3."
  "\"BattleFlow::State\",\"args\":.52.")
road_expect_count(events "SceneManager::PushScene" 1 "scene requests (the screen's title alone)")
if(NOT out MATCHES "scene 2 \\(battle\\) args [0-9-]+ [0-9-]+ [0-9-]+\nscene 0 \\(title\\) args 2 4 2\n" OR
   out MATCHES "args 5 257")
  message(FATAL_ERROR "the death match's give-up did not lead to the title's main menu:\n${out}")
endif()
road_expect_records(${OUT}/death_match_title.json "\"mode_word\": 1")

set(trace ${OUT}/death_match_end.jsonl)
road_run(${HOSTCORE} --disc ${DISC} --scene 2 --then 0 5 257 0 --frames 1500 --seed 1 --pad ${SRC}/death_match_end.pad
         --load ${save} --trace-events ${trace} --trace-calls SceneManager::EndScene,SceneManager::PushScene)
road_trace_lines(events ${trace} "${watched}")
road_expect_in_order(events "the death match's end"
  "\"BattleFlow::Result\",\"args\":.\"lost\",\"knockout\"."
  "\"BattleCseContinue::State\",\"args\":.1."
  "\"BattleCseContinue::State\",\"args\":.8."
  "\"SceneManager::PushScene\",\"args\":.0,5,257,1."
  "\"SceneManager::EndScene\",\"args\":.3."
  "\"BattleCseContinue::Result\",\"args\":.5,")
road_expect_count(events "BattleFlow::State\",\"args\":.50." 0 "game overs")
if(NOT out MATCHES "scene 0 \\(title\\) args 5 257 1\n")
  message(FATAL_ERROR "the death match's end did not hand the queued death-match state on:\n${out}")
endif()
