# The network encounter whose guest leaves the link in the fight: the host
# meets the street's enemy again once back in its town, and does not wait
# for the guest that is gone.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -DPAD=<file> -P net_encounter_left_road.cmake
#
# Both play net_encounter_road's pad on the prepared network encounter. The
# guest's run ends at frame 1000, on the fight's result screen: it leaves
# the link. The host taps through the result screen, enters the network
# town again (frame 1938), and the mission's enemy touches its player once
# more: its session takes that fight at once, for this machine alone (a
# fight held for a peer that never comes back held the player for good).
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
road_require(net_encounter_left_road.cmake HOSTCORE DISC OUT PAD)
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
set(common --disc ${DISC} --scene 1 --seed 7 --load ${DISC}/prepared/network_encounter.sav --pad ${PAD}
    --verbose --quiet-scenes)
road_run_linked(left EVENTS TIMEOUT 150
  RUNNER0 ${common} --frames 2600 RUNNER1 ${common} --frames 1000)
if(NOT console MATCHES "AdhocSocket: peer 1 left the link")
  message(FATAL_ERROR "the host did not see its guest leave:\n${console}")
endif()
if(NOT out0 MATCHES "scene 2 \\(battle\\) args 0 0 0\nbattle: the player's side won by knockout[^\n]*\nbattle: money[^\n]*\nscene 1 \\(city\\) args 0 0 0\nscene 2 \\(battle\\) args 0 0 0\nend: 2600 frames, 4 scenes")
  message(FATAL_ERROR "the host did not go into its second fight, alone:\n${out0}\n${console}")
endif()
road_trace_lines(events ${OUT}/left_0.jsonl "\"op\":\"(CityState::Enter|NetSession::(TakeTownFight|FightHeld))\"")
road_expect_in_order(events "the host's"
  "\"frame\":0,\"op\":\"CityState::Enter\",\"args\":\\[1\\]"
  "\"op\":\"NetSession::TakeTownFight\",\"args\":\\[805,4001\\]"
  "\"op\":\"CityState::Enter\",\"args\":\\[1\\]"
  "\"op\":\"NetSession::TakeTownFight\",\"args\":\\[805,4001\\]")
if(events MATCHES "FightHeld")
  message(FATAL_ERROR "the host held its fight for the guest that left:\n${events}")
endif()
