# An ad hoc duel of ad hoc mode 3 between two runners (the kneel-and-beg
# road's start file, SRC/beg_start_info.xml, with its ad hoc mode set to 3,
# written to OUT; the same pads): peer 0's fighter wins by knockout, and on
# both machines the flow goes from the result to the mode's own end: state
# 130 (the match is over: control message 518 sent), 131 (the round's end)
# and 999, without the begging of mode 2 (no state 120). Mode 3 keeps the
# plain result captions (the won one closes sooner than the lost one), so
# the winner's runner leaves first.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/TwoRunners.cmake)
road_require(battle_adhoc_mode3 HOSTCORE DISC OUT SRC)
file(MAKE_DIRECTORY ${OUT})
file(READ ${SRC}/beg_start_info.xml start)
string(REPLACE "<adhoc_mode>2</adhoc_mode>" "<adhoc_mode>3</adhoc_mode>" start "${start}")
file(WRITE ${OUT}/mode3_start_info.xml "${start}")
two_runners_run(mode3 ${OUT}/mode3_start_info.xml ${SRC}/beg_peer0.pad ${SRC}/beg_peer1.pad APART FRAMES 4000)
foreach(peer 0 1)
  file(STRINGS ${OUT}/mode3_${peer}.jsonl events_${peer} REGEX "\"op\":\"(BattleFlow::State|BattleFlow::Result)\"")
  road_expect_in_order(events_${peer} "peer ${peer}'s"
    "\"BattleFlow::Result\",\"args\":..(won|lost)\",\"knockout\"."
    "\"BattleFlow::State\",\"args\":.11."
    "\"BattleFlow::State\",\"args\":.130."
    "\"BattleFlow::State\",\"args\":.131."
    "\"BattleFlow::State\",\"args\":.999.")
  if(events_${peer} MATCHES "\"args\":.120.")
    message(FATAL_ERROR "peer ${peer}'s mode 3 duel went through the begging of mode 2 (state 120)")
  endif()
endforeach()
if(NOT events_0 MATCHES "\"BattleFlow::Result\",\"args\":..won\"" OR NOT events_1 MATCHES "\"BattleFlow::Result\",\"args\":..lost\"")
  message(FATAL_ERROR "peer 0 did not win the mode 3 duel (peer 1 losing it)")
endif()
string(REGEX MATCH "[0-9]+" left0 "${end0}")
string(REGEX MATCH "[0-9]+" left1 "${end1}")
if(NOT left0 LESS left1)
  message(FATAL_ERROR "the winner's runner left after ${left0} frames, not before the loser's (${left1})")
endif()
