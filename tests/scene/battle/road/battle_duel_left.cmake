# A peer that leaves the duel on purpose (its run reaches its frame limit and
# closes the link): the remaining runner says so, ends the fight on its own
# result without the peer's word and leaves the battle long before its own
# frame limit, with exit 0.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -DSRC=<dir> -P battle_duel_left.cmake
#
# Peer 1 stops at frame 400, mid-fight; its fighter is then the computer's
# and peer 0's pad knocks it out.
foreach(v HOSTCORE DISC OUT SRC)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "battle_duel_left.cmake: -D${v}= is required")
  endif()
endforeach()
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
file(REMOVE ${OUT}/left_0.jsonl ${OUT}/left_1.jsonl)
file(MAKE_DIRECTORY ${OUT})

set(common --disc ${DISC} --disc-file config/start_info.xml=${SRC}/duel_start_info.xml --scene 2)
road_link_token()
execute_process(
  COMMAND sh -c "exec \"$0\" \"$@\" > '${OUT}/left_0.out' 2> '${OUT}/left_0.err'" ${HOSTCORE} ${common} --frames 20000
          --pad ${SRC}/duel_peer0.pad --trace-events ${OUT}/left_0.jsonl --adhoc 0:1:@${OUT}/left
  COMMAND ${HOSTCORE} ${common} --frames 400 --pad ${SRC}/duel_peer1.pad --trace-events ${OUT}/left_1.jsonl
          --adhoc 1:0:@${OUT}/left
  RESULTS_VARIABLE codes OUTPUT_QUIET ERROR_QUIET TIMEOUT 60)
file(READ ${OUT}/left_0.out out0)
file(READ ${OUT}/left_0.err err0)
if(NOT codes STREQUAL "0;0")
  message(FATAL_ERROR "the runners exited with ${codes} (want 0;0):\n${out0}\n${err0}")
endif()
if(NOT err0 MATCHES "AdhocSocket: peer 1 left the link")
  message(FATAL_ERROR "the remaining runner did not say the peer left:\n${err0}")
endif()
file(STRINGS ${OUT}/left_0.jsonl gone REGEX "\"op\":\"BattleFlow::PeerGone\"")
if(NOT gone MATCHES "\"args\":\\[\"won\"\\]")
  message(FATAL_ERROR "the fight did not end on the remaining runner's win without the peer:\n${gone}\n${out0}")
endif()
# The battle is left (result screens and all) in about the frames of a duel
# both runners finish, not at the frame limit.
string(REGEX MATCH "end: ([0-9]+) frames, 1 scenes, no scene left" end "${out0}")
if(NOT end OR CMAKE_MATCH_1 GREATER 3000)
  message(FATAL_ERROR "the remaining runner did not leave the battle promptly:\n${out0}")
endif()
