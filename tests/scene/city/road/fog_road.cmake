# The town's fog adjuster, reached through hostcore's debug switch.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -DPAD=<file> -P fog_road.cmake
#
# The evening in town, run with the pad of fog_road.pad twice: with
# --debug-level 1 the town lets the pad tune its fog. DOWN held for 20
# frames lowers the near distance (the first entry) by 1 at each of the
# frame's two fog passes, 64 to 24; RIGHT tapped once moves the entry on at
# each pass, to blue; UP held for 30 frames raises blue from 50 to 110. The
# far distance (980), red (60) and green (50) stay. In play (no switch) the
# same pad leaves the fog at its defaults in every frame.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/TownRoad.cmake)
road_require(fog_road.cmake HOSTCORE DISC OUT PAD)
file(MAKE_DIRECTORY ${OUT})

set(run --disc ${DISC} --scene 1 --frames 100 --seed 7 --load ${DISC}/prepared/evening_in_town.sav --pad ${PAD})
town_road_twice(fog_tuned CALLS Graphics::SetFog ${run} --debug-level 1)
road_trace_lines(fogs ${OUT}/fog_tuned.jsonl "\"op\":\"Graphics::SetFog\"")
list(GET fogs -1 last)
# 0xFF3C326E: alpha 255, red 60, green 50, blue 110.
if(NOT last MATCHES "\"frame\":99,\"op\":\"Graphics::SetFog\",\"args\":\\[4282135150,24,980\\]")
  message(FATAL_ERROR "the tuned fog ended as ${last}, not colour 0xFF3C326E from 24 to 980")
endif()

town_road_twice(fog_in_play CALLS Graphics::SetFog ${run})
road_trace_lines(fogs ${OUT}/fog_in_play.jsonl "\"op\":\"Graphics::SetFog\"")
list(LENGTH fogs count)
foreach(line ${fogs})
  if(NOT line MATCHES "\"args\":\\[4282135090,64,980\\]")
    message(FATAL_ERROR "in play the pad changed the fog: ${line}")
  endif()
endforeach()
if(count LESS 100)
  message(FATAL_ERROR "in play the fog was set ${count} times in 100 frames")
endif()
