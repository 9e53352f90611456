# Two linked runners; the follower dawdles on its team page while the leader
# waits for it at the stage's barrier.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DSRC=<dir> -DOUT=<dir> -P net_team_late_road.cmake
#
# From the prepared ladder the leader chooses its team and stage; the
# follower presses nothing. The barrier's wait runs out on the leader: its
# network error ends the network mode and closes the group, and the
# follower, still on its team page, is told in the next frame (the link
# error ends its network mode too). Each then plays the ladder alone as the
# pages go outside the network mode: a team, a stage, row 3 challenged, the
# fight against the row's opponent won by knockout, the win settled on the
# ladder and its prize paid, the next fight declined, the town. Both runners
# end with the same records: neither is left on a page waiting for the other.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
road_require(net_team_late_road.cmake HOSTCORE DISC SRC OUT)
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

set(common --disc ${DISC} --scene 1010 1 0 0 --load ${DISC}/prepared/network_ladder.sav --then 1010 5 0 0
    --then 1010 4 0 0 --stop-at 1 --frames 6000)
set(calls EndNetworkMode,BattleRequest::Setup,NetBattle::Prepare,SceneManager::PushScene,NetState::SetChallengeResult,NetLadder::Settle)
road_run_linked(late RECORDS EVENTS CALLS ${calls} TIMEOUT 600 RUNNER0 ${common} --pad ${SRC}/alone_leader.pad
                RUNNER1 ${common} --pad ${SRC}/alone_follower.pad)
foreach(said "the network play ended here: the link to peer 1 is closed"
             "peer 0 closed the link: the link error ends the network play")
  string(FIND "${console}" "${said}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the runners did not say \"${said}\":\n${console}")
  endif()
endforeach()
set(shared "challenge_result" "challenge_row" "player_count" "ladder_target_rank" "board_current" "money"
    "battle_id")
foreach(peer 0 1)
  if(NOT out${peer} MATCHES "scene 1010 \\(net\\) args 1 0 0\nscene 2 \\(battle\\) args 0 0 0\nscene 1010 \\(net\\) args 4 0 0\nscene 1 args 0 0 0: the run stops here")
    message(FATAL_ERROR "peer ${peer}: the run did not go from the pages to a fight, back to the ranking and on to the town:\n${out${peer}}")
  endif()
  road_trace_lines(events ${OUT}/late_${peer}.jsonl
    "\"op\":\"(EndNetworkMode|ListBox::Decide|BattleRequest::Setup|NetBattle::Prepare|SceneManager::PushScene|BattleFlow::Result|NetState::SetChallengeResult|NetLadder::Settle)\"")
  road_expect_count(events "\"op\":\"EndNetworkMode\"" 1 "peer ${peer}'s ends of the network mode")
  # The leader chose its team before its network error, the follower only
  # once it was told.
  set(team "\"op\":\"ListBox::Decide\",\"args\":\\[\"#2\",0\\]")
  set(ended "\"op\":\"EndNetworkMode\",\"args\":\\[1\\]")
  if(peer EQUAL 0)
    road_expect_in_order(events "peer 0's" "${team}" "${ended}")
  else()
    road_expect_in_order(events "peer 1's" "${ended}" "${team}")
  endif()
  # The fight each sets up is for its machine alone: one player beside the
  # row's opponent.
  road_expect_in_order(events "peer ${peer}'s"
    "${ended}"
    "\"op\":\"BattleRequest::Setup\",\"args\":.40107,"
    "\"op\":\"NetBattle::Prepare\",\"args\":.7,1,1003000."
    "\"op\":\"SceneManager::PushScene\",\"args\":\\[2,0,0,0\\]"
    "\"op\":\"BattleFlow::Result\",\"args\":\\[\"won\",\"knockout\"\\]"
    "\"op\":\"NetState::SetChallengeResult\",\"args\":\\[1\\]"
    "\"op\":\"NetLadder::Settle\""
    "\"op\":\"SceneManager::PushScene\",\"args\":\\[1,0,0,0\\]")
  string(REGEX MATCH "{\"frame\":([0-9]+),\"op\":\"EndNetworkMode\"" ended "${events}")
  set(ended${peer} ${CMAKE_MATCH_1})
  road_expect_records(${OUT}/late_${peer}.json "\"challenge_result\": 1," "\"challenge_row\": -1,"
    "\"player_count\": 1," "\"battle_id\": 40107," "\"money\": 10000," "\"own_player\": ${peer},")
  file(READ ${OUT}/late_${peer}.json records_${peer})
  foreach(field ${shared})
    string(REGEX MATCH "\"${field}\": (-?[0-9]+)" value "${records_${peer}}")
    set(${field}_${peer} "${value}")
  endforeach()
endforeach()
# The leader's network error reaches the follower in the leader's next frame.
math(EXPR told "${ended0} + 1")
if(NOT ended1 EQUAL told)
  message(FATAL_ERROR "the follower's network mode ended in frame ${ended1}, not ${told} (the leader's in ${ended0})")
endif()
foreach(field ${shared})
  if(NOT ${field}_0 STREQUAL ${field}_1 OR ${field}_0 STREQUAL "")
    message(FATAL_ERROR "the runners' records differ: ${${field}_0} / ${${field}_1}")
  endif()
endforeach()
