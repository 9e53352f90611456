# Two town runners linked by the ad hoc transport meet at a script's
# rendezvous in the network street, and the script queues the network
# battle.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -DPAD=<file> -DPAD1=<file>
#         [-DLATE=<id> -DSKEW=<frames>] -P net_rendezvous_road.cmake
#
# Both open the network street (scene 1) on the prepared rendezvous evening
# over the link (ids 0 and 1). On this evening the meeting point (key 515)
# stands in the west vendor's place: runner 0 talks to it, and its event
# (street_meeting, 1074134004) starts at "meet" (2295560534); runner 1 joins
# that talk. In it each player raises the synchronisation
# flag 0x3BB54551 (index 3: the network test 0x4F72C074 (1332920436) with
# 0x80E461F1, which also sends the value 3 to the session) and waits for a
# partner's (the test 0x01CCAB18): runner 0, first, waits until runner 1 has
# raised it. After a pause of 30 frames the network battle command
# (0xF4A5997B, 4104493435) queues the battle and the way back to the town:
# {2, 0} (the stand-in's session arranges no battle id, and neither player
# leads a mission), then {1}. The script's end opens the enemy-information
# page, each player readies itself and decides the fight with the other:
# each session takes it and sets the set-up's street fight 4001 up for both
# machines; the runs stop at the request for scene 2
# (net_talk_fight_road.cmake plays the fight on).
# With SKEW, runner LATE (1 when not given) talks and readies its player on
# the enemy-information page SKEW frames later: the other waits for it at
# the rendezvous and on its page.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
road_require(net_rendezvous_road.cmake HOSTCORE DISC OUT PAD PAD1)
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
set(frames 900)
road_late_runner(PAD PAD1 FROM 150)
if(SKEW)
  math(EXPR frames "2 * ${SKEW} + 900")
endif()

set(common --disc ${DISC} --scene 1 --frames ${frames} --seed 7 --stop-at 2 --load ${DISC}/prepared/network_rendezvous.sav)
road_run_linked(rendezvous TIMEOUT 120
  CALLS NetSession::SendValue,NetBattleControl::PrepareTownFight,SceneManager::AppendScene,SceneManager::EndScene
  RUNNER0 ${common} --pad ${PAD} RUNNER1 ${common} --pad ${PAD1})
foreach(out "${out0}" "${out1}")
  if(NOT out MATCHES "scene 2 args 0 0 0: the run stops here" OR
     NOT out MATCHES "stopped at the request for scene 2 \\(--stop-at\\)\npending: 1 \\(0 0 0\\)" OR out MATCHES "error:")
    message(FATAL_ERROR "a runner did not hand the town over to the network battle:\n${out}\n${console}")
  endif()
endforeach()

foreach(runner 0 1)
  file(STRINGS ${OUT}/rendezvous_${runner}.jsonl events REGEX
    "\"op\":\"(CityState::Mode|CitySequenceManager::(Start|End)|SequenceEngine::Command\",\"args\":\\[1074134004,(1332920436|4104493435)|NetSession::(SendValue|TakeDecidedFight)|SceneManager::(AppendScene|EndScene)|NetBattleControl::PrepareTownFight|CitySequenceSyncNetFlagWait::Timeout)")
  road_expect_in_order(events "runner ${runner}'s"
    "\"op\":\"CitySequenceManager::Start\",\"args\":\\[1074134004,2295560534\\]"
    "\"op\":\"SequenceEngine::Command\",\"args\":\\[1074134004,1332920436\\]"
    "\"op\":\"NetSession::SendValue\",\"args\":\\[3,15\\]"
    "\"op\":\"SequenceEngine::Command\",\"args\":\\[1074134004,1332920436\\]"
    "\"op\":\"SequenceEngine::Command\",\"args\":\\[1074134004,4104493435\\]"
    "\"op\":\"SceneManager::AppendScene\",\"args\":\\[2,0,0,0\\]"
    "\"op\":\"SceneManager::AppendScene\",\"args\":\\[1,0,0,0\\]"
    "\"op\":\"CitySequenceManager::End\",\"args\":\\[1074134004,1\\]"
    "\"op\":\"CityState::Mode\",\"args\":\\[5\\]"
    "\"op\":\"NetSession::TakeDecidedFight\",\"args\":\\[803,4001\\]"
    "\"op\":\"NetBattleControl::PrepareTownFight\",\"args\":\\[4001,803\\]"
    "\"op\":\"SceneManager::EndScene\",\"args\":\\[3\\]")
  if(events MATCHES "Timeout")
    message(FATAL_ERROR "runner ${runner}'s rendezvous timed out:\n${events}")
  endif()
  foreach(line ${events})
    if(line MATCHES "\"frame\":([0-9]+),\"op\":\"NetSession::SendValue\"")
      set(raised${runner} ${CMAKE_MATCH_1})
    elseif(line MATCHES "\"frame\":([0-9]+),\"op\":\"SequenceEngine::Command\",\"args\":\\[1074134004,4104493435\\]")
      set(battle${runner} ${CMAKE_MATCH_1})
    endif()
  endforeach()
endforeach()

# Runner 0 raised its flag first and went on only once runner 1 had raised
# its own: its battle command comes more than the 30 frames' pause after
# runner 1's raise.
math(EXPR held "${battle0} - ${raised1}")
if(NOT raised0 LESS raised1 OR held LESS 31)
  message(FATAL_ERROR "runner 0 raised at ${raised0} and queued the battle at ${battle0}, runner 1 raised at "
                      "${raised1}: the rendezvous did not hold runner 0 until runner 1 had raised")
endif()
