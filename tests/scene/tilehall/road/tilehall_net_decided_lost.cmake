# A network game at the mahjong table played to its end, then the host's
# runner killed (SIGKILL, no word to the guest, a pulled plug) as it opens
# the parlour's next screen: the game is decided on both sides, the host
# is gone after it.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -P tilehall_net_decided_lost.cmake
#
# Checked: both exit 0; the host was killed after its game's end and after
# it opened the rule screen; the guest sees its link lost, settles the same
# game as the host (the same final scores, summing to 0), keeps it in its
# statistics (one game played), goes on to the parlour's screens and,
# with no network left, leaves network play from the network menu: no
# scene left and none queued, long before its frame limit (it went back
# and forth between the network menu and the rule screen to the limit).
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/TableRoad.cmake)
road_require(tilehall_net_decided_lost.cmake HOSTCORE DISC OUT)
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
# The host presses three frames after the guest (two people never press in
# the same frame).
table_road_write_pad(${OUT}/net.pad)
table_road_write_pad(${OUT}/host.pad LATE 3)
set(common --disc ${DISC} --load ${DISC}/prepared/evening_in_town.sav --seed 1 --frames 40000)
road_link_token()
# The host's events followed as it writes them (a polling loop falls behind
# on a busy machine): killed once it constructs the rule screen, the table's
# end screens behind it. (No semicolon in the script: it is an item of a
# CMake list.)
set(host_run sh -c "\"$0\" \"$@\" >/dev/null 2>&1 &
p=$!
tail -n +1 -F -s 0.02 --pid=$p '${OUT}/host.jsonl' 2>/dev/null | { grep -m 1 -e SceneMahjongRule >'${OUT}/host.hits'
kill -9 $p
}
wait $p
exit 0" ${HOSTCORE} --scene 130 1 0 0 --adhoc 0:1:@${OUT}/net ${common} --pad ${OUT}/host.pad
                  --trace-events ${OUT}/host.jsonl)
execute_process(
  COMMAND sh -c "exec \"$0\" \"$@\" > '${OUT}/guest.out'" ${HOSTCORE} --scene 130 2 0 0 --adhoc 1:0:@${OUT}/net
          ${common} --pad ${OUT}/net.pad --trace-events ${OUT}/guest.jsonl --records-out ${OUT}/guest.json
  COMMAND ${host_run}
  RESULTS_VARIABLE codes ERROR_VARIABLE console TIMEOUT 180)
file(READ ${OUT}/guest.out guest)
if(NOT codes STREQUAL "0;0")
  message(FATAL_ERROR "the runners exited with ${codes}:\n${guest}\n${console}")
endif()

# The host: killed after the decision, in the parlour's next screen.
table_road_events(${OUT}/host.jsonl "\"op\":\"(GameMain::GameEnd|OverlayLoader::ConstructScene)\"" host_events)
road_expect_in_order(host_events "the host's" "\"op\":\"GameMain::GameEnd\"" "\"args\":\\[\"SceneMahjongRule\"\\]")
file(READ ${OUT}/host.hits hit)
if(NOT hit MATCHES "SceneMahjongRule")
  message(FATAL_ERROR "the host ended before it was killed: ${OUT}/host.jsonl")
endif()
if(NOT console MATCHES "AdhocSocket: the link to peer 0 was lost \\([^)]+\\): the link error ends the network play")
  message(FATAL_ERROR "the guest did not see its link lost:\n${console}")
endif()

# The guest: the same decided game, counted.
table_road_events(${OUT}/guest.jsonl "\"op\":\"(GameMain::GameEnd|GameMain::Points)\"" guest_events)
road_expect_count(guest_events "GameMain::GameEnd" 1 "the guest's game ends")
table_road_check_settlement("the guest's game" "${guest_events}")
road_pick(host_end host_events "GameMain::GameEnd")
road_pick(guest_end guest_events "GameMain::GameEnd")
string(REGEX MATCH "\"args\":\\[[-0-9,]+\\]" host_scores "${host_end}")
string(REGEX MATCH "\"args\":\\[[-0-9,]+\\]" guest_scores "${guest_end}")
if(NOT host_scores OR NOT host_scores STREQUAL guest_scores)
  message(FATAL_ERROR "the guest settled another game than the host: ${guest_end} against ${host_end}")
endif()
file(READ ${OUT}/guest.json records)
table_road_word("${records}" 244 played)
if(NOT played EQUAL 1)
  message(FATAL_ERROR "the guest's statistics count ${played} games, not the one it played: ${OUT}/guest.json")
endif()

# The guest leaves network play from the network menu, long before its limit.
if(NOT guest MATCHES "^scene 130 \\(tilehall\\) args 2 0 0\nscene 131 \\(tilehall\\) args 2 0 0\n"
   OR NOT guest MATCHES "scene 138 \\(tilehall\\) args 2 0 0\nend: ([0-9]+) frames, ([0-9]+) scenes, no scene left\npending: none"
   OR CMAKE_MATCH_1 GREATER 20000 OR CMAKE_MATCH_2 GREATER 12 OR "${guest}${console}" MATCHES "error:")
  message(FATAL_ERROR "the guest did not leave network play after its host was lost:\n${guest}\n${console}")
endif()
