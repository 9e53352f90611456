# Two runners fight one duel over the ad hoc link and stay in lockstep.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -DSRC=<dir> -P battle_duel.cmake
#
# The sample disc, with the duel's start file (SRC/duel_start_info.xml) read
# as config/start_info.xml through --disc-file, is run by two hostcore processes, peer 0 and peer 1, each with its own pad
# script. Both must leave the scene after the same frames, record the same
# flow events in the same frames, exchange the same input every frame (each
# side's buttons reaching both) for at least 600 frames, hold the same
# fighters (action, health, stamina, position, facing) after every frame, and
# agree on the outcome of a fight: both land blows, and peer 0's fighter wins
# by knockout.
foreach(v HOSTCORE DISC OUT SRC)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "battle_duel.cmake: -D${v}= is required")
  endif()
endforeach()
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/TwoRunners.cmake)
two_runners_run(duel ${SRC}/duel_start_info.xml ${SRC}/duel_peer0.pad ${SRC}/duel_peer1.pad
                CALLS SceneManager::EndScene)

foreach(peer 0 1)
  file(STRINGS ${OUT}/duel_${peer}.jsonl flow_${peer} REGEX "\"op\":\"(BattleFlow::|SceneManager::EndScene)")
  file(STRINGS ${OUT}/duel_${peer}.jsonl input_${peer} REGEX "\"op\":\"BattlePadInput::Exchanged\"")
  file(STRINGS ${OUT}/duel_${peer}.jsonl fighters_${peer} REGEX "\"op\":\"BattleFighterManager::FighterState\"")
endforeach()
if(NOT flow_0 STREQUAL flow_1)
  string(REPLACE ";" "\n" a "${flow_0}")
  string(REPLACE ";" "\n" b "${flow_1}")
  message(FATAL_ERROR "the runners' flows differ:\npeer 0:\n${a}\npeer 1:\n${b}")
endif()
if(NOT input_0 STREQUAL input_1)
  message(FATAL_ERROR "the runners exchanged different input: ${OUT}/duel_0.jsonl, ${OUT}/duel_1.jsonl")
endif()
if(NOT fighters_0 STREQUAL fighters_1)
  message(FATAL_ERROR "the runners' fighters drifted apart: ${OUT}/duel_0.jsonl, ${OUT}/duel_1.jsonl")
endif()
list(LENGTH fighters_0 states)
list(LENGTH input_0 frames)
if(states LESS frames)
  message(FATAL_ERROR "only ${states} fighter states for ${frames} exchanged frames")
endif()
if(frames LESS 600)
  message(FATAL_ERROR "only ${frames} frames were exchanged")
endif()
# Square (0x8000) held by peer 0 arrives in slot 0, cross (0x4000) with the
# stick left by peer 1 in slot 1, on both sides (the pad's full tilt of
# -127/128 goes over the wire as -126).
if(NOT input_0 MATCHES "\"args\":\\[32768,0,0,0,0,0\\]" OR NOT input_0 MATCHES "\"args\":\\[0,16384,0,0,0,-126\\]")
  message(FATAL_ERROR "each side's buttons did not reach both runners")
endif()
foreach(want "\"BattleFlow::Result\",\"args\":\\[\"won\",\"knockout\"\\]" "\"BattleFlow::State\",\"args\":\\[999\\]"
             "\"SceneManager::EndScene\"")
  if(NOT flow_0 MATCHES "${want}")
    message(FATAL_ERROR "the duel did not lead to ${want}")
  endif()
endforeach()
# Both fighters landed blows, and the same ones on both machines.
foreach(peer 0 1)
  file(STRINGS ${OUT}/duel_${peer}.jsonl hits_${peer} REGEX "\"op\":\"ActionAttack::StrikeHit\"")
endforeach()
if(NOT hits_0 STREQUAL hits_1)
  message(FATAL_ERROR "the runners saw different blows: ${OUT}/duel_0.jsonl, ${OUT}/duel_1.jsonl")
endif()
if(NOT hits_0 MATCHES "\"args\":\\[0,1," OR NOT hits_0 MATCHES "\"args\":\\[1,0,")
  message(FATAL_ERROR "the fighters did not both land blows:\n${hits_0}")
endif()
