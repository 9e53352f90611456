# The balance table's crowd switches (config/start_info_pinion.xml,
# SRC/pinion_fight.pad, seed 1): in the prepared game
# crowd_balance the table lets the extras in and boosts the bystanders'
# reactions. The crowd is built on one of the two spot groups; the group's
# last spot is an extras' spot, filled with a bystander only under the
# switch, and every reaction a bystander chooses (a weapon throw, 2, or the
# pinion stance, 3) is drawn against its chances times 1.4. In the same fight from the plain game the extras' spot stays
# empty and the reactions keep their chances. Both fights go on to the
# player's knockout win.
include(${CMAKE_CURRENT_LIST_DIR}/MoveRun.cmake)

foreach(run plain balance)
  set(load)
  if(run STREQUAL "balance")
    set(load --load ${DISC}/prepared/crowd_balance.sav)
  endif()
  move_run(crowd_${run} ${SRC}/pinion_fight.pad 4000 SEED 1 ${load}
           --disc-file config/start_info.xml=${DISC}/config/start_info_pinion.xml)
  file(STRINGS ${OUT}/crowd_${run}.jsonl built REGEX "\"op\":\"BattleCrowdManager::Built\"")
  file(STRINGS ${OUT}/crowd_${run}.jsonl reactions REGEX "\"op\":\"CrowdMember::Reaction\"")
  if(NOT built MATCHES "\"args\":\\[([01]),([0-9]+),([0-9]+)\\]")
    message(FATAL_ERROR "the ${run} fight built no crowd: ${built}")
  endif()
  set(placed_${run} ${CMAKE_MATCH_2})
  set(extras_${run} ${CMAKE_MATCH_3})
  if(NOT reactions)
    message(FATAL_ERROR "no bystander chose a reaction in the ${run} fight")
  endif()
  set(want "1")
  if(run STREQUAL "balance")
    set(want "1\\.(4|39999)")
  endif()
  foreach(line ${reactions})
    if(NOT line MATCHES "\"args\":\\[[0-9]+,[23],${want}[0-9]*\\]")
      message(FATAL_ERROR "a reaction of the ${run} fight was not drawn with the factor ${want}: ${line}")
    endif()
  endforeach()
endforeach()
if(NOT extras_plain EQUAL 0 OR NOT extras_balance EQUAL 1)
  message(FATAL_ERROR "the extras' spot held ${extras_plain} bystanders in the plain fight and ${extras_balance} "
                      "under the balance switch, not 0 and 1")
endif()
math(EXPR more "${placed_balance} - ${placed_plain}")
if(NOT more EQUAL 1)
  message(FATAL_ERROR "the balance switch placed ${placed_balance} bystanders against ${placed_plain}: not one more")
endif()
