# The hideout in network mode, on two runners linked by the ad hoc
# transport.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -DPAD=<file> [-DLATE=<id> -DSKEW=<frames>]
#         -P hideout_net_road.cmake
#
# Both open the hideout (scene 7 0 0 0) from the network street's prepared
# game over the link (ids 0 and 1): the session's host (runner 0) sets the
# network state's flag as the hideout opens, its guest does not. On each the
# top menu holds the network rows; circle on the first opens the network
# battle menu (14), which opens hostcore's in-game menu at its battle page
# over the hideout; cross closes it and the hideout returns to the top menu
# at the row it was opened from. With SKEW, runner LATE (1 when not given)
# presses everything SKEW frames later: neither waits on the other's menus.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
road_require(hideout_net_road.cmake HOSTCORE DISC OUT PAD)
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

set(pad0 ${PAD})
set(pad1 ${PAD})
set(frames 200)
road_late_runner(pad0 pad1)
if(SKEW)
  math(EXPR frames "${frames} + ${SKEW}")
endif()
set(common --disc ${DISC} --scene 7 0 0 0 --frames ${frames} --load ${DISC}/prepared/network_street.sav)
road_run_linked(hideout RECORDS CALLS GameMenu::Open,NetState::SetFlag RUNNER0 ${common} --pad ${pad0}
                RUNNER1 ${common} --pad ${pad1})
foreach(runner 0 1)
  file(STRINGS ${OUT}/hideout_${runner}.jsonl events
       REGEX "\"op\":\"(NetState::SetFlag|Menu::Decide|Hideout::EnterMenu|GameMenu::(Open|Closed))\"")
  set(flag_step "")
  if(runner EQUAL 0)
    set(flag_step "\"op\":\"NetState::SetFlag\",\"args\":\\[1\\]")
  endif()
  road_expect_in_order(events "runner ${runner}'s" ${flag_step}
    "\"op\":\"Hideout::EnterMenu\",\"args\":\\[0,0\\]"
    "\"op\":\"Menu::Decide\",\"args\":\\[\"#[0-9]+\",0,14\\]"
    "\"op\":\"Hideout::EnterMenu\",\"args\":\\[14,0\\]"
    "\"op\":\"GameMenu::Open\",\"args\":\\[3,0,1,\"#[0-9]+\"\\]"
    "\"op\":\"GameMenu::Closed\""
    "\"op\":\"Hideout::EnterMenu\",\"args\":\\[0,0\\]")
  if(runner EQUAL 1 AND events MATCHES "NetState::SetFlag")
    message(FATAL_ERROR "the session's guest set the network state's flag")
  endif()
  file(READ ${OUT}/hideout_${runner}.json records)
  string(JSON flag GET "${records}" NetState flag)
  math(EXPR want "1 - ${runner}")
  if(NOT flag EQUAL want)
    message(FATAL_ERROR "runner ${runner} wrote back the network state's flag ${flag}, not ${want}")
  endif()
endforeach()
