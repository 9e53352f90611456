# A won fight ends with the finishing move (the sample start file
# config/start_info_finisher.xml, an ordinary battle id, read as the start
# file; a fixed seed (4), which also decides the finishing move's chance;
# SRC/finisher_fight.pad): the pad script wins by knockout and picks CIRCLE
# at the finishing-move choice. The winner's own ending (action
# 83) is recorded in the play records' finisher words and the judge's money
# bonus of that choice (x 1.25) is written back; the same fight from a
# request without the finishing move (no prepared game) records no ending
# and pays the plain money.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
foreach(v HOSTCORE DISC OUT SRC)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "battle_finisher.cmake: -D${v}= is required")
  endif()
endforeach()
file(MAKE_DIRECTORY ${OUT})
set(start config/start_info.xml=${DISC}/config/start_info_finisher.xml)

foreach(run plain finisher)
  set(load)
  if(run STREQUAL "finisher")
    set(load --load ${DISC}/prepared/finishing_move.sav)
  endif()
  road_run(${HOSTCORE} --disc ${DISC} --scene 2 --frames 5000 --verbose --seed 4 --pad ${SRC}/finisher_fight.pad
           ${load} --disc-file ${start} --records-out ${OUT}/${run}.json --trace-events ${OUT}/${run}.jsonl)
  road_expect_motions_found(${OUT}/${run}.jsonl)
  if(NOT console MATCHES "battle: the player's side won by knockout")
    message(FATAL_ERROR "the ${run} fight was not won by the player:\n${console}")
  endif()
  if(NOT out MATCHES "end: [0-9]+ frames, 1 scenes, no scene left")
    message(FATAL_ERROR "the ${run} battle did not leave its scene:\n${out}")
  endif()
  file(READ ${OUT}/${run}.json records)
  string(JSON result_${run} GET "${records}" BattleSetup mode_word)
  string(JSON money_${run} GET "${records}" PlayerData money)
  # The battle block's finisher words (play records 32 + 132): square,
  # circle, triangle.
  foreach(kind 0 1 2)
    math(EXPR at "164 + 4 * ${kind}")
    string(JSON ending_${run}_${kind} ERROR_VARIABLE none GET "${records}" PlayRecords words ${at})
    if(none)
      set(ending_${run}_${kind} 0)
    endif()
  endforeach()
endforeach()

foreach(run plain finisher)
  if(NOT result_${run} EQUAL 0)
    message(FATAL_ERROR "the ${run} run wrote back result ${result_${run}}, not 0 (won)")
  endif()
endforeach()
if(NOT "${ending_plain_0}${ending_plain_1}${ending_plain_2}" STREQUAL "000")
  message(FATAL_ERROR "a fight without the finishing move recorded an ending")
endif()
if(NOT "${ending_finisher_0}${ending_finisher_1}${ending_finisher_2}" STREQUAL "010")
  message(FATAL_ERROR "the finishing move did not end with the winner's own ending (circle): "
                      "${ending_finisher_0} ${ending_finisher_1} ${ending_finisher_2}")
endif()
# CIRCLE's bonus: the money x 1.25, rounded up to hundreds.
math(EXPR want "(${money_plain} * 5 + 3) / 4")
math(EXPR want "(${want} + 99) / 100 * 100")
if(NOT money_plain GREATER 0 OR NOT money_finisher EQUAL want)
  message(FATAL_ERROR "the money written back is ${money_finisher}, not ${want} (${money_plain} x 1.25)")
endif()
