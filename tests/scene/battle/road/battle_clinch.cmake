# The clinch decided by mashing (config/start_info_clinch.xml: the fight
# opens with both fighters locked in the struggle, 79/80). Mashing
# (SRC/clinch_mash.pad) wins it: the mashes fill the player's heat and the
# losing enemy takes the winner's blow. Not mashing (SRC/clinch_still.pad)
# the player does not win it: the enemy stays unhurt. Both fights go on to
# the player's knockout win.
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
if(NOT health_mash EQUAL 1000 OR enemy_health_mash GREATER 560 OR heat_mash LESS 100)
  message(FATAL_ERROR "the mashed struggle left the player ${health_mash} health and ${heat_mash} heat, "
                      "the enemy ${enemy_health_mash} health (of 600): not won")
endif()
# Without mashing the player cannot win it, whatever the enemy does.
if(NOT enemy_health_still EQUAL 600 OR NOT heat_still LESS heat_mash)
  message(FATAL_ERROR "the struggle without mashing left the enemy ${enemy_health_still} health (of 600) and "
                      "the player ${heat_still} heat: the player won it")
endif()
