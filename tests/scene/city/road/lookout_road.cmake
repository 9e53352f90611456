# The sample disc's lookout road: two area triggers over the same ground,
# told apart by their priority and the player's facing.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -DPAD=<file> -DPAD_WEST=<file> -P lookout_road.cmake
#
# The town is opened on the prepared "lookout_on_the_street" (game flag
# 0x000008A8): the lookout's corner, 70 to 110 north of the start, holds two
# script triggers (category 2) until flag 0x000008B0 is raised:
# "town_lookout" (any facing, priority 2, first in the table) and
# "town_lookout_north" (facing north, priority 1). Run north into the
# corner and facing north, circle starts "town_lookout_north" (2634540163)
# at "look" (3874444950), which raises 0x000008B0 (2224) and 0x000008B8
# (2232); a second circle finds the corner closed by the first flag. Turned
# to face west in the corner, circle starts "town_lookout" (333160575),
# which raises 0x000008B0 alone.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/TownRoad.cmake)
road_require(lookout_road.cmake HOSTCORE DISC OUT PAD PAD_WEST)
file(MAKE_DIRECTORY ${OUT})

set(pick "\"op\":\"(CitySequenceManager::(Start|End)|SeqModuleH::FlagSet)\"")
town_road_in_town(lookout_north lookout_on_the_street 200 EVENTS)
file(STRINGS ${OUT}/lookout_north.jsonl events REGEX "${pick}")
set(want
  "{\"frame\":100,\"op\":\"CitySequenceManager::Start\",\"args\":[2634540163,3874444950]}"
  "{\"frame\":101,\"op\":\"SeqModuleH::FlagSet\",\"args\":[2224]}"
  "{\"frame\":101,\"op\":\"SeqModuleH::FlagSet\",\"args\":[2232]}"
  "{\"frame\":132,\"op\":\"CitySequenceManager::End\",\"args\":[2634540163,0]}")
if(NOT events STREQUAL want)
  message(FATAL_ERROR "facing north the corner gave:\n${events}")
endif()

set(PAD ${PAD_WEST})
town_road_in_town(lookout_west lookout_on_the_street 150 EVENTS)
file(STRINGS ${OUT}/lookout_west.jsonl events REGEX "${pick}")
set(want
  "{\"frame\":100,\"op\":\"CitySequenceManager::Start\",\"args\":[333160575,3874444950]}"
  "{\"frame\":101,\"op\":\"SeqModuleH::FlagSet\",\"args\":[2224]}"
  "{\"frame\":132,\"op\":\"CitySequenceManager::End\",\"args\":[333160575,0]}")
if(NOT events STREQUAL want)
  message(FATAL_ERROR "facing west the corner gave:\n${events}")
endif()
