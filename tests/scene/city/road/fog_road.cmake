# The town's fog under a pad that would tune it.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -DPAD=<file> -P fog_road.cmake
#
# The evening in town, run with the pad of fog_road.pad (DOWN held, RIGHT
# tapped, UP held: the adjuster's keys) twice: in play, and with hostcore's
# debug switch (--debug-level 1). The town never sets the adjuster's editing
# flag, so in both runs every frame sets the fog at its defaults: alpha 255,
# red 60, green 50, blue 50 (0xFF3C3232) from 64 to 980.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/TownRoad.cmake)
road_require(fog_road.cmake HOSTCORE DISC OUT PAD)
file(MAKE_DIRECTORY ${OUT})

set(run --disc ${DISC} --scene 1 --frames 100 --seed 7 --load ${DISC}/prepared/evening_in_town.sav --pad ${PAD})
foreach(kind in_play debug)
  if(kind STREQUAL "debug")
    town_road_twice(fog_${kind} CALLS Graphics::SetFog ${run} --debug-level 1)
  else()
    town_road_twice(fog_${kind} CALLS Graphics::SetFog ${run})
  endif()
  road_trace_lines(fogs ${OUT}/fog_${kind}.jsonl "\"op\":\"Graphics::SetFog\"")
  list(LENGTH fogs count)
  foreach(line ${fogs})
    if(NOT line MATCHES "\"args\":\\[4282135090,64,980\\]")
      message(FATAL_ERROR "${kind}: the pad changed the fog: ${line}")
    endif()
  endforeach()
  if(count LESS 100)
    message(FATAL_ERROR "${kind}: the fog was set ${count} times in 100 frames")
  endif()
endforeach()
