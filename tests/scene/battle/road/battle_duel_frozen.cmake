# A peer frozen mid-fight (SIGSTOP: still connected, sending nothing): the
# survivor (the host, peer 0) gives the peer up at the exchange's time-out,
# says so, and the fight goes on without it to the survivor's win (the
# frame is taken in without it, as for a peer whose stream closed), exit 0.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -DSRC=<dir> -P battle_duel_frozen.cmake
#
# Peer 1 is stopped once its trace shows exchanged frames, and killed once
# the survivor is done.
foreach(v HOSTCORE DISC OUT SRC)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "battle_duel_frozen.cmake: -D${v}= is required")
  endif()
endforeach()
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
file(REMOVE_RECURSE ${OUT}/frozen_disc)
file(REMOVE ${OUT}/frozen_0.jsonl ${OUT}/frozen_1.jsonl ${OUT}/frozen_0.done ${OUT}/frozen_1.out)
file(MAKE_DIRECTORY ${OUT})
file(COPY ${DISC}/ DESTINATION ${OUT}/frozen_disc)
file(COPY_FILE ${SRC}/duel_start_info.xml ${OUT}/frozen_disc/config/start_info.xml)

set(common --disc ${OUT}/frozen_disc --scene 2 --frames 3000)
set(victim "\"$0\" \"$@\" >'${OUT}/frozen_1.out' 2>&1 & p=$!; i=0
while [ $i -lt 400 ] && ! grep -q Exchanged '${OUT}/frozen_1.jsonl' 2>/dev/null; do sleep 0.05; i=$((i+1)); done
kill -STOP $p; i=0
while [ $i -lt 600 ] && [ ! -f '${OUT}/frozen_0.done' ]; do sleep 0.05; i=$((i+1)); done
kill -9 $p; wait $p; exit 0")
string(TIMESTAMP start "%s")
road_link_token()
execute_process(
  COMMAND sh -c "\"$0\" \"$@\" > '${OUT}/frozen_0.out' 2>&1; c=$?; touch '${OUT}/frozen_0.done'; exit $c"
          ${HOSTCORE} ${common} --pad ${SRC}/duel_peer0.pad --trace-events ${OUT}/frozen_0.jsonl --adhoc 0:1:@${OUT}/frozen
  COMMAND sh -c "${victim}" ${HOSTCORE} ${common} --pad ${SRC}/duel_peer1.pad --trace-events ${OUT}/frozen_1.jsonl
          --adhoc 1:0:@${OUT}/frozen
  RESULTS_VARIABLE codes TIMEOUT 120)
string(TIMESTAMP end "%s")
math(EXPR took "${end} - ${start}")
file(READ ${OUT}/frozen_0.out out0)
file(STRINGS ${OUT}/frozen_0.jsonl exchanged REGEX "\"op\":\"BattlePadInput::Exchanged\"")
list(LENGTH exchanged frames)
if(frames EQUAL 0)
  message(FATAL_ERROR "the fight never exchanged a frame:\n${out0}")
endif()
if(NOT codes STREQUAL "0;0")
  message(FATAL_ERROR "the survivor exited with ${codes} (want 0):\n${out0}")
endif()
if(NOT out0 MATCHES "AdhocSocket: the link to peer 1 was lost \\(the peer sent no frame within the exchange's time-out\\)"
   OR out0 MATCHES "error:")
  # (A peer that ended before it could be stopped tells why in its own output.)
  file(READ ${OUT}/frozen_1.out out1)
  message(FATAL_ERROR "the survivor did not give the frozen peer up:\n${out0}\nthe frozen peer's output:\n${out1}")
endif()
file(STRINGS ${OUT}/frozen_0.jsonl results REGEX "\"op\":\"BattleFlow::Result\"")
if(NOT results MATCHES "\"args\":\\[\"won\"")
  message(FATAL_ERROR "the survivor did not play the fight on to its win:\n${results}\n${out0}")
endif()
# The exchange's time-out is 10 s; the whole run stays well within a minute.
if(took GREATER 60)
  message(FATAL_ERROR "the survivor took ${took} s to give the frozen peer up and finish")
endif()
