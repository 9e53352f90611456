# The sample disc's companion road, checked by what the town showed and what
# the talk wrote back.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -DPAD=<file> -P companion_road.cmake
#
# The town is opened on the prepared companion evening: the player is back at
# (40, 20, 30) in the street's east area with companion 2, a talk under way.
# The pad runs the player west into the west area and faces the vendor (key
# 502, event "west_vendor" at "ask", access kind 0); circle starts the
# vendor's talk, which ends the talk under way with result 2.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
foreach(v HOSTCORE DISC OUT PAD)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "companion_road.cmake: -D${v}= is required")
  endif()
endforeach()
file(MAKE_DIRECTORY ${OUT})

road_run(${HOSTCORE} --disc ${DISC} --scene 1 --frames 240 --seed 7 --load ${DISC}/prepared/companion_evening.sav
         --pad ${PAD} --trace-events ${OUT}/companion_road.jsonl --trace-calls CompanionData::GetCurrent,Figure::SetPosition,MapIconSet::Draw,ObjectManager::CreateObject --records-out ${OUT}/companion_road.json)

# The banner named each area once: the east (entry 1) at the start, the west
# (entry 0) when the player crossed x = 0; then the prompt (variant 2), both
# registered, the vendor's talk (0x6C9B1121 "west_vendor", 0x142CE44F "talk")
# and the script's mode and its end.
file(STRINGS ${OUT}/companion_road.jsonl events REGEX
  "\"op\":\"(CityState::(Enter|Mode)|AreaNameBanner::Show|ActionCitizenAccess::Access|CCitySequenceCharManager::Regist|CitySequenceManager::(Start|End))\"")
road_expect_in_order(events "the companion road's"
  "\"frame\":0,\"op\":\"CityState::Enter\",\"args\":\\[0\\]"
  "\"op\":\"CityState::Mode\",\"args\":\\[0\\]"
  "\"op\":\"AreaNameBanner::Show\",\"args\":\\[1\\]"
  "\"op\":\"AreaNameBanner::Show\",\"args\":\\[0\\]"
  "\"op\":\"CCitySequenceCharManager::Regist\",\"args\":\\[1\\]"
  "\"op\":\"CCitySequenceCharManager::Regist\",\"args\":\\[502\\]"
  "\"op\":\"ActionCitizenAccess::Access\",\"args\":\\[2\\]"
  "\"op\":\"CitySequenceManager::Start\",\"args\":\\[1822101793,338486351\\]"
  "\"op\":\"CityState::Mode\",\"args\":\\[2\\]"
  "\"op\":\"CitySequenceManager::End\",\"args\":\\[1822101793,0\\]"
  "\"op\":\"CityState::Mode\",\"args\":\\[0\\]")
set(banners 0)
foreach(line ${events})
  if(line MATCHES "AreaNameBanner::Show")
    math(EXPR banners "${banners} + 1")
  endif()
endforeach()
if(NOT banners EQUAL 2)
  message(FATAL_ERROR "the banner showed ${banners} times, not once per area")
endif()

# The minimap showed the player's arrow (kind 2) and the vendor's point
# (kind 8) left of it in the last frame.
file(STRINGS ${OUT}/companion_road.jsonl icons REGEX "\"frame\":239,\"op\":\"MapIconSet::Draw\"")
if(NOT icons MATCHES "\"args\":\\[8,[0-9]+,4[0-3][.0-9]*,228," OR NOT icons MATCHES "\"args\":\\[2,[0-9]+,44,228,")
  message(FATAL_ERROR "the minimap did not show the vendor west of the player:\n${icons}")
endif()

# The companion: its figure is the one made while the companion was
# restored (after the record's current companion was asked for); in the
# last frame it stands within 20 of the player, whose position the town
# wrote back.
file(STRINGS ${OUT}/companion_road.jsonl made REGEX
  "\"frame\":0,\"op\":\"(CompanionData::GetCurrent|ObjectManager::CreateObject)\"")
set(asked 0)
set(figure "")
foreach(line ${made})
  if(line MATCHES "CompanionData::GetCurrent")
    set(asked 1)
  elseif(asked AND figure STREQUAL "" AND line MATCHES "\\[803,\"(#[0-9]+)\"\\]")
    set(figure ${CMAKE_MATCH_1})
  endif()
endforeach()
file(STRINGS ${OUT}/companion_road.jsonl last REGEX
  "\"frame\":239,\"op\":\"Figure::SetPosition\",\"args\":\\[\"${figure}\",")
if(figure STREQUAL "" OR NOT last MATCHES "\\[\"#[0-9]+\",(-?[0-9]+)[.0-9]*,[-.0-9]+,(-?[0-9]+)[.0-9]*\\]")
  message(FATAL_ERROR "no companion figure (${figure}) in the last frame")
endif()
set(cx ${CMAKE_MATCH_1})
set(cz ${CMAKE_MATCH_2})

# What the road wrote back: the talk under way ended with result 2, the
# companion is still current, the player stopped west of the vendor's reach.
file(READ ${OUT}/companion_road.json records)
string(JSON talk_byte GET "${records}" CityState talk_byte)
string(JSON talk_result GET "${records}" CityState talk_result)
string(JSON companion GET "${records}" CompanionData id)
string(JSON px GET "${records}" PlayerData town_position 0)
string(JSON pz GET "${records}" PlayerData town_position 2)
string(REGEX REPLACE "\\..*" "" px "${px}")
string(REGEX REPLACE "\\..*" "" pz "${pz}")
math(EXPR d2 "(${cx} - (${px})) * (${cx} - (${px})) + (${cz} - (${pz})) * (${cz} - (${pz}))")
if(NOT talk_byte EQUAL 0 OR NOT talk_result EQUAL 2 OR NOT companion EQUAL 2 OR px GREATER -70 OR px LESS -100 OR
   d2 GREATER 400)
  message(FATAL_ERROR "the records read talk byte ${talk_byte} (not 0), talk result ${talk_result} (not 2), "
                      "companion ${companion} (not 2), player at (${px}, ${pz}) (not short of the vendor), "
                      "companion at (${cx}, ${cz}) (${d2} squared away, not within 20): ${OUT}/companion_road.json")
endif()
