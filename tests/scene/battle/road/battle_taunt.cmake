# The taunt: once the fight runs the player holds the kick and grab buttons
# together for 20 frames (the street-fight pad of StreetFightPad.cmake with
# that first move; its reactions wait for the taunt's end) and taunts
# (action 70); at its end the heat gauge gains the taunt motion's heat, and
# the fight goes on to the player's knockout win.
include(${CMAKE_CURRENT_LIST_DIR}/MoveRun.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/StreetFightPad.cmake)
street_fight_pad(plain ${OUT}/taunt_fight.pad FIRST "3 0x3000 0 0\n23 0x0000 0 0\n90 0x0000 0 0"
                 WAIT "FighterAction::Change 0 70 0" "1 0x0000 0 0")
move_run(taunt ${OUT}/taunt_fight.pad 4000)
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
