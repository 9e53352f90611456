# Kneeling and begging (the ad hoc duel of SRC/beg_start_info.xml in mode
# 2, two runners with SRC/beg_peer0.pad and SRC/beg_peer1.pad): peer 0's
# fighter knocks peer 1's out, and as the match ends the winner stands (85)
# before the loser, who kneels and begs (86); both runners see the same, the
# begging runs its course (flow 120, 121, 122) and the battle leaves.
foreach(v HOSTCORE DISC OUT SRC)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "battle_beg.cmake: -D${v}= is required")
  endif()
endforeach()
file(MAKE_DIRECTORY ${OUT})
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/TwoRunners.cmake)
# With SKEW, peer LATE (1 when not given) taps through the match's result
# screen SKEW frames after the other: both still see the same match.
set(pad0 ${SRC}/beg_peer0.pad)
set(pad1 ${SRC}/beg_peer1.pad)
road_late_runner(pad0 pad1 AFTER "BattleFlow::State 123$")
set(apart)
if(SKEW)
  set(apart APART)
endif()
two_runners_run(beg ${SRC}/beg_start_info.xml ${pad0} ${pad1} FRAMES 4000 ${apart}
                CALLS SceneManager::EndScene)

# (Square brackets would keep a CMake list from splitting: "." stands for them.)
foreach(peer 0 1)
  file(STRINGS ${OUT}/beg_${peer}.jsonl events_${peer}
       REGEX "\"op\":\"(FighterAction::Change|BattleFlow::State|BattleFlow::Result|SceneManager::EndScene)\"")
  road_expect_in_order(events_${peer} "peer ${peer}'s"
    "\"BattleFlow::Result\",\"args\":..(won|lost)\",\"knockout\"."
    "\"BattleFlow::State\",\"args\":.120."
    "\"FighterAction::Change\",\"args\":.0,[0-9]+,85,"
    "\"FighterAction::Change\",\"args\":.1,[0-9]+,86,"
    "\"BattleFlow::State\",\"args\":.122."
    "\"SceneManager::EndScene\"")
endforeach()
foreach(peer 0 1)
  file(STRINGS ${OUT}/beg_${peer}.jsonl moves_${peer} REGEX "\"op\":\"FighterAction::Change\"")
endforeach()
if(NOT moves_0 STREQUAL moves_1)
  message(FATAL_ERROR "the runners saw different moves: ${OUT}/beg_0.jsonl, ${OUT}/beg_1.jsonl")
endif()
if(NOT events_0 MATCHES "\"BattleFlow::Result\",\"args\":..won\"")
  message(FATAL_ERROR "peer 0 did not win the duel")
endif()
