# The network team menu on the sample disc: its tab captions, profile rows,
# rank name and points are numbered texts the disc holds.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -DPAD=<file> -P hideout_net_team_road.cmake
#
# hostcore --scene 7 17 1 from the network street's prepared game opens the
# menu; the pad moves over the profile rows, to the records tab and back,
# and leaves for the top menu. No text is one the disc lacks (road_run), and
# the help line follows the cursor down the rows.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
road_require(hideout_net_team_road.cmake HOSTCORE DISC OUT PAD)

road_run(${HOSTCORE} --disc ${DISC} --scene 7 17 1 --frames 300 --pad ${PAD}
         --load ${DISC}/prepared/network_street.sav --trace-events ${OUT}/team.jsonl
         --trace-calls GuideOverlay::SetPartText)
file(STRINGS ${OUT}/team.jsonl events REGEX "\"op\":\"(GuideOverlay::SetPartText|Hideout::EnterMenu)\"")
road_expect_in_order(events "the network team menu's"
  "\"Your rank in the network mode\\.\"" "\"The points you have won in network fights\\.\""
  "\"Your wins and losses in network fights\\.\"")
