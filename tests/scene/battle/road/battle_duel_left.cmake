# A peer that leaves the duel on purpose (its run reaches its frame limit and
# closes the link) while the remaining runner waits for its word, or before:
# the remaining runner says the peer left, goes on without its word at that
# wait, plays every round to a win (the departed peer's fighter is then the
# computer's) and leaves the battle as a duel both runners finish would, with
# exit 0, long before its own frame limit.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -DSRC=<dir> -DMATCH=duel|bo5
#         -DLEAVE=<state>+<frames> -DWAIT=<flow state> -P battle_duel_left.cmake
#
# MATCH duel is a single fight (SRC/duel_start_info.xml and its pads); bo5 the
# best of five of battle_best_of_five.cmake, whose three rounds peer 0 wins.
# Peer 1 leaves LEAVE's frames after it enters LEAVE's flow state, found by a
# first run that both runners play to the end (so the road follows the
# battle's own timing). WAIT is the state of the first wait its leaving cuts
# short (BattleFlow::PeerGone): 2 for the intro's ready word (peer 1 leaves in
# state 2), 6 for the fight's end word (it leaves in the intro, 3, or
# mid-fight), 101 for the next round's word (it leaves on the first round's
# result screen, 101, before it says it is ready).
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
road_require(battle_duel_left HOSTCORE DISC OUT SRC MATCH LEAVE WAIT)
string(REGEX MATCH "^([0-9]+)\\+([0-9]+)$" leave "${LEAVE}")
if(NOT leave)
  message(FATAL_ERROR "battle_duel_left.cmake: LEAVE '${LEAVE}' is not <state>+<frames>")
endif()
set(state ${CMAKE_MATCH_1})
set(after ${CMAKE_MATCH_2})
set(name left_${MATCH}_${state})
file(MAKE_DIRECTORY ${OUT})
if(MATCH STREQUAL "bo5")
  file(READ ${SRC}/beg_start_info.xml start)
  string(REPLACE "<adhoc_mode>2</adhoc_mode>" "<adhoc_mode>0</adhoc_mode>" start "${start}")
  file(WRITE ${OUT}/${name}_start_info.xml "${start}")
  set(start ${OUT}/${name}_start_info.xml)
  set(rounds 3)
else()
  set(start ${SRC}/duel_start_info.xml)
  set(rounds 1)
endif()

set(common --disc ${DISC} --disc-file config/start_info.xml=${start} --scene 2)
road_link_token()
# The two runners on the link `run`, peer 1 for `frames` frames.
function(left_run run frames)
  file(REMOVE ${OUT}/${run}_0.jsonl ${OUT}/${run}_1.jsonl)
  execute_process(
    COMMAND sh -c "exec \"$0\" \"$@\" > '${OUT}/${run}_0.out' 2> '${OUT}/${run}_0.err'" ${HOSTCORE} ${common}
            --frames 20000 --pad ${SRC}/${MATCH}_peer0.pad --trace-events ${OUT}/${run}_0.jsonl --adhoc 0:1:@${OUT}/${run}
    COMMAND ${HOSTCORE} ${common} --frames ${frames} --pad ${SRC}/${MATCH}_peer1.pad
            --trace-events ${OUT}/${run}_1.jsonl --adhoc 1:0:@${OUT}/${run}
    RESULTS_VARIABLE codes OUTPUT_QUIET ERROR_QUIET TIMEOUT 120)
  set(codes "${codes}" PARENT_SCOPE)
endfunction()

left_run(${name}_whole 20000)
file(STRINGS ${OUT}/${name}_whole_1.jsonl entered REGEX "\"op\":\"BattleFlow::State\",\"args\":\\[${state}\\]")
if(NOT codes STREQUAL "0;0" OR NOT entered)
  message(FATAL_ERROR "the whole ${MATCH} (exit ${codes}) never took peer 1 to state ${state}")
endif()
list(GET entered 0 entered)
string(REGEX MATCH "\"frame\":([0-9]+)" entered "${entered}")
math(EXPR frames "${CMAKE_MATCH_1} + ${after}")
left_run(${name} ${frames})
file(READ ${OUT}/${name}_0.out out0)
file(READ ${OUT}/${name}_0.err err0)
if(NOT codes STREQUAL "0;0")
  message(FATAL_ERROR "the runners (peer 1 for ${frames} frames) exited with ${codes} (want 0;0):\n${out0}\n${err0}")
endif()
if(NOT err0 MATCHES "AdhocSocket: peer 1 left the link")
  message(FATAL_ERROR "the remaining runner did not say the peer left:\n${err0}")
endif()
file(STRINGS ${OUT}/${name}_0.jsonl events REGEX "\"op\":\"BattleFlow::(PeerGone|Result|State)\"")
set(gone ${events})
list(FILTER gone INCLUDE REGEX "PeerGone")
list(GET gone 0 first)
if(NOT first MATCHES "\"args\":\\[${WAIT}\\]")
  message(FATAL_ERROR "the first wait cut short is not state ${WAIT}:\n${gone}")
endif()
# Every round is fought to the remaining runner's win: no word of the departed
# peer forces a draw.
set(results ${events})
list(FILTER results INCLUDE REGEX "BattleFlow::Result")
set(won ${results})
list(FILTER won INCLUDE REGEX "\"args\":\\[\"won\"")
list(LENGTH results n)
list(LENGTH won w)
if(NOT n EQUAL rounds OR NOT w EQUAL rounds)
  message(FATAL_ERROR "want ${rounds} rounds won, got:\n${results}")
endif()
if(MATCH STREQUAL "bo5")
  road_expect_in_order(events "the remaining runner's" "\"args\":.102." "\"args\":.103." "\"args\":.104."
                       "\"args\":.105." "\"args\":.106." "\"args\":.107." "\"args\":.999.")
endif()
# The battle is left (result screens and all) in about the frames of a match
# both runners finish, not at the frame limit.
string(REGEX MATCH "end: ([0-9]+) frames, 1 scenes, no scene left" end "${out0}")
if(NOT end OR CMAKE_MATCH_1 GREATER 3000)
  message(FATAL_ERROR "the remaining runner did not leave the battle promptly:\n${out0}")
endif()
