# A peer killed mid-fight: the survivor raises the link error and ends its
# run with a message and exit 1 (it neither runs on alone nor exits 0).
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -DSRC=<dir> -P battle_duel_lost.cmake
#
# Peer 1 is killed (SIGKILL, so it cannot leave on purpose) once its trace
# shows exchanged frames.
foreach(v HOSTCORE DISC OUT SRC)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "battle_duel_lost.cmake: -D${v}= is required")
  endif()
endforeach()
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
file(REMOVE_RECURSE ${OUT}/lost_disc)
file(REMOVE ${OUT}/lost_0.jsonl ${OUT}/lost_1.jsonl)
file(MAKE_DIRECTORY ${OUT})
file(COPY ${DISC}/ DESTINATION ${OUT}/lost_disc)
file(COPY_FILE ${SRC}/duel_start_info.xml ${OUT}/lost_disc/config/start_info.xml)

set(common --disc ${OUT}/lost_disc --scene 2 --frames 3000)
set(victim "\"$0\" \"$@\" >/dev/null 2>&1 & p=$!; i=0
while [ $i -lt 400 ] && ! grep -q Exchanged '${OUT}/lost_1.jsonl' 2>/dev/null; do sleep 0.05; i=$((i+1)); done
kill -9 $p; wait $p; exit 0")
road_link_token()
execute_process(
  COMMAND sh -c "exec \"$0\" \"$@\" > '${OUT}/lost_0.out' 2>&1" ${HOSTCORE} ${common} --pad ${SRC}/duel_peer0.pad
          --trace-events ${OUT}/lost_0.jsonl --adhoc 0:1:@${OUT}/lost
  COMMAND sh -c "${victim}" ${HOSTCORE} ${common} --pad ${SRC}/duel_peer1.pad --trace-events ${OUT}/lost_1.jsonl
          --adhoc 1:0:@${OUT}/lost
  RESULTS_VARIABLE codes TIMEOUT 120)
file(READ ${OUT}/lost_0.out out0)
file(STRINGS ${OUT}/lost_0.jsonl exchanged REGEX "\"op\":\"BattlePadInput::Exchanged\"")
list(LENGTH exchanged frames)
if(frames EQUAL 0)
  message(FATAL_ERROR "the fight never exchanged a frame:\n${out0}")
endif()
if(NOT codes STREQUAL "1;0")
  message(FATAL_ERROR "the survivor exited with ${codes} (want 1):\n${out0}")
endif()
if(NOT out0 MATCHES "the link to peer 1 was lost" OR out0 MATCHES "draw by time up")
  message(FATAL_ERROR "the survivor did not end on the lost link:\n${out0}")
endif()
