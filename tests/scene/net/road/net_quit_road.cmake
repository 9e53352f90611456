# Two linked runners in the network mode; the follower's console switches
# off before the fight.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DSRC=<dir> -DOUT=<dir> -P net_quit_road.cmake
#
# From the prepared ladder the leader plays on alone: once the peer has left
# the link its game sets up the ladder fight for this machine only (the
# leader against the row's opponent, alone_leader.pad), and the
# run plays it (the check that refuses a one-machine fight on a link asks only
# while the peer is on it) and comes back to the ranking.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
road_require(net_quit_road.cmake HOSTCORE DISC SRC OUT)
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

set(common --disc ${DISC} --scene 1010 1 0 0 --load ${DISC}/prepared/network_ladder.sav --then 1010 5 0 0
    --then 1010 4 0 0 --stop-at 1)
road_run_linked(quit EVENTS CALLS NetBanner::Init RUNNER0 ${common} --frames 6000 --pad ${SRC}/alone_leader.pad
                RUNNER1 ${common} --frames 400 --pad ${SRC}/fight_follower.pad)
if(NOT out0 MATCHES "scene 2 \\(battle\\) args 0 0 0\nscene 1010 \\(net\\) args 4 0 0\n")
  message(FATAL_ERROR "the leader did not play the fight alone and come back to the ranking:\n${out0}\n${console}")
endif()
if(NOT console MATCHES "peer 1 left the link")
  message(FATAL_ERROR "the leader never saw the follower leave:\n${console}")
endif()
file(STRINGS ${OUT}/quit_0.jsonl events REGEX "\"op\":\"BattleFlow::Result\"")
# The fight has its opponent, the row's, and the leader knocks it out.
road_expect_in_order(events "the leader's" "\"op\":\"BattleFlow::Result\",\"args\":\\[\"won\",\"knockout\"\\]")
