# A network game at the mahjong table whose guest leaves in the middle: the
# guest's runner stops at frame QUIT (1500 when not given), a player who
# switches off; with -DKILL=ON the guest's runner is killed instead (SIGKILL,
# no word to the host) once it has taken KILL_MOVES moves (20 when not given),
# a pulled plug. The host plays on with a computer player in the guest's seat
# and settles the game as a table of its own does.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> [-DQUIT=<frame>] [-DKILL=ON [-DKILL_MOVES=<n>]]
#         -P tilehall_net_quit.cmake
#
# Checked: the host exits 0 (and the guest that switches off too); the host
# says the guest left (or that its link was lost and its seat drops out) and
# ends with the request for the parlour {131, 1} after a settled game whose
# scores sum to 0; no error (a host that waited for the guest's records
# filled its send ring and failed).
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/TableRoad.cmake)
road_require(tilehall_net_quit.cmake HOSTCORE DISC OUT)
if(NOT DEFINED QUIT)
  set(QUIT 1500)
endif()
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
table_road_write_pad(${OUT}/net.pad)
set(common --disc ${DISC} --load ${DISC}/prepared/evening_in_town.sav --stop-at 131 --seed 1 --pad ${OUT}/net.pad)
road_link_token()
set(guest_run ${HOSTCORE} --scene 130 2 0 0 ${common} --frames ${QUIT} --no-trace --adhoc 1:0:@${OUT}/net)
if(KILL)
  if(NOT DEFINED KILL_MOVES)
    set(KILL_MOVES 20)
  endif()
  file(REMOVE ${OUT}/guest.jsonl)
  # (No semicolon in the script: it is an item of a CMake list.)
  set(guest_run sh -c "\"$0\" \"$@\" >/dev/null 2>&1 &
p=$!
i=0
while [ $i -lt 2400 ] && [ $(cat '${OUT}/guest.jsonl' 2>/dev/null | grep -c GameMain::TakeMove) -lt ${KILL_MOVES} ]
do sleep 0.05
i=$((i+1))
done
kill -9 $p
wait $p
exit 0" ${HOSTCORE} --scene 130 2 0 0 ${common} --frames 40000 --trace-events ${OUT}/guest.jsonl
                --adhoc 1:0:@${OUT}/net)
endif()
execute_process(
  COMMAND sh -c "exec \"$0\" \"$@\" > '${OUT}/host.out'" ${HOSTCORE} --scene 130 1 0 0 ${common} --frames 40000
          --trace-events ${OUT}/host.jsonl --adhoc 0:1:@${OUT}/net
  COMMAND ${guest_run}
  RESULTS_VARIABLE codes OUTPUT_VARIABLE guest ERROR_VARIABLE console TIMEOUT 180)
file(READ ${OUT}/host.out host)
if(NOT codes STREQUAL "0;0")
  message(FATAL_ERROR "the runners exited with ${codes}:\n${host}\n${guest}\n${console}")
endif()
if(KILL)
  file(STRINGS ${OUT}/guest.jsonl taken REGEX "GameMain::(TakeMove|GameEnd)")
  list(LENGTH taken taken)
  if(taken LESS KILL_MOVES OR taken MATCHES "GameEnd")
    message(FATAL_ERROR "the guest was not killed in the middle of the game (${taken} moves taken)")
  endif()
  if(NOT console MATCHES "AdhocSocket: the link to peer 1 was lost \\([^)]+\\): its seat drops out")
    message(FATAL_ERROR "the host did not see the guest's link lost:\n${console}")
  endif()
else()
  if(NOT guest MATCHES "end: ${QUIT} frames, 1 scenes, stopped at the frame limit")
    message(FATAL_ERROR "the guest did not stop in the middle of the game:\n${guest}")
  endif()
  if(NOT console MATCHES "AdhocSocket: peer 1 left the link")
    message(FATAL_ERROR "the host did not see the guest leave:\n${console}")
  endif()
endif()
if(NOT host MATCHES "scene 131 args 1 0 0: the run stops here\nend: [0-9]+ frames, 1 scenes, stopped at the request for scene 131"
   OR "${host}${console}" MATCHES "error:")
  message(FATAL_ERROR "the host did not settle the game alone:\n${host}\n${console}")
endif()
table_road_events(${OUT}/host.jsonl "\"op\":\"(GameMain::GameEnd|GameMain::Points)\"" events)
road_expect_in_order(events "the host's" "\"op\":\"GameMain::GameEnd\"" "\"op\":\"GameMain::Points\"")
table_road_check_settlement("the game the host finished alone" "${events}")
