# The clinch decided by mashing (config/start_info_clinch.xml: the fight
# opens with both fighters locked in the struggle, 79/80). Mashing
# (SRC/clinch_mash.pad) wins it by a wide margin against an enemy that
# mashes little: the mashes fill the player's heat, and the losing enemy
# takes the winner's blow and falls into its finisher down to a knee. Not
# mashing (SRC/clinch_still.pad) the player does not win it: a draw, the
# enemy stays unhurt and both stand up out of it together. Both fights go
# on to the player's knockout win. The enemy starts with 480 health (its 600
# x 0.8, the enemy health factor of difficulty 0).
include(${CMAKE_CURRENT_LIST_DIR}/MoveRun.cmake)
foreach(run mash still)
  move_run(clinch_${run} ${SRC}/clinch_${run}.pad 4000
           --disc-file config/start_info.xml=${DISC}/config/start_info_clinch.xml)
  move_changes(${OUT}/clinch_${run}.jsonl 0 player)
  move_changes(${OUT}/clinch_${run}.jsonl 1 enemy)
  move_find(player 79 lead)
  move_find(enemy 80 held)
  if(lead EQUAL -1 OR held EQUAL -1)
    message(FATAL_ERROR "the ${run} fight did not open in the struggle: ${player} / ${enemy}")
  endif()
  math(EXPR lead "${lead} + 1")
  math(EXPR held "${held} + 1")
  move_field(player ${lead} 2 health_${run})
  move_field(player ${lead} 3 heat_${run})
  move_field(enemy ${held} 2 enemy_health_${run})
  foreach(v health_${run} heat_${run} enemy_health_${run})
    string(REGEX REPLACE "\\..*" "" ${v} "${${v}}")
  endforeach()
endforeach()
if(NOT health_mash EQUAL 1000 OR enemy_health_mash GREATER 440 OR heat_mash LESS 100)
  message(FATAL_ERROR "the mashed struggle left the player ${health_mash} health and ${heat_mash} heat, "
                      "the enemy ${enemy_health_mash} health (of 480): not won")
endif()
# Without mashing the player cannot win it, whatever the enemy does.
if(NOT enemy_health_still EQUAL 480 OR NOT heat_still LESS heat_mash)
  message(FATAL_ERROR "the struggle without mashing left the enemy ${enemy_health_still} health (of 480) and "
                      "the player ${heat_still} heat: the player won it")
endif()

# The mash wins by more than 20 (result 1, the player leading): the enemy
# falls into its finisher at tick 66 of its losing pose and ends down on a
# knee, the player already free.
move_events(${OUT}/clinch_mash.jsonl "ActionTukamiai::Result" results)
if(NOT results MATCHES "^[0-9]+\\|0\\|1\\|1\\|")
  message(FATAL_ERROR "the mashed struggle did not end in the player's wide win (frame|lead|partner|result|"
                      "scores): ${results}")
endif()
move_finisher(clinch_mash 1)
# The draw (result 0) has no loser: no finisher, and both leave their poses
# in the same frame, standing.
move_events(${OUT}/clinch_still.jsonl "ActionTukamiai::Result" results)
move_no_finisher(clinch_still)
move_frame_changes(${OUT}/clinch_still.jsonl 0 player_at)
move_frame_changes(${OUT}/clinch_still.jsonl 1 enemy_at)
move_first(player_at 79 * 0 p)
move_first(enemy_at 80 * 0 e)
move_get(player_at ${p} p)
move_get(enemy_at ${e} e)
if(NOT results MATCHES "^[0-9]+\\|0\\|1\\|0\\|" OR NOT p_to EQUAL 0 OR NOT e_to EQUAL 0 OR
   NOT p_frame EQUAL e_frame)
  message(FATAL_ERROR "the struggle without mashing ended in ${results}; the player left it ${p_from} -> ${p_to} "
                      "at frame ${p_frame}, the enemy ${e_from} -> ${e_to} at ${e_frame}: not a draw left together")
endif()
