# A network game at the mahjong table whose guest leaves in the middle: the
# guest's runner stops at frame QUIT (1500 when not given), a player who
# switches off. The host plays on with a computer player in the guest's seat
# and settles the game as a table of its own does.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> [-DQUIT=<frame>] -P tilehall_net_quit.cmake
#
# Checked: both runners exit 0; the host says the guest left and ends with
# the request for the parlour {131, 1} after a settled game whose scores sum
# to 0; no error (a host that waited for the guest's records filled its send
# ring and failed).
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
execute_process(
  COMMAND sh -c "exec \"$0\" \"$@\" > '${OUT}/host.out'" ${HOSTCORE} --scene 130 1 0 0 ${common} --frames 40000
          --trace-events ${OUT}/host.jsonl --adhoc 0:1:@${OUT}/net
  COMMAND ${HOSTCORE} --scene 130 2 0 0 ${common} --frames ${QUIT} --no-trace --adhoc 1:0:@${OUT}/net
  RESULTS_VARIABLE codes OUTPUT_VARIABLE guest ERROR_VARIABLE console TIMEOUT 120)
file(READ ${OUT}/host.out host)
if(NOT codes STREQUAL "0;0")
  message(FATAL_ERROR "the runners exited with ${codes}:\n${host}\n${guest}\n${console}")
endif()
if(NOT guest MATCHES "end: ${QUIT} frames, 1 scenes, stopped at the frame limit")
  message(FATAL_ERROR "the guest did not stop in the middle of the game:\n${guest}")
endif()
if(NOT console MATCHES "AdhocSocket: peer 1 left the link")
  message(FATAL_ERROR "the host did not see the guest leave:\n${console}")
endif()
if(NOT host MATCHES "scene 131 args 1 0 0: the run stops here\nend: [0-9]+ frames, 1 scenes, stopped at the request for scene 131"
   OR "${host}${console}" MATCHES "error:")
  message(FATAL_ERROR "the host did not settle the game alone:\n${host}\n${console}")
endif()
table_road_events(${OUT}/host.jsonl "\"op\":\"(GameMain::GameEnd|GameMain::Points)\"" events)
road_expect_in_order(events "the host's" "\"op\":\"GameMain::GameEnd\"" "\"op\":\"GameMain::Points\"")
table_road_check_settlement("the game the host finished alone" "${events}")
