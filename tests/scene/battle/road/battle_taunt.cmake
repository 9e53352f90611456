# The taunt: the player holds the kick and grab buttons together (SRC/
# taunt_fight.pad) and taunts (action 70); at its end the heat gauge gains
# the taunt motion's heat, and the fight goes on to the player's knockout win.
include(${CMAKE_CURRENT_LIST_DIR}/MoveRun.cmake)
move_run(taunt ${SRC}/taunt_fight.pad 4000)
move_changes(${OUT}/taunt.jsonl 0 player)
move_find(player 70 at)
if(at EQUAL -1)
  message(FATAL_ERROR "the player never taunted: ${player}")
endif()
# The taunt's end (back to walking) and the next move: the gain lies between.
math(EXPR end "${at} + 1")
math(EXPR next "${at} + 2")
move_field(player ${end} 1 back)
move_field(player ${end} 3 before)
move_field(player ${next} 3 after)
if(NOT back EQUAL 0)
  message(FATAL_ERROR "the taunt did not end in the walk but in ${back}")
endif()
# Walking regains about one a second; the taunt gives tens.
string(REGEX REPLACE "\\..*" "" before "${before}")
string(REGEX REPLACE "\\..*" "" after "${after}")
math(EXPR gain "${after} - ${before}")
if(gain LESS 30)
  message(FATAL_ERROR "the taunt gave ${gain} heat (from ${before} to ${after}), not 30 or more")
endif()
