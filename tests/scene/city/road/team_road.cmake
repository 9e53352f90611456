# The sample disc's team road: a team mate walks as the companion, with the
# model and the request of its roster record.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -DPAD=<file> -P team_road.cmake
#
# The town is opened on the prepared "team_mate_in_town": companion 7 is the
# roster's member of character id 7 (model 803, parameters 2), its request
# a second short of its 200. The player stands still.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/TownRoad.cmake)
foreach(v HOSTCORE DISC OUT PAD)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "team_road.cmake: -D${v}= is required")
  endif()
endforeach()
file(MAKE_DIRECTORY ${OUT})

town_road_in_town(team_road team_mate_in_town 180 CALLS CompanionData::GetCurrent,ObjectManager::CreateObject)

# The companion's figure is the member's model, 803 (without the member it
# would be 812), made after the record's current companion was asked for.
file(STRINGS ${OUT}/team_road.jsonl made REGEX
  "\"frame\":0,\"op\":\"(CompanionData::GetCurrent|ObjectManager::CreateObject)\"")
set(asked 0)
set(model "")
foreach(line ${made})
  if(line MATCHES "CompanionData::GetCurrent")
    set(asked 1)
  elseif(asked AND model STREQUAL "" AND line MATCHES "\"args\":\\[(8[0-9][0-9]),\"#[0-9]+\"\\]")
    set(model ${CMAKE_MATCH_1})
  endif()
endforeach()
if(NOT model EQUAL 803 OR made MATCHES "\\[812,")
  message(FATAL_ERROR "the team mate was made as model '${model}', not the member's 803:\n${made}")
endif()

# Its request's first check showed the member's most urgent chat, 7001, on the
# first frame, once, and the chat manager put its balloon up.
file(STRINGS ${OUT}/team_road.jsonl chats REGEX "\"op\":\"(CompanionManager::ShowChat|CitizenChatManager::Show)\"")
if(NOT chats MATCHES "^{\"frame\":0,\"op\":\"CompanionManager::ShowChat\",\"args\":\\[7001\\]};{\"frame\":0,\"op\":\"CitizenChatManager::Show\",\"args\":\\[7001\\]}$")
  message(FATAL_ERROR "the team mate did not ask once with chat 7001 at the start:\n${chats}")
endif()

# The request ran out: the records keep the companion and the team flag
# (bit 3), the request flag (bit 0) is clear.
town_road_record(companion team_road CompanionData id)
town_road_record(flags team_road CompanionData flags)
if(NOT companion EQUAL 7 OR NOT flags EQUAL 8)
  message(FATAL_ERROR "the records read companion ${companion} (not 7), flags ${flags} (not 8): ${OUT}/team_road.json")
endif()
