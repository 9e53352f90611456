# The sample disc's informant road: a script's network test, scripted
# mahjong match and crime request in the ordinary game.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -DPAD=<file> -P informant_road.cmake
#
# The town is opened on the prepared "informant_on_the_street" (a new
# game's chapter 0): the informant (key 514) stands 50 north of the player.
# Talked to, his event "town_informant" starts at "tip"; outside a network
# session the proceed test (0x4F72C074, 0xDCBA180F) holds and the script
# goes on at "tell": the scripted mahjong set-up (0x91864997) marks the next
# game as the script's, with its four seats' points, and the crime request
# (0x588602B9) asks for crime 0x000C0003 (786435) at point 3 of the west
# area (12), at once. Once the script has ended the crime manager fades out,
# starts that crime with its gang boss and fades back in.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/TownRoad.cmake)
road_require(informant_road.cmake HOSTCORE DISC OUT PAD)
file(MAKE_DIRECTORY ${OUT})

town_road_in_town(informant_road informant_on_the_street 200
                  CALLS MiniGameRecords::SetScriptedMahjong,ScreenFader::FadeFromTo)
file(STRINGS ${OUT}/informant_road.jsonl events REGEX
  "\"op\":\"(CitySequenceManager::(Start|End)|SequenceEngine::Command\",\"args\":\\[2108383708|MiniGameRecords::SetScriptedMahjong|CitySequenceEvent::Crime|CrimeEventManager::(Start|Characters)|ScreenFader::FadeFromTo)")
# "town_informant" 2108383708 at "tip" 3138055050; the commands' keys:
# 0xF26ED048 4067348552, 0x4F72C074 1332920436, 0x91864997 2441496983,
# 0x588602B9 1485177529.
road_expect_in_order(events "the informant road's"
  "\"op\":\"CitySequenceManager::Start\",\"args\":\\[2108383708,3138055050\\]"
  "\"op\":\"SequenceEngine::Command\",\"args\":\\[2108383708,4067348552\\]"
  "\"op\":\"SequenceEngine::Command\",\"args\":\\[2108383708,1332920436\\]"
  "\"op\":\"SequenceEngine::Command\",\"args\":\\[2108383708,2441496983\\]"
  "\"op\":\"MiniGameRecords::SetScriptedMahjong\",\"args\":\\[1\\]"
  "\"op\":\"SequenceEngine::Command\",\"args\":\\[2108383708,1485177529\\]"
  "\"op\":\"CitySequenceEvent::Crime\",\"args\":\\[786435\\]"
  "\"op\":\"CitySequenceManager::End\",\"args\":\\[2108383708,0\\]"
  "\"op\":\"ScreenFader::FadeFromTo\",\"args\":\\[0,4278190080,0.5\\]"
  "\"op\":\"CrimeEventManager::Start\",\"args\":\\[786435\\]"
  "\"op\":\"CrimeEventManager::Characters\",\"args\":\\[1\\]"
  "\"op\":\"ScreenFader::FadeFromTo\",\"args\":\\[4278190080,0,0.5\\]")

# The records: the next mahjong game is the script's (word 1364) with the
# seats' points (words 1600 to 1612); the running crime is saved (its key
# at word 2 of the saved block, its point 3 and place 12 behind it) and the
# request is used up.
town_road_record(mode informant_road MiniGameRecords words 1364)
set(points "")
foreach(at 1600 1604 1608 1612)
  town_road_record(p informant_road MiniGameRecords words ${at})
  list(APPEND points ${p})
endforeach()
if(NOT mode EQUAL 1 OR NOT points STREQUAL "30000;25000;25000;20000")
  message(FATAL_ERROR "the scripted match reads mode ${mode} and points ${points}: ${OUT}/informant_road.json")
endif()
town_road_record(valid informant_road CityState crime_saved_valid)
town_road_record(key informant_road CityState crime_saved 2)
town_road_record(point informant_road CityState crime_saved 3)
town_road_record(place informant_road CityState crime_saved 4)
town_road_record(pending informant_road CityState crime_pending)
if(NOT valid EQUAL 1 OR NOT key EQUAL 786435 OR NOT point EQUAL 3 OR NOT place EQUAL 12 OR NOT pending STREQUAL "{}")
  message(FATAL_ERROR "the saved crime is ${valid}: key ${key}, point ${point}, place ${place}; pending ${pending}: "
                      "${OUT}/informant_road.json")
endif()
