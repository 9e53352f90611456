# The network encounter's fight whose host is lost at its first exchanged
# frame: runner 0 is killed (SIGKILL, no word to its guest, a pulled plug)
# as soon as runner 1's trace holds the fight's first exchanged input.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -DPAD=<file> -P net_encounter_lost_road.cmake
#
# Both play net_encounter_road's pad on the prepared network encounter. The
# link error can come in the very wait that took the frame in: the battle
# leaves the wait unadvanced and asks for that frame again. Checked on the
# guest: it does not wait for it without end (the run would be stopped by
# the time-out) but ends at its frame limit with exit 0, says the link to
# its host was lost; its fight goes on with the host's fighter played by the
# computer, its player knocks the enemy out, the prize (12,000 and a bonus
# of 2,400) is paid and it comes
# back to the town.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
road_require(net_encounter_lost_road.cmake HOSTCORE DISC OUT PAD)
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
road_link_token()
set(common --disc ${DISC} --scene 1 --frames 2000 --seed 7 --load ${DISC}/prepared/network_encounter.sav --pad ${PAD}
    --verbose --quiet-scenes)
file(TOUCH ${OUT}/lost_1.jsonl)
# (No semicolon in the script: it is an item of a CMake list.) The guest's
# events as it writes them, followed at once: a polling loop falls behind.
execute_process(
  COMMAND sh -c "\"$0\" \"$@\" --adhoc 0:1:@'${OUT}/lost' >'${OUT}/lost_0.out' 2>&1 &
host=$!
timeout 90 \"$0\" \"$@\" --adhoc 1:0:@'${OUT}/lost' --trace-events '${OUT}/lost_1.jsonl' --trace-calls AddMoney --records-out '${OUT}/lost_1.json' >'${OUT}/lost_1.out' 2>'${OUT}/lost_1.err' &
guest=$!
tail -n +1 -F -s 0.01 --pid=$guest '${OUT}/lost_1.jsonl' 2>/dev/null | { grep -m 1 BattlePadInput::Exchanged >'${OUT}/lost_1.hits'
kill -9 $host
}
wait $host
wait $guest" ${HOSTCORE} ${common}
  RESULT_VARIABLE code TIMEOUT 120)
file(READ ${OUT}/lost_1.out out)
file(READ ${OUT}/lost_1.err console)
if(NOT code STREQUAL "0")
  message(FATAL_ERROR "the guest exited with ${code} (124: stopped after 90 s, waiting for its lost host):\n${out}\n${console}")
endif()
file(STRINGS ${OUT}/lost_1.hits hit)
if(NOT hit MATCHES "BattlePadInput::Exchanged")
  message(FATAL_ERROR "the host was not killed in the fight: ${hit}")
endif()
if(NOT console MATCHES "AdhocSocket: the link to peer 0 was lost \\([^)]+\\): the link error ends the network play")
  message(FATAL_ERROR "the guest did not see its host's link lost:\n${console}")
endif()
if(NOT out MATCHES "scene 2 \\(battle\\) args 0 0 0\nbattle: the player's side won by knockout \\(slot 0, fighter 101\\)\nbattle: money 250,000 -> 264,400 \\(\\+14,400\\)\nscene 1 \\(city\\) args 0 0 0\nend: 2000 frames, 3 scenes"
   OR console MATCHES "error:")
  message(FATAL_ERROR "the guest did not win the fight alone and come back to the town:\n${out}\n${console}")
endif()
road_trace_lines(events ${OUT}/lost_1.jsonl "\"op\":\"(BattleJudge::Result|AddMoney|SceneManager::PushScene)\"")
road_expect_in_order(events "the guest's"
  "\"op\":\"BattleJudge::Result\",\"args\":\\[0,\"knockout\",\"player\",0,101\\]"
  "\"op\":\"AddMoney\",\"args\":\\[12000\\]"
  "\"op\":\"AddMoney\",\"args\":\\[2400\\]")
file(READ ${OUT}/lost_1.json records)
string(JSON money GET "${records}" PlayerData money)
if(NOT money EQUAL 264400)
  message(FATAL_ERROR "the guest's records hold money ${money}, not the 264,400 the fight left")
endif()
