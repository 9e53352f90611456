# The sample cut-scene's label "companion": the town's place moves and its
# companion command, run by a script.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -P companion_script_road.cmake
#
# From the companion evening (companion 2 walking along) the town opens on
# main_cutscene (0xE6E11971, signed -421455503) at "companion" (signed
# -1721811819): the player is moved into the arcade (place 501), where the
# companion does not follow, and back to the street (place 0); the street's
# people are restored; and the companion command, with no companion
# walking along, brings companion 2 back at once (counted as a change, the
# companion's states set). The script ends and companion 2 is written back.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
road_require(companion_script_road.cmake HOSTCORE DISC OUT)
road_run(${HOSTCORE} --disc ${DISC} --scene 1 -421455503 -1721811819 --frames 60 --seed 7
         --load ${DISC}/prepared/companion_evening.sav --trace-events ${OUT}/companion_script.jsonl
         --trace-calls CompanionData::SetCurrent,CompanionData::SetStateA,CompanionData::SetStateB,PlayRecords_AddCount
         --records-out ${OUT}/companion_script.json)
file(STRINGS ${OUT}/companion_script.jsonl events REGEX
     "\"op\":\"(SequenceEngine::Command|PlaceLoader::Enter|CCitySequenceCompanion::Command|CompanionData::(SetCurrent|SetStateA|SetStateB)|PlayRecords_AddCount|CitySequenceManager::End)\"")
# Command keys: 0x27034A93 654527123, 0x6B11FC59 1796340825, 0xF3AAC47C
# 4088054908, 0x3F63F90B 1063516427.
road_expect_in_order(events "the script's"
  "\"op\":\"SequenceEngine::Command\",\"args\":\\[3873511793,654527123\\]"
  "\"op\":\"PlaceLoader::Enter\",\"args\":\\[501\\]"
  "\"op\":\"CompanionData::SetCurrent\",\"args\":\\[-1\\]"
  "\"op\":\"SequenceEngine::Command\",\"args\":\\[3873511793,1796340825\\]"
  "\"op\":\"PlaceLoader::Enter\",\"args\":\\[0\\]"
  "\"op\":\"SequenceEngine::Command\",\"args\":\\[3873511793,4088054908\\]"
  "\"op\":\"CCitySequenceCompanion::Command\",\"args\":\\[2\\]"
  "\"op\":\"PlayRecords_AddCount\",\"args\":\\[4,1\\]"
  "\"op\":\"CompanionData::SetCurrent\",\"args\":\\[2\\]"
  "\"op\":\"CompanionData::SetStateA\",\"args\":\\[3\\]"
  "\"op\":\"CompanionData::SetStateB\",\"args\":\\[2\\]"
  "\"op\":\"CitySequenceManager::End\",\"args\":\\[3873511793,0\\]")
file(READ ${OUT}/companion_script.json records)
string(JSON companion GET "${records}" CompanionData id)
string(JSON place GET "${records}" CityState place)
if(NOT companion EQUAL 2 OR NOT place EQUAL 0)
  message(FATAL_ERROR "the script left companion ${companion} in place ${place}, not companion 2 on the street")
endif()
