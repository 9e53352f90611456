# A boss fight (the sample disc's config/start_info_boss.xml, read as the
# start file through --disc-file, a fixed seed; the watching player skips the
# intro): the boss control powers the boss up as its health crosses the
# thresholds, the brawler knocks it out, and the result written back
# (--records-out) is a win.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
foreach(v HOSTCORE DISC OUT)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "battle_boss.cmake: -D${v}= is required")
  endif()
endforeach()
file(MAKE_DIRECTORY ${OUT})

execute_process(COMMAND ${HOSTCORE} --disc ${DISC} --scene 2 --frames 3500 --verbose --seed 1
                        --pad ${CMAKE_CURRENT_LIST_DIR}/intro_skip.pad
                        --disc-file config/start_info.xml=${DISC}/config/start_info_boss.xml
                        --trace ${OUT}/boss.jsonl --records-out ${OUT}/boss.json
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE console)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "hostcore exited with ${rc}:\n${out}")
endif()
if(out MATCHES "error:" OR console MATCHES "err!!|error:")
  message(FATAL_ERROR "the run reported a fault:\n${out}\n${console}")
endif()
if(NOT console MATCHES "battle: the player's side won by knockout \\(slot 0, fighter 101\\)")
  message(FATAL_ERROR "the boss fight was not won by the brawler:\n${console}")
endif()
# The boss powers up (a level above 0) before the judge decides.
file(STRINGS ${OUT}/boss.jsonl events REGEX "\"op\":\"(BattleBossControl::SetLevel|BattleJudge::Result)\"")
road_expect_in_order(events "the boss fight's"
  "\"BattleBossControl::SetLevel\",\"args\":.[1-5]."
  "\"BattleJudge::Result\",\"args\":.0,\"knockout\",\"player\",0,101.")
file(READ ${OUT}/boss.json records)
string(JSON result GET "${records}" BattleSetup mode_word)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the written-back result is ${result}, not 0 (won)")
endif()
