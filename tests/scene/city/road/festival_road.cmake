# The sample disc's festival road: a script switches the town's event mode
# on and another switches it off.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -DPAD=<file> -P festival_road.cmake
#
# The town is opened on the prepared "festival_on_the_street": the
# festival's organiser (key 511) stands 50 north of the player. Talked to,
# his event "town_festival" switches event bit 3 on (the bits' word 8) with
# the festival's people (the event value: the key of
# "Citizen_vesmor_festival.ctif", 2043485121) in place of the street's, so
# the script's end hands the town to its event mode (9), not free roam. In
# that mode the player talks to the festival's stall keeper (key 512), whose
# event "festival_stall" switches the bit off and brings the street's people
# back; its end returns the town to free roam.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/TownRoad.cmake)
road_require(festival_road.cmake HOSTCORE DISC OUT PAD)
file(MAKE_DIRECTORY ${OUT})

town_road_in_town(festival_road festival_on_the_street 250
                  CALLS CrimeEventState::SetEventBits,CrimeEventState::SetEventValue)
file(STRINGS ${OUT}/festival_road.jsonl events REGEX
  "\"op\":\"(CityState::Mode|CitySequenceManager::(Start|End)|CCitySequenceCharManager::Regist|CrimeEventState::SetEvent(Bits|Value)|PlaceLoader::Routes)\"")
town_road_modes(events "0;2;9;2;0")
# "town_festival" 810036114, "festival_stall" 1201242976.
road_expect_in_order(events "the festival road's"
  "\"op\":\"CCitySequenceCharManager::Regist\",\"args\":\\[511\\]"
  "\"op\":\"CitySequenceManager::Start\",\"args\":\\[810036114,[0-9]+\\]"
  "\"op\":\"CrimeEventState::SetEventBits\",\"args\":\\[8\\]"
  "\"op\":\"CrimeEventState::SetEventValue\",\"args\":\\[2043485121\\]"
  "\"op\":\"CitySequenceManager::End\",\"args\":\\[810036114,0\\]"
  "\"op\":\"CityState::Mode\",\"args\":\\[9\\]"
  "\"op\":\"CCitySequenceCharManager::Regist\",\"args\":\\[512\\]"
  "\"op\":\"CitySequenceManager::Start\",\"args\":\\[1201242976,[0-9]+\\]"
  "\"op\":\"CrimeEventState::SetEventValue\",\"args\":\\[0\\]"
  "\"op\":\"CrimeEventState::SetEventBits\",\"args\":\\[0\\]"
  "\"op\":\"PlaceLoader::Routes\""
  "\"op\":\"CitySequenceManager::End\",\"args\":\\[1201242976,0\\]"
  "\"op\":\"CityState::Mode\",\"args\":\\[0\\]")

# The records (words 68 and 72 of the city record): the festival over, its
# bit and value are cleared in what the town writes back.
town_road_record(bits festival_road CityState words 68)
town_road_record(value festival_road CityState words 72)
if(NOT bits EQUAL 0 OR NOT value EQUAL 0)
  message(FATAL_ERROR "the festival left event bits ${bits} and value ${value}, not 0 and 0: ${OUT}/festival_road.json")
endif()
