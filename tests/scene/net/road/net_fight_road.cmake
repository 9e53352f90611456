# Two linked runners play the network mode's fight to its end.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DSRC=<dir> -DOUT=<dir> [-DLATE=<id> -DSKEW=<frames>]
#         -P net_fight_road.cmake
#
# From the prepared ladder both runners (ids 0 and 1, a link named by the
# output directory) choose their teams, the leader's stage and ladder row 3,
# and accept the fight; the fight is an ad hoc one: both exchange every
# frame's input, knock the opponent out and win on the same exchanged frame.
# The fight's end hands the win to the ladder, both reopen on the ranking in
# the network mode (it never ends on the way), the leader declines the next
# fight and both leave for the town. Both runners' exchanged input, outcome
# and shared records agree. With SKEW, runner LATE (1 when not given) closes
# the result screens, the prize message and the ladder SKEW frames after the
# other: the one done first waits for it, and both end the same.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
road_require(net_fight_road.cmake HOSTCORE DISC SRC OUT)
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

set(pad0 ${SRC}/fight_leader.pad)
set(pad1 ${SRC}/fight_follower.pad)
# Late from the first tap on the result screens on.
road_late_runner(pad0 pad1 FROM 1990)
set(common --disc ${DISC} --scene 1010 1 0 0 --load ${DISC}/prepared/network_ladder.sav --then 1010 5 0 0
    --then 1010 4 0 0 --stop-at 1 --frames 5000)
road_run_linked(fight RECORDS TIMEOUT 600 RUNNER0 ${common} --pad ${pad0}
                RUNNER1 ${common} --pad ${pad1})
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
  road_expect_records(${OUT}/fight_${peer}.json "\"challenge_result\": 1" "\"challenge_row\": -1"
    "\"player_count\": 2" "\"own_player\": ${peer}")
  file(READ ${OUT}/fight_${peer}.json records_${peer})
  foreach(field ${shared})
    string(REGEX MATCH "\"${field}\": ({[^}]*}|-?[0-9]+)" value "${records_${peer}}")
    set(${field}_${peer} "${value}")
  endforeach()
endforeach()
# The fight ran in lockstep: the input both runners exchanged, frame by frame.
road_expect_lockstep(${OUT}/fight_0.jsonl ${OUT}/fight_1.jsonl)
foreach(field ${shared})
  if(NOT ${field}_0 STREQUAL ${field}_1 OR ${field}_0 STREQUAL "")
    message(FATAL_ERROR "the runners' records differ: ${${field}_0} / ${${field}_1}")
  endif()
endforeach()
