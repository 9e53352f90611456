# Two linked runners play the network mode's fight to its end.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DSRC=<dir> -DOUT=<dir> -P net_fight_road.cmake
#
# From the prepared ladder both runners (ids 0 and 1, a link named by the
# output directory) choose their teams, the leader's stage and ladder row 3,
# and accept the fight; the fight is an ad hoc one: both exchange every
# frame's input, knock the opponent out and win on the same exchanged frame.
# The fight's end hands the win to the ladder, both reopen on the ranking in
# the network mode (it never ends on the way), the leader declines the next
# fight and both leave for the town. Both runners' exchanged input, outcome
# and shared records agree.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
foreach(v HOSTCORE DISC SRC OUT)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "net_fight_road.cmake: -D${v}= is required")
  endif()
endforeach()
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

set(common --disc ${DISC} --scene 1010 1 0 0 --load ${DISC}/prepared/network_ladder.sav --then 1010 5 0 0
    --then 1010 4 0 0 --stop-at 1 --frames 5000)
execute_process(
  COMMAND sh -c "exec \"$0\" \"$@\" > '${OUT}/fight_0.out'" ${HOSTCORE} ${common} --pad ${SRC}/fight_leader.pad
          --trace ${OUT}/fight_0.jsonl --records-out ${OUT}/fight_0.json --adhoc 0:1:@${OUT}/fight
  COMMAND ${HOSTCORE} ${common} --pad ${SRC}/fight_follower.pad --trace ${OUT}/fight_1.jsonl
          --records-out ${OUT}/fight_1.json --adhoc 1:0:@${OUT}/fight
  RESULTS_VARIABLE codes OUTPUT_VARIABLE out1 ERROR_VARIABLE console TIMEOUT 600)
file(READ ${OUT}/fight_0.out out0)
if(NOT codes STREQUAL "0;0")
  message(FATAL_ERROR "the runners exited with ${codes}:\n${out0}\n${out1}\n${console}")
endif()
set(shared "challenge_result" "challenge_row" "seed" "player_count" "ladder_target_rank" "board_current"
    "stage_value" "team_slots")
foreach(peer 0 1)
  if(NOT out${peer} MATCHES "scene 2 \\(battle\\) args 0 0 0\nscene 1010 \\(net\\) args 4 0 0\nscene 1 args 0 0 0: the run stops here")
    message(FATAL_ERROR "peer ${peer}: the run did not go from the fight back to the ranking and on to the town:\n${out${peer}}")
  endif()
  file(STRINGS ${OUT}/fight_${peer}.jsonl events
       REGEX "\"op\":\"(BattleRequest::Setup|NetBattle::Prepare|SceneManager::PushScene|BattleFlow::Result|NetState::SetChallengeResult|NetLadder::Settle|EndNetworkMode)\"")
  foreach(e ${events})
    if(e MATCHES "EndNetworkMode")
      message(FATAL_ERROR "peer ${peer}: the network mode ended on the way: ${e}")
    endif()
  endforeach()
  road_expect_in_order(events "peer ${peer}'s"
    "\"op\":\"BattleRequest::Setup\",\"args\":.40107,"
    "\"op\":\"NetBattle::Prepare\",\"args\":.7,2,1003000."
    "\"op\":\"SceneManager::PushScene\",\"args\":\\[1010,4,0,0\\]"
    "\"op\":\"SceneManager::PushScene\",\"args\":\\[2,0,0,0\\]"
    "\"op\":\"BattleFlow::Result\",\"args\":\\[\"won\",\"knockout\"\\]"
    "\"op\":\"NetState::SetChallengeResult\",\"args\":\\[1\\]"
    "\"op\":\"NetLadder::Settle\""
    "\"op\":\"SceneManager::PushScene\",\"args\":\\[1,0,0,0\\]")
  # The fight ran in lockstep: the input both runners exchanged, frame by frame.
  file(STRINGS ${OUT}/fight_${peer}.jsonl exchanged_${peer} REGEX "\"op\":\"BattlePadInput::Exchanged\"")
  list(TRANSFORM exchanged_${peer} REPLACE "^{\"frame\":[0-9]+," "")
  list(LENGTH exchanged_${peer} n)
  if(n LESS 100)
    message(FATAL_ERROR "peer ${peer}: the fight exchanged only ${n} frames")
  endif()
  road_expect_records(${OUT}/fight_${peer}.json "\"challenge_result\": 1" "\"challenge_row\": -1"
    "\"player_count\": 2" "\"own_player\": ${peer}")
  file(READ ${OUT}/fight_${peer}.json records_${peer})
  foreach(field ${shared})
    string(REGEX MATCH "\"${field}\": ({[^}]*}|-?[0-9]+)" value "${records_${peer}}")
    set(${field}_${peer} "${value}")
  endforeach()
endforeach()
# The side that sees the fight's end message first may exchange one frame
# fewer; every frame both exchanged is the same.
list(LENGTH exchanged_0 n0)
list(LENGTH exchanged_1 n1)
math(EXPR apart "${n0} - ${n1}")
if(apart GREATER 1 OR apart LESS -1)
  message(FATAL_ERROR "the runners' fights exchanged ${n0} and ${n1} frames")
endif()
if(n0 LESS n1)
  list(SUBLIST exchanged_1 0 ${n0} exchanged_1)
else()
  list(SUBLIST exchanged_0 0 ${n1} exchanged_0)
endif()
if(NOT exchanged_0 STREQUAL exchanged_1)
  message(FATAL_ERROR "the runners' fights exchanged different input")
endif()
foreach(field ${shared})
  if(NOT ${field}_0 STREQUAL ${field}_1 OR ${field}_0 STREQUAL "")
    message(FATAL_ERROR "the runners' records differ: ${${field}_0} / ${${field}_1}")
  endif()
endforeach()
