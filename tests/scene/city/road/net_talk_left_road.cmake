# The network street's talk fight whose guest leaves the link on the
# enemy-information page: the host's page does not wait for it.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -DPAD=<file> -DPAD1=<file> -P net_talk_left_road.cmake
#
# Both play the network town road's pads (net_town_road.pad,
# net_town_road_1.pad) on network_street.sav: runner 0 talks to the west
# vendor's place, runner 1 joins the talk, and both pages open (frame 183).
# Runner 1's run ends at frame 190: it leaves the link. The host's page
# drops the player that left, lets its own player ready itself (circle at
# frame 240) and closes; the fight is the host's alone (the session takes no
# fight for two), and it comes back to the network town (a page waiting for
# the gone player's state held the host on it for good).
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
road_require(net_talk_left_road.cmake HOSTCORE DISC OUT PAD PAD1)
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
set(common --disc ${DISC} --scene 1 --seed 7 --load ${DISC}/prepared/network_street.sav --verbose --quiet-scenes)
road_run_linked(left CALLS NetSession::SendRequest TIMEOUT 150
  RUNNER0 ${common} --frames 2000 --pad ${PAD} RUNNER1 ${common} --frames 190 --pad ${PAD1})
if(NOT console MATCHES "AdhocSocket: peer 1 left the link")
  message(FATAL_ERROR "the host did not see its guest leave:\n${console}")
endif()
if(NOT out0 MATCHES "scene 1 \\(city\\) args 0 0 0\nscene 2 \\(battle\\) args 4001 0 0\nbattle: the player's side won[^\n]*\nbattle: money[^\n]*\nscene 1 \\(city\\) args 0 0 0\nend: 2000 frames, 3 scenes")
  message(FATAL_ERROR "the host did not fight the talk's fight alone and come back:\n${out0}\n${console}")
endif()
road_trace_lines(events ${OUT}/left_0.jsonl
  "\"op\":\"(CDossierNet::State|NetSession::(SendRequest|TakeDecidedFight)|CityState::Enter)\"")
road_expect_in_order(events "the host's"
  "\"op\":\"CDossierNet::State\",\"args\":\\[5\\]"
  "\"frame\":240,\"op\":\"CDossierNet::State\",\"args\":\\[6\\]"
  "\"op\":\"CDossierNet::State\",\"args\":\\[7\\]"
  "\"op\":\"NetSession::SendRequest\",\"args\":\\[2,[0-9]+\\]"
  "\"op\":\"CityState::Enter\",\"args\":\\[1\\]")
if(events MATCHES "TakeDecidedFight")
  message(FATAL_ERROR "the host's session took a fight for two with a guest that left:\n${events}")
endif()
