# The network fight whose follower freezes mid-fight: its runner is stopped
# (SIGSTOP: connected, sending nothing) once its trace holds 60 exchanged
# frames, and killed once the leader is done. The leader gives it up at the
# exchange's time-out as it would a follower whose stream closed: its seat
# drops out, the network play goes on, and what the fight goes on to decide
# is the ladder's (a time-out that ended the network play lost the prize and
# the ladder's win, the records as if the fight had never been).
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DSRC=<dir> -DOUT=<dir> -P net_fight_frozen_road.cmake
#
# The runners play net_fight_road's pads from the prepared ladder, the
# follower's presses a frame after the leader's (two people never press in
# the same frame). Checked on the leader: it exits 0 and says the link to its
# follower was lost at the time-out and its seat drops out; it wins, is paid
# (14,400 on a purse of 0: the prize of 12,000 and what else the fight
# earned) and goes from the ranking on to the town; the network play does
# not end before the ladder is settled; the prize, the win handed to the
# ladder and the ladder settled come in that order; and its records keep
# the money and the challenge row the settled ladder clears (-1).
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
road_require(net_fight_frozen_road.cmake HOSTCORE DISC SRC OUT)
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
road_late_pad(${SRC}/fight_follower.pad ${OUT}/follower.pad 1)
set(common --disc ${DISC} --scene 1010 1 0 0 --load ${DISC}/prepared/network_ladder.sav --then 1010 5 0 0
    --then 1010 4 0 0 --stop-at 1)
road_link_token()
file(REMOVE ${OUT}/frozen_1.jsonl)
file(TOUCH ${OUT}/frozen_1.jsonl)
# (No semicolon in the script: it is an item of a CMake list.) The follower
# is stopped from its own events as it writes them; it is killed once the
# leader has ended (its end closes the follower's pipe).
set(follower sh -c "\"$0\" \"$@\" >/dev/null 2>&1 &
p=$!
tail -n +1 -F -s 0.01 --pid=$p '${OUT}/frozen_1.jsonl' 2>/dev/null | { grep -m 60 BattlePadInput::Exchanged >'${OUT}/frozen_1.hits'
kill -STOP $p
}
cat >/dev/null
kill -9 $p
kill -CONT $p
wait $p
exit 0" ${HOSTCORE} ${common} --frames 5000 --pad ${OUT}/follower.pad --trace-events ${OUT}/frozen_1.jsonl
    --adhoc 1:0:@${OUT}/frozen)
execute_process(
  COMMAND sh -c "exec \"$0\" \"$@\" 3>&1 >'${OUT}/frozen_0.out' 2>'${OUT}/frozen_0.err'" ${HOSTCORE} ${common} --frames 5000
          --pad ${SRC}/fight_leader.pad --trace ${OUT}/frozen_0.jsonl --records-out ${OUT}/frozen_0.json --verbose
          --quiet-scenes --adhoc 0:1:@${OUT}/frozen
  COMMAND ${follower}
  RESULTS_VARIABLE codes TIMEOUT 300)
file(READ ${OUT}/frozen_0.out out)
file(READ ${OUT}/frozen_0.err console)
if(NOT codes STREQUAL "0;0")
  message(FATAL_ERROR "the runners exited with ${codes}:\n${out}\n${console}")
endif()
file(STRINGS ${OUT}/frozen_1.jsonl follower_result REGEX "BattleFlow::Result")
if(follower_result)
  message(FATAL_ERROR "the follower was not frozen before the fight's end: ${follower_result}")
endif()
if(NOT console MATCHES "AdhocSocket: the link to peer 1 was lost \\(the peer sent no frame within the exchange's time-out\\): its seat drops out")
  message(FATAL_ERROR "the leader did not give its frozen follower up at the time-out:\n${console}")
endif()
if(NOT out MATCHES "scene 2 \\(battle\\) args 0 0 0\nbattle: the player's side won by knockout \\(slot 0, fighter 101\\)\nbattle: money 0 -> 14,400 \\(\\+14,400\\)\nscene 1010 \\(net\\) args 4 0 0\nscene 1 args 0 0 0: the run stops here"
   OR console MATCHES "error:")
  message(FATAL_ERROR "the leader did not win, get the prize and go from the ranking on to the town:\n${out}\n${console}")
endif()
road_trace_lines(events ${OUT}/frozen_0.jsonl
  "\"op\":\"(EndNetworkMode|BattleFlow::Result|AddMoney|NetState::SetChallengeResult|NetLadder::Settle|SceneManager::PushScene)\"")
# The network play may end on the ranking once the ladder is settled (the
# follower is gone), never before.
foreach(e ${events})
  if(e MATCHES "NetLadder::Settle")
    break()
  elseif(e MATCHES "EndNetworkMode")
    message(FATAL_ERROR "the time-out ended the leader's network play before the ladder was settled: ${e}")
  endif()
endforeach()
road_expect_ladder_won(events "the leader's")
file(READ ${OUT}/frozen_0.json records)
string(JSON money GET "${records}" PlayerData money)
string(JSON row GET "${records}" NetState challenge_row)
if(NOT money EQUAL 14400 OR NOT row EQUAL -1)
  message(FATAL_ERROR "the leader's records hold money ${money} and challenge row ${row}, not 14400 and -1")
endif()
