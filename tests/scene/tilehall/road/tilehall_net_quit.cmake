# A network game at the mahjong table whose guest (or, with -DLOST=host, whose
# host) goes: its runner stops at frame QUIT (1500 when not given), a player
# who switches off; with -DKILL=ON the runner is killed instead (SIGKILL, no
# word to the other, a pulled plug) once it has taken KILL_MOVES moves (20
# when not given), in the middle of the game. A host that goes presses
# three frames after the guest (two people never press in the same frame).
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> [-DQUIT=<frame>] [-DLOST=guest|host]
#         [-DKILL=ON [-DKILL_MOVES=<n>]] -P tilehall_net_quit.cmake
#
# Checked: both exit 0. The guest gone: the host says the guest left (or
# that its link was lost and its seat drops out) and ends with the request
# for the parlour {131, 1} after a settled game whose scores sum to 0; no
# error (a host that waited for the guest's records filled its send ring
# and failed). The host gone: the guest sees the link error and leaves the
# table at once without a request (no scene left), the game counted in its
# statistics.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/TableRoad.cmake)
road_require(tilehall_net_quit.cmake HOSTCORE DISC OUT)
if(NOT DEFINED QUIT)
  set(QUIT 1500)
endif()
if(NOT DEFINED LOST)
  set(LOST guest)
endif()
if(NOT DEFINED KILL_MOVES)
  set(KILL_MOVES 20)
endif()
if(NOT LOST MATCHES "^(guest|host)$" OR (LOST STREQUAL "host" AND NOT KILL))
  message(FATAL_ERROR "tilehall_net_quit.cmake: LOST is guest or host (host with KILL)")
endif()
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
table_road_write_pad(${OUT}/net.pad)
set(stays_pad ${OUT}/net.pad)
set(goes_pad ${OUT}/net.pad)
if(LOST STREQUAL "host")
  table_road_write_pad(${OUT}/goes.pad LATE 3)
  set(goes_pad ${OUT}/goes.pad)
endif()
set(common --disc ${DISC} --load ${DISC}/prepared/evening_in_town.sav --stop-at 131 --seed 1)
if(LOST STREQUAL "guest")
  set(goes_id 1)
  set(goes_args --scene 130 2 0 0 --adhoc 1:0:@${OUT}/net)
  set(stays_id 0)
  set(stays_args --scene 130 1 0 0 --adhoc 0:1:@${OUT}/net)
else()
  set(goes_id 0)
  set(goes_args --scene 130 1 0 0 --adhoc 0:1:@${OUT}/net)
  set(stays_id 1)
  set(stays_args --scene 130 2 0 0 --adhoc 1:0:@${OUT}/net)
endif()
road_link_token()
set(goes_run ${HOSTCORE} ${goes_args} ${common} --pad ${goes_pad} --frames ${QUIT} --no-trace)
if(KILL)
  file(REMOVE ${OUT}/goes.jsonl)
  # (No semicolon in the script: it is an item of a CMake list.)
  # The events as the runner writes them (it flushes them every frame),
  # followed at once (a polling loop falls behind on a busy machine); the
  # follower ends with the runner if it ends by itself.
  set(goes_run sh -c "\"$0\" \"$@\" >/dev/null 2>&1 &
p=$!
tail -n +1 -F -s 0.02 --pid=$p '${OUT}/goes.jsonl' 2>/dev/null | { grep -m ${KILL_MOVES} GameMain::TakeMove >'${OUT}/goes.hits'
kill -9 $p
}
wait $p
exit 0" ${HOSTCORE} ${goes_args} ${common} --pad ${goes_pad} --frames 40000 --trace-events ${OUT}/goes.jsonl)
endif()
execute_process(
  COMMAND sh -c "exec \"$0\" \"$@\" > '${OUT}/stays.out'" ${HOSTCORE} ${stays_args} ${common} --pad ${stays_pad}
          --frames 40000 --trace-events ${OUT}/stays.jsonl --records-out ${OUT}/stays.json
  COMMAND ${goes_run}
  RESULTS_VARIABLE codes OUTPUT_VARIABLE goes ERROR_VARIABLE console TIMEOUT 180)
file(READ ${OUT}/stays.out stays)
if(NOT codes STREQUAL "0;0")
  message(FATAL_ERROR "the runners exited with ${codes}:\n${stays}\n${goes}\n${console}")
endif()
if(KILL)
  file(STRINGS ${OUT}/goes.jsonl taken REGEX "GameMain::(TakeMove|GameEnd)")
  list(LENGTH taken count)
  if(count LESS KILL_MOVES OR taken MATCHES "GameEnd")
    message(FATAL_ERROR "the ${LOST} was not killed in the middle of the game (${count} moves taken)")
  endif()
  set(lost_line "AdhocSocket: the link to peer ${goes_id} was lost \\([^)]+\\): its seat drops out")
  if(LOST STREQUAL "host")
    set(lost_line "AdhocSocket: the link to peer 0 was lost \\([^)]+\\): the link error ends the network play")
  endif()
  if(NOT console MATCHES "${lost_line}")
    message(FATAL_ERROR "the ${LOST}'s partner did not see its link lost:\n${console}")
  endif()
else()
  if(NOT goes MATCHES "end: ${QUIT} frames, 1 scenes, stopped at the frame limit")
    message(FATAL_ERROR "the guest did not stop in the middle of the game:\n${goes}")
  endif()
  if(NOT console MATCHES "AdhocSocket: peer 1 left the link")
    message(FATAL_ERROR "the host did not see the guest leave:\n${console}")
  endif()
endif()
table_road_events(${OUT}/stays.jsonl "\"op\":\"(GameMain::GameEnd|GameMain::Points)\"" events)
if(LOST STREQUAL "guest")
  if(NOT stays MATCHES "scene 131 args 1 0 0: the run stops here\nend: [0-9]+ frames, 1 scenes, stopped at the request for scene 131"
     OR "${stays}${console}" MATCHES "error:")
    message(FATAL_ERROR "the host did not settle the game alone:\n${stays}\n${console}")
  endif()
  road_expect_in_order(events "the host's" "\"op\":\"GameMain::GameEnd\"" "\"op\":\"GameMain::Points\"")
  table_road_check_settlement("the game the host finished alone" "${events}")
  return()
endif()
# The host gone: the guest leaves the table without a request, long before
# its frame limit, and keeps the game in its statistics (mini-game word 244
# counts the games played).
if(NOT stays MATCHES "scene 130 \\(tilehall\\) args 2 0 0\nend: ([0-9]+) frames, 1 scenes, no scene left"
   OR CMAKE_MATCH_1 GREATER 20000 OR "${stays}${console}" MATCHES "error:")
  message(FATAL_ERROR "the guest did not leave the table when its host was lost:\n${stays}\n${console}")
endif()
file(READ ${OUT}/stays.json records)
table_road_word("${records}" 244 played)
if(NOT played EQUAL 1)
  message(FATAL_ERROR "the guest's statistics count ${played} games, not the one it played: ${OUT}/stays.json")
endif()
if(events MATCHES "GameEnd")
  message(FATAL_ERROR "the guest's game ended before its host was lost: ${events}")
endif()
