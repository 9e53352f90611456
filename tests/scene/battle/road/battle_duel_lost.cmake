# A peer killed mid-fight goes as one that leaves does: the survivor (the
# host, peer 0) says the link was lost, the killed peer's fighter drops out
# of the exchange and the fight is played to the survivor's win, and the run
# leaves the battle with exit 0 as a duel both runners finish would.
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
if(NOT codes STREQUAL "0;0")
  message(FATAL_ERROR "the survivor exited with ${codes} (want 0):\n${out0}")
endif()
if(NOT out0 MATCHES "AdhocSocket: the link to peer 1 was lost \\([^)]+\\): its seat drops out"
   OR out0 MATCHES "error:")
  message(FATAL_ERROR "the survivor did not say the link was lost, or ended on an error:\n${out0}")
endif()
file(STRINGS ${OUT}/lost_0.jsonl results REGEX "\"op\":\"BattleFlow::Result\"")
if(NOT results MATCHES "\"args\":\\[\"won\"")
  message(FATAL_ERROR "the survivor did not play the fight to its win:\n${results}\n${out0}")
endif()
string(REGEX MATCH "end: ([0-9]+) frames, 1 scenes, no scene left" end "${out0}")
if(NOT end OR CMAKE_MATCH_1 GREATER 3000)
  message(FATAL_ERROR "the survivor did not leave the battle:\n${out0}")
endif()
