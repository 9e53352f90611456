# The sample cut-scene's labels "companion" and "companion_fade": the town's
# place moves and its companion command, at once and behind a fade, run by a
# script.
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

# The label "companion_fade" (signed -2053867384): the companion command
# with companion 2 walking along. The change hides behind the task's fader:
# clear to black over 0.5 s (15 frames), companion 2 set up again while the
# screen is black, black back to clear over 0.5 s, the fader drawn all the
# while, and the script waits for the fade-in to end before it ends.
road_run(${HOSTCORE} --disc ${DISC} --scene 1 -421455503 -2053867384 --frames 60 --seed 7
         --load ${DISC}/prepared/companion_evening.sav --trace-events ${OUT}/companion_fade.jsonl
         --trace-calls CompanionData::SetCurrent,CompanionData::SetMode,CompanionData::SetStateA,CompanionData::SetStateB,PlayRecords_AddCount,ScreenFader::FadeFromTo,ScreenFader::Draw
         --records-out ${OUT}/companion_fade.json)
file(STRINGS ${OUT}/companion_fade.jsonl events REGEX
     "\"op\":\"(CCitySequenceCompanion::Command|CompanionData::(SetCurrent|SetMode|SetStateA|SetStateB)|PlayRecords_AddCount|ScreenFader::FadeFromTo|CitySequenceManager::End)\"")
road_expect_in_order(events "the companion change behind the fade"
  "\"frame\":0,\"op\":\"CCitySequenceCompanion::Command\",\"args\":\\[2\\]"
  "\"frame\":0,\"op\":\"PlayRecords_AddCount\",\"args\":\\[4,1\\]"
  "\"frame\":0,\"op\":\"ScreenFader::FadeFromTo\",\"args\":\\[0,4278190080,0.5\\]"
  "\"frame\":15,\"op\":\"CompanionData::SetMode\",\"args\":\\[1,-1\\]"
  "\"frame\":15,\"op\":\"CompanionData::SetStateB\",\"args\":\\[2\\]"
  "\"frame\":15,\"op\":\"CompanionData::SetStateA\",\"args\":\\[3\\]"
  "\"frame\":15,\"op\":\"CompanionData::SetCurrent\",\"args\":\\[2\\]"
  "\"frame\":15,\"op\":\"ScreenFader::FadeFromTo\",\"args\":\\[4278190080,0,0.5\\]"
  "\"frame\":3[01],\"op\":\"CitySequenceManager::End\",\"args\":\\[3873511793,0\\]")
file(STRINGS ${OUT}/companion_fade.jsonl draws REGEX "\"op\":\"ScreenFader::Draw\"")
list(LENGTH draws n)
if(n LESS 30)
  message(FATAL_ERROR "the fader was drawn ${n} times over the 30 frames of the fade: ${OUT}/companion_fade.jsonl")
endif()
file(READ ${OUT}/companion_fade.json records)
string(JSON companion GET "${records}" CompanionData id)
if(NOT companion EQUAL 2)
  message(FATAL_ERROR "the fade left companion ${companion}, not companion 2")
endif()
