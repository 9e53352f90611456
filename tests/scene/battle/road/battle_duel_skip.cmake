# Two runners fight the duel with peer 0 skipping the intro: both machines
# leave the intro on the same exchanged frame and the match has one outcome,
# the fight the pads play out after the shortened intro: peer 0's knockout.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -DSRC=<dir> -P battle_duel_skip.cmake
#
# Peer 0 plays the duel's pad with a circle press at frame 50, while the
# intro stages the player side; peer 1 its own. Both runners must skip the
# intro in the same frame (BattleIntro::Skipped), exchange the same input,
# write the same result and hold the same fighters every frame: the digest
# of each runner's fight (its fighter states and its result) is the same.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
road_require(battle_duel_skip.cmake HOSTCORE DISC OUT SRC)

file(READ ${SRC}/duel_peer0.pad pad)
string(REPLACE "30 0x8000\n60 0\n" "30 0x8000\n50 0xA000\n51 0x8000\n60 0\n" skip_pad "${pad}")
if(skip_pad STREQUAL pad)
  message(FATAL_ERROR "duel_peer0.pad no longer holds square from frame 30 to 60")
endif()
# The duel's pads react to the fight (they start on its start, and let go
# once it is decided), so the skipped intro changes nothing else for them.
file(WRITE ${OUT}/skip_peer0.pad "${skip_pad}")

include(${CMAKE_CURRENT_LIST_DIR}/TwoRunners.cmake)
two_runners_run(skip ${SRC}/duel_start_info.xml ${OUT}/skip_peer0.pad ${SRC}/duel_peer1.pad)

foreach(peer 0 1)
  road_trace_lines(lines_${peer} ${OUT}/skip_${peer}.jsonl
                   "\"op\":\"(BattleIntro::Skipped|BattleFlow::Result|BattlePadInput::Exchanged|BattleFighterManager::FighterState)\"")
  road_pick(skipped_${peer} lines_${peer} "BattleIntro::Skipped")
  road_pick(result_${peer} lines_${peer} "BattleFlow::Result")
  road_pick(input_${peer} lines_${peer} "BattlePadInput::Exchanged")
  road_pick(fight_${peer} lines_${peer} "BattleFlow::Result|BattleFighterManager::FighterState")
  string(SHA256 digest_${peer} "${fight_${peer}}")
endforeach()
if(NOT skipped_0 MATCHES "\"frame\":[0-9]+" OR NOT skipped_0 STREQUAL skipped_1)
  message(FATAL_ERROR "the runners did not skip the intro in the same frame:\npeer 0: ${skipped_0}\npeer 1: ${skipped_1}")
endif()
if(NOT input_0 STREQUAL input_1)
  message(FATAL_ERROR "the runners exchanged different input: ${OUT}/skip_0.jsonl, ${OUT}/skip_1.jsonl")
endif()
if(NOT result_0 MATCHES "\"args\":\\[\"(won|lost|draw)\"" OR NOT result_0 STREQUAL result_1)
  message(FATAL_ERROR "the runners wrote different outcomes:\npeer 0: ${result_0}\npeer 1: ${result_1}")
endif()
if(NOT result_0 MATCHES "\"args\":\\[\"won\",\"knockout\"\\]")
  message(FATAL_ERROR "the fight after the skipped intro did not end in peer 0's knockout: ${result_0}")
endif()
if(NOT digest_0 STREQUAL digest_1)
  message(FATAL_ERROR "the runners' fights differ (digests ${digest_0}, ${digest_1}): "
                      "${OUT}/skip_0.jsonl, ${OUT}/skip_1.jsonl")
endif()
