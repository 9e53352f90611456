# The sample disc's friend road: a companion from a citizen record, placed
# at the street's companion spot, who then walks with the player.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -DPAD=<file> -P friend_road.cmake
#
# The town is opened on the prepared "friend_on_the_street": the street's
# friend (citizen record kind 7, key 509) is the current companion and the
# street has two companion spots (kind 10), at (-60, 40) and (200, 100).
# Entering the street puts the friend at the spot nearer the player, resting
# (the spot's first motion); the player runs west past it and the friend
# follows him.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/TownRoad.cmake)
foreach(v HOSTCORE DISC OUT PAD)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "friend_road.cmake: -D${v}= is required")
  endif()
endforeach()
file(MAKE_DIRECTORY ${OUT})

town_road_in_town(friend_road friend_on_the_street 240 CALLS Figure::SetPosition)

# Placed once, as the street is entered, with the resting motion
# "citizen_stand" (1447870588).
file(STRINGS ${OUT}/friend_road.jsonl placed REGEX "\"op\":\"PlaceLoader::PlaceCompanion\"")
if(NOT placed MATCHES "^{\"frame\":0,\"op\":\"PlaceLoader::PlaceCompanion\",\"args\":\\[1447870588\\]}$")
  message(FATAL_ERROR "the friend was not placed once, resting, as the street was entered:\n${placed}")
endif()

# The friend's figure stands at the nearer spot on the first frame.
file(STRINGS ${OUT}/friend_road.jsonl first REGEX "\"frame\":1,\"op\":\"Figure::SetPosition\"")
set(figure "")
foreach(line ${first})
  if(line MATCHES "\\[\"(#[0-9]+)\",-(59|60)\\.[0-9]*,[.0-9]+,(39|40)\\.")
    set(figure ${CMAKE_MATCH_1})
  endif()
endforeach()
if(figure STREQUAL "")
  message(FATAL_ERROR "no figure stood at the companion spot (-60, 40) on frame 1:\n${first}")
endif()

# On the last frame the friend is within 20 of where the player stopped.
file(STRINGS ${OUT}/friend_road.jsonl last REGEX
  "\"frame\":239,\"op\":\"Figure::SetPosition\",\"args\":\\[\"${figure}\",")
if(NOT last MATCHES "\\[\"#[0-9]+\",(-?[0-9]+)[.0-9]*,[-.0-9]+,(-?[0-9]+)[.0-9]*\\]")
  message(FATAL_ERROR "the friend's figure ${figure} was not drawn on the last frame")
endif()
set(cx ${CMAKE_MATCH_1})
set(cz ${CMAKE_MATCH_2})
town_road_record(px friend_road PlayerData town_position 0)
town_road_record(pz friend_road PlayerData town_position 2)
town_road_record(companion friend_road CompanionData id)
string(REGEX REPLACE "\\..*" "" px "${px}")
string(REGEX REPLACE "\\..*" "" pz "${pz}")
math(EXPR d2 "(${cx} - (${px})) * (${cx} - (${px})) + (${cz} - (${pz})) * (${cz} - (${pz}))")
if(px GREATER -70 OR d2 GREATER 400 OR NOT companion EQUAL 509)
  message(FATAL_ERROR "the player stopped at (${px}, ${pz}) (not west of the spot), the friend at (${cx}, ${cz}) "
                      "(${d2} squared away, not within 20), companion ${companion} (not 509): ${OUT}/friend_road.json")
endif()
