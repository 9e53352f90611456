# Two linked runners play two network fights in a row and come back to the
# network mode after each.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DSRC=<dir> -DOUT=<dir> [-DLATE=<id> -DSKEW=<frames>]
#         -P net_two_fights_road.cmake
#
# From the prepared ladder both runners (ids 0 and 1, a link named by the
# output directory) choose their teams, the leader's stage and ladder row 3,
# and win that fight; back on the ranking the leader challenges row 1, the
# first the win lets it reach, and both win that fight too; then the leader
# declines the next one and both leave for the town. Each fight runs in
# lockstep on its own exchange frames, both runners write both wins back
# (two battles won in the play records, the ladder moved up twice) and
# neither gives the link up. With SKEW, runner LATE (1 when not given) presses
# everything from the first fight on SKEW frames after its cue: the one
# done first with a fight's results waits for it on the ranking, and the
# next fight still starts both on one exchanged frame.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
road_require(net_two_fights_road.cmake HOSTCORE DISC SRC OUT)
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

set(pad0 ${SRC}/two_fights_leader.pad)
set(pad1 ${SRC}/two_fights_follower.pad)
# Late from the first fight's cue on (the pads' frame 700).
road_late_runner(pad0 pad1 FROM 700)
set(common --disc ${DISC} --scene 1010 1 0 0 --load ${DISC}/prepared/network_ladder.sav --then 1010 5 0 0
    --then 1010 4 0 0 --stop-at 1 --frames 8000)
set(calls BattleRequest::Setup,SceneManager::PushScene,NetState::SetChallengeResult,NetLadder::Beat,EndNetworkMode,AdhocSession::BeginBattle)
road_run_linked(two RECORDS EVENTS CALLS ${calls} TIMEOUT 600 RUNNER0 ${common} --pad ${pad0}
                RUNNER1 ${common} --pad ${pad1})
if(console MATCHES "error:|link to peer")
  message(FATAL_ERROR "a runner reported a fault:\n${console}")
endif()
set(scenes "scene 2 \\(battle\\) args 0 0 0\nscene 1010 \\(net\\) args 4 0 0\n")
foreach(peer 0 1)
  if(NOT out${peer} MATCHES "${scenes}${scenes}scene 1 args 0 0 0: the run stops here")
    message(FATAL_ERROR "peer ${peer}: the run did not go through two fights back to the ranking and on to the town:\n${out${peer}}")
  endif()
  file(STRINGS ${OUT}/two_${peer}.jsonl events
       REGEX "\"op\":\"(BattleRequest::Setup|SceneManager::PushScene|BattleFlow::Result|NetState::SetChallengeResult|NetLadder::Beat|EndNetworkMode)\"")
  foreach(e ${events})
    if(e MATCHES "EndNetworkMode")
      message(FATAL_ERROR "peer ${peer}: the network mode ended on the way: ${e}")
    endif()
  endforeach()
  road_expect_count(events "\"op\":\"BattleFlow::Result\"" 2 "peer ${peer}'s fight results")
  road_expect_in_order(events "peer ${peer}'s"
    "\"op\":\"BattleRequest::Setup\",\"args\":.40107,"
    "\"op\":\"SceneManager::PushScene\",\"args\":\\[2,0,0,0\\]"
    "\"op\":\"BattleFlow::Result\",\"args\":\\[\"won\",\"knockout\"\\]"
    "\"op\":\"NetState::SetChallengeResult\",\"args\":\\[1\\]"
    "\"op\":\"BattleRequest::Setup\",\"args\":.40103,"
    "\"op\":\"SceneManager::PushScene\",\"args\":\\[2,0,0,0\\]"
    "\"op\":\"BattleFlow::Result\",\"args\":\\[\"won\",\"knockout\"\\]"
    "\"op\":\"NetState::SetChallengeResult\",\"args\":\\[1\\]"
    "\"op\":\"NetLadder::Beat\""
    "\"op\":\"SceneManager::PushScene\",\"args\":\\[1,0,0,0\\]")
  # The ladder's target went from row 3 to row 2 with the first win and to
  # row 1 with the second; the last fight set up was row 1's.
  road_expect_records(${OUT}/two_${peer}.json "\"challenge_result\": 1," "\"challenge_row\": -1,"
    "\"ladder_target_rank\": 1," "\"board_current\": 1," "\"battle_id\": 40103," "\"own_player\": ${peer},")
  # Both fights were written back as won: the play records' battle block
  # (word 32 on) counts two battles and two wins beside a partner (word 44).
  file(READ ${OUT}/two_${peer}.json records)
  if(NOT records MATCHES "\"PlayRecords\": {[^\n]*\"words\": {\"32\": 2, \"44\": 2,")
    string(REGEX MATCH "\"PlayRecords\": [^\n]*" play "${records}")
    message(FATAL_ERROR "peer ${peer}: the play records do not count two fights won: ${play}")
  endif()
  # Each fight's exchanged input, apart: a fight starts at its BeginBattle.
  file(STRINGS ${OUT}/two_${peer}.jsonl lines REGEX "\"op\":\"(AdhocSession::BeginBattle|BattlePadInput::Exchanged)\"")
  set(fight 0)
  foreach(line ${lines})
    if(line MATCHES "BeginBattle")
      math(EXPR fight "${fight} + 1")
      file(WRITE ${OUT}/two_${peer}_fight${fight}.jsonl "")
    else()
      file(APPEND ${OUT}/two_${peer}_fight${fight}.jsonl "${line}\n")
    endif()
  endforeach()
  if(NOT fight EQUAL 2)
    message(FATAL_ERROR "peer ${peer}: ${fight} fights began their exchange, not 2")
  endif()
endforeach()
# Both fights ran in lockstep: the input both runners exchanged, frame by frame.
road_expect_lockstep(${OUT}/two_0_fight1.jsonl ${OUT}/two_1_fight1.jsonl)
road_expect_lockstep(${OUT}/two_0_fight2.jsonl ${OUT}/two_1_fight2.jsonl)
