# The network fight whose follower is lost after the knockout: its runner
# is killed (SIGKILL, no word to the leader, a pulled plug) once its trace
# holds the fight's result. The leader keeps what the fight decided.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DSRC=<dir> -DOUT=<dir> -P net_fight_lost_road.cmake
#
# The runners play net_fight_road's pads from the prepared ladder, the
# follower's presses a frame after the leader's (two people never press in
# the same frame). Checked on the leader: it exits 0 and says the link to its
# follower was lost and its seat drops out; it goes from the fight to the
# ranking and on to the town; the fight's prize is paid, the win handed to
# the ladder and the ladder settled, in that order; and its records differ
# from those of the same pair cut off two frames after the fight began just
# by what the fight decided: the prize (12,000 on a purse of 0), the
# experience, the win handed to the ladder (the cut fight hands nothing:
# 0 -> 1) and the challenge row the settled ladder clears (3 -> -1).
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
road_require(net_fight_lost_road.cmake HOSTCORE DISC SRC OUT)
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
road_late_pad(${SRC}/fight_follower.pad ${OUT}/follower.pad 1)
set(common --disc ${DISC} --scene 1010 1 0 0 --load ${DISC}/prepared/network_ladder.sav --then 1010 5 0 0
    --then 1010 4 0 0 --stop-at 1)

# The pair whose follower is killed after the knockout.
road_link_token()
file(REMOVE ${OUT}/lost_1.jsonl)
# (No semicolon in the script: it is an item of a CMake list.)
# The follower's events as it writes them (every frame), followed at once:
# a polling loop falls behind on a busy machine.
set(follower sh -c "\"$0\" \"$@\" >/dev/null 2>&1 &
p=$!
tail -n +1 -F -s 0.02 --pid=$p '${OUT}/lost_1.jsonl' 2>/dev/null | { grep -m 1 BattleFlow::Result >'${OUT}/lost_1.hits'
kill -9 $p
}
wait $p
exit 0" ${HOSTCORE} ${common} --frames 5000 --pad ${OUT}/follower.pad --trace-events ${OUT}/lost_1.jsonl
    --adhoc 1:0:@${OUT}/lost)
execute_process(
  COMMAND sh -c "exec \"$0\" \"$@\" > '${OUT}/lost_0.out'" ${HOSTCORE} ${common} --frames 5000
          --pad ${SRC}/fight_leader.pad --trace ${OUT}/lost_0.jsonl --records-out ${OUT}/lost_0.json --verbose
          --adhoc 0:1:@${OUT}/lost
  COMMAND ${follower}
  RESULTS_VARIABLE codes ERROR_VARIABLE console TIMEOUT 300)
file(READ ${OUT}/lost_0.out out)
if(NOT codes STREQUAL "0;0")
  message(FATAL_ERROR "the runners exited with ${codes}:\n${out}\n${console}")
endif()
file(STRINGS ${OUT}/lost_1.jsonl follower_result REGEX "BattleFlow::Result")
file(STRINGS ${OUT}/lost_1.jsonl follower_back REGEX "\"op\":\"OverlayLoader::ConstructScene\",\"args\":.\"SceneNetMode\"")
list(LENGTH follower_back back)
if(NOT follower_result MATCHES "\"won\",\"knockout\"" OR back GREATER 1)
  message(FATAL_ERROR "the follower was not killed between the knockout and the ranking: ${follower_result}")
endif()
if(NOT console MATCHES "AdhocSocket: the link to peer 1 was lost \\([^)]+\\): its seat drops out")
  message(FATAL_ERROR "the leader did not see its follower's link lost:\n${console}")
endif()
if(NOT out MATCHES "scene 2 \\(battle\\) args 0 0 0\nscene 1010 \\(net\\) args 4 0 0\nscene 1 args 0 0 0: the run stops here"
   OR console MATCHES "error:")
  message(FATAL_ERROR "the leader did not go from the fight to the ranking and on to the town:\n${out}\n${console}")
endif()
road_trace_lines(events ${OUT}/lost_0.jsonl
  "\"op\":\"(BattleFlow::Result|AddMoney|NetState::SetChallengeResult|NetLadder::Settle|SceneManager::PushScene)\"")
road_expect_ladder_won(events "the leader's"
  "\"op\":\"SceneManager::PushScene\",\"args\":\\[2,0,0,0\\]")

# The same pair cut off two frames after the fight began: the leader's
# fight opens on the same frame on every run of the pads.
file(STRINGS ${OUT}/lost_0.jsonl started REGEX "\"op\":\"OverlayLoader::ConstructScene\",\"args\":.\"SceneBattle\"")
if(NOT started MATCHES "^{\"frame\":([0-9]+),")
  message(FATAL_ERROR "the leader's fight never opened: ${OUT}/lost_0.jsonl")
endif()
math(EXPR cut "${CMAKE_MATCH_1} + 2")
road_run_linked(cut RECORDS EVENTS RUNNER0 ${common} --frames ${cut} --pad ${SRC}/fight_leader.pad
                RUNNER1 ${common} --frames ${cut} --pad ${OUT}/follower.pad)
if(NOT out0 MATCHES "scene 2 \\(battle\\) args 0 0 0\nend: ${cut} frames, 2 scenes, stopped at the frame limit")
  message(FATAL_ERROR "the cut pair did not stop in the fight's first frames:\n${out0}")
endif()

# What the fight decided, against the pair cut off at its start.
file(READ ${OUT}/cut_0.json cut_records)
file(READ ${OUT}/lost_0.json lost_records)
foreach(field "PlayerData;money" "PlayerData;track_exp" "NetState;challenge_row" "NetState;challenge_result"
              "NetState;seed")
  string(JSON before GET "${cut_records}" ${field})
  string(JSON after GET "${lost_records}" ${field})
  list(APPEND values "${before}>${after}")
endforeach()
# Money and the challenge row as the fight left them; the experience it
# earned; the result (none handed to the ladder by the fight cut off before
# its end) and the fight's seed the cut pair had already agreed.
if(NOT values MATCHES "^0>12000;0>[1-9][0-9]*;3>-1;0>1;([0-9]+)>([0-9]+)$" OR NOT CMAKE_MATCH_1 STREQUAL CMAKE_MATCH_2)
  message(FATAL_ERROR "cut off at the fight's start / follower lost after it (money; experience; challenge row; "
                      "result; seed): ${values}")
endif()
