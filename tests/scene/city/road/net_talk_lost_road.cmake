# The network street's talk fight whose host is lost on the
# enemy-information page: runner 0 is killed (SIGKILL, no word to its guest)
# once its own page waits for its player (page state 5) and runner 1's page
# is open (town mode 5).
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -DPAD=<file> -DPAD1=<file> -P net_talk_lost_road.cmake
#
# Both play the network town road's walk on network_street.sav; the host's
# pad (net_talk_lost_road_host.pad) talks to the vendor and holds its page
# with the menu open, never readied, so the guest meets a host lost unready
# on its page whenever the kill lands. The link error ends the guest's network mode while its page is
# open: the page still closes once its player is ready, the fight the talk
# queued is the guest's alone, won, paid, and the guest comes back to the
# town, no longer the network town (kind 0) (the page left unfinished held
# the player on it for good). Checked: exit 0, the host killed on its page
# unready, the lost link said, the fight and the way back.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
road_require(net_talk_lost_road.cmake HOSTCORE DISC OUT PAD PAD1)
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
road_link_token()
# The guest waits on its page until the kill lands, however late (on a busy
# machine thousands of the page's cheap frames): its frames leave room for
# that wait, the fight and the way back. The host's never run out first
# (its run ending would be a host that left, not one lost).
set(frames 30000)
set(common --disc ${DISC} --scene 1 --seed 7 --load ${DISC}/prepared/network_street.sav
    --verbose --quiet-scenes)
file(TOUCH ${OUT}/lost_0.jsonl ${OUT}/lost_1.jsonl)
# (No semicolon in the script: it is an item of a CMake list.) The host is
# killed once both traces show the pages, or when the guest ends.
execute_process(
  COMMAND sh -c "\"$0\" \"$@\" --frames 100000 --pad '${PAD}' --adhoc 0:1:@'${OUT}/lost' --trace-events '${OUT}/lost_0.jsonl' >'${OUT}/lost_0.out' 2>&1 &
host=$!
timeout 90 \"$0\" \"$@\" --frames ${frames} --pad '${PAD1}' --adhoc 1:0:@'${OUT}/lost' --trace-events '${OUT}/lost_1.jsonl' --trace-calls NetSession::SendRequest,EndNetworkMode >'${OUT}/lost_1.out' 2>'${OUT}/lost_1.err' &
guest=$!
tail -n +1 -F -s 0.01 --pid=$guest '${OUT}/lost_0.jsonl' 2>/dev/null | { grep -m 1 'CDossierNet::State.,.args.:.5.' >'${OUT}/lost_0.hits'
tail -n +1 -F -s 0.01 --pid=$guest '${OUT}/lost_1.jsonl' 2>/dev/null | { grep -m 1 'CityState::Mode.,.args.:.5' >'${OUT}/lost_1.hits'
kill -9 $host
}
}
wait $host
wait $guest" ${HOSTCORE} ${common}
  RESULT_VARIABLE code TIMEOUT 120)
file(READ ${OUT}/lost_1.out out)
file(READ ${OUT}/lost_1.err console)
if(NOT code STREQUAL "0")
  message(FATAL_ERROR "the guest exited with ${code} (124: stopped after 90 s):\n${out}\n${console}")
endif()
file(STRINGS ${OUT}/lost_0.hits hit0)
file(STRINGS ${OUT}/lost_1.hits hit)
if(NOT hit0 MATCHES "CDossierNet::State" OR NOT hit MATCHES "CityState::Mode")
  message(FATAL_ERROR "the host was not killed on the page: host '${hit0}', guest '${hit}'")
endif()
road_trace_lines(host_pages ${OUT}/lost_0.jsonl "\"op\":\"CDossierNet::State\"")
if(host_pages MATCHES "\"args\":\\[[67]\\]")
  message(FATAL_ERROR "the host readied on its page before it was lost:\n${host_pages}")
endif()
if(NOT console MATCHES "AdhocSocket: the link to peer 0 was lost \\([^)]+\\): the link error ends the network play")
  message(FATAL_ERROR "the guest did not see its host's link lost:\n${console}")
endif()
if(NOT out MATCHES "scene 1 \\(city\\) args 0 0 0\nscene 2 \\(battle\\) args 4001 0 0\nbattle: the player's side won[^\n]*\nbattle: money 250,000 -> 262,000 \\(\\+12,000\\)\nscene 1 \\(city\\) args 0 0 0\nend: ${frames} frames, 3 scenes")
  message(FATAL_ERROR "the guest did not fight the talk's fight alone and come back to the town:\n${out}\n${console}")
endif()
road_trace_lines(events ${OUT}/lost_1.jsonl "\"op\":\"(CDossierNet::State|EndNetworkMode|NetSession::SendRequest|CityState::Enter)\"")
road_expect_in_order(events "the guest's"
  "\"op\":\"CDossierNet::State\",\"args\":\\[1\\]"
  "\"op\":\"CDossierNet::State\",\"args\":\\[7\\]"
  "\"op\":\"NetSession::SendRequest\",\"args\":\\[2,[0-9]+\\]"
  "\"op\":\"CityState::Enter\",\"args\":\\[0\\]")
if(NOT events MATCHES "EndNetworkMode")
  message(FATAL_ERROR "the guest's network mode did not end:\n${events}")
endif()
